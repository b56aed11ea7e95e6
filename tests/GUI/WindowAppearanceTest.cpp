// How a window is skinned and drawn through the batcher: texture coordinates and their inverse,
// insets in texture units, the background styles with the tiled middle band, the outline of the
// plain look, and the order and depth in which the manager draws the windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GUI/Dialog.h"
#include "GUI/QuadBatcher.h"
#include "GuiTestSupport.h"

namespace {

using gui::ColorVertex;
using gui::Rect;
using gui::TexturedVertex;
using gui::Window;
using guitest::CreateChild;
using guitest::CreateTopLevel;
using guitest::MakeTexture;
using guitest::QueuedDraw;
using guitest::VerticesOf;

// A window that answers its texel rectangle as a dialog does.
class Skinned : public gui::Dialog {
public:
    Skinned() : Dialog(0, nullptr) {}
};

class AppearanceTest : public guitest::ConsoleGuiTest {
protected:
    AppearanceTest() { Manager().GetQuadBatcher().Init(); }
    // A test that scales the interface leaves the next one at the scale every test starts from.
    ~AppearanceTest() override { gui::InterfaceScale = 1.0f; }

    std::vector<QueuedDraw> Flush() {
        renderer.queued.clear();
        Manager().GetQuadBatcher().Flush();
        return renderer.queued;
    }

    // The textured quads queued, as rectangles with their texture rectangles.
    struct Quad {
        Rect screen;
        float u0, v0, u1, v1;
        float z;
    };
    std::vector<Quad> TexturedQuads() {
        std::vector<Quad> quads;
        for (const QueuedDraw& draw : Flush()) {
            if (draw.Subset.Type != geometry::PrimitiveTriangleList) continue;
            const auto v = VerticesOf<TexturedVertex>(draw);
            for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
                quads.push_back({Rect(v[i].X, v[i].Y, v[i + 2].X, v[i + 2].Y), v[i].U, v[i].V, v[i + 2].U, v[i + 2].V,
                                 v[i].Z});
            }
        }
        return quads;
    }
};

struct TexelCase {
    int width, height;
    Rect texels;
};

TEST_F(AppearanceTest, TextureCoordinatesAimAtTexelCentresAndComeBackAsTheSameTexelRectangle) {
    const TexelCase cases[] = {{64, 64, {0, 0, 64, 64}},    {100, 30, {30, 7, 70, 29}}, {1000, 600, {333, 101, 999, 599}},
                               {3, 7, {1, 2, 3, 7}},         {256, 128, {17, 9, 239, 111}}};
    for (const TexelCase& c : cases) {
        Skinned w;
        w.SetTexture(MakeTexture(c.width, c.height));
        w.SetTexCoords(c.texels);
        const float* uv = w.GetTexCoords();
        EXPECT_FLOAT_EQ(uv[0], c.texels.Left / c.width + 0.5f / c.width);
        EXPECT_FLOAT_EQ(uv[3], c.texels.Bottom / c.height + 0.5f / c.height);
        Rect back;
        ASSERT_TRUE(w.GetTextureRect(back));
        EXPECT_EQ(back, c.texels) << c.width << " x " << c.height;
    }
    // A plain window answers no rectangle; a texture without an image keeps the coordinates.
    Window plain;
    Rect none;
    EXPECT_FALSE(plain.GetTextureRect(none));
    Skinned w;
    w.SetTexture(MakeTexture(64, 64));
    w.SetTexCoords({0, 0, 32, 32});
    const std::vector<float> before(w.GetTexCoords(), w.GetTexCoords() + 4);
    w.SetTexture(render::TexturePtr(new render::Texture()));
    w.SetTexCoords({8, 8, 16, 16});
    EXPECT_EQ(std::vector<float>(w.GetTexCoords(), w.GetTexCoords() + 4), before);
    EXPECT_FALSE(w.GetTextureRect(none));
}

TEST_F(AppearanceTest, InsetsInTextureUnitsUndoTheInterfaceScaleAndKeepTheirValuesWithoutAnImage) {
    gui::InterfaceScale = 2.0f;
    Skinned w;
    w.SetTexture(MakeTexture(64, 32));
    w.SetInsets({16, 8, 32, 4});
    w.SetTexCoords({0, 0, 64, 32});
    const float* t = w.GetTexInsets();
    EXPECT_EQ(std::vector<float>(t, t + 4), (std::vector<float>{0.125f, 0.125f, 0.25f, 0.0625f}));
    EXPECT_FLOAT_EQ(w.GetMiddleBand().CX, (1.0f - 0.375f) * 64 * 2);
    EXPECT_FLOAT_EQ(w.GetMiddleBand().CY, (1.0f - 0.1875f) * 32 * 2);

    w.SetInsets({0, 0, 0, 0});
    w.SetTexture(render::TexturePtr(new render::Texture()));
    w.RecomputeTexInsets();
    EXPECT_FLOAT_EQ(w.GetTexInsets()[2], 0.25f);
    w.ReleaseTexture();
    w.RecomputeTexInsets();  // no texture at all: nothing happens
    EXPECT_FLOAT_EQ(w.GetTexInsets()[2], 0.25f);
}

