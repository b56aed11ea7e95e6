// A unit drawn and animated once a frame: its members at their locators, its traces and
// exhausts at theirs, its path for debugging, its drawn placement between two epochs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "Engine/LineBatch.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/Emitter.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameObjects/UnitFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Soldier;
using testunits::Vehicle;
using unittest::kRifleman;
using unittest::kTruck;

const std::wstring kTestTruck = L"Units/Vehicles/test_truck.dsc";

// A soldier that counts how often its carrier draws and animates it.
class WatchedSoldier : public Soldier {
public:
    using Soldier::Soldier;

    void Render() override {
        ++Renders;
        Soldier::Render();
    }
    void RenderShadow() override {
        ++Shadows;
        Soldier::RenderShadow();
    }
    void UpdateAnimation(float t, const math::mat4x4& carrier, bool force) override {
        ++Animations;
        Soldier::UpdateAnimation(t, carrier, force);
    }

    // What the family's Create does after constructing.
    void Finish() {
        InitializeNew();
        NextStateRecord = CurrentStateRecord;
    }

    std::int32_t Renders = 0;
    std::int32_t Shadows = 0;
    std::int32_t Animations = 0;
};

// Tests here use one truck variant in which seat 0 has no locator, so a crew member there can be
// told from the one at seat 1. Debug switches and particle systems are global and are reset in the
// destructor, or a later test would draw with them.
class UnitDrawing : public unittest::UnitWorld {
protected:
    UnitDrawing() {
        lines.Init();
        // The first crew seat has no locator; two traces, at locators 7 and 6.
        WriteVariant<VehicleDesc>(kTruck, kTestTruck, [](VehicleDesc& desc) {
            desc.CrewDescriptors[0].Locator = -1;
            // The first trace is copied onto the end, giving two entries alike, and then the
            // copy's locator is changed. With two different locators a test can tell whether
            // backing swaps the traces.
            desc.Traces.push_back(desc.Traces[0]);
            desc.Traces[1].Locator = 6;
        });
    }
    ~UnitDrawing() override {
        debug::g_DrawSwitches = 0;
        partsys::PartSysManager::Instance().Clear();
    }

    common::counted_ptr<Vehicle> Truck(const vec3& at = vec3(10.0f, 1.0f, 10.0f), float heading = 0.5f) {
        return Make<Vehicle>(kTestTruck, 1, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, heading));
    }

    // Built directly instead of through Make, because the counting type is needed; Finish and Keep
    // then do by hand what is left of setting it up.
    common::counted_ptr<WatchedSoldier> Watched(std::int32_t id) {
        common::counted_ptr<WatchedSoldier> soldier(new WatchedSoldier(kRifleman, id, objects::Transformation()));
        soldier->Finish();
        Keep(soldier);
        return soldier;
    }

    // The truck's crew replaced by two watched soldiers, the first at the seat without locator.
    std::vector<common::counted_ptr<WatchedSoldier>> WatchedCrew(Vehicle& truck) {
        // Index -1 appends, so the two land in list order: soldier 50 at seat 0, which has no
        // locator, and soldier 51 at seat 1, which has one.
        truck.Crew.Clear();
        std::vector<common::counted_ptr<WatchedSoldier>> crew = {Watched(50), Watched(51)};
        for (const auto& member : crew) {
            truck.InsertCrewMember(member, -1);
        }
        return crew;
    }

    // Reads back the first buffer alone as LineBatch vertices, so it fits tests whose lines stay
    // within one buffer. An empty buffer gives an empty vector.
    std::vector<render::LineBatch::Vertex> Queued(bool points) const {
        const geometry::Mesh& mesh = points ? *lines.GetPointBuffers()[0] : *lines.GetLineBuffers()[0];
        const auto* first = reinterpret_cast<const render::LineBatch::Vertex*>(mesh.Vertices.GetData());
        return std::vector<render::LineBatch::Vertex>(first, first + mesh.Vertices.GetCount());
    }

    render::LineBatch lines;
};

using render::LineBatch;

TEST_F(UnitDrawing, MembersWithoutALocatorAreNeitherDrawnNorAnimatedAndARemovedUnitDrawsNone) {
    const auto truck = Truck();
    truck->Flags |= GameObject::Visible;
    const auto crew = WatchedCrew(*truck);
    truck->Render();
    truck->RenderShadow();
    truck->DoUpdateAnimation(1.0f);
    truck->UpdateAnimation(1.0f, math::mat4x4(), true);
    // The counters only go up, so a sum of 0 means each of the three is 0. The soldier at seat 1
    // counts two animations, one from DoUpdateAnimation and one from the direct UpdateAnimation.
    EXPECT_EQ(crew[0]->Renders + crew[0]->Shadows + crew[0]->Animations, 0);
    // Once each: the shadow pass draws no member a second time through the carrier's Render.
    EXPECT_EQ(crew[1]->Renders, 1);
    EXPECT_EQ(crew[1]->Shadows, 1);
    EXPECT_EQ(crew[1]->Animations, 2);

    // Once the Removed flag is set neither pass reaches the crew, so the counts stay at 1 although
    // the Visible flag is still set.
    truck->Flags |= GameObject::Removed;
    truck->Render();
    truck->RenderShadow();
    EXPECT_EQ(crew[1]->Renders, 1);
    EXPECT_EQ(crew[1]->Shadows, 1);
    // The editor draws what it holds, shown or not.
    truck->RenderEditor();
    EXPECT_EQ(crew[0]->Renders, 0);
}

