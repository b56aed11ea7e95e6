// The debug views an object queues on the device-less renderer, by drawing switch, and the
// drawn placement between epochs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/LineBatch.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using render::LineBatch;
using testsupport::Ruin;

// Keeps the auxiliary strips and circles it is asked to draw.
class AuxRecorder : public render::ConsoleRenderer {
public:
    // The points are copied, since the pointer need only be valid during the call. The colour is
    // packed into one integer so that tests can compare it exactly.
    void AuxDrawLineStrip(const vec3* points, int count, const math::color4& color,
                          const math::mat4x4& transform) override {
        strips.push_back({std::vector<vec3>(points, points + count), color.ToARGB(), transform});
    }
    void AuxDrawCircle(const vec3& centre, const vec3& /*normal*/, float radius, int segments,
                       const math::color4& color, const math::mat4x4& /*transform*/) override {
        circles.push_back({centre, radius, segments, color.ToARGB()});
    }
    struct Strip {
        std::vector<vec3> points;
        std::uint32_t color;
        math::mat4x4 transform;
    };
    struct Circle {
        vec3 centre;
        float radius;
        int segments;
        std::uint32_t color;
    };
    std::vector<Strip> strips;
    std::vector<Circle> circles;
};

class ObjectDrawing : public objtest::ObjectWorld {
protected:
    // The renderer is reached through a global pointer, which here points into the fixture itself.
    // The destructor therefore resets it before the members go, and clears the drawing switches so
    // that no later test inherits them.
    ObjectDrawing() {
        render::g_renderer = &renderer;
        lines.Init();
    }
    ~ObjectDrawing() override {
        debug::g_DrawSwitches = 0;
        render::g_renderer = nullptr;
    }

    // The colours of the vertices the batch holds, in order.
    std::vector<std::uint32_t> QueuedColors() const {
        std::vector<std::uint32_t> colors;
        // Only the first line buffer is read, so the shapes a test queues must fit into it.
        const geometry::Mesh& mesh = *lines.GetLineBuffers()[0];
        for (std::int32_t i = 0; i < mesh.Vertices.GetCount(); ++i) {
            // The buffer is raw bytes with 16 to a vertex: vertex 2, for example, starts at byte
            // 32.
            colors.push_back(reinterpret_cast<const LineBatch::Vertex*>(mesh.Vertices.GetData() + 16 * i)->color);
        }
        return colors;
    }

    AuxRecorder renderer;
    LineBatch lines;
};

TEST_F(ObjectDrawing, EachSwitchQueuesItsDebugShapeInItsColour) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    // Element [3][0] is the x of the translation. Only the drawn matrix is moved, not the object's
    // states, so the last check can tell which of them places the circle.
    ruin->RenderMatrix.m[3][0] = 5.0f;
    struct Row {
        std::uint32_t switches;
        bool showBounds;
        std::vector<std::uint32_t> colors;
    };
    const std::vector<std::uint32_t> radius(16, 0xff555555u);
    const std::vector<std::uint32_t> box(8, 0xffff0000u);
    // The comparison keeps the order, so with both switches on the circle's 16 vertices must be
    // queued ahead of the box's 8.
    std::vector<std::uint32_t> both = radius;
    both.insert(both.end(), box.begin(), box.end());
    const Row rows[] = {
        {0, true, {}},
        {debug::SwitchBoundingRadius, false, radius},
        // The box only for an object that shows its bounds.
        {debug::SwitchBounds, false, {}},
        {debug::SwitchBounds, true, box},
        {debug::SwitchBounds | debug::SwitchBoundingRadius, true, both},
        // No model: nothing for the debug model.
        {debug::SwitchDebugModel | debug::SwitchModelDebugView, true, {}},
    };
    for (const Row& row : rows) {
        // Without the reset the vertices of the row before would still be in the batch and be
        // counted again.
        lines.Reset();
        debug::g_DrawSwitches = row.switches;
        ruin->SetFlags(GameObject::ShowBounds, row.showBounds);
        ruin->RenderDebug(lines);
        EXPECT_EQ(QueuedColors(), row.colors) << std::hex << row.switches << " " << row.showBounds;
    }
    // The radius circle is placed by the drawn placement.
    lines.Reset();
    // Set anew because the loop leaves the switches of its last row behind.
    debug::g_DrawSwitches = debug::SwitchBoundingRadius;
    ruin->RenderDebug(lines);
    const geometry::Mesh& mesh = *lines.GetLineBuffers()[0];
    const auto* first = reinterpret_cast<const LineBatch::Vertex*>(mesh.Vertices.GetData());
    // The circle's first vertex lies at angle 0, a full radius along x from the centre, and the
    // centre is at the 5 written into RenderMatrix.
    EXPECT_NEAR(first->x, 5.0f + ruin->Desc->BoundingRadius, 1e-5f);
}

