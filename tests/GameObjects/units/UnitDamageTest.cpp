// A unit hurt by shots, explosions and plain damage: armour by zone, distance, darkening, the
// killing hit; and its damage parts: shares, destroyed groups, immobilising tracks and their
// mending, the towed gun's parts, crew hits and the parts' damage at death.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameObjects/units/UnitDamageFixture.h"
#include "support/TestGameMap.h"

namespace {

using damagetest::Back;
using damagetest::Front;
using damagetest::Left;
using damagetest::Right;
using damagetest::Turret;
using math::vec3;
using math::vec4;
using objects::GameObject;
using objects::Unit;
using testunits::Tank;

// Hurts units carrying the parts model, with the shared map built around each test. Damage enters
// through the direct, splash or plain call, or straight into a part with `TakeDamage`; the tests
// then read health, the part's damage, the visible frame groups and the unit's flags. Mending and
// burning advance only when a test calls `UpdateDamageParts`, one call for one epoch.
class UnitDamage : public damagetest::DamageWorld {
protected:
    UnitDamage() : gameMap(map::GameMap::Instance()) {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
    }
    // Runs before the base class is torn down, so the map lets go of the units while the world
    // that made them still stands.
    ~UnitDamage() override { gameMap.Clear(); }

    template <class T>
    void Enter(const common::counted_ptr<T>& object) {
        // The addition is only queued; the flush puts the object on the map at once, without
        // waiting for the map's next step.
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        gameMap.FlushAddedObjects();
    }
    // The zone's point in the unit's space (the unit stands at the origin).
    static vec3 ZonePoint(std::int32_t zone) { return vec3(10.0f * static_cast<float>(zone) + 1.0f, 1, 1); }

    map::GameMap& gameMap;
};

// A member that records the order and amount of what it receives.
class Member : public Tank {
public:
    using Tank::Tank;
    // Replaces the real handling: no health is lost and no part is hit. A hit of `Lethal` or more
    // only raises the Dying flag, which is how the carrier learns that the member is lost.
    void ReceiveDamage(float damage) override {
        order->push_back(Id);
        Taken = damage;
        if (damage >= Lethal) {
            Flags |= Dying;
        }
    }
    // Out of reach by default, so a member survives unless a test lowers it.
    float Lethal = 1e9f;
    // Must be set before the first hit, because it is used without a check. Members share one
    // list, which is how the order between them is recorded.
    std::vector<std::int32_t>* order = nullptr;
    // Negative until a hit arrives, so a member who received 0 differs from one who was passed
    // over.
    float Taken = -1.0f;
};

TEST_F(UnitDamage, DirectHitsPassThroughTheArmourOfTheZoneTheyMeet) {
    struct Row {
        float damage;
        std::int32_t zone;
        float distance;
        float lost;
    };
    // Unarmoured: damage / log10(max(distance, 10)) x 0.5.
    const Row rows[] = {
        {0.9f, Front, 5.0f, 0.0f},      // below 1: nothing at all
        {100.0f, Front, 5.0f, 50.0f},   // the zone's armour
        {100.0f, -1, 5.0f, 50.0f},      // no zone: the Default armour
        {100.0f, 42, 5.0f, 50.0f},      // a zone outside the table counts as none
        {100.0f, Front, 100.0f, 25.0f}, // far away
    };
    // A new tank for each row, so the losses do not add up. At distance 5 the divisor is log10(10)
    // = 1 and 100 costs 50; at distance 100 it is 2 and the loss halves to 25.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "damage " << row.damage << " zone " << row.zone);
        const common::counted_ptr<Tank> tank = MakePartsTank();
        tank->ReceiveDirectDamage(row.damage, 1.0f, row.zone, vec3(), row.distance);
        EXPECT_NEAR(500.0f - tank->Health, row.lost, 1e-3f);
    }
    // Armour 20 on the front bends the curve (the unit formulas' value for 100 at 10).
    const common::counted_ptr<Tank> armoured = MakePartsTank();
    // Set on this unit's own zone. With the armour of 1 the same hit would cost 50, as in the
    // table, since distances up to 10 share one divisor.
    armoured->DamageZones[Front].Armour = 20.0f;
    armoured->ReceiveDirectDamage(100.0f, 1.0f, Front, vec3(), 10.0f);
    EXPECT_NEAR(500.0f - armoured->Health, 17.320509f, 1e-3f);
}

