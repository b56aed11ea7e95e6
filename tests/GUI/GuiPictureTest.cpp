// The interface through the Direct3D renderer on Mesa: hit masks built from textures read back
// from the device, and the picture the manager draws, checked pixel by pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "D3D9Fixture.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/Dialog.h"
#include "GUI/PatternLineEffect.h"
#include "GUI/QuadBatcher.h"
#include "GUI/TextureEffect.h"
#include "GUI/VertexColorEffect.h"
#include "GuiTestSupport.h"

namespace {

using gui::Rect;
using gui::Window;

// A dynamic A8R8G8B8 texture whose texel (x, y) is texel(x, y).
template <class F>
render::TexturePtr MakeTexture(int width, int height, F texel) {
    render::TexturePtr texture = guitest::MakeTexture(width, height);
    render::LockedLevel locked;
    texture->GetImpl()->Lock(locked, render::LockWrite, render::TextureLayer{});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            static_cast<std::uint32_t*>(locked.Data)[y * locked.Pitch / 4 + x] = texel(x, y);
        }
    }
    locked.Modified = true;
    texture->GetImpl()->Unlock(locked);
    return texture;
}

// A window drawn with its skin, whose hit mask comes from its texture (as a dialog's).
class Skinned : public gui::Dialog {
public:
    Skinned() : Dialog(0, nullptr) {}
};

class GuiPictureTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override {
        poly::GetVFS().Mount(L"GUI/", guitest::MediaFolder("GUI"));
        Start();
        gui::WindowManager::Instance().GetQuadBatcher().Init();
    }
    void TearDown() override {
        for (Window* w : std::initializer_list<Window*>{&masked, &front, &back, &skin, &plain}) {
            w->Destroy();
        }
        gui::WindowManager::Instance().GetQuadBatcher().Release();
    }

    // A masked window over the whole texture at `r`.
    void Mask(Skinned& w, render::TexturePtr texture, const Rect& r) {
        const render::TextureDesc desc = texture->GetImpl()->GetDescription();
        w.SetTexture(std::move(texture));
        w.SetTexCoords(Rect(0, 0, float(desc.Width), float(desc.Height)));
        guitest::CreateTopLevel(w, r, gui::WindowMasked);
    }

    Skinned masked;
    Skinned front;
    Skinned back;
    Skinned skin;
    Window plain;
};

constexpr std::uint32_t kSolid = 0xFF00FF00;
constexpr std::uint32_t kClear = 0x09FF0000;  // below the alpha of 10: transparent

TEST_F(GuiPictureTest, AHitMaskHasOneCellPerFourTexelsSolidUnlessTwoAreTransparent) {
    // Cells (column, row) with 2, 1, 0 and 3 transparent texels; alpha 10 counts as solid.
    const std::uint32_t texels[4][4] = {{kClear, kClear, kSolid, kClear},
                                        {kSolid, kSolid, kSolid, 0x0AFF0000},
                                        {kSolid, kSolid, kClear, kClear},
                                        {kSolid, kSolid, kClear, kSolid}};
    Mask(masked, MakeTexture(4, 4, [&](int x, int y) { return texels[y][x]; }), Rect(10, 20, 18, 28));
    const gui::HitMask& mask = masked.GetHitMask();
    ASSERT_EQ(mask.Cells, (std::vector<std::uint8_t>{0, 1, 1, 0}));  // column-major
    EXPECT_EQ(mask.Columns, 2.0f);
    EXPECT_EQ(mask.TexelX, 2.0f);
    struct Probe {
        float x, y;
        bool hit;
    };
    for (const Probe& p : {Probe{11, 21, false}, Probe{15, 21, true}, Probe{11, 25, true}, Probe{17.9f, 27.9f, false},
                           Probe{16, 20, true}, Probe{18.5f, 20, false}, Probe{13.9f, 23.9f, false}}) {
        EXPECT_EQ(masked.HitTest({p.x, p.y}), p.hit) << p.x << "," << p.y;
    }
    // A point on the right edge passes the rectangle but lies past the last cell.
    EXPECT_FALSE(masked.HitTest({18, 24}));

    // Moving the window rebuilds the mask for its new size.
    masked.SetWindowPos(0, 0, 0, 16, 16, gui::PosKeepPosition);
    EXPECT_EQ(masked.GetHitMask().TexelX, 4.0f);
    EXPECT_TRUE(masked.HitTest({10 + 9, 20 + 1}));
}