TEST_F(UnitDrawing, AMemberIsDrawnAtItsSeatOnTheCarriersDrawnPlacement) {
    const auto truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
    const auto crew = WatchedCrew(*truck);
    // Seated in the next state, as the cargo is placed each epoch.
    truck->Flags |= GameObject::PlacementChanged;
    // The first call puts the member's seat into his next state, ApplyChanges turns that into the
    // current one, and the second call writes the next state again. With both states at the same
    // seat the animation has nothing to blend, and the expected matrices can be written down
    // directly.
    truck->FixPlacement();
    crew[1]->ApplyChanges();
    truck->ApplyChanges();
    truck->FixPlacement();
    truck->DoUpdateAnimation(1.0f);
    math::mat4x4 seat;
    truck->Model.GetLocatorTransform(truck->GetUnitDesc().CrewDescriptors[1].Locator, seat);
    EXPECT_TRUE(truck->RenderMatrix.Equals(truck->CurrentState().Transformation.Matrix));
    EXPECT_TRUE(crew[1]->RenderMatrix.Equals(seat * truck->RenderMatrix));
    EXPECT_TRUE(crew[1]->Model.State.World.Equals(crew[1]->RenderMatrix));
}

TEST_F(UnitDrawing, TheDrawnPlacementRunsBetweenTheStatesAndTurnsTheShortWay) {
    const auto truck = Truck();
    objects::UnitState& current = truck->CurrentUnitState();
    objects::UnitState& next = truck->NextUnitState();
    // The drawn placements are written straight into both states, so no epoch is needed. Seen from
    // 3, the heading -3 is the same as 3.283, and the middle of those is 3.142. The position is a
    // plain average: (4, 2, -8) halves to (2, 1, -4).
    current.RenderTransform = objects::Transformation(vec3(0.0f, 0.0f, 0.0f), math::AxisY, 3.0f);
    next.RenderTransform = objects::Transformation(vec3(4.0f, 2.0f, -8.0f), math::AxisY, -3.0f);
    truck->InterpolateRenderTransformation(0.5f);
    // Halfway between 3 and -3 the short way round is pi, not 0.
    const objects::Transformation expected(vec3(2.0f, 1.0f, -4.0f), math::AxisY, math::Pi);
    EXPECT_TRUE(truck->RenderMatrix.Equals(expected.Matrix));
    EXPECT_TRUE(truck->Model.State.World.Equals(truck->RenderMatrix));

    const objects::Transformation carrier(vec3(100.0f, 0.0f, 50.0f), math::AxisY, 1.0f);
    // InterpolateAt composes the same drawn placement and then applies the carrier's, so the
    // unit's own matrix stands on the left of the product.
    truck->InterpolateAt(0.5f, carrier.Matrix);
    EXPECT_TRUE(truck->RenderMatrix.Equals(expected.Matrix * carrier.Matrix));
    EXPECT_TRUE(truck->Model.State.World.Equals(truck->RenderMatrix));
}

// A vehicle standing still is drawn again from the placement composed last: after a frame
// carried by another placement it is drawn where it stands, and a move or a turn alone of the
// next state draws it anew.
TEST_F(UnitDrawing, AStillVehicleIsDrawnWhereItStandsAfterACarriedFrameAndAMoveOrTurn) {
    const auto truck = Truck();
    objects::UnitState& current = truck->CurrentUnitState();
    objects::UnitState& next = truck->NextUnitState();
    const objects::Transformation still(vec3(4.0f, 0.0f, 2.0f), math::AxisY, 1.0f);
    current.RenderTransform = still;
    next.RenderTransform = still;
    const objects::Transformation carrier(vec3(100.0f, 0.0f, 50.0f), math::AxisY, 1.0f);

    truck->InterpolateRenderTransformation(0.3f);
    EXPECT_TRUE(truck->RenderMatrix.Equals(still.Matrix));
    // The carried frame leaves the product in RenderMatrix. The next plain frame has the same
    // unmoved states, and if it took that matrix over as unchanged, the truck would be drawn at
    // the carrier's offset.
    truck->InterpolateAt(0.3f, carrier.Matrix);
    EXPECT_TRUE(truck->RenderMatrix.Equals(still.Matrix * carrier.Matrix));
    truck->InterpolateRenderTransformation(0.3f);
    EXPECT_TRUE(truck->RenderMatrix.Equals(still.Matrix));
    EXPECT_TRUE(truck->Model.State.World.Equals(still.Matrix));

    // The first step changes only x, from 4 to 8; the second keeps that position and changes only
    // the heading, from 1.0 to 1.5. A check for standing still that looked at one of the two would
    // miss the other. Factor 1 draws the next state itself.
    const std::vector<objects::Transformation> steps = {
        objects::Transformation(vec3(8.0f, 0.0f, 2.0f), math::AxisY, 1.0f),
        objects::Transformation(vec3(8.0f, 0.0f, 2.0f), math::AxisY, 1.5f),
    };
    for (const objects::Transformation& step : steps) {
        next.RenderTransform = step;
        truck->InterpolateRenderTransformation(1.0f);
        EXPECT_TRUE(truck->RenderMatrix.Equals(step.Matrix));
        EXPECT_TRUE(truck->Model.State.World.Equals(step.Matrix));
    }
}

