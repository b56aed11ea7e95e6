// The weapon desc: its records of every version with the change of speed units, its Lua table and
// its field table.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/LuaTestSupport.h"
#include "BaseComponents/fields/ItemDescriptors.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/FieldTreeSupport.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/WeaponDesc.h"

namespace {

using desctest::Fixture;
using objects::WeaponDesc;
using Names = std::vector<std::wstring>;

// Takes one weapon desc through its three outside forms: the XML record, the Lua table and the
// field tree. The fixture sets up the desc registry before a test body runs, and the tests share
// its desc folders and Lua state. The speed ties the forms together: the object and its field tree
// hold it per epoch, while the record written now and the Lua table give it per second, ten times
// as much. The record and Lua tests go both ways, so a change to one direction needs the matching
// change in the other.
class WeaponDescs : public testing::Test {
protected:
    WeaponDescs() { descs::DescRegistry::Instance().Initialize(true); }

    // Each text goes through the same file name, so a case has to be read before the next one is
    // written. The caller checks the result for null before using it.
    common::counted_ptr<WeaponDesc> ReadText(const std::string& text) {
        folders.WriteDesc("weapon.dsc", text);
        return desctest::ReadAs<WeaponDesc>(folders, L"weapon.dsc");
    }

    desctest::DescFolders folders;
    luatest::AlertedState state;
};

TEST_F(WeaponDescs, OldRecordsReadWithTheirSpeedUnitsAndOneParticleSystem) {
    const struct {
        const char* fixture;
        std::int32_t type;
        float caliber, damage, speed;
        Names particles;
        const char* written;  // the speed written back, per second
    } cases[] = {
        // Before version 1 no damage, before 2 no calibre, before 3 no speed.
        {"weapon_v0.xml", 2, 0.0f, 0.0f, 0.0f, {L""}, "<Speed>0.000000000e+00</Speed>"},
        // Version 3 held the speed per epoch.
        {"weapon_v3.xml", 3, 7.62f, 12.0f, 2.5f, {L"flash.psy"}, "<Speed>2.500000000e+01</Speed>"},
        {"weapon_v4.xml", 3, 7.62f, 12.0f, 2.5f, {L"flash.psy"}, "<Speed>2.500000000e+01</Speed>"},
    };
    // The first case expects a list holding one empty name, not an empty list. In the other two a
    // held speed of 2.5 per epoch must come back out as 25 per second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto weapon = ReadText(Fixture(c.fixture));
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->Type, c.type);
        EXPECT_FLOAT_EQ(weapon->Caliber, c.caliber);
        EXPECT_FLOAT_EQ(weapon->Damage, c.damage);
        EXPECT_FLOAT_EQ(weapon->Distance, 300.0f);
        EXPECT_FLOAT_EQ(weapon->Dispersion, 1.5f);
        EXPECT_FLOAT_EQ(weapon->Speed, c.speed);
        EXPECT_EQ(weapon->Particles, c.particles);
        EXPECT_EQ(weapon->DetonationDescName, L"Detonations/shell_small.dsc");
        EXPECT_EQ(weapon->ShellDesc, L"Mobile/Shells/shell_small.dsc");
        EXPECT_EQ(weapon->FirstSoundScheme, L"first");
        EXPECT_EQ(weapon->MiddleSoundScheme, L"middle");
        EXPECT_EQ(weapon->LastSoundScheme, L"last");
        const std::string xml = desctest::ExpectRoundTrip(weapon, folders);
        EXPECT_NE(xml.find(c.written), std::string::npos);
        // The old single-name item must not be written again; the names now go out under
        // Particles, even when there is one.
        EXPECT_EQ(xml.find("PartSysName"), std::string::npos);
    }
}

