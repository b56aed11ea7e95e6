// The tank's hull on the demo map: the rocks its moving states start and their envelope, its
// logic placement on the cells and its drawn placement on the four pivots, afloat and on a
// carrier's plane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameObjects/vehicles/TankFixture.h"
#include "support/TestGameMap.h"

namespace {

using groundtest::kFlat;
using groundtest::kSea;
using groundtest::kSlope;
using math::vec3;
using objects::GameObject;
using objects::Tank;
using objects::Unit;
using objects::UnitDesc;

// Taken as an angle in radians: the tests compare drawn tilts with multiples of it, so 0.2 is
// about 11 degrees at the height of a swing.
constexpr float kPower = 0.2f;

// Units made from one desc path share one desc, so a value written through DescOf also reaches
// tanks made later in the same test. Several tests rely on that, and others put the value back
// before they make the next tank.
class Tanks : public groundtest::GroundWorld {
protected:
    // FixPlacement settles the next state alone. The current state keeps the raw placement from
    // StandAt until a caller hands the next one to SetCurrentState, as Resting does.
    common::counted_ptr<Tank> Placed(const vec3& at, float above = 0.0f) {
        const auto tank = StandAt<Tank>(unittest::kTank, 1, at, 0.4f, above);
        tank->FixPlacement();
        return tank;
    }
    // An unchecked downcast, so the unit must have been made from a desc derived from UnitDesc.
    // The result is writable and is the desc the unit itself reads.
    static UnitDesc& DescOf(Unit& unit) { return static_cast<UnitDesc&>(*unit.Desc); }
    // A tank at rest in the world: both states alike at epoch 10.
    common::counted_ptr<Tank> Resting() {
        // The hull is settled first and the epoch stamped afterwards, so that SetCurrentState
        // copies both across. A test then moves only the next state's epoch to choose how old a
        // rock started at epoch 10 is.
        const auto tank = Placed(kFlat);
        DescOf(*tank).RockPower = kPower;
        tank->NextState().Epoch = 10;
        tank->SetCurrentState(tank->NextState());
        return tank;
    }
    // The angle in radians between the drawn up axis and a normal that must already have unit
    // length. Rounding can push the dot product of two unit vectors just above 1, where acos gives
    // NaN, hence the clamp.
    static float Tilt(const GameObject& object, const vec3& from) {
        return std::acos(std::min(1.0f, math::Dot(math::Normalize(DrawnUp(object)), from)));
    }
};

// Each row puts the next state into one moving state at a given speed, asks for another, and reads
// the rock from the unit. The new state is taken over in all rows, whether a rock starts or not.
TEST_F(Tanks, MovingStatesStartTheRocksOfEachFamily) {
    struct Case {
        bool vehicle;
        std::int32_t from;
        float speed;
        std::int32_t to;
        float power;  // of the rock started; 0: none
    };
    // Braking rocks the hull only while it has speed and is not braking already: from Moving at
    // speed 2 the power is 0.2 x 0.5 = 0.1, at speed 0 there is none. Setting off rocks it only
    // from Stopped to Moving; coming from Accelerating, or going from Stopped to Turning, does
    // not.
    const Case cases[] = {
        {false, Unit::UMS_Moving, 2.0f, Unit::UMS_Braking, kPower * 0.5f},
        {false, Unit::UMS_Moving, 0.0f, Unit::UMS_Braking, 0.0f},
        {false, Unit::UMS_Braking, 2.0f, Unit::UMS_Braking, 0.0f},
        {false, Unit::UMS_Stopped, 0.0f, Unit::UMS_Moving, kPower},
        {false, Unit::UMS_Moving, 0.0f, Unit::UMS_Moving, 0.0f},
        {false, Unit::UMS_Accelerating, 1.0f, Unit::UMS_Moving, 0.0f},
        {false, Unit::UMS_Stopped, 0.0f, Unit::UMS_Turning, 0.0f},
        // The vehicle starts off a quarter as hard, and brakes as hard.
        {true, Unit::UMS_Stopped, 0.0f, Unit::UMS_Moving, kPower * 0.25f},
        {true, Unit::UMS_Moving, 2.0f, Unit::UMS_Braking, kPower * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vehicle ? "vehicle " : "tank ") << c.from << " -> " << c.to);
        // StandAt returns a temporary. Taking its raw pointer into a new counted_ptr within the
        // same expression keeps the unit alive, and gives both arms of the choice one type.
        const common::counted_ptr<Unit> unit =
            c.vehicle ? common::counted_ptr<Unit>(StandAt<objects::Vehicle>(unittest::kTruck, 20, kFlat).get())
                      : common::counted_ptr<Unit>(StandAt<Tank>(unittest::kTank, 1, kFlat).get());
        DescOf(*unit).RockPower = kPower;
        // The rock is stamped with the current state's epoch, not the next one's. Seven differs
        // from the 0 expected when no rock starts, so a stamp can be told from an untouched field.
        unit->CurrentState().Epoch = 7;
        objects::UnitState& next = unit->NextUnitState();
        next.MovingState = c.from;
        next.SetSpeed(c.speed);
        unit->SetMovingState(next, c.to);
        EXPECT_EQ(next.MovingState, c.to);
        EXPECT_EQ(unit->RockEpoch, c.power != 0.0f ? 7 : 0);
        EXPECT_FLOAT_EQ(unit->RockPower, c.power);
        // A rock from a change of moving state belongs to no locator, which -1 stands for.
        EXPECT_EQ(unit->RockLocator, -1);
    }
}

