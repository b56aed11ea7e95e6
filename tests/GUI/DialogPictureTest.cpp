// The root screen of the shipped set "mainMenu" built from its resource and drawn by the
// Direct3D renderer on Mesa at 1024 x 768, compared with a reference picture. With
// VHT_UPDATE_REFERENCE=1 the test writes the picture it drew over the reference instead, for
// review.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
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
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = float(kHeight) * 0.0013020834f;
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
    }
    void TearDown() override {
        gui::WindowManager::Instance().DestroyAll();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        gui::InterfaceScale = 1.0f;
    }
};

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

    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    gui::WindowManager::Instance().Render();
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);

    // Each control shows on the dialog's background: a point of the client area left of them.
    const Rect& frame = dialog.GetScreenRect();
    const std::uint32_t background = pixels[std::size_t(frame.Top + 200) * kWidth + std::size_t(frame.Left + 12)];
    for (gui::Window* control : {ok, static_cast<gui::Window*>(list), static_cast<gui::Window*>(edit)}) {
        const Rect& r = control->GetScreenRect();
        int differing = 0;
        int all = 0;
        for (int y = int(r.Top); y < int(r.Bottom); ++y) {
            for (int x = int(r.Left); x < int(r.Right); ++x) {
                differing += !Within(pixels[std::size_t(y) * kWidth + std::size_t(x)], background, 16);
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

}  // namespace
