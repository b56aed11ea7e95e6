// The trench's records in both archive forms, the old record without geometry, and how a
// loaded network of trenches finds its links and occupants again by id.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/UnitFixture.h"
#include "support/DamageSweep.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::Trench;
using objects::TrenchPtr;

// Builds a network of three linked trenches in code, writes it through Boost archives and checks
// what links and positions hold once it is read back. Writing runs StoreSaveState, the archive and
// ReleaseSaveState in turn. Reading restores each object, files them together in the map and only
// then calls PostLoad, where stored ids become pointers. Built and read trenches share one list in
// the fixture, whose destructor undoes their links and empties the map singleton.
const std::wstring kTrenchDesc = L"Trenches/trench.dsc";

// Reading and rewriting a pinned file both take their path from here, so an update lands where the
// comparison looks.
std::filesystem::path FixturePath(const char* name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "trench" / name;
}
std::string Fixture(const char* name) { return testsupport::ReadFileBytes(FixturePath(name)); }

// The pinned file, written anew when VHT_UPDATE_GOLDEN is set.
void ExpectPinned(const std::string& written, const char* name) {
    // Any value counts, even an empty one, since only a null result means unset. The temporary
    // stream closes at the end of its statement, so the bytes are on disk before the comparison
    // reads them back. A run with the variable set therefore compares the text with itself.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(FixturePath(name), std::ios::binary) << written;
    }
    EXPECT_EQ(written, Fixture(name)) << name;
}

class TrenchArchive : public unittest::UnitWorld {
protected:
    // The classes are registered before a test makes an object by description, and the folder has
    // to exist before WriteDesc puts the file into it.
    TrenchArchive() {
        managers::RegisterObjectClasses();
        std::filesystem::create_directories(dir.Path() / "Descs" / "Trenches");
        WriteDesc<objects::TrenchDesc>(kTrenchDesc, [](objects::TrenchDesc& desc) { desc.Name = L"trench"; });
    }
    // Linked trenches hold each other through counted pointers, as 2 and 3 do after a load, so
    // dropping the list alone would not free them; ReleaseAll breaks the ring first. The map is a
    // singleton that outlives the test, hence the Clear.
    ~TrenchArchive() override {
        for (const TrenchPtr& trench : trenches) {
            trench->ReleaseAll();
        }
        map::GameMap::Instance().Clear();
    }

