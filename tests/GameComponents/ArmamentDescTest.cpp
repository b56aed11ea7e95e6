// The armament of unit descs: its records of every version with the upgrade of version 0, the
// check of the priority table, and its Lua table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameComponents/DescTestSupport.h"
#include "GameComponents/UnitDescTestSupport.h"
#include "GameComponents/descs/TankDesc.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::ArmamentDesc;
using Rows = std::vector<std::vector<float>>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Both members exist before a test body runs, so what the readers log goes to a file in a folder
// of the test's own. The tests that expect a complaint count it there once their reading is done.
class Armaments : public testing::Test {
protected:
    // Closes the log file before its text is read back. The tests call this last, after the steps
    // whose messages they count.
    std::string Logged() const {
        debug::LogFile::Instance().Close();
        return log.Contents();
    }

    // Must stay declared before the log: members are built in order, and the log's path is made
    // from this folder. They are destroyed in reverse, so the capture ends before its folder goes.
    testsupport::TempDir dir;
    testsupport::LogCapture log{dir / "log.txt"};
};

TEST_F(Armaments, AVersionZeroRecordGivesItsGunsTheStockOfTheirTurret) {
    ArmamentDesc armament;
    unittest::ReadXml(desctest::Fixture("armament_v0.xml"), "A", armament);
    ASSERT_EQ(armament.TurretDescs.size(), 1u);
    ASSERT_EQ(armament.GunDescs.size(), 2u);
    const ArmamentDesc::TurretDescriptor& turret = armament.TurretDescs[0];
    // Turn limits and plain angles convert differently. A negative limit is held as the marker -1
    // and is not turned into radians, while the rotation speed below keeps its sign and becomes -5
    // degrees in radians.
    EXPECT_EQ(turret.TurnLeftAngle, -1.0f);
    EXPECT_EQ(turret.TurnRightAngle, 90.0f * math::DegToRad);
    EXPECT_EQ(turret.RotationSpeed, -5.0f * math::DegToRad);
    EXPECT_EQ(turret.WaitingCommandTime, 0);
    EXPECT_EQ(turret.TurnTurretSound, L"turn");

    const ArmamentDesc::GunDescriptor& main = armament.GunDescs[0];
    EXPECT_EQ(main.FireLocators, std::vector<std::int32_t>{11});
    EXPECT_EQ(main.StockLocator, 4);
    EXPECT_EQ(main.StockDirectAngle, 20.0f * math::DegToRad);
    EXPECT_EQ(main.StockBallisticAngle, 45.0f * math::DegToRad);
    EXPECT_EQ(main.StockZenithAngle, -math::DegToRad);  // a legacy value converts plainly
    EXPECT_EQ(main.StockRotationSpeed, 10.0f * math::DegToRad);
    // Times are held in epochs, ten to the second: these 2 epochs are the 0.2 s looked for in the
    // written text below.
    EXPECT_EQ(main.ReloadTime, 2);
    EXPECT_EQ(main.DelayTime, 5);
    EXPECT_EQ(main.RightFiringSector, -30.0f * math::DegToRad);
    EXPECT_EQ(main.DefaultFireType, 1);
    EXPECT_EQ(main.MinShooting, 1);
    // A gun whose turret the record lacks keeps its own fire point and goes on no turret.
    const ArmamentDesc::GunDescriptor& lost = armament.GunDescs[1];
    EXPECT_EQ(lost.FireLocators, std::vector<std::int32_t>{8});
    EXPECT_EQ(lost.TurretNumber, -1);
    EXPECT_EQ(lost.StockDirectAngle, 10.0f * math::DegToRad);
    EXPECT_EQ(armament.FiringTimeOut, 2);
    EXPECT_EQ(armament.Ammo2, 8);
    // Reading a record does not run CheckPriorityTable. With two guns and no table that check
    // would have filled in rows of ones.
    EXPECT_TRUE(armament.PriorityTable.empty());
    EXPECT_TRUE(armament.TargetPriorities.empty());

    // Written as the current versions: limited angles as -1, plain ones as they are, 2 epochs as 0.2 s.
    const std::string xml = unittest::WriteXml(armament, "A");
    // The times read 2.000000030e-01 because 0.2 has no exact float, and the archive prints enough
    // digits to show the nearest one.
    for (const char* item : {"<TurnLeftAngle>-1.000000000e+00</TurnLeftAngle>",
                             "<RotationSpeed>-5.000000000e+00</RotationSpeed>",
                             "<TurnRightAngle>9.000000000e+01</TurnRightAngle>",
                             "<ReloadTime>2.000000030e-01</ReloadTime>",
                             "<FiringTimeOut>2.000000030e-01</FiringTimeOut>", "version=\"6\"", "version=\"10\""}) {
        EXPECT_TRUE(Contains(xml, item)) << item;
    }
    // Plain substrings, so opening and closing tags are both caught. The last one makes sure that
    // fire locator 11 is not written as the stock locator, which is 4.
    for (const char* gone : {"Weapons", "WeaponIndices", "PartSysLocator", "StockLocator>11"}) {
        EXPECT_FALSE(Contains(xml, gone)) << gone;
    }
    // The copies are compared by their written XML, which covers each field the archive writes
    // without naming it here. The first goes through the XML text, the second through a binary
    // archive.
    ArmamentDesc again;
    unittest::ReadXml(xml, "A", again);
    EXPECT_EQ(unittest::WriteXml(again, "A"), xml);
    ArmamentDesc binary;
    unittest::ThroughBinary(armament, binary);
    EXPECT_EQ(unittest::WriteXml(binary, "A"), xml);

    // The lost gun named turret 3 where the record has one turret. The count is taken after all
    // three loads: the gun is written back with -1, so loading it again adds no second complaint.
    EXPECT_EQ(testsupport::CountOf(Logged(), "Incorrect TurretNumber(3) of gun Lost gun"), 1u);
}