TEST_F(GuiPictureTest, AnOddSizedImageLeavesItsLastColumnAndRowOutAndAnImageWithoutClearCellsKeepsNoMask) {
    // 5 x 3: two columns and one row of cells; the left cell clear.
    Mask(masked, MakeTexture(5, 3, [](int x, int) { return x < 2 ? kClear : kSolid; }), Rect(0, 0, 5, 3));
    EXPECT_EQ(masked.GetHitMask().Cells, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_TRUE(masked.HitTest({3.5f, 1}));
    EXPECT_FALSE(masked.HitTest({4.5f, 1}));  // right of the last whole column
    EXPECT_FALSE(masked.HitTest({3.5f, 2.5f}));  // below the last whole row

    // One clear texel in each cell is not enough: no mask, the whole rectangle hits.
    Mask(front, MakeTexture(4, 4, [](int x, int y) { return x % 2 == 0 && y % 2 == 0 ? kClear : kSolid; }),
         Rect(0, 0, 4, 4));
    EXPECT_TRUE(front.GetHitMask().Cells.empty());
    EXPECT_TRUE(front.HitTest({0.5f, 0.5f}));
    EXPECT_TRUE(front.HitTest({4, 4}));

    // The built skin has clear corners.
    skin.SetTexture(render::TexturePtr(new render::Texture(L"GUI/Skin/window.tga")));
    skin.SetTexCoords(Rect(0, 0, 64, 64));
    guitest::CreateTopLevel(skin, Rect(100, 0, 164, 64), gui::WindowMasked);
    EXPECT_FALSE(skin.HitTest({100.5f, 0.5f}));
    EXPECT_TRUE(skin.HitTest({132, 32}));
    EXPECT_TRUE(skin.HitTest({132, 0.5f}));
}

TEST_F(GuiPictureTest, AFrontWindowCoversABackOneDrawnLaterAndAMaskedWindowBlendsOverBoth) {
    gui::WindowManager& manager = gui::WindowManager::Instance();
    // From the back: a plain window, a grey one, a green one, and in front of all a masked one,
    // half-transparent blue on its left three quarters and clear on the rest.
    const auto solid = [](std::uint32_t colour) { return MakeTexture(4, 4, [colour](int, int) { return colour; }); };
    guitest::CreateTopLevel(plain, Rect(50, 20, 64, 40));
    back.SetTexture(solid(0xFFAAAAAA));
    back.SetTexCoords(Rect(0, 0, 4, 4));
    guitest::CreateTopLevel(back, Rect(0, 0, 40, 40));
    front.SetTexture(solid(0xFF00FF00));
    front.SetTexCoords(Rect(0, 0, 4, 4));
    guitest::CreateTopLevel(front, Rect(20, 10, 60, 30));
    Mask(masked, MakeTexture(4, 4, [](int x, int) { return x < 3 ? 0x800000FFu : 0x000000FFu; }), Rect(8, 4, 56, 24));
    ASSERT_EQ(manager.GetTopLevelWindows(), (std::vector<Window*>{&masked, &front, &back, &plain}));

    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    manager.Render();
    renderer->RenderFrame();
    const std::vector<std::uint32_t> pixels = BackBufferPixels();
    const auto at = [&](int x, int y) { return pixels[std::size_t(y) * 64 + std::size_t(x)]; };
    struct Expected {
        int x, y;
        std::uint32_t colour;
    };
    const Expected expected[] = {
        {5, 30, 0xFFAAAAAA},   // the grey window alone
        {36, 27, 0xFF00FF00},  // green over grey, although grey is drawn after it
        {55, 27, 0xFF00FF00},  // green over the plain window, drawn after it by another effect
        {62, 35, 0xFFAAAAAA},  // the plain window's fill
        {25, 15, 0xFF007F80},  // blue blended over green
        {12, 15, 0xFF5555D5},  // blue blended over grey
        {50, 15, 0xFF00FF00},  // the masked window's clear part leaves green as it is
        {50, 45, 0xFF000000},  // nothing: the cleared screen
    };
    for (const Expected& e : expected) {
        EXPECT_TRUE(d3d9test::Near(at(e.x, e.y), e.colour, 3)) << e.x << "," << e.y << ": " << std::hex << at(e.x, e.y);
    }
}

TEST_F(GuiPictureTest, LockARGBReadsTheTexelsOfARectangleClampedToTheTexture) {
    const auto texel = [](int x, int y) { return 0xFF000000u | std::uint32_t(x) | std::uint32_t(y) << 8; };
    const render::TexturePtr texture = MakeTexture(4, 4, texel);
    const render::ARGBPixels inside = renderer->LockARGB(texture, render::Rect{1, 1, 3, 4});
    EXPECT_EQ(inside.GetWidth(), 2);
    EXPECT_EQ(inside.GetHeight(), 3);
    EXPECT_EQ(inside.At(0, 0), texel(1, 1));
    EXPECT_EQ(inside.At(1, 2), texel(2, 3));
    const render::ARGBPixels clamped = renderer->LockARGB(texture, render::Rect{2, 2, 9, 9});
    EXPECT_EQ(clamped.GetWidth(), 2);
    EXPECT_EQ(clamped.GetHeight(), 2);
    EXPECT_EQ(clamped.At(1, 1), texel(3, 3));
}

TEST_F(GuiPictureTest, TheFiveEffectFilesCompileOnTheDeviceAndThePatternsAreBandsOfFourRows) {
    // The built line_patterns.dds: 32 x 32, eight patterns.
    const gui::PatternLineEffectInstance& pattern = *gui::WindowManager::Instance().GetQuadBatcher().GetPatternInstance();
    EXPECT_FLOAT_EQ(pattern.UStep, 1.0f / 32);
    EXPECT_FLOAT_EQ(pattern.VStep, 4.0f / 32);
    gui::TextureEffectSpecialAlphaInstance special;
    gui::TextureVColorModEffectInstance modulated;
    for (const wchar_t* name : {L"VCGUI", L"TGUI", L"TAGUI", L"TCMGUI", L"PLGUI"}) {
        const auto* effect = dynamic_cast<render::BasicEffect*>(renderer->GetResourceRegistry()->Find(name));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(const_cast<render::BasicEffect*>(effect)->Begin(), 1);
        const_cast<render::BasicEffect*>(effect)->End();
    }
}

}  // namespace
