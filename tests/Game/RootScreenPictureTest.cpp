// The root screen of the shipped sets drawn by the Direct3D renderer on Mesa: page 0's buttons
// stand out from the backdrop with their captions, the title is lit, and the picture matches
// its reference; the larger set fills its screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/StartDialog.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using testsupport::Within;

// Two tests open the start dialog over the real GUI folder and judge it by the pixels read back
// from the renderer. Begin has to run first in a test: it mounts the files, starts the renderer,
// loads the named interface set and stores the picture width that At needs for its indexing. The
// first test takes one picture with the buttons hidden and one with them shown, and Count turns
// the difference into numbers per window. The second test reads only the dialog's rectangle and
// takes no picture.
const std::filesystem::path kReference = std::filesystem::path(VHT_TEST_DATA_DIR) / "GUI/root_1024x768.png";

class RootScreenPictureTest : public enginetest::D3DRendererTest {
protected:
    // The GUI folder is mounted before the resource manager loads, because the load looks up
    // IDmap.xml under GUI/ plus the folder named by `set`.
    void Begin(int width, int height, const wchar_t* set) {
        const std::filesystem::path source(VHT_SOURCE_DIR);
        poly::GetVFS().Mount(L"GUI/", enginetest::Folder(source / "Media/GUI"));
        Start(nullptr, enginetest::TestMode(42, width, height));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(std::wstring(L"GUI/") + set + L"/"), false));
        GameApplication::Instance().GetProfile().SetDefaults(L"");
        m_width = width;
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
    }

    std::vector<std::uint32_t> Picture() {
        // Both pictures of a test start from the same black colour and full depth, so a difference
        // between them comes from the windows drawn.
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        return BackBufferPixels();
    }
    // Rows lie one after another, so the index is y * m_width + x: in a picture 1024 wide, point
    // (3, 2) is entry 2051.
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    }
    // Pixels of the window's rectangle for which `count` holds.
    template <class Predicate>
    int Count(const gui::Window& w, float fromTop, float toBottom, Predicate count) const {
        const gui::Rect& r = w.GetScreenRect();
        int n = 0;
        for (int y = int(r.Top + fromTop * r.Height()); y < int(r.Top + toBottom * r.Height()); ++y) {
            for (int x = int(r.Left); x < int(r.Right); ++x) {
                n += count(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    testsupport::TempDir dir;
    int m_width = 0;
};

TEST_F(RootScreenPictureTest, ThePageZeroButtonsAndTheTitleStandOutAndThePictureMatchesItsReference) {
    Begin(1024, 768, L"mainMenu");
    StartDialog root;
    root.Open();
    ASSERT_TRUE(root.IsCreated());
    const int buttons[] = {1000, 1096, 1001, 1097, 1002};
    for (const int id : buttons) {
        // The same dialog without these buttons gives the backdrop at exactly the places where the
        // buttons stand later.
        root.FindChild(id)->Show(false);
    }
    const std::vector<std::uint32_t> backdrop = Picture();
    for (const int id : buttons) {
        root.FindChild(id)->Show(true);
    }
    const std::vector<std::uint32_t> pixels = Picture();
    for (const int id : buttons) {
        const gui::Window& button = *root.FindChild(id);
        const gui::Rect& r = button.GetScreenRect();
        const int all = int(r.Width()) * int(r.Height());
        // More than a quarter of the button's pixels must differ from the backdrop: for a button
        // of 100 x 20 that is at least 501 of 2000. Multiplying the count by 4 keeps the
        // comparison in whole numbers.
        EXPECT_GT(4 * Count(button, 0.0f, 1.0f,
                            [&](int x, int y) { return !Within(At(pixels, x, y), At(backdrop, x, y), 16); }),
                  all)
            << "button " << id;
        // The caption's white in the middle band.
        EXPECT_GT(Count(button, 0.3f, 0.7f, [&](int x, int y) { return Within(At(pixels, x, y), 0xFFFFFF, 40); }), 20)
            << "button " << id;
    }
    const gui::Window& title = *root.FindChild(1206);
    EXPECT_GT(Count(title, 0.0f, 1.0f, [&](int x, int y) { return Within(At(pixels, x, y), 0xFFDB73, 40); }), 200);

    testsupport::ExpectLooksAsReference(kReference, pixels, 1024, 768);
}

TEST_F(RootScreenPictureTest, TheLargerSetFillsItsScreen) {
    Begin(1280, 1024, L"mainMenu_1280");
    StartDialog root;
    root.Open();
    const gui::Rect& r = root.GetScreenRect();
    EXPECT_EQ(r.Width(), 1280.0f);
    EXPECT_EQ(r.Height(), 1024.0f);
}

}  // namespace
