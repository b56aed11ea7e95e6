// The quad batcher on a renderer that records what is queued: the geometry of each adder, how
// runs fill and split, how texture instances are pooled from frame to frame, and the effects and
// instances the runs are drawn with.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "BaseComponents/Exception.h"
#include "Engine/TextureDesc.h"
#include "GUI/PatternLineEffect.h"
#include "GUI/QuadBatcher.h"
#include "GUI/TextureEffect.h"
#include "GUI/VertexColorEffect.h"
#include "GuiTestSupport.h"

namespace {

using gui::ColorVertex;
using gui::Point;
using gui::QuadBatcher;
using gui::Rect;
using gui::TexturedColorVertex;
using gui::TexturedVertex;
using guitest::IndicesOf;
using guitest::MakeTexture;
using guitest::VerticesOf;

// The cast is to a reference, so a draw whose instance is no texture instance ends the test with
// std::bad_cast instead of handing back a null. What comes back is the instance's own member, read
// at the time of the call: a texture bound to that instance after the flush would be seen here
// too.
const render::TexturePtr& TextureOf(const guitest::QueuedDraw& draw) {
    return dynamic_cast<const gui::TextureEffectInstanceBase&>(*draw.Instance).Texture;
}

// Shared by the tests below: they add primitives to the manager's own batcher, flush it, and
// compare what the recording renderer was handed. The batcher keeps its runs and instances between
// flushes, so a test that needs two frames simply fills and flushes twice.
class QuadBatcherTest : public guitest::ConsoleGuiTest {
protected:
    QuadBatcherTest() : batcher(Manager().GetQuadBatcher()) {
        // Mounted ahead of Init, so that names under "GUI/", such as the pattern image
        // "GUI/line_patterns.dds", can be resolved by the time the batcher sets up its effects.
        poly::GetVFS().Mount(L"GUI/", guitest::MediaFolder("GUI"));
        batcher.Init();
    }

    // Empties the record first, so the result holds the draws of this flush alone, in queue order.
    // The list is returned as a copy and outlives the next call, which lets a test hold two frames
    // side by side; the Instance and Mesh in each entry still refer to the batcher's objects,
    // which is how reuse between frames is checked.
    std::vector<guitest::QueuedDraw> Flush() {
        renderer.queued.clear();
        batcher.Flush();
        return renderer.queued;
    }

