// A unit in saved games: what its save record keeps, the round trip of a loaded truck through
// both archive forms, the older records, and the links resolved when everything is loaded.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/UnitFixture.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestGameMap.h"
#include "support/TestObjectArchive.h"

namespace {

using boost::serialization::make_nvp;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::Unit;
using objects::UnitSaveState;
using testunits::Soldier;
using testunits::Tank;
using testunits::Vehicle;
using unittest::kRifleman;
using unittest::kTank;
using unittest::kTruck;

std::filesystem::path FixturePath(const char* name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "unit" / name;
}

std::string Fixture(const char* name) { return testsupport::ReadFileBytes(FixturePath(name)); }

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Objects written as the object list writes them: each stores its save record first, is
// written as a pointer, and lets the record go.
template <class OArchive>
std::string Write(const std::vector<GameObjectPtr>& objects) {
    std::ostringstream out;
    {
        // The archive lives in its own scope because the XML form writes its closing tag when
        // destroyed; taking the text before that would give an unfinished document.
        OArchive archive(out);
        for (const GameObjectPtr& object : objects) {
            object->StoreSaveState();
            // The pointer is of the base type, so the archive also notes the object's real class,
            // and an object met again through another's record becomes a reference to the copy
            // already written.
            GameObject* written = object.get();
            archive << make_nvp("Object", written);
        }
    }
    // The records go in a second loop, after the archive is closed, so none disappears while a
    // later object's record may still lead to it.
    for (const GameObjectPtr& object : objects) {
        object->ReleaseSaveState();
    }
    return out.str();
}

// Read back as the object list reads: every object (a null one skipped), then each restored,
// then PostLoad. `keep` gets each object once read, before the rebuild links it to others.
template <class IArchive>
std::vector<GameObjectPtr> ReadFrom(IArchive& archive, std::size_t count,
                                    const std::function<void(const GameObjectPtr&)>& keep = {}) {
    std::vector<GameObjectPtr> objects;
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* read = nullptr;
        archive >> make_nvp("Object", read);
        if (read == nullptr) {
            continue;
        }
        objects.emplace_back(read);
        if (keep) {
            keep(objects.back());
        }
    }
    // Restoring and PostLoad stay two separate passes. PostLoad resolves links to other objects,
    // so all of them have to be rebuilt before the first one looks.
    for (const GameObjectPtr& object : objects) {
        object->RestoreFromSaveState();
    }
    for (const GameObjectPtr& object : objects) {
        object->PostLoad();
    }
    return objects;
}

template <class IArchive>
std::vector<GameObjectPtr> Read(const std::string& text, std::size_t count) {
    const objects::ReadObjects made;  // frees what a failed read made
    std::istringstream in(text);
    IArchive archive(in);
    if constexpr (std::is_same_v<IArchive, poly::CheckedXmlIArchive>) {
        archive.init();
    }
    return ReadFrom(archive, count);
}

// Load reads a text and keeps the result, File puts units where PostLoad finds them by id, and
// RoundTripTheLoadedTruck runs one scenario for both archive forms. The game map is a single
// instance shared between tests, so the destructor empties it and the ids of one test do not turn
// up in the next.
class UnitArchive : public unittest::UnitWorld {
protected:
    UnitArchive() { testsupport::RegisterTestFamilies(); }

    // Read, and kept to be untangled.
    template <class IArchive>
    std::vector<GameObjectPtr> Load(const std::string& text, std::size_t count) {
        std::vector<GameObjectPtr> read = Read<IArchive>(text, count);
        for (const GameObjectPtr& object : read) {
            Keep(object);
        }
        return read;
    }
    ~UnitArchive() override { map::GameMap::Instance().Clear(); }

