// The descs of houses, ruins, stands, trees and mines: their records, Lua keys and bindings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/LuaTestSupport.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/StandDesc.h"
#include "GameComponents/descs/TreeDesc.h"
#include "support/LogCapture.h"

namespace {

using desctest::CacheModel;
using desctest::DescFolders;
using desctest::Fixture;
using objects::HouseDesc;

using Names = std::vector<std::wstring>;
using Part = HouseDesc::DamagePart;

// Checks how the descs of scenery bind to models, come back from XML and pass through Lua tables.
// A test builds a desc in memory or reads one from its folder, and the binding tests use models
// that CacheModel has set up, either passed in directly or found through GetModel. Each test has
// its own folder and log capture, while the registry is a shared singleton, so the fixture
// initializes it again every time. The fixture also writes ruin.dsc in advance, because reading a
// record drops the names of ruins that do not exist.
class SceneryDescs : public testing::Test {
protected:
    SceneryDescs() {
        registry.Initialize(true);
        descs::WriteDescXml(descs::CreateDesc<objects::RuinDesc>(), L"ruin.dsc", folders.Descs());
    }

    template <class T>
    common::counted_ptr<T> Read(const std::wstring& name) {
        return desctest::ReadAs<T>(folders, name);
    }
    // Copies a stored record into the test's folder under one fixed name and reads it from there,
    // so a second call in the same test overwrites the file of the first.
    template <class T>
    common::counted_ptr<T> ReadFixture(const std::string& fixture) {
        folders.WriteDesc("fixture.dsc", Fixture(fixture));
        return Read<T>(L"fixture.dsc");
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    // Declared after folders, because its path is built from folders.dir and members are
    // constructed in order of declaration. It is also destroyed first, while folders still exists.
    const testsupport::LogCapture log{folders.dir / "log.txt"};
};

// One row of an expected table. The last three columns are indices into the model's frame groups
// and locators, with -1 for none. The zone index has no column, since it must equal the row's own
// place.
struct ExpectedPart {
    std::int32_t kind;
    const wchar_t* name;
    float share;
    std::int32_t group, debrisGroup, debrisLocator;
};

// Compares the parts by position. The size check is fatal because the loop indexes DamageParts by
// the expected count; as an ASSERT it leaves this function, but the calling test goes on.
void ExpectParts(const HouseDesc& house, const std::vector<ExpectedPart>& expected) {
    ASSERT_EQ(house.DamageParts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Part& part = house.DamageParts[i];
        EXPECT_EQ(part.ZoneIndex, static_cast<std::int32_t>(i));
        EXPECT_EQ(part.Kind, expected[i].kind);
        EXPECT_EQ(part.Name, expected[i].name);
        EXPECT_FLOAT_EQ(part.HealthShare, expected[i].share);
        EXPECT_EQ(part.FrameGroup, expected[i].group);
        EXPECT_EQ(part.DebrisFrameGroup, expected[i].debrisGroup);
        EXPECT_EQ(part.DebrisLocator, expected[i].debrisLocator);
    }
}

TEST_F(SceneryDescs, DamagePartsShareTheHealthByKind) {
    // The health is dealt out by kind: of 1000 the walls together get 700, the corners 300, the
    // interior 333, the roofs 10 and the basement the full 1000, so the shares are not meant to
    // add up to the health. Parts of one kind split their sum evenly, which gives the two roofs 10
    // / 2 = 5 each.
    const models::ModelPtr model = CacheModel(
        L"house.mdl", {L"locator_debris_w1", L"locator_debris_roof2"},
        {L"basement", L"interior", L"roof1", L"roof2", L"wall_w1", L"corner_nw", L"debris_w1", L"debris_roof2"},
        {L"damagezone_basement", L"damagezone_interior", L"damagezone_roof1", L"damagezone_roof2",
         L"damagezone_w1", L"damagezone_nw"});
    HouseDesc house;
    house.BuildDamageParts(*model, 1000.0f);
    // The last three columns are positions in the lists above. The part roof2 is frame group 3,
    // its debris is group 7 and its debris locator 1, while roof1 has neither sort of debris and
    // gets -1 twice. The zone w1 becomes a wall and nw a corner.
    ExpectParts(house, {
                           {Part::Basement, L"basement", 1000.0f, 0, -1, -1},
                           {Part::Interior, L"interior", 333.0f, 1, -1, -1},
                           {Part::Roof, L"roof1", 5.0f, 2, -1, -1},
                           {Part::Roof, L"roof2", 5.0f, 3, 7, 1},
                           {Part::Wall, L"wall_w1", 700.0f, 4, 6, 0},
                           {Part::Corner, L"corner_nw", 300.0f, 5, -1, -1},
                       });
    EXPECT_EQ(house.DebrisPartCount, 2);
    // This is also the baseline for the count further down: no such message has been logged so
    // far.
    EXPECT_EQ(log.Contents().find("has no frame group"), std::string::npos);

    // Names of one character, of no part and shorter than the prefix are walls; a part without
    // its group is told and kept.
    house.BuildDamageParts(*CacheModel(L"odd.mdl", {}, {L"corner_xy"},
                                       {L"damagezone_a", L"damagezone_", L"dz", L"damagezone_b2", L"damagezone_xy"}),
                           100.0f);
    // Four walls share 70 of the 100, which is 17.5 each, and the single corner takes 30. Both b2
    // and xy have two characters, yet the first is a wall and the second a corner. The second
    // build replaces the six parts of the first, so five remain and the zone indices start at 0
    // again.
    ExpectParts(house, {
                           {Part::Wall, L"wall_a", 17.5f, -1, -1, -1},
                           {Part::Wall, L"wall_", 17.5f, -1, -1, -1},
                           {Part::Wall, L"wall_", 17.5f, -1, -1, -1},
                           {Part::Wall, L"wall_b2", 17.5f, -1, -1, -1},
                           {Part::Corner, L"corner_xy", 30.0f, 0, -1, -1},
                       });
    EXPECT_EQ(house.DebrisPartCount, 0);
    // The four walls have no group in this model. The corner has group 0 and is not reported.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "has no frame group"), 4u);
    EXPECT_NE(log.Contents().find("Damagezone (wall_a) at model (odd.mdl) has no frame group"), std::string::npos);
}

TEST_F(SceneryDescs, EveryHouseBindingStartsAfresh) {
    // Locator_FirePosition_02 is spelled in another case than the first fire position and must
    // still be found. The entrance stands between the two, so the fire positions are indices 0 and
    // 2.
    CacheModel(L"house.mdl",
               {L"locator_fireposition_01", L"locator_entrance", L"Locator_FirePosition_02", L"locator_debris_1"},
               {L"wall_1", L"debris_1", L"debris_2", L"roof", L"debris_roof"},
               {L"damagezone_1", L"damagezone_2", L"damagezone_roof", L"damagezone_basement", L"damagezone_nw"});
    const common::counted_ptr<HouseDesc> house(new HouseDesc);
    house->ModelFile = L"house.mdl";
    house->Garrison = 1 << 30;  // reserves no more than the model can fill
    house->Health = 1000.0f;
    // The same desc is bound twice. If a binding added to the old lists instead of starting over,
    // the second pass would find four fire positions and ten parts.
    for (int binding = 0; binding < 2; ++binding) {
        SCOPED_TRACE(binding);
        // Binding happens inside this call, and the checks that follow rest on it.
        ASSERT_NE(house->GetModel(), nullptr);
        EXPECT_EQ(house->FirePositions, (std::vector<std::int32_t>{0, 2}));
        EXPECT_EQ(house->EntranceLocator, 1);
        EXPECT_EQ(house->DamageParts.size(), 5u);
        // Three of the five parts have debris.
        EXPECT_EQ(house->DebrisPartCount, 3);
        // The zones 1 and 2 are both walls, so each takes half of 700.
        EXPECT_FLOAT_EQ(house->DamageParts[0].HealthShare, 350.0f);
        EXPECT_EQ(house->DamageParts[0].DebrisLocator, 3);
        // A new health reaches the parts only with the next binding.
        house->Health = 2000.0f;
        // Part 3 is the basement, which gets the whole health. It still shows 1000 and not 2000,
        // because the shares were worked out when the model was bound.
        EXPECT_FLOAT_EQ(house->DamageParts[3].HealthShare, 1000.0f);
        // The old health is restored before the model is dropped, so that the next pass can expect
        // the same shares. Without a model, GetModel binds again.
        house->Health = 1000.0f;
        house->Model = nullptr;
    }
}

TEST_F(SceneryDescs, HouseRecordsOfEveryVersionRead) {
    const common::counted_ptr<HouseDesc> house(new HouseDesc);
    // These are the values of a new desc. The record of version 3 further down must end up with
    // the same ones for the members it lacks.
    EXPECT_EQ(house->EntranceLocator, -1);
    EXPECT_EQ(house->AdjustVisibilityRange, 1.0f);
    EXPECT_EQ(house->MicroAITimeout, 50);
    EXPECT_FLOAT_EQ(house->DamageToInside, 0.1f);
    // The values differ from the defaults, so a member that is lost on the way shows up in the
    // comparison.
    house->ModelFile = L"house.mdl";
    house->Garrison = 4;
    house->DestructionRules = L"roof first";
    house->AdjustVisibilityRange = 0.5f;
    // The timeout is held in epochs of a tenth of a second and written in seconds, so 22 becomes
    // 2.2. The odd digits in the XML are 2.2 in single precision.
    house->MicroAITimeout = 22;
    house->RoofBreakEffect = L"a.dsc";
    house->WallBreakEffect = L"b.dsc";
    house->SmokeHouseEffect = L"c.dsc";
    house->DeadDecal = L"d.dcd";
    house->DamageToInside = 0.25f;
    std::string xml = desctest::ExpectRoundTrip(house, folders);
    EXPECT_NE(xml.find("<MicroAITimeout>2.200000048e+00</MicroAITimeout>"), std::string::npos);
    // Seconds truncate to epochs.
    xml.replace(xml.find("2.200000048e+00"), 15, "2.25");
    folders.WriteDesc("timeout.dsc", xml);
    // 2.25 seconds are 22.5 epochs, and the half is cut off.
    EXPECT_EQ(Read<HouseDesc>(L"timeout.dsc")->MicroAITimeout, 22);

    // Version 3 stops after the visibility range: the rest keep their defaults.
    const auto v3 = ReadFixture<HouseDesc>("house_v3.xml");
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->Garrison, 3);
    EXPECT_EQ(v3->DestructionRules, L"walls first");
    EXPECT_EQ(v3->AdjustVisibilityRange, 1.5f);
    EXPECT_EQ(v3->MicroAITimeout, 50);
    EXPECT_EQ(v3->RoofBreakEffect, L"Effects/buildings/roof_break.dsc");
    EXPECT_EQ(v3->WallBreakEffect, L"Effects/buildings/stone_brick_big.dsc");
    EXPECT_EQ(v3->SmokeHouseEffect, L"Effects/smoke/house_bigger.dsc");
    EXPECT_EQ(v3->DeadDecal, L"spot_08.dcd");
    EXPECT_FLOAT_EQ(v3->DamageToInside, 0.1f);
    EXPECT_EQ(v3->Name, L"Small house");
    // The name is kept because the fixture's constructor has written ruin.dsc.
    EXPECT_EQ(v3->RuinDescs, Names{L"ruin.dsc"});
}

TEST_F(SceneryDescs, RuinRecordsCarryTheirOwnSelectionOfMembers) {
    // The script has to exist when the record is read, or LuaScript would come back empty, as it
    // does at the end of this test.
    folders.WriteScript("ruin.lua", "-- smoulders\n");
    const auto v0 = ReadFixture<objects::RuinDesc>("ruin_v0.xml");
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->Sounds.IdleSound, L"Rubble");
    EXPECT_EQ(v0->Sounds.DeathSound, L"");
    EXPECT_EQ(v0->TimeToLive, 22);
    EXPECT_EQ(v0->Transparency, 0.25f);
    EXPECT_EQ(v0->VehiclePassability, 30);
    EXPECT_EQ(v0->HumanPassability, 70);
    EXPECT_EQ(v0->LuaScript, L"ruin.lua");
    EXPECT_TRUE(v0->RuinDescs.empty());
    // The game-object members a ruin's record lacks keep their defaults.
    EXPECT_EQ(v0->Health, 100.0f);
    EXPECT_EQ(v0->BoundingBox.Origin, math::vec3(0.0f, 1.0f, 0.0f));

