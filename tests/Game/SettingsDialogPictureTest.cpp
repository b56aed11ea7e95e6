// The settings dialog of the shipped set "mainMenu" drawn by the Direct3D renderer on Mesa at
// 1024 x 768: a slider's thumb stands where its value puts it on its line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/ControlsSkin.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/Slider.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/SettingsDialog.h"
#include "support/TempDir.h"

namespace {

// The test sets a known music volume, draws the settings dialog and looks for the thumb's colour
// along one pixel row of the music slider. SetUp mounts the folders, starts the renderer and loads
// the interface set, and Picture then returns the back buffer for the scan. The leftmost and
// rightmost thumb pixels give the thumb's centre and width, which are compared with the slider's
// own geometry. The width and height constants serve the display mode, the interface scale and the
// pixel index alike, so these stay in step.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class SettingsDialogPictureTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override {
        // The folder has to exist on disk before it is mounted as Players/ below.
        std::filesystem::create_directories(dir / "Players");
        poly::GetVFS().Mount(L"GUI/", enginetest::Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/GUI"));
        poly::GetVFS().Mount(L"Players/", enginetest::Folder(dir / "Players"));
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        // The factor is about 1/768, so this height gives a scale of practically 1.
        gui::InterfaceScale = float(kHeight) * 0.0013020834f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        // The scale is a global, so it is put back for tests that run later in the same process.
        gui::InterfaceScale = 1.0f;
    }

    std::vector<std::uint32_t> Picture() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    testsupport::TempDir dir;
};

bool IsThumb(std::uint32_t pixel) {
    const std::uint32_t thumb = gui::skin::kSliderThumbColour;
    // The three low bytes are compared one by one, each with a tolerance of 16; the top byte is
    // ignored.
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((thumb >> shift) & 0xFF)) > 16) {
            return false;
        }
    }
    return true;
}

TEST_F(SettingsDialogPictureTest, TheMusicSlidersThumbStandsAtItsValueAlongItsLine) {
    GameProfile& profile = GameApplication::Instance().GetProfile();
    profile.SetDefaults(L"Ann");
    // The value is set before the dialog is made, as the slider takes its position from the
    // profile: 0.3 becomes 30.
    profile.MusicVolume = 0.3f;
    SettingsDialog dialog(0);
    dialog.Open();
    ASSERT_TRUE(dialog.IsCreated());
    auto* music = dynamic_cast<gui::Slider*>(dialog.FindChild(SettingsDialog::kMusicSlider));
    ASSERT_NE(music, nullptr);
    ASSERT_FLOAT_EQ(music->GetValue(), 30.0f);

    const std::vector<std::uint32_t> pixels = Picture();
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);
    const gui::Rect& r = music->GetScreenRect();
    const float lineLeft = r.Left + music->GetLinePosition().X;
    const float lineLength = music->GetLineSize().CX;
    // The row through the middle of the line's thickness, in screen coordinates.
    const int y = int(r.Top + music->GetLinePosition().Y + music->GetLineSize().CY / 2);
    int first = -1;
    int last = -1;
    for (int x = int(r.Left); x < int(r.Right); ++x) {
        if (IsThumb(pixels[std::size_t(y) * kWidth + std::size_t(x)])) {
            // `first` is set once, while `last` moves on with each match. Both stay -1 when no
            // pixel matches.
            first = first < 0 ? x : first;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no thumb on the slider's row";
    // A pixel covers the span from x to x + 1, hence the added 1: pixels 100 to 109 have their
    // centre at 105 and are 10 wide.
    const float centre = (float(first) + float(last) + 1.0f) / 2.0f;
    EXPECT_NEAR((centre - lineLeft) / lineLength, 0.3f, 1.5f / lineLength);
    EXPECT_NEAR(float(last - first + 1), music->GetThumbSize().CX, 1.5f);
}

}  // namespace
