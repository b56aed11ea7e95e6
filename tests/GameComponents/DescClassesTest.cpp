// The 25 desc classes, their creators and keys, and desc files in both forms.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <string>
#include <typeinfo>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/descs/TankDesc.h"
#include "GameComponents/descs/VehicleDesc.h"

namespace {

using desctest::DescFolders;
using desctest::Fixture;
using desctest::ProbeDesc;

// One expected class: the name its creator is registered under, the id that indexes
// ObjectTypeNames and that GetTypeId returns, and the key written as class_name in the files.
struct ClassRow {
    const wchar_t* name;
    std::int32_t id;
    const char* key;
};

// Ids run from 1 to 25 without gaps, because index 0 of ObjectTypeNames is taken by "Null". A new
// desc class needs a row here and a higher count in the test below.
const ClassRow kClasses[] = {
    {L"Airfield", 1, "AirfieldDesc"},   {L"Airplane", 2, "AirplaneDesc"},
    {L"Bridge", 3, "BridgeDesc"},       {L"Cannon", 4, "CannonDesc"},
    {L"Detonation", 5, "DetonationDesc"}, {L"Effect", 6, "EffectDesc"},
    {L"Harbor", 7, "HarborDesc"},       {L"House", 8, "HouseDesc"},
    {L"Mine", 9, "MineDesc"},           {L"Obstacle", 10, "ObstacleDesc"},
    {L"Ruin", 11, "RuinDesc"},          {L"Shell", 12, "ShellDesc"},
    {L"Ship", 13, "ShipDesc"},          {L"Soldier", 14, "SoldierDesc"},
    {L"Stand", 15, "StandDesc"},        {L"Submarine", 16, "SubmarineDesc"},
    {L"Tank", 17, "TankDesc"},          {L"Torpedo", 18, "TorpedoDesc"},
    {L"Tracer", 19, "TracerDesc"},      {L"Train", 20, "TrainDesc"},
    {L"Tree", 21, "TreeDesc"},          {L"Trench", 22, "TrenchDesc"},
    {L"Trigger", 23, "TriggerDesc"},    {L"Vehicle", 24, "VehicleDesc"},
    {L"Weapon", 25, "WeaponDesc"},
};

// Walks the table and takes each class through its whole life: made by the registered creator,
// checked for name, id and descriptor, then written and read back as XML and as binary.
TEST(DescClasses, EachCreatorMakesItsClassWithItsNameIdAndArchiveKey) {
    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    registry.Initialize(true);
    const descs::DescRegistry::Creators& creators = registry.GetCreators();
    // With 25 different names in the table and each one looked up below, this count also catches a
    // creator that is registered but has no row.
    ASSERT_EQ(creators.size(), 25u);
    EXPECT_EQ(objects::ObjectTypeNames[0], L"Null");
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.key);
        const auto creator = creators.find(row.name);
        ASSERT_NE(creator, creators.end());
        const descs::DescPtr desc = creator->second();
        ASSERT_TRUE(desc);
        // The new desc is owned by this pointer alone. A count of 2 would mean that the creator
        // kept a reference, and the desc would never be freed.
        EXPECT_EQ(desc->RefCount(), 1);
        // The one string object of the class, shared with its game object class.
        EXPECT_EQ(&desc->GetClassName(), &objects::ObjectTypeNames[row.id]);
        EXPECT_EQ(desc->GetClassName(), row.name);
        // The cast yields null for a class that does not derive from GameObjectDesc. Weapon is the
        // one such row, so it has no type id to compare.
        const auto* object = dynamic_cast<const objects::GameObjectDesc*>(desc.get());
        if (row.id == objects::TypeWeapon) {
            EXPECT_EQ(object, nullptr);
        } else {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetTypeId(), row.id);
        }
        const auto fields = desc->CreateDescriptor();
        EXPECT_EQ(fields->GetName(), std::wstring(row.name) + L"Desc");
        EXPECT_EQ(fields->GetKind(), common::FieldDescriptor::KindStruct);
        // The descriptor must describe this very object, not a copy, or values set through it
        // would miss the desc.
        EXPECT_EQ(fields->GetAddress(), desc.get());

        // The file records the class key, and the key alone decides the class read back.
        descs::WriteDescXml(desc, L"other.dsc", folders.Descs());
        // For the Tank row this looks for class_name="TankDesc". Every row writes to the same
        // "other.dsc", so the file name cannot hint at the class.
        EXPECT_NE(testsupport::ReadFileBytes(folders.DescPath("other.dsc"))
                      .find(std::string("class_name=\"") + row.key + "\""),
                  std::string::npos);
        const descs::DescPtr xml = descs::ReadDescXml(L"other.dsc", folders.Descs());
        // typeid of the dereferenced pointer gives the dynamic type, so a desc read back as a mere
        // base class would fail here.
        EXPECT_EQ(typeid(*xml), typeid(*desc));
        descs::WriteDescBinary(desc, L"other.bin", folders.Descs());
        const descs::DescPtr binary = descs::ReadDescBinary(L"other.bin", folders.Descs());
        EXPECT_EQ(typeid(*binary), typeid(*desc));
        // Loading must hand over the only reference; one left over from the archive's work would
        // show as 2.
        EXPECT_EQ(binary->RefCount(), 1);
    }
}

