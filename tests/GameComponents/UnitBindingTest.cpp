// The unit's model binding: damage parts, engine locator, supply boxes and the priority check.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/AirfieldDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using desctest::CacheModel;
using objects::UnitDesc;
using Parts = struct UnitDesc::DamageParts;

using Names = std::vector<std::wstring>;
using Member = std::int32_t Parts::*;

// The order matters to failure messages: ExpectParts prints the index plus one as the member
// number, so BodyGroup, the fifth entry, is reported as member 5. A member left out of this table
// is not checked by ExpectParts.
const Member kAllMembers[] = {
    &Parts::TurretZone,       &Parts::TurretGroup,           &Parts::TurretDestroyedGroup,
    &Parts::Unused4,          &Parts::BodyGroup,             &Parts::BodyDestroyedGroup,
    &Parts::LeftZone,         &Parts::LeftTrackGroup,        &Parts::LeftTrackDestroyedGroup,
    &Parts::LeftTrackDestroyedGroup2, &Parts::RightZone,     &Parts::RightTrackGroup,
    &Parts::RightTrackDestroyedGroup, &Parts::RightTrackDestroyedGroup2, &Parts::GunZone,
    &Parts::GunGroup,         &Parts::GunDestroyedGroup,     &Parts::ChassisZone,
    &Parts::Unused19,         &Parts::Unused20,              &Parts::FrontZone,
    &Parts::BackZone,         &Parts::CrewZone,              &Parts::CargoZone,
    &Parts::Unused25,
};

// Every member is -1 but those listed.
void ExpectParts(const Parts& parts, const std::vector<std::pair<Member, std::int32_t>>& set) {
    // The walk goes over the table of members and not over `set`, so a part that was bound by
    // mistake fails just like one that was missed. If `set` names a member twice, the last value
    // counts.
    for (std::size_t i = 0; i < std::size(kAllMembers); ++i) {
        std::int32_t expected = -1;
        for (const auto& [member, value] : set) {
            if (member == kAllMembers[i]) {
                expected = value;
            }
        }
        EXPECT_EQ(parts.*kAllMembers[i], expected) << "member " << i + 1;
    }
}

enum Kind { Tank, Cannon, Soldier, Airfield };

// Gives a new unit on each call, so no case inherits parts bound by an earlier one. Tank falls
// under `default`, which also leaves no path without a return.
common::counted_ptr<UnitDesc> MakeUnit(Kind kind) {
    switch (kind) {
    case Cannon:
        return common::counted_ptr<UnitDesc>(new objects::CannonDesc);
    case Soldier:
        return common::counted_ptr<UnitDesc>(new objects::SoldierDesc);
    case Airfield:
        return common::counted_ptr<UnitDesc>(new objects::AirfieldDesc);
    default:
        return common::counted_ptr<UnitDesc>(new objects::TankDesc);
    }
}

class UnitBinding : public testing::Test {
protected:
    // `dir` must be declared before `log`: the log's path is built from it, and members are
    // destroyed in reverse order, so the capture ends before the folder object does.
    testsupport::TempDir dir;
    const testsupport::LogCapture log{dir / "log.txt"};
};

