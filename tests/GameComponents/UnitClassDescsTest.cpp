// The unit classes' descs, the soldier's among them: their records of every version, their Lua
// additions and what each binds from its model. Old records are the current writing with the class version set back
// and the items after "BaseType" replaced by those the old version held.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/descs/CannonDesc.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/HarborDesc.h"
#include "GameComponents/descs/ShipDesc.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/SubmarineDesc.h"
#include "GameComponents/descs/TrainDesc.h"
#include "support/LogCapture.h"

namespace {

using desctest::CacheModel;
using desctest::DescFolders;
using objects::AirplaneDesc;
using objects::CannonDesc;
using objects::ShipDesc;
using objects::SoldierDesc;

// Builds old records by editing the text of a current one, so the base part always matches the
// present writer and a test spells out only the items of the class it is about.
class UnitClassDescs : public testing::Test {
protected:
    // Runs after the members below are constructed, so the folders and the log capture already
    // exist when the registry is initialized. The registry is a shared instance, not one made for
    // each test.
    UnitClassDescs() { registry.Initialize(true); }

    std::string Written(const descs::DescPtr& desc) {
        // The same file is overwritten on each call, so the text must be read back at once and not
        // fetched later from the file.
        descs::WriteDescXml(desc, L"written.dsc", folders.Descs());
        return testsupport::ReadFileBytes(folders.DescPath("written.dsc"));
    }

    // The desc of class T read from a record of `version` whose items after "BaseType" are
    // `items` (one per line, indented by one tab).
    template <class T>
    common::counted_ptr<T> ReadOld(unsigned int version, const std::string& items) {
        // The base items come from a default-constructed T, so whatever a test sees beyond the
        // defaults comes from `items`.
        std::string text = Written(descs::DescPtr(new T));
        const std::string key = " version=\"";
        // Searching from the <Desc tag finds the version of the desc's own class, not that of a
        // nested record. The blank in the key keeps it to an attribute, so an element such as
        // item_version does not match.
        const std::size_t at = text.find(key, text.find("<Desc ")) + key.size();
        // Replaces everything up to the closing quote, so the old and the new number may differ in
        // length, as with 9 and 10.
        text.replace(at, text.find('"', at) - at, std::to_string(version));
        // The line break and single tab pick the outermost closing tag. Units nest several base
        // records, and the inner ones are indented more deeply.
        const std::string base = "\n\t</BaseType>\n";
        const std::size_t from = text.find(base) + base.size();
        // Cuts from just after the base up to the end tag of the desc. Empty `items` leave a
        // record that has its base and nothing else, as in version 0 of ships and trains.
        text.replace(from, text.find("</Desc>") - from, items);
        folders.WriteDesc("old.dsc", text);
        return desctest::ReadAs<T>(folders, L"old.dsc");
    }

    // The names of the items after "BaseType" that the current writer gives.
    std::vector<std::string> ItemsAfterBase(const descs::DescPtr& desc) {
        // Kept in a named variable because the regex iterators refer into this string while the
        // loop runs.
        const std::string text = Written(desc);
        std::vector<std::string> names;
        // Exactly one tab before the bracket limits the match to direct items of the desc; nested
        // ones have more. Closing tags drop out because of their slash. Only letters are accepted,
        // so an item with a digit in its name would not be listed.
        const std::regex item("\n\t<([A-Za-z]+)[ >]");
        for (auto it = std::sregex_iterator(text.begin() + text.find("\n\t</BaseType>"), text.end(), item);
             it != std::sregex_iterator(); ++it) {
            names.push_back((*it)[1]);
        }
        return names;
    }