TEST_F(UnitDrawing, AWaterUnitsTracesStayOnTheSurfaceAndBackingTurnsThemRound) {
    const struct {
        bool water;
        bool backing;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.water << c.backing);
        // Height -5 puts the truck under the surface, so a trace that follows its locator and one
        // held at height 0 cannot be mistaken for each other.
        const auto truck = Truck(vec3(10.0f, -5.0f, 10.0f), 0.5f);
        truck->Flags = c.water ? truck->Flags | GameObject::Water : truck->Flags & ~GameObject::Water;
        truck->MovingFlags = c.backing ? std::uint32_t{Unit::MoveBackwards} : 0u;
        truck->FixPlacement();
        truck->InterpolateRenderTransformation(1.0f);
        ASSERT_EQ(truck->Traces.size(), 2u);
        for (auto& trace : truck->Traces) {
            trace = partsys::PartSysManager::Instance().Create(L"dust.psy");
        }
        truck->PlaceTraces(true);
        // Only a water unit that backs swaps its traces: trace 0 goes to the locator of trace 1
        // and the other way round. A backing land unit keeps them where they are.
        const bool reverse = c.water && c.backing;
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            math::mat4x4 expected;
            truck->Model.GetLocatorTransform(truck->GetUnitDesc().Traces[reverse ? 1 - i : i].Locator, expected);
            expected = expected * truck->RenderMatrix;
            if (reverse) {
                // The shift along the forward axis, row 0, uses its value from before the
                // negation, so the order of these lines matters. Turning rows 0 and 2 round
                // together is half a turn about the up axis, row 1, and does not mirror the
                // matrix.
                for (int column = 0; column < 3; ++column) {
                    expected.m[3][column] += expected.m[0][column] * truck->GetUnitDesc().BoundingRadius;
                    expected.m[0][column] = -expected.m[0][column];
                    expected.m[2][column] = -expected.m[2][column];
                }
            }
            if (c.water) {
                expected.m[3][1] = 0.0f;
            }
            EXPECT_TRUE(truck->Traces[i]->Transform.Equals(expected))
                << truck->Traces[i]->Transform.m[3][0] << " " << truck->Traces[i]->Transform.m[3][1] << " "
                << expected.m[3][0] << " " << expected.m[3][1];
        }
        if (!c.water) {
            EXPECT_LT(truck->Traces[0]->Transform.m[3][1], 0.0f);
        }
    }
}

TEST_F(UnitDrawing, TheExhaustsFollowTheirLocatorOnTheDrawnPlacement) {
    const auto truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
    ASSERT_EQ(truck->Exhausts.size(), 1u);
    truck->FixPlacement();
    truck->InterpolateRenderTransformation(1.0f);
    for (const bool on : {true, false}) {
        truck->PlaceExhausts(on);
        math::mat4x4 expected;
        truck->Model.GetLocatorTransform(truck->GetUnitDesc().Exhausts[0].Locator, expected);
        // Switching off does not stop the placing: with on false the matrix is still the expected
        // one and only the emitter is disabled.
        EXPECT_TRUE(truck->Exhausts[0]->Transform.Equals(expected * truck->RenderMatrix));
        ASSERT_FALSE(truck->Exhausts[0]->Emitters.empty());
        EXPECT_EQ(truck->Exhausts[0]->Emitters[0]->IsEnabled(), on);
    }
}

// A truck driving out of every view leaves no puff hanging where it was drawn last: no frame
// places its exhaust any more, so it is hidden; afloat, where it stays on, it goes along with
// the truck, epoch by epoch. The truck's states are the simulation's and stay as they were.
TEST_F(UnitDrawing, AUnitLeavingEveryViewHidesItsExhaustOrAfloatTakesItAlong) {
    for (const bool water : {false, true}) {
        SCOPED_TRACE(water);
        const auto truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
        truck->Flags = water ? truck->Flags | GameObject::Water : truck->Flags & ~GameObject::Water;
        ASSERT_TRUE(truck->IsDrawable());
        ASSERT_EQ(truck->Exhausts.size(), 1u);
        const partsys::ParticleSystem& exhaust = *truck->Exhausts[0];
        ASSERT_FALSE(exhaust.Emitters.empty());
        const partsys::Emitter& emitter = *exhaust.Emitters[0];
        math::mat4x4 locator;
        truck->Model.GetLocatorTransform(truck->GetUnitDesc().Exhausts[0].Locator, locator);
        truck->FixPlacement();
        truck->AddViewer();
        truck->DoUpdateAnimation(1.0f);
        EXPECT_TRUE(emitter.IsEnabled());
        // A copy, while exhaust refers to the live system; comparing the two later tells whether
        // the exhaust was moved since.
        const math::mat4x4 drawn = exhaust.Transform;
        EXPECT_TRUE(drawn.Equals(locator * truck->RenderMatrix));

        // Where the epochs put it, the drawn placement marked stale as their step marks it.
        const auto driveTo = [&](const vec3& at) {
            // Both states get the same placement, so the truck is drawn at it whatever the
            // interpolation factor is.
            const objects::Transformation placement(at, math::AxisY, 0.5f);
            for (objects::UnitState* state : {&truck->CurrentUnitState(), &truck->NextUnitState()}) {
                state->Transformation = placement;
                state->RenderTransform = placement;
            }
            truck->Flags |= GameObject::RenderPlacementStale;
            return placement;
        };
        // On land the exhaust is switched off as the only viewer leaves and keeps the matrix of
        // the last frame, although the truck is at x = 90 already. Afloat it stays on and is
        // placed at x = 90 at once, without a frame.
        const objects::Transformation away = driveTo(vec3(90.0f, 1.0f, 10.0f));
        truck->RemoveViewer();
        EXPECT_EQ(emitter.IsEnabled(), water);
        EXPECT_TRUE(exhaust.Transform.Equals(water ? locator * away.Matrix : drawn));
        EXPECT_TRUE(truck->CurrentState().Transformation.Matrix.Equals(away.Matrix));

        // No frame runs between here and the check: Live alone has to carry the floating truck's
        // exhaust from x = 90 to 150.
        const objects::Transformation further = driveTo(vec3(150.0f, 1.0f, 10.0f));
        truck->Live(3);
        EXPECT_EQ(emitter.IsEnabled(), water);
        EXPECT_TRUE(exhaust.Transform.Equals(water ? locator * further.Matrix : drawn));

        // Back in a view, the frame places it at the truck again and shows it.
        truck->AddViewer();
        truck->DoUpdateAnimation(1.0f);
        EXPECT_TRUE(emitter.IsEnabled());
        EXPECT_TRUE(exhaust.Transform.Equals(locator * truck->RenderMatrix));
        EXPECT_FALSE(exhaust.Transform.Equals(drawn));
        truck->RemoveViewer();
    }
}

