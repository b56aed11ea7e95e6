// The game-object part of every map object's desc: its defaults, its record of every version,
// the checks after reading, its Lua table and its model binding. A bridge carries the part alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/LuaTestSupport.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/BridgeDesc.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/TreeDesc.h"
#include "GameComponents/descs/WeaponDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "support/LogCapture.h"

namespace {

using desctest::CacheModel;
using desctest::DescFolders;
using desctest::Fixture;
using objects::BridgeDesc;
using objects::GameObjectDesc;

using Names = std::vector<std::wstring>;

// A registry on the test's folders, with a ruin, an effect and a weapon desc (a desc of another
// kind) and a script to name.
class GameObjectDescTest : public testing::Test {
protected:
    // Initialize comes first, as the registry takes over the test's folders only then. The files
    // written here are the ones that the reference checks can find; a name not listed here counts
    // as missing unless a test writes it.
    GameObjectDescTest() {
        registry.Initialize(true);
        descs::WriteDescXml(descs::CreateDesc<objects::RuinDesc>(), L"ruin.dsc", folders.Descs());
        descs::WriteDescXml(descs::CreateDesc<objects::RuinDesc>(), L"ruin2.dsc", folders.Descs());
        descs::WriteDescXml(descs::CreateDesc<objects::WeaponDesc>(), L"weapon.dsc", folders.Descs());
        folders.WriteScript("bridge.lua", "-- a bridge\n");
        // A script that exists but has no content, for the case in which such a script is dropped
        // on reading.
        folders.WriteScript("empty.lua", "");
    }

    // A bridge whose every member read from a record differs from its default.
    static common::counted_ptr<BridgeDesc> FullBridge() {
        // The references name files that the constructor wrote, so reading keeps them. The decal
        // has no file: decal names are kept without one.
        common::counted_ptr<BridgeDesc> bridge(new BridgeDesc);
        bridge->ModelFile = L"bridges/stone.mdl";
        bridge->Name = L"Stone bridge";
        bridge->TargetType = 6;
        bridge->TargetCost = 40;
        bridge->Tag = 7;
        bridge->Score = 250;
        bridge->DamageDiagramIndex = 2;
        bridge->Fuel = 11;
        bridge->Ammo = 12;
        // Held per epoch, with ten epochs to a second, so the record shows 2.5. The rotation
        // speeds below are scaled in the same way.
        bridge->SupplyingRate = 0.25f;
        bridge->SupplyType = 2;
        bridge->Health = 800.0f;
        bridge->HealthBarSize = 3;
        bridge->Transparency = 0.5f;
        bridge->VehiclePassability = 60;
        bridge->HumanPassability = 90;
        bridge->LuaScript = L"bridge.lua";
        bridge->BoundingRadius = 12.5f;
        bridge->StoppedAnimationIndex = 1;
        bridge->RuinDescs = {L"ruin.dsc", L"ruin2.dsc"};
        bridge->DecalDescs = {L"crater.dcd"};
        bridge->EffectDescs = {L"ruin2.dsc"};
        bridge->EffectLocator = 4;
        bridge->Rotations = {{L"wheel", 3, 0.5f}, {L"flag", 5, 0.1f}};
        bridge->Sounds = {L"Engine", L"Explosion"};
        bridge->IconIndex = 8;
        bridge->StrategicIconIndex = 9;
        // Counted in epochs; the record holds 0.3 seconds for it.
        bridge->UnloadDelay = 3;
        bridge->CollisionType = 2;
        return bridge;
    }