// Binds a new unit to a small made-up model for each case. The expected numbers are positions in
// that case's own name lists, so reordering a list changes the values that must be expected.
TEST_F(UnitBinding, DamagePartsFollowTheModelNames) {
    // Shared by the soldier and airfield cases. These are names a tank would bind given the
    // matching zones, so the empty part lists there show that the unit's class, not a lack of
    // groups, keeps the parts at -1.
    const Names everything = {L"turret", L"turret_destroyed", L"body", L"body_destroyed", L"gun", L"gun_destroyed",
                              L"track_left", L"track_left_destroyed"};
    const struct {
        const char* name;
        Kind kind;
        // The order of names is often shuffled to show that lookup goes by name. With the groups
        // track_left, track_left_02_destroyed and track_left_01_destroyed, the track is 0, the
        // first destroyed group 2 and the second 1.
        Names groups, zones, locators;
        // Holds just the parts that must differ from -1. A zone and its groups are indexed
        // separately: for the cannon at front and back, FrontZone 0 and BackZone 1 count in
        // `zones`, while GunGroup 2 counts in `groups`.
        std::vector<std::pair<Member, std::int32_t>> parts;
        // locator_engine wins over locator_body wherever it stands: with the body locator at 0 and
        // the engine locator at 1 the result is 1. Without an engine locator the body's index is
        // taken, and -1 means that neither was bound.
        std::int32_t engine;
        std::vector<std::string> logged;  // the parts named by "Incorrect damage part(m.mdl): %s"
    } cases[] = {
        {"soldier untouched", Soldier, everything,
         {L"damagezone_turret", L"damagezone_front", L"damagezone_left"}, {L"locator_engine"}, {}, -1, {}},
        {"airfield untouched", Airfield, everything, {L"damagezone_turret", L"damagezone_crew"}, {L"locator_body"},
         {}, -1, {}},
        {"turret without its destroyed group", Tank, {L"turret"}, {L"damagezone_turret"}, {},
         {{&Parts::TurretZone, 0}, {&Parts::TurretGroup, 0}}, -1, {"turret"}},
        {"groups without their zone", Tank, {L"turret", L"turret_destroyed", L"GUN", L"gun_destroyed"}, {}, {},
         {}, -1, {}},
        {"gun zone, names in any case", Tank, {L"Gun_Destroyed", L"gun"}, {L"DamageZone_Gun"}, {},
         {{&Parts::GunZone, 0}, {&Parts::GunGroup, 1}, {&Parts::GunDestroyedGroup, 0}}, -1, {}},
        {"cannon at front and back binds its gun", Cannon, {L"body", L"body_destroyed", L"gun", L"gun_destroyed"},
         {L"damagezone_front", L"damagezone_back"}, {},
         {{&Parts::FrontZone, 0}, {&Parts::BackZone, 1}, {&Parts::GunGroup, 2}, {&Parts::GunDestroyedGroup, 3}},
         -1, {}},
        {"tank at front and back binds its body", Tank, {L"body", L"body_destroyed", L"gun", L"gun_destroyed"},
         {L"damagezone_front", L"damagezone_back"}, {},
         {{&Parts::FrontZone, 0}, {&Parts::BackZone, 1}, {&Parts::BodyGroup, 0}, {&Parts::BodyDestroyedGroup, 1}},
         -1, {}},
        {"tank body looked up again at the back", Tank, {L"body"}, {L"damagezone_front", L"damagezone_back"}, {},
         {{&Parts::FrontZone, 0}, {&Parts::BackZone, 1}, {&Parts::BodyGroup, 0}}, -1, {"body", "body"}},
        {"cannon at the front without gun groups", Cannon, {L"body", L"body_destroyed"}, {L"damagezone_front"}, {},
         {{&Parts::FrontZone, 0}}, -1, {"gun"}},
        {"one destroyed left track", Tank,
         {L"track_left", L"track_left_destroyed", L"track_left_01_destroyed", L"track_left_02_destroyed"},
         {L"damagezone_left"}, {},
         {{&Parts::LeftZone, 0}, {&Parts::LeftTrackGroup, 0}, {&Parts::LeftTrackDestroyedGroup, 1}}, -1, {}},
        {"two destroyed left tracks", Tank,
         {L"track_left", L"track_left_02_destroyed", L"track_left_01_destroyed"}, {L"damagezone_left"}, {},
         {{&Parts::LeftZone, 0}, {&Parts::LeftTrackGroup, 0}, {&Parts::LeftTrackDestroyedGroup, 2},
          {&Parts::LeftTrackDestroyedGroup2, 1}},
         -1, {}},
        {"left zone without its track", Tank, {L"track_left_destroyed"}, {L"damagezone_left"}, {},
         {{&Parts::LeftZone, 0}}, -1, {"track_left"}},
        {"right track without the left", Tank, {L"track_right", L"track_right_01_destroyed"},
         {L"damagezone_right"}, {},
         {{&Parts::RightZone, 0}, {&Parts::RightTrackGroup, 0}, {&Parts::RightTrackDestroyedGroup, 1}}, -1,
         {"track_right"}},
        {"crew zone without a body", Tank, {L"body_destroyed"},
         {L"damagezone_chassis", L"damagezone_cargo", L"damagezone_crew"}, {},
         {{&Parts::ChassisZone, 0}, {&Parts::CargoZone, 1}, {&Parts::CrewZone, 2}, {&Parts::BodyDestroyedGroup, 0}},
         -1, {}},
        {"engine from the body locator", Tank, {}, {}, {L"x", L"locator_body"}, {}, 1, {}},
        {"engine locator first", Tank, {}, {}, {L"locator_body", L"Locator_Engine"}, {}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture lasts for the whole test, so its text grows from case to case. The length
        // before binding marks where this case's messages begin.
        const std::string before = log.Contents();
        const common::counted_ptr<UnitDesc> unit = MakeUnit(c.kind);
        // CacheModel takes locators, groups and zones in that order, unlike the fields of the
        // case. All three are lists of the same type, so a swap would still compile and bind the
        // wrong names.
        unit->BindModel(*CacheModel(L"m.mdl", c.locators, c.groups, c.zones));
        ExpectParts(unit->DamageParts, c.parts);
        EXPECT_EQ(unit->EngineLocator, c.engine);
        std::vector<std::string> logged;
        std::istringstream lines(log.Contents().substr(before.size()));
        const std::string prefix = " Incorrect damage part(m.mdl): ";
        for (std::string line; std::getline(lines, line);) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. The leading blank in the prefix belongs to the message;
            // other log lines are passed over.
            if (line.rfind(prefix, 0) == 0) {
                logged.push_back(line.substr(prefix.size()));
            }
        }
        // Order and repeats count too: a tank with a body group but no destroyed one, having both
        // front and back zones, must report "body" twice, once for each zone.
        EXPECT_EQ(logged, c.logged);
    }
}