TEST_F(UnitDrawing, UnderThePathSwitchEachPathPointHasAPointAndACircle) {
    const auto truck = Truck();
    map::PathPtr path(new map::Path(vec3(0.0f, 1.0f, 0.0f), map::CellPtr()));
    path->PushBack(vec3(4.0f, 1.0f, 0.0f), map::CellPtr());
    path->PushBack(vec3(8.0f, 1.0f, 0.0f), map::CellPtr());
    truck->Path = path;
    truck->RenderDebug(lines);
    EXPECT_TRUE(Queued(true).empty());
    EXPECT_TRUE(Queued(false).empty());

    debug::g_DrawSwitches = debug::SwitchBounds;
    truck->RenderDebug(lines);
    EXPECT_EQ(Queued(true).size(), 3u);
    const std::size_t circles = Queued(false).size();
    // Three path points give three circles of equal vertex count, so the total divides by 3
    // whatever the resolution of a circle. The total is kept to measure the bounds against.
    EXPECT_EQ(circles % 3, 0u);
    EXPECT_GT(circles, 0u);
    for (const LineBatch::Vertex& v : Queued(false)) {
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    }

    // The bounds too while the blockers are shown: green, red once something blocks.
    truck->MovingFlags |= Unit::MoveShowBlockers;
    // In the first round the blocker list is empty and the bounds come out green; in the second
    // the truck itself is put in, as an entry is all that is needed, and they turn red. The batch
    // is reset each round, so the count is the circles plus the eight vertices of the bounds,
    // which come last.
    for (const std::uint32_t colour : {0xFF00FF00u, 0xFFFF0000u}) {
        if (colour == 0xFFFF0000u) {
            truck->Blockers.Insert(map::MapObjectPtr(truck.get()));
        }
        lines.Reset();
        truck->RenderDebug(lines);
        const std::vector<LineBatch::Vertex> queued = Queued(false);
        ASSERT_EQ(queued.size(), circles + 8u);
        EXPECT_EQ(queued.back().color, colour);
    }
    // The truck sits in its own list; emptying it lets go of that reference before the truck goes
    // out of scope.
    truck->Blockers.Clear();
}

TEST_F(UnitDrawing, FixingThePlacementDrawsTheUnitThereAndPlacesItsCargo) {
    const auto truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
    const objects::Transformation moved(vec3(20.0f, 2.0f, 30.0f), math::AxisY, 1.5f);
    truck->NextState().Transformation = moved;
    // The two flags that FixPlacement has to set are cleared beforehand, so seeing them afterwards
    // proves it set them, with only the pending flag asking for work.
    truck->Flags = (truck->Flags | GameObject::PlacementPending) & ~(GameObject::PlacementChanged | GameObject::NextStateChanged);
    truck->FixPlacement();
    EXPECT_EQ(truck->Flags & GameObject::PlacementPending, 0u);
    EXPECT_NE(truck->Flags & GameObject::PlacementChanged, 0u);
    EXPECT_NE(truck->Flags & GameObject::NextStateChanged, 0u);
    EXPECT_TRUE(truck->NextUnitState().RenderTransform.Matrix.Equals(moved.Matrix));
    math::mat4x4 seat;
    truck->Model.GetLocatorTransform(truck->GetUnitDesc().CrewDescriptors[1].Locator, seat);
    // Seat 1 is used since seat 0 of this desc has no locator. The same call that placed the truck
    // has put the member's next state at his seat on the moved placement.
    EXPECT_TRUE(truck->Crew.GetAt(1)->NextState().Transformation.Matrix.Equals(seat * moved.Matrix));
}

// A soldier of the test family that says whether his carrier may draw him at his seat from its
// record of him, as the game's soldiers do, and counts the steps a frame makes through him.
class SeatedSoldier : public Soldier {
public:
    SeatedSoldier(std::int32_t id, bool plain) : Soldier(kRifleman, id, objects::Transformation()), Plain(plain) {}

    // False sends the carrier's frame through his own UpdateAnimation; true lets it use its record
    // of him, which shows as Steps standing still.
    bool DrawsAtSeatAsAUnit() const override { return Plain; }
    void UpdateAnimation(float t, const math::mat4x4& carrier, bool force) override {
        ++Steps;
        Soldier::UpdateAnimation(t, carrier, force);
    }
    void Finish() {
        InitializeNew();
        NextStateRecord = CurrentStateRecord;
    }

    bool Plain;
    std::int32_t Steps = 0;
};