TEST_F(Armaments, AGunOfVersionTwoFiresFromItsOldParticleLocator) {
    std::string text = desctest::Fixture("armament_v0.xml");
    // Cuts one gun out of the armament's record. The two tabs belong to both searches: an item
    // nested deeper closes after more tabs and cannot end the cut early. The 10 is the length of
    // the newline, the two tabs and the closing tag, so the tag is kept.
    const std::size_t start = text.find("\t\t<item class_id=\"6\"");
    const std::size_t end = text.find("\n\t\t</item>", start) + 10;
    text = unittest::XmlArchive(text.substr(start, end - start) + "\n");
    // Alone in its archive the gun is the first class met, and Boost numbers classes from 0, hence
    // the new class id. The element also has to carry the name passed to ReadXml, at both ends.
    const std::string item = "<item class_id=\"6\"";
    text.replace(text.find(item), item.size(), "<G class_id=\"0\"");
    // The last closing item tag is the gun's own, as those of its nested items come before it.
    text.replace(text.rfind("</item>"), 7, "</G>");
    ArmamentDesc::GunDescriptor gun;
    unittest::ReadXml(text, "G", gun);
    EXPECT_EQ(gun.FireLocators, std::vector<std::int32_t>{7});
    EXPECT_EQ(gun.TurretNumber, 0);  // checked by the armament that holds it
    EXPECT_EQ(gun.StockLocator, 4);
}

