// The saved form of objects: what the save record keeps of an object beyond its desc, the
// game-object record and its older versions, and both archive forms.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameObjects/ObjectFixture.h"
#include "GameObjects/RecordArchive.h"
#include "support/BareObjectScripts.h"
#include "support/TempDir.h"
#include "support/TestObjectArchive.h"

namespace {

using objects::GameObject;
using objects::GameObjectSaveState;
using testsupport::Effect;
using testsupport::Shell;

// A test stores an object's state into its save record, writes or reads it through an archive,
// then calls RestoreFromSaveState to bring the values back to the object and PostLoad to finish.
// The desc behind the record supplies whatever the record leaves out.
class SaveStates : public objtest::ObjectWorld {
protected:
    // The test families and bare scripts are registered before any test makes, writes or reads an
    // object.
    SaveStates() {
        testsupport::RegisterTestFamilies();
        testsupport::RegisterBareObjectScripts();
    }
    // The manager is shared by all tests, so the objects read here must not stay registered in it.
    ~SaveStates() override { managers::ObjectManager::Instance().Clear(); }

    // A shell of the desc with these values.
    common::counted_ptr<Shell> MakeShell(float health = 10.0f) {
        // The values a record is measured against: 10 fuel, 5 ammo and the given health. The old
        // records that are read back need this desc too, so a test may call this for the file
        // alone.
        WriteDesc<objects::ShellDesc>(L"values.dsc", [health](objects::ShellDesc& d) {
            d.Name = L"Shrapnel";
            d.Health = health;
            d.Fuel = 10;
            d.Ammo = 5;
        });
        return Make<Shell>(L"values.dsc", 4);
    }
};

// Writes through a pointer to the base class, so the record also carries the real type of the
// object.
std::string WriteXml(GameObject* object) {
    std::ostringstream out;
    {
        // The archive writes its closing tags when it is destroyed, so the inner block must end
        // before the text is taken.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("Object", object);
    }
    return out.str();
}

common::counted_ptr<GameObject> ReadXml(const std::string& text) {
    const objects::ReadObjects made;  // frees what a failed read made
    std::istringstream in(text);
    poly::CheckedXmlIArchive archive(in);
    archive.init();
    GameObject* object = nullptr;
    archive >> boost::serialization::make_nvp("Object", object);
    // The archive hands back a bare pointer; the counted pointer takes it over.
    return common::counted_ptr<GameObject>(object);
}

std::string Fixture(const char* name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "objects" / name);
}

// Returns a fixed text when nothing is thrown, in which no record name can be found, so the
// caller's check fails. Exceptions of another type pass through.
std::wstring MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const common::exception& e) {
        return e.GetMessage();
    }
    return L"(nothing thrown)";
}

TEST_F(SaveStates, OnlyWhatDiffersFromTheDescIsKept) {
    const auto shell = MakeShell();
    shell->Flags |= GameObject::Placed | GameObject::Strategic;
    shell->Flags2 |= GameObject::Alive;
    shell->StoreSaveState();
    // Three things were set on the object and exactly three bits are kept. Health, fuel and ammo
    // equal the desc's and add none.
    EXPECT_EQ(shell->GetSaveState()->Flags, 0x7u);
    EXPECT_NE(dynamic_cast<const testsupport::TestSaveState<Shell>*>(shell->GetSaveState()), nullptr);

    // At the desc's values nothing is written; below them each value is.
    struct Case {
        float health;
        float fuel;
        std::int32_t ammo;
        const wchar_t* dieEvent;
        std::uint32_t flags;
    };
    // Health alone gives 0x40. In the last row fuel, ammo and the die event differ while health
    // does not, which gives three other bits: 0x20 + 0x80 + 0x100 = 0x1a0.
    const Case cases[] = {
        {10.0f, 10.0f, 5, L"", 0x0},
        {9.5f, 10.0f, 5, L"", 0x40},
        {10.0f, 0.0f, 4, L"Gone", 0x1a0},
    };
    for (const Case& c : cases) {
        shell->Flags &= ~(GameObject::Placed | GameObject::Strategic);
        shell->Flags2 &= ~GameObject::Alive;
        shell->Health = c.health;
        shell->Fuel = c.fuel;
        shell->Ammo = c.ammo;
        shell->DieEventName = c.dieEvent;
        // Storing again starts afresh: the bits kept by the store before must not show up in this
        // one.
        shell->StoreSaveState();
        const GameObjectSaveState& save = *shell->GetSaveState();
        EXPECT_EQ(save.Flags, c.flags) << c.health;
        // A value that is not kept stays 0 in the record; it is not a copy of the desc's health,
        // so the flag has to be asked before the value is used.
        EXPECT_EQ(save.Health, (c.flags & 0x40) != 0 ? c.health : 0.0f);
        EXPECT_EQ(save.DieEventName, c.dieEvent);
    }
    shell->ReleaseSaveState();
    EXPECT_EQ(shell->GetSaveState(), nullptr);
}