    // The objects filed in the map, where PostLoad looks the links up.
    static void File(std::initializer_list<GameObjectPtr> objects) {
        map::GameMap& gameMap = map::GameMap::Instance();
        for (const GameObjectPtr& object : objects) {
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
    }

    // One of the riders is hurt, and two behaviours are set to StandStill and Prone, which are not
    // what an old record falls back on, so a reader that loses them is caught. The firing
    // behaviour is left alone and has to come back as FiringFree. The crew of two comes with the
    // truck.
    common::counted_ptr<Vehicle> LoadedTruck() {
        const auto truck = Make<Vehicle>(kTruck, 1);
        truck->InsertPassenger(Make<Soldier>(kRifleman, 20), -1);
        truck->InsertPassenger(Make<Soldier>(kRifleman, 21), -1);
        truck->Passengers.GetLast()->Health = 40.0f;
        truck->MovingBehaviour = Unit::StandStill;
        truck->SoldierBehaviour = Unit::Prone;
        return truck;
    }

    template <class OArchive, class IArchive>
    void RoundTripTheLoadedTruck() {
        const auto truck = LoadedTruck();
        const GameObjectPtr rider = truck->Passengers.GetAt(0);
        // Rider 20 reaches the archive twice, among the truck's passengers and as an object of the
        // list, which lets the test see whether both come back as one.
        const std::string text = Write<OArchive>({truck, rider});
        if constexpr (std::is_same_v<OArchive, boost::archive::xml_oarchive>) {
            // The two riders account for the two names. A second full copy of rider 20 would make
            // it three.
            EXPECT_EQ(Count(text, "<DescName>Units/Infantry/rifleman.dsc</DescName>"), 2u) << "each member once";
        }
        const std::vector<GameObjectPtr> read = Load<IArchive>(text, 2);
        auto& again = dynamic_cast<Vehicle&>(*read[0]);
        ASSERT_EQ(again.Crew.GetCount(), 2);
        ASSERT_EQ(again.Passengers.GetCount(), 2);
        EXPECT_EQ(again.Passengers.GetAt(0), read[1]) << "the member and the listed object are one";
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(again.Crew.GetAt(i)->Id, truck->Crew.GetAt(i)->Id);
            EXPECT_EQ(again.Passengers.GetAt(i)->Id, truck->Passengers.GetAt(i)->Id);
            for (const GameObject* member : {again.Crew.GetAt(i).get(), again.Passengers.GetAt(i).get()}) {
                EXPECT_NE(member->Flags & GameObject::Cargo, 0u);
                EXPECT_EQ(member->Carrier.get(), &again);
                EXPECT_EQ(member->Desc->Name.empty(), false) << "restored from its desc";
            }
        }
        EXPECT_EQ(again.Passengers.GetLast()->Health, 40.0f);
        EXPECT_EQ(again.MovingBehaviour, Unit::StandStill);
        EXPECT_EQ(again.FiringBehaviour, Unit::FiringFree);
        EXPECT_EQ(again.SoldierBehaviour, Unit::Prone);
        EXPECT_EQ(again.Crew.Capacity, 2);
        EXPECT_EQ(again.GetSaveState(), nullptr);
        EXPECT_EQ(again.UnitFlags & Unit::TrackedForVisibility, 0u);
    }
};

TEST_F(UnitArchive, FullAmmunitionAndNoLinksStoreNothingOfTheirOwn) {
    const auto tank = Make<Tank>(kTank, 1);
    tank->StoreSaveState();
    const auto* save = dynamic_cast<const UnitSaveState*>(tank->GetSaveState());
    ASSERT_NE(save, nullptr);
    // The record's flags say which optional values it carries. Zero means no ammunition and no
    // links, and the XML below accordingly has no tags for them.
    EXPECT_EQ(save->UnitFlags, 0u);
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << make_nvp("Save", *save);
    }
    EXPECT_EQ(out.str().find("<Ammo1>"), std::string::npos);
    EXPECT_EQ(out.str().find("<Parent>"), std::string::npos);

    tank->Armament.Ammunition1 = 12;
    const auto other = Make<Tank>(kTank, 2);
    tank->Child = other;
    tank->StoreSaveState();
    // Storing again may have replaced the record, so the pointer is fetched anew rather than
    // reused. The link is kept as the child's id, 2, not as an object.
    save = dynamic_cast<const UnitSaveState*>(tank->GetSaveState());
    EXPECT_EQ(save->UnitFlags, UnitSaveState::HasAmmo1 | UnitSaveState::HasChild);
    EXPECT_EQ(save->Ammo1, 12);
    EXPECT_EQ(save->Child, 2);
    tank->Child.reset();
    tank->ReleaseSaveState();
}