// The check depends on the number of guns. Without guns a table is left as it is; with too few
// rows it is replaced whole, so the row of 3s is lost; with enough rows, each row of the wrong
// length is mended by itself.
TEST_F(Armaments, ThePriorityTableGetsSixteenRowsOfOneValuePerGun) {
    const std::vector<float> ones(2, 1.0f);
    Rows full(ArmamentDesc::PriorityRows, {2.0f, 0.5f});
    Rows ragged = full;
    ragged[3] = {5.0f};
    ragged[4] = {1.0f, 2.0f, 3.0f};
    // The short row {5} keeps its value and is filled up with 1, and the long row {1, 2, 3} loses
    // its last value, which leaves one value for each of the two guns.
    Rows repaired = full;
    repaired[3] = {5.0f, 1.0f};
    repaired[4] = {1.0f, 2.0f};
    Rows longer = full;
    longer.push_back({4.0f, 4.0f});
    const struct {
        const char* name;
        std::size_t guns;
        Rows table, expected;
        bool logged;
    } cases[] = {
        {"no guns", 0, {}, {}, false},
        {"no guns, rows", 0, {{1.0f}}, {{1.0f}}, false},
        {"no table", 2, {}, Rows(ArmamentDesc::PriorityRows, ones), true},
        {"too few rows", 2, {{3.0f, 3.0f}}, Rows(ArmamentDesc::PriorityRows, ones), true},
        {"rows of other lengths", 2, ragged, repaired, true},
        {"complete", 2, full, full, false},
        {"more rows, for the units to refuse", 2, longer, longer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A log for each case, since the message is the same in all of them and a shared file
        // would add up the counts.
        const testsupport::TempDir caseDir;
        const testsupport::LogCapture caseLog(caseDir / "log.txt");
        ArmamentDesc armament;
        // Default guns will do: the cases differ in the number of guns, not in what the guns hold.
        armament.GunDescs.resize(c.guns);
        armament.PriorityTable = c.table;
        armament.CheckPriorityTable(L"units/tank.xmdl");
        EXPECT_EQ(armament.PriorityTable, c.expected);
        debug::LogFile::Instance().Close();
        EXPECT_EQ(testsupport::CountOf(caseLog.Contents(), "Incorrect PriorityArray in units/tank.xmdl"),
                  c.logged ? 1u : 0u);
    }
}

// The light tank's armament: a turret and two guns with every kind of value set.
ArmamentDesc Sample() {
    ArmamentDesc armament;
    ArmamentDesc::TurretDescriptor turret;
    turret.Name = L"Turret";
    turret.BaseLocator = 2;
    turret.TurnLeftAngle = -1.0f;
    turret.RotationSpeed = 0.5f;
    // In epochs: Lua shows these 15 as 1.5 seconds.
    turret.WaitingCommandTime = 15;
    turret.TurnTurretSound = L"turn";
    armament.TurretDescs = {turret};
    ArmamentDesc::GunDescriptor gun;
    gun.Name = L"Main";
    gun.TurretNumber = 0;
    gun.FireLocators = {3, 4};
    gun.ReloadTime = 25;
    gun.StockZenithAngle = 0.25f;
    gun.LeftFiringSector = -0.5f;
    gun.CanFireZenith = true;
    // Lua shows ten times this value, 45, in keeping with ten epochs to the second.
    gun.Speed = 4.5f;
    gun.Particles = {L"a.psy", L"b.psy"};
    gun.ShellDesc = L"shell.dsc";
    gun.MinShooting = 3;
    ArmamentDesc::GunDescriptor second;
    second.Name = L"Second";
    second.IsBazooka = true;
    armament.GunDescs = {gun, second};
    // Fewer rows than CheckPriorityTable accepts. Reading from Lua does not run that check, so
    // these two rows come back as they are, and a table replaced by a string comes back empty
    // instead of filled with ones.
    armament.PriorityTable = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    armament.TargetPriorities = {0.5f, 1.5f};
    armament.FiringTimeOut = 35;
    armament.Ammo1 = 9;
    armament.DispersionDecCoef = 0.75f;
    armament.GrenadeSecondaryFire = true;
    return armament;
}

// Each case writes the sample's table into the desc table `t`, changes it and reads it back.
TEST_F(Armaments, LuaTablesReadBackByTheirOwnRules) {
    // Arrays are read from key 0, so a list that starts at key 1 counts as empty. A field of the
    // armament itself that is missing or of the wrong type keeps the value the desc had, whereas
    // the guns are built anew from their tables.
    const struct {
        const char* name;
        const char* code;
        std::function<void(const ArmamentDesc&)> check;
    } cases[] = {
        {"unchanged", "",
         [](const ArmamentDesc& a) {
             EXPECT_EQ(unittest::WriteXml(a, "A"), unittest::WriteXml(Sample(), "A"));
         }},
        {"no guns, no weights", "a.Guns = nil a.TargetPriorities = nil",
         [](const ArmamentDesc& a) {
             // Missing guns empty the list, but missing weights leave the old ones in place.
             EXPECT_TRUE(a.GunDescs.empty());
             EXPECT_EQ(a.TargetPriorities, (std::vector<float>{0.5f, 1.5f}));
             EXPECT_EQ(a.TurretDescs.size(), 1u);
         }},
        {"no priority table", "a.PriorityTable = 'none'",
         [](const ArmamentDesc& a) { EXPECT_TRUE(a.PriorityTable.empty()); }},
        {"turrets from key 1", "a.Turrets = {[1] = a.Turrets[0]}",
         [](const ArmamentDesc& a) { EXPECT_TRUE(a.TurretDescs.empty()); }},
        {"a gun without a reload time", "a.Guns[0].ReloadTime = nil a.Guns[0].Name = 7",
         [](const ArmamentDesc& a) {
             // The sample's 25 does not survive, because the gun is new and its table no longer
             // has the key. MinShooting is still in the table and comes back as 3.
             EXPECT_EQ(a.GunDescs[0].ReloadTime, 0);
             EXPECT_EQ(a.GunDescs[0].Name, L"");  // a new gun: what is not a string is not taken
             EXPECT_EQ(a.GunDescs[0].MinShooting, 3);
         }},
        {"particles as a string and as a number", "a.Guns[0].Particles = 'one.psy' a.Guns[1].Particles = 5",
         [](const ArmamentDesc& a) {
             // A lone string is taken as a list of one; a number gives an empty list.
             EXPECT_EQ(a.GunDescs[0].Particles, std::vector<std::wstring>{L"one.psy"});
             EXPECT_TRUE(a.GunDescs[1].Particles.empty());
         }},
        {"limited and plain angles", "a.Turrets[0].TurnLeftAngle = -5 a.Turrets[0].RotationSpeed = -5 "
                                     "a.Guns[0].StockDirectAngle = 30 a.Guns[0].LeftFiringSector = -10",
         [](const ArmamentDesc& a) {
             // The same -5 is given to both: the turn limit turns it into the marker -1, the speed
             // converts it to radians.
             EXPECT_EQ(a.TurretDescs[0].TurnLeftAngle, -1.0f);
             EXPECT_EQ(a.TurretDescs[0].RotationSpeed, -5.0f * math::DegToRad);
             EXPECT_EQ(a.GunDescs[0].StockDirectAngle, 30.0f * math::DegToRad);
             EXPECT_EQ(a.GunDescs[0].LeftFiringSector, -10.0f * math::DegToRad);
         }},
        {"times and flags", "a.FiringTimeout = 0.25 a.FiringTimeOut = 9 a.GrenadeSecondaryFire = false "
                            "a.Guns[1].CanFireBallistic = 1 a.Ammo1 = 'many'",
         [](const ArmamentDesc& a) {
             // The key is FiringTimeout, with a small o; the 9 under the field's own spelling is
             // ignored. 0.25 s makes 2.5 epochs, of which 2 are kept.
             EXPECT_EQ(a.FiringTimeOut, 2);
             EXPECT_FALSE(a.GrenadeSecondaryFire);
             EXPECT_TRUE(a.GunDescs[1].IsBazooka);
             EXPECT_FALSE(a.GunDescs[1].CanFireBallistic);  // flags are booleans only
             EXPECT_EQ(a.Ammo1, 9);
         }},
        {"a gun on a turret the desc lacks", "a.Guns[1].Turret = 1 a.Guns[0].Turret = -1",
         [](const ArmamentDesc& a) {
             EXPECT_EQ(a.GunDescs[1].TurretNumber, -1);
             EXPECT_EQ(a.GunDescs[0].TurretNumber, -1);
         }},
        {"no armament", "t.Armament = 5", [](const ArmamentDesc& a) { EXPECT_EQ(a.GunDescs.size(), 2u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const common::counted_ptr<objects::TankDesc> tank(new objects::TankDesc);
        // The tank read into already holds the sample, which is what lets a case see the old
        // values kept.
        tank->ArmamentDesc = Sample();
        desctest::DescLua lua;
        lua.Push(*tank);
        // In Lua `a` refers to the same table as t.Armament, so changes made through it are seen
        // when `t` is read back.
        lua.Read(*tank, std::string("a = t.Armament ") + c.code);
        c.check(tank->ArmamentDesc);
    }
    // The cases share the fixture's log, and one of them puts the gun Second on turret 1, where
    // index 0 is the last.
    EXPECT_EQ(testsupport::CountOf(Logged(), "Incorrect TurretNumber(1) of gun Second"), 1u);
}

TEST_F(Armaments, TheLuaTableShowsDegreesSecondsAndArraysFromZero) {
    const common::counted_ptr<objects::TankDesc> tank(new objects::TankDesc);
    tank->ArmamentDesc = Sample();
    desctest::DescLua lua;
    lua.Push(*tank);
    // PriorityTable[1][0] is the first value of the second row, 3. The 180 is the default of a
    // right turn limit the sample leaves unset. Lua cannot join booleans or nil to a string, hence
    // tostring, and the nil shows that the field's own spelling is no key.
    EXPECT_EQ(lua.state.Eval("local a = t.Armament local g = a.Guns[0] "
                             "result = a.Turrets[0].TurnLeftAngle .. ' ' .. a.Turrets[0].TurnRightAngle .. ' ' .. "
                             "a.Turrets[0].TurnSound .. ' ' .. a.Turrets[0].WaitingCommandTime .. ' ' .. "
                             "g.Turret .. ' ' .. g.FireLocators[1] .. ' ' .. g.Particles[0] .. ' ' .. "
                             "g.Speed .. ' ' .. tostring(g.CanFireZenith) .. ' ' .. a.PriorityTable[1][0] .. ' ' .. "
                             "a.TargetPriorities[1] .. ' ' .. a.FiringTimeout .. ' ' .. tostring(a.FiringTimeOut) .. "
                             "' ' .. a.Guns[1].Name"),
              "-1 180 turn 1.5 0 4 a.psy 45 true 3 1.5 3.5 nil Second");
}

}  // namespace