    // Must come before `log`, whose path lies in this folder; members are constructed in the order
    // of declaration.
    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    const testsupport::LogCapture log{folders.dir / "log.txt"};
};

using Items = std::vector<std::string>;

TEST_F(UnitClassDescs, CannonRecordsOfEveryVersion) {
    // A crew list that only version 0 held. It has no place in the desc, but it must be read past
    // correctly, or the DeadAnimation behind it would not come out as 4.
    const std::string gunCrew =
        "\t<GunCrew class_id=\"90\" tracking_level=\"0\" version=\"0\">\n\t\t<count>1</count>\n"
        "\t\t<item_version>0</item_version>\n\t\t<item class_id=\"91\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t<Locator>3</Locator>\n\t\t\t<DescName>Units/Infantry/rifleman.dsc</DescName>\n"
        "\t\t\t<Type>1</Type>\n\t\t</item>\n\t</GunCrew>\n";
    const struct {
        unsigned int version;
        std::string items;
        // Version 2 stores MinDragging as 3, but the desc must still end with -1; the stored value
        // counts only from version 3 on.
        std::int32_t minDragging;
    } cases[] = {
        {0, gunCrew + "\t<DeadAnimation>4</DeadAnimation>\n", -1},
        {1, "\t<DeadAnimation>4</DeadAnimation>\n", -1},
        {2, "\t<DeadAnimation>4</DeadAnimation>\n\t<MinDragging>3</MinDragging>\n", -1},
        {3, "\t<DeadAnimation>4</DeadAnimation>\n\t<MinDragging>3</MinDragging>\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const auto cannon = ReadOld<CannonDesc>(c.version, c.items);
        ASSERT_NE(cannon, nullptr);
        EXPECT_EQ(cannon->DeadAnimation, 4);
        EXPECT_EQ(cannon->MinDragging, c.minDragging);
    }
    const common::counted_ptr<CannonDesc> cannon(new CannonDesc);
    // Two different values that are not the defaults, so a round trip that lost or swapped the
    // items would show.
    cannon->DeadAnimation = 2;
    cannon->MinDragging = 5;
    EXPECT_EQ(ItemsAfterBase(cannon), (Items{"DeadAnimation", "MinDragging"}));
    desctest::ExpectRoundTrip(cannon, folders);
}

TEST_F(UnitClassDescs, AirplaneRecordsOfEveryVersion) {
    // The part that versions 8 and 9 share. It includes a bomb locator and lists of propeller and
    // wheel frames, which the current writer no longer gives; they stand between items that are
    // still wanted, so skipping them wrongly would spoil SlowdownSound and the items after it.
    const std::string v8 =
        "\t<ExplosionDescName>splash.dsc</ExplosionDescName>\n"
        "\t<FallSmokeDesc class_id=\"90\" tracking_level=\"0\" version=\"0\">\n\t\t<Name>smoke</Name>\n"
        "\t\t<Locator>2</Locator>\n\t\t<ParticleSystem>fall.psy</ParticleSystem>\n\t</FallSmokeDesc>\n"
        "\t<AccelerationSound>Start</AccelerationSound>\n\t<BombLocator>6</BombLocator>\n"
        "\t<StartedPropellerFrames>\n\t\t<count>2</count>\n\t\t<item_version>0</item_version>\n"
        "\t\t<item>1</item>\n\t\t<item>2</item>\n\t</StartedPropellerFrames>\n"
        "\t<StoppedPropellerFrames>\n\t\t<count>0</count>\n\t\t<item_version>0</item_version>\n"
        "\t</StoppedPropellerFrames>\n"
        "\t<WheelFrames>\n\t\t<count>1</count>\n\t\t<item_version>0</item_version>\n\t\t<item>9</item>\n"
        "\t</WheelFrames>\n"
        "\t<SlowdownSound>Stop</SlowdownSound>\n\t<FlyingHeight>80</FlyingHeight>\n"
        "\t<SlowdownDistance>120</SlowdownDistance>\n";
    const auto eight = ReadOld<AirplaneDesc>(8, v8 + "\t<AssaultAngle>30</AssaultAngle>\n"
                                                     "\t<AssaultMinHeight>15</AssaultMinHeight>\n");
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->ExplosionDescName, L"splash.dsc");
    EXPECT_EQ(eight->FallSmokeDesc.ParticleSystem, L"fall.psy");
    EXPECT_EQ(eight->FallSmokeDesc.Locator, 2);
    EXPECT_EQ(eight->AccelerationSound, L"Start");
    EXPECT_EQ(eight->SlowdownSound, L"Stop");
    EXPECT_FLOAT_EQ(eight->FlyingHeight, 80.0f);
    EXPECT_FLOAT_EQ(eight->SlowdownDistance, 120.0f);
    // Angles are degrees in the file and radians in the desc: 30 * pi / 180 = 0.5235988.
    EXPECT_FLOAT_EQ(eight->AssaultAngle, 0.5235988f);
    EXPECT_FLOAT_EQ(eight->AssaultMinHeight, 15.0f);
    // Version 8 has neither the height speed nor the airplane type, so both keep the values of a
    // new desc.
    EXPECT_FLOAT_EQ(eight->HeightSpeed, 0.0f);
    EXPECT_EQ(eight->AirplaneType, 0);
    // No -1 rule for the assault angle.
    const auto negative = ReadOld<AirplaneDesc>(8, v8 + "\t<AssaultAngle>-10</AssaultAngle>\n"
                                                        "\t<AssaultMinHeight>15</AssaultMinHeight>\n");
    EXPECT_FLOAT_EQ(negative->AssaultAngle, -10.0f * math::DegToRad);

    const auto nine = ReadOld<AirplaneDesc>(9, v8 + "\t<AssaultAngle>30</AssaultAngle>\n"
                                                    "\t<AssaultMinHeight>15</AssaultMinHeight>\n"
                                                    "\t<HeightSpeed>5</HeightSpeed>\n"
                                                    "\t<HeightAcceleration>2</HeightAcceleration>\n");
    ASSERT_NE(nine, nullptr);
    // The file holds values per second and the desc a tenth of them: 5 becomes 0.5 and 2 becomes
    // 0.2. Writing multiplies again, so the text below must show 5 once more.
    EXPECT_FLOAT_EQ(nine->HeightSpeed, 0.5f);
    EXPECT_FLOAT_EQ(nine->HeightAcceleration, 0.2f);
    EXPECT_NE(Written(nine).find("<HeightSpeed>5.000000000e+00</HeightSpeed>"), std::string::npos);

    // Versions 10 and 11 had no explosion; 11 added the type.
    const std::string late =
        "\t<FallSmokeDesc class_id=\"90\" tracking_level=\"0\" version=\"0\">\n\t\t<Name></Name>\n"
        "\t\t<Locator>0</Locator>\n\t\t<ParticleSystem></ParticleSystem>\n\t</FallSmokeDesc>\n"
        "\t<AccelerationSound></AccelerationSound>\n\t<SlowdownSound></SlowdownSound>\n"
        "\t<FlyingHeight>80</FlyingHeight>\n\t<SlowdownDistance>120</SlowdownDistance>\n"
        "\t<AssaultAngle>25</AssaultAngle>\n\t<AssaultMinHeight>15</AssaultMinHeight>\n"
        "\t<HeightSpeed>5</HeightSpeed>\n\t<HeightAcceleration>2</HeightAcceleration>\n";
    // The missing ExplosionDescName is the first item, so reading it for this version would fail
    // or shift everything behind it. FlyingHeight, far down the record, shows that the reader
    // stayed in step.
    const auto ten = ReadOld<AirplaneDesc>(10, late);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->ExplosionDescName, L"");
    EXPECT_FLOAT_EQ(ten->FlyingHeight, 80.0f);
    const auto eleven = ReadOld<AirplaneDesc>(11, late + "\t<AirplaneType>2</AirplaneType>\n");
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->AirplaneType, 2);
    EXPECT_EQ(eleven->ExplosionDescName, L"");

    // The name is absent from version 11 but is written again now, so it is set here to give the
    // round trip something to lose. The list below fixes both the set of items and their order.
    eleven->ExplosionDescName = L"splash.dsc";
    EXPECT_EQ(ItemsAfterBase(eleven),
              (Items{"ExplosionDescName", "FallSmokeDesc", "AccelerationSound", "SlowdownSound", "FlyingHeight",
                     "SlowdownDistance", "AssaultAngle", "AssaultMinHeight", "HeightSpeed", "HeightAcceleration",
                     "AirplaneType"}));
    desctest::ExpectRoundTrip(eleven, folders);
}