// The rock starts at epoch 10, where the clock reads 1.0 second. Ten epochs make a second in these
// rows, so its fifteen epochs last 1.5 seconds and it is over at epoch 25.
TEST_F(Tanks, TheRockSwingsFromZeroAndEndsAfterFifteenEpochs) {
    struct Case {
        std::int32_t detail;
        std::int32_t nextEpoch;
        float seconds;
        float tilt;
    };
    // The fading part of the swing a quarter second in: sin(90 degrees x 1.25 / 1.5) = sin(75
    // degrees) = 0.966, times 0.2 gives about 0.193 radians. By itself this factor would give the
    // full 0.2 at the start, yet the first row wants no tilt there, so the swing multiplied into
    // it has to begin at zero.
    const float quarter = std::sin(math::HalfPi * (1.5f - 0.25f) / 1.5f) * kPower;
    // Details 1 and 2 must draw the same tilt, and detail 0 none, though the rock is running in
    // that row as well.
    const Case cases[] = {
        {1, 10, 1.0f, 0.0f}, {1, 12, 1.25f, quarter}, {2, 12, 1.25f, quarter},
        {1, 25, 2.5f, 0.0f}, {0, 12, 1.25f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << " at " << c.seconds);
        const auto tank = Resting();
        tank->SetStateTimer(-1, kPower);
        renderer.SetGraphDetail(c.detail);
        tank->NextState().Epoch = c.nextEpoch;
        // The clock has to move along with the epoch: 1.25 seconds lies within epoch 12, and 2.5
        // seconds is where epoch 25 begins.
        SetClock(c.seconds);
        tank->InterpolateRenderTransformation(0.0f);
        // Drawn with a factor of 0, the hull without a rock would stand exactly at the current
        // state's placement, so an angle away from that normal comes from the rock alone.
        EXPECT_NEAR(Tilt(*tank, tank->CurrentUnitState().RenderTransform.Normal), c.tilt, 1e-4f);
    }
}

