// Screens of the shipped set "mainMenu" with a window opened over another, drawn by the Direct3D
// renderer on Mesa: the lower window's text stays under the higher window. Each case draws the
// screen with every text of the lower window and with none, the higher window hidden and shown:
// hidden, the lower window's text shows inside the higher window's rectangle; shown, the two
// pictures are the same wherever the higher window draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ListBox.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/SettingsDialog.h"
#include "Game/Interface/StartDialog.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class WindowOrderPictureTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override {
        const std::filesystem::path source(VHT_SOURCE_DIR);
        std::filesystem::create_directories(dir / "Players");
        std::filesystem::create_directories(dir / "Missions");
        std::filesystem::copy(source / "tests/data/missions/Single", dir / "Missions/Single",
                              std::filesystem::copy_options::recursive);
        poly::GetVFS().Mount(L"GUI/", enginetest::Folder(source / "Media/GUI"));
        poly::GetVFS().Mount(L"Players/", enginetest::Folder(dir / "Players"));
        poly::GetVFS().Mount(L"Missions/", enginetest::Folder(dir / "Missions"));
        common::StringTable::Instance().Open((source / "Locale.lng").wstring());
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
        GameApplication::Instance().GetProfile().SetDefaults(L"Ann");
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
    }

    std::vector<std::uint32_t> Picture() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    // Empties the text of the window and of everything in it, as though it had none: a list's
    // items keep their places and data with empty texts.
    static void EmptyTexts(gui::Window& window) {
        if (!window.GetText().empty()) {
            window.SetText(L"");
            window.OnTextChanged();
        }
        if (auto* list = dynamic_cast<gui::ListBox*>(&window); list != nullptr) {
            const int current = list->GetCurSel();
            std::vector<std::uintptr_t> data;
            for (int i = 0; i < list->GetCount(); ++i) {
                data.push_back(list->GetItemData(i));
            }
            list->ResetContent();
            for (const std::uintptr_t value : data) {
                list->SetItemData(list->AddString(L""), value);
            }
            list->SetCurSel(current);
        }
        for (gui::Window* child : window.GetChildren()) {
            EmptyTexts(*child);
        }
    }

    struct Differing {
        int under = 0;   // with the higher window hidden: the lower window's text lies there
        int inside = 0;  // with the higher window shown, where it draws
    };
    // Pixels inside `higher`'s rectangle that differ once the texts of `lower` are gone, with
    // `higher` hidden and shown.
    Differing LowerText(gui::Window& lower, gui::Window& higher) {
        const auto pictures = [&] {
            higher.Show(false);
            std::vector<std::uint32_t> hidden = Picture();
            higher.Show(true);
            return std::make_pair(std::move(hidden), Picture());
        };
        const auto [hiddenWithText, shownWithText] = pictures();
        EmptyTexts(lower);
        const auto [hiddenWithout, shownWithout] = pictures();
        const gui::Rect& r = higher.GetScreenRect();
        Differing d;
        for (int y = std::max(int(r.Top), 0); y < std::min(int(r.Bottom), kHeight); ++y) {
            for (int x = std::max(int(r.Left), 0); x < std::min(int(r.Right), kWidth); ++x) {
                const std::size_t at = std::size_t(y) * kWidth + std::size_t(x);
                d.under += testsupport::Within(hiddenWithText[at], hiddenWithout[at], 8) ? 0 : 1;
                // Only where the higher window draws: a fully transparent texel of its image
                // (a rounded corner) leaves what lies below in view, text included.
                const bool covered = !testsupport::Within(shownWithout[at], hiddenWithout[at], 0);
                d.inside += covered && !testsupport::Within(shownWithText[at], shownWithout[at], 8) ? 1 : 0;
            }
        }
        return d;
    }

    testsupport::TempDir dir;
};

TEST_F(WindowOrderPictureTest, NoTextOfALowerWindowShowsInsideTheWindowOverIt) {
    // The game selector over the root screen's Game page.
    {
        StartDialog root;
        root.Open();
        ASSERT_TRUE(root.IsCreated());
        root.ShowPage(StartDialog::PageGame);
        GameSelectorDialog selector(GameSelectorDialog::ModeMission);
        selector.Open();
        ASSERT_TRUE(selector.IsCreated());
        const Differing d = LowerText(root, selector);
        EXPECT_GT(d.under, 100);
        EXPECT_EQ(d.inside, 0) << "selector over the Game page";
        gui::WindowManager::Instance().DestroyAll();
    }
    // The settings dialog over the root screen.
    {
        StartDialog root;
        root.Open();
        SettingsDialog settings(0);
        settings.Open();
        ASSERT_TRUE(settings.IsCreated());
        const Differing d = LowerText(root, settings);
        EXPECT_GT(d.under, 100);
        EXPECT_EQ(d.inside, 0) << "settings over the root screen";
        gui::WindowManager::Instance().DestroyAll();
    }
    // A message box over the selector.
    {
        GameSelectorDialog selector(GameSelectorDialog::ModeMission);
        selector.Open();
        // A list long enough to run under the box in the middle of the screen.
        auto& list = dynamic_cast<gui::ListBox&>(*selector.FindChild(GameSelectorDialog::kList));
        for (int i = 0; i < 40; ++i) {
            list.AddString(L"Mission number " + std::to_wstring(i));
        }
        gui::MessageBoxDialog box(nullptr, gui::MessageBoxDialog::ButtonOk, L"A question over the selector?");
        box.Open();
        ASSERT_TRUE(box.IsCreated());
        const Differing d = LowerText(selector, box);
        EXPECT_GT(d.under, 100);
        EXPECT_EQ(d.inside, 0) << "message box over the selector";
        gui::WindowManager::Instance().DestroyAll();
    }
}

}  // namespace
