// The unit desc (through the tank, which adds nothing to it): its defaults as written, its records
// of every version with their sub-records and sound schemes, and its Lua table.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/UnitDescTestSupport.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "support/TempDir.h"

namespace objects {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// CargoDescription. A failed comparison of two place lists then prints entries such as {4, 3}
// instead of raw bytes.
void PrintTo(const CargoDescription& c, std::ostream* os) { *os << "{" << c.Locator << ", " << c.Animation << "}"; }

}  // namespace objects

namespace {

using desctest::DescFolders;
using desctest::Fixture;
using objects::CargoDescription;
using objects::TankDesc;
using objects::UnitDesc;
using TankPtr = common::counted_ptr<TankDesc>;

using Places = std::vector<CargoDescription>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture object for each test, so the folders and the Lua state start
// fresh, while `registry` is a reference to one instance shared by the whole process.
class UnitDescs : public testing::Test {
protected:
    // Runs again for each test on the same shared registry, so Initialize has to bear being
    // repeated. Reading a desc by its class name comes after this.
    UnitDescs() { registry.Initialize(true); }

    // The file name is fixed: a second call within a test replaces the text of the first. Callers
    // check the result for null before they use it, since ReadAs is asked for one particular desc
    // type.
    template <class T = TankDesc>
    common::counted_ptr<T> ReadText(const std::string& text) {
        folders.WriteDesc("text.dsc", text);
        return desctest::ReadAs<T>(folders, L"text.dsc");
    }