struct StyleCase {
    std::uint32_t style;
    std::size_t quads;
};

// As wide as its image: once drawn, the image is stretched down the window's height, which
// draws it in three pieces (the outer half rows held at the edge rows); the slices and tiles are
// as high as their texels, one quad each.
TEST_F(AppearanceTest, TheResizeStylesDrawTheImageOnceInSlicesOrNotAtAll) {
    const StyleCase cases[] = {{0, 3},
                               {gui::WindowNoResize, 3},
                               {gui::WindowNoResize | gui::WindowHorizontalResize, 3},
                               {gui::WindowHorizontalResize, 0},
                               {gui::WindowFullResize, 0},
                               {gui::WindowVerticalResize, 4}};
    for (const StyleCase& c : cases) {
        Skinned w;
        CreateTopLevel(w, {10, 20, 74, 132}, c.style);
        w.SetTexture(MakeTexture(64, 64));
        w.SetInsets({8, 8, 8, 8});
        w.SetTexCoords({0, 0, 64, 64});
        w.DrawBackground(0.01f);
        EXPECT_EQ(TexturedQuads().size(), c.quads) << c.style;
    }
}

TEST_F(AppearanceTest, AWindowDrawnAgainKeepsItsCutOnlyWhileItsRectangleAndTextureSizeStay) {
    // Each step draws the window as it now is and a new window made the same way, whose quads
    // are cut afresh; the texture is replaced by one of another size without new coordinates.
    struct Step {
        int texture;
        Rect rect;
    };
    const Step steps[] = {{16, {10, 20, 74, 84}}, {16, {10, 20, 74, 84}}, {32, {10, 20, 74, 84}},
                          {32, {11, 20, 43, 84}}, {16, {11, 20, 43, 84}}};
    const auto make = [](Skinned& w, const Step& step) {
        if (w.GetHandle() == 0) {
            CreateTopLevel(w, step.rect, gui::WindowNoResize);
            w.SetTexture(MakeTexture(16, 16));
            w.SetTexCoords({0, 0, 16, 16});
        }
        w.SetTexture(MakeTexture(step.texture, step.texture));
        w.SetWindowPos(0, step.rect.Left, step.rect.Top, step.rect.Width(), step.rect.Height(), 0);
    };
    Skinned kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.texture);
        make(kept, step);
        kept.DrawBackground(0.01f);
        const auto drawn = TexturedQuads();
        Skinned fresh;
        make(fresh, step);
        fresh.DrawBackground(0.01f);
        const auto expected = TexturedQuads();
        fresh.Destroy();
        ASSERT_EQ(drawn.size(), expected.size());
        EXPECT_GT(drawn.size(), 1u);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].screen, expected[i].screen) << i;
            EXPECT_EQ((std::vector<float>{drawn[i].u0, drawn[i].v0, drawn[i].u1, drawn[i].v1}),
                      (std::vector<float>{expected[i].u0, expected[i].v0, expected[i].u1, expected[i].v1}))
                << i;
        }
    }
}

TEST_F(AppearanceTest, AVerticallyResizingWindowTilesItsMiddleBandAndCutsTheLastTileFromTheBandsTop) {
    Skinned w;
    // As wide as its image, so that every slice is one quad: insets 16 + two tiles of 48.
    CreateTopLevel(w, {10, 20, 74, 132}, gui::WindowVerticalResize);
    w.SetTexture(MakeTexture(64, 64));
    w.SetInsets({8, 8, 8, 8});
    w.SetTexCoords({0, 0, 64, 64});
    ASSERT_FLOAT_EQ(w.GetMiddleBand().CY, 48);
    const float v0 = 0.5f / 64;
    const float v1 = 64.5f / 64;
    const float bandTop = v0 + 0.125f;
    const float bandBottom = v1 - 0.125f;
    w.DrawBackground(0.01f);
    auto quads = TexturedQuads();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].screen, Rect(10, 20, 74, 28));
    EXPECT_FLOAT_EQ(quads[0].v1, bandTop);
    EXPECT_EQ(quads[1].screen, Rect(10, 124, 74, 132));
    EXPECT_FLOAT_EQ(quads[1].v0, bandBottom);
    EXPECT_FLOAT_EQ(quads[1].v1, v1);
    EXPECT_EQ(quads[2].screen, Rect(10, 28, 74, 76));
    EXPECT_EQ(quads[3].screen, Rect(10, 76, 74, 124));
    EXPECT_FLOAT_EQ(quads[3].v0, bandTop);
    EXPECT_FLOAT_EQ(quads[3].v1, bandBottom);

    w.SetWindowPos(0, 0, 0, 64, 113, gui::PosKeepPosition);  // one pixel more
    w.DrawBackground(0.01f);
    quads = TexturedQuads();
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[4].screen, Rect(10, 124, 74, 125));
    EXPECT_FLOAT_EQ(quads[4].v0, bandTop);
    EXPECT_FLOAT_EQ(quads[4].v1, bandTop + (bandBottom - bandTop) / 48);
    EXPECT_FLOAT_EQ(quads[4].z, w.GetZ() * 0.01f);
}