// A gun's rock turns the hull about the axis of its locator on the simulated placement: the
// matrix drawn last (which the rock itself tilts) never changes the swing.
TEST_F(Tanks, ALocatorsRockTurnsAboutItsAxisOnThePlacementWhateverWasDrawn) {
    renderer.SetGraphDetail(1);
    SetClock(1.25f);
    // A drawn matrix far from the placement, turned 1.3 radians about the vertical and shifted 40
    // along x. A rock that took its axis from the matrix drawn last would swing another way in the
    // second pass.
    math::mat4x4 turned;
    turned.SetRotationAxis(math::AxisY, 1.3f);
    turned.m[3][0] = 40.0f;
    vec3 first;
    // The order matters: the pass with the matrix left alone comes first and fills in the up axis
    // that the second pass is compared with.
    for (const bool drawnElsewhere : {false, true}) {
        SCOPED_TRACE(drawnElsewhere);
        const auto tank = Resting();
        const std::int32_t locator = tank->Desc->PivotLocators[0];
        ASSERT_GE(locator, 0);
        tank->SetStateTimer(locator, kPower);
        tank->NextState().Epoch = 12;
        if (drawnElsewhere) {
            tank->RenderMatrix = turned;
        }
        tank->InterpolateRenderTransformation(0.0f);
        const vec3 up = math::Normalize(DrawnUp(*tank));
        math::mat4x4 local;
        tank->Model.GetLocatorTransform(locator, local);
        // Matrices here act on row vectors, so the locator's local transform stands to the left of
        // the placement. The third row of the product is the locator's z axis in the world, about
        // which the hull should turn.
        const math::mat4x4 frame = local * tank->CurrentState().Transformation.Matrix;
        const vec3 axis = math::Normalize(vec3(frame.m[2][0], frame.m[2][1], frame.m[2][2]));
        // Turning about an axis leaves the angle between that axis and another vector unchanged,
        // so the up axis must keep its dot product with it. A hull that did not move at all would
        // pass this too, which is why the tilt must also exceed 0.05.
        EXPECT_NEAR(math::Dot(up, axis), math::Dot(tank->CurrentUnitState().RenderTransform.Normal, axis), 1e-4f);
        EXPECT_GT(Tilt(*tank, tank->CurrentUnitState().RenderTransform.Normal), 0.05f);
        if (drawnElsewhere) {
            EXPECT_NEAR(math::Distance(up, first), 0.0f, 1e-5f);
        }
        first = up;
    }
}

TEST_F(Tanks, ARockRedrawsTheHullEvenAtTheLowestDetail) {
    renderer.SetGraphDetail(0);
    const auto tank = Resting();
    tank->SetStateTimer(-1, kPower);
    // Either of these flags could bring about a redraw of its own. With both cleared, only the
    // running rock is left as a reason.
    tank->Flags &= ~(GameObject::PlacementChanged | GameObject::RenderPlacementStale);
    // Begun at epoch 10, the rock is still running at 11 and 24, which is 14 epochs on, and has
    // ended at 25.
    for (const std::int32_t epoch : {11, 24, 25}) {
        tank->NextState().Epoch = epoch;
        // A mark no real placement would have: a redraw overwrites the height of -100, and a hull
        // left alone keeps it.
        tank->RenderMatrix.m[3][1] = -100.0f;
        tank->DoUpdateAnimation(0.5f);
        // Redrawn (and so untilted) while the rock lasts, left alone afterwards.
        EXPECT_EQ(DrawnAt(*tank).y == -100.0f, epoch >= 25) << epoch;
        // No angle from acos reaches 10, so at epoch 25 this check passes whatever the matrix
        // holds; the mark above decides there.
        EXPECT_NEAR(Tilt(*tank, tank->CurrentUnitState().RenderTransform.Normal), 0.0f, epoch >= 25 ? 10.0f : 1e-5f);
    }
}

