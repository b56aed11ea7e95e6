// The game selection dialog, the lobby and the loading screen drawn by the Direct3D renderer on
// Mesa: the chosen mission's briefing picture fills the preview, a colour another row holds is
// darkened and crossed in a row's colour list, and the loading screen keeps its picture 4:3 in
// a wide window and cuts its bar to the share loaded.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BaseComponents/Progress.h"
#include "BaseComponents/StringTable.h"
#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/MultiplayerDialog.h"
#include "Game/Interface/NetPlayerInfo.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Game/Interface/ServerListBox.h"
#include "support/TempDir.h"

namespace {

class GameScreensPictureTest : public enginetest::D3DRendererTest {
protected:
    void Begin(int width, int height) {
        const std::filesystem::path source(VHT_SOURCE_DIR);
        std::filesystem::create_directories(dir / "Players");
        std::filesystem::create_directories(dir / "Missions");
        for (const char* kind : {"Single", "Multi"}) {
            std::filesystem::copy(source / "tests/data/missions" / kind, dir / "Missions" / kind,
                                  std::filesystem::copy_options::recursive);
        }
        poly::GetVFS().Mount(L"GUI/", enginetest::Folder(source / "Media/GUI"));
        // One scene, so that the picture under the text is known: the river's green fields.
        std::filesystem::create_directories(dir / "Media/GUI/Loaders");
        std::filesystem::copy_file(source / "Media/GUI/Loaders/river.jpg", dir / "Media/GUI/Loaders/river.jpg");
        poly::GetVFS().Mount(L"Media/", enginetest::Folder(dir / "Media"));
        common::StringTable::Instance().Open((source / "Locale.lng").wstring());
        poly::GetVFS().Mount(L"Players/", enginetest::Folder(dir / "Players"));
        poly::GetVFS().Mount(L"Missions/", enginetest::Folder(dir / "Missions"));
        Start(nullptr, enginetest::TestMode(42, width, height));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        m_width = width;
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
    }

    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    }

    testsupport::TempDir dir;
    int m_width = 0;
};

