#pragma once
// The fixture of the controls' pictures: the Direct3D renderer on Mesa at 160 x 120, the batcher
// with "GUI/" from Media, one of the skins the skin builder draws, and a top-level screen that
// draws nothing itself, for the controls under test to sit on. Picture draws a frame and reads
// it back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/ControlsSkin.h"
#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GuiTestSupport.h"

namespace guitest {

class SkinPictureTest : public enginetest::D3DRendererTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    class Blank : public gui::Window {
    public:
        void Draw(float) override {}
    };

    // The skin's file in the interface's folder, "GUI/Skin/...".
    explicit SkinPictureTest(std::wstring skinFile) : m_skinFile(std::move(skinFile)) {}

    void SetUp() override {
        poly::GetVFS().Mount(L"GUI/", MediaFolder("GUI"));
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        skin = render::TexturePtr(new render::Texture(m_skinFile));
        CreateTopLevel(screen, {0, 0, float(kWidth), float(kHeight)});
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

    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[std::size_t(y) * kWidth + std::size_t(x)];
    }

    static gui::Rect TexelsOf(const gui::skin::Area& a) {
        return gui::Rect(float(a.Left), float(a.Top), float(a.Right), float(a.Bottom));
    }

    Blank screen;
    render::TexturePtr skin;

private:
    std::wstring m_skinFile;
};

}  // namespace guitest