    // A trench of one straight segment of 6 along x at z, width 1, depth 1.5, positions at 1, 3
    // and 5 holding the objects given, linked to the ids given (at its ends).
    TrenchPtr Network(std::int32_t id, float z, std::vector<std::int32_t> objects, std::vector<std::int32_t> links) {
        const auto trench = Make<Trench>(kTrenchDesc, id, managers::GetNullPlayer(), GroundAt(0.0f, z));
        trench->Width = 1.0f;
        trench->Depth = 1.5f;
        trench->Length = 6.0f;
        trench->Box = math::box(vec3(3.0f, 0.0f, 0.0f), vec3(4.0f, 2.0f, 1.0f));
        trench->Segments.push_back(
            Trench::TrenchSegment{vec3(0.0f, 0.0f, z), vec3(6.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), 6.0f});
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Trench::TrenchPosition position;
            position.Distance = 1.0f + 2.0f * static_cast<float>(i);
            position.Position = vec3(position.Distance, 0.0f, z);
            // The sign carries the meaning: 20 is an occupant's id, -20 a reservation by soldier
            // 20, and 0 a free place. Occupant is not set here, so one found after loading comes
            // from the id.
            position.Object = objects[i];
            trench->Positions.push_back(position);
        }
        for (std::size_t i = 0; i < links.size(); ++i) {
            Trench::Connection link;
            // The first link sits at the start and later ones at the far end. The other trench is
            // entered at the opposite end: Distance 0 gives TrenchDistance 6, and 6 gives 0.
            link.Distance = i == 0 ? 0.0f : 6.0f;
            link.Point = vec3(link.Distance, 0.0f, z);
            // Only the id is set and TrenchObject is left alone, so a pointer seen after reading
            // was resolved by PostLoad.
            link.Trench = links[i];
            link.TrenchDistance = 6.0f - link.Distance;
            trench->Connections.push_back(link);
        }
        trenches.push_back(trench);
        return trench;
    }

    // Three trenches: 1 names a missing trench 9 before trench 2 and holds a reservation of
    // soldier 20, the tank 30 and the soldier 20; 2 links 1 and 3; 3 links 2 and the tank.
    std::vector<GameObjectPtr> Written() {
        // A braced list is evaluated from left to right, so the trenches are made and later
        // written in the order 1, 2, 3. In trench 1 the link to 9 gets distance 0 and the link to
        // 2 gets distance 6, which lets a test tell which one survived.
        return {Network(1, 0.0f, {-20, 30, 20}, {9, 2}), Network(2, 10.0f, {0, 0}, {1, 3}),
                Network(3, 20.0f, {}, {2, 30})};
    }

    // The save states must exist while the archive writes, so they are stored for all objects
    // beforehand and released only after the archive is finished.
    template <class OArchive>
    static std::string Write(const std::vector<GameObjectPtr>& objects) {
        std::ostringstream out;
        for (const GameObjectPtr& object : objects) {
            object->StoreSaveState();
        }
        {
            // The archive lives in its own scope because the XML form writes its closing tag in
            // the destructor; the text taken from the stream before that would be incomplete.
            OArchive archive(out);
            for (const GameObjectPtr& object : objects) {
                // Written through the base pointer, so the record names the concrete class and
                // Read can take it back as a GameObject.
                GameObject* written = object.get();
                archive << boost::serialization::make_nvp("Object", written);
            }
        }
        for (const GameObjectPtr& object : objects) {
            object->ReleaseSaveState();
        }
        return out.str();
    }

    // Read as the object list reads: every object restored, filed in the map with the others
    // given, then PostLoad.
    template <class IArchive>
    std::vector<TrenchPtr> Read(const std::string& text, std::size_t count, const std::vector<GameObjectPtr>& others) {
        const objects::ReadObjects made;  // frees what a failed read made
        std::istringstream in(text);
        IArchive archive(in);
        if constexpr (std::is_same_v<IArchive, poly::CheckedXmlIArchive>) {
            archive.init();
        }
        std::vector<TrenchPtr> read;
        for (std::size_t i = 0; i < count; ++i) {
            GameObject* object = nullptr;
            archive >> boost::serialization::make_nvp("Object", object);
            // Owned before the state is restored, so the object is freed if RestoreFromSaveState
            // throws.
            const GameObjectPtr held(object);
            object->RestoreFromSaveState();
            // A second counted pointer made from the same raw pointer is sound only because the
            // count lives in the object itself; the map pointers further down rely on this too.
            read.push_back(TrenchPtr(dynamic_cast<Trench*>(object)));
            EXPECT_NE(read.back(), nullptr);
        }
        map::GameMap& gameMap = map::GameMap::Instance();
        // Emptied first, since a second read in the same test would otherwise meet the trenches of
        // the first one under the same ids.
        gameMap.Clear();
        for (const TrenchPtr& trench : read) {
            gameMap.AddObject(map::MapObjectPtr(trench.get()));
            trenches.push_back(trench);
        }
        for (const GameObjectPtr& other : others) {
            gameMap.AddObject(map::MapObjectPtr(other.get()));
        }
        // Added objects are queued until this call, so it has to come before PostLoad looks ids
        // up.
        gameMap.FlushAddedObjects();
        // A separate loop, because trench 1 links to trench 2, which is read after it; all of them
        // must be filed before the first one resolves its links.
        for (const TrenchPtr& trench : read) {
            trench->PostLoad();
        }
        return read;
    }

    // Trenches built by Network and those made by Read, kept so that the destructor can release
    // them all.
    std::vector<TrenchPtr> trenches;
};