TEST_F(UnitDamage, AUnitWithoutDamageZonesTakesOnlySplashWithoutZones) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    // The parts are already built; only the zone table is emptied.
    tank->DamageZones.clear();
    ASSERT_TRUE(tank->HasNoDamageZones());
    tank->ReceiveDirectDamage(300.0f, 1.0f, Front, vec3(), 5.0f);
    // A splash that names a zone is lost on a unit without zones. Only the empty list further down
    // reaches the health, measured from the centre of the bounds.
    tank->ReceiveSplashDamage(300.0f, 1.0f, {{Front, ZonePoint(Front)}}, vec4(0, 0, 0, 100.0f));
    EXPECT_FLOAT_EQ(tank->Health, 500.0f);
    // The bounds' centre, at distance d from the explosion: damage x (1 - d / r) / 3.
    const vec3 centre = tank->GetLocalBoundsOrigin();
    // The explosion is at the origin of the unit's space, so the centre's length is the distance.
    // If it were 10, the loss would be 300 x 0.9 / 3 = 90.
    const float d = centre.Length();
    tank->ReceiveSplashDamage(300.0f, 1.0f, {}, vec4(0, 0, 0, 100.0f));
    EXPECT_NEAR(500.0f - tank->Health, 300.0f * (1.0f - d / 100.0f) / 3.0f, 1e-2f);
}

TEST_F(UnitDamage, SplashFallsFromFullAtTheZonePointToNothingAtOneRadius) {
    struct Row {
        float offset;  // of the explosion from the zone point, in radii
        float lost;
    };
    const Row rows[] = {{0.0f, 30.0f}, {0.5f, 15.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "offset " << row.offset);
        const common::counted_ptr<Tank> tank = MakePartsTank();
        // Moved along y only, with a radius of 4: an offset of 0.5 puts the explosion 2 units
        // above the point, and the loss is 90 x (1 - 2 / 4) / 3 = 15. Beyond one radius the result
        // stays at zero and does not turn into healing.
        const vec3 at = ZonePoint(Turret) + vec3(0, 4.0f * row.offset, 0);
        tank->ReceiveSplashDamage(90.0f, 1.0f, {{Turret, ZonePoint(Turret)}}, vec4(at.x, at.y, at.z, 4.0f));
        EXPECT_NEAR(500.0f - tank->Health, row.lost, 1e-3f);
        // The turret takes half of a splash.
        EXPECT_NEAR(PartOf(*tank, Turret).Damage, row.lost * 0.5f, 1e-3f);
    }
}

TEST_F(UnitDamage, HitsFromFiveDarkenTheModelAndTheKillingHitDarkensItAll) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    Enter(tank);
    const std::int32_t all = tank->GetUnitDesc().AllFrameGroup;
    // The darkening is read from this group, so the checks below mean something only if the desc
    // was bound to the model.
    ASSERT_GE(all, 0);
    // Just below 5: the health drops, but no ash is added.
    tank->ReceiveDamage(4.9f);
    EXPECT_NEAR(tank->Health, 495.1f, 1e-3f);
    EXPECT_FLOAT_EQ(tank->AshAmount, 0.0f);
    EXPECT_FLOAT_EQ(tank->Model.GetFrameGroupDamage(all), 0.0f);
    // Each hit adds the desc's 0.04 whatever its strength, so two make 0.08.
    tank->ReceiveDamage(5.0f);
    tank->ReceiveDamage(5.0f);
    EXPECT_FLOAT_EQ(tank->AshAmount, 0.08f);
    EXPECT_FLOAT_EQ(tank->Model.GetFrameGroupDamage(all), 0.08f);
    // More than the 485.1 left; the health stops at zero.
    tank->ReceiveDamage(1000.0f);
    EXPECT_FLOAT_EQ(tank->Health, 0.0f);
    EXPECT_NE(tank->Flags & (GameObject::Dead | GameObject::Dying), 0u);
    // The final darkening is checked as a range, not as one value. It lies far above the 0.08
    // gathered so far, so it cannot come from one more ordinary hit.
    EXPECT_GE(tank->Model.GetFrameGroupDamage(all), 0.6f);
    EXPECT_LE(tank->Model.GetFrameGroupDamage(all), 0.9f);
    // Nothing reaches the dead.
    tank->Health = 100.0f;
    // The health was put back by hand, so an accepted hit would show. What turns it away is the
    // unit's flags, not an empty health value.
    tank->ReceiveDirectDamage(100.0f, 1.0f, Front, vec3(), 5.0f);
    EXPECT_FLOAT_EQ(tank->Health, 100.0f);
}