    // Written again: the newest version, with the lists, and its references checked on reading.
    v0->RuinDescs = {L"ruin.dsc", L"gone.dsc"};
    // The empty name is dropped on reading, while a.dcd stays although the test creates no such
    // file. The effect list names nothing but an unknown desc and so comes back empty.
    v0->DecalDescs = {L"", L"a.dcd"};
    v0->EffectDescs = {L"gone.dsc"};
    v0->EffectLocator = 2;
    descs::WriteDescXml(v0, L"ruin_v2.dsc", folders.Descs());
    const std::string xml = testsupport::ReadFileBytes(folders.DescPath("ruin_v2.dsc"));
    // An XML archive is read in sequence, so the order of the elements is part of the format.
    EXPECT_LT(xml.find("<HumanPassability>"), xml.find("<LuaScriptName>"));
    EXPECT_NE(xml.find("<Sounds class_id"), std::string::npos);
    // The script is removed after the record has been written, so it is the reading that clears
    // LuaScript. The caches are emptied so that nothing loaded earlier can answer for the file.
    std::filesystem::remove(folders.dir / "Scripts" / "ruin.lua");
    registry.ClearCaches();
    const auto v2 = Read<objects::RuinDesc>(L"ruin_v2.dsc");
    // An unknown ruin is taken out of the list and named in the log, and the rest of the record is
    // still read.
    EXPECT_EQ(v2->RuinDescs, Names{L"ruin.dsc"});
    EXPECT_EQ(v2->DecalDescs, Names{L"a.dcd"});
    EXPECT_TRUE(v2->EffectDescs.empty());
    EXPECT_EQ(v2->EffectLocator, 2);
    EXPECT_EQ(v2->TimeToLive, 22);
    EXPECT_EQ(v2->LuaScript, L"");
    EXPECT_NE(log.Contents().find("Unknown desc(gone.dsc) in "), std::string::npos);
}

