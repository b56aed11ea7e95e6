// An airplane and its base: a passenger finds the unit that carries it, or fails to activate;
// rolling on its base it moves in the base's model space and follows the base's placement; an
// airplane read back while falling falls on; the approach point moves with the base.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "GameObjects/aircraft/AirplaneWorld.h"

namespace {

using objects::GameObject;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::kFighter;
using planetest::vec3;

class AirplaneBase : public AirplaneWorld {
protected:
    // A truck on the map at the position: the stand-in for an airfield or a carrier.
    common::counted_ptr<testunits::Vehicle> AddBase(std::int32_t id, const vec3& at) {
        const auto base = Make<testunits::Vehicle>(unittest::kTruck, id, managers::GetNullPlayer(),
                                                   objects::Transformation(at, math::AxisY, 0.0f));
        gameMap.AddObject(map::MapObjectPtr(base.get()));
        gameMap.FlushAddedObjects();
        base->Activate();
        return base;
    }
    // A fighter made as cargo of the unit (none: of nobody).
    common::counted_ptr<Airplane> Passenger(const common::counted_ptr<testunits::Vehicle>& base) {
        const auto plane = Make<Airplane>(kFighter, 9);
        if (base) {
            base->InsertPassenger(plane, -1);
        } else {
            plane->Flags |= GameObject::Cargo;
        }
        return plane;
    }
};

TEST_F(AirplaneBase, APassengerIsParkedInTheUnitThatCarriesItOrFailsWithItsName) {
    const auto base = AddBase(1, vec3(10, 1, 10));
    const auto parked = Passenger(base);
    parked->Activate();
    EXPECT_EQ(parked->GetBase().get(), base.get());
    EXPECT_EQ(parked->NextState().FlightState, Airplane::Parked);

    const auto orphan = Passenger(nullptr);
    try {
        orphan->Activate();
        FAIL() << "activated without a base";
    } catch (const common::failure& failure) {
        const std::wstring text = failure.GetMessage();
        EXPECT_NE(text.find(L"Common/GameComponents/GameObjects/Airplane(148)"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"Fighter - airplane is cargo without airfield"), std::wstring::npos) << text;
    }
}

// Rolling on a base that moves, the airplane's placement is its placement in the base's space
// times the base's current placement, every epoch; its own motion runs in that space.
TEST_F(AirplaneBase, OnItsBaseTheAirplaneFollowsTheBasesPlacement) {
    const auto base = AddBase(1, vec3(0, 1, 0));
    const auto plane = AddAirplane(2, vec3(0, 1, 0));
    plane->SetBase(base);
    plane->SetFlightState(plane->NextState(), Airplane::LandingRun);
    plane->Flags |= GameObject::NextStateChanged;
    plane->ApplyChanges();
    plane->BaseRelativeMatrix = objects::Transformation(vec3(5, 2, 0), math::AxisY, 0.0f).Matrix;
    Step(base);
    for (std::int32_t i = 0; i < 5; ++i) {
        const float turn = 0.1f * static_cast<float>(i);
        base->NextState().Transformation = objects::Transformation(vec3(3.0f * i, 1, -2.0f * i), math::AxisY, turn);
        base->Flags |= GameObject::NextStateChanged;
        RunEpoch();
        const math::mat4x4 expected = plane->BaseRelativeMatrix * base->CurrentState().Transformation.Matrix;
        const math::mat4x4& got = plane->NextState().Transformation.Matrix;
        for (int k = 0; k < 16; ++k) {
            ASSERT_NEAR(got[k], expected[k], 1e-4f) << "epoch " << epoch << " element " << k;
        }
        EXPECT_NEAR(plane->BaseRelativeMatrix.m[3][0], 5.0f, 1e-4f) << "standing still on the base";
    }
}

// Read back from a saved game while falling, the airplane falls on: Free, its smoke running.
TEST_F(AirplaneBase, AnAirplaneReadBackWhileFallingFallsOn) {
    const auto plane = AddAirplane(3, vec3(0, 80, 0));
    plane->SetFlightState(plane->NextState(), Airplane::AttackRun);
    plane->Flags |= GameObject::Dying;
    plane->ReinitializeFromDesc();
    EXPECT_EQ(plane->NextState().FlightState, Airplane::Free);
    ASSERT_TRUE(plane->FallSmoke);
    EXPECT_FALSE(plane->FallSmoke->IsStopping());
    RunEpoch();
    EXPECT_LT(plane->NextState().Transformation.GetPosition().y, 80.0f + 1e-4f);
    EXPECT_LT(plane->NextState().VerticalSpeed, 0.0f) << "nose down";
}

// The approach point to a base lies the stored distance before its landing start, at the
// cruising height, and moves with the base.
TEST_F(AirplaneBase, TheApproachPointMovesWithTheBase) {
    // A truck of its own desc whose locators stand in for the runway's, which a model binds by
    // name: "locator_unload" the landing start, "seat_driver" its end.
    const std::wstring field = L"Units/Vehicles/airfield.dsc";
    WriteVariant<objects::VehicleDesc>(unittest::kTruck, field, [](objects::VehicleDesc&) {});
    const auto base = Make<testunits::Vehicle>(field, 1, managers::GetNullPlayer(),
                                               objects::Transformation(vec3(100, 1, 0), math::AxisY, 0.0f));
    objects::GameObjectDesc& runway = *base->Desc;
    runway.AirfieldSpawnLocator = 2;
    runway.AirfieldStartLocator = runway.LandingStartLocator = 8;
    runway.AirfieldEndLocator = runway.LandingEndLocator = 0;
    const auto plane = AddAirplane(2, vec3(0, 100, 0));
    plane->SetInteractionTarget(base, 600.0f);
    plane->NextState().Epoch = 20;
    plane->UpdateApproach();
    const vec3 start = math::TransformCoord(base->Model.GetLocatorPosition(8), base->CurrentState().Transformation.Matrix);
    const vec3 end = math::TransformCoord(base->Model.GetLocatorPosition(0), base->CurrentState().Transformation.Matrix);
    const vec3 expected = start + math::Normalize(start - end) * 600.0f;
    EXPECT_NEAR(plane->NextState().Goal.x, expected.x, 1e-3f);
    EXPECT_NEAR(plane->NextState().Goal.z, expected.z, 1e-3f);
    EXPECT_FLOAT_EQ(plane->NextState().Goal.y, plane->GetDesc().FlyingHeight);
    EXPECT_EQ(plane->NextState().MovingState, objects::Unit::UMS_Pathfinding);

    // Within ten epochs nothing moves it; after them it follows the base.
    base->SetCurrentTransformation(objects::Transformation(vec3(100, 1, 300), math::AxisY, 0.0f));
    plane->NextState().Epoch = 25;
    plane->UpdateApproach();
    EXPECT_NEAR(plane->NextState().Goal.z, expected.z, 1e-3f);
    plane->NextState().Epoch = 30;
    plane->UpdateApproach();
    EXPECT_NEAR(plane->NextState().Goal.z, expected.z + 300.0f, 1e-3f);

    // A dead target is let go.
    base->Flags |= GameObject::Dead;
    plane->NextState().Epoch = 40;
    plane->UpdateApproach();
    EXPECT_FALSE(plane->GetInteractionTarget());
    EXPECT_EQ(plane->NextState().MovingState, objects::Unit::UMS_Moving);
}

}  // namespace
