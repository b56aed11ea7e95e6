// The rail car on its rail: finding it, running along it, looking ahead and dying off its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/vehicles/TrainFixture.h"
#include "support/LogCapture.h"

namespace {

using objects::Unit;
using traintest::kFastDesc;
using traintest::kGround;
using traintest::kLocomotiveDesc;
using traintest::kWagonDesc;
using traintest::TestCar;
using traintest::vec3;

class TrainRail : public traintest::TrainWorld {
protected:
    // A locomotive at -150 sent toward 100 and run for 80 epochs: on its rail's second segment.
    objects::TrainPtr RunOntoTheSecondSegment() {
        objects::TrainPtr car = objects::Train::Create(kLocomotiveDesc, 1, managers::GetNullPlayer(),
                                                       objects::Transformation(vec3(-150, kGround, 0), math::AxisY, 0.0f));
        gameMap.AddObject(map::MapObjectPtr(car.get()));
        gameMap.FlushAddedObjects();
        car->Activate();
        car->SetMoveGoal(vec3(100, kGround, 0), 0.0f, nullptr);
        for (int i = 0; i < 80; ++i) {
            car->ApplyChanges();
            car->Live(i + 1);
        }
        return car;
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(TrainRail, ACarStartsOnTheSegmentOfItsNearestPointFacingItsWay) {
    // A spline of one point right under every car cannot be a rail.
    SetRail(0, {vec3(-195, kGround, 0)});
    const struct {
        float x;
        float angle;
        std::int32_t segment;
        std::int32_t reversed;
    } cases[] = {
        {-200.0f, 0.0f, 0, 0},           // at point 0, whatever point 1's distance
        {-195.0f, 0.0f, 0, 0},           //
        {-10.0f, 0.0f, 1, 0},            // nearest point 2, point 1 the nearer neighbour
        {10.0f, 0.0f, 2, 0},             // nearest point 2, point 3 the nearer neighbour
        {10.0f, math::Pi, 2, 1},         // facing backward along the rail
        {190.0f, 0.0f, 3, 0},            // nearest the last point: the last segment
        {160.0f, 0.75f * math::Pi, 3, 1}, // its forward axis back along the rail
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.angle);
        const auto car = AddCar(id++, kLocomotiveDesc, c.x, c.angle);
        EXPECT_EQ(car->GetRailId(), 1);
        EXPECT_EQ(car->Current().SegmentStart, c.segment);
        EXPECT_EQ(car->Current().NextPoint, c.segment + 1);
        EXPECT_EQ(car->Current().Backward, 0);
        EXPECT_EQ(car->IsReversed(), c.reversed);
    }
}

TEST_F(TrainRail, ACarWithoutRailsSaysSoOnceAndNeverMoves) {
    testsupport::LogCapture log(dir.Path() / "log.txt");
    gameMap.Splines.GameSplines.clear();
    SetRail(3, {vec3(0, kGround, 0)});
    const auto car = AddCar(1, kLocomotiveDesc, -150.0f);
    EXPECT_EQ(car->GetRailId(), -1);
    Go(*car, 100.0f);
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_EQ(car->Position(), vec3(-150, kGround, 0));
    EXPECT_EQ(Count(log.Contents(), "Train Units/test_locomotive.dsc without rails!"), 1u);
}

TEST_F(TrainRail, CarsOnOneRailReadOneCopyOfItAndKeepItWhenTheMapsSplineChanges) {
    const auto first = AddCar(1, kLocomotiveDesc, -150.0f);
    const auto second = AddCar(2, kWagonDesc, 50.0f);
    EXPECT_EQ(&first->GetRailPoints(), &second->GetRailPoints()) << "one copy for both cars";
    const std::vector<vec3> before = first->GetRailPoints();

    // The spline moved aside: a car taking it now runs along the new points, the cars there
    // before along the points they took.
    SetRail(1, {vec3(-200, kGround, 5), vec3(-100, kGround, 5), vec3(0, kGround, 5), vec3(100, kGround, 5),
                vec3(200, kGround, 5)});
    const auto third = AddCar(3, kWagonDesc, 150.0f);
    EXPECT_EQ(third->GetRailPoints().front(), vec3(-200, kGround, 5));
    EXPECT_EQ(first->GetRailPoints(), before);
    EXPECT_EQ(&first->GetRailPoints(), &second->GetRailPoints());
    EXPECT_NE(&first->GetRailPoints(), &third->GetRailPoints());
}

TEST_F(TrainRail, ARailEqualToAnotherInValueButNotInBitsIsACopyOfItsOwn) {
    // Toward -x a step of 0 - 0 heads at pi, one of -0 - 0 at -pi: the second rail's headings are
    // not the first's.
    SetRail(1, {vec3(200, kGround, 0), vec3(100, kGround, 0), vec3(0, kGround, 0)});
    const auto first = AddCar(1, kLocomotiveDesc, 150.0f);
    SetRail(1, {vec3(200, kGround, 0), vec3(100, kGround, -0.0f), vec3(0, kGround, 0)});
    const auto second = AddCar(2, kLocomotiveDesc, 50.0f);
    ASSERT_EQ(first->GetRailPoints(), second->GetRailPoints());
    EXPECT_NE(&first->GetRailPoints(), &second->GetRailPoints());
}

// A saved game's car resumes its segment as it was saved; one whose saved segment lies off its
// rail (the map's spline changed, or the record was damaged) starts afresh where it stands.
TEST_F(TrainRail, ASavedCarOffItsRailStartsAfreshWhereItStands) {
    testsupport::LogCapture log(dir.Path() / "log.txt");
    objects::TrainPtr car = RunOntoTheSecondSegment();
    ASSERT_EQ(car->CurrentState().SegmentStart, 1);
    ASSERT_EQ(car->NextState().SegmentStart, 1);
    car->StoreSaveState();
    objects::GameObject* written = car.get();
    const std::string xml = objtest::WriteXmlRecord("Object", written);
    car->ReleaseSaveState();
    gameMap.RemoveObject(map::MapObjectPtr(car.get()));
    gameMap.FlushRemovedObjects();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = xml;
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    const struct {
        const char* what;
        std::string record;
        bool resumed;
    } rows[] = {
        {"as written", xml, true},
        {"past the rail's last segment", replaced("<SegmentStart>1</SegmentStart>", "<SegmentStart>4</SegmentStart>"),
         false},
        {"before the rail's first point", replaced("<NextPoint>2</NextPoint>", "<NextPoint>-3</NextPoint>"), false},
        {"a goal past the rail's end", replaced("<TargetPoint>3</TargetPoint>", "<TargetPoint>9</TargetPoint>"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.record, row.resumed ? std::string() : xml);
        objects::GameObject::Resuming = true;
        objects::GameObject* read = nullptr;
        objtest::ReadXmlRecord(row.record, "Object", read);
        const objects::TrainPtr back(static_cast<objects::Train*>(read));
        back->RestoreFromSaveState();
        back->PostLoad();
        gameMap.AddObject(map::MapObjectPtr(back.get()));
        gameMap.FlushAddedObjects();
        const std::size_t logged = Count(log.Contents(), "its saved place is off its rail");
        back->Activate();
        objects::GameObject::Resuming = false;
        EXPECT_EQ(Count(log.Contents(), "its saved place is off its rail"), logged + (row.resumed ? 0 : 1));
        EXPECT_EQ(back->CurrentState().SegmentStart, 1);
        EXPECT_EQ(back->CurrentState().NextPoint, 2);
        EXPECT_EQ(back->CurrentState().TargetPoint, row.resumed ? 3 : 1);
        for (int i = 0; i < 20; ++i) {
            back->ApplyChanges();
            back->Live(100 + i);
        }
        gameMap.RemoveObject(map::MapObjectPtr(back.get()));
        gameMap.FlushRemovedObjects();
    }
}

TEST_F(TrainRail, AReloadedCarResumesOnItsSegmentWithItsMovementAfresh) {
    objects::TrainPtr car = RunOntoTheSecondSegment();
    car->ApplyChanges();
    ASSERT_EQ(car->CurrentState().SegmentStart, 1);
    ASSERT_GT(car->CurrentState().Speed, 0.5f);

    car->StoreSaveState();
    objects::GameObject* written = car.get();
    const std::string xml = objtest::WriteXmlRecord("Object", written);
    car->ReleaseSaveState();
    // The state holds the unit state and the rail fields; read outside a saved game, only the
    // placement counts, as in the older record that held nothing else.
    EXPECT_NE(xml.find("<UnitState"), std::string::npos);
    EXPECT_NE(xml.find("<TargetPoint>"), std::string::npos);

    gameMap.RemoveObject(map::MapObjectPtr(car.get()));
    objects::GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    const objects::TrainPtr back(static_cast<objects::Train*>(read));
    back->RestoreFromSaveState();
    back->PostLoad();
    gameMap.AddObject(map::MapObjectPtr(back.get()));
    gameMap.FlushAddedObjects();
    back->Activate();
    EXPECT_EQ(back->CurrentState().Transformation.GetPosition(), car->CurrentState().Transformation.GetPosition());
    EXPECT_EQ(back->CurrentState().SegmentStart, 1);
    EXPECT_EQ(back->CurrentState().TargetPoint, 0);
    EXPECT_EQ(back->CurrentState().Speed, 0.0f);
    EXPECT_EQ(back->CurrentState().MovingState, Unit::UMS_Stopped);
}

// ---- Running ---------------------------------------------------------------------------------

class TrainMotion : public traintest::TrainWorld {};

TEST_F(TrainMotion, ALocomotiveAcceleratesToItsRailSpeedAndBrakesToAStopAtItsGoal) {
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    Go(*car, 300.0f);  // the goal lies past the rail: point 3 (x = 100)
    EXPECT_EQ(car->Next().Goal, vec3(100, kGround, 0));
    std::vector<float> speeds;
    const std::int32_t n = StepUntil(400, [&] {
        speeds.push_back(car->Next().Speed);
        return car->Next().MovingState == Unit::UMS_Stopped;
    });
    ASSERT_GT(n, 0);
    // The first epoch finds the way, the next starts the climb.
    EXPECT_EQ(speeds[1], 0.25f);
    EXPECT_EQ(speeds[2], 0.5f);
    EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 1.0f);
    EXPECT_NEAR(car->Position().x, 100.0f, 4.0f);
    EXPECT_EQ(car->Codes, std::vector<std::int32_t>{Unit::MoveReached});
    EXPECT_EQ(car->Next().Speed, 0.0f);
}

TEST_F(TrainMotion, AGoalBehindStopsTheTrainBeforeItRunsBackwardAndOneAheadDoesNot) {
    for (const bool behind : {true, false}) {
        SCOPED_TRACE(behind);
        const auto car = AddCar(behind ? 1 : 2, kLocomotiveDesc, -190.0f + (behind ? 0.0f : 1.0f));
        Go(*car, 200.0f);
        StepUntil(400, [&] { return car->Position().x > 20.0f; });
        ASSERT_EQ(car->Current().SegmentStart, 2);
        Go(*car, behind ? -150.0f : 150.0f);
        EXPECT_EQ(car->Next().MovingState, behind ? Unit::UMS_PathfindingFailed : Unit::UMS_Pathfinding);
        float slowest = car->Next().Speed;
        float furthest = car->Position().x;
        StepUntil(600, [&] {
            if (car->Position().x < 80.0f) {
                slowest = std::min(slowest, car->Next().Speed);
            }
            furthest = std::max(furthest, car->Position().x);
            return car->Next().MovingState == Unit::UMS_Stopped;
        });
        EXPECT_EQ(car->Next().Backward, behind ? 1 : 0);
        EXPECT_NEAR(car->Position().x, behind ? -100.0f : 100.0f, 4.0f);
        if (behind) {
            EXPECT_LT(furthest, 30.0f);
        } else {
            EXPECT_GT(slowest, 0.5f);
        }
        gameMap.RemoveObject(map::MapObjectPtr(car.get()));
        cars.clear();
    }
}

TEST_F(TrainMotion, GoalsAreTakenToTheInnerRailPointsAndOneAtTheSegmentStartEndsAtOnce) {
    const auto car = AddCar(1, kLocomotiveDesc, -90.0f);
    ASSERT_EQ(car->Current().SegmentStart, 1);
    const struct {
        float goal;
        float point;
    } cases[] = {{-500.0f, -100.0f}, {-190.0f, -100.0f}, {40.0f, 0.0f}, {190.0f, 100.0f}, {500.0f, 100.0f}};
    for (const auto& c : cases) {
        Go(*car, c.goal);
        EXPECT_EQ(car->Next().Goal, vec3(c.point, kGround, 0)) << c.goal;
    }
    car->Codes.clear();
    Go(*car, -110.0f);
    EXPECT_EQ(car->Codes, std::vector<std::int32_t>{Unit::MoveReached});
    EXPECT_EQ(car->MovingFlags & Unit::MoveUnderWay, 0u);
    StepUntil(5, [] { return false; });
    EXPECT_EQ(car->Next().MovingState, Unit::UMS_Stopped);
    EXPECT_EQ(car->Position(), vec3(-90, kGround, 0));
}

TEST_F(TrainMotion, ACarTurnsAndPitchesAlongABentRisingRail) {
    gameMap.Splines.GameSplines.clear();
    const std::vector<vec3> points = {vec3(-200, 1, 0), vec3(-100, 1, 0), vec3(0, 11, 60), vec3(100, 21, 160),
                                      vec3(200, 21, 260)};
    SetRail(5, points);
    const auto car = AddCar(1, kLocomotiveDesc, points[0] + vec3(2, 0, 0));
    car->SetMoveGoal(points[3], 0.0f, nullptr);
    std::int32_t checked = 0;
    StepUntil(400, [&] {
        const objects::Transformation& placement = car->Current().Transformation;
        const std::int32_t s = car->Current().SegmentStart;
        const vec3 along = math::Normalize(points[s + 1] - points[s]);
        const vec3 forward = math::TransformNormal(math::AxisX, placement.Matrix);
        if (car->Current().Speed > 0.0f && s > 0) {
            // Mid-segment the car lies along it, within what the blend between the points' angles takes.
            EXPECT_GT(math::Dot(forward, along), 0.9f) << s;
            EXPECT_LT(std::fabs(math::Dot(placement.Normal, along)), 0.3f) << s;
            EXPECT_GT(placement.Normal.y, 0.9f);
            ++checked;
        }
        return car->Next().MovingState == Unit::UMS_Stopped;
    });
    EXPECT_GT(checked, 100);
    EXPECT_NEAR(car->Position().z, points[3].z, 4.0f);
}

TEST_F(TrainMotion, ACarRunningOffTheRailsEndDiesLeavingItsRuinAndItsChildStops) {
    const auto car = AddCar(1, kFastDesc, 10.0f);
    const auto wagon = AddCar(2, kWagonDesc, vec3(0, kGround, 0), 0.0f, false);
    wagon->CoupleTo(*car);
    Enter(*wagon);
    Go(*car, 100.0f);
    StepUntil(20, [&] { return (car->Flags & objects::GameObject::Dead) != 0; });
    ASSERT_NE(car->Flags & objects::GameObject::Dead, 0u);
    // Blocked by the rail's end, it ran past the last point braking.
    EXPECT_EQ(car->Current().SegmentStart, 3);
    EXPECT_EQ(car->ChildSpeedAtDeath, 0.0f);
    // A desc without a model keeps no ruin list: the ruin's step ran, and made nothing.
    const std::vector<std::wstring>& history = math::RandomNG::History();
    EXPECT_EQ(std::count(history.begin(), history.end(), L"CreateRuinGameObject 1 (Fast locomotive) 0"), 1);
}

// ---- Looking ahead ------------------------------------------------------------------------------

class TrainAhead : public traintest::TrainWorld {};

TEST_F(TrainAhead, AUnitOnTheRailStopsTheTrainUntilItIsGone) {
    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    const auto tank = AddTank(2, vec3(0, kGround, 0));
    Go(*car, 100.0f);
    ASSERT_GT(StepUntil(400, [&] { return car->Next().MovingState == Unit::UMS_PathBlocked; }), 0);
    StepUntil(20, [] { return false; });
    EXPECT_EQ(car->Next().Speed, 0.0f);
    EXPECT_LT(car->Position().x, -10.0f);
    gameMap.RemoveObject(map::MapObjectPtr(tank.get()));
    tanks.clear();
    ASSERT_GT(StepUntil(400, [&] { return car->Next().MovingState == Unit::UMS_Stopped; }), 0);
    EXPECT_NEAR(car->Position().x, 100.0f, 4.0f);
}

// A soldier that remembers where he was asked to step.
class StepAsideSoldier : public testunits::Soldier {
public:
    using Soldier::Soldier;
    void GiveWay(const vec3& point) override { Asked.push_back(point); }
    std::vector<vec3> Asked;
};

TEST_F(TrainAhead, ASoldierOnTheTrackIsAskedAsideAndDoesNotStopTheTrain) {
    WriteDesc<objects::SoldierDesc>(L"Units/test_soldier.dsc", [](objects::SoldierDesc& desc) {
        desc.Name = L"Test soldier";
        desc.BoundingRadius = 0.5f;
    });
    descs::DescRegistry::Instance().ClearCaches();
    const common::counted_ptr<StepAsideSoldier> soldier(new StepAsideSoldier(
        L"Units/test_soldier.dsc", 2, objects::Transformation(vec3(-100, kGround, 0), math::AxisY, 0.0f)));
    soldier->InitializeNew();
    soldier->Name = soldier->Desc->Name;
    soldier->NextUnitState() = soldier->CurrentUnitState();
    gameMap.AddObject(map::MapObjectPtr(soldier.get()));
    gameMap.FlushAddedObjects();
    soldier->Activate();
    soldier->CachePosition();

    const auto car = AddCar(1, kLocomotiveDesc, -190.0f);
    Go(*car, 100.0f);
    bool blocked = false;
    StepUntil(300, [&] {
        blocked = blocked || car->Next().MovingState == Unit::UMS_PathBlocked;
        return car->Position().x > -50.0f;
    });
    EXPECT_FALSE(blocked);
    ASSERT_FALSE(soldier->Asked.empty());
    // Straight off the rail he stands on, by a quarter of the car's reach (three times its z
    // half extent) and his radius.
    const float reach = 3.0f * car->GetLocalBounds().Size.z;
    EXPECT_NEAR(soldier->Asked.front().x, -100.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(soldier->Asked.front().z), 0.25f * reach + 0.5f, 1e-3f);
}

TEST_F(TrainAhead, TheRailsEndBlocksWithinThreePointsAhead) {
    const auto car = AddCar(1, kLocomotiveDesc, -90.0f);
    const struct {
        std::int32_t backward;
        std::int32_t segment;
        std::int32_t target;
        bool blocked;
    } cases[] = {
        {1, 2, 0, true},   // points 2, 1, 0, then the end at the third look
        {1, 3, 0, false},  // the end only at the fourth
        {0, 1, 0, true},   // points 2, 3, 4, then the end
        {0, 0, 0, false},  // two looks only, both on the rail
        {0, 1, 3, false},  // the goal's point is as far as it looks
    };
    for (const auto& c : cases) {
        objects::TrainState& next = car->Next();
        next.Backward = c.backward;
        next.SegmentStart = c.segment;
        next.TargetPoint = c.target;
        next.AimAtNextPoint();
        EXPECT_EQ(car->CheckPathBlocked(false), c.blocked) << c.backward << " " << c.segment << " " << c.target;
    }
}

}  // namespace