TEST_F(ObjectDrawing, TheDebugCircleClosesOnItsFirstPointAtTheCurrentPlacement) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    ruin->DrawDebugCircle(0xff00ff00u);
    // Drawing before BuildDebugCircle has made the points is allowed and gives no strip at all.
    EXPECT_TRUE(renderer.strips.empty());
    ruin->SetCurrentTransformation(objects::Transformation(vec3(2.0f, 0.0f, 3.0f), math::AxisY, 0.0f));
    ruin->BuildDebugCircle(4.0f);
    ruin->DrawDebugCircle(0xff00ff00u);
    ASSERT_EQ(renderer.strips.size(), 1u);
    const AuxRecorder::Strip& strip = renderer.strips[0];
    // Sixteen segments need seventeen points, because a strip closes only if its first point is
    // repeated at the end.
    ASSERT_EQ(strip.points.size(), 17u);
    for (std::size_t i = 0; i < 17; ++i) {
        // Steps of a sixteenth of a turn: i = 4 gives half of pi and the point (0, 0, 4), and i =
        // 16 gives the full turn.
        const float angle = static_cast<float>(i) * 2.0f * math::Pi / 16.0f;
        EXPECT_NEAR(strip.points[i].x, 4.0f * std::cos(angle), 1e-5f) << i;
        EXPECT_EQ(strip.points[i].y, 0.0f);
        EXPECT_NEAR(strip.points[i].z, 4.0f * std::sin(angle), 1e-5f) << i;
    }
    // Compared with a tolerance, since the sine of a float 2 pi is not exactly zero.
    EXPECT_NEAR(strip.points[16].x, strip.points[0].x, 1e-5f);
    EXPECT_NEAR(strip.points[16].z, strip.points[0].z, 1e-5f);
    EXPECT_EQ(strip.color, 0xff00ff00u);
    // The points stay centred on the origin; the object's position reaches the renderer only
    // through this matrix.
    EXPECT_TRUE(strip.transform.Equals(ruin->CurrentState().Transformation.Matrix));

    // Without a model the editor and the highlight show the bounds a unit above the object.
    ruin->RenderEditor();
    ruin->RenderHighlight();
    ASSERT_EQ(renderer.circles.size(), 2u);
    // The object stands at (2, 0, 3), so a unit higher is (2, 1, 3).
    EXPECT_TRUE(renderer.circles[0].centre == vec3(2.0f, 1.0f, 3.0f));
    EXPECT_EQ(renderer.circles[0].radius, 0.5f);
    EXPECT_EQ(renderer.circles[0].segments, 8);
}