TEST_F(Tanks, TheLogicPlacementFollowsTheCellsPastItsTolerances) {
    float cell = 0.0f;
    ASSERT_TRUE(gameMap.GetCellHeight(kFlat, cell));
    // Up to 0.03 away from the cell's height the tank keeps its own, so cell + 0.02 and cell -
    // 0.025 stay as they are. At 0.05 above or 0.5 below it is set onto the cell.
    for (const float off : {0.02f, -0.025f, 0.05f, -0.5f}) {
        const auto tank = StandAt<Tank>(unittest::kTank, 1, kFlat);
        objects::Transformation& next = tank->NextState().Transformation;
        next.SetPosition(vec3(kFlat.x, cell + off, kFlat.z));
        tank->FixPlacement();
        EXPECT_FLOAT_EQ(next.GetPosition().y, std::fabs(off) <= 0.03f ? cell + off : cell) << off;
        EXPECT_EQ(tank->GetFlags() & GameObject::PlacementPending, 0u);
        EXPECT_NE(tank->GetFlags() & GameObject::PlacementChanged, 0u);
    }
    // On the hill's flank it takes the cell's normal; the drawn hull the pivots' slope.
    vec3 slope;
    ASSERT_TRUE(gameMap.GetCellNormal(kSlope, slope));
    // Makes sure the flank leans by more than about 5.7 degrees; on level ground the checks below
    // could not tell the cell's normal from a plain vertical.
    ASSERT_LT(slope.y, 0.995f);
    const auto tank = Placed(kSlope);
    EXPECT_GT(math::Dot(tank->NextState().Transformation.Normal, slope), 0.9999f);
    const vec3 drawn = tank->NextUnitState().RenderTransform.Normal;
    EXPECT_GT(drawn.y, 0.0f);
    // The drawn hull must lean as well, by at least 2.5 degrees, but need only agree with the cell
    // to about 8, since its slope comes from four pivot heights and not from the one cell.
    EXPECT_LT(drawn.y, 0.999f);
    EXPECT_GT(math::Dot(drawn, slope), 0.99f);
}

TEST_F(Tanks, PivotsOrderedTheOtherWayStillDrawTheHullUpright) {
    const vec3 forward = Placed(kSlope)->NextUnitState().RenderTransform.Normal;
    UnitDesc& desc = DescOf(*StandAt<Tank>(unittest::kTank, 2, kSlope));
    // Exchanging two opposite pivots reverses the direction in which the four run round the hull,
    // and a normal derived from that order would point into the ground. The swap is made through
    // tank 2 and takes effect on the tank placed afterwards because they share the desc.
    std::swap(desc.PivotLocators[1], desc.PivotLocators[3]);
    const vec3 reversed = Placed(kSlope)->NextUnitState().RenderTransform.Normal;
    EXPECT_GT(reversed.y, 0.0f);
    EXPECT_GT(math::Dot(reversed, forward), 0.9999f);
}

TEST_F(Tanks, WithoutGroundUnderAPivotOrWithoutPivotsTheHullIsDrawnAtItsPlacement) {
    struct Case {
        const char* name;
        bool patches;
        std::int32_t pivots;
        bool pending;
    };
    // A map of cells without patches answers no ground height; a model without four pivots
    // never asks.
    const Case cases[] = {{"no patches", false, 4, true}, {"three pivots", true, 3, false}, {"no pivots", true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.patches) {
            testsupport::BuildTestMap(gameMap);
        }
        const auto tank = StandAt<Tank>(unittest::kTank, 1, c.patches ? kFlat : vec3(10.0f, 4.0f, 10.0f));
        DescOf(*tank).PivotCount = c.pivots;
        tank->FixPlacement();
        const objects::UnitState& next = tank->NextUnitState();
        // Compared byte for byte: the drawn matrix has to be a plain copy of the logic one, not a
        // result that merely comes close.
        EXPECT_EQ(std::memcmp(&next.RenderTransform.Matrix, &next.Transformation.Matrix, sizeof(math::mat4x4)), 0);
        EXPECT_EQ((tank->GetFlags() & GameObject::PlacementPending) != 0, c.pending);
        EXPECT_NE(tank->GetFlags() & GameObject::PlacementChanged, 0u);
        DescOf(*tank).PivotCount = 4;
    }
}