TEST_F(UnitDamage, IndestructibleUnitsAndScriptedOnesLoseNoHealth) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    tank->Flags |= GameObject::Indestructible;
    tank->ReceiveDirectDamage(100.0f, 1.0f, Front, vec3(), 5.0f);
    tank->ReceiveSplashDamage(300.0f, 1.0f, {}, vec4(0, 0, 0, 100.0f));
    tank->ReceiveDamage(100.0f);
    EXPECT_FLOAT_EQ(tank->Health, 500.0f);
    // A unit is never run over by another.
    const common::counted_ptr<Tank> other = MakePartsTank(false, 2);
    // Taken off before the collision, so that surviving it is not owed to the flag.
    tank->Flags &= ~GameObject::Indestructible;
    tank->OnCollision(*other);
    EXPECT_EQ(tank->Flags & (GameObject::Dead | GameObject::Dying), 0u);
}

TEST_F(UnitDamage, AScriptThatChecksDamageGetsTheReducedDamageAndDecides) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    const common::counted_ptr<Tank> other = MakePartsTank(false, 2);
    tank->Lua = std::make_unique<scripts::LuaState>(true);
    // `heard` starts at 0 so that a call that never came would show. The function only records the
    // number and takes no health, which is why the tank stays at 500.
    tank->Lua->DoString(L"heard = 0 function CheckDamage(d) heard = d end "
                        L"function CheckCollision(o) collided = true end",
                        L"checks");
    tank->ScriptFlags = GameObject::ScriptLoaded | GameObject::ScriptChecksDamage | GameObject::ScriptChecksCollision;
    tank->ReceiveDirectDamage(100.0f, 1.0f, Front, vec3(), 5.0f);
    EXPECT_FLOAT_EQ(tank->Health, 500.0f);
    tank->Lua->GetGlobal("heard");
    // The script receives the damage after distance and armour, 100 x 0.5 = 50, not the raw 100.
    EXPECT_NEAR(tank->Lua->ToNumber(-1), 50.0, 1e-4);
    // `GetGlobal` left a value on the script's stack; each read is paired with a pop so that the
    // stack stays level.
    tank->Lua->Pop(1);
    // The front part took its share all the same: the zone's damage is the unit's.
    EXPECT_NEAR(PartOf(*tank, Front).Damage, 50.0f, 1e-4f);
    tank->OnCollision(*other);
    tank->Lua->GetGlobal("collided");
    EXPECT_TRUE(tank->Lua->ToBoolean(-1));
    tank->Lua->Pop(1);
}