    QuadBatcher& batcher;
};

TEST_F(QuadBatcherTest, EachAdderWritesItsCornersAndIndicesAndTheTexturedGroupIsQueuedFirst) {
    const render::TexturePtr texture = MakeTexture(8, 8);
    // Rectangles are given as left, top, right, bottom. The colored primitives are added before
    // the textured ones on purpose: the textured run must still come out as queued[0], which shows
    // that the queue order follows the group and not the order of the calls.
    batcher.AddRect({1, 2, 11, 22}, 0.25f, 0xFF102030);
    batcher.AddFrame({1, 2, 11, 22}, 0.5f, 0x80FFFFFF);
    batcher.AddTexturedRect({5, 6, 7, 8}, 0.75f, texture, Point(0.1f, 0.2f), Point(0.3f, 0.4f));
    const Point points[3] = {{0, 0}, {4, 0}, {0, 4}};
    const Point uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    // The triangle has the same texture and primitive type as the rectangle before it, so it goes
    // into the same run. Its vertices land behind the rectangle's four, and its indices must be
    // shifted by 4 to become 4, 5, 6.
    batcher.AddTexturedTriangle(points, 0.125f, texture, uvs);
    const auto queued = Flush();
    ASSERT_EQ(queued.size(), 3u);

    // Group B: both textured primitives share one run of triangles.
    const auto textured = VerticesOf<TexturedVertex>(queued[0]);
    ASSERT_EQ(textured.size(), 7u);
    // One row per vertex: X, Y, Z, U, V. A rectangle's corners go top left, top right, bottom
    // right, bottom left, so the first texture point belongs to corner 0 and the second to corner
    // 2, while corners 1 and 3 mix the two: (0.3, 0.2) and (0.1, 0.4).
    const float expected[7][5] = {{5, 6, 0.75f, 0.1f, 0.2f}, {7, 6, 0.75f, 0.3f, 0.2f}, {7, 8, 0.75f, 0.3f, 0.4f},
                                  {5, 8, 0.75f, 0.1f, 0.4f}, {0, 0, 0.125f, 0, 0},     {4, 0, 0.125f, 1, 0},
                                  {0, 4, 0.125f, 0, 1}};
    for (int i = 0; i < 7; ++i) {
        const TexturedVertex& v = textured[i];
        EXPECT_EQ((std::vector<float>{v.X, v.Y, v.Z, v.U, v.V}),
                  (std::vector<float>(expected[i], expected[i] + 5)))
            << i;
    }
    EXPECT_EQ(IndicesOf(queued[0]), (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
    EXPECT_EQ(queued[0].Subset.Type, geometry::PrimitiveTriangleList);
    // Nine indices make three triangles: two for the rectangle and one for the triangle.
    EXPECT_EQ(queued[0].Subset.PrimitiveCount, 3);
    EXPECT_EQ(TextureOf(queued[0]), texture);

    // Group A: the filled rectangle and the outline, in runs of their primitive types.
    const auto filled = VerticesOf<ColorVertex>(queued[1]);
    ASSERT_EQ(filled.size(), 4u);
    // Corner 2 is the bottom right one, hence 11 and 22, the rectangle's right and bottom.
    EXPECT_EQ((std::vector<float>{filled[2].X, filled[2].Y, filled[2].Z}), (std::vector<float>{11, 22, 0.25f}));
    EXPECT_EQ(filled[3].Color, 0xFF102030u);
    EXPECT_EQ(IndicesOf(queued[1]), (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(queued[2].Subset.Type, geometry::PrimitiveLineList);
    EXPECT_EQ(queued[2].Subset.PrimitiveCount, 4);
    // The outline uses the same four corners as a filled rectangle but is indexed as four separate
    // lines, the last of which, 3 to 0, closes it. Lines and triangles cannot share a draw, so it
    // needs a run of its own although its instance may be the same.
    EXPECT_EQ(IndicesOf(queued[2]), (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    EXPECT_EQ(VerticesOf<ColorVertex>(queued[2])[1].Color, 0x80FFFFFFu);
    EXPECT_EQ(queued[1].Instance, batcher.GetColorInstance());
}

TEST_F(QuadBatcherTest, The256thQuadOfOneTextureStartsASecondRunAndAnEmptyRunIsNotQueued) {
    const render::TexturePtr texture = MakeTexture(4, 4);
    // A run takes 255 quads: 255 * 4 = 1020 vertices and 255 * 2 = 510 triangles. The 256th would
    // bring it to 1024 vertices, so it opens a second run, whose indices start again at 0.
    for (int i = 0; i < 256; ++i) {
        batcher.AddTexturedRect({0, 0, 1, 1}, 0, texture, Point(), Point(1, 1));
    }
    auto queued = Flush();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].Subset.VertexCount, 1020);
    EXPECT_EQ(queued[0].Subset.PrimitiveCount, 510);
    EXPECT_EQ(queued[1].Subset.VertexCount, 4);
    EXPECT_EQ(IndicesOf(queued[1]), (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));

    // The next frame fills the first run only; the second stays out of the queue, and so does
    // everything once nothing is drawn.
    batcher.AddTexturedRect({0, 0, 1, 1}, 0, texture, Point(), Point(1, 1));
    queued = Flush();
    ASSERT_EQ(queued.size(), 1u);
    // The mesh is that of the group's first run, so filling starts over at the front after a flush
    // instead of going on in the run used last. The run count below stays 2: a flush empties the
    // runs but does not drop them.
    EXPECT_EQ(queued[0].Mesh, batcher.GetRuns(QuadBatcher::Group::B)[0].GetMesh());
    EXPECT_TRUE(Flush().empty());
    EXPECT_EQ(batcher.GetRuns(QuadBatcher::Group::B).size(), 2u);
}

TEST_F(QuadBatcherTest, QuadsAddedTogetherTakeTheRunOneByOneWouldAndOnlyWhenItHoldsThemAll) {
    // A run holds 255 quads: nine more fit behind 246, not behind 247.
    struct Case {
        int before;
        bool together;
        std::vector<int> runs;  // vertices per queued run
    };
    // With 246 quads in the run, 246 + 9 = 255 fills it exactly, giving 1020 vertices. With 247
    // the block of nine is turned down whole; added singly, eight still fit and the ninth opens a
    // second run, giving 1020 and 4.
    const Case cases[] = {{0, true, {36}}, {246, true, {1020}}, {247, false, {1020, 4}}};
    const render::TexturePtr texture = MakeTexture(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        for (int i = 0; i < c.before; ++i) {
            batcher.AddTexturedRect({0, 0, 1, 1}, 0, texture, Point(), Point(1, 1));
        }
        // On success this reserves 4 * 9 = 36 consecutive vertices and writes the indices itself,
        // leaving the corners to the caller. Null means that nothing was reserved, so the caller
        // has to add the quads one at a time, as the loop below does; the expected vertex counts
        // would be off if a refused block left anything behind.
        TexturedVertex* v = batcher.AddTexturedQuads(texture, 9);
        ASSERT_EQ(v != nullptr, c.together);
        for (int q = 0; q < 9; ++q) {
            const Rect r(float(q), 0, float(q) + 1, 1);
            if (v) {
                QuadBatcher::WriteTexturedQuad(v + 4 * q, r, 0.5f, Point(), Point(1, 1));
            } else {
                batcher.AddTexturedRect(r, 0.5f, texture, Point(), Point(1, 1));
            }
        }
        const auto queued = Flush();
        ASSERT_EQ(queued.size(), c.runs.size());
        for (std::size_t run = 0; run < queued.size(); ++run) {
            EXPECT_EQ(queued[run].Subset.VertexCount, c.runs[run]) << run;
        }
        if (c.together) {
            // The last quad's indices follow the others', and its corners are where it was put.
            const auto indices = IndicesOf(queued[0]);
            // First vertex of the last quad: 36 - 4 = 32 in the first case. The twelve indices
            // compared are then 28, 29, 30, 30, 31, 28 for the quad before it and 32, 33, 34, 34,
            // 35, 32 for the last one.
            const auto base = std::uint16_t(c.runs[0] - 4);
            EXPECT_EQ(std::vector<std::uint16_t>(indices.end() - 12, indices.end()),
                      (std::vector<std::uint16_t>{std::uint16_t(base - 4), std::uint16_t(base - 3),
                                                  std::uint16_t(base - 2), std::uint16_t(base - 2),
                                                  std::uint16_t(base - 1), std::uint16_t(base - 4), base,
                                                  std::uint16_t(base + 1), std::uint16_t(base + 2),
                                                  std::uint16_t(base + 2), std::uint16_t(base + 3), base}));
            // The last vertex is the bottom left corner of quad 8, whose rectangle runs from 8 to
            // 9 across and from 0 to 1 down.
            EXPECT_EQ(VerticesOf<TexturedVertex>(queued[0]).back().X, 8.0f);
            EXPECT_EQ(VerticesOf<TexturedVertex>(queued[0]).back().Y, 1.0f);
        }
    }
}

TEST_F(QuadBatcherTest, TwoTexturesDrawnAlternatelyRetireTwoInstancesThatTheNextFrameBindsAgain) {
    const render::TexturePtr first = MakeTexture(4, 4);
    const render::TexturePtr second = MakeTexture(8, 8);
    // Six quads switch texture at each call, yet they must end up in two runs of 3 * 4 = 12
    // vertices: a change of texture goes back to the run already open for it instead of starting
    // another.
    const auto frame = [&] {
        for (int i = 0; i < 3; ++i) {
            batcher.AddTexturedRect({0, 0, 1, 1}, 0, first, Point(), Point(1, 1));
            batcher.AddTexturedRect({0, 0, 1, 1}, 0, second, Point(), Point(1, 1));
        }
        return Flush();
    };
    const auto one = frame();
    // Remembered after the first frame and compared after the second. Had the second frame needed
    // a new instance for either texture, the batcher's current one would have moved on.
    gui::TextureEffectInstance* const current = batcher.GetTextureInstance();
    const auto two = frame();
    EXPECT_EQ(batcher.GetRuns(QuadBatcher::Group::B).size(), 2u);
    EXPECT_EQ(batcher.GetPoolSize(), 2u);
    EXPECT_EQ(batcher.GetTextureInstance(), current);  // no instance made in the second frame
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(two[i].Instance, one[i].Instance);
        EXPECT_EQ(two[i].Subset.VertexCount, 12);
    }
    EXPECT_EQ(TextureOf(two[0]), first);
    EXPECT_EQ(TextureOf(two[1]), second);

    // Clearing the pool frees the textures' instances: the next frame makes them again.
    batcher.ClearInstancePool();
    EXPECT_EQ(batcher.GetPoolSize(), 0u);
    frame();
    EXPECT_EQ(batcher.GetPoolSize(), 2u);
}

TEST_F(QuadBatcherTest, AlternatingTexturesFillTheirRunsInTurnAndTwoHandlesOfOneImageShareTheirs) {
    // Each frame holds 300 quads of the image and 300 of the empty texture, the latter split
    // evenly between two handles. Runs are told apart by texture data, so both handles fill the
    // same ones: 255 quads, then 45 quads or 180 vertices. Kept apart by handle, they would give
    // two runs of 600 vertices; the total would still be four runs, so the vertex counts are what
    // shows the sharing.
    const render::TexturePtr image = MakeTexture(8, 8);
    // Both share the renderer's empty image.
    const render::TexturePtr empty[2] = {render::TexturePtr(new render::Texture()),
                                         render::TexturePtr(new render::Texture())};
    const auto frame = [&] {
        for (int i = 0; i < 300; ++i) {
            batcher.AddTexturedRect({float(i), 0, float(i) + 1, 1}, 0.5f, image, Point(0, 0), Point(1, 1));
            batcher.AddTexturedRect({float(i), 2, float(i) + 1, 3}, 0.5f, empty[i % 2], Point(0, 0), Point(1, 1));
        }
        return Flush();
    };
    // The second pass fills runs and binds instances left over from the first, and has to produce
    // the same queue.
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const auto queued = frame();
        // 255 quads fill a run; each texture's second run comes after both first ones.
        ASSERT_EQ(queued.size(), 4u);
        const int counts[4] = {1020, 1020, 180, 180};
        // Quad 255 is the first that no longer fits, and X equals the loop counter, so the second
        // runs start at X = 255. Y tells the textures apart: 0 for the image, 2 for the empty one.
        const float firstX[4] = {0, 0, 255, 255};
        const float y[4] = {0, 2, 0, 2};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(queued[k].Subset.VertexCount, counts[k]) << k;
            const TexturedVertex first = VerticesOf<TexturedVertex>(queued[k])[0];
            EXPECT_EQ(first.X, firstX[k]) << k;
            EXPECT_EQ(first.Y, y[k]) << k;
            EXPECT_EQ(TextureOf(queued[k])->GetData(), (k % 2 ? empty[0] : image)->GetData()) << k;
        }
    }
}

TEST_F(QuadBatcherTest, APatternedLineRepeatsItsPatternFromItsStartInWholePixels) {
    const gui::PatternLineEffectInstance& pattern = *batcher.GetPatternInstance();
    // With a step of zero the U checks below would compare 0 with 0 and pass whatever the batcher
    // did.
    ASSERT_GT(pattern.UStep, 0.0f);  // a file image: one texel without a device
    // The end points are fractions of the rectangle: Y is 10 + 0.5 * 20 = 20, and X goes from 100
    // to 110.6. The position keeps its fraction while U counts 10 steps. V is (2 + 0.5) * VStep,
    // the middle of the pattern's row, so neighboring patterns do not bleed in.
    batcher.AddLine(2, Point(0, 0.5f), Point(1, 0.5f), Rect(100, 10, 110.6f, 30), 0.5f, 0xFF00FF00);
    // The line spans 0.5 * 6.9 = 3.45 across and 8.9 down. Each side is cut to whole pixels first,
    // and the length is taken from the results without further rounding: sqrt(9 + 64), about 8.54
    // steps. The pattern number changes only V, so this line shares the run of the one before.
    batcher.AddLine(6, Point(0, 0), Point(0.5f, 1), Rect(0, 0, 6.9f, 8.9f), 0.5f, 0xFF00FF00);
    const auto queued = Flush();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Instance, batcher.GetPatternInstance());
    const auto v = VerticesOf<TexturedColorVertex>(queued[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].X, 100);
    EXPECT_FLOAT_EQ(v[0].Y, 20);
    EXPECT_FLOAT_EQ(v[0].U, 0);
    EXPECT_FLOAT_EQ(v[1].X, 110.6f);
    EXPECT_FLOAT_EQ(v[1].U, 10 * pattern.UStep);  // 10.6 pixels long: 10 whole pixels
    EXPECT_FLOAT_EQ(v[0].V, 2.5f * pattern.VStep);
    EXPECT_FLOAT_EQ(v[1].V, v[0].V);
    // trunc(3.45) = 3 across and trunc(8.9) = 8 down.
    EXPECT_NEAR(v[3].U, std::sqrt(3.0f * 3 + 8 * 8) * pattern.UStep, 1e-6f);
    EXPECT_EQ(IndicesOf(queued[0]), (std::vector<std::uint16_t>{0, 1, 2, 3}));
}

TEST_F(QuadBatcherTest, APolylineJoinsItsPointsInTheRectangleAndAClosedOneReturnsToItsFirst) {
    const Point one[1] = {{0.5f, 0.5f}};
    // A single point has no segment to draw, and closing it must not produce one from the point to
    // itself.
    batcher.AddPolyline(one, Rect(0, 0, 10, 10), 0.5f, 0xFFFFFFFF, true);
    EXPECT_TRUE(Flush().empty());

    const Point square[4] = {{0, 0}, {1, 0}, {1, 1}, {0.25f, 0.5f}};
    // Point 3 lies at 100 + 0.25 * 40 = 110 and 10 + 0.5 * 20 = 20. Closing adds the index pair 3,
    // 0 and no fifth vertex, so the next polyline starts at vertex 4. Depth and color are stored
    // per vertex, which lets both polylines share one run.
    batcher.AddPolyline(square, Rect(100, 10, 140, 30), 0.5f, 0xFFFFFFFF, true);
    batcher.AddPolyline(std::span<const Point>(square, 3), Rect(0, 0, 8, 8), 0.25f, 0xFF00FF00, false);
    const auto queued = Flush();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Subset.Type, geometry::PrimitiveLineList);
    EXPECT_EQ(queued[0].Instance, batcher.GetColorInstance());
    const auto v = VerticesOf<ColorVertex>(queued[0]);
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ((std::vector<float>{v[3].X, v[3].Y, v[3].Z}), (std::vector<float>{110, 20, 0.5f}));
    EXPECT_EQ(v[2].X, 140.0f);
    EXPECT_EQ(v[6].Color, 0xFF00FF00u);
    // Four segments for the closed one, two for the open one.
    EXPECT_EQ(IndicesOf(queued[0]), (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6}));
}