TEST_F(WeaponDescs, ARecordWrittenNowHoldsTheItemsOfVersionFiveInOrder) {
    const common::counted_ptr<WeaponDesc> weapon(new WeaponDesc);
    // Two names make the list span several deeper lines, which the scan below must not take for
    // items of the record.
    weapon->Particles = {L"flash.psy", L"smoke.psy"};
    const std::string xml = desctest::ExpectRoundTrip(weapon, folders);
    EXPECT_NE(xml.find("class_name=\"WeaponDesc\" tracking_level=\"1\" version=\"5\""), std::string::npos);
    // The items of the record: the lines one tab deep.
    std::vector<std::string> items;
    // The pattern needs the bracket straight after a single tab, so a line two tabs deep does not
    // match.
    for (std::size_t at = xml.find("\n\t<"); at != std::string::npos; at = xml.find("\n\t<", at + 1)) {
        const std::size_t name = at + 3;
        // An item with nested content closes at the same depth as it opens; skipping the closing
        // tag keeps its name from being listed twice.
        if (xml[name] == '/') {
            continue;
        }
        // The name ends at a space when the tag has attributes and at the bracket when it has
        // none.
        items.push_back(xml.substr(name, xml.find_first_of(" >", name) - name));
    }
    // Boost archives read items in the sequence they were written, so this order is part of the
    // file format and not just its layout.
    EXPECT_EQ(items, (std::vector<std::string>{"BasicDesc", "Type", "Caliber", "Damage", "Distance", "Dispersion",
                                               "Speed", "Particles", "DetonationDescName", "FirstSoundScheme",
                                               "MiddleSoundScheme", "LastSoundScheme", "ShellDesc"}));

    // A version beyond 5 has items no reader knows.
    std::string newer = xml;
    const std::string v5 = "tracking_level=\"1\" version=\"5\"";
    // The first match is the one replaced. The check on the message below shows that the raised
    // version was the weapon record's own.
    newer.replace(newer.find(v5), v5.size(), "tracking_level=\"1\" version=\"6\"");
    folders.WriteDesc("newer.dsc", newer);
    // Reading without an exception fails the test through ADD_FAILURE, and an exception of another
    // type leaves the body and fails it too.
    try {
        descs::ReadDescXml(L"newer.dsc", folders.Descs());
        ADD_FAILURE() << "read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"WeaponDesc"), std::wstring::npos);
    }
}

// The values differ from one another, so two swapped keys would change the joined string.
TEST_F(WeaponDescs, TheLuaTableUsesItsShortKeysAndSpeedPerSecond) {
    const common::counted_ptr<WeaponDesc> weapon(new WeaponDesc);
    weapon->Type = 4;
    weapon->Damage = 12.0f;
    weapon->Caliber = 7.5f;
    weapon->Distance = 300.0f;
    weapon->Dispersion = 1.5f;
    weapon->Speed = 2.5f;
    weapon->Particles = {L"flash.psy", L"smoke.psy"};
    weapon->DetonationDescName = L"blast.dsc";
    weapon->ShellDesc = L"shell.dsc";
    weapon->FirstSoundScheme = L"a";
    weapon->MiddleSoundScheme = L"b";
    weapon->LastSoundScheme = L"c";
    // The 1 returned matches the one table left on the Lua stack, which SetGlobal then takes as t.
    ASSERT_EQ(weapon->ToLua(state, L"rifle.dsc"), 1);
    state.SetGlobal("t");
    // The particle list counts from 0. Keys expected to be absent go through tostring because
    // table.concat raises an error on nil; the last two show that the long field names are not
    // keys. Speed 2.5 comes out as 25.
    EXPECT_EQ(state.Eval("result = table.concat({t.Class, t.DescFileName, t.Type, t.Damage, t.Caliber, t.Distance, "
                         "t.Dispersion, t.Speed, t.Particles[0], t.Particles[1], tostring(t.Particles[2]), "
                         "t.DetonationDesc, t.ShellDesc, t.FirstSound, t.MiddleSound, t.LastSound, "
                         "tostring(t.DetonationDescName), tostring(t.FirstSoundScheme)}, ' ')"),
              "Weapon rifle.dsc 4 12 7.5 300 1.5 25 flash.psy smoke.psy nil blast.dsc shell.dsc a b c nil nil");
}