TEST_F(Tanks, AnAmphibianFloatsAtItsWaterlineAndAnotherFollowsTheSeaFloor) {
    ASSERT_EQ(gameMap.GetTerrainType(kSea), 9);
    float floor = 0.0f;
    ASSERT_TRUE(gameMap.GetGroundHeight(kSea, floor));
    // Keeps the two outcomes apart: a floating tank ends at -0.8, one on the floor below -1.
    ASSERT_LT(floor, -1.0f);
    for (const bool amphibian : {true, false}) {
        SCOPED_TRACE(amphibian);
        // Five above the sea floor is still deep under water, so the amphibian has to be lifted to
        // the surface and the other lowered to the ground.
        const auto tank = StandAt<Tank>(unittest::kTank, 1, kSea, 0.0f, 5.0f);
        DescOf(*tank).IsAmphibian = amphibian;
        tank->WaterlineHeight = 0.8f;
        tank->FixPlacement();
        const objects::UnitState& next = tank->NextUnitState();
        if (amphibian) {
            // The water's surface is at height 0 and the waterline 0.8 above the tank's origin, so
            // the origin comes to rest at -0.8. Afloat the hull is also exactly level, whatever
            // the floor below looks like.
            EXPECT_FLOAT_EQ(next.Transformation.GetPosition().y, -0.8f);
            EXPECT_TRUE(next.Transformation.Normal == math::AxisY);
            EXPECT_NEAR(RenderAt(*tank).y, -0.8f, 1e-4f);
        } else {
            EXPECT_LT(next.Transformation.GetPosition().y, -1.0f);
            EXPECT_LT(RenderAt(*tank).y, -1.0f);
        }
        DescOf(*tank).IsAmphibian = false;
    }
}

TEST_F(Tanks, OnACarriersPlaneItStandsOnTheHigherOfPlaneAndCell) {
    float cell = 0.0f;
    ASSERT_TRUE(gameMap.GetCellHeight(kFlat, cell));
    const vec3 tilted = math::Normalize(vec3(0.2f, 1.0f, 0.0f));
    math::mat4x4 carrier;
    carrier.m[3][0] = 5.0f;  // the carrier's inverse: a shift
    for (const float lift : {3.0f, -3.0f}) {
        SCOPED_TRACE(lift);
        const auto tank = StandAt<Tank>(unittest::kTank, 1, kFlat);
        // The plane is given as a point and its normal, 3 above the cell in one pass and 3 below
        // it in the other. Above, the tank takes the plane's height and tilt; below, the cell
        // holds it up.
        const math::ray plane(vec3(kFlat.x, cell + lift, kFlat.z), tilted, math::AsGiven);
        tank->PlaceRelative(plane, carrier);
        const objects::Transformation& next = tank->NextState().Transformation;
        const objects::RenderTransformation& drawn = tank->NextUnitState().RenderTransform;
        if (lift > 0.0f) {
            EXPECT_NEAR(next.GetPosition().y, cell + lift, 1e-4f);
            EXPECT_GT(math::Dot(next.Normal, tilted), 0.9999f);
            // The pivots stand on the plane too; the drawn matrix is kept in the carrier's frame.
            EXPECT_GT(math::Dot(drawn.Normal, tilted), 0.999f);
        } else {
            EXPECT_FLOAT_EQ(next.GetPosition().y, cell);
        }
        // The logic position stays in world coordinates while the drawn one goes through the
        // carrier's matrix: x is -100 + 5 = -95.
        EXPECT_NEAR(drawn.Matrix.m[3][0], kFlat.x + 5.0f, 1e-3f);
        EXPECT_EQ(tank->GetFlags() & GameObject::PlacementPending, 0u);
    }
}