// What the renderer was handed: each queued range of each mesh, in order.
using QueuedRange = std::pair<const void*, std::array<std::int32_t, 5>>;
// Keeps a mesh's address and the numbers of its subset and leaves out the effect instance, which
// belongs to one model. That way the queues of two separate trucks can be compared for equality.
// The address serves as identity and is not followed.
class QueueRecorder : public render::ConsoleRenderer {
public:
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance*) override {
        Queued.push_back({mesh.get(), {subset->Type, subset->StartIndex, subset->PrimitiveCount, subset->StartVertex,
                                       subset->VertexCount}});
    }
    std::vector<QueuedRange> Queued;
};

// Stricter than Equals: there is no tolerance, and 0 differs from -0. Two ways of drawing pass
// only if they come to the very same floats.
bool SameBits(const math::mat4x4& a, const math::mat4x4& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Two trucks alike, one crewed by soldiers its frame draws from its seat records, the other by
// soldiers it reaches into: after each change of the crew, with and without an epoch after it,
// both frames place, pose and queue the same; a crew at rest is drawn from the records alone.
TEST_F(UnitDrawing, TheSeatRecordsFollowBoardingLeavingDeathAndPosesAsTheMembersOwnStepsDo) {
    struct Side {
        common::counted_ptr<Vehicle> truck;
        std::vector<common::counted_ptr<SeatedSoldier>> crew;
        std::vector<QueuedRange> queued;
    };
    std::int32_t nextId = 100;
    const auto seated = [&](bool plain) {
        common::counted_ptr<SeatedSoldier> soldier(new SeatedSoldier(nextId++, plain));
        soldier->Finish();
        Keep(soldier);
        return soldier;
    };
    Side sides[2];
    for (const bool plain : {true, false}) {
        // Side 0 gets the soldiers drawn from records, side 1 those stepped one by one; everything
        // else is set up the same.
        Side& side = sides[plain ? 0 : 1];
        side.truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
        side.truck->Flags |= GameObject::Visible;
        side.truck->Crew.Clear();
        for (int i = 0; i < 2; ++i) {
            side.crew.push_back(seated(plain));
            side.truck->InsertCrewMember(side.crew.back(), -1);
        }
    }
    QueueRecorder recorder;
    render::g_renderer = &recorder;
    // A scope guard: its deleter does not free the recorder, which lives on the stack, but puts
    // the fixture's renderer back. It also runs when a failed ASSERT leaves the test early, and
    // being declared after the recorder it is destroyed before it, so the global pointer does not
    // outlast the recorder.
    const std::unique_ptr<QueueRecorder, std::function<void(QueueRecorder*)>> restore(
        &recorder, [this](QueueRecorder*) { render::g_renderer = &renderer; });
    std::int32_t epoch = 1;
    const auto frame = [&](Side& side, float t) {
        // The stale flag asks the truck to compose its drawn placement anew. The queue is cleared
        // after the animation, so it holds exactly what the two drawing passes hand over.
        side.truck->Flags |= GameObject::RenderPlacementStale;
        side.truck->DoUpdateAnimation(t);
        recorder.Queued.clear();
        side.truck->Render();
        side.truck->RenderShadow();
        side.queued = recorder.Queued;
    };
    const auto epochStep = [&](Side& side) {
        side.truck->ApplyChanges();
        side.truck->Live(epoch);
    };
    // Both frames alike, member by member; the plain side's steps through its members.
    const auto compare = [&](const char* when) {
        // Returns how many steps the frame made through side 0's members. Because it returns a
        // value, only EXPECT checks can be used in it, so a differing crew or bone count does not
        // stop it; the loops therefore run to the smaller of the two.
        SCOPED_TRACE(when);
        const std::int32_t before = sides[0].crew[0]->Steps + sides[0].crew[1]->Steps;
        for (Side& side : sides) {
            frame(side, 0.25f);
        }
        EXPECT_EQ(sides[0].queued.size(), sides[1].queued.size());
        EXPECT_EQ(sides[0].truck->Crew.GetCount(), sides[1].truck->Crew.GetCount());
        for (std::int32_t i = 0; i < std::min(sides[0].truck->Crew.GetCount(), sides[1].truck->Crew.GetCount()); ++i) {
            SCOPED_TRACE(i);
            const GameObject& a = *sides[0].truck->Crew.GetAt(static_cast<std::size_t>(i));
            const GameObject& b = *sides[1].truck->Crew.GetAt(static_cast<std::size_t>(i));
            EXPECT_TRUE(SameBits(a.RenderMatrix, b.RenderMatrix));
            EXPECT_TRUE(SameBits(a.Model.State.World, b.Model.State.World));
            EXPECT_EQ(a.Model.State.Bones.size(), b.Model.State.Bones.size());
            for (std::size_t bone = 0; bone < std::min(a.Model.State.Bones.size(), b.Model.State.Bones.size()); ++bone) {
                EXPECT_TRUE(SameBits(a.Model.State.Bones[bone].Transform, b.Model.State.Bones[bone].Transform));
            }
        }
        return sides[0].crew[0]->Steps + sides[0].crew[1]->Steps - before;
    };
    // Seated and at rest after two epochs: drawn from the records, the member queued as himself.
    for (Side& side : sides) {
        epochStep(side);
        ++epoch;
        epochStep(side);
    }
    ++epoch;
    compare("at rest");
    // The first frame may still have to fill the records, so its result is not looked at; the
    // second must do without a single step. The check for a non-empty queue below keeps two empty
    // lists from passing as equal.
    EXPECT_EQ(compare("at rest, again"), 0);
    EXPECT_EQ(sides[0].queued, sides[1].queued);
    ASSERT_FALSE(sides[0].queued.empty());

    // Each change works on the crew the one before left, so the order counts: the soldier who
    // boards replaces in side.crew[1] the one who left, and it is he who dies next. He takes over
    // his side's kind from the soldier already there, or the two sides would no longer differ.
    const struct {
        const char* what;
        std::function<void(Side&)> change;
    } changes[] = {
        {"a pose", [](Side& side) { side.crew[0]->SetCrewPose(2); }},
        {"the carrier moved", [](Side& side) {
             side.truck->NextState().Transformation = objects::Transformation(vec3(14.0f, 1.0f, 12.0f), math::AxisY, 0.8f);
             side.truck->FixPlacement();
         }},
        {"the seats swapped in the list", [](Side& side) { std::swap(side.truck->Crew.Members[0], side.truck->Crew.Members[1]); }},
        {"one leaves", [](Side& side) { side.truck->UnloadCrewMember(side.crew[1], false); }},
        {"one boards", [&](Side& side) {
             side.crew[1] = seated(side.crew[0]->Plain);
             side.truck->InsertCrewMember(side.crew[1], 0);
         }},
        {"one dies", [](Side& side) { side.crew[1]->Die(false); }},
        {"the dead one is taken off", [](Side& side) { side.truck->KillCrewMembers(1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        for (Side& side : sides) {
            c.change(side);
        }
        compare("before the next epoch");
        // A member that changed seats is drawn between them for an epoch, then rests.
        for (const char* when : {"after it", "at rest"}) {
            for (Side& side : sides) {
                epochStep(side);
            }
            ++epoch;
            compare(when);
        }
        EXPECT_EQ(compare("a frame later"), 0);
        EXPECT_EQ(sides[0].queued, sides[1].queued);
    }
}

// What a truck of four located seats queued, instance by instance.
class InstanceRecorder : public render::ConsoleRenderer {
public:
    // Records the effect instance rather than the mesh, as soldiers alike may share a mesh while
    // each model has its own instances: that tells who was drawn, and in what order.
    void QueueMesh(render::MeshPtr, const geometry::MeshSubset*, render::EffectInstance* instance) override {
        Queued.push_back(instance);
    }
    std::vector<const void*> Queued;
};

// The instances an object's model queues, in subset order.
void AddInstances(const GameObject& object, std::vector<const void*>& out) {
    for (const auto& instance : object.Model.State.Effects) {
        out.push_back(instance.get());
    }
}

// However many members sit at locators (the cargo keeps two records in itself, more elsewhere)
// and however the list changed, even in place with no animation since the last drawing, the
// truck's drawing queues itself and then the members at their seats in list order.
TEST_F(UnitDrawing, EveryDrawingQueuesWhoSitsAtTheSeatsNowInListOrder) {
    const std::wstring fourSeats = L"Units/Vehicles/test_truck_four_seats.dsc";
    WriteVariant<VehicleDesc>(kTruck, fourSeats, [](VehicleDesc& desc) {
        // Copied out before the resize, which may move the seats in memory. All four seats then
        // get the same locator, so only the instances and their order can tell the members apart.
        const std::int32_t locator = desc.CrewDescriptors[1].Locator;
        desc.CrewDescriptors.resize(4, desc.CrewDescriptors[1]);
        for (auto& seat : desc.CrewDescriptors) {
            seat.Locator = locator;
        }
        desc.Crew = 4;
    });
    InstanceRecorder recorder;
    render::g_renderer = &recorder;
    const std::unique_ptr<InstanceRecorder, std::function<void(InstanceRecorder*)>> restore(
        &recorder, [this](InstanceRecorder*) { render::g_renderer = &renderer; });
    std::int32_t nextId = 200;
    const auto seated = [&] {
        common::counted_ptr<SeatedSoldier> soldier(new SeatedSoldier(nextId++, true));
        soldier->Finish();
        Keep(soldier);
        return soldier;
    };
    // With two records kept in the cargo itself, the rows cross that limit both ways: three go
    // down to two, and two go up to three. Several changes write Members directly, past
    // InsertCrewMember and UnloadCrewMember, so no call tells the truck about them; the last one
    // empties the list.
    const struct {
        const char* what;
        std::size_t crew;
        std::function<void(Vehicle&)> change;
    } cases[] = {
        {"one in place of another", 2, [&](Vehicle& truck) { truck.Crew.Members[1] = seated(); }},
        {"the list turned round", 3, [](Vehicle& truck) {
             std::rotate(truck.Crew.Members.begin(), truck.Crew.Members.begin() + 1, truck.Crew.Members.end());
         }},
        {"one leaves, two remain", 3, [](Vehicle& truck) { truck.UnloadCrewMember(truck.Crew.GetAt(2), false); }},
        {"a third boards", 2, [&](Vehicle& truck) { truck.InsertCrewMember(seated(), 0); }},
        {"four, the last two swapped", 4, [](Vehicle& truck) { std::swap(truck.Crew.Members[2], truck.Crew.Members[3]); }},
        {"the only one gone", 1, [](Vehicle& truck) { truck.Crew.Members.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::counted_ptr<Vehicle> truck =
            Make<Vehicle>(fourSeats, 1, managers::GetNullPlayer(), objects::Transformation(vec3(10.0f, 1.0f, 10.0f), math::AxisY, 0.5f));
        truck->Flags |= GameObject::Visible;
        truck->Crew.Clear();
        for (std::size_t i = 0; i < c.crew; ++i) {
            truck->InsertCrewMember(seated(), -1);
        }
        for (std::int32_t epoch = 1; epoch <= 2; ++epoch) {
            truck->ApplyChanges();
            truck->Live(epoch);
        }
        const auto expect = [&](const char* when) {
            SCOPED_TRACE(when);
            // Worked out from the list as it is at the moment of the call, so the same check
            // serves before and after a change. Members that are not drawable are left out.
            std::vector<const void*> expected;
            AddInstances(*truck, expected);
            for (const objects::GameObjectPtr& member : truck->Crew.Members) {
                if (member->IsDrawable()) {
                    AddInstances(*member, expected);
                }
            }
            for (const auto draw : {&Unit::Render, &Unit::RenderShadow}) {
                recorder.Queued.clear();
                ((*truck).*draw)();
                EXPECT_EQ(recorder.Queued, expected);
            }
        };
        truck->Flags |= GameObject::RenderPlacementStale;
        truck->DoUpdateAnimation(1.0f);
        expect("before");
        // Animated, drawn, then changed: the next drawing sees the change.
        truck->DoUpdateAnimation(1.0f);
        // The drawing here lets the truck settle on the crew it had. The change follows with no
        // animation before the next drawing, so anything remembered from this one would show up as
        // a wrong list.
        recorder.Queued.clear();
        truck->Render();
        c.change(*truck);
        expect("drawn again without animating");
        truck->DoUpdateAnimation(1.0f);
        expect("animated and drawn");
    }
}

// Two trucks alike, crewed alike, one animated by the frame's own call, which skips the step of a
// unit it left at rest, the other by its step every frame: after each change, before and after
// an epoch, both give the same matrices, bones and effect placements, bit for bit, and queue
// every instance of the truck and its seated crew each frame. At rest the skipping truck runs no
// step: a write of an output that no writer announces stays until the next counted write.
TEST_F(UnitDrawing, ASkippedFrameStepGivesWhatRunningItGivesAfterEveryChange) {
    struct Side {
        common::counted_ptr<Vehicle> truck;
        std::vector<common::counted_ptr<SeatedSoldier>> crew;
        // True sends the truck through UpdateAnimationNow, which may skip its step; false calls
        // DoUpdateAnimation each frame and serves as the yardstick.
        bool skips = false;
    };
    std::int32_t nextId = 300;
    const auto seated = [&] {
        common::counted_ptr<SeatedSoldier> soldier(new SeatedSoldier(nextId++, true));
        soldier->Finish();
        Keep(soldier);
        return soldier;
    };
    Side sides[2];
    sides[0].skips = true;
    for (Side& side : sides) {
        side.truck = Truck(vec3(10.0f, 1.0f, 10.0f), 0.5f);
        side.truck->Flags |= GameObject::Visible;
        side.truck->AddViewer();
        side.truck->Crew.Clear();
        for (int i = 0; i < 2; ++i) {
            side.crew.push_back(seated());
            side.truck->InsertCrewMember(side.crew.back(), -1);
        }
    }
    InstanceRecorder recorder;
    render::g_renderer = &recorder;
    const std::unique_ptr<InstanceRecorder, std::function<void(InstanceRecorder*)>> restore(
        &recorder, [this](InstanceRecorder*) { render::g_renderer = &renderer; });
    std::int32_t epoch = 1;
    const auto epochStep = [&] {
        for (Side& side : sides) {
            side.truck->ApplyChanges();
            side.truck->Live(epoch);
        }
        ++epoch;
    };
    const auto sameModel = [](const GameObject& a, const GameObject& b) {
        EXPECT_TRUE(SameBits(a.RenderMatrix, b.RenderMatrix));
        EXPECT_TRUE(SameBits(a.Model.State.World, b.Model.State.World));
        ASSERT_EQ(a.Model.State.Bones.size(), b.Model.State.Bones.size());
        for (std::size_t bone = 0; bone < a.Model.State.Bones.size(); ++bone) {
            EXPECT_TRUE(SameBits(a.Model.State.Bones[bone].Transform, b.Model.State.Bones[bone].Transform));
        }
    };
    const auto sameEffects = [](const std::vector<partsys::ParticleSystemPtr>& a,
                                const std::vector<partsys::ParticleSystemPtr>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // A slot may be empty, but then on both sides. Of a system with emitters only the
            // first one's enabled state is compared; the test for emptiness comes before it so
            // that an empty list is not indexed.
            ASSERT_EQ(a[i] == nullptr, b[i] == nullptr);
            if (a[i] != nullptr) {
                EXPECT_TRUE(SameBits(a[i]->Transform, b[i]->Transform));
                ASSERT_EQ(a[i]->Emitters.empty(), b[i]->Emitters.empty());
                EXPECT_TRUE(a[i]->Emitters.empty() || a[i]->Emitters[0]->IsEnabled() == b[i]->Emitters[0]->IsEnabled());
            }
        }
    };
    // One frame of both, each drawn placement marked stale as the bench's frames mark it.
    const auto frame = [&](const char* when) {
        SCOPED_TRACE(when);
        for (Side& side : sides) {
            Vehicle& truck = *side.truck;
            truck.Flags |= GameObject::RenderPlacementStale;
            if (side.skips) {
                truck.UpdateAnimationNow();
            } else {
                truck.DoUpdateAnimation(truck.GetInterpolationFactor());
            }
            std::vector<const void*> expected;
            AddInstances(truck, expected);
            const auto& seats = truck.GetUnitDesc().CrewDescriptors;
            // Members beyond the seats and those at a seat without a locator are left out: with
            // the two soldiers this truck starts with, only the second one's instances are
            // expected.
            for (std::size_t i = 0; i < truck.Crew.Members.size() && i < seats.size(); ++i) {
                if (seats[i].Locator >= 0 && truck.Crew.Members[i]->IsDrawable()) {
                    AddInstances(*truck.Crew.Members[i], expected);
                }
            }
            for (const auto draw : {&Unit::Render, &Unit::RenderShadow}) {
                recorder.Queued.clear();
                (truck.*draw)();
                EXPECT_EQ(recorder.Queued, expected);
            }
        }
        const Vehicle& a = *sides[0].truck;
        const Vehicle& b = *sides[1].truck;
        // The whole flag word is compared, so a skipped step may not leave a flag set that running
        // it would have cleared.
        EXPECT_EQ(a.Flags, b.Flags);
        sameModel(a, b);
        sameEffects(a.Exhausts, b.Exhausts);
        sameEffects(a.Traces, b.Traces);
        ASSERT_EQ(a.Crew.GetCount(), b.Crew.GetCount());
        for (std::size_t i = 0; i < a.Crew.Members.size(); ++i) {
            SCOPED_TRACE(i);
            sameModel(*a.Crew.Members[i], *b.Crew.Members[i]);
        }
    };
    epochStep();
    epochStep();
    frame("at rest");
    frame("at rest, again");
    {
        // Nothing counted was written: the skipping side keeps what its exhaust was given.
        SCOPED_TRACE("an unannounced write");
        ASSERT_EQ(sides[0].truck->Exhausts.size(), 1u);
        math::mat4x4 elsewhere;
        // A matrix 1000 off along x is not one the step would compute here, so finding it
        // unchanged after UpdateAnimationNow shows that the step did not run. Changed() then
        // counts a write, the next frame runs the step again, and the exhaust must agree with the
        // other side's once more.
        elsewhere.m[3][0] = 1000.0f;
        sides[0].truck->Exhausts[0]->Transform = elsewhere;
        sides[0].truck->UpdateAnimationNow();
        EXPECT_TRUE(SameBits(sides[0].truck->Exhausts[0]->Transform, elsewhere));
        objects::SeatRecords::Changed();
        frame("counted again");
    }

    const auto oneUlpAlong = [](Side& side) {
        // The smallest change a float can hold: at x = 10 the next value is about 0.00000095 away.
        // A comparison with a tolerance would take the truck as unmoved, and the two sides would
        // differ in the last bit.
        math::mat4x4 drawn = side.truck->NextUnitState().RenderTransform.Matrix;
        drawn.m[3][0] = std::nextafter(drawn.m[3][0], 1e9f);
        side.truck->SetRenderPlacement(drawn);
    };
    // Changes pile up from row to row, so their order matters: the truck is hidden before it is
    // shown, and the soldier who boards takes the place in side.crew[1] of the one who left. An
    // empty between converts to false and is passed over.
    const struct {
        const char* what;
        std::function<void(Side&)> change;
        // Between the two frames before the epoch.
        std::function<void()> between;
    } changes[] = {
        {"the drawn placement one ulp along", oneUlpAlong, {}},
        {"the game clock on while driving",
         [](Side& side) {
             side.truck->NextState().Transformation = objects::Transformation(vec3(14.0f, 1.0f, 12.0f), math::AxisY, 0.8f);
             side.truck->FixPlacement();
         },
         [] {
             common::Timer& clock = managers::TimeManager::Instance().GetTimer();
             // Moved on after the change and with no epoch in between, so from one frame to the
             // next only the interpolation between the two states can differ. The skipping truck
             // has to notice it although nothing was written to it.
             clock.SetTime(clock.ScaledSeconds + 0.03f);
         }},
        {"a bone of the truck turned",
         [](Side& side) { side.truck->Model.SetBoneRotation(0, math::AxisY, 0.3f); }, {}},
        {"a member's pose", [](Side& side) { side.crew[1]->SetCrewPose(2); }, {}},
        {"the truck's desc taken again", [](Side& side) { side.truck->ReinitializeFromDesc(); }, {}},
        {"its traces started", [](Side& side) { side.truck->UpdateTraces(0); }, {}},
        {"an effect retired",
         [](Side& side) { side.truck->RetireParticleSystem(partsys::PartSysManager::Instance().Create(L"dust.psy")); }, {}},
        {"one leaves", [](Side& side) { side.truck->UnloadCrewMember(side.crew[1], false); }, {}},
        {"one boards", [&](Side& side) {
             side.crew[1] = seated();
             side.truck->InsertCrewMember(side.crew[1], 0);
         }, {}},
        {"one dies", [](Side& side) { side.crew[0]->Die(false); }, {}},
        {"the truck hidden", [](Side& side) { side.truck->RemoveViewer(); }, {}},
        {"the truck shown", [](Side& side) { side.truck->AddViewer(); }, {}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        for (Side& side : sides) {
            c.change(side);
        }
        // Each change gets four frames: right after it, once more, after an epoch, and again with
        // nothing new. The first two catch a step skipped too early, the third covers what the
        // epoch alters, and the last the return to rest.
        frame("before the next epoch");
        if (c.between) {
            c.between();
        }
        frame("a frame later");
        epochStep();
        frame("after it");
        frame("at rest");
    }
}

}  // namespace