TEST_F(UnitDamage, TheBackTakesATenthOfASplashAndPassesOnlyDirectHitsToTheFront) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    // The explosion is at the zone point, so the splash is worth its full 90 / 3 = 30 and the back
    // keeps a tenth, 3.
    tank->ReceiveSplashDamage(90.0f, 1.0f, {{Back, ZonePoint(Back)}}, vec4(ZonePoint(Back).x, 1, 1, 4.0f));
    EXPECT_NEAR(PartOf(*tank, Back).Damage, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PartOf(*tank, Front).Damage, 0.0f);
    // A direct hit of d: the back takes d, the front half of it.
    tank->ReceiveDirectDamage(8.0f, 1.0f, Back, vec3(), 5.0f);
    // The direct 8 comes down to 4 at this distance. The back goes from 3 to 3 + 4 = 7, and the
    // front, which got nothing from the splash, holds half of 4.
    EXPECT_NEAR(PartOf(*tank, Back).Damage, 7.0f, 1e-4f);
    EXPECT_NEAR(PartOf(*tank, Front).Damage, 2.0f, 1e-4f);
}

TEST_F(UnitDamage, ADestroyedTrackShowsItsWreckDrawingOnlyBetweenTwo) {
    for (const bool pairs : {false, true}) {
        SCOPED_TRACE(pairs ? "two wrecks" : "one wreck");
        const common::counted_ptr<Tank> tank = MakePartsTank(pairs);
        const models::ModelInstance& model = tank->Model;
        const std::int32_t track = model.FindFrameGroup(L"track_left");
        // Emptied just before the hit, so that the count covers the choice of the wreck alone.
        math::RandomNG::ClearHistory();
        PartOf(*tank, Left).TakeDamage(*tank, 11.0f, false);  // threshold 500 x 0.02
        // A single wreck leaves nothing to choose and must not draw: an extra draw would shift
        // each random number that follows.
        EXPECT_EQ(Draws(), pairs ? 1u : 0u);
        EXPECT_FALSE(model.IsFrameGroupVisible(track));
        const std::int32_t shown = PartOf(*tank, Left).CurrentGroup;
        EXPECT_TRUE(model.IsFrameGroupVisible(shown));
        if (pairs) {
            EXPECT_TRUE(shown == model.FindFrameGroup(L"track_left_01_destroyed") ||
                        shown == model.FindFrameGroup(L"track_left_02_destroyed"));
        } else {
            EXPECT_EQ(shown, model.FindFrameGroup(L"track_left_destroyed"));
        }
        // Listed for the interface: the kind and the share of the threshold.
        float ratio = 0.0f;
        bool found = false;
        for (std::int32_t i = 0; i < tank->GetDamagePartCount(); ++i) {
            // The call returns the part's kind as a number and writes the damage's share of the
            // threshold to its second argument, here 11 / 10 = 1.1.
            if (tank->GetProtection(i, ratio) == static_cast<float>(Unit::PartLeftTrack)) {
                found = true;
                EXPECT_NEAR(ratio, 1.1f, 1e-5f);
            }
        }
        EXPECT_TRUE(found);
        // The index one past the last is allowed: it returns 0 and also clears the ratio, so no
        // value from an earlier call is left in it.
        EXPECT_EQ(tank->GetProtection(tank->GetDamagePartCount(), ratio), 0.0f);
        EXPECT_EQ(ratio, 0.0f);
    }
}

TEST_F(UnitDamage, BothTracksDownHoldTheUnitUntilBothAreMended) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    ASSERT_TRUE(tank->CanMove());
    PartOf(*tank, Left).TakeDamage(*tank, 11.0f, false);
    // Puts 100 epochs between the two hits, so the tracks are mended at different times: the left
    // at 300, the right at 400.
    for (std::int32_t epoch = 0; epoch < 100; ++epoch) {
        tank->UpdateDamageParts();
    }
    PartOf(*tank, Right).TakeDamage(*tank, 11.0f, false);
    EXPECT_EQ(tank->DisabledParts, 2);
    EXPECT_FALSE(tank->CanMove());
    EXPECT_FALSE(tank->CanTurn());
    // The left one is mended after its 300 epochs; the unit waits for the right one.
    for (std::int32_t epoch = 100; epoch < 300; ++epoch) {
        tank->UpdateDamageParts();
    }
    // One track is whole again, yet the unit still cannot move. The hold placed when both were
    // down ends only when the count reaches zero.
    EXPECT_EQ(tank->DisabledParts, 1);
    EXPECT_FALSE(tank->CanMove());
    EXPECT_TRUE(tank->Model.IsFrameGroupVisible(tank->Model.FindFrameGroup(L"track_left")));
    // Mending resets the part completely, so the next hit starts from zero damage and not from
    // just under the threshold.
    EXPECT_FALSE(PartOf(*tank, Left).Destroyed);
    EXPECT_FLOAT_EQ(PartOf(*tank, Left).Damage, 0.0f);
    for (std::int32_t epoch = 300; epoch < 400; ++epoch) {
        tank->UpdateDamageParts();
    }
    EXPECT_EQ(tank->DisabledParts, 0);
    EXPECT_TRUE(tank->CanMove());
    EXPECT_TRUE(tank->CanTurn());
    EXPECT_EQ(tank->UnitFlags & (Unit::LeftTrackDownBit | Unit::RightTrackDownBit), 0u);
}