TEST_F(TrenchArchive, ANetworkIsPinnedAndRelinksByIdAndClass) {
    const std::vector<GameObjectPtr> written = Written();
    const std::string xml = Write<boost::archive::xml_oarchive>(written);
    ExpectPinned(xml, "network-v1.xml");
    EXPECT_NE(xml.find("class_name=\"TrenchSave\""), std::string::npos);
    EXPECT_NE(xml.find("<SpecialSave "), std::string::npos);
    EXPECT_NE(xml.find("<SpecialObjectState "), std::string::npos);
    const auto soldier = Make<objects::Soldier>(unittest::kRifleman, 20, managers::GetNullPlayer(), GroundAt(3.0f, 0.0f));
    const auto tank = Make<objects::Tank>(unittest::kTank, 30, managers::GetNullPlayer(), GroundAt(30.0f, 30.0f));
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "xml" : "binary");
        // In the second pass the soldier still rides in the trench read from XML, and has to leave
        // it before the binary copy can seat him.
        soldier->ResetCarrier();
        // The XML pass reads the pinned file and not the text just written, so it also shows that
        // the stored file still loads. The binary pass is a round trip within this run.
        const std::vector<TrenchPtr> read =
            form == 0 ? Read<poly::CheckedXmlIArchive>(Fixture("network-v1.xml"), 3, {soldier, tank})
                      : Read<poly::CheckedBinaryIArchive>(Write<boost::archive::binary_oarchive>(written), 3,
                                                          {soldier, tank});
        ASSERT_EQ(read.size(), 3u);
        const Trench& first = *read[0];
        // The missing trench is dropped, the second link kept; the tank is no trench.
        ASSERT_EQ(first.Connections.size(), 1u);
        EXPECT_EQ(first.Connections[0].Trench, 2);
        EXPECT_EQ(first.Connections[0].TrenchObject, read[1]);
        // Distance 6 marks the survivor as the second link written; the dropped one was at 0.
        EXPECT_FLOAT_EQ(first.Connections[0].Distance, 6.0f);
        ASSERT_EQ(read[1]->Connections.size(), 2u);
        // Trench 3 was written with two links, and the one to id 30 goes because that object is a
        // tank.
        ASSERT_EQ(read[2]->Connections.size(), 1u);
        EXPECT_EQ(read[2]->Connections[0].TrenchObject, read[1]);
        // The reservation survives without an occupant; the tank is no soldier and leaves its
        // place free; the soldier is found and rides in the trench.
        ASSERT_EQ(first.Positions.size(), 3u);
        // Soldier 20 exists in the map, yet the negative id does not seat him here.
        EXPECT_EQ(first.Positions[0].Object, -20);
        EXPECT_EQ(first.Positions[0].Occupant, nullptr);
        EXPECT_EQ(first.Positions[1].Object, 0);
        EXPECT_EQ(first.Positions[1].Occupant, nullptr);
        EXPECT_EQ(first.Positions[2].Object, 20);
        EXPECT_EQ(first.Positions[2].Occupant, soldier);
        EXPECT_EQ(soldier->Carrier, read[0]);
        EXPECT_TRUE(soldier->IsInTrench());
        EXPECT_FLOAT_EQ(first.Width, 1.0f);
        EXPECT_FLOAT_EQ(first.Depth, 1.5f);
        EXPECT_FLOAT_EQ(first.Length, 6.0f);
        EXPECT_TRUE(first.Box.Size == vec3(4.0f, 2.0f, 1.0f));
        EXPECT_EQ(first.Name, L"trench");
        EXPECT_EQ(first.Id, 1);
        // A place search across the relinked network finds the free positions of trench 2.
        std::vector<objects::TrenchPlace> places;
        // Three places are asked for. Trench 1 has only index 1 free, as 0 is reserved and 2
        // occupied, so the other two must come over the link from the two free positions of trench
        // 2.
        read[0]->FindPlaces(vec3(1.0f, 0.0f, 0.0f), 3, places);
        ASSERT_EQ(places.size(), 3u);
        EXPECT_EQ(places[0].TrenchId, 1);
        EXPECT_EQ(places[0].PositionIndex, 1);
        EXPECT_EQ(places[1].TrenchId, 2);
        EXPECT_EQ(places[2].TrenchId, 2);
        // Written again, the trench holds what survived, with the stored ids.
        const std::string again = Write<boost::archive::xml_oarchive>({read[0]});
        // PostLoad removed the link to 9 from the trench itself, so it does not return in a new
        // record.
        EXPECT_EQ(again.find("<Trench>9</Trench>"), std::string::npos);
        EXPECT_NE(again.find("<Trench>2</Trench>"), std::string::npos);
    }
    soldier->ResetCarrier();
}