TEST_F(UnitClassDescs, ShipTrainAndSubmarineRecords) {
    // An empty record must leave the defaults: no turrets, and unloading anywhere.
    const auto v0 = ReadOld<ShipDesc>(0, "");
    ASSERT_NE(v0, nullptr);
    EXPECT_TRUE(v0->ShipTurrets.empty());
    EXPECT_EQ(v0->UnloadType, objects::UnloadType::Anywhere);
    // Only the first item carries the class attributes; the second is a bare element. Two turrets
    // are needed to cover both forms.
    const std::string turrets =
        "\t<ShipTurrets class_id=\"90\" tracking_level=\"0\" version=\"0\">\n\t\t<count>2</count>\n"
        "\t\t<item_version>0</item_version>\n\t\t<item class_id=\"91\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t<DescName>Units/Turrets/a.dsc</DescName>\n\t\t</item>\n"
        "\t\t<item>\n\t\t\t<DescName>Units/Turrets/b.dsc</DescName>\n\t\t</item>\n\t</ShipTurrets>\n";
    const auto v1 = ReadOld<ShipDesc>(1, turrets);
    ASSERT_NE(v1, nullptr);
    ASSERT_EQ(v1->ShipTurrets.size(), 2u);
    EXPECT_EQ(v1->ShipTurrets[1].DescName, L"Units/Turrets/b.dsc");
    // The unload type came with version 2, so a version 1 record with turrets still gives the
    // default.
    EXPECT_EQ(v1->UnloadType, objects::UnloadType::Anywhere);
    const auto v2 = ReadOld<ShipDesc>(2, turrets + "\t<UnloadType>2</UnloadType>\n");
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->ShipTurrets.size(), 2u);
    EXPECT_EQ(v2->UnloadType, objects::UnloadType::InDock);
    EXPECT_EQ(ItemsAfterBase(v2), (Items{"ShipTurrets", "UnloadType"}));
    desctest::ExpectRoundTrip(v2, folders);

    const auto train0 = ReadOld<objects::TrainDesc>(0, "");
    ASSERT_NE(train0, nullptr);
    // Without stored connectors the indices stay at -1, the value for no locator, and not 0, which
    // would be a valid index.
    EXPECT_EQ(train0->ConnectorFront, -1);
    EXPECT_EQ(train0->ConnectorBack, -1);
    const auto train1 =
        ReadOld<objects::TrainDesc>(1, "\t<ConnectorFront>4</ConnectorFront>\n\t<ConnectorBack>5</ConnectorBack>\n");
    ASSERT_NE(train1, nullptr);
    EXPECT_EQ(train1->ConnectorFront, 4);
    EXPECT_EQ(train1->ConnectorBack, 5);
    desctest::ExpectRoundTrip(train1, folders);

    // The depth speeds are kept as stored, with no clock conversion.
    const common::counted_ptr<objects::SubmarineDesc> submarine(new objects::SubmarineDesc);
    submarine->HeightSpeed = 5.0f;
    submarine->HeightAcceleration = 0.5f;
    // The round trip leaves its record in round.dsc, which is read again below. An airplane's 0.5
    // is written as 5, whereas here 5 is written as 5.
    const std::string xml = desctest::ExpectRoundTrip(submarine, folders);
    EXPECT_NE(xml.find("<HeightSpeed>5.000000000e+00</HeightSpeed>"), std::string::npos);
    const auto read = desctest::ReadAs<objects::SubmarineDesc>(folders, L"round.dsc");
    EXPECT_FLOAT_EQ(read->HeightSpeed, 5.0f);
    EXPECT_FLOAT_EQ(read->HeightAcceleration, 0.5f);
}

