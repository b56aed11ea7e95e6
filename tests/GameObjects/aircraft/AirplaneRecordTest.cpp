// The airplane's records: the record as the game writes it, both forms and the first version read
// back (an airplane read back is Free and has no base), its save record, its construction, and
// damaged records.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/aircraft/AirplaneWorld.h"
#include "support/DamageSweep.h"

namespace {

using boost::serialization::make_nvp;
using objects::GameObject;
using objects::GameObjectPtr;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::kFighter;
using planetest::vec3;

std::filesystem::path FixturePath(const char* name) {
    return std::filesystem::path(VHT_TEST_DATA_DIR) / "airplane" / name;
}

std::string Fixture(const char* name) { return testsupport::ReadFileBytes(FixturePath(name)); }

class AirplaneRecord : public AirplaneWorld {
protected:
    // A fighter in the middle of a landing on a truck: parked state, a base, a leg.
    common::counted_ptr<Airplane> Landing() {
        const objects::Transformation at(vec3(40.0f, 80.0f, -12.0f), math::AxisY, 0.5f);
        const auto plane = Make<Airplane>(kFighter, 7, managers::GetNullPlayer(), at);
        plane->CurrentState().RenderTransform = at;
        const auto base = Make<testunits::Vehicle>(unittest::kTruck, 1);
        plane->SetBase(base);
        plane->SetFlightState(plane->CurrentState(), Airplane::LandingRun);
        plane->CurrentState().LegDirection = vec3(1.0f, 0.0f, 0.0f);
        return plane;
    }
};

// As the game writes it (run the tests with VHT_UPDATE_GOLDEN set to write the file again).
TEST_F(AirplaneRecord, TheRecordIsWrittenAsTheGameWritesIt) {
    const std::string written = objtest::WriteListedObject<boost::archive::xml_oarchive>(Landing());
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(FixturePath("airplane-v3.xml"), std::ios::binary) << written;
    }
    EXPECT_EQ(written, Fixture("airplane-v3.xml"));
    EXPECT_EQ(written.find("IsDead"), std::string::npos);
    EXPECT_NE(written.find("class_name=\"Airplane\""), std::string::npos);
    EXPECT_NE(written.find("class_name=\"AirplaneSave\""), std::string::npos);
}