// Checks the numbered chain of box groups, which starts at boxes_01, and that units with another
// supply type leave it alone even when the model has such a group.
TEST_F(UnitBinding, OnlySuppliersLookUpTheirBoxes) {
    const struct {
        const char* name;
        std::int32_t supplyType;
        Names groups;
        // The count is not simply the number of bound entries. With boxes_01, boxes_02 and
        // boxes_04 the first two stay bound as 0 and 1, yet the count is 0 and the model is logged
        // as incorrect.
        std::int32_t count;
        std::int32_t boxes[4];
        bool logged;
    } cases[] = {
        {"one box", objects::SupplyType::Supplier, {L"x", L"boxes_01"}, 1, {1, -1, -1, -1}, false},
        {"four boxes", objects::SupplyType::Supplier, {L"boxes_04", L"boxes_03", L"boxes_02", L"Boxes_01"}, 4,
         {3, 2, 1, 0}, false},
        {"a gap ends the chain", objects::SupplyType::Supplier, {L"boxes_01", L"boxes_02", L"boxes_04"}, 0,
         {0, 1, -1, -1}, true},
        {"no boxes", objects::SupplyType::Supplier, {L"boxes_02"}, 0, {-1, -1, -1, -1}, true},
        {"a refueller has none", objects::SupplyType::Refueller, {L"boxes_01"}, 0, {-1, -1, -1, -1}, false},
        {"a doctor has none", objects::SupplyType::Doctor, {L"boxes_01"}, 0, {-1, -1, -1, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = log.Contents();
        objects::TankDesc unit;
        // Differs from the cached name m.mdl on purpose of the check below: the boxes message must
        // name the desc's ModelFile, whereas the damage part messages name the model itself.
        unit.ModelFile = L"units/truck.mdl";
        unit.SupplyType = c.supplyType;
        unit.BindModel(*CacheModel(L"m.mdl", {}, c.groups));
        EXPECT_EQ(unit.BoxCount, c.count);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(unit.BoxFrameGroups[i], c.boxes[i]) << i;
        }
        // Compares all the text added by this binding, so a case that should stay silent fails on
        // any message, not just on one about boxes.
        EXPECT_EQ(log.Contents().substr(before.size()), c.logged ? " Incorrect boxes for model(units/truck.mdl)\n" : "");
    }
}

// A desc may be bound more than once, so binding must reset what the new model lacks. One unit
// goes from a rich model to a poor one and is compared with a unit that only ever saw the poor
// one.
TEST_F(UnitBinding, ASecondBindingGivesWhatAFirstWould) {
    const Names fullGroups = {L"turret", L"turret_destroyed", L"body", L"body_destroyed", L"track_left",
                              L"track_left_01_destroyed", L"track_left_02_destroyed", L"boxes_01", L"boxes_02",
                              L"boxes_03", L"boxes_04"};
    const Names fullZones = {L"damagezone_turret", L"damagezone_front", L"damagezone_left", L"damagezone_crew"};
    // The models are stored under their names first, since the bindings below fetch them from the
    // shared cache by those names.
    CacheModel(L"full.mdl", {L"locator_engine"}, fullGroups, fullZones);
    CacheModel(L"bare.mdl", {}, {L"boxes_01"}, {L"damagezone_back"});

    objects::TankDesc twice;
    objects::TankDesc once;
    // Both must be suppliers, or the box groups would not be looked up and the box checks would
    // prove nothing.
    twice.SupplyType = once.SupplyType = objects::SupplyType::Supplier;
    twice.BindModel(*models::ModelCache::Instance().GetModel(L"full.mdl"));
    // Makes sure that the first binding did fill the unit; otherwise there would be nothing left
    // over for the second one to clear.
    EXPECT_EQ(twice.BoxCount, 4);
    EXPECT_EQ(twice.EngineLocator, 0);
    twice.BindModel(*models::ModelCache::Instance().GetModel(L"bare.mdl"));
    once.BindModel(*models::ModelCache::Instance().GetModel(L"bare.mdl"));
    for (const Member member : kAllMembers) {
        EXPECT_EQ(twice.DamageParts.*member, once.DamageParts.*member);
    }
    // Equality with `once` would also hold if both were wrong in the same way, so the parts are
    // checked against fixed values as well.
    ExpectParts(twice.DamageParts, {{&Parts::BackZone, 0}});
    EXPECT_EQ(twice.EngineLocator, -1);
    EXPECT_EQ(twice.BoxCount, 1);
    // The first model bound boxes_02 here. The entry must go back to -1, not merely fall outside
    // the reduced count.
    EXPECT_EQ(twice.BoxFrameGroups[1], -1);
}

TEST_F(UnitBinding, TheArmamentsPriorityTableIsCheckedAgainstTheGuns) {
    objects::TankDesc unit;
    unit.ModelFile = L"units/tank.mdl";
    // Two guns with no priorities given: binding must report the table and leave 16 rows, with a
    // weight of 1 for each of the two guns in the row checked.
    unit.ArmamentDesc.GunDescs.resize(2);
    unit.BindModel(*CacheModel(L"m.mdl", {}));
    // This has to stop the test on failure, because the next line indexes row 15, which exists
    // only if the size is right.
    ASSERT_EQ(unit.ArmamentDesc.PriorityTable.size(), 16u);
    EXPECT_EQ(unit.ArmamentDesc.PriorityTable[15], (std::vector<float>{1.0f, 1.0f}));
    EXPECT_NE(log.Contents().find("Incorrect PriorityArray in units/tank.mdl"), std::string::npos);
}

}  // namespace