TEST_F(Tanks, AnAmphibianAfloatSinksBeforeItsRuinAndOnLandTheRuinIsLeftOnlyWhenAsked) {
    const std::wstring amphibian = L"Units/Tanks/amphibian.dsc";
    const std::wstring plain = L"Units/Tanks/plain.dsc";
    // The desc wants the locator as an index into the model, so a tank made for this purpose alone
    // looks it up by name.
    const std::int32_t waterline = StandAt<Tank>(unittest::kTank, 1, kFlat)->Model.FindLocator(L"waterline");
    ASSERT_GE(waterline, 0);
    for (const bool floats : {true, false}) {
        WriteVariant<objects::TankDesc>(unittest::kTank, floats ? amphibian : plain, [&](objects::TankDesc& desc) {
            desc.IsAmphibian = floats;
            desc.WaterlineLocator = waterline;
            desc.FloodDepth = 5.0f;  // the demo sea is 200 deep
            desc.RuinDescs = {objtest::kRuinDesc};
        });
    }
    // A ruin is queued with the map and not added at once, so it is counted among the pending
    // objects.
    const auto ruins = [this] {
        std::int32_t count = 0;
        for (const map::MapObjectPtr& object : gameMap.PendingAdds) {
            count += dynamic_cast<objects::Ruin*>(object.get()) != nullptr ? 1 : 0;
        }
        return count;
    };
    const struct {
        const char* name;
        vec3 at;
        const std::wstring& desc;
        bool withRuin;
        bool sinks;
    } cases[] = {
        {"amphibian on land, no ruin asked", kFlat, amphibian, false, false},
        {"amphibian on land, the ruin asked", kFlat, amphibian, true, false},
        {"amphibian afloat, no ruin asked", kSea, amphibian, false, true},
        {"a plain tank on the sea floor", kSea, plain, false, false},
    };
    managers::RegisterObjectClasses();
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queue, so that a ruin left by the case before is not counted in this one.
        gameMap.FlushAddedObjects();
        // The id is raised before use and so starts at 2; the tank that looked up the waterline
        // had 1.
        const auto tank = StandAt<Tank>(c.desc, ++id, c.at, 0.0f, 5.0f);
        tank->FixPlacement();
        tank->SetCurrentState(tank->NextState());
        tank->Die(c.withRuin);
        // On land, and for a plain tank on the sea floor, death is complete within Die. An
        // amphibian afloat is only dying at this point and has still to sink.
        EXPECT_EQ((tank->Flags & GameObject::Dead) != 0, !c.sinks);
        if (!c.sinks) {
            EXPECT_EQ(ruins(), c.withRuin ? 1 : 0);
            continue;
        }
        EXPECT_NE(tank->Flags & GameObject::Dying, 0u);
        EXPECT_NE(tank->UnitFlags & Unit::Sinking, 0u);
        EXPECT_EQ(ruins(), 0);
        // A second blow while it goes down changes nothing and draws nothing.
        const std::size_t draws = math::RandomNG::History().size();
        const std::uint32_t flags = tank->Flags;
        tank->Die(true);
        EXPECT_EQ(math::RandomNG::History().size(), draws);
        EXPECT_EQ(tank->Flags, flags);
        std::int32_t epoch = tank->CurrentState().Epoch;
        // Each round makes the last result the current state, lives one epoch on and applies the
        // changes, in that order. The limit of 100 keeps a tank that never reaches the bottom from
        // looping forever, and the assertion after the loop reports it.
        for (std::int32_t i = 0; i < 100 && (tank->Flags & GameObject::Dead) == 0; ++i) {
            tank->SetCurrentState(tank->NextState());
            tank->Live(++epoch);
            tank->ApplyChanges();
        }
        ASSERT_NE(tank->Flags & GameObject::Dead, 0u);
        EXPECT_LT(tank->NextState().Transformation.GetPosition().y, -199.0f);
        // On the bottom, the ruin whatever was asked.
        EXPECT_EQ(ruins(), 1);
    }
}

}  // namespace