// Whatever it did when it was written, an airplane read back is airborne without a task and
// without a base, where it was; the first version's "IsDead" is read and dropped.
TEST_F(AirplaneRecord, EveryFormComesBackFreeWithoutABaseWhereItWas) {
    const GameObjectPtr landing = Landing();
    const struct {
        const char* form;
        std::function<GameObjectPtr()> read;
    } rows[] = {
        {"xml", [&] { return objtest::ReadListedText<poly::CheckedXmlIArchive>(objtest::WriteListedObject<boost::archive::xml_oarchive>(landing)); }},
        {"binary",
         [&] { return objtest::ReadListedText<poly::CheckedBinaryIArchive>(objtest::WriteListedObject<boost::archive::binary_oarchive>(landing)); }},
        {"version 2", [] { return objtest::ReadListedText<poly::CheckedXmlIArchive>(Fixture("airplane-v2.xml")); }},
        {"version 1, dead", [] { return objtest::ReadListedText<poly::CheckedXmlIArchive>(Fixture("airplane-v1.xml")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        const GameObjectPtr read = row.read();
        Keep(read);
        auto& plane = dynamic_cast<Airplane&>(*read);
        EXPECT_EQ(plane.Name, L"Fighter");
        EXPECT_EQ(plane.Id, 7);
        EXPECT_EQ(plane.CurrentState().FlightState, Airplane::Free);
        EXPECT_EQ(plane.NextState().FlightState, Airplane::Free);
        EXPECT_EQ(plane.CurrentState().LegDirection, vec3());
        EXPECT_FALSE(plane.HasBase());
        EXPECT_EQ(plane.Flags & (GameObject::Dead | GameObject::Dying), 0u);
        EXPECT_EQ(plane.CurrentState().Transformation.GetPosition(), vec3(40.0f, 80.0f, -12.0f));
        EXPECT_NEAR(plane.NextState().Transformation.Angle, 0.5f, 1e-6f);
    }
}

// A saved game's airplane takes its flight back: the flight state and leg of both states, the
// attack run's aim, its placement on the base and the base its record names by id. A flight state
// it cannot be in reads as Free, and an id that names no object leaves it without a base.
TEST_F(AirplaneRecord, ASavedGamesAirplaneGoesOnWithItsFlight) {
    const auto landing = Landing();
    const GameObjectPtr base = landing->GetBase();
    landing->AttackPoint = vec3(5.0f, 6.0f, 7.0f);
    landing->BombRunLength = 42.0f;
    landing->BaseRelativeMatrix = landing->CurrentState().RenderTransform.Matrix;
    landing->CurrentState().VerticalSpeed = 0.25f;
    landing->CurrentState().Roll = -0.5f;
    landing->NextState() = landing->CurrentState();
    const std::string written = objtest::WriteListedObject<boost::archive::xml_oarchive>(landing);
    const std::string landingRun = "<FlightState>" + std::to_string(Airplane::LandingRun) + "</FlightState>";
    std::string unknownState = written;
    for (std::size_t at = 0; (at = unknownState.find(landingRun, at)) != std::string::npos;) {
        unknownState.replace(at, landingRun.size(), "<FlightState>42</FlightState>");
    }
    std::string unknownBase = written;
    const std::string baseItem = "<Base>" + std::to_string(base->Id) + "</Base>";
    ASSERT_NE(unknownBase.find(baseItem), std::string::npos);
    unknownBase.replace(unknownBase.find(baseItem), baseItem.size(), "<Base>999</Base>");

    managers::ObjectManager::IndexObjects({base});
    struct Resume {
        Resume() { GameObject::Resuming = true; }
        ~Resume() { GameObject::Resuming = false; }
    } const resuming;
    const struct {
        const char* text;
        const std::string* record;
        std::int32_t flightState;
        bool hasBase;
    } rows[] = {
        {"as written", &written, Airplane::LandingRun, true},
        {"a flight state it cannot be in", &unknownState, Airplane::Free, true},
        {"an id that names no object", &unknownBase, Airplane::LandingRun, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const GameObjectPtr read = objtest::ReadListedText<poly::CheckedXmlIArchive>(*row.record);
        Keep(read);
        auto& plane = dynamic_cast<Airplane&>(*read);
        for (const objects::AirplaneState* state : {&plane.CurrentState(), &plane.NextState()}) {
            EXPECT_EQ(state->FlightState, row.flightState);
            EXPECT_EQ(state->LegDirection, row.flightState == Airplane::Free ? vec3() : vec3(1.0f, 0.0f, 0.0f));
            EXPECT_EQ(state->Roll, row.flightState == Airplane::Free ? 0.0f : -0.5f);
        }
        EXPECT_EQ(plane.AttackPoint, vec3(5.0f, 6.0f, 7.0f));
        EXPECT_EQ(plane.BombRunLength, 42.0f);
        EXPECT_EQ(std::memcmp(&plane.BaseRelativeMatrix, &landing->BaseRelativeMatrix, sizeof(math::mat4x4)), 0);
        EXPECT_EQ(plane.HasBase() ? plane.GetBase().get() : nullptr, row.hasBase ? base.get() : nullptr);
    }
}

// The family's save record is the unit's, made empty; a new airplane is airborne, aerial, not
// selectable and unable to turn on the spot.
TEST_F(AirplaneRecord, ConstructionAndTheSaveRecord) {
    const auto plane = Make<Airplane>(kFighter, 3);
    const std::unique_ptr<objects::GameObjectSaveState> made = plane->CreateSaveState();
    const auto* save = dynamic_cast<const objects::AirplaneSaveState*>(made.get());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->UnitFlags, 0u);
    EXPECT_EQ(save->Ammo1, 0);
    EXPECT_EQ(save->Ammo2, 0);
    EXPECT_EQ(save->Parent, 0);
    EXPECT_EQ(save->Child, 0);

    EXPECT_EQ(plane->GetLeafId(), 2);
    EXPECT_EQ(plane->Kind, GameObject::KindUnit);
    EXPECT_NE(plane->Flags & GameObject::Aerial, 0u);
    EXPECT_EQ(plane->Flags2 & GameObject::Alive, 0u);
    EXPECT_EQ(plane->Capabilities & objects::Unit::CanTurnBit, 0u);
    EXPECT_NE(plane->Capabilities & objects::Unit::CanMoveBit, 0u);
    EXPECT_EQ(plane->CurrentState().FlightState, Airplane::Free);
    EXPECT_EQ(plane->NextState().FlightState, Airplane::Free);
    EXPECT_FALSE(plane->HasBase());
    ASSERT_TRUE(plane->FallSmoke);
    EXPECT_TRUE(plane->FallSmoke->IsStopping()) << "made stopped";

    const common::counted_ptr<Airplane> read(new Airplane);
    EXPECT_EQ(read->CurrentState().FlightState, Airplane::Free);
    EXPECT_FALSE(read->HasBase());
}

// Damaged copies of both versions read from a file as the game reads its archives load or fail
// within the sweep's limits.
TEST_F(AirplaneRecord, DamagedRecordsLoadOrFail) {
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            objtest::ReadListedObject(archive, [&](const GameObjectPtr& read) { Keep(read); });
        });
    };
    sweep(testsupport::BinarySweep(objtest::WriteListedObject<boost::archive::binary_oarchive>(Landing())), L"plane.dat",
          std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(Fixture("airplane-v1.xml")), L"plane.xml", std::type_identity<poly::XmlIArchiveFile>());
}

}  // namespace