TEST_F(UnitArchive, LowAmmunitionIsRestoredAndFullStaysTheDescs) {
    const auto tank = Make<Tank>(kTank, 1);
    // Ammunition 1 stays full and is therefore not in the record; its 40 comes from the desc on
    // loading. The 700 left of ammunition 2 travels with the record.
    tank->Armament.Ammunition2 = 700;
    const std::vector<GameObjectPtr> read =
        Load<poly::CheckedXmlIArchive>(Write<boost::archive::xml_oarchive>({tank}), 1);
    const auto& again = dynamic_cast<const Tank&>(*read[0]);
    EXPECT_EQ(again.GetAmmo1(), 40);
    EXPECT_EQ(again.GetAmmo2(), 700);
    EXPECT_TRUE(again.HomePosition == tank->CurrentState().Transformation.GetPosition());
    EXPECT_TRUE(again.CurrentUnitState().Transformation.Matrix.Equals(tank->CurrentState().Transformation.Matrix));
}

TEST_F(UnitArchive, TheLoadedTruckComesBackThroughXml) {
    RoundTripTheLoadedTruck<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>();
}

TEST_F(UnitArchive, TheLoadedTruckComesBackThroughTheBinaryForm) {
    RoundTripTheLoadedTruck<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>();
}

TEST_F(UnitArchive, ACrewLargerThanTheDescsIsCutAtTheEnd) {
    const auto truck = Make<Vehicle>(kTruck, 1);
    const std::int32_t first = truck->Crew.GetAt(0)->Id;
    const std::int32_t second = truck->Crew.GetAt(1)->Id;
    // The raised capacity belongs to this truck alone and lets a third member, 30, aboard. On
    // loading, the desc's capacity of 2 applies again: the first two keep their places and 30, the
    // last, is cut.
    truck->Crew.Capacity = 3;
    truck->AddCrew(Make<Soldier>(kRifleman, 30));
    const std::vector<GameObjectPtr> read =
        Load<poly::CheckedXmlIArchive>(Write<boost::archive::xml_oarchive>({truck}), 1);
    const auto& again = dynamic_cast<const Vehicle&>(*read[0]);
    ASSERT_EQ(again.Crew.GetCount(), 2);
    EXPECT_EQ(again.Crew.GetAt(0)->Id, first);
    EXPECT_EQ(again.Crew.GetAt(1)->Id, second);
}

TEST_F(UnitArchive, OlderStatesDrawTheUnitWhereItStandsOrWhereTheirPlacementSays) {
    // A version 0 state is drawn where the unit stands, its angle of 0.75 included. The version 1
    // state below has a placement of its own, (20, 0, 5) with angle 0, which is kept although the
    // unit stands at (12, 1.5, -4).
    const auto v0 = Load<poly::CheckedXmlIArchive>(Fixture("state-v0.xml"), 1);
    const objects::UnitState& state0 = dynamic_cast<const Soldier&>(*v0[0]).CurrentUnitState();
    EXPECT_TRUE(state0.RenderTransform.Matrix.Equals(state0.Transformation.Matrix));
    EXPECT_NEAR(state0.RenderTransform.Angle, 0.75f, 1e-5f);
    EXPECT_TRUE(state0.Transformation.GetPosition() == math::vec3(12.0f, 1.5f, -4.0f));

    const auto v1 = Load<poly::CheckedXmlIArchive>(Fixture("state-v1.xml"), 1);
    const objects::UnitState& state1 = dynamic_cast<const Soldier&>(*v1[0]).CurrentUnitState();
    EXPECT_TRUE(state1.RenderTransform.Matrix.Equals(objects::Transformation(math::vec3(20.0f, 0.0f, 5.0f), math::AxisY, 0.0f).Matrix));
    EXPECT_EQ(state1.RenderTransform.Angle, 0.0f);
    EXPECT_TRUE(state1.Transformation.GetPosition() == math::vec3(12.0f, 1.5f, -4.0f));
}