bool Near(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

TEST_F(GameScreensPictureTest, ASelectedMissionsBriefingColourFillsThePreview) {
    Begin(1024, 768);
    GameApplication::Instance().GetProfile().SetDefaults(L"Ann");
    GameSelectorDialog dialog(GameSelectorDialog::ModeMission);
    dialog.Open();
    ASSERT_TRUE(dialog.IsCreated());
    auto& list = dynamic_cast<ServerListBox&>(*dialog.FindChild(GameSelectorDialog::kList));
    ASSERT_EQ(list.GetCount(), 1);
    list.SetCurSel(0);
    dialog.OnSelChange(gui::Message{});

    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    gui::WindowManager::Instance().Render();
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    const gui::Rect& r = dialog.FindChild(GameSelectorDialog::kPreview)->GetScreenRect();
    int off = 0;
    for (int y = int(r.Top) + 1; y < int(r.Bottom) - 1; y += 3) {
        for (int x = int(r.Left) + 1; x < int(r.Right) - 1; x += 3) {
            off += Near(At(pixels, x, y), 0xC82828) ? 0 : 1;  // the fixture's briefing red
        }
    }
    EXPECT_EQ(off, 0);
}

// Pixels of `r` (shrunk by `margin`) whose red, green and blue pass `test`.
template <class Test>
int Count(const std::vector<std::uint32_t>& pixels, int width, const gui::Rect& r, int margin, Test test) {
    int n = 0;
    for (int y = int(r.Top) + margin; y < int(r.Bottom) - margin; ++y) {
        for (int x = int(r.Left) + margin; x < int(r.Right) - margin; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            n += test(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(GameScreensPictureTest, AColourAnotherRowHoldsIsDarkenedAndCrossedInTheList) {
    Begin(1024, 768);
    GameApplication::Instance().GetProfile().SetDefaults(L"Ann");
    // Without a server name the lobby hosts nothing: only its rows are wanted here.
    MultiplayerDialog lobby(true);
    lobby.SetMissionName(L"Four");
    lobby.Open();
    ASSERT_EQ(lobby.GetRows().size(), 4u);
    lobby.GetRows()[0]->ApplySlot(network::LobbySlot{3, 0, 0, 1, 1, 1}, true);
    lobby.UpdateColourAvailability();
    // The last row's list drops below the rows.
    RandomColorSelector& held = lobby.GetRows()[0]->GetColourSelector();
    RandomColorSelector& colours = lobby.GetRows()[3]->GetColourSelector();
    colours.OnLButtonDown(gui::Message{});
    ASSERT_TRUE(colours.GetDropDown().IsVisible());

    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    gui::WindowManager::Instance().Render();
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    const gui::Rect field = colours.GetClientRect();
    const gui::Rect area = colours.GetDropDown().ClientToScreen(colours.GetDropDown().GetItemArea());
    const auto item = [&](int i) {
        const float top = area.Top + float(i) * (field.Height() + float(colours.GetItemInterval()));
        return gui::Rect(area.Left, top, area.Left + field.Width(), top + field.Height());
    };
    const int inner = int(field.Width() - 8) * int(field.Height() - 8);
    const auto count = [&](const gui::Rect& r, int margin, auto test) { return Count(pixels, m_width, r, margin, test); };
    const auto bright = [](int r, int g, int) { return r > 0x90 && g > 0x90; };
    // Random: grey with a yellow "?"; blue as it is; cyan, held by the first row, at three
    // quarters (its alpha too, so the list shows through a little) with a white "x".
    EXPECT_GT(count(item(0), 1, [](int r, int g, int b) { return r < 0x50 && g < 0x50 && b < 0x50 && g > 0x20; }),
              inner / 2);
    EXPECT_GT(count(item(0), 4, [](int r, int g, int b) { return r > 0x90 && g > 0x90 && b < 0x60; }), 5);
    EXPECT_GT(count(item(1), 1, [](int r, int g, int b) { return r < 0x20 && g < 0x20 && b > 0xF0; }), inner);
    EXPECT_EQ(count(item(1), 1, bright), 0);
    const auto darkCyan = [](int r, int g, int b) { return r < 0x30 && g > 0x90 && g < 0xD8 && b > 0x90 && b < 0xD8; };
    EXPECT_GT(count(item(3), 1, darkCyan), inner / 2);
    EXPECT_GT(count(item(3), 4, bright), 5);
    // The row that holds it shows its own colour as it is, without the mark.
    const gui::Rect own = held.GetClientRect();
    EXPECT_GT(count(own, 1, [](int r, int g, int b) { return r < 0x20 && g > 0xF0 && b > 0xF0; }), inner / 2);
    EXPECT_EQ(count(own, 1, [](int r, int, int) { return r > 0x90; }), 0);
}

TEST_F(GameScreensPictureTest, AWideLoadingScreenCentresA43PictureAndHalfTheRangeFills331Pixels) {
    constexpr int kWidth = 1280;
    constexpr int kHeight = 720;
    Begin(kWidth, kHeight);
    ProgressBarMorph screen;
    ASSERT_TRUE(screen.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                                      gui::Rect(0, 0, kWidth, kHeight), nullptr, 0}));
    ASSERT_TRUE(screen.GetPicture());
    common::CurrentProgress::Scope scope(&screen);
    screen.SetRange(0, 20);
    screen.SetCapOn(false);
    ASSERT_TRUE(common::CurrentProgress::Instance().SetPosition(10));
    const std::vector<std::uint32_t> pixels = BackBufferPixels();

    // 720 x 4/3 = 960 wide, from 160: black bars on both sides of the sky.
    const int sky = 40;
    EXPECT_EQ(At(pixels, 159, sky) & 0xFFFFFF, 0u);
    EXPECT_NE(At(pixels, 161, sky) & 0xFFFFFF, 0u);
    EXPECT_NE(At(pixels, 1118, sky) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(pixels, 1120, sky) & 0xFFFFFF, 0u);

    // The text, half transparent and orange over the green fields, 9 per cent above the bottom.
    int text = 0;
    for (int y = kHeight - kHeight * 9 / 100; y < kHeight - kHeight * 9 / 100 + 20; ++y) {
        for (int x = 640 - 331; x < 640 - 331 + 100; ++x) {
            const std::uint32_t p = At(pixels, x, y);
            text += ((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 50);

    // The bar's top row, 5 per cent above the bottom: the fill from 640 - 331 for 331 pixels.
    const int y = kHeight - kHeight * 5 / 100;
    int first = -1;
    int filled = 0;
    for (int x = 0; x < kWidth; ++x) {
        if (Near(At(pixels, x, y), 0xC27F4E, 24)) {
            first = first < 0 ? x : first;
            ++filled;
        }
    }
    EXPECT_EQ(first, 640 - 331);
    EXPECT_EQ(filled, 331);
}

}  // namespace