TEST_F(QuadBatcherTest, ScreensWriteTheirOwnQuadsIntoRunsThatStayWithinOneDraw) {
    // The instance belongs to the test, and the batcher queues it by address, so it has to stay
    // alive until the flush has been examined.
    gui::TextureVColorModEffectInstance modulated;
    modulated.Texture = MakeTexture(2, 2);
    TexturedVertex* quad = batcher.ReserveTexturedQuad(&modulated);
    for (int i = 0; i < 4; ++i) {
        quad[i] = {float(i), 0, 0, 0, 0};
    }
    // Asking for room for four more vertices finds the run that the reserved quad opened, so
    // nothing is newly bound. The lookup itself allocates nothing: the count is still the quad's
    // 4.
    const QuadBatcher::RunLookup run = batcher.GetTexturedRun(&modulated, 4, 6, geometry::PrimitiveTriangleList);
    EXPECT_FALSE(run.NewlyBound);
    EXPECT_EQ(run.Run->GetVertexCount(), 4);
    // Both requests are beyond what one run holds: 1024 vertices at once, and 1021 on top of the 4
    // present. They throw and leave nothing in the queue, as the single draw below confirms.
    EXPECT_THROW(batcher.GetColorRun(&modulated, 1024, 6, geometry::PrimitiveTriangleList), common::failure);
    EXPECT_THROW(run.Run->AllocVertices(1021), common::failure);
    const auto queued = Flush();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Instance, &modulated);
    EXPECT_EQ(VerticesOf<TexturedVertex>(queued[0])[3].X, 3.0f);
}