TEST_F(AppearanceTest, ThePlainOutlineShowsFocusThenTheActivePathThenHoverEachOverridingTheLast) {
    Window top, focused, sibling, idle;
    CreateTopLevel(top, {0, 0, 100, 100});
    CreateChild(focused, top, {0, 0, 10, 10}, 1);
    CreateChild(sibling, top, {20, 0, 30, 10}, 2);
    CreateTopLevel(idle, {200, 0, 210, 10});
    focused.SetFocus();
    const auto outline = [this](Window& w) {
        w.Draw(0.0f);
        for (const QueuedDraw& draw : Flush()) {
            const auto v = VerticesOf<ColorVertex>(draw);
            if (draw.Subset.Type == geometry::PrimitiveLineList) return v[0].Color;
            EXPECT_EQ(v[0].Color, 0xFFAAAAAAu);
        }
        return 0u;
    };
    EXPECT_EQ(outline(idle), 0xFF808080u);
    EXPECT_EQ(outline(focused), 0xFFFFFFFFu);  // focused and on the active path
    EXPECT_EQ(outline(top), 0xFFFFFFFFu);
    sibling.Show(false);  // clears the parent's focus child: the focus stays, off the active path
    EXPECT_EQ(outline(focused), 0xFF000080u);
    Manager().SetHover(&top);
    EXPECT_EQ(outline(top), 0xFF0000FFu);
}

TEST_F(AppearanceTest, RenderDrawsTheUnmaskedWindowsFrontFirstThenTheMaskedBackFirstAtTheirDepths) {
    Window back, front, child, hidden, maskedBack, maskedFront;
    CreateTopLevel(back, {0, 0, 10, 10});
    CreateTopLevel(maskedBack, {0, 0, 11, 11}, gui::WindowMasked);
    CreateTopLevel(front, {0, 0, 12, 12});
    CreateChild(child, front, {0, 0, 13, 13}, 1);
    CreateChild(hidden, front, {0, 0, 14, 14}, 2);
    hidden.Show(false);
    CreateTopLevel(maskedFront, {0, 0, 15, 15}, gui::WindowMasked);
    Manager().RenumberZOrder();
    EXPECT_EQ(Manager().GetTopLevelWindows(), (std::vector<Window*>{&maskedFront, &front, &maskedBack, &back}));

    renderer.queued.clear();
    Manager().Render();
    std::vector<float> rights;
    std::vector<float> depths;
    for (const QueuedDraw& draw : renderer.queued) {
        if (draw.Subset.Type != geometry::PrimitiveTriangleList) continue;
        const auto v = VerticesOf<ColorVertex>(draw);
        for (std::size_t i = 0; i < v.size(); i += 4) {
            rights.push_back(v[i + 1].X);
            depths.push_back(v[i].Z);
        }
    }
    EXPECT_EQ(rights, (std::vector<float>{13, 12, 10, 11, 15}));
    const float step = 0.1f / Manager().GetZTotal();
    EXPECT_EQ(depths, (std::vector<float>{child.GetZ() * step, front.GetZ() * step, back.GetZ() * step,
                                          maskedBack.GetZ() * step, maskedFront.GetZ() * step}));
    EXPECT_LT(child.GetZ(), front.GetZ());
    EXPECT_LT(front.GetZ(), back.GetZ());

    // With no windows Render only flushes.
    back.Destroy();
    front.Destroy();
    maskedBack.Destroy();
    maskedFront.Destroy();
    renderer.queued.clear();
    Manager().Render();
    EXPECT_TRUE(renderer.queued.empty());
}

// On the renderer without a device the read-back is a single texel: no mask, every point hits.
TEST_F(AppearanceTest, WithoutADeviceAMaskedWindowKeepsNoMask) {
    Skinned w;
    w.SetTexture(MakeTexture(8, 8));
    w.SetTexCoords({0, 0, 8, 8});
    CreateTopLevel(w, {0, 0, 8, 8}, gui::WindowMasked);
    EXPECT_TRUE(w.GetHitMask().Cells.empty());
    EXPECT_TRUE(w.HitTest({7.5f, 7.5f}));
}

}  // namespace