TEST_F(UnitClassDescs, LuaAdditionsOfCannonShipAndAirplane) {
    // The helper keeps the pushed desc in the global table `t`. Push fills it anew; Read runs the
    // given text and then fills the desc from `t`, so keys that the text does not touch keep what
    // the last Push or Read left there.
    desctest::DescLua lua;
    const common::counted_ptr<CannonDesc> cannon(new CannonDesc);
    cannon->MinDragging = 3;
    lua.Push(*cannon);
    EXPECT_EQ(lua.state.Eval("result = t.MinDragging"), "3");
    lua.Read(*cannon, "t.MinDragging = 'many'");
    // A value of the wrong type leaves the field as it was, whereas a number with a fraction is
    // cut: 6.7 gives 6.
    EXPECT_EQ(cannon->MinDragging, 3);
    lua.Read(*cannon, "t.MinDragging = 6.7");
    EXPECT_EQ(cannon->MinDragging, 6);

    const common::counted_ptr<ShipDesc> ship(new ShipDesc);
    ship->UnloadType = objects::UnloadType::OnLand;
    ship->ShipTurrets = {{L"a.dsc"}, {L"b.dsc"}};
    lua.Push(*ship);
    // The turret list is indexed from 0 in Lua, not from 1 as Lua lists usually are. The leading 1
    // is the number of OnLand.
    EXPECT_EQ(lua.state.Eval("result = t.UnloadType .. t.ShipTurrets[0].DescName .. t.ShipTurrets[1].DescName"),
              "1a.dscb.dsc");
    // The list ends at the first element that is no table; a name that is no string is empty.
    lua.Read(*ship, "t.UnloadType = 2; t.ShipTurrets = {[0] = {DescName = 'c.dsc'}, {DescName = 4}, 'x', {}}");
    EXPECT_EQ(ship->UnloadType, 2);
    // The explicit [0] is followed by positional elements at 1, 2 and 3. Elements 0 and 1 are
    // tables, 2 is a string and ends the list, so the table at 3 is not reached and the size is 2.
    ASSERT_EQ(ship->ShipTurrets.size(), 2u);
    EXPECT_EQ(ship->ShipTurrets[0].DescName, L"c.dsc");
    EXPECT_EQ(ship->ShipTurrets[1].DescName, L"");
    lua.Push(*ship);
    lua.Read(*ship, "t.ShipTurrets = 'none'");
    // A value that is no table empties the list; it does not keep the old turrets, unlike a number
    // field given the wrong type.
    EXPECT_TRUE(ship->ShipTurrets.empty());

    const common::counted_ptr<AirplaneDesc> plane(new AirplaneDesc);
    plane->HeightSpeed = 0.5f;
    plane->HeightAcceleration = 0.25f;
    plane->AssaultAngle = -10.0f * math::DegToRad;
    plane->FallSmokeDesc = {L"smoke", 3, L"fall.psy"};
    plane->AirplaneType = objects::AirplaneType::Bomber;
    plane->ExplosionDescName = L"splash.dsc";
    plane->SlowdownDistance = 99.0f;
    lua.Push(*plane);
    // Speeds come out times ten (0.5 as 5, 0.25 as 2.5) and the angle in degrees, rounded because
    // the conversion from float may miss -10 slightly. The 20 and 100 are defaults this test does
    // not set, and the last value is nil because SlowdownDistance has no key.
    EXPECT_EQ(lua.state.Eval("result = t.HeightSpeed .. ' ' .. t.HeightAcceleration .. ' ' .. "
                             "math.floor(t.AssaultAngle + 0.5) .. ' ' .. t.AssaultMinHeight .. ' ' .. t.FlyingHeight "
                             ".. ' ' .. t.FallSmoke.Name .. t.FallSmoke.Locator .. t.FallSmoke.PartSysName .. ' ' .. "
                             "t.AirplaneType .. t.ExplosionDescName .. tostring(t.SlowdownDistance)"),
              "5 2.5 -10 20 100 smoke3fall.psy 2splash.dscnil");
    // A new desc filled from the table of `plane`, so each value found in it has travelled through
    // Lua.
    const common::counted_ptr<AirplaneDesc> back(new AirplaneDesc);
    lua.Read(*back, "t.AccelerationSound = 'Start'; t.SlowdownSound = 7; t.FallSmoke.Locator = 'x'");
    EXPECT_FLOAT_EQ(back->HeightSpeed, 0.5f);
    EXPECT_FLOAT_EQ(back->HeightAcceleration, 0.25f);
    EXPECT_NEAR(back->AssaultAngle, plane->AssaultAngle, 1e-6f);
    EXPECT_EQ(back->FallSmokeDesc.Name, L"smoke");
    // The smoke's locator was 3 in the table until the text replaced it with a string, which gives
    // 0 here. Its name and particle system are read regardless.
    EXPECT_EQ(back->FallSmokeDesc.Locator, 0);
    EXPECT_EQ(back->FallSmokeDesc.ParticleSystem, L"fall.psy");
    EXPECT_EQ(back->AirplaneType, objects::AirplaneType::Bomber);
    EXPECT_EQ(back->ExplosionDescName, L"splash.dsc");
    EXPECT_EQ(back->AccelerationSound, L"Start");
    EXPECT_EQ(back->SlowdownSound, L"");
    // The 99 of `plane` never reached the table, so the default of a new desc remains.
    EXPECT_FLOAT_EQ(back->SlowdownDistance, 150.0f);
}