TEST_F(SceneryDescs, SuppliersTakeOneOrFourBoxGroupsInARow) {
    // A row lists the frame groups of a model in their order there, and boxes gives the group
    // found for boxes 1 to 4. With boxes_02 before boxes_01, box 1 is group 1 and box 2 is group
    // 0, hence {1, 0, -1, -1}. Two boxes are not enough for a supplier, so the count is 0 and a
    // message is logged, although the two groups stay recorded.
    const struct {
        const char* name;
        std::int32_t supplyType;
        Names groups;
        std::int32_t count;
        // The search stops at the first missing number. With boxes_01 and boxes_03 only box 1 is
        // taken, and with boxes_02 alone none is. A repairer uses no boxes, so its four groups are
        // ignored without a message.
        std::int32_t boxes[4];
        bool logged;
    } cases[] = {
        {"supplier with two", objects::SupplyType::Supplier, {L"boxes_02", L"boxes_01"}, 0, {1, 0, -1, -1}, true},
        {"supplier with four", objects::SupplyType::Supplier, {L"boxes_04", L"boxes_03", L"boxes_02", L"boxes_01"},
         4, {3, 2, 1, 0}, false},
        {"refueller with one", objects::SupplyType::Refueller, {L"boxes_01", L"boxes_03"}, 1, {0, -1, -1, -1}, false},
        {"refueller with none", objects::SupplyType::Refueller, {L"boxes_02"}, 0, {-1, -1, -1, -1}, true},
        {"repairer", objects::SupplyType::Repairer, {L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"}, 0,
         {-1, -1, -1, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects::StandDesc stand;
        stand.ModelFile = L"stand.mdl";
        // The type must be set before BindModel, which chooses by it how many boxes are right.
        stand.SupplyType = c.supplyType;
        // The log grows from case to case, so a case looks only at what was added after this
        // point.
        const std::size_t before = log.Contents().size();
        // Bound twice, first to a model with all four, the count is that of the last model.
        stand.BindModel(*CacheModel(L"full.mdl", {}, {L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"}));
        stand.BindModel(*CacheModel(L"stand.mdl", {}, c.groups));
        EXPECT_EQ(stand.BoxCount, c.count);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(stand.BoxFrameGroups[i], c.boxes[i]) << i;
        }
        EXPECT_EQ(log.Contents().substr(before).find("Incorrect boxes for model(stand.mdl)") != std::string::npos,
                  c.logged);
    }
}

TEST_F(SceneryDescs, AStandWithoutAnAllGroupTakesItsFirstPart) {
    objects::StandDesc stand;
    // With no group named all, part_a is taken and the x before it is passed over.
    stand.BindModel(*CacheModel(L"a.mdl", {}, {L"x", L"part_a"}));
    EXPECT_EQ(stand.AllFrameGroup, 1);
    // Here all is preferred, although part_a comes first.
    stand.BindModel(*CacheModel(L"b.mdl", {}, {L"part_a", L"all"}));
    EXPECT_EQ(stand.AllFrameGroup, 1);
    // The model has neither, and the 1 left by the binding before must give way to -1.
    stand.BindModel(*CacheModel(L"c.mdl", {}, {L"x"}));
    EXPECT_EQ(stand.AllFrameGroup, -1);
}

TEST_F(SceneryDescs, StandTreeAndMineRecordsRoundTripAndOldOnesKeepDefaults) {
    const common::counted_ptr<objects::StandDesc> stand(new objects::StandDesc);
    stand->DieExplosionDesc = L"Detonations/shell_small.dsc";
    EXPECT_NE(desctest::ExpectRoundTrip(stand, folders).find("<DieExplosionDesc>Detonations/shell_small.dsc<"),
              std::string::npos);

    const common::counted_ptr<objects::TreeDesc> tree(new objects::TreeDesc);
    EXPECT_EQ(tree->CrownLevel, 20);
    EXPECT_EQ(tree->DestructionEffect, L"Effects/trees/tree.dsc");
    EXPECT_EQ(tree->LeavesEffect, L"Effects/trees/green_tree_splash.dsc");
    tree->CrownLevel = 35;
    tree->WaveEffect = L"w.dsc";
    std::string xml = desctest::ExpectRoundTrip(tree, folders);
    EXPECT_NE(xml.find("<CrownLevel>35</CrownLevel>"), std::string::npos);
    // Version 0 of the tree stops after its base.
    const std::size_t from = xml.find("\t<CrownLevel>");
    // The cut runs from the first member of the tree itself to the closing tag, which leaves the
    // base whole. The version attribute has to be lowered as well, since it tells the reader which
    // members to expect.
    xml.erase(from, xml.find("</Desc>") - from);
    const std::string v1 = "class_name=\"TreeDesc\" tracking_level=\"1\" version=\"1\"";
    xml.replace(xml.find(v1), v1.size(), "class_name=\"TreeDesc\" tracking_level=\"1\" version=\"0\"");
    folders.WriteDesc("tree_v0.dsc", xml);
    const auto v0 = Read<objects::TreeDesc>(L"tree_v0.dsc");
    ASSERT_NE(v0, nullptr);
    // The default returns, not the 35 that was cut from the record.
    EXPECT_EQ(v0->CrownLevel, 20);
    EXPECT_EQ(v0->WaveEffect, L"Effects/trees/green_tree_touch.dsc");

    const common::counted_ptr<objects::MineDesc> mine(new objects::MineDesc);
    EXPECT_EQ(mine->Type, 0);
    mine->DetonationDescName = L"Detonations/mine.dsc";
    mine->Type = objects::MineType::Personal;
    xml = desctest::ExpectRoundTrip(mine, folders);
    // The base is a nested element with a class version of its own, so a new version of the base
    // changes this text even if the mine stays as it is.
    EXPECT_NE(xml.find("<BaseType class_id=\"1\" tracking_level=\"0\" version=\"18\">"), std::string::npos);
    EXPECT_NE(xml.find("<Type>1</Type>"), std::string::npos);
}

// Adds a Lua state that lives as long as one test; the tests on the plain fixture run without it.
class SceneryDescsLua : public SceneryDescs {
protected:
    luatest::AlertedState state;
};

TEST_F(SceneryDescsLua, ClassKeysFollowTheGameObjectKeys) {
    const common::counted_ptr<HouseDesc> house(new HouseDesc);
    house->MicroAITimeout = 25;
    const common::counted_ptr<objects::StandDesc> stand(new objects::StandDesc);
    stand->DieExplosionDesc = L"boom.dsc";
    const common::counted_ptr<objects::TreeDesc> tree(new objects::TreeDesc);
    const common::counted_ptr<objects::MineDesc> mine(new objects::MineDesc);
    // The four tables become globals of one state, so a single script can read or change them
    // together.
    const struct {
        const char* global;
        objects::GameObjectDesc* desc;
    } tables[] = {{"house", house.get()}, {"stand", stand.get()}, {"tree", tree.get()}, {"mine", mine.get()}};
    for (const auto& table : tables) {
        // ToLua leaves its table on the stack and returns 1 for it. SetGlobal takes it off again.
        ASSERT_EQ(table.desc->ToLua(state, L"x.dsc"), 1);
        state.SetGlobal(table.global);
    }
    // 25 epochs show as 2.5 seconds. 0.10000000149012 is the single-precision 0.1 widened to a Lua
    // number and printed with 14 digits. Nothing stands before the bar because the house has no
    // model name. The mine's own members read as nil: its table has shared keys such as Class, but
    // neither Type nor DetonationDescName.
    EXPECT_EQ(state.Eval("result = house.MicroAITimeout .. ' ' .. house.Garrison .. ' ' .. house.DeadDecal .. ' ' .. "
                         "house.DamageToInside .. ' ' .. house.ModelName .. '|' .. stand.DieExplosionDesc .. ' ' .. "
                         "tree.CrownLevel .. ' ' .. tree.LeavesEffect .. ' ' .. tostring(mine.Type) .. ' ' .. "
                         "tostring(mine.DetonationDescName) .. ' ' .. mine.Class"),
              "2.5 0 spot_08.dcd 0.10000000149012 |boom.dsc 20 Effects/trees/green_tree_splash.dsc nil nil Mine");
    // Usable values are mixed with others that must have no effect. A number is no name, so
    // RoofBreakEffect keeps its default, and mine.Type is a key that FromLua does not read.
    // Fractions are cut off: 12.7 gives crown level 12, and 2.25 seconds give 22 epochs.
    state.Eval("house.MicroAITimeout = 2.25 house.Garrison = 6 house.RoofBreakEffect = 7 "
               "house.AdjustVisibilityRange = 0.5 stand.DieExplosionDesc = 'other.dsc' tree.CrownLevel = 12.7 "
               "tree.WaveEffect = 'wave.dsc' house.Health = 10 mine.Type = 1");
    for (const auto& table : tables) {
        state.GetGlobal(table.global);
        table.desc->FromLua(state);
        // FromLua must leave the stack as it was, with just the table on it. SetTop then clears it
        // for the next round.
        EXPECT_EQ(state.GetTop(), 1);
        state.SetTop(0);
    }
    EXPECT_EQ(house->MicroAITimeout, 22);
    EXPECT_EQ(house->Garrison, 6);
    EXPECT_EQ(house->RoofBreakEffect, L"Effects/buildings/roof_break.dsc");
    EXPECT_EQ(house->AdjustVisibilityRange, 0.5f);
    EXPECT_EQ(house->Health, 10.0f);
    EXPECT_EQ(stand->DieExplosionDesc, L"other.dsc");
    EXPECT_EQ(tree->CrownLevel, 12);
    EXPECT_EQ(tree->WaveEffect, L"wave.dsc");
    EXPECT_EQ(mine->Type, 0);
}

TEST_F(SceneryDescs, ATreeBindsItsPartsAndLoadsItsWaveEffect) {
    // A ruin desc serves as the effect, since the test checks that the name gets loaded and not
    // which class is behind it.
    descs::WriteDescXml(descs::CreateDesc<objects::RuinDesc>(), L"wave.dsc", folders.Descs());
    const common::counted_ptr<objects::TreeDesc> tree(new objects::TreeDesc);
    tree->ModelFile = L"tree.mdl";
    tree->WaveEffect = L"wave.dsc";
    // TRUNK and damagezone_Crown are in mixed case and must still match. The crown comes first in
    // both lists, so its indices are 0 and those of the trunk 1.
    CacheModel(L"tree.mdl", {}, {L"crown", L"TRUNK"}, {L"damagezone_Crown", L"damagezone_trunk"});
    // This call also loads the wave effect into the registry, so it has to come before the file is
    // removed.
    ASSERT_NE(tree->GetModel(), nullptr);
    EXPECT_EQ(tree->TrunkFrameGroup, 1);
    EXPECT_EQ(tree->CrownFrameGroup, 0);
    EXPECT_EQ(tree->TrunkDamageZone, 1);
    EXPECT_EQ(tree->CrownDamageZone, 0);
    // The effect's desc is cached: the file is no longer needed.
    std::filesystem::remove(folders.DescPath("wave.dsc"));
    EXPECT_NE(registry.GetDesc(L"wave.dsc"), nullptr);
    // Bound to a model without them, the parts are gone.
    tree->Model = nullptr;
    // The empty model takes the same name in the cache. GetModel finds it because the desc's own
    // pointer was cleared first.
    CacheModel(L"tree.mdl", {}, {}, {});
    tree->GetModel();
    EXPECT_EQ(tree->TrunkFrameGroup, -1);
    EXPECT_EQ(tree->CrownDamageZone, -1);
}

}  // namespace