    // Returns the file as it lies on disk, so the tests compare exact text, including tabs and
    // number format.
    std::string Written(const descs::DescPtr& desc) {
        descs::WriteDescXml(desc, L"written.dsc", folders.Descs());
        return testsupport::ReadFileBytes(folders.DescPath("written.dsc"));
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    desctest::DescLua lua;
};

TEST_F(UnitDescs, ANewDescIsWrittenWithItsDefaultsInDegreesSecondsAndPerSecond) {
    const TankPtr tank(new TankDesc);
    EXPECT_EQ(tank->VisibleSector, -1.0f);
    EXPECT_EQ(tank->MicroAITimeout, 50);
    const std::string xml = Written(tank);
    // The members hold other units than the file. MicroAITimeout counts tenths of a second, so 50
    // is written as 5. Speeds are held per epoch, ten to the second, so the default MaxTurnSpeed
    // of 0.05 is written as 0.5. A VisibleSector of -1 stands for 180 degrees.
    for (const char* item : {"<VisibleSector>1.800000000e+02</VisibleSector>",
                             "<AngleToDestination>6.300000000e+01</AngleToDestination>",
                             "<BackMovingAngle>1.440000000e+02</BackMovingAngle>",
                             "<MicroAITimeout>5.000000000e+00</MicroAITimeout>",
                             "<MaxTurnSpeed>5.000000000e-01</MaxTurnSpeed>",
                             "<DamageToInside>1.000000000e+00</DamageToInside>"}) {
        EXPECT_TRUE(Contains(xml, item)) << item;
    }
    // The terrain entries in the array form: always all ten.
    EXPECT_TRUE(Contains(xml, "<TerrainDescriptors>\n\t\t\t<count>10</count>"));

    // Push leaves the desc's table in the Lua global `t`, and Eval hands back what the code stored
    // in `result`.
    lua.Push(*tank);
    // The table uses the file's units, so 0.5 and 5 appear again. It has no VisibleSector key;
    // tostring is needed there because joining nil to a string is an error in Lua.
    EXPECT_EQ(lua.state.Eval("result = t.TerrainSpeeds.Turn.Speed .. ' ' .. t.MicroAITimeout .. ' ' .. "
                             "t.AngleToDestination .. ' ' .. t.BackMovingAngle .. ' ' .. "
                             "tostring(t.VisibleSector) .. ' ' .. t.VisibilityRange"),
              "0.5 5 63 144 nil 16");
}

// Old records, each read, checked and written again as the current version, which reads back the
// same in both forms.
TEST_F(UnitDescs, RecordsOfOldVersionsReadIntoTheMembersThatHoldTheirItemsNow) {
    // Each check runs twice, first on the desc read from the old fixture and then on the one read
    // from its rewritten text. An expectation therefore has to hold after the conversion to file
    // units and back as well.
    const struct {
        const char* file;
        std::function<void(const TankDesc&)> check;
    } cases[] = {
        {"unit_v12.xml",
         [](const TankDesc& t) {
             // An int rate per second and a supply rate per epoch; six floats per terrain entry.
             EXPECT_FLOAT_EQ(t.FuelRate, 0.3f);
             // EXPECT_FLOAT_EQ allows four units in the last place. Converted rates need that, as
             // 3 / 10 and 3 * 0.1f need not round to the same float.
             EXPECT_FLOAT_EQ(t.SupplyingRate, 0.2f);
             EXPECT_EQ(t.Fuel, 250);
             EXPECT_EQ(t.CriticalSupplying, 15);
             EXPECT_EQ(t.SupplyRepairCost, 0);
             EXPECT_FLOAT_EQ(t.TerrainDescriptors[9].MaxSpeed, 0.9f);
             EXPECT_FLOAT_EQ(t.TerrainDescriptors[9].MaxSideAcceleration, 0.9f);
             // The six floats of the old entry include none for Reserved, so it keeps the zero of
             // a new desc.
             EXPECT_EQ(t.TerrainDescriptors[9].Reserved, 0.0f);
             EXPECT_EQ(t.MicroAITimeout, 50);
             EXPECT_EQ(t.AlarmRange, 100.0f);
             EXPECT_EQ(t.Armor.Front, 0.0f);
             EXPECT_EQ(t.UnitType, L"");
         }},
        {"unit_v20.xml",
         [](const TankDesc& t) {
             EXPECT_FLOAT_EQ(t.SupplyingRate, 0.15f);
             // Both places get animation 3, which is also what a Lua place without an animation
             // gets.
             EXPECT_EQ(t.CrewDescriptors, (Places{{4, 3}, {9, 3}}));
             // Its acknowledge record of version 9 held "Inaction" where "Idle" is now.
             EXPECT_EQ(t.AcknowledgeSound.Idle, L"");
             EXPECT_EQ(t.AcknowledgeSound.EnemySighted, L"Ack_EnemySighted");
             EXPECT_EQ(t.Armor.Front, 0.0f);
         }},
        {"unit_v30.xml",
         [](const TankDesc& t) {
             EXPECT_EQ(t.CrewDescriptors, (Places{{4, 2}, {9, 1}}));
             EXPECT_EQ(t.PassengersDescriptors, (Places{{6, 0}}));
             EXPECT_EQ(t.CargoType, 0);
             EXPECT_EQ(t.AshesPerHit, 0.04f);
         }},
        {"unit_v35.xml",
         [](const TankDesc& t) {
             // Hundredths of a second; an armour record without "Default"; places of version 0.
             EXPECT_EQ(t.MicroAITimeout, 50);
             EXPECT_EQ(t.Armor.Default, 0.0f);
             EXPECT_EQ(t.Armor.Front, 2.0f);
             EXPECT_EQ(t.CrewDescriptors, (Places{{4, 6}, {9, 3}}));
         }},
        {"unit_v36.xml",
         [](const TankDesc& t) {
             EXPECT_EQ(t.UnitType, L"Old tank");
             EXPECT_EQ(t.FuelRate, 0.25f);
             // In tenths of a second, so this is 3.5 seconds.
             EXPECT_EQ(t.MicroAITimeout, 35);
             // The tolerance is for the conversion between the member and its angle, which need
             // not land on exactly zero.
             EXPECT_NEAR(t.VisibleSector, 0.0f, 1e-6f);
             // Compared exactly on both runs, so degrees to radians to degrees and back must give
             // the same float. The file's ten significant digits suffice, as nine identify a
             // float.
             EXPECT_EQ(t.AngleToDestination, 45.0f * math::DegToRad);
             EXPECT_EQ(t.BackMovingAngle, 150.0f * math::DegToRad);
             EXPECT_EQ(t.Armor.Default, 1.0f);
             EXPECT_EQ(t.Armor.Turret, 5.0f);
             EXPECT_EQ(t.ArmamentDesc.Ammo2, 20);
             // A failed ASSERT leaves this lambda but not the test. It guards the index below, and
             // the loop then goes on to the round trip.
             ASSERT_EQ(t.Traces.size(), 1u);
             EXPECT_EQ(t.Traces[0].Locator, 2);
             // Slots keep their position: an empty first name does not move "dust.psy" down from
             // slot 8.
             EXPECT_EQ(t.Traces[0].ParticleSystems[0], L"");
             EXPECT_EQ(t.Traces[0].ParticleSystems[8], L"dust.psy");
             ASSERT_EQ(t.Exhausts.size(), 1u);
             EXPECT_EQ(t.Exhausts[0].ParticleSystem, L"exhaust.psy");
             EXPECT_EQ(t.UnitSound.Moving, L"Moving_3");
             EXPECT_EQ(t.AcknowledgeSound.Idle, L"Ack_Idle");
             EXPECT_EQ(t.CrewDescriptors, (Places{{4, 2}, {9, 1}}));
             EXPECT_EQ(t.PassengersDescName, L"rider.dsc");
             EXPECT_EQ(t.CargoType, 1);
             EXPECT_TRUE(t.IsAmphibian);
             EXPECT_EQ(t.WaterlineLocator, 8);
             EXPECT_EQ(t.ConnectorLocator, 5);
             EXPECT_EQ(t.ExperiencePerAmmo2, 0.125f);
             EXPECT_EQ(t.EngineEffectDesc, L"Effects/engine.dsc");
             EXPECT_EQ(t.SupplyIncCoef, 0.0f);
             EXPECT_EQ(t.DamageToInside, 1.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A null result ends the whole test here, so the remaining versions are not tried after
        // it.
        const TankPtr tank = ReadText(Fixture(c.file));
        ASSERT_NE(tank, nullptr);
        c.check(*tank);
        const std::string xml = desctest::ExpectRoundTrip(tank, folders);
        // The unit part is written as version 40 whatever version was read.
        EXPECT_TRUE(Contains(xml, "<BaseType class_id=\"1\" tracking_level=\"0\" version=\"40\">"));
        // Names are searched without angle brackets, which finds opening and closing tags alike.
        // "Tracers" does not match the current "Traces".
        for (const char* gone : {"Tracers", "SupplyingPerEpoch", "CrewLocators", "Inaction", "MaxHeightSpeed"}) {
            EXPECT_FALSE(Contains(xml, gone)) << gone;
        }
        // ReadText overwrites the old fixture's file with the new text. Running the same check
        // again shows that no member it looks at was lost or scaled twice.
        c.check(*ReadText(xml));
    }
}

// The XML of the v36 fixture with its terrain entries cut to `count` (or one copied to make 11).
std::string WithTerrainEntries(int count) {
    // Edits the count and the items of this one list and leaves the rest of the record as it is,
    // so a difference in the result comes from the list alone.
    std::string text = Fixture("unit_v36.xml");
    const std::size_t list = text.find("<TerrainDescriptors>");
    const std::size_t end = text.find("\t\t</TerrainDescriptors>", list);
    // The search starts at the list because other lists in the record have a count of their own.
    std::size_t at = text.find("<count>10</count>", list);
    // 17 is the length of "<count>10</count>". `end` was found before this edit: "11" is as long
    // as "10", so it stays exact, while "3" makes the text one character shorter and the erase
    // below also takes one tab of indentation, which means nothing to the XML reader.
    text.replace(at, 17, "<count>" + std::to_string(count) + "</count>");
    std::vector<std::size_t> items;
    // Collects the offset of each entry. Stepping on by one character is enough, since the
    // remaining two tabs no longer match three. When no item is left, npos is not below `end` and
    // the loop stops.
    for (at = text.find("\t\t\t<item", list); at < end; at = text.find("\t\t\t<item", at + 1)) {
        items.push_back(at);
    }
    if (count <= 10) {
        // With 3, items[3] is where the fourth entry starts; erasing from there to the end of the
        // list leaves entries 0 to 2.
        return text.erase(items[count], end - items[count]);
    }
    // From items[9] to `end` is the whole last entry with its line break. Inserted before the
    // closing tag it becomes the eleventh, so the list agrees with its count and just the size of
    // the array is exceeded.
    return text.insert(end, text.substr(items[9], end - items[9]));
}

TEST_F(UnitDescs, TerrainEntriesBeyondTheirCountKeepTheirValuesAndMoreThanTenFail) {
    const TankPtr three = ReadText(WithTerrainEntries(3));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->TerrainDescriptors[2].MaxSpeed, 0.2f);
    // Entries 3 to 9 are absent from the shortened list and keep the zeros of a new desc.
    EXPECT_EQ(three->TerrainDescriptors[3].MaxSpeed, 0.0f);
    EXPECT_EQ(three->TerrainDescriptors[9].MaxSideSpeed, 0.0f);
    // One trace, as in the uncut fixture: the shorter list does not disturb the rest of the
    // record.
    EXPECT_EQ(three->Traces.size(), 1u);

    folders.WriteDesc("long.dsc", WithTerrainEntries(11));
    // Caught by hand because the message matters here, not just the type. If nothing is thrown,
    // ADD_FAILURE is reached.
    try {
        descs::ReadDescXml(L"long.dsc", folders.Descs());
        ADD_FAILURE() << "read";
    } catch (const common::failure& e) {
        // "array size too short" is Boost's own wording. The reader turns the Boost exception into
        // a common::failure that names the file first.
        EXPECT_NE(e.GetMessage().find(L"long.dsc is malformed: array size too short"), std::wstring::npos) << e.what();
    }
}

TEST_F(UnitDescs, SubRecordsOfVersionZeroReadTheirOldForms) {
    CargoDescription place;
    // The attributes are those Boost writes at the first object of a class, and version="0"
    // selects the old form.
    unittest::ReadXml(unittest::XmlArchive("<P class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                                           "<Locator>5</Locator><Animation>2</Animation></P>\n"),
                      "P", place);
    EXPECT_EQ(place, (CargoDescription{5, 6}));  // "Cargo_crawling_01"

    UnitDesc::TerrainDescriptor entry;
    // A value other than zero shows that the old form leaves Reserved alone; a zero could not be
    // told from one the reader had set.
    entry.Reserved = 7.0f;
    const std::string v0 = unittest::XmlArchive(
        "<T class_id=\"0\" tracking_level=\"0\" version=\"0\"><MaxSpeed>10</MaxSpeed>"
        "<MaxAcceleration>20</MaxAcceleration><MaxSideSpeed>30</MaxSideSpeed>"
        "<MaxSideAcceleration>40</MaxSideAcceleration><MaxHeightSpeed>50</MaxHeightSpeed>"
        "<MaxHeightAcceleration>60</MaxHeightAcceleration></T>\n");
    unittest::ReadXml(v0, "T", entry);
    // Version 0 holds values per second and the member holds them per epoch: 10 becomes 1 and 40
    // becomes 4.
    EXPECT_EQ(entry.MaxSpeed, 1.0f);
    EXPECT_EQ(entry.MaxSideAcceleration, 4.0f);
    EXPECT_EQ(entry.Reserved, 7.0f);
    // Without the two dropped floats the record's end comes too early.
    std::string cut = v0;
    // Removes the text from "<MaxHeightSpeed>" up to the closing tag, which itself stays. Four
    // floats are left where the old form reads six.
    cut.erase(cut.find("<MaxHeightSpeed>"), cut.find("</T>") - cut.find("<MaxHeightSpeed>"));
    // The target is the same `entry` that goes through the binary archive below. Its values are
    // still expected to be 1 and 4, so the failed read must not leave the unscaled 10 and 40 in
    // it.
    EXPECT_ANY_THROW(unittest::ReadXml(cut, "T", entry));

    UnitDesc::TerrainDescriptor binary;
    unittest::ThroughBinary(entry, binary);
    EXPECT_EQ(binary.MaxSpeed, 1.0f);
    EXPECT_EQ(binary.MaxSideAcceleration, 4.0f);
}

TEST_F(UnitDescs, AVehicleRecordOfVersionOneDropsItsFuelTransfer) {
    std::string text = Fixture("tank.xml");
    const std::string tank = "class_name=\"TankDesc\" tracking_level=\"1\" version=\"0\"";
    // Makes a vehicle record of the tank record by changing its class name and version. If the
    // fixture no longer holds this exact text, find returns npos and replace throws
    // std::out_of_range, so the test cannot pass on an unchanged record.
    text.replace(text.find(tank), tank.size(), "class_name=\"VehicleDesc\" tracking_level=\"1\" version=\"1\"");
    // rfind picks the last closing tag, so the item becomes the final one of the outer record,
    // where version 1 is expected to hold it.
    text.insert(text.rfind("</Desc>"), "\t<TransferFuelPerEpoch>3</TransferFuelPerEpoch>\n");
    const auto vehicle = ReadText<objects::VehicleDesc>(text);
    ASSERT_NE(vehicle, nullptr);
    const std::string xml = desctest::ExpectRoundTrip(vehicle, folders);
    EXPECT_FALSE(Contains(xml, "TransferFuelPerEpoch"));
    EXPECT_TRUE(Contains(xml, "class_name=\"VehicleDesc\" tracking_level=\"1\" version=\"2\""));
}

// The acknowledge record of `version` holding the items named, each with its own name as value.
std::string AcknowledgeRecord(unsigned version, const std::vector<std::string>& items) {
    // Items appear in the order given, and Boost reads them in sequence. A value equal to its
    // item's name shows which item a member was filled from.
    std::string text = "<A class_id=\"0\" tracking_level=\"0\" version=\"" + std::to_string(version) + "\">";
    for (const std::string& item : items) {
        text += "<" + item + ">" + item + "</" + item + ">";
    }
    return unittest::XmlArchive(text + "</A>\n");
}

using Acknowledge = struct UnitDesc::AcknowledgeSound;

// The order of the items in the current record, also used by position: index 27 is "Idle", and the
// members listed in the writing test run parallel to it.
const std::vector<std::string> kArchiveOrder = {
    "UnitSelected", "CommandAccepted", "CommandFailed", "FireObjectAccepted", "FirePointAccepted", "FireFailed",
    "OutOfAmmo", "LowFuel", "ShipStartMoving", "ShipStopMoving", "PeriodicFire", "TooClose", "TooFar",
    "InvalidTarget", "LowAmmo", "OutOfFuel", "MineField", "TakeOff", "Landing", "Attack", "AirDamage", "AckDamage",
    "Damage", "CriticalDamage", "OutOfSpace", "BeginSupply", "EndSupply", "Idle", "EnemySighted"};

TEST_F(UnitDescs, AcknowledgeRecordsOfEveryVersionTakeOnlyTheSchemesStillHeld) {
    const std::vector<std::string> first = {"UnitSelected",       "CommandAccepted",   "CommandFailed",
                                            "FireObjectAccepted", "FirePointAccepted", "FireFailed"};
    // Takes the list by value and puts the six items common to the tested versions in front, so
    // version 3 has nine items and version 8 has fifteen.
    const auto with = [&first](std::vector<std::string> more) {
        more.insert(more.begin(), first.begin(), first.end());
        return more;
    };
    std::vector<std::string> v9 = kArchiveOrder;
    // Replaces "Idle" at its place. Idle is expected to stay empty for version 9, so the old item
    // is read past and not taken over.
    v9[27] = "Inaction";
    // Names such as "FireBlocked" and "UnitIsFull" have no member now, but they still take their
    // place in the record and must be read past. Their order changes too: "FireBlocked" follows
    // "OutOfAmmo" in version 3 and precedes it in version 8.
    const struct {
        unsigned version;
        std::vector<std::string> items;
        std::wstring outOfAmmo, lowFuel, idle, enemySighted;
    } cases[] = {
        {0, first, L"", L"", L"", L""},
        {3, with({"OutOfAmmo", "UnitIsFull", "FireBlocked"}), L"OutOfAmmo", L"", L"", L""},
        {8,
         with({"FireBlocked", "OutOfAmmo", "UnitIsFull", "LowFuel", "MovingFailed", "RefuellerCriticalLevel",
               "FuelTankIsFull", "HealthIsFull", "AmmoIsFull"}),
         L"OutOfAmmo", L"LowFuel", L"", L""},
        {9, v9, L"OutOfAmmo", L"LowFuel", L"", L"EnemySighted"},
        {10, kArchiveOrder, L"OutOfAmmo", L"LowFuel", L"Idle", L"EnemySighted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // A new record for each case, so an empty string expected below cannot be hiding a value
        // left by an earlier version.
        Acknowledge sounds;
        unittest::ReadXml(AcknowledgeRecord(c.version, c.items), "A", sounds);
        EXPECT_EQ(sounds.UnitSelected, L"UnitSelected");
        EXPECT_EQ(sounds.FireFailed, L"FireFailed");
        EXPECT_EQ(sounds.OutOfAmmo, c.outOfAmmo);
        EXPECT_EQ(sounds.LowFuel, c.lowFuel);
        EXPECT_EQ(sounds.Idle, c.idle);
        EXPECT_EQ(sounds.EnemySighted, c.enemySighted);
        EXPECT_EQ(sounds.TooFar, c.version >= 9 ? L"TooFar" : L"");
    }
    // A record of version 8 of only 14 items runs out before its end.
    std::vector<std::string> short8 = cases[2].items;
    // Drops "AmmoIsFull", whose value is not kept; even so the reader needs it to be there to
    // reach the record's end.
    short8.pop_back();
    Acknowledge sounds;
    EXPECT_ANY_THROW(unittest::ReadXml(AcknowledgeRecord(8, short8), "A", sounds));
}

TEST_F(UnitDescs, AcknowledgeRecordsAreWrittenInTheArchiveOrder) {
    Acknowledge sounds;
    std::wstring* members[] = {
        &sounds.UnitSelected, &sounds.CommandAccepted, &sounds.CommandFailed, &sounds.FireObjectAccepted,
        &sounds.FirePointAccepted, &sounds.FireFailed, &sounds.OutOfAmmo, &sounds.LowFuel, &sounds.ShipStartMoving,
        &sounds.ShipStopMoving, &sounds.PeriodicFire, &sounds.TooClose, &sounds.TooFar, &sounds.InvalidTarget,
        &sounds.LowAmmo, &sounds.OutOfFuel, &sounds.MineField, &sounds.TakeOff, &sounds.Landing, &sounds.Attack,
        &sounds.AirDamage, &sounds.AckDamage, &sounds.Damage, &sounds.CriticalDamage, &sounds.OutOfSpace,
        &sounds.BeginSupply, &sounds.EndSupply, &sounds.Idle, &sounds.EnemySighted};
    // Guards the loop below, which indexes both lists together. A scheme added to one list alone
    // stops the test here.
    ASSERT_EQ(std::size(members), kArchiveOrder.size());
    // Gives each member its own item name as value, so two members swapped in the record would
    // show up. Widening character by character works because the names are plain ASCII.
    for (std::size_t i = 0; i < kArchiveOrder.size(); ++i) {
        *members[i] = std::wstring(kArchiveOrder[i].begin(), kArchiveOrder[i].end());
    }
    const std::string xml = unittest::WriteXml(sounds, "A");
    std::size_t at = 0;
    for (const std::string& item : kArchiveOrder) {
        // Searching from the previous hit makes the order count: an item written before its
        // predecessor is not found and gives npos. The brackets keep "Damage" from matching within
        // "AckDamage".
        const std::size_t next = xml.find("<" + item + ">" + item + "</" + item + ">", at);
        ASSERT_NE(next, std::string::npos) << item << " after its predecessor";
        at = next;
    }
    // An item beyond the listed ones would raise this count.
    EXPECT_EQ(testsupport::CountOf(xml, "</"), 31u);  // 29 items, the record and the archive
    Acknowledge read;
    unittest::ReadXml(xml, "A", read);
    EXPECT_EQ(read.Idle, L"Idle");
    EXPECT_EQ(read.ShipStopMoving, L"ShipStopMoving");
    // A binary archive has no tags to compare, so here reading has to follow the order of writing
    // by itself.
    Acknowledge binary;
    unittest::ThroughBinary(sounds, binary);
    EXPECT_EQ(binary.EnemySighted, L"EnemySighted");
    EXPECT_EQ(binary.OutOfFuel, L"OutOfFuel");
}

TEST_F(UnitDescs, TheMovementRecordHoldsItsSchemeTwiceFromVersionOne) {
    const std::vector<std::string> rest = {"StartMoving", "StopMoving", "Moving",    "AckStopping", "AckFiring",
                                           "Atacked",     "EnemyFound", "LightShot", "MediumShot",  "LargeShot",
                                           "GunShot",     "MGShot",     "MGEndBurst"};
    // `first` is ready XML put before the thirteen common items. "Moving" carries "engine" and the
    // other twelve carry "x".
    const auto record = [&rest](unsigned version, const std::string& first) {
        std::string text = "<U class_id=\"0\" tracking_level=\"0\" version=\"" + std::to_string(version) + "\">" + first;
        for (const std::string& item : rest) {
            text += "<" + item + ">" + (item == "Moving" ? "engine" : "x") + "</" + item + ">";
        }
        return unittest::XmlArchive(text + "</U>\n");
    };
    // The `struct` keyword is needed because UnitDesc also has a data member called UnitSound,
    // which hides the type of that name.
    struct UnitDesc::UnitSound v0, v1;
    unittest::ReadXml(record(0, ""), "U", v0);
    EXPECT_EQ(v0.Moving, L"engine");
    unittest::ReadXml(record(1, "<Moving>first</Moving>"), "U", v1);
    // Of the two items the later one counts: "first" is read and then replaced by "engine".
    EXPECT_EQ(v1.Moving, L"engine");

    const std::string xml = unittest::WriteXml(v1, "U");
    // Both places are written from the one member, so they agree in a newly written record.
    EXPECT_EQ(testsupport::CountOf(xml, "<Moving>engine</Moving>"), 2u);
    // The "x" values read above are gone: of the thirteen items just Moving is held, and the other
    // twelve are written empty to keep the layout.
    EXPECT_EQ(testsupport::CountOf(xml, "></"), 12u);  // the twelve empty items
    EXPECT_TRUE(Contains(xml, "version=\"1\""));
}

TEST_F(UnitDescs, LuaSoundsReplaceOnlyTheSchemesGivenAsStrings) {
    const TankPtr tank(new TankDesc);
    tank->AcknowledgeSound.TooClose = L"close";
    tank->AcknowledgeSound.TooFar = L"far";
    tank->UnitSound.Moving = L"engine";
    lua.Push(*tank);
    // An unset scheme is an empty string in the table, not nil, or joining it would fail. The '|'
    // makes the space before it visible.
    EXPECT_EQ(lua.state.Eval("result = t.Sounds.Acknowledges.TooFar .. ' ' .. t.Sounds.Moving .. ' ' .. "
                             "t.Sounds.Acknowledges.EnemySighted .. '|'"),
              "far engine |");
    // Lua readily converts numbers to strings, but here 5 and 3 are not taken and the old schemes
    // stay.
    lua.Read(*tank, "t.Sounds = {Moving = 5, Acknowledges = {TooFar = 'farther', TooClose = 3}}");
    EXPECT_EQ(tank->AcknowledgeSound.TooFar, L"farther");
    EXPECT_EQ(tank->AcknowledgeSound.TooClose, L"close");
    EXPECT_EQ(tank->UnitSound.Moving, L"engine");
    lua.Push(*tank);
    // With no Acknowledges table at all, the acknowledge schemes stay as they were.
    lua.Read(*tank, "t.Sounds = {Moving = 'tracks'}");
    EXPECT_EQ(tank->AcknowledgeSound.TooFar, L"farther");
    EXPECT_EQ(tank->UnitSound.Moving, L"tracks");
}

// Each case starts from a new tank with a few members set, changes its table and reads it back.
TEST_F(UnitDescs, LuaTablesReadBackByTheirOwnRules) {
    // Starts from values unlike the defaults, so a check can tell a kept value from one that was
    // reset.
    const auto base = [](TankDesc& t) {
        t.Traces = {{L"old", 1, {}}};
        t.Exhausts = {{L"old", 1, L"old.psy"}};
        t.CrewDescriptors = {{4, 1}};
        t.Armor = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
        t.TerrainDescriptors[3].MaxSpeed = 0.3f;
    };
    // A null `written` means the result is not compared. The first cases need their numbers
    // explained: an AngleToDestination of -0.5 radians shows as -1 rather than about -28.6
    // degrees, and -1 reads back as minus one degree. A BackMovingAngle of -10 becomes -1 radian.
    // 0.35 seconds is 3.5 tenths and is cut to 3. Lists start at key 0, so a trace at key 1 alone
    // gives an empty list.
    const struct {
        const char* name;
        std::function<void(TankDesc&)> set;
        const char* code;  // run on `t`, the tank's table; empty: read, write and read result
        const char* written;
        std::function<void(const TankDesc&)> check;
    } cases[] = {
        {"negative AngleToDestination", [](TankDesc& t) { t.AngleToDestination = -0.5f; },
         "result = t.AngleToDestination t.AngleToDestination = -1", "-1",
         [](const TankDesc& t) { EXPECT_EQ(t.AngleToDestination, -math::DegToRad); }},
        {"negative BackMovingAngle", nullptr, "t.BackMovingAngle = -10", nullptr,
         [](const TankDesc& t) { EXPECT_EQ(t.BackMovingAngle, -1.0f); }},
        {"MicroAITimeout 0.35", nullptr, "t.MicroAITimeout = 0.35", nullptr,
         [](const TankDesc& t) { EXPECT_EQ(t.MicroAITimeout, 3); }},
        {"traces from key 1", nullptr, "t.Traces = {[1] = {Name = 'a'}}", nullptr,
         [](const TankDesc& t) { EXPECT_TRUE(t.Traces.empty()); }},
        {"no traces, no exhausts, no crew", nullptr, "t.Traces = nil t.Exhausts = 5 t.CargoDescriptors = nil",
         nullptr,
         [](const TankDesc& t) {
             // A missing list and a value that is no table both empty the member; the entries from
             // `base` do not survive. The table's CargoDescriptors key is the one that fills
             // CrewDescriptors.
             EXPECT_TRUE(t.Traces.empty());
             EXPECT_TRUE(t.Exhausts.empty());
             EXPECT_TRUE(t.CrewDescriptors.empty());
         }},
        {"PartSysNames with a number",
         nullptr, "t.Traces = {[0] = {Name = 'n', Locator = 6, PartSysNames = {[0] = 'a', 'b', 'c', 'd', 4, "
                  "'f', 'g', 'h', 'i', 'j'}}, [1] = 'no table', [2] = {}}",
         nullptr,
         [](const TankDesc& t) {
             // The string at key 1 gives no entry, and neither does the empty table after it.
             ASSERT_EQ(t.Traces.size(), 1u);
             EXPECT_EQ(t.Traces[0].Locator, 6);
             // Lua numbers unkeyed values from 1, so 'b' is at 1, 'd' at 3, the number 4 at 4 and
             // 'j' at 9. The number leaves its slot empty without moving the names behind it.
             EXPECT_EQ(t.Traces[0].ParticleSystems[3], L"d");
             EXPECT_EQ(t.Traces[0].ParticleSystems[4], L"");
             EXPECT_EQ(t.Traces[0].ParticleSystems[9], L"j");
         }},
        {"only T[2]", nullptr,
         "t.TerrainSpeeds = {[2] = {Speed = 20, Acceleration = 'fast'}, Turn = 'none'}", nullptr,
         [](const TankDesc& t) {
             // 20 per second becomes 2 per epoch. Unlike the lists above, this table is merged:
             // entry 3 is not given and keeps 0.3, and a field or Turn of the wrong type keeps its
             // old value.
             EXPECT_EQ(t.TerrainDescriptors[2].MaxSpeed, 2.0f);
             EXPECT_EQ(t.TerrainDescriptors[2].MaxAcceleration, 0.0f);
             EXPECT_EQ(t.TerrainDescriptors[3].MaxSpeed, 0.3f);
             EXPECT_EQ(t.MaxTurnSpeed, 0.05f);
         }},
        {"cargo place {}", nullptr,
         "t.CargoDescriptors = {[0] = {}, [1] = {Locator = 7, Animation = 'x'}} "
         "t.PassengersDescriptors = {[0] = {Animation = 1}} t.Crew = 9",
         nullptr,
         [](const TankDesc& t) {
             // An empty table still makes a place, with locator -1 and animation 3; a string as
             // animation also gives 3.
             EXPECT_EQ(t.CrewDescriptors, (Places{{-1, 3}, {7, 3}}));
             EXPECT_EQ(t.PassengersDescriptors, (Places{{-1, 1}}));
             EXPECT_EQ(t.Crew, 9);
         }},
        {"Armor without Turret", nullptr, "t.Armor = {Front = 9, Side = 'thick'}", nullptr,
         [](const TankDesc& t) {
             EXPECT_EQ(t.Armor.Front, 9.0f);
             // A string of letters and a missing key both leave the old armour value in place.
             EXPECT_EQ(t.Armor.Side, 4.0f);
             EXPECT_EQ(t.Armor.Turret, 5.0f);
         }},
        {"scalars of the wrong type", nullptr,
         "t.FuelRate = 'much' t.UnitType = 4 t.MaxPassability = 55.9 t.VisibilityRange = 70 t.CrewDescName = 'c.dsc'",
         nullptr,
         [](const TankDesc& t) {
             EXPECT_EQ(t.FuelRate, 0.0f);
             EXPECT_EQ(t.UnitType, L"");
             // Cut toward zero, not rounded to 56. The next line shows that the key
             // VisibilityRange fills the member VisibleRange.
             EXPECT_EQ(t.MaxPassability, 55);
             EXPECT_EQ(t.VisibleRange, 70.0f);
             EXPECT_EQ(t.CrewDescName, L"c.dsc");
         }},
        {"unchanged", nullptr, "", nullptr,
         [](const TankDesc& t) {
             // Writing and reading back without a change must lose nothing, including values that
             // are converted on the way, such as 50 tenths and 144 degrees.
             ASSERT_EQ(t.Traces.size(), 1u);
             EXPECT_EQ(t.Traces[0].Name, L"old");
             EXPECT_EQ(t.Exhausts[0].ParticleSystem, L"old.psy");
             EXPECT_EQ(t.CrewDescriptors, (Places{{4, 1}}));
             EXPECT_EQ(t.TerrainDescriptors[3].MaxSpeed, 0.3f);
             EXPECT_EQ(t.MicroAITimeout, 50);
             EXPECT_EQ(t.BackMovingAngle, 144.0f * math::DegToRad);
             EXPECT_EQ(t.ArmamentDesc.FiringTimeOut, 20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TankPtr tank(new TankDesc);
        base(*tank);
        // A case with nullptr holds an empty std::function, and calling that would throw.
        if (c.set) {
            c.set(*tank);
        }
        lua.Push(*tank);
        // The Lua state is shared by the cases, so `result` is cleared first; otherwise a case
        // could see the value of an earlier one.
        const std::string result = lua.state.Eval(std::string("result = nil ") + c.code);
        if (c.written != nullptr) {
            EXPECT_EQ(result, c.written);
        }
        // Puts the table on the stack by hand so that the stack can be checked: after FromLua just
        // this one value may be left.
        lua.state.GetGlobal("t");
        tank->FromLua(lua.state);
        EXPECT_EQ(lua.state.GetTop(), 1);
        // Removes the table, as the next case expects a stack that starts empty.
        lua.state.SetTop(0);
        c.check(*tank);
    }
    // The -1 radian of "BackMovingAngle" is shown plainly; "AngleToDestination" -1 degree is -1 again.
    const TankPtr tank(new TankDesc);
    tank->BackMovingAngle = -1.0f;
    tank->AngleToDestination = -math::DegToRad;
    lua.Push(*tank);
    // The trailing digits come from the float: -1 radian is the float nearest -57.29578, which Lua
    // prints as a double with 14 significant digits.
    EXPECT_EQ(lua.state.Eval("result = t.BackMovingAngle .. ' ' .. t.AngleToDestination"), "-57.295780181885 -1");
    lua.state.SetTop(0);
}

}  // namespace
