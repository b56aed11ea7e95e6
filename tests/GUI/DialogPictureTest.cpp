// A demo dialog of the plain controls (the fixture set GUI/demo, on the shipped skins) built from
// its resource and drawn by the Direct3D renderer on Mesa at 1024 x 768, compared with a reference picture. With
// VHT_UPDATE_REFERENCE=1 the test writes the picture it drew over the reference instead, for
// review.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/ButtonBase.h"
#include "GUI/Dialog.h"
#include "GUI/EditBox.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ListBox.h"
#include "GUI/ResourceManager.h"
#include "GuiTestSupport.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using gui::Rect;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kListId = 1011;
constexpr int kEditId = 1014;
constexpr int kOkId = 1002;

const std::filesystem::path kReference = std::filesystem::path(VHT_TEST_DATA_DIR) / "GUI/dialog_1024x768.png";

using testsupport::Within;

class DialogPictureTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override {
        poly::GetVFS().Mount(L"GUI/", guitest::MediaFolder("GUI"));
        poly::GetVFS().Mount(L"Demo/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                           (std::filesystem::path(VHT_TEST_DATA_DIR) / "GUI/demo").wstring() + L"/")));
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = float(kHeight) * 0.0013020834f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"Demo/"), false));
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        gui::InterfaceScale = 1.0f;
    }

    std::vector<std::uint32_t> Picture() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        return BackBufferPixels();
    }
};

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels[std::size_t(y) * kWidth + std::size_t(x)];
}

TEST_F(DialogPictureTest, TheDemoDialogLooksAsItsReference) {
    gui::Dialog dialog(1, nullptr);
    dialog.Open();
    ASSERT_TRUE(dialog.IsCreated());
    auto* list = dynamic_cast<gui::ListBox*>(dialog.FindChild(kListId));
    auto* edit = dynamic_cast<gui::EditBox*>(dialog.FindChild(kEditId));
    gui::Window* ok = dialog.FindChild(kOkId);
    ASSERT_TRUE(list && edit && ok);
    for (const wchar_t* item : {L"First mission", L"Second mission", L"Third mission"}) {
        list->AddString(item);
    }
    list->SetCurSel(1);
    edit->SetText(L"Player");

    const std::vector<std::uint32_t> pixels = Picture();
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);

    // Each control shows on the dialog's background: a point of the client area left of them.
    const Rect& frame = dialog.GetScreenRect();
    const std::uint32_t background = At(pixels, int(frame.Left + 12), int(frame.Top + 200));
    for (gui::Window* control : {ok, static_cast<gui::Window*>(list), static_cast<gui::Window*>(edit)}) {
        const Rect& r = control->GetScreenRect();
        int differing = 0;
        int all = 0;
        for (int y = int(r.Top); y < int(r.Bottom); ++y) {
            for (int x = int(r.Left); x < int(r.Right); ++x) {
                differing += !Within(At(pixels, x, y), background, 16);
                ++all;
            }
        }
        EXPECT_GT(differing * 4, all) << "control " << control->GetId();
    }

    testsupport::ExpectLooksAsReference(kReference, pixels, kWidth, kHeight);
}

// The skins pack their areas edge to edge (a button's five looks side by side, other controls'
// areas right below): a control drawn larger than its area must still show only that area. Its
// last columns and rows show what its inside shows a few pixels in, and the pixels just outside
// it are the dialog's, as they are with the control hidden.
TEST_F(DialogPictureTest, EachControlShowsOnlyItsOwnAreaOfTheSkinUpToItsEdges) {
    gui::Dialog dialog(1, nullptr);
    dialog.Open();
    ASSERT_TRUE(dialog.IsCreated());
    auto* list = dynamic_cast<gui::ListBox*>(dialog.FindChild(kListId));
    auto* ok = dynamic_cast<gui::ButtonBase*>(dialog.FindChild(kOkId));
    ASSERT_TRUE(list && ok);

    constexpr int kInward = 4;
    // Along the right and bottom edges: the near ones sample the first texels' centres, the far
    // ones are where samples beyond the area would land. The corners stay out (rounded skins).
    const auto expectOwnEdges = [](const std::vector<std::uint32_t>& pixels, const gui::Window& control) {
        const Rect& r = control.GetScreenRect();
        const int left = int(r.Left), top = int(r.Top), right = int(r.Right) - 1, bottom = int(r.Bottom) - 1;
        int bleeding = 0;
        for (int y = top + 2; y <= bottom - 2; ++y) {
            bleeding += !Within(At(pixels, right, y), At(pixels, right - kInward, y), 8);
        }
        for (int x = left + 2; x <= right - 2; ++x) {
            bleeding += !Within(At(pixels, x, bottom), At(pixels, x, bottom - kInward), 8);
        }
        EXPECT_EQ(bleeding, 0) << "control " << control.GetId();
    };
    const auto outsideOf = [](const std::vector<std::uint32_t>& pixels, const gui::Window& control) {
        const Rect& r = control.GetScreenRect();
        std::vector<std::uint32_t> ring;
        for (int x = int(r.Left) - 1; x <= int(r.Right); ++x) {
            ring.push_back(At(pixels, x, int(r.Top) - 1));
            ring.push_back(At(pixels, x, int(r.Bottom)));
        }
        for (int y = int(r.Top); y < int(r.Bottom); ++y) {
            ring.push_back(At(pixels, int(r.Left) - 1, y));
            ring.push_back(At(pixels, int(r.Right), y));
        }
        return ring;
    };
    const auto expectSameOutside = [](const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& hidden,
                                      int id) {
        ASSERT_EQ(shown.size(), hidden.size());
        int differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            differing += !Within(shown[i], hidden[i], 8);
        }
        EXPECT_EQ(differing, 0) << "around control " << id;
    };

    for (gui::Window* control : {static_cast<gui::Window*>(ok), static_cast<gui::Window*>(list)}) {
        control->Show(false);
        const std::vector<std::uint32_t> hidden = outsideOf(Picture(), *control);
        control->Show(true);
        const std::vector<std::uint32_t> pixels = Picture();
        expectOwnEdges(pixels, *control);
        expectSameOutside(outsideOf(pixels, *control), hidden, control->GetId());
    }

    // Each of the button's looks: hovered, pressed, pressed and hovered, disabled.
    const std::function<void()> looks[] = {
        [ok] { ok->SetHover(true); },
        [ok] {
            ok->SetHover(false);
            ok->SetState(gui::ButtonBase::BitPressed);
        },
        [ok] { ok->SetHover(true); },
        [ok] {
            ok->SetHover(false);
            ok->SetState(gui::ButtonBase::BitDisabled);
        },
    };
    ok->Show(false);
    const std::vector<std::uint32_t> hidden = outsideOf(Picture(), *ok);
    ok->Show(true);
    for (std::size_t look = 0; look < std::size(looks); ++look) {
        SCOPED_TRACE(look + 1);
        looks[look]();
        const std::vector<std::uint32_t> pixels = Picture();
        expectOwnEdges(pixels, *ok);
        expectSameOutside(outsideOf(pixels, *ok), hidden, ok->GetId());
    }
}

}  // namespace