TEST_F(ObjectDrawing, TheDrawnPlacementFollowsTheClockBetweenTheTwoStatesEpochs) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    // A hundredth of an epoch past the start of epoch 11.
    managers::TimeManager::Instance().SetEpoch(11);
    struct Row {
        std::int32_t current, next;
        bool noInterpolation;
        float factor;
    };
    // The factor is (11.01 - current) / (next - current): epochs 10 and 12 give 1.01 / 2 = 0.505.
    // It is not capped, as 10 and 11 give 1.01. NoInterpolation gives 1 whatever the epochs, and
    // so do two equal epochs, where the division would be by zero.
    for (const Row& row : {Row{10, 12, false, 0.505f}, Row{11, 12, false, 0.01f}, Row{10, 11, false, 1.01f},
                           Row{10, 12, true, 1.0f}, Row{11, 11, false, 1.0f}}) {
        ruin->CurrentState().Epoch = row.current;
        ruin->NextState().Epoch = row.next;
        ruin->SetFlags(GameObject::NoInterpolation, row.noInterpolation);
        EXPECT_NEAR(ruin->GetInterpolationFactor(), row.factor, 1e-4f) << row.current << ".." << row.next;
    }

    // Half way from x = 0 to x = 4: the drawn placement is rebuilt once the placement changed.
    ruin->SetFlags(GameObject::NoInterpolation, false);
    ruin->SetCurrentTransformation(objects::Transformation(vec3(0.0f, 0.0f, 0.0f), math::AxisY, 0.0f));
    ruin->NextState().Transformation = objects::Transformation(vec3(4.0f, 0.0f, 0.0f), math::AxisY, 0.0f);
    // With both flags cleared the first update finds no reason to rebuild the drawn placement.
    ruin->Flags &= ~(GameObject::PlacementChanged | GameObject::RenderPlacementStale);
    // A marker that no blend of 0 and 4 at these factors can produce: if it survives, the matrix
    // was not touched.
    ruin->RenderMatrix.m[3][0] = -7.0f;
    const std::int32_t updates = ruin->VisibleStateUpdates;
    ruin->DoUpdateAnimation(0.5f);
    EXPECT_EQ(ruin->RenderMatrix.m[3][0], -7.0f);
    // The update is counted even though the matrix was left alone.
    EXPECT_EQ(ruin->VisibleStateUpdates, updates + 1);
    ruin->Flags |= GameObject::RenderPlacementStale;
    ruin->DoUpdateAnimation(0.5f);
    EXPECT_NEAR(ruin->RenderMatrix.m[3][0], 2.0f, 1e-5f);
    // Rebuilding uses the flag up, so the next update can skip the work again.
    EXPECT_EQ(ruin->GetFlags() & GameObject::RenderPlacementStale, 0u);
}

TEST_F(ObjectDrawing, AnObjectDrawnAtACarrierRebuildsItsPlacementAlsoWhenForced) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    managers::TimeManager::Instance().SetEpoch(11);
    ruin->CurrentState().Epoch = 10;
    ruin->NextState().Epoch = 12;
    ruin->SetCurrentTransformation(objects::Transformation(vec3(0.0f, 0.0f, 0.0f), math::AxisY, 0.0f));
    ruin->NextState().Transformation = objects::Transformation(vec3(4.0f, 0.0f, 0.0f), math::AxisY, 0.0f);
    ruin->Flags &= ~(GameObject::PlacementChanged | GameObject::RenderPlacementStale);
    // The carrier is shifted along y only, which leaves x to show the interpolation by itself.
    const math::mat4x4 carrier = objects::Transformation(vec3(0.0f, 5.0f, 0.0f), math::AxisY, 0.0f).Matrix;
    ruin->RenderMatrix.m[3][0] = -7.0f;
    const std::int32_t updates = ruin->VisibleStateUpdates;
    // Neither forced nor marked stale, so the marker has to stay.
    ruin->UpdateAnimationAt(carrier, false);
    EXPECT_EQ(ruin->RenderMatrix.m[3][0], -7.0f);
    EXPECT_EQ(ruin->VisibleStateUpdates, updates + 1);
    // At the clock's fraction of the epochs, 0.505.
    ruin->UpdateAnimationAt(carrier, true);
    // The object moves from x = 0 to x = 4, and 0.505 * 4 = 2.02.
    EXPECT_NEAR(ruin->RenderMatrix.m[3][0], 2.02f, 1e-4f);
    // The model keeps its own world matrix, which must be rebuilt together with the drawn one or
    // the two would part.
    EXPECT_TRUE(ruin->Model.State.World.Equals(ruin->RenderMatrix));
    ruin->Flags |= GameObject::RenderPlacementStale;
    // Here the factor is handed in and the clock is not asked: 0.25 * 4 = 1. The stale flag is
    // enough to rebuild without forcing.
    ruin->UpdateAnimation(0.25f, carrier, false);
    EXPECT_NEAR(ruin->RenderMatrix.m[3][0], 1.0f, 1e-5f);
    EXPECT_EQ(ruin->GetFlags() & GameObject::RenderPlacementStale, 0u);
    // All three calls count, the one that rebuilt nothing included.
    EXPECT_EQ(ruin->VisibleStateUpdates, updates + 3);
}

}  // namespace