TEST_F(UnitArchive, AnOlderUnitTakesTheDefaultBehaviours) {
    // Versions 3 to 6 carry the firing behaviour: HoldFire is not the default, so it must have
    // been read. The version 2 record below falls back on FiringFree, while its ammunition of 90
    // still comes from the file.
    for (const char* name : {"soldier-v6.xml", "soldier-v5.xml", "soldier-v4.xml", "soldier-v3.xml"}) {
        const auto current = Load<poly::CheckedXmlIArchive>(Fixture(name), 1);
        EXPECT_EQ(dynamic_cast<const Soldier&>(*current[0]).FiringBehaviour, Unit::HoldFire) << name;
    }
    const auto older = Load<poly::CheckedXmlIArchive>(Fixture("unit-v2.xml"), 1);
    const auto& soldier = dynamic_cast<const Soldier&>(*older[0]);
    EXPECT_EQ(soldier.MovingBehaviour, Unit::MovingFree);
    EXPECT_EQ(soldier.FiringBehaviour, Unit::FiringFree);
    EXPECT_EQ(soldier.SoldierBehaviour, Unit::Stand);
    EXPECT_EQ(soldier.GetAmmo2(), 90);
}

TEST_F(UnitArchive, TheFirstCargoRecordsCrewIsTheLatestsMembers) {
    const auto older = Load<poly::CheckedXmlIArchive>(Fixture("cargo-v1.xml"), 1);
    const auto& a = dynamic_cast<const Vehicle&>(*older[0]);
    ASSERT_EQ(a.Crew.GetCount(), 2);
    EXPECT_TRUE(a.Passengers.IsEmpty());
    // The unit record of version 3 and the current one hold the same crew.
    for (const char* name : {"truck-v3.xml", "truck-v4.xml", "truck-v5.xml", "truck-v6.xml"}) {
        SCOPED_TRACE(name);
        const auto latest = Load<poly::CheckedXmlIArchive>(Fixture(name), 1);
        const auto& b = dynamic_cast<const Vehicle&>(*latest[0]);
        ASSERT_EQ(b.Crew.GetCount(), 2);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(a.Crew.GetAt(i)->Id, b.Crew.GetAt(i)->Id);
            EXPECT_EQ(a.Crew.GetAt(i)->DescName, b.Crew.GetAt(i)->DescName);
            EXPECT_EQ(a.Crew.GetAt(i)->Carrier.get(), &a);
        }
    }
}

