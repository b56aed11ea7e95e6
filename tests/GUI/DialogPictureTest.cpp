// A demo dialog of the plain controls (the fixture set GUI/demo, on the shipped skins) built from
// its resource and drawn by the Direct3D renderer on Mesa at 1024 x 768, compared with a reference picture. With
// VHT_UPDATE_REFERENCE=1 the test writes the picture it drew over the reference instead, for
// review.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "support/TempDir.h"

namespace {

using gui::Rect;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kListId = 1011;
constexpr int kEditId = 1014;
constexpr int kOkId = 1002;

const std::filesystem::path kReference = std::filesystem::path(VHT_TEST_DATA_DIR) / "GUI/dialog_1024x768.png";

// 0xAARRGGBB rows from the top as a PNG file, and back.
void WritePng(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels) {
    d3d9::d3dx::Image image;
    ASSERT_TRUE(image.Allocate(d3d9::d3dx::ImageKind::Plain, d3d9::D3DFMT_A8R8G8B8, kWidth, kHeight, 1, 1));
    std::memcpy(image.surfaces[0].bytes.data(), pixels.data(), pixels.size() * 4);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(d3d9::d3dx::EncodeImageFile(d3d9::D3DXIFF_PNG, image, bytes, error)) << error;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint32_t> ReadPng(const std::filesystem::path& file) {
    const std::string bytes = testsupport::ReadFileBytes(file);
    d3d9::d3dx::Image image;
    d3d9::D3DXIMAGE_FILEFORMAT type{};
    std::string error;
    if (!d3d9::d3dx::DecodeImageFile(bytes.data(), bytes.size(), image, type, error) || image.width != kWidth ||
        image.height != kHeight) {
        ADD_FAILURE() << "cannot read " << file << ": " << error;
        return {};
    }
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    std::memcpy(pixels.data(), image.surfaces[0].bytes.data(), pixels.size() * 4);
    return pixels;
}

int Channel(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

bool Within(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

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

TEST_F(DialogPictureTest, TheRootScreenOfTheShippedSetLooksAsItsReference) {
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

    if (std::getenv("VHT_UPDATE_REFERENCE") && std::string(std::getenv("VHT_UPDATE_REFERENCE")) == "1") {
        WritePng(kReference, pixels);
        GTEST_SKIP() << "wrote " << kReference;
    }
    const std::vector<std::uint32_t> reference = ReadPng(kReference);
    ASSERT_EQ(reference.size(), pixels.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        off += !Within(pixels[i], reference[i], 16);
    }
    // All but 0.5 % of the pixels within 16 in every channel.
    EXPECT_LE(off * 200, pixels.size()) << off << " pixels differ; VHT_UPDATE_REFERENCE=1 rewrites the reference";
    if (off * 200 > pixels.size()) {
        WritePng(std::filesystem::temp_directory_path() / "dialog_1024x768.actual.png", pixels);
    }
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