TEST_F(TrenchArchive, AVersion0RecordDropsItsObjectIdAndHasNoGeometry) {
    const std::vector<TrenchPtr> read = Read<poly::CheckedXmlIArchive>(Fixture("trench-v0.xml"), 1, {});
    ASSERT_EQ(read.size(), 1u);
    const TrenchPtr& trench = read[0];
    EXPECT_EQ(trench->Id, 5);
    EXPECT_TRUE(trench->Segments.empty());
    EXPECT_TRUE(trench->Positions.empty());
    EXPECT_TRUE(trench->Connections.empty());
    // The transformation is still restored from the old record, although the geometry lists stay
    // empty.
    EXPECT_TRUE(trench->CurrentState().Transformation.GetPosition() == vec3(0.0f, 0.0f, 10.0f));
    vec3 point;
    // The ray falls straight down from height 5 over the trench's row at z 10, and without
    // segments there is nothing for it to hit.
    EXPECT_FALSE(trench->IntersectRay(math::ray(vec3(1.0f, 5.0f, 10.0f), vec3(0.0f, -1.0f, 0.0f)), point));
    std::vector<objects::TrenchPlace> places;
    trench->FindPlaces(vec3(1.0f, 0.0f, 10.0f), 2, places);
    EXPECT_TRUE(places.empty());
    // Written again it is a record of version 1.
    EXPECT_NE(Write<boost::archive::xml_oarchive>({trench}).find("<Segments"), std::string::npos);
}

TEST_F(TrenchArchive, ATrenchWithoutSegmentsStillLoadsItsPositionsAndLinks) {
    const auto flat = Network(4, 0.0f, {0, 0}, {5});
    const auto other = Network(5, 10.0f, {0}, {});
    // Cleared after building, so the record has positions and a link but no run beneath them;
    // loading must not derive one from the other.
    flat->Segments.clear();
    const std::vector<TrenchPtr> read =
        Read<poly::CheckedBinaryIArchive>(Write<boost::archive::binary_oarchive>({flat, other}), 2, {});
    EXPECT_TRUE(read[0]->Segments.empty());
    EXPECT_EQ(read[0]->Positions.size(), 2u);
    ASSERT_EQ(read[0]->Connections.size(), 1u);
    EXPECT_EQ(read[0]->Connections[0].TrenchObject, read[1]);
}

TEST_F(TrenchArchive, TheFactoryMakesTheGamesTrench) {
    const GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(kTrenchDesc, managers::GetNullPlayer());
    ASSERT_NE(dynamic_cast<Trench*>(made.get()), nullptr);
    EXPECT_EQ(made->GetObjectTypeName(), L"Trench");
    EXPECT_EQ(made->Kind, GameObject::KindSpecial);
    EXPECT_EQ(made->Name, L"trench");
    // The save state is a temporary that lives to the end of the statement, long enough for the
    // cast to be compared with null.
    EXPECT_NE(dynamic_cast<objects::TrenchSaveState*>(made->CreateSaveState().get()), nullptr);
}

// Damaged copies of the network, read from a file as the game reads its archives, load or fail
// cleanly in both forms.
TEST_F(TrenchArchive, DamagedRecordsLoadOrFail) {
    const std::vector<GameObjectPtr> written = Written();
    std::vector<GameObjectPtr> loaded;
    // The tag carries the archive type as an ordinary argument, which lets one generic lambda
    // serve both forms.
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            for (int i = 0; i < 3; ++i) {
                GameObject* object = nullptr;
                archive >> boost::serialization::make_nvp("Object", object);
                // An archive can hold a null pointer, and a damaged one may yield it; throwing
                // makes that an ordinary failed load instead of a null access.
                if (object == nullptr) {
                    throw common::failure(L"No object");
                }
                const GameObjectPtr held(object);
                object->RestoreFromSaveState();
                object->PostLoad();
                // Kept even if a later object of the same copy fails, so its links can be released
                // at the end.
                loaded.push_back(held);
            }
        });
    };
    sweep(testsupport::BinarySweep(Write<boost::archive::binary_oarchive>(written)), L"network.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(Fixture("network-v1.xml")), L"network.xml",
          std::type_identity<poly::XmlIArchiveFile>());
    // These objects never enter the fixture's list, so its destructor would not release them. The
    // cast skips anything a damaged record turned into another class.
    for (const GameObjectPtr& object : loaded) {
        if (auto* trench = dynamic_cast<Trench*>(object.get())) {
            trench->ReleaseAll();
        }
    }
}

}  // namespace
