// How an airplane is drawn: its wheels and propellers by flight state and as a wreck, and its
// shadow on the ground below it, drawn only where the light can place it.

#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/DirLight.h"
#include "Engine/LineBatch.h"
#include "GameObjects/aircraft/AirplaneWorld.h"

namespace {

using objects::GameObject;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::vec3;

TEST_F(AirplaneWorld, WheelsAndPropellersFollowTheFlightState) {
    const auto plane = AddAirplane(1, vec3(0, 100, 0));
    const objects::AirplaneDesc& desc = plane->GetDesc();
    ASSERT_NE(desc.WheelsFrameGroup, -1);
    ASSERT_NE(desc.PropellerStartedFrameGroup, -1);
    ASSERT_NE(desc.PropellerStoppedFrameGroup, -1);
    const models::ModelInstance& model = plane->Model;
    const auto shown = [&](std::int32_t group) { return model.IsFrameGroupVisible(group); };
    // Per flight state 0 .. 9: wheels, started propeller, stopped propeller.
    const bool rows[10][3] = {
        {true, false, true},  {true, true, false},  {true, true, false}, {true, true, false},
        {false, true, false}, {false, true, false}, {false, true, false}, {true, true, false},
        {true, true, false},  {true, true, false},
    };
    for (std::int32_t state = 0; state < 10; ++state) {
        SCOPED_TRACE(state);
        plane->SetFlightState(plane->NextState(), state);
        EXPECT_EQ(shown(desc.WheelsFrameGroup), rows[state][0]);
        EXPECT_EQ(shown(desc.PropellerStartedFrameGroup), rows[state][1]);
        EXPECT_EQ(shown(desc.PropellerStoppedFrameGroup), rows[state][2]);
        EXPECT_TRUE(shown(model.FindFrameGroup(L"body")));
    }
    plane->UpdateFrameGroups(true);
    EXPECT_FALSE(shown(desc.WheelsFrameGroup));
    EXPECT_FALSE(shown(desc.PropellerStartedFrameGroup));
    EXPECT_FALSE(shown(desc.PropellerStoppedFrameGroup));
    EXPECT_FALSE(shown(model.FindFrameGroup(L"body")));
    EXPECT_TRUE(shown(model.FindFrameGroup(L"body_destroyed")));
}

// On its base the airplane is drawn resting on its pivots, nose up, and levels out as it gathers
// the runway's speed; in the air it is drawn as it flies.
TEST_F(AirplaneWorld, OnItsBaseItRestsOnItsPivotsUntilItGathersSpeed) {
    const auto plane = AddAirplane(1, vec3(0, 1, 0));
    const float runway = plane->GetUnitDesc().TerrainDescriptors[2].MaxSpeed;
    const auto drawnUp = [&] {
        plane->InterpolateRenderTransformation(0.0f);
        const math::mat4x4& m = plane->RenderMatrix;
        return vec3(m.m[1][0], m.m[1][1], m.m[1][2]);
    };
    EXPECT_NEAR(drawnUp().y, 1.0f, 1e-5f) << "in the air";
    const auto base = Make<testunits::Vehicle>(unittest::kTruck, 5);
    plane->SetBase(base);
    const vec3 resting = drawnUp();
    EXPECT_LT(resting.y, 0.999f) << "tilted on its pivots";
    EXPECT_GT(resting.y, 0.0f);
    plane->CurrentState().Speed = runway * 0.5f;
    const vec3 rolling = drawnUp();
    EXPECT_GT(rolling.y, resting.y);
    EXPECT_LT(rolling.y, 1.0f);
    plane->CurrentState().Speed = runway;
    EXPECT_NEAR(drawnUp().y, 1.0f, 1e-5f) << "level at the runway's speed";
}

// A device-less renderer that counts the meshes it is handed.
class CountingRenderer : public render::ConsoleRenderer {
public:
    void QueueMesh(render::MeshPtr, const geometry::MeshSubset*, render::EffectInstance*) override { ++Queued; }
    int Queued = 0;
};

class AirplaneShadow : public AirplaneWorld {
protected:
    AirplaneShadow() {
        render::g_renderer = &counting;
        // The sun straight down over a shadow box of 200 x 200 around the origin, 100 deep.
        sun.SetDirection(vec3(0, -1, 0));
        sun.FitShadowCamera(vec3(0, 0, 0), 200.0f, 200.0f, 100.0f);
    }
    ~AirplaneShadow() override { render::g_renderer = &renderer; }