TEST_F(SaveStates, TheRecordIsWrittenAsTheGameWritesIt) {
    const auto shell = MakeShell();
    shell->Flags |= GameObject::Placed | GameObject::Strategic;
    shell->Health = 9.5f;
    shell->StoreSaveState();
    const std::string written = WriteXml(shell.get());
    // Compared as a whole text, so any change to the order, the names or the versions of the
    // record shows up here.
    EXPECT_EQ(written, objtest::PinnedFixture("objects", "record-v7-written.xml", written));
    // The record as the previous version wrote it still reads.
    const common::counted_ptr<GameObject> older = ReadXml(Fixture("record-v6-written.xml"));
    ASSERT_NE(older, nullptr);
    // Reading fills only the save record; the health is checked after this call has brought it
    // back to the object.
    older->RestoreFromSaveState();
    EXPECT_EQ(older->Id, 4);
    EXPECT_EQ(older->Health, 9.5f);
    older->PostLoad();
}

TEST_F(SaveStates, EveryOlderRecordRestoresWhatItHolds) {
    // The records name player 3 as owner, who must exist before they are restored.
    const objects::PlayerPtr owner = AddPlayer(3, 1);
    // Called for the desc file it writes; the shell itself is dropped at once.
    MakeShell();
    struct Case {
        const char* file;
        std::int32_t id;
        bool alive;
        bool strategic;
        float health;
        const wchar_t* dieEvent;
        const wchar_t* script;
    };
    // Where a record holds no health, the expected 10 is the desc's. Only the version 4 record
    // brings its own health and fuel, and a die event.
    const Case cases[] = {
        {"record-v1.xml", 11, false, false, 10.0f, L"", L"extra.lua"},
        {"record-v2-save-v1.xml", 12, true, false, 10.0f, L"", L""},
        {"record-v3-save-v3.xml", 13, true, true, 10.0f, L"", L""},
        {"record-v4-save-v4.xml", 14, false, false, 2.5f, L"ShellGone", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Taken before reading, since the read itself must leave the game's generator alone.
        const std::int32_t seed = math::RandomNG::Synchronous().GetSeed();
        const common::counted_ptr<GameObject> object = ReadXml(Fixture(c.file));
        ASSERT_NE(dynamic_cast<Shell*>(object.get()), nullptr);
        // The generator of a version-3 record changes none of the game's.
        EXPECT_EQ(math::RandomNG::Synchronous().GetSeed(), seed);
        object->RestoreFromSaveState();
        EXPECT_EQ(object->Id, c.id);
        EXPECT_EQ(object->Name, L"Old shell");
        EXPECT_EQ(object->AdditionalScript, c.script);
        EXPECT_EQ(object->GetPlayer(), owner);
        EXPECT_EQ((object->Flags2 & GameObject::Own) != 0, false);
        EXPECT_EQ((object->Flags2 & GameObject::Alive) != 0, c.alive);
        EXPECT_EQ((object->Flags & GameObject::Strategic) != 0, c.strategic);
        EXPECT_EQ(object->Health, c.health);
        EXPECT_EQ(object->DieEventName, c.dieEvent);
        EXPECT_EQ(object->Fuel, c.id == 14 ? 1.5f : 10.0f);
        // The placement derived back from the matrix, and the next state starts there.
        EXPECT_NEAR(object->CurrentState().Transformation.Angle, 1.0f, 1e-5f);
        EXPECT_NEAR(object->CurrentState().Transformation.Normal.y, 1.0f, 1e-6f);
        EXPECT_EQ(object->CurrentState().Epoch, 33);
        EXPECT_EQ(object->NextState().Transformation.GetPosition(), math::vec3(10.0f, 2.0f, 20.0f));
        // After loading is finished the save record is no longer needed and is let go.
        object->PostLoad();
        EXPECT_EQ(object->GetSaveState(), nullptr);
    }
    // Each of the four restored objects was entered in the owner's list once.
    EXPECT_EQ(owner->Objects.size(), 4u);
}

TEST_F(SaveStates, AnUnknownOwnerIsTheNullPlayer) {
    MakeShell();
    // The same record as in the first row above, but without player 3 in the manager: the owner
    // falls back to the null player, and the id of 3 is not kept.
    const common::counted_ptr<GameObject> object = ReadXml(Fixture("record-v1.xml"));
    object->RestoreFromSaveState();
    EXPECT_EQ(object->GetPlayer(), managers::GetNullPlayer());
    EXPECT_EQ(object->PlayerId, 0);
}

TEST_F(SaveStates, ANewerRecordIsRefusedByName) {
    MakeShell();
    // Each row raises one version number in a record that otherwise reads well: the object's own
    // from 4 to 8, or that of its save record from 4 to 6.
    for (const auto& [from, to, record] :
         {std::tuple{"<GameObject class_id=\"3\" tracking_level=\"0\" version=\"4\">",
                     "<GameObject class_id=\"3\" tracking_level=\"0\" version=\"8\">", L"GameObject"},
          std::tuple{"tracking_level=\"1\" version=\"4\" object_id=\"_2\"", "tracking_level=\"1\" version=\"6\" object_id=\"_2\"",
                     L"GameObjectSave"}}) {
        std::string text = Fixture("record-v4-save-v4.xml");
        const std::size_t at = text.find(from);
        // Without a match there would be no place to replace at, and the text would go unchanged
        // or the replace would throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(from), to);
        // The message must name the record that is too new, so the two cases can be told apart.
        const std::wstring message = MessageOf([&] { ReadXml(text); });
        EXPECT_NE(message.find(record), std::wstring::npos) << common::ToAnsi(message);
    }
}

TEST_F(SaveStates, TheBinaryFormReadsBackTheSameObject) {
    const auto shell = MakeShell();
    shell->Flags |= GameObject::Placed;
    shell->Health = 3.0f;
    shell->Ammo = 1;
    shell->DieEventName = L"Bang";
    shell->SetCurrentTransformation(objects::Transformation(math::vec3(1.0f, 2.0f, 3.0f), math::AxisY, 1.0f));
    shell->CurrentState().Epoch = 8;
    // Taken after the last change, since the record holds the values of this moment and the
    // archive writes the record.
    shell->StoreSaveState();
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        GameObject* written = shell.get();
        // Written as a base pointer; the cast after reading checks that a Shell was made again.
        archive << written;
    }
    std::istringstream in(out.str());
    const objects::ReadObjects made;  // frees what a failed read made
    poly::CheckedBinaryIArchive archive(in);
    GameObject* read = nullptr;
    archive >> read;
    const common::counted_ptr<GameObject> object(read);
    ASSERT_NE(dynamic_cast<Shell*>(read), nullptr);
    object->RestoreFromSaveState();
    EXPECT_EQ(object->Health, 3.0f);
    EXPECT_EQ(object->Ammo, 1);
    EXPECT_EQ(object->DieEventName, L"Bang");
    // Fuel was never changed, so it was not written and comes from the desc.
    EXPECT_EQ(object->Fuel, 10.0f);
    EXPECT_NE(object->Flags & GameObject::Placed, 0u);
    EXPECT_NEAR(object->CurrentState().Transformation.Angle, 1.0f, 1e-6f);
    EXPECT_EQ(object->CurrentState().Epoch, 8);
    // The scans' copy of the position is the one read.
    EXPECT_TRUE(object->CurrentPosition() == math::vec3(1.0f, 2.0f, 3.0f));

    // Cut short anywhere, it fails as a file of the wrong form, never a crash.
    const std::string bytes = out.str();
    // Starts with no bytes at all and cuts at every seventh place, enough to end inside many
    // different fields without reading once for each byte.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        std::istringstream cut(bytes.substr(0, size));
        // The read throws before the delete is reached, so whatever was made up to the cut is left
        // to the ReadObjects inside the block.
        EXPECT_THROW(
            {
                const objects::ReadObjects partlyMade;
                poly::CheckedBinaryIArchive partial(cut);
                GameObject* none = nullptr;
                partial >> none;
                delete none;
            },
            std::exception);
    }
}

}  // namespace