// The registry is one instance shared by the tests of the process, so repeated set-up must change
// nothing, whichever test ran first.
TEST(DescClasses, RegisteringAgainKeepsTheFirstCreators) {
    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    registry.Initialize(true);
    // This has to be a copy. A reference would compare the map with itself below and hide any
    // change.
    const descs::DescRegistry::Creators first = registry.GetCreators();
    descs::RegisterDescCreators();
    registry.Initialize(false);
    // Offers a creator of the wrong class under a name already taken. If it won, the map would
    // differ from the copy and the last check would get a VehicleDesc.
    registry.RegisterCreator(L"Tank", &descs::CreateDesc<objects::VehicleDesc>);
    EXPECT_EQ(registry.GetCreators(), first);
    EXPECT_EQ(typeid(*registry.GetCreators().at(L"Tank")()), typeid(objects::TankDesc));
}

TEST(DescFiles, TankRecordMatchesTheGoldenXmlAndRoundTripsInBothForms) {
    DescFolders folders;
    const descs::DescPtr tank = descs::CreateDesc<objects::TankDesc>();
    descs::WriteDescXml(tank, L"tank.dsc", folders.Descs());
    const std::string written = testsupport::ReadFileBytes(folders.DescPath("tank.dsc"));
    EXPECT_EQ(written, desctest::Golden("tank.xml", written));
    EXPECT_EQ(typeid(*descs::ReadDescXml(L"tank.dsc", folders.Descs())), typeid(objects::TankDesc));

    // The binary form: the library's signature, then the same items without names.
    descs::WriteDescBinary(tank, L"tank.bin", folders.Descs());
    const std::string binary = testsupport::ReadFileBytes(folders.DescPath("tank.bin"));
    EXPECT_NE(binary.find("serialization::archive"), std::string::npos);
    EXPECT_NE(binary.find("TankDesc"), std::string::npos);
    EXPECT_EQ(binary.find("BaseType"), std::string::npos);
    EXPECT_EQ(typeid(*descs::ReadDescBinary(L"tank.bin", folders.Descs())), typeid(objects::TankDesc));
    // Each reader takes its own form only.
    EXPECT_ANY_THROW(descs::ReadDescXml(L"tank.bin", folders.Descs()));
    // The type of exception is left open here; only the refusal of the other form counts.
    EXPECT_ANY_THROW(descs::ReadDescBinary(L"tank.dsc", folders.Descs()));
}