    CountingRenderer counting;
    render::DirLight sun;
};

// High above the shadow camera the airplane is moved down the light onto its near plane and
// drawn there; out of the shadow box, or without a directional light, nothing is drawn.
TEST_F(AirplaneShadow, TheShadowIsDrawnAtTheClampedPlacementOnly) {
    const auto plane = AddAirplane(1, vec3(10, 400, 20));
    plane->Flags |= GameObject::Visible;
    plane->InterpolateRenderTransformation(0.0f);
    const math::mat4x4 flying = plane->RenderMatrix;

    counting.SetLight(&sun);
    plane->RenderShadow();
    EXPECT_GT(counting.Queued, 0);
    math::mat4x4 expected = flying;
    ASSERT_TRUE(sun.ClampIntoShadowFrustum(expected, plane->GetLocalBounds()));
    EXPECT_TRUE(plane->Model.State.World.Equals(expected));
    EXPECT_LT(plane->Model.State.World.m[3][1], 400.0f) << "below the airplane";
    EXPECT_FLOAT_EQ(plane->Model.State.World.m[3][0], 10.0f);

    plane->Render();
    EXPECT_TRUE(plane->Model.State.World.Equals(flying)) << "the model itself where it flies";

    const struct {
        const char* what;
        std::function<void()> set;
    } rows[] = {
        {"outside the shadow box", [&] {
             plane->NextState().Transformation.SetPosition(vec3(900, 400, 900));
             plane->SyncRenderPlacement();
             plane->StoreRenderPlacement();
             plane->InterpolateRenderTransformation(0.0f);
         }},
        {"no directional light", [&] { counting.SetLight(nullptr); }},
        {"removed", [&] {
             counting.SetLight(&sun);
             plane->NextState().Transformation.SetPosition(vec3(10, 400, 20));
             plane->SyncRenderPlacement();
             plane->StoreRenderPlacement();
             plane->InterpolateRenderTransformation(0.0f);
             plane->Flags |= GameObject::Removed;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.set();
        counting.Queued = 0;
        plane->RenderShadow();
        plane->RenderOverlay();
        EXPECT_EQ(counting.Queued, 0);
    }
}

// The debug lines: the attack point in red always; the steering point and the leg only while
// the airplane flies a leg.
TEST_F(AirplaneWorld, TheDebugLinesShowTheAttackPointAndTheLegFlown) {
    const auto plane = AddAirplane(1, vec3(-100, 100, 20), 0.3f);
    plane->AttackPoint = vec3(50, 0, 0);
    const struct {
        const char* what;
        std::int32_t flight;
        vec3 leg;
        bool legShown;
    } rows[] = {
        {"flying a leg", Airplane::AttackRun, vec3(1, 0, 0), true},
        {"no leg", Airplane::Free, vec3(), false},
        {"parked", Airplane::Parked, vec3(1, 0, 0), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        render::LineBatch lines;
        lines.Init();
        objects::AirplaneState& s = plane->CurrentState();
        s.FlightState = row.flight;
        s.LegDirection = row.leg;
        s.Waypoint = vec3(0, 100, 0);
        plane->RenderDebug(lines);
        std::vector<std::uint32_t> colors;
        const geometry::Mesh& mesh = *lines.GetLineBuffers()[0];
        for (std::int32_t i = 0; i < mesh.Vertices.GetCount(); ++i) {
            colors.push_back(reinterpret_cast<const render::LineBatch::Vertex*>(mesh.Vertices.GetData() + 16 * i)->color);
        }
        EXPECT_GT(std::count(colors.begin(), colors.end(), 0xffff0000u), 0);
        EXPECT_EQ(std::count(colors.begin(), colors.end(), 0xff8080ffu) > 0, row.legShown);
    }
}

}  // namespace