TEST_F(UnitClassDescs, CannonHarbourAndAirplaneBindings) {
    CannonDesc cannon;
    // "deploy" does not stand in for the missing march to battle animation, so that index is -1,
    // while Battle_To_March is found at 0 despite its capitals.
    cannon.BindModel(*CacheModel(L"gun.mdl", {}, {}, {}, {L"Battle_To_March", L"deploy"}));
    EXPECT_EQ(cannon.MarchToBattleAnimation, -1);
    EXPECT_EQ(cannon.BattleToMarchAnimation, 0);

    objects::HarborDesc harbour;
    // Waypoints are numbered from 01 and end at the first gap: 01 is at 1 and 02 at 3, 03 is
    // absent, so 04 at 0 is ignored and the count is 2.
    const models::ModelPtr dock = CacheModel(
        L"dock.mdl", {L"locator_waypoint_04", L"locator_waypoint_01", L"locator_load", L"locator_waypoint_02",
                      L"LOCATOR_UNLOAD_01"});
    // Binding twice shows that the locator lists are rebuilt and not appended to; otherwise the
    // second round would find four waypoints.
    for (int binding = 0; binding < 2; ++binding) {
        harbour.BindModel(*dock);
        EXPECT_EQ(harbour.WaypointCount, 2);
        EXPECT_EQ(harbour.WaypointLocators, (std::vector<std::int32_t>{1, 3}));
        EXPECT_EQ(harbour.UnloadCount, 1);
        EXPECT_EQ(harbour.UnloadLocators, (std::vector<std::int32_t>{4}));
        EXPECT_EQ(harbour.LoadLocator, 2);
    }

    const struct {
        const char* name;
        std::vector<std::wstring> guns;
        // The first gun whose name contains "bomb" counts: both bomb_250 and small bomb match, and
        // index 1 wins. Case matters here, so Bomb gives -1.
        std::int32_t bombGun;
    } planes[] = {
        {"second and third", {L"mg", L"bomb_250", L"small bomb"}, 1},
        {"capital letter", {L"Bomb"}, -1},
        {"no guns", {}, -1},
    };
    for (const auto& c : planes) {
        SCOPED_TRACE(c.name);
        AirplaneDesc plane;
        for (const std::wstring& gun : c.guns) {
            plane.ArmamentDesc.GunDescs.emplace_back().Name = gun;
        }
        plane.BindModel(*CacheModel(L"plane.mdl", {}, {L"wheels", L"propeller_stopped", L"Propeller_Started"}));
        EXPECT_EQ(plane.BombGunIndex, c.bombGun);
        // Frame groups, unlike the gun names, are matched in any case, and their indices do not
        // depend on the guns of the case.
        EXPECT_EQ(plane.PropellerStartedFrameGroup, 2);
        EXPECT_EQ(plane.PropellerStoppedFrameGroup, 1);
        EXPECT_EQ(plane.WheelsFrameGroup, 0);
    }
}