TEST_F(UnitDamage, ABurningEngineCostsHealthEveryTenEpochsUntilItIsOut) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    Enter(tank);
    PartOf(*tank, Back).TakeDamage(*tank, 11.0f, false);
    ASSERT_NE(tank->UnitFlags & Unit::BurningBit, 0u);
    // Read after the hit that starts the fire, so the 60 lost below is the fire's alone.
    const float before = tank->Health;
    for (std::int32_t epoch = 0; epoch < Unit::BurningEpochs; ++epoch) {
        tank->UpdateDamageParts();
    }
    EXPECT_NEAR(before - tank->Health, 60.0f, 1e-3f);
    EXPECT_EQ(tank->UnitFlags & Unit::BurningBit, 0u);
    // When the fire goes out the engine counts as whole again, which is what lets the next line
    // set it alight a second time.
    EXPECT_FALSE(PartOf(*tank, Back).Destroyed);
    // A fire that takes the last health kills.
    PartOf(*tank, Back).TakeDamage(*tank, 11.0f, false);
    tank->Health = 1.0f;
    // One update is enough: the first charge falls at the start of the fire and not after ten
    // epochs.
    tank->UpdateDamageParts();
    EXPECT_NE(tank->Flags & (GameObject::Dead | GameObject::Dying), 0u);
}

TEST_F(UnitDamage, TheTowedGunListsNoParts) {
    const common::counted_ptr<testunits::Cannon> gun = Make<testunits::Cannon>(unittest::kGun, 1);
    EXPECT_FALSE(gun->HasNoDamageZones());
    // The gun has zones and one part, yet lists none. The count for the interface is therefore not
    // the size of `DamageParts`.
    EXPECT_EQ(gun->GetDamagePartCount(), 0);
    ASSERT_EQ(gun->DamageParts.size(), 1u);  // the shipped gun has a front zone and no back
    EXPECT_EQ(gun->DamageParts[0].Kind, Unit::PartTurret);
    // The shipped tank lists its turret only.
    const common::counted_ptr<Tank> tank = Make<Tank>(unittest::kTank, 2);
    ASSERT_EQ(tank->GetDamagePartCount(), 1);
    float ratio = 0.0f;
    EXPECT_EQ(tank->GetProtection(0, ratio), static_cast<float>(Unit::PartTurret));
}