TEST_F(QuadBatcherTest, TheFiveEffectsAreFiledOnceByNameWithTheirDrawingOrder) {
    gui::TextureEffectSpecialAlphaInstance special;
    gui::TextureVColorModEffectInstance modulated;
    struct Expected {
        const wchar_t* name;
        int key;
    };
    const Expected effects[] = {{L"VCGUI", 1900}, {L"TGUI", 1700}, {L"TAGUI", 2500}, {L"TCMGUI", 1760}, {L"PLGUI", 1950}};
    for (const Expected& e : effects) {
        // Null stands for a name that is not filed as well as for one filed as another kind of
        // effect, and the assertion stops the test before the pointer is used.
        const auto* effect = dynamic_cast<const render::BasicEffect*>(renderer.GetResourceRegistry()->Find(e.name));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetOrderKey(), e.key);
    }
    // "TGUI" and "TAGUI" are two effects over the one compiled file.
    EXPECT_NE(batcher.GetTextureInstance()->GetEffect(), special.GetEffect());
    EXPECT_EQ(batcher.GetTextureInstance()->GetEffect()->GetImpl(), special.GetEffect()->GetImpl());
    // A newly made instance picks up the effect already filed under its name instead of creating a
    // second one.
    EXPECT_EQ(gui::TextureEffectInstance().GetEffect(), batcher.GetTextureInstance()->GetEffect());

    // Texture instances batch by effect and texture data; pattern instances never merge.
    gui::TextureEffectInstance a, b;
    a.Texture = MakeTexture(2, 2);
    b.Texture = render::TexturePtr(new render::Texture());
    // The two handles differ but share one image, and that is enough for the instances to batch.
    // Further down, b gets a texture of the same size with an image of its own, and no longer
    // matches.
    b.Texture->Data = a.Texture->Data;
    EXPECT_TRUE(a.SameEffect(b));
    EXPECT_TRUE(a.Equals(0, b));
    special.Texture = a.Texture;
    EXPECT_FALSE(a.SameEffect(special));
    b.Texture = MakeTexture(2, 2);
    EXPECT_FALSE(a.SameEffect(b));
    EXPECT_EQ(a.GetQueueKind(0), render::EffectInstance::QueueMergeInstances);
    EXPECT_EQ(a.GetQueueKind(1), render::EffectInstance::QueueEachMesh);
    gui::PatternLineEffectInstance& pattern = *batcher.GetPatternInstance();
    EXPECT_FALSE(pattern.Equals(0, pattern));
    EXPECT_EQ(pattern.GetName(), L"GUI/line_patterns.dds");
    EXPECT_TRUE(batcher.GetColorInstance()->Equals(0, gui::VertexColorEffectInstance()));

    // Released, the batcher draws nothing and the effects leave the registry.
    batcher.Release();
    batcher.AddRect({0, 0, 1, 1}, 0, 0xFFFFFFFF);
    EXPECT_TRUE(Flush().empty());
    EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"VCGUI"), nullptr);
}

}  // namespace