TEST_F(UnitClassDescs, AShipWhoseModelLacksATurretLocatorIsRefused) {
    // Turret 1 finds its locator at 2 and turret 2 at 0. There is none for a third turret, which
    // is what makes the first requests fail.
    CacheModel(L"ship.mdl", {L"locator_turret_main_02", L"trap_01", L"locator_turret_main_01"}, {L"trap_02", L"trap_01"});
    const common::counted_ptr<ShipDesc> ship(new ShipDesc);
    ship->ModelFile = L"ship.mdl";
    ship->ShipTurrets.resize(3);
    // The second request checks that the failure leaves nothing behind: if the desc kept the model
    // after a failed binding, the next call could hand it out with turrets unbound.
    for (int request = 0; request < 2; ++request) {
        try {
            ship->GetModel();
            ADD_FAILURE() << "no failure";
        } catch (const common::failure& e) {
            EXPECT_NE(std::string(e.what()).find("locator_turret_main_03 is absent in ship.mdl"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ship->Model, nullptr);
    }
    // The same desc succeeds once its turrets fit the model, so an earlier refusal is not final.
    ship->ShipTurrets.resize(2);
    ASSERT_NE(ship->GetModel(), nullptr);
    EXPECT_EQ(ship->TurretLocators, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(ship->Trap01FrameGroup, 1);
    EXPECT_EQ(ship->Trap02FrameGroup, 0);
}

// The soldier's old records, each with the items its version held.
TEST_F(UnitClassDescs, SoldierRecordsOfEveryVersion) {
    // Version 1 stored the animation indices in the record. They are given values such as 4, 5 and
    // 7 so that a reader that kept them, instead of reading past them, would be noticed.
    const std::string animations1 =
        "\t<Animations class_id=\"90\" tracking_level=\"0\" version=\"1\">\n"
        "\t\t<MoveAnimation>\n\t\t\t<count>1</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t\t<item>4</item>\n\t\t</MoveAnimation>\n"
        "\t\t<MoveToIdleAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t</MoveToIdleAnimation>\n"
        "\t\t<AimAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n\t\t</AimAnimation>\n"
        "\t\t<FireAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n\t\t</FireAnimation>\n"
        "\t\t<DeathAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t</DeathAnimation>\n"
        "\t\t<FireSecondaryAnimations class_id=\"91\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t<count>1</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t\t<item class_id=\"92\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t\t<FirstAnimation>5</FirstAnimation>\n\t\t\t\t<SecondAnimation>6</SecondAnimation>\n"
        "\t\t\t</item>\n\t\t</FireSecondaryAnimations>\n"
        "\t\t<IdleAnimation>\n\t\t\t<count>1</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t\t<item>7</item>\n\t\t</IdleAnimation>\n\t</Animations>\n";
    // From version 2 on, the element is empty: the indices come from binding the model and are not
    // stored.
    const std::string animations2 = "\t<Animations class_id=\"90\" tracking_level=\"0\" version=\"2\"></Animations>\n";
    const std::string guncrew =
        "\t<GuncrewAnimations class_id=\"93\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t<CommanderAnimation>\n\t\t\t<count>1</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t\t<item>1</item>\n\t\t</CommanderAnimation>\n"
        "\t\t<GunlayerAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t</GunlayerAnimation>\n"
        "\t\t<LoaderAnimation>\n\t\t\t<count>0</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t</LoaderAnimation>\n\t</GuncrewAnimations>\n";
    const std::string mines0 =
        "\t<MineAnimations class_id=\"94\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t<SittingMineAnimation>8</SittingMineAnimation>\n\t\t<LyingMineAnimation>9</LyingMineAnimation>\n"
        "\t</MineAnimations>\n";
    const std::string mines1 = "\t<MineAnimations class_id=\"94\" tracking_level=\"0\" version=\"1\"></MineAnimations>\n";
    const std::string flags = "\t<CanBeCrew>1</CanBeCrew>\n\t<CanBePilot>0</CanBePilot>\n";
    // Times are in seconds here. The animation index of 12 stands before the chances and has no
    // field in the desc, so both chances come out right only if it is consumed.
    const std::string sapper0 =
        "\t<SapperDesc class_id=\"95\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t<MineScanTime>1.25</MineScanTime>\n\t\t<SetMineTime>3</SetMineTime>\n"
        "\t\t<MineScanRadius>6</MineScanRadius>\n\t\t<MineAmmoIndex>0</MineAmmoIndex>\n"
        "\t\t<MineAmmoAmount>2</MineAmmoAmount>\n\t\t<MineDescName>Mines/tank.dsc</MineDescName>\n"
        "\t\t<SapperAnimation>12</SapperAnimation>\n"
        "\t\t<MineDisarmChance class_id=\"96\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t<TankDisarmChance>0.5</TankDisarmChance>\n\t\t\t<PersonalDisarmChance>0.25</PersonalDisarmChance>\n"
        "\t\t</MineDisarmChance>\n\t</SapperDesc>\n";

    // Version 2: crew animations, no experience.
    const auto two = ReadOld<SoldierDesc>(2, animations1 + guncrew + "\t<SoldierType>1</SoldierType>\n" + mines0 + flags);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Experience, 0.0f);
    EXPECT_EQ(two->SoldierType, objects::SoldierType::Sapper);
    EXPECT_TRUE(two->CanBeCrew);
    // The record says 4 for the move animation and 8 for the sitting mine animation, but both must
    // stay unbound at -1 until a model is bound.
    EXPECT_EQ(two->Animations.MoveAnimation[0], -1);
    EXPECT_EQ(two->MineAnimations.SittingMineAnimation, -1);
    // This version has no sapper record, so the scan time keeps its default of -1.
    EXPECT_EQ(two->SapperDesc.MineScanTime, -1);

    // Version 3: an idle animation of the crew instead, dropped.
    const auto three = ReadOld<SoldierDesc>(
        3, animations1 + "\t<SoldierType>2</SoldierType>\n" + mines1 + "\t<CrewIdleAnimation>4</CrewIdleAnimation>\n" + flags);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->SoldierType, objects::SoldierType::Officer);
    EXPECT_TRUE(three->CanBeCrew);
    EXPECT_EQ(three->FirePosition, 0);

    // Version 4: a sapper record of version 0, with its animation between the mine desc and the
    // chances.
    const auto four = ReadOld<SoldierDesc>(4, animations2 + "\t<SoldierType>1</SoldierType>\n" + mines1 +
                                                  "\t<CrewIdleAnimation>4</CrewIdleAnimation>\n" + flags + sapper0);
    ASSERT_NE(four, nullptr);
    const SoldierDesc::SapperDescription& sapper = four->SapperDesc;
    // Ten epochs make a second, and the fraction is cut: 1.25 * 10 = 12.5 gives 12, while 3
    // seconds give exactly 30.
    EXPECT_EQ(sapper.MineScanTime, 12);
    EXPECT_EQ(sapper.SetMineTime, 30);
    EXPECT_FLOAT_EQ(sapper.MineScanRadius, 6.0f);
    // The stored index 0 is Ammo1. A new desc starts with Ammo2, so this shows that the value was
    // taken from the record.
    EXPECT_EQ(sapper.MineAmmoIndex, objects::AmmoSlot::Ammo1);
    EXPECT_EQ(sapper.MineAmmoAmount, 2);
    EXPECT_EQ(sapper.MineDescName, L"Mines/tank.dsc");
    EXPECT_FLOAT_EQ(sapper.MineDisarmChance.TankDisarmChance, 0.5f);
    EXPECT_FLOAT_EQ(sapper.MineDisarmChance.PersonalDisarmChance, 0.25f);
    // 1.25 seconds are 12 epochs, written back as 1.2.
    const std::string written = Written(four);
    EXPECT_NE(written.find("<MineScanTime>1.200000048e+00</MineScanTime>"), std::string::npos);
    EXPECT_EQ(written.find("SapperAnimation"), std::string::npos);
}

TEST_F(UnitClassDescs, ASoldierWrittenNowHoldsTheItemsOfVersionNine) {
    const common::counted_ptr<SoldierDesc> soldier(new SoldierDesc);
    // Checks the defaults before anything is changed. An unset time is -1 and an idle group starts
    // with a count of 0.
    EXPECT_EQ(soldier->SapperDesc.MineAmmoIndex, objects::AmmoSlot::Ammo2);
    EXPECT_EQ(soldier->SapperDesc.MineScanTime, -1);
    EXPECT_EQ(soldier->Animations.FireSecondaryAnimations[3].SecondAnimation, -1);
    EXPECT_EQ(soldier->Animations.IdleAnimation[0].Count, 0);
    soldier->Experience = 250.0f;
    soldier->SoldierType = objects::SoldierType::Gunner;
    soldier->CanBeCrew = true;
    soldier->CanBePilot = true;
    soldier->SapperDesc.MineDescName = L"Mines/personal.dsc";
    soldier->SapperDesc.SetMineTime = 25;
    soldier->FirePosition = objects::FirePosition::Crawling;
    soldier->ChangePositionTime = 12;
    soldier->BinocularDistance = 150.0f;
    // No -1 rule in files: a negative sector stays what it is.
    soldier->BinocularSector = -30.0f * math::DegToRad;
    // Fixes the order as well as the set of items, since old records are read by their sequence.
    EXPECT_EQ(ItemsAfterBase(soldier),
              (Items{"Animations", "Experience", "SoldierType", "MineAnimations", "CanBeCrew", "CanBePilot",
                     "SapperDesc", "FirePosition", "ChangePositionTime", "BinocularDistance", "BinocularSector"}));
    const std::string xml = desctest::ExpectRoundTrip(soldier, folders);
    // Both animation records are written as empty elements, but with their class version, by which
    // the reader tells them from the older ones that hold indices.
    EXPECT_NE(xml.find("version=\"2\"></Animations>"), std::string::npos);
    EXPECT_NE(xml.find("version=\"1\"></MineAnimations>"), std::string::npos);
    const auto read = desctest::ReadAs<SoldierDesc>(folders, L"round.dsc");
    EXPECT_FLOAT_EQ(read->BinocularSector, -30.0f * math::DegToRad);
    // The epochs must survive the way through the file unchanged; a value that came back slightly
    // low and was cut would turn 12 into 11.
    EXPECT_EQ(read->ChangePositionTime, 12);
    EXPECT_EQ(read->SapperDesc.SetMineTime, 25);
    EXPECT_EQ(read->SapperDesc.MineDescName, L"Mines/personal.dsc");
    EXPECT_TRUE(read->CanBePilot);
    EXPECT_EQ(read->FirePosition, objects::FirePosition::Crawling);
}

TEST_F(UnitClassDescs, SoldierLuaKeys) {
    desctest::DescLua lua;
    const common::counted_ptr<SoldierDesc> soldier(new SoldierDesc);
    soldier->CanBeCrew = true;
    soldier->Experience = 5.0f;
    soldier->FirePosition = 1;
    soldier->ChangePositionTime = 15;
    soldier->BinocularDistance = 90.0f;
    soldier->BinocularSector = -0.5f;
    lua.Push(*soldier);
    // A change time of 15 epochs shows as 1.5 seconds, and a sector of -0.5 radian as plain -1,
    // not as degrees. The soldier type and the sapper desc have no keys, hence the two nils.
    EXPECT_EQ(lua.state.Eval("result = tostring(t.CanBeCrew) .. tostring(t.CanBePilot) .. ' ' .. t.Experience .. ' ' .. "
                             "t.FirePosition .. ' ' .. t.ChangePositionTime .. ' ' .. t.BinocularDistance .. ' ' .. "
                             "t.BinocularSector .. tostring(t.SoldierType) .. tostring(t.SapperDesc)"),
              "truefalse 5 1 1.5 90 -1nilnil");
    // Flags only as booleans, the rest only as numbers; a negative sector is -1 radian.
    lua.Read(*soldier, "t.CanBeCrew = 0; t.CanBePilot = true; t.Experience = 'x'; t.ChangePositionTime = 1.25; "
                       "t.BinocularSector = -30");
    // In Lua 0 counts as true, but as it is no boolean the flag is not read from it at all and
    // keeps its earlier value, just as Experience keeps 5 when given a string.
    EXPECT_TRUE(soldier->CanBeCrew);
    EXPECT_TRUE(soldier->CanBePilot);
    EXPECT_FLOAT_EQ(soldier->Experience, 5.0f);
    EXPECT_EQ(soldier->ChangePositionTime, 12);
    // Converting -30 as degrees would give about -0.52. Any such negative input becomes -1
    // instead, and pushing that again gives -1, so the mark survives repeated trips through Lua.
    EXPECT_FLOAT_EQ(soldier->BinocularSector, -1.0f);
    lua.Push(*soldier);
    EXPECT_EQ(lua.state.Eval("result = t.BinocularSector"), "-1");
    lua.Read(*soldier, "t.BinocularSector = 90");
    EXPECT_FLOAT_EQ(soldier->BinocularSector, 90.0f * 0.017453292f);
}

TEST_F(UnitClassDescs, ASoldierBindsItsStancesAnimationsAndIdleGroups) {
    // The expected values below are positions in this list: the standing idles are 0 to 2,
    // Move_Walking is 3, and the last name here is 7. Names that bind nothing must not be inserted
    // without adjusting them.
    std::vector<std::wstring> animations = {L"standing_idle_01", L"standing_idle_02", L"standing_idle_04",
                                            L"Move_Walking",      L"supplying",         L"mine_crawling",
                                            L"cargo_sitting_03",  L"firesecondary_crawling_second"};
    // Appended behind the eight names above, so the running idles take 8 to 12.
    for (int n = 1; n <= 5; ++n) {
        animations.push_back(L"running_idle_0" + std::to_wstring(n));
    }
    const models::ModelPtr model =
        CacheModel(L"man.mdl", {}, {}, {L"damagezone_prone", L"damagezone_stand"}, animations);
    SoldierDesc soldier;
    soldier.BindModel(*model);
    // The first two entries both take damagezone_stand, at 1; the third wants damagezone_crouch,
    // which is absent, and the fourth takes damagezone_prone at 0.
    EXPECT_EQ(soldier.DamageZones[0], 1);
    EXPECT_EQ(soldier.DamageZones[1], 1);
    EXPECT_EQ(soldier.DamageZones[2], -1);
    EXPECT_EQ(soldier.DamageZones[3], 0);
    // The whole log is compared: the missing zone is reported once, and the many absent animations
    // are not reported at all.
    EXPECT_EQ(log.Contents(), " Incorrect damagezone(damagezone_crouch) for Model(man.mdl)\n");
    const SoldierDesc::IdleAnimationGroup& standing = soldier.Animations.IdleAnimation[0];
    // The count stops at the first gap, but later names are still looked up: 01 and 02 give a
    // count of 2, entry 2 is -1 for the absent 03, and entry 3 holds index 2 for standing_idle_04.
    EXPECT_EQ(standing.Count, 2);
    EXPECT_EQ(standing.Animations[1], 1);
    EXPECT_EQ(standing.Animations[2], -1);
    EXPECT_EQ(standing.Animations[3], 2);
    EXPECT_EQ(soldier.Animations.IdleAnimation[1].Count, 5);
    EXPECT_EQ(soldier.Animations.IdleAnimation[1].Animations[4], 12);
    EXPECT_EQ(soldier.Animations.IdleAnimation[2].Count, 0);
    EXPECT_EQ(soldier.Animations.MoveAnimation[0], 3);
    EXPECT_EQ(soldier.Animations.MoveAnimation[1], -1);
    EXPECT_EQ(soldier.Animations.SupplyingAnimation, 4);
    // The fourth stance is crawling. Its two halves are bound independently, so the second may be
    // present without the first.
    EXPECT_EQ(soldier.Animations.FireSecondaryAnimations[3].SecondAnimation, 7);
    EXPECT_EQ(soldier.Animations.FireSecondaryAnimations[3].FirstAnimation, -1);
    EXPECT_EQ(soldier.MineAnimations.LyingMineAnimation, 5);
    EXPECT_EQ(soldier.MineAnimations.SittingMineAnimation, -1);
    // The first index is the stance, here sitting, and the second is the number in the name less
    // one: cargo_sitting_03 is entry [1][2].
    EXPECT_EQ(soldier.CargoAnimations[1][2], 6);
    EXPECT_EQ(soldier.CargoAnimations[0][0], -1);
    // A soldier has no damage parts.
    EXPECT_EQ(soldier.DamageParts.CrewZone, -1);

    // Bound again to another model, nothing of the first survives.
    soldier.BindModel(*CacheModel(L"other.mdl", {}, {}, {L"damagezone_stand", L"damagezone_crouch",
                                                         L"damagezone_prone"}, {L"move_running"}));
    EXPECT_EQ(soldier.DamageZones[2], 1);
    EXPECT_EQ(soldier.Animations.IdleAnimation[0].Count, 0);
    EXPECT_EQ(soldier.Animations.IdleAnimation[0].Animations[0], -1);
    EXPECT_EQ(soldier.Animations.MoveAnimation[0], -1);
    EXPECT_EQ(soldier.Animations.MoveAnimation[1], 0);
    EXPECT_EQ(soldier.Animations.SupplyingAnimation, -1);
    EXPECT_EQ(soldier.CargoAnimations[1][2], -1);
}

}  // namespace