TEST_F(UnitDamage, ACrewHitDrawsEachMembersShareLastMemberFirst) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    std::vector<std::int32_t> order;
    std::vector<common::counted_ptr<Member>> members;
    // The parts tank is described without a crew, so places must be made before members can be
    // added.
    tank->Crew.SetCapacity(3);
    for (std::int32_t id = 11; id <= 13; ++id) {
        const common::counted_ptr<Member> member(new Member(damagetest::kPartsTank, id, objects::Transformation()));
        member->order = &order;
        tank->AddCrew(objects::GameObjectPtr(member.get()));
        members.push_back(member);
    }
    math::RandomNG::ClearHistory();
    tank->DamageCrewByRatio(PartOf(*tank, Front), 100.0f);
    // The members were added as 11, 12, 13 and are hit from the end of the list. The order matters
    // because each share is drawn in turn: walking the other way would hand the same numbers to
    // different members.
    EXPECT_EQ(order, (std::vector<std::int32_t>{13, 12, 11}));
    EXPECT_EQ(Draws(), 3u);
    for (const common::counted_ptr<Member>& member : members) {
        EXPECT_GE(member->Taken, 0.0f);
        // A member's share is at most 0.332 of the hit, so 33.2 of 100; the small margin is for
        // rounding.
        EXPECT_LE(member->Taken, 100.0f * 0.332f + 1e-4f);
    }
    // A unit whose health is gone (dying) deals its crew nothing, and draws nothing.
    tank->Health = 0.0f;
    order.clear();
    math::RandomNG::ClearHistory();
    tank->DamagePartsOnDeath(400.0f);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Draws(), 0u);
    // The hull still takes the killing damage although the crew is skipped, and it shows its
    // wreck.
    EXPECT_TRUE(PartOf(*tank, Front).Destroyed);
    EXPECT_TRUE(tank->Model.IsFrameGroupVisible(tank->Model.FindFrameGroup(L"body_destroyed")));
    // Tracks take nothing at death.
    EXPECT_FLOAT_EQ(PartOf(*tank, Left).Damage, 0.0f);
    // The tank is declared first and so destroyed last. Emptying the crew here keeps it from
    // holding members that point to `order` after that list is gone.
    tank->Crew.Members.clear();
}

TEST_F(UnitDamage, ACrewMemberHurtToDeathLeavesTheUnitForTheMap) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    Enter(tank);
    std::vector<std::int32_t> order;
    tank->Crew.SetCapacity(3);
    for (std::int32_t id = 11; id <= 13; ++id) {
        const common::counted_ptr<Member> member(new Member(damagetest::kPartsTank, id, objects::Transformation()));
        member->InitializeNew();
        member->order = &order;
        member->Lethal = 50.0f;
        // The member is marked as carried and tied to the tank, as one who boarded would be,
        // because leaving has to undo a real stay aboard.
        member->Flags |= GameObject::Cargo;
        member->SetCarrier(objects::GameObjectPtr(tank.get()));
        Keep(objects::GameObjectPtr(member.get()));
        tank->AddCrew(objects::GameObjectPtr(member.get()));
    }
    // An index outside the crew does nothing.
    tank->DoCrewDamage(-1, 10.0f);
    // The last valid index is 2, so this checks the first one past the end.
    tank->DoCrewDamage(3, 10.0f);
    EXPECT_TRUE(order.empty());
    // Index 1 is the member with id 12. The hit of 10 is below his limit of 50, so he is hurt but
    // stays.
    tank->DoCrewDamage(1, 10.0f);
    EXPECT_EQ(order, std::vector<std::int32_t>{12});
    EXPECT_EQ(tank->Crew.GetCount(), 3);
    tank->DoCrewDamage(1, 60.0f);
    ASSERT_EQ(tank->Crew.GetCount(), 2);
    // The list closes up behind the one who left: 13 moves from index 2 to 1, so an index kept
    // from before the loss may name someone else.
    EXPECT_EQ(tank->Crew.GetAt(1)->Id, 13);
    // Looking up the lost member gives the null object, whose id is 0.
    EXPECT_EQ(tank->Crew.FindById(12)->Id, 0);
}

TEST_F(UnitDamage, RepairTakesDamageOffThePartsWithThresholds) {
    const common::counted_ptr<Tank> tank = MakePartsTank();
    PartOf(*tank, Turret).TakeDamage(*tank, 30.0f, false);
    PartOf(*tank, Back).TakeDamage(*tank, 5.0f, false);
    // Each part gets the full 10, not a share of it: the turret goes from 30 to 20, and the back
    // from 5 to 0, where it stops instead of going below.
    tank->RepairDamageParts(10.0f);
    EXPECT_FLOAT_EQ(PartOf(*tank, Turret).Damage, 20.0f);
    EXPECT_FLOAT_EQ(PartOf(*tank, Back).Damage, 0.0f);
}

}  // namespace