TEST_F(UnitArchive, DamagedCargoListsAreRefusedOrDropped) {
    const std::string truck = Fixture("truck-v3.xml");
    // The archive writes class_id where a class first appears and class_id_reference after that,
    // so these searches find the first member and then the second one of the same class.
    const std::size_t first = truck.find("<item class_id=\"10\"");
    const std::size_t second = truck.find("<item class_id_reference=\"10\"");
    const std::size_t end = truck.find("</Members>", second);
    ASSERT_TRUE(first != std::string::npos && second != std::string::npos && end != std::string::npos);

    // An empty member fails the read.
    std::string empty = truck;
    // A class id of -1 is how the archive writes a null pointer. It takes the place of both
    // members, so the count has to drop from 2 to 1 with it; otherwise the read could fail for a
    // missing member instead.
    empty.replace(first, end - first, "<item class_id=\"-1\"></item>\n");
    empty.replace(empty.find("<count>2</count>"), 16, "<count>1</count>");
    EXPECT_THROW(Load<poly::CheckedXmlIArchive>(empty, 1), common::failure);

    // A unit among its own crew would ride in itself: it is dropped, the rest stay.
    std::string itself = truck;
    // The second member becomes a reference to object _0, the truck being read. One item replaces
    // one, so the count of 2 stays right, and the log says member 1 because members are counted
    // from 0.
    itself.replace(second, end - second, "<item class_id_reference=\"0\" object_id_reference=\"_0\"></item>\n");
    const testsupport::LogCapture log(dir / "log.txt");
    const auto read = Load<poly::CheckedXmlIArchive>(itself, 1);
    const auto& again = dynamic_cast<const Vehicle&>(*read[0]);
    ASSERT_EQ(again.Crew.GetCount(), 1);
    EXPECT_FALSE(again.Crew.Contains(&again));
    EXPECT_NE(log.Contents().find("Unit 1 (Truck): member 1 dropped"), std::string::npos);
}

// Damaged copies of a loaded truck's records, read from a file as the game reads its archives,
// load or fail as the object list's reads fail, in both forms, within the sweep's limits.
TEST_F(UnitArchive, DamagedRecordsLoadOrFail) {
    const auto truck = LoadedTruck();
    truck->Armament.Ammunition1 = 0;
    // The tag carries the archive's type as an empty value, from which the lambda takes the
    // template argument for the sweep.
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            // Each object is kept before it is rebuilt, so whatever a copy that fails halfway has
            // already linked can still be untangled.
            ReadFrom(archive, 1, [&](const GameObjectPtr& object) { Keep(object); });
        });
    };
    sweep(testsupport::BinarySweep(Write<boost::archive::binary_oarchive>({truck})), L"truck.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    // The binary copies come from the truck made above, with its two riders; the XML ones come
    // from the stored file, whose truck has its crew but no riders.
    sweep(testsupport::XmlSweep(Fixture("truck-v6.xml")), L"truck.xml", std::type_identity<poly::XmlIArchiveFile>());
}

class UnitLinks : public UnitArchive {
protected:
    UnitLinks() { testsupport::BuildTestMap(map::GameMap::Instance()); }

    // The unit's save record naming a parent and a child, then PostLoad.
    static void Resolve(Unit& unit, std::int32_t parent, std::int32_t child) {
        // An id of 0 means no link and sets no flag. The link flags are added to those the store
        // set, so a bit for spent ammunition is not lost. The callers run PostLoad themselves,
        // once the records at both ends are ready.
        unit.StoreSaveState();
        auto& save = const_cast<UnitSaveState&>(dynamic_cast<const UnitSaveState&>(*unit.GetSaveState()));
        save.Parent = parent;
        save.Child = child;
        save.UnitFlags |= (parent != 0 ? UnitSaveState::HasParent : 0u) | (child != 0 ? UnitSaveState::HasChild : 0u);
    }
};

TEST_F(UnitLinks, ALinkBothEndsNameIsResolvedWhenEverythingIsLoaded) {
    const auto tractor = Make<Tank>(kTank, 1);
    const auto gun = Make<Tank>(kTank, 2);
    File({tractor, gun});
    Resolve(*tractor, 0, 2);
    Resolve(*gun, 1, 0);
    // Both records are in place before the first PostLoad, since a link is kept only when the
    // other end names it too.
    tractor->PostLoad();
    gun->PostLoad();
    EXPECT_EQ(tractor->Child.get(), gun.get());
    EXPECT_EQ(gun->Parent.get(), tractor.get());
    EXPECT_FALSE(tractor->Parent);
    tractor->Child.reset();
    gun->Parent.reset();
}