    // The fixture is copied into the desc folder because descs are read by name from there. The
    // result is null when the record is of another class than a bridge.
    common::counted_ptr<BridgeDesc> ReadFixture(const std::string& fixture) {
        folders.WriteDesc("fixture.dsc", Fixture(fixture));
        return desctest::ReadAs<BridgeDesc>(folders, L"fixture.dsc");
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
};

TEST_F(GameObjectDescTest, ANewDescHasTheDefaultsOfEveryMember) {
    const BridgeDesc desc;
    EXPECT_EQ(desc.Model, nullptr);
    EXPECT_EQ(desc.BoundingRadius, 1.0f);
    // The box of a new desc is not the one that its radius of 1 would give; reading a record
    // replaces it with a box around the origin.
    EXPECT_EQ(desc.BoundingBox.Origin, math::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(desc.BoundingBox.Size, math::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(desc.DamageDiagramIndex, -1);
    EXPECT_EQ(desc.Health, 100.0f);
    EXPECT_EQ(desc.VehiclePassability, 100);
    EXPECT_EQ(desc.HumanPassability, 100);
    EXPECT_EQ(desc.UnloadDelay, 5);
    EXPECT_EQ(desc.PivotCount, 0);
    // Minus one stands for no index or locator in these members, as 0 is a valid position.
    const std::int32_t unset[] = {desc.StoppedAnimationIndex, desc.PivotLocators[0], desc.PivotLocators[3],
                                  desc.EffectLocator,         desc.AllFrameGroup,    desc.IconIndex,
                                  desc.StrategicIconIndex,    desc.AirfieldSpawnLocator,
                                  desc.AirfieldStartLocator,  desc.AirfieldEndLocator,
                                  desc.LandingStartLocator,   desc.LandingEndLocator,
                                  desc.UnloadLocator,         desc.UnloadStartLocator};
    for (std::int32_t value : unset) {
        EXPECT_EQ(value, -1);
    }
    const std::int32_t zero[] = {desc.Tag,  desc.Score,         desc.TargetType, desc.TargetCost,   desc.Fuel,
                                 desc.Ammo, desc.HealthBarSize, desc.SupplyType, desc.CollisionType};
    for (std::int32_t value : zero) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(desc.SupplyingRate, 0.0f);
    EXPECT_EQ(desc.Transparency, 0.0f);
    EXPECT_TRUE(desc.ModelFile.empty() && desc.Name.empty() && desc.LuaScript.empty());
    EXPECT_TRUE(desc.RuinDescs.empty() && desc.DecalDescs.empty() && desc.EffectDescs.empty());
    EXPECT_TRUE(desc.Rotations.empty() && desc.Sounds.IdleSound.empty() && desc.Sounds.DeathSound.empty());
}

TEST_F(GameObjectDescTest, TheNewestRecordRoundTripsInBothFormsAndMatchesTheGoldenXml) {
    // Every member that the record holds differs from its default here, so one that is skipped in
    // writing or reading cannot pass unnoticed.
    const auto bridge = FullBridge();
    const std::string xml = desctest::ExpectRoundTrip(bridge, folders);
    EXPECT_EQ(xml, desctest::Golden("bridge.xml", xml));
    // Rates and times are written per second and in seconds.
    EXPECT_NE(xml.find("<SupplyingRate>2.500000000e+00</SupplyingRate>"), std::string::npos);
    // The first rotation turns 0.5 per epoch, which makes 5 per second.
    EXPECT_NE(xml.find("<Speed>5.000000000e+00</Speed>"), std::string::npos);
    // Three epochs times 0.1 in single precision is 0.300000012, which explains the trailing
    // digits.
    EXPECT_NE(xml.find("<UnloadDelay>3.000000119e-01</UnloadDelay>"), std::string::npos);

    // The round trip left its file under this name, so the same record can be read again to look
    // at single members.
    const descs::DescPtr read = descs::ReadDescXml(L"round.dsc", folders.Descs());
    const auto& desc = dynamic_cast<const BridgeDesc&>(*read);
    EXPECT_EQ(desc.SupplyingRate, 0.25f);
    EXPECT_EQ(desc.UnloadDelay, 3);
    ASSERT_EQ(desc.Rotations.size(), 2u);
    EXPECT_EQ(desc.Rotations[1].Name, L"flag");
    EXPECT_EQ(desc.Rotations[1].Locator, 5);
    EXPECT_FLOAT_EQ(desc.Rotations[1].Speed, 0.1f);
    EXPECT_EQ(desc.RuinDescs, (Names{L"ruin.dsc", L"ruin2.dsc"}));
    EXPECT_EQ(desc.Sounds.DeathSound, L"Explosion");
    // Reading gives the box of the radius and keeps no model.
    EXPECT_EQ(desc.BoundingBox.Origin, math::vec3(0.0f, 0.0f, 0.0f));
    // Each side of the box is the radius itself, 12.5, and not twice that.
    EXPECT_EQ(desc.BoundingBox.Size, math::vec3(12.5f, 12.5f, 12.5f));
    EXPECT_EQ(desc.Model, nullptr);
}

TEST_F(GameObjectDescTest, TimesTruncateToEpochsAndRatesTurnPerEpoch) {
    std::string xml = desctest::ExpectRoundTrip(FullBridge(), folders);
    // Changes the first match only. The assertion leaves just this lambda, so a missing text fails
    // the test without ending it.
    const auto replace = [&xml](const std::string& from, const std::string& to) {
        const std::size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    replace("<UnloadDelay>3.000000119e-01</UnloadDelay>", "<UnloadDelay>0.35</UnloadDelay>");
    replace("<BoundingRadius>1.250000000e+01</BoundingRadius>", "<BoundingRadius>-2</BoundingRadius>");
    folders.WriteDesc("edited.dsc", xml);
    const descs::DescPtr read = descs::ReadDescXml(L"edited.dsc", folders.Descs());
    const auto& desc = dynamic_cast<const BridgeDesc&>(*read);
    // 0.35 seconds are 3.5 epochs, and the fraction is cut off. Written again the desc therefore
    // says 0.3 and no longer 0.35.
    EXPECT_EQ(desc.UnloadDelay, 3);
    // A negative radius still gives a box of positive size.
    EXPECT_EQ(desc.BoundingBox.Size, math::vec3(2.0f, 2.0f, 2.0f));
    descs::WriteDescXml(read, L"back.dsc", folders.Descs());
    EXPECT_NE(testsupport::ReadFileBytes(folders.DescPath("back.dsc")).find("<UnloadDelay>3.000000119e-01</UnloadDelay>"),
              std::string::npos);
}

TEST_F(GameObjectDescTest, OldRecordsReadTheirOwnItemsAndKeepTheRestAtDefaults) {
    // Version 7 without a model gave a box; its length is the radius.
    auto v7 = ReadFixture("gameobject_v7_box.xml");
    EXPECT_FLOAT_EQ(v7->BoundingRadius, 5.0f);
    EXPECT_EQ(v7->BoundingBox.Origin, math::vec3(0.0f, 0.0f, 0.0f));
    // The radius of 5 taken from the old box gives a cube again, the same rule as for a new
    // record.
    EXPECT_EQ(v7->BoundingBox.Size, math::vec3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(v7->Fuel, 70);
    EXPECT_EQ(v7->Tag, 3);
    EXPECT_EQ(v7->TargetType, 4);
    EXPECT_EQ(v7->IconIndex, 6);
    // Not part of the old record, so the constructor's default stands.
    EXPECT_EQ(v7->HealthBarSize, 0);
    // With a model the same version has the model block instead, and the radius stays.
    auto v7model = ReadFixture("gameobject_v7_model.xml");
    // This is the default radius of a new desc, untouched by the read.
    EXPECT_EQ(v7model->BoundingRadius, 1.0f);
    EXPECT_EQ(v7model->StoppedAnimationIndex, 2);
    EXPECT_EQ(v7model->RuinDescs, Names{L"ruin.dsc"});
    EXPECT_EQ(v7model->EffectLocator, 1);
    // The locators come from the record itself here; reading does not bind the model, which might
    // look them up again.
    EXPECT_EQ(v7model->AirfieldSpawnLocator, 4);
    EXPECT_EQ(v7model->AirfieldEndLocator, 6);

    // Version 2: one "RuineDesc", the airfield after the icon.
    auto v2 = ReadFixture("gameobject_v2.xml");
    // The single name of the old form becomes a list of one entry.
    EXPECT_EQ(v2->RuinDescs, Names{L"ruin.dsc"});
    EXPECT_TRUE(v2->DecalDescs.empty() && v2->EffectDescs.empty());
    EXPECT_EQ(v2->EffectLocator, -1);
    EXPECT_EQ(v2->IconIndex, 9);
    EXPECT_EQ(v2->AirfieldSpawnLocator, 1);
    EXPECT_EQ(v2->AirfieldStartLocator, 2);
    EXPECT_EQ(v2->AirfieldEndLocator, 3);
    // From here on the expected values are defaults, for members that this version did not have
    // yet.
    EXPECT_EQ(v2->UnloadDelay, 5);
    EXPECT_EQ(v2->CollisionType, 0);
    EXPECT_EQ(v2->TargetType, 0);
    EXPECT_EQ(v2->Tag, 0);
    EXPECT_EQ(v2->Rotations.size(), 1u);
    // Written again it is a record of the newest version.
    const std::string again = desctest::ExpectRoundTrip(v2, folders);
    EXPECT_NE(again.find("version=\"18\""), std::string::npos);
    EXPECT_EQ(again.find("RuineDesc"), std::string::npos);
}

TEST_F(GameObjectDescTest, NewerPartRecordsAreRefusedByName) {
    const std::string bridge = Fixture("bridge.xml");
    const std::string blast = testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Descs" /
                                                         "Detonations" / "shell_small.dsc");
    // The text is passed by value, so every case starts from the unchanged file. Should the
    // searched tag be absent, replace throws std::out_of_range, and the case cannot pass with an
    // unaltered record.
    const auto newer = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case raises the version of one nested record by one, while the desc around it stays
    // readable. The class_id values follow the order in which the archive first meets the classes,
    // so a change in the record's layout means changing these tags too.
    const struct {
        std::string text;
        const wchar_t* message;
    } cases[] = {
        {newer(bridge, "<GameObjectSound class_id=\"7\" tracking_level=\"0\" version=\"0\">",
               "<GameObjectSound class_id=\"7\" tracking_level=\"0\" version=\"1\">"),
         L"version 1 of the GameObjectSound record"},
        {newer(bridge, "<item class_id=\"6\" tracking_level=\"0\" version=\"0\">",
               "<item class_id=\"6\" tracking_level=\"0\" version=\"1\">"),
         L"version 1 of the RotationDescriptor record"},
        {newer(blast, "<item class_id=\"3\" tracking_level=\"0\" version=\"2\">",
               "<item class_id=\"3\" tracking_level=\"0\" version=\"3\">"),
         L"version 3 of the TerrainDescriptor record"},
    };
    for (const auto& c : cases) {
        folders.WriteDesc("newer.dsc", c.text);
        try {
            descs::ReadDescXml(L"newer.dsc", folders.Descs());
            ADD_FAILURE() << "read";
        } catch (const common::failure& e) {
            // The message has to name the nested record and its version, so that the part that is
            // too new can be told from the desc as a whole.
            EXPECT_NE(e.GetMessage().find(c.message), std::wstring::npos) << common::ToAnsi(e.GetMessage());
        }
    }
}

TEST_F(GameObjectDescTest, ARecordWithoutAModelKeepsNoRotationsAndNoRuins) {
    const auto bridge = FullBridge();
    // Only the model name is cleared. The rotations and ruins are still set when the desc is
    // written, so their absence after reading is due to the missing model.
    bridge->ModelFile.clear();
    descs::WriteDescXml(bridge, L"modelless.dsc", folders.Descs());
    const descs::DescPtr read = descs::ReadDescXml(L"modelless.dsc", folders.Descs());
    const auto& desc = dynamic_cast<const BridgeDesc&>(*read);
    EXPECT_EQ(desc.PivotCount, 0);
    EXPECT_TRUE(desc.Rotations.empty());
    EXPECT_TRUE(desc.RuinDescs.empty());
    // Effects do not depend on a model and come through.
    EXPECT_EQ(desc.EffectDescs, Names{L"ruin2.dsc"});
    // Without a model file GetModel returns null and does not throw.
    EXPECT_EQ(dynamic_cast<BridgeDesc&>(*read).GetModel(), nullptr);
}

TEST_F(GameObjectDescTest, ReadingDropsBadReferencesAndLogsOnlyEffectsThatFailToLoad) {
    const testsupport::LogCapture log(folders.dir / "log.txt");
    // One row gives the names written, the names expected to remain, and the one log line, if
    // there is any.
    struct Case {
        const char* name;
        Names ruins, decals, effects;
        std::wstring script;
        Names keptRuins, keptDecals, keptEffects;
        std::wstring keptScript;
        const char* logged;  // null: nothing
    } cases[] = {
        {"all good", {L"ruin.dsc"}, {L"a.dcd"}, {L"ruin2.dsc"}, L"bridge.lua",
         {L"ruin.dsc"}, {L"a.dcd"}, {L"ruin2.dsc"}, L"bridge.lua", nullptr},
        {"empty names", {L"", L"ruin.dsc"}, {L"", L"b.dcd", L""}, {L""}, L"",
         {L"ruin.dsc"}, {L"b.dcd"}, {}, L"", nullptr},
        {"missing files", {L"gone.dsc"}, {}, {L"nothing.dsc", L"ruin.dsc"}, L"gone.lua",
         {}, {}, {L"ruin.dsc"}, L"", "Unknown desc(nothing.dsc) in bridges/stone.mdl"},
        {"another kind", {L"weapon.dsc", L"ruin2.dsc"}, {}, {L"weapon.dsc"}, L"empty.lua",
         {L"ruin2.dsc"}, {}, {}, L"", nullptr},
    };
    // In the row of missing files, gone.dsc and gone.lua vanish silently, while nothing.dsc is
    // dropped from the effects with a line that names the model file. In the row of another kind,
    // weapon.dsc does load but is neither a ruin nor an effect, so it goes without a line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bridge = FullBridge();
        bridge->RuinDescs = c.ruins;
        bridge->DecalDescs = c.decals;
        bridge->EffectDescs = c.effects;
        bridge->LuaScript = c.script;
        // Writing does not check the references, so the bad names reach the file and the checks
        // under test run on reading.
        descs::WriteDescXml(bridge, L"checked.dsc", folders.Descs());
        // The log grows over all rows; remembering its length lets each row look at its own lines
        // only.
        const std::size_t before = log.Contents().size();
        const descs::DescPtr read = descs::ReadDescXml(L"checked.dsc", folders.Descs());
        const auto& desc = dynamic_cast<const BridgeDesc&>(*read);
        EXPECT_EQ(desc.RuinDescs, c.keptRuins);
        EXPECT_EQ(desc.DecalDescs, c.keptDecals);
        EXPECT_EQ(desc.EffectDescs, c.keptEffects);
        EXPECT_EQ(desc.LuaScript, c.keptScript);
        const std::string logged = log.Contents().substr(before);
        EXPECT_EQ(testsupport::CountOf(logged, "Unknown desc"), c.logged ? 1u : 0u) << logged;
        if (c.logged) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
    }
}

TEST_F(GameObjectDescTest, ADamageDiagramIndexOfNoPictureIsReadAsItStandsAndLoggedOnce) {
    const testsupport::LogCapture log(folders.dir / "log.txt");
    // The values lie on both sides of the two bounds: -1 and 6 are the outermost accepted ones, -2
    // and 7 the first outside.
    for (const std::int32_t index : {-1, 0, 6, 7, -2, 1000}) {
        SCOPED_TRACE(index);
        const auto bridge = FullBridge();
        bridge->DamageDiagramIndex = index;
        descs::WriteDescXml(bridge, L"diagram.dsc", folders.Descs());
        const std::size_t before = log.Contents().size();
        const descs::DescPtr read = descs::ReadDescXml(L"diagram.dsc", folders.Descs());
        // The index is not corrected: 1000 is logged and still read as 1000.
        EXPECT_EQ(dynamic_cast<const BridgeDesc&>(*read).DamageDiagramIndex, index);
        const std::string logged = log.Contents().substr(before);
        const bool outside = index < -1 || index > 6;
        EXPECT_EQ(testsupport::CountOf(logged, "Damage diagram index"), outside ? 1u : 0u) << logged;
        if (outside) {
            EXPECT_NE(logged.find("Damage diagram index " + std::to_string(index) + " of desc(Stone bridge)"),
                      std::string::npos)
                << logged;
        }
    }
}

TEST_F(GameObjectDescTest, ADescThatNamesItselfAsItsRuinFailsWithTheCycle) {
    const auto bridge = FullBridge();
    bridge->RuinDescs = {L"self.dsc"};
    descs::WriteDescXml(bridge, L"self.dsc", folders.Descs());
    // The ruin is set back to a good one so that the next cycle runs through effects alone:
    // one.dsc names other.dsc, which names one.dsc.
    bridge->RuinDescs = {L"ruin.dsc"};
    bridge->EffectDescs = {L"other.dsc"};
    descs::WriteDescXml(bridge, L"one.dsc", folders.Descs());
    bridge->EffectDescs = {L"one.dsc"};
    descs::WriteDescXml(bridge, L"other.dsc", folders.Descs());
    // A ruin's record runs the same checks.
    const common::counted_ptr<objects::RuinDesc> ruin(new objects::RuinDesc);
    ruin->RuinDescs = {L"ruin_self.dsc"};
    descs::WriteDescXml(ruin, L"ruin_self.dsc", folders.Descs());
    const struct {
        const wchar_t* name;
        const wchar_t* message;
    } cases[] = {{L"self.dsc", L"Desc cycle (self.dsc)"},
                 {L"one.dsc", L"Desc cycle (one.dsc)"},
                 {L"ruin_self.dsc", L"Desc cycle (ruin_self.dsc)"}};
    for (const auto& c : cases) {
        try {
            // The cycle error has to get through even from an effect, although other effects that
            // fail to load are merely logged and dropped.
            registry.GetDesc(c.name);
            ADD_FAILURE() << "read " << common::ToAnsi(c.name);
        } catch (const descs::DescCycleError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
    // Nothing of the failed reads stays cached.
    folders.WriteDesc("self.dsc", Fixture("gameobject_v2.xml"));
    // The same name now holds a good record, and its icon index of 9 can only come from a new
    // read.
    EXPECT_EQ(dynamic_cast<const BridgeDesc&>(*registry.GetDesc(L"self.dsc")).IconIndex, 9);
}

TEST_F(GameObjectDescTest, TheListEntriesArePickedModuloTheirLength) {
    BridgeDesc desc;
    // An empty list has no length to divide by and gives an empty name.
    EXPECT_EQ(desc.GetRuinDesc(7), L"");
    EXPECT_EQ(desc.GetDecalDesc(0), L"");
    desc.RuinDescs = {L"a", L"b", L"c"};
    desc.DecalDescs = {L"d"};
    desc.EffectDescs = {L"e", L"f"};
    // 7 modulo 3 is 1, the second entry. Any number fits a list of one, as with the decal.
    EXPECT_EQ(desc.GetRuinDesc(7), L"b");
    EXPECT_EQ(desc.GetDecalDesc(12345), L"d");
    // The number is unsigned: 4294967295 is odd, so modulo 2 it picks entry 1.
    EXPECT_EQ(desc.GetEffectDesc(0xFFFFFFFFu), L"f");
}

// The Lua table: every key written is read back; values of other types change nothing.
class GameObjectDescLua : public GameObjectDescTest, protected desctest::DescLua {};

TEST_F(GameObjectDescLua, TheTableCarriesEveryKeyAndReadsBackIntoAnEqualDesc) {
    const auto bridge = FullBridge();
    Push(*bridge);
    // The lists count from 0 in the table, unlike usual Lua lists, and end at the first nil. Rates
    // and times appear per second and in seconds, as in the XML record.
    EXPECT_EQ(state.Eval("result = t.ModelName .. ' ' .. t.Fuel .. ' ' .. t.SupplyingRate .. ' ' .. "
                         "t.UnloadDelay .. ' ' .. t.Sounds.Idle .. ' ' .. t.Sounds.Death .. ' ' .. "
                         "t.RuinDescs[0] .. ' ' .. t.RuinDescs[1] .. ' ' .. tostring(t.RuinDescs[2]) .. ' ' .. "
                         "t.LuaScript .. ' ' .. t.VehiclePassability .. ' ' .. t.Class"),
              "bridges/stone.mdl 11 2.5 0.30000001192093 Engine Explosion ruin.dsc ruin2.dsc nil "
              "bridge.lua 60 Bridge");
    const common::counted_ptr<BridgeDesc> copy(new BridgeDesc);
    // With no code to run, the copy gets exactly what ToLua wrote, starting from a desc of
    // defaults.
    Read(*copy, "");
    // Everything but the rotations and the stopped animation, which the table does not carry.
    bridge->Rotations.clear();
    bridge->StoppedAnimationIndex = -1;
    descs::WriteDescXml(bridge, L"original.dsc", folders.Descs());
    descs::WriteDescXml(copy, L"copy.dsc", folders.Descs());
    // Comparing the written files covers every member of the record at once, including ones added
    // later.
    EXPECT_EQ(testsupport::ReadFileBytes(folders.DescPath("copy.dsc")),
              testsupport::ReadFileBytes(folders.DescPath("original.dsc")));
}

TEST_F(GameObjectDescLua, ValuesOfTheWrongTypeAreIgnoredAndListsStopAtTheFirstOne) {
    const auto bridge = FullBridge();
    Push(*bridge);
    // The values mix wrong types with numbers that need rounding, so the checks below show which
    // ones are skipped and which are converted.
    Read(*bridge,
         "t.Fuel = 'a lot' t.Name = 5 t.Health = {} t.Sounds = {Idle = 3, Death = 'Boom'} "
         "t.DecalDescs = 'x.dcd' t.RuinDescs = {[0] = 'a', [1] = 5, [2] = 'c'} "
         "t.UnloadDelay = 0.35 t.SupplyingRate = 2.5 t.Tag = 2.9 t.Score = -2.9 t.BoundingRadius = 50");
    EXPECT_EQ(bridge->Fuel, 11);
    EXPECT_EQ(bridge->Name, L"Stone bridge");
    EXPECT_EQ(bridge->Health, 800.0f);
    EXPECT_EQ(bridge->Sounds.IdleSound, L"Engine");
    // Each key is judged alone: the bad Idle leaves the old sound while Death beside it is taken.
    EXPECT_EQ(bridge->Sounds.DeathSound, L"Boom");
    // A string in place of a list leaves the old list whole.
    EXPECT_EQ(bridge->DecalDescs, Names{L"crater.dcd"});
    // Reading stops at the number in entry 1, so 'c' is not reached, yet the old list is replaced
    // by what was read so far. The name 'a' has no file, so the table's names are not checked as a
    // record's are.
    EXPECT_EQ(bridge->RuinDescs, Names{L"a"});
    EXPECT_EQ(bridge->UnloadDelay, 3);
    EXPECT_EQ(bridge->SupplyingRate, 0.25f);
    EXPECT_EQ(bridge->Tag, 2);
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(bridge->Score, -2);
    // A new radius does not move the box.
    EXPECT_EQ(bridge->BoundingRadius, 50.0f);
    // The bridge was built in code and not read from a record, so it still has the default box.
    EXPECT_EQ(bridge->BoundingBox.Size, math::vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(GameObjectDescLua, OnlyAChangedModelNameDropsTheBoundModel) {
    CacheModel(L"first.mdl", {L"pivot_a"});
    CacheModel(L"second.mdl", {L"x", L"pivot_a", L"pivot_b"});
    // On the heap: the table's userdata holds a reference.
    const common::counted_ptr<BridgeDesc> held(new BridgeDesc);
    BridgeDesc& desc = *held;
    desc.ModelFile = L"first.mdl";
    const models::ModelPtr first = desc.GetModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(desc.PivotCount, 1);
    Push(desc);
    // The table still carries the old model name, so reading it back must not cost the binding.
    Read(desc, "t.Health = 5");
    EXPECT_EQ(desc.Model, first);
    Read(desc, "t.ModelName = 'second.mdl'");
    // Reading only lets go of the old model; the new one is bound at the next GetModel.
    EXPECT_EQ(desc.Model, nullptr);
    EXPECT_EQ(desc.GetModel()->ModelName, L"second.mdl");
    EXPECT_EQ(desc.PivotCount, 2);
    // In the second model pivot_a stands at position 1, where the first had it at 0, so the
    // locators were looked up anew.
    EXPECT_EQ(desc.PivotLocators[0], 1);
}

TEST(GameObjectDescBinding, PivotsCountOnlyTheLeadingOnesFound) {
    // In the row "a and c" the names match without regard to case and pivot_a is found at 1. The
    // missing pivot_b ends the count at 1, although pivot_c is still recorded at 0. In "b to d"
    // three pivots are found and the count is 0.
    const struct {
        const char* name;
        Names locators;
        std::int32_t count;
        std::int32_t pivots[4];
    } cases[] = {
        {"none", {L"other"}, 0, {-1, -1, -1, -1}},
        {"a and c", {L"pivot_c", L"PIVOT_A"}, 1, {1, -1, 0, -1}},
        {"all four", {L"pivot_d", L"pivot_c", L"pivot_b", L"pivot_a"}, 4, {3, 2, 1, 0}},
        {"b to d", {L"pivot_b", L"pivot_c", L"pivot_d"}, 0, {-1, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeDesc desc;
        desc.BindModel(*CacheModel(L"m.mdl", c.locators, {L"x", L"ALL"}));
        EXPECT_EQ(desc.PivotCount, c.count);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(desc.PivotLocators[i], c.pivots[i]) << i;
        }
        // The group is matched as "ALL", the second name, again without regard to case.
        EXPECT_EQ(desc.AllFrameGroup, 1);
    }
}

TEST(GameObjectDescBinding, AirfieldLocatorsStopAtTheFirstMissingOneAndLandingFallsBack) {
    // The lookup goes start, end, spawn. Without a start it stops at once and leaves the old 7s;
    // without a spawn it has already stored start and end, and sets the spawn to -1. Landing
    // locators are looked for only when all three exist, and without them the airfield is used the
    // other way round: with start 1 and end 2, landing runs from 2 to 1.
    const struct {
        const char* name;
        Names locators;
        std::int32_t start, end, spawn, landingStart, landingEnd;
    } cases[] = {
        {"no start", {L"locator_airfield_end", L"locator_airfield_spawn"}, -1, 7, 7, -1, -1},
        {"no spawn", {L"locator_airfield_start", L"locator_airfield_end"}, 0, 1, -1, -1, -1},
        {"no landing", {L"locator_airfield_spawn", L"locator_airfield_start", L"locator_airfield_end"},
         1, 2, 0, 2, 1},
        {"landing", {L"locator_airfield_spawn", L"locator_airfield_start", L"locator_airfield_end",
                     L"locator_landing_end", L"locator_landing_start"}, 1, 2, 0, 4, 3},
    };
    const Names full = {L"locator_airfield_spawn", L"locator_airfield_start", L"locator_airfield_end",
                        L"locator_landing_end", L"locator_landing_start"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values an old record gave stay where the binding stops before them.
        BridgeDesc desc;
        desc.AirfieldEndLocator = 7;
        desc.AirfieldSpawnLocator = 7;
        // The cache entry of this name is made anew for every row, so the binding sees that row's
        // locators.
        desc.BindModel(*CacheModel(L"m.mdl", c.locators));
        EXPECT_EQ(desc.AirfieldStartLocator, c.start);
        EXPECT_EQ(desc.AirfieldEndLocator, c.end);
        EXPECT_EQ(desc.AirfieldSpawnLocator, c.spawn);
        EXPECT_EQ(desc.LandingStartLocator, c.landingStart);
        EXPECT_EQ(desc.LandingEndLocator, c.landingEnd);
        // Bound before to a model with every point, the landing ends as in a first binding.
        BridgeDesc again;
        again.BindModel(*CacheModel(L"full.mdl", full));
        again.BindModel(*CacheModel(L"m.mdl", c.locators));
        // Unlike the airfield members, the landing ones are reset at each binding; values of the
        // full model must not survive where the lookup stops early.
        EXPECT_EQ(again.LandingStartLocator, c.landingStart);
        EXPECT_EQ(again.LandingEndLocator, c.landingEnd);
    }
}

TEST(GameObjectDescBinding, UnloadLocatorsAndAnimationSetsAreLookedUpByName) {
    BridgeDesc desc;
    const models::ModelPtr model = CacheModel(L"m.mdl", {L"locator_unload_start", L"Locator_Unload"});
    desc.BindModel(*model);
    // Found at position 1 in spite of its capitals, and not confused with the longer name at 0
    // that begins the same way.
    EXPECT_EQ(desc.UnloadLocator, 1);
    EXPECT_EQ(desc.UnloadStartLocator, 0);
    EXPECT_EQ(desc.AllFrameGroup, -1);
    // A name that the model does not have gives -1 and no error.
    EXPECT_EQ(GameObjectDesc::FindAnimationSet(*model, L"walk"), -1);
}

TEST_F(GameObjectDescTest, TheModelIsKeptOnlyOnceItsBindingSucceeded) {
    BridgeDesc none;
    EXPECT_EQ(none.GetModel(), nullptr);

    // A model file that cannot be read fails every request and binds nothing.
    BridgeDesc missing;
    missing.ModelFile = L"no/such.mdl";
    EXPECT_ANY_THROW(missing.GetModel());
    // The second request must fail like the first: a failed load may not leave a half-bound desc
    // that then seems ready.
    EXPECT_ANY_THROW(missing.GetModel());
    EXPECT_EQ(missing.Model, nullptr);

    // A tree binds by loading its wave effect: while that is missing, each request fails.
    CacheModel(L"tree.mdl", {L"pivot_a"}, {L"Crown", L"Trunk"}, {L"damagezone_Trunk"});
    // The model itself is in the cache, so the failures below come from the binding step and not
    // from loading the model.
    objects::TreeDesc tree;
    tree.ModelFile = L"tree.mdl";
    tree.WaveEffect = L"wave.dsc";
    EXPECT_THROW(tree.GetModel(), common::io_error);
    // The model was at hand when the effect failed, yet it must not be stored, or the next request
    // would return it without a complete binding.
    EXPECT_EQ(tree.Model, nullptr);
    EXPECT_THROW(tree.GetModel(), common::io_error);
    descs::WriteDescXml(descs::CreateDesc<objects::RuinDesc>(), L"wave.dsc", folders.Descs());
    // The same tree succeeds once the effect's file exists, so a failure is not remembered.
    const models::ModelPtr model = tree.GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(tree.Model, model);
    EXPECT_EQ(tree.PivotCount, 1);
    // The groups are found by name, with Trunk second in the model's list. Of the damage zones
    // only the trunk's exists, which leaves the crown's at -1.
    EXPECT_EQ(tree.TrunkFrameGroup, 1);
    EXPECT_EQ(tree.CrownFrameGroup, 0);
    EXPECT_EQ(tree.TrunkDamageZone, 0);
    EXPECT_EQ(tree.CrownDamageZone, -1);
    // The binding ran once: the model is handed out as it is.
    tree.PivotCount = 9;
    EXPECT_EQ(tree.GetModel(), model);
    EXPECT_EQ(tree.PivotCount, 9);
}

}  // namespace
