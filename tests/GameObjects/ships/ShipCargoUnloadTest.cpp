// A ship putting its passengers ashore with UnloadTo: the last aboard first, each after the
// unload delay on the lowered ramp, landing beside the hull on the side of the beam its draws
// choose; and the orders that end otherwise: no passengers, a point off the map, a goal in
// deep water, a ship out of fuel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameObjects/ships/HarborFixture.h"

namespace {

using harbortest::Ship;
using harbortest::vec3;
using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using objects::Unit;

constexpr std::int32_t kUnloadDelay = 5;

// Land east of x = 52 (cell centres from 54), a transport of three places that unloads on land.
class ShipUnload : public harbortest::HarborWorld {
protected:
    ShipUnload() {
        SetLand(54, -198, 198, 198);
        WriteShipDesc([](objects::ShipDesc& desc) {
            desc.Passengers = 3;
            desc.CargoType = objects::CargoType::Vehicle;
            desc.UnloadType = objects::UnloadType::OnLand;
            desc.UnloadDelay = kUnloadDelay;
            desc.PassengersDescriptors.assign(3, objects::CargoDescription());
            desc.Fuel = 100;
        });
    }
    ~ShipUnload() override {
        for (const auto& gun : cargo) {
            Untangle(*gun);
        }
    }

    // The ship with `count` field guns aboard, ids 100, 101 ...
    common::counted_ptr<Ship> AddTransport(const vec3& at, std::int32_t count) {
        const auto ship = AddShip(1, at);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto gun = Make<objects::Cannon>(shiptest::kTurretDesc, 100 + i);
            ship->InsertPassenger(gun, -1);
            cargo.push_back(gun);
        }
        return ship;
    }
    GameObjectCommandPtr UnloadTo(Ship& ship, const vec3& point) {
        const GameObjectCommandPtr order(new objects::UnloadToCommand(point, 1));
        order->Add(ship, GameObjectCommand::ModeReplace);
        return order;
    }

    std::vector<common::counted_ptr<Unit>> cargo;
};

TEST_F(ShipUnload, PassengersGoAshoreLastInFirstOutUnloadDelayApartBesideTheHull) {
    const auto ship = AddTransport(vec3(40, 0, 0), 3);
    const float radius = ship->GetLocalBounds().Size.Length();
    math::RandomNG::ClearHistory();
    const auto order = UnloadTo(*ship, vec3(80, 0, 0));
    struct Left {
        std::int32_t id;
        std::int32_t epoch;
    };
    std::vector<Left> left;
    bool rampSeen = false;
    ASSERT_GT(StepUntil(100, [&] {
                  rampSeen = rampSeen || ship->RampLowered;
                  for (const auto& gun : cargo) {
                      const bool out = !gun->Carrier;
                      const bool noted = std::any_of(left.begin(), left.end(), [&](const Left& l) { return l.id == gun->Id; });
                      if (out && !noted) {
                          left.push_back({gun->Id, epoch});
                      }
                  }
                  return order->Status >= GameObjectCommand::StatusDone;
              }),
              0);
    EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(rampSeen);
    EXPECT_TRUE(ship->Passengers.IsEmpty());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].id, 102);
    EXPECT_EQ(left[1].id, 101);
    EXPECT_EQ(left[2].id, 100);
    EXPECT_EQ(left[1].epoch - left[0].epoch, kUnloadDelay);
    EXPECT_EQ(left[2].epoch - left[1].epoch, kUnloadDelay);

    // Each on the ship's side: 60 to 120 degrees off its heading (0: +x), between 1.2 and 2.2
    // times (4 x its radius + the hull's) away, facing along the bearing's quarter turn back.
    const vec3 hull = ship->CurrentState().Transformation.GetPosition();
    for (const auto& gun : cargo) {
        const vec3 d = gun->NextState().Transformation.GetPosition() - hull;
        const float bearing = std::atan2(d.x, d.z);
        EXPECT_GE(bearing, math::Pi / 3.0f - 1e-4f) << gun->Id;
        EXPECT_LE(bearing, 2.0f * math::Pi / 3.0f + 1e-4f) << gun->Id;
        const float reach = 4.0f * gun->GetLocalBounds().Size.Length() + radius;
        const float distance = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_GE(distance, 1.2f * reach - 1e-3f) << gun->Id;
        EXPECT_LE(distance, 2.2f * reach + 1e-3f) << gun->Id;
        EXPECT_NEAR(gun->NextState().Transformation.Angle, bearing - math::HalfPi, 1e-3f) << gun->Id;
        EXPECT_EQ(gun->Flags & GameObject::Cargo, 0u);
    }
    // The ship's draws: the bearing, then the distance, for each passenger in turn.
    std::vector<std::wstring> draws;
    for (const std::wstring& line : math::RandomNG::History()) {
        if (line.find(ship->Name) != std::wstring::npos && line.find(L"RandomInt") == std::wstring::npos &&
            line.find(L"Random") != std::wstring::npos) {
            draws.push_back(line.find(L"RandomHalf") != std::wstring::npos ? L"half" : L"symmetric");
        }
    }
    const std::vector<std::wstring> expected = {L"symmetric", L"half", L"symmetric", L"half", L"symmetric", L"half"};
    EXPECT_EQ(draws, expected);
}

TEST_F(ShipUnload, AnOrderThatCannotUnloadEndsAsItShould) {
    // No passengers: done at once.
    const auto empty = AddShip(5, vec3(0, 0, 100));
    const auto nothing = UnloadTo(*empty, vec3(80, 0, 100));
    Step();
    EXPECT_EQ(nothing->Status, GameObjectCommand::StatusDone);

    // A point off the map.
    const auto ship = AddTransport(vec3(-100, 0, -100), 2);
    const auto outside = UnloadTo(*ship, vec3(5000, 0, 0));
    Step();
    EXPECT_EQ(outside->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(ship->Passengers.GetCount(), 2);

    // A goal in deep water: the ship gets there and the order completes with its cargo aboard.
    const auto deep = UnloadTo(*ship, vec3(-40, 0, -100));
    ASSERT_GT(StepUntil(400, [&] { return deep->Status >= GameObjectCommand::StatusDone; }), 0);
    EXPECT_EQ(deep->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(ship->Passengers.GetCount(), 2);
    EXPECT_LT(objects::HorizontalDistance(ship->CurrentState().Transformation.GetPosition(), vec3(-40, 0, -100)),
              20.0f);

    // Out of fuel on the way to a coast: refused (LowFuel), not set going for ever; the cargo
    // stays aboard and the ship's post is where it lies.
    ship->Fuel = 0.0f;
    const auto stranded = UnloadTo(*ship, vec3(80, 0, -100));
    ASSERT_GT(StepUntil(100, [&] { return stranded->Status >= GameObjectCommand::StatusDone; }), 0);
    EXPECT_EQ(stranded->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(ship->Passengers.GetCount(), 2);
    EXPECT_FALSE(ship->HasAttachedUnit());
    EXPECT_EQ(ship->DislocationPoint, ship->CurrentState().Transformation.GetPosition());
}

}  // namespace