// Swaps the first occurrence only. If the text is not found, the test is marked as failed and the
// text returned unchanged, since replacing at npos would throw. EXPECT is used because ASSERT
// needs a function returning void.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DescFiles, RefusesNewerRecordsEmptyDescsAndUnknownKeysAsFailures) {
    DescFolders folders;
    const std::string tank = Fixture("tank.xml");
    // Each case spoils one spot of a good tank record, for example raising the BasicDesc version
    // from 3 to 4. "no desc" replaces everything from "<Desc " up to the closing boost tag with a
    // null pointer, whose class_id is -1.
    const struct {
        const char* name;
        std::string text;
        const wchar_t* message;  // a part of the failure's message
    } cases[] = {
        {"newer BasicDesc", Replaced(tank, "tracking_level=\"0\" version=\"3\"", "tracking_level=\"0\" version=\"4\""),
         L"version 4 of the BasicDesc record"},
        {"newer GameObjectDesc", Replaced(tank, "tracking_level=\"0\" version=\"18\"", "tracking_level=\"0\" version=\"19\""),
         L"version 19 of the GameObjectDesc record"},
        {"newer TankDesc", Replaced(tank, "class_name=\"TankDesc\" tracking_level=\"1\" version=\"0\"",
                                     "class_name=\"TankDesc\" tracking_level=\"1\" version=\"1\""),
         L"version 1 of the TankDesc record"},
        {"no desc", Replaced(tank, tank.substr(tank.find("<Desc "), tank.find("</boost") - tank.find("<Desc ")),
                             "<Desc class_id=\"-1\"></Desc>\n"),
         L"holds no desc"},
        // The archive library's own refusals, as failures naming the file.
        {"unknown key", Replaced(tank, "TankDesc", "NoSuchDesc"), L"bad.dsc is malformed: "},
        {"cut short", tank.substr(0, tank.find("<GameObjectDesc")), L"bad.dsc is malformed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases expect this file name in their message, so it must stay in step with
        // them.
        folders.WriteDesc("bad.dsc", c.text);
        try {
            descs::ReadDescXml(L"bad.dsc", folders.Descs());
            ADD_FAILURE() << "read";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(c.message), std::wstring::npos) << common::ToAnsi(e.GetMessage());
        }
    }
}

// ProbeDesc::live counts the existing probes. The one made here stays alive throughout, so 1 after
// each failed read means that the half-read desc was destroyed.
TEST(DescFiles, AFailedReadLeavesNoDescBehind) {
    DescFolders folders;
    descs::DescRegistry::Instance().Initialize(true);
    // The outer desc is made, then its record fails inside: a file it names is missing.
    const descs::DescPtr outer(new ProbeDesc);
    static_cast<ProbeDesc&>(*outer).Next = L"missing.dsc";
    descs::WriteDescXml(outer, L"outer.dsc", folders.Descs());
    descs::WriteDescBinary(outer, L"outer.bin", folders.Descs());
    ASSERT_EQ(ProbeDesc::live, 1);
    EXPECT_THROW(descs::ReadDescXml(L"outer.dsc", folders.Descs()), common::io_error);
    EXPECT_THROW(descs::ReadDescBinary(L"outer.bin", folders.Descs()), common::io_error);
    const std::string cut = testsupport::ReadFileBytes(folders.DescPath("outer.bin"));
    // Drops the last four bytes, so the read fails in any case, whether over the missing file or
    // the early end.
    folders.WriteDesc("cut.bin", cut.substr(0, cut.size() - 4));
    EXPECT_ANY_THROW(descs::ReadDescBinary(L"cut.bin", folders.Descs()));
    EXPECT_EQ(ProbeDesc::live, 1);
    // A file that is missing altogether is the file system's failure.
    EXPECT_THROW(descs::ReadDescXml(L"nothing.dsc", folders.Descs()), common::io_error);
}

TEST(DescFiles, NoEmptyDescIsWritten) {
    DescFolders folders;
    EXPECT_THROW(descs::WriteDescXml(descs::DescPtr(), L"empty.dsc", folders.Descs()), common::failure);
    // The exception alone is not enough: a writer that created the file before noticing the null
    // pointer, and left it there, would fail here.
    EXPECT_FALSE(std::filesystem::exists(folders.DescPath("empty.dsc")));
}

}  // namespace