TEST_F(WeaponDescs, ReadingLuaTakesKeysOfTheirTypeAndEmptiesParticlesOtherwise) {
    // In the first case the number at index 2 ends the list, so z.psy at 3 is not reached, and 50
    // per second becomes 5 per epoch. A plain string gives a list of one. A number or nil empties
    // the list, while a speed of the wrong type leaves 2.5 in place.
    const struct {
        const char* code;
        Names particles;
        float speed;
    } cases[] = {
        {"t.Particles = {[0] = 'x.psy', [1] = 'y.psy', [2] = 3, [3] = 'z.psy'} t.Speed = 50", {L"x.psy", L"y.psy"}, 5.0f},
        {"t.Particles = 'one.psy'", {L"one.psy"}, 2.5f},
        {"t.Particles = 7 t.Speed = 'fast'", {}, 2.5f},
        {"t.Particles = nil t.Speed = nil", {}, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const common::counted_ptr<WeaponDesc> weapon(new WeaponDesc);
        // Old values are set first so that a kept field can be told from one that was cleared.
        weapon->Speed = 2.5f;
        weapon->Particles = {L"old.psy"};
        weapon->ShellDesc = L"old.dsc";
        ASSERT_EQ(weapon->ToLua(state, L"w.dsc"), 1);
        state.SetGlobal("t");
        // The number 9.7 loses its fraction and gives 9. The string '5' is not converted, though
        // Lua itself would coerce it in arithmetic, so Damage stays 0; the number given for
        // ShellDesc leaves the old name.
        state.Eval(std::string("t.Type = 9.7 t.Damage = '5' t.ShellDesc = 4 t.LastSound = 'end' ") + c.code);
        state.GetGlobal("t");
        weapon->FromLua(state);
        // FromLua must leave the stack as it found it, with the table still on top; the table is
        // then dropped so the next case starts from an empty stack.
        EXPECT_EQ(state.GetTop(), 1);
        state.SetTop(0);
        EXPECT_EQ(weapon->Particles, c.particles);
        EXPECT_FLOAT_EQ(weapon->Speed, c.speed);
        EXPECT_EQ(weapon->Type, 9);
        EXPECT_EQ(weapon->Damage, 0.0f);
        EXPECT_EQ(weapon->ShellDesc, L"old.dsc");
        EXPECT_EQ(weapon->LastSoundScheme, L"end");
    }
}

TEST_F(WeaponDescs, TheFieldTableFollowsTheBasicRoot) {
    const common::counted_ptr<WeaponDesc> weapon(new WeaponDesc);
    weapon->Particles = {L"flash.psy", L"smoke.psy"};
    weapon->Speed = 2.5f;
    const auto root = weapon->CreateDescriptor();
    EXPECT_EQ(root->GetName(), L"WeaponDesc");
    // The order here is the tree's own and differs from the record: Damage comes before Caliber,
    // for example.
    EXPECT_EQ(fieldtest::Lines(*root), (std::vector<std::string>{
                                           "Type int(1,0,max)",
                                           "Damage real(1,0,max)",
                                           "Caliber real(0.01,0,max)",
                                           "Distance real(5,0,max)",
                                           "Dispersion real(1,0,max)",
                                           "Speed real(0.1,0,max)",
                                           "Particles list(0,Particle,2)",
                                           "DetonationDescName file(Descs/,)",
                                           "FirstSoundScheme text",
                                           "MiddleSoundScheme text",
                                           "LastSoundScheme text",
                                           "ShellDesc file(Descs/,)",
                                       }));
    // The speed as held, per epoch.
    EXPECT_FLOAT_EQ(fieldtest::ShownFloat(*fieldtest::Child(*root, L"Speed")), 2.5f);
    // A cast to a reference throws std::bad_cast on a wrong type, so the test fails there instead
    // of going on with a null pointer.
    const auto& particles = dynamic_cast<common::ArrayFieldDescriptor&>(*fieldtest::Child(*root, L"Particles"));
    EXPECT_EQ(particles.GetItemDescriptor(), &common::FieldDescriptorHelper::FileItemDescriptor::Particles());
    EXPECT_EQ(fieldtest::Lines(particles),
              (std::vector<std::string>{"Particle file(Particles/,)", "Particle file(Particles/,)"}));
    // The child points straight at the vector's element. Growing or shrinking the list can
    // therefore leave an existing tree with stale addresses.
    EXPECT_EQ(particles.GetFields()[1]->GetAddress(), &weapon->Particles[1]);
}

}  // namespace