// A crafted save made a house a parent, or two units each other's, which recursed in the epoch.
TEST_F(UnitLinks, LinksToNoUnitToNobodyOneSidedOrInACircleAreDropped) {
    const auto ruin = Make<testsupport::Ruin>(objtest::kRuinDesc, 5);
    const auto a = Make<Tank>(kTank, 1);
    const auto b = Make<Tank>(kTank, 2);
    const auto c = Make<Tank>(kTank, 3);
    File({ruin, a, b, c});
    const testsupport::LogCapture log(dir / "log.txt");
    const struct {
        const char* what;
        std::int32_t aParent, aChild, bParent, bChild;
    } cases[] = {
        {"a house", 5, 0, 0, 0},
        {"nobody", 99, 0, 0, 0},
        {"one-sided", 2, 0, 0, 0},
        {"a circle of two", 2, 2, 1, 1},
    };
    // Unit 5 is a ruin, and 99 is the id of no object here. In the one-sided case a names b while
    // b names nobody. In the circle, a and b name each other both as parent and as child, so the
    // two ends agree and the links must be dropped for going round.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Resolve(*a, k.aParent, k.aChild);
        Resolve(*b, k.bParent, k.bChild);
        a->PostLoad();
        b->PostLoad();
        EXPECT_FALSE(a->Parent || a->Child || b->Parent || b->Child);
        // Reset even though the links should be empty, so that a failing case does not spill into
        // the next one.
        a->Parent.reset();
        a->Child.reset();
        b->Parent.reset();
        b->Child.reset();
    }
    EXPECT_NE(log.Contents().find("Unit 1 (Light tank): Parent 5 dropped"), std::string::npos);
    // A chain of three is sound.
    Resolve(*a, 0, 2);
    // With a, b and c as 1, 2 and 3, a's child is b and b's child is c, and both children name
    // their parent back. PostLoad runs in the order c, a, b, so the chain must come out right
    // without being walked from the top.
    Resolve(*b, 1, 3);
    Resolve(*c, 2, 0);
    c->PostLoad();
    a->PostLoad();
    b->PostLoad();
    EXPECT_EQ(c->Parent.get(), b.get());
    EXPECT_EQ(b->Parent.get(), a.get());
    EXPECT_EQ(a->Child.get(), b.get());
    EXPECT_EQ(b->Child.get(), c.get());
    for (const auto& unit : {a, b, c}) {
        unit->Parent.reset();
        unit->Child.reset();
    }
}

// A rifleman with some ammunition spent and its behaviours changed, as the game writes it (run
// the tests with VHT_UPDATE_GOLDEN set to write the file again).
TEST_F(UnitArchive, TheRecordIsWrittenAsTheGameWritesIt) {
    const objects::Transformation at(math::vec3(12.0f, 1.5f, -4.0f), math::AxisY, 0.75f);
    const auto soldier = Make<Soldier>(kRifleman, 7, managers::GetNullPlayer(), at);
    soldier->Armament.Ammunition2 = 90;
    // AnOlderUnitTakesTheDefaultBehaviours looks for HoldFire in soldier-v6.xml, so changing this
    // value and writing the file again breaks that test.
    soldier->FiringBehaviour = Unit::HoldFire;
    soldier->CurrentUnitState().RenderTransform = at;
    // The truck carries its crew of two.
    const auto truck = Make<Vehicle>(kTruck, 1, managers::GetNullPlayer(), at);
    for (const auto& [object, name] : {std::pair<GameObjectPtr, const char*>{soldier, "soldier-v6.xml"},
                                       std::pair<GameObjectPtr, const char*>{truck, "truck-v6.xml"}}) {
        SCOPED_TRACE(name);
        const std::string written = Write<boost::archive::xml_oarchive>({object});
        if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
            // Binary mode keeps the bytes as the comparison reads them back. The stream is a
            // temporary, closed before Fixture opens the file, so an update run compares the text
            // with itself and passes whatever was written. A new truck-v6.xml also changes the
            // input of the damage sweep and of the crew comparison.
            std::ofstream(FixturePath(name), std::ios::binary) << written;
        }
        EXPECT_EQ(written, Fixture(name));
    }
}

}  // namespace
