// What every object family shares: the layer items of its state and save records and the
// versions that choose them, and the constants its constructors hand to its base.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameObjects/RecordArchive.h"

namespace frametest {

using objects::FamilyStateRule;

// A family state on each layer, at the layer rule.
struct StandingState : objects::StandingObjectState {};
struct SpecialState : objects::SpecialObjectState {};
struct ShellState : objects::ShellObjectState {};
struct UnitFamilyState : objects::UnitState {};

template <class Archive>
void serialize(Archive& archive, StandingState& state, const unsigned int version) {
    objects::SerializeFamilyState<objects::StandingObjectState>(archive, state, version, L"StandingState");
}
template <class Archive>
void serialize(Archive& archive, SpecialState& state, const unsigned int version) {
    objects::SerializeFamilyState<objects::SpecialObjectState>(archive, state, version, L"SpecialState");
}
template <class Archive>
void serialize(Archive& archive, ShellState& state, const unsigned int version) {
    objects::SerializeFamilyState<objects::ShellObjectState>(archive, state, version, L"ShellState");
}
template <class Archive>
void serialize(Archive& archive, UnitFamilyState& state, const unsigned int version) {
    objects::SerializeFamilyState<objects::UnitState>(archive, state, version, L"UnitFamilyState");
}

// A state under one of the other rules, over the layer; the ship's adds its own item from
// version 2.
template <class Layer, FamilyStateRule Rule>
struct RuleState : Layer {
    float Own = 0.0f;
};

template <class Archive, class Layer, FamilyStateRule Rule>
void serialize(Archive& archive, RuleState<Layer, Rule>& state, const unsigned int version) {
    objects::SerializeFamilyState<Layer, Rule>(archive, state, version, L"RuleState");
    if (Rule.Version >= 2 && version >= 2) {
        archive& boost::serialization::make_nvp("Own", state.Own);
    }
}

// Save records of a special family: the obstacle's item and the others'.
struct ObstacleSave : objects::SpecialObjectSaveState {};
struct MineSave : objects::SpecialObjectSaveState {};

template <class Archive>
void serialize(Archive& archive, ObstacleSave& save, const unsigned int version) {
    objects::SerializeFamilySave<objects::SpecialObjectSaveState>(archive, save, version, L"ObstacleSave",
                                                                  objects::ObstacleSaveItem);
}
template <class Archive>
void serialize(Archive& archive, MineSave& save, const unsigned int version) {
    objects::SerializeFamilySave<objects::SpecialObjectSaveState>(archive, save, version, L"MineSave");
}

}  // namespace frametest

BOOST_CLASS_VERSION(frametest::StandingState, 1)
BOOST_CLASS_VERSION(frametest::SpecialState, 1)
BOOST_CLASS_VERSION(frametest::ShellState, 1)
BOOST_CLASS_VERSION(frametest::UnitFamilyState, 1)

namespace boost::serialization {

template <class Layer, objects::FamilyStateRule Rule>
struct version<frametest::RuleState<Layer, Rule>> : boost::mpl::int_<Rule.Version> {};

}  // namespace boost::serialization

namespace frametest {
namespace {

using objtest::ReadXmlRecord;
using objtest::WriteXmlRecord;

// Every fixture's placement: at (1, 2, 3), upright, heading 0.5, epoch 7.
template <class State>
State Placed() {
    State state;
    state.Transformation = objects::Transformation(math::vec3(1.0f, 2.0f, 3.0f), math::AxisY, 0.5f);
    state.Epoch = 7;
    return state;
}

template <class State>
void ExpectPlaced(const State& state) {
    EXPECT_TRUE(state.Transformation.GetPosition() == math::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(state.Transformation.Angle, 0.5f, 1e-6f);
    EXPECT_TRUE(math::IsEqual(state.Transformation.Normal, math::AxisY, 1e-6f));
    EXPECT_EQ(state.Epoch, 7);
}

bool Holds(const std::string& xml, const std::string& item) {
    return xml.find("<" + item + " ") != std::string::npos;
}

template <class State>
void CheckLayerState(const char* family) {
    SCOPED_TRACE(family);
    const std::string v0 = objtest::RuinFixture((std::string("state-") + family + "-v0.xml").c_str());
    const std::string v1 = objtest::RuinFixture((std::string("state-") + family + "-v1.xml").c_str());
    EXPECT_TRUE(Holds(v0, "GameObjectState"));
    for (const std::string* fixture : {&v0, &v1}) {
        State read;
        ReadXmlRecord(*fixture, "State", read);
        ExpectPlaced(read);
    }
    // Written now: version 1, through the layer's own item, byte for byte the fixture of the
    // current layer versions (the v1 fixture holds the older ones).
    const std::string written = WriteXmlRecord("State", Placed<State>());
    EXPECT_EQ(written, objtest::PinnedFixture("ruin", (std::string("state-") + family + "-written.xml").c_str(),
                                              written));
    EXPECT_TRUE(Holds(written, "GameObjectState"));
    // And the binary form reads back what it wrote.
    State read;
    objtest::ReadBinaryRecord(objtest::WriteBinaryRecord(Placed<State>()), read);
    ExpectPlaced(read);
}

TEST(FamilyFrame, ALayerStateReadsGameObjectStateAtVersion0AndItsOwnItemFromVersion1) {
    CheckLayerState<StandingState>("standing");
    CheckLayerState<SpecialState>("mine");  // the family of mines and obstacles
    CheckLayerState<ShellState>("shell");
    CheckLayerState<UnitFamilyState>("unit");
}

TEST(FamilyFrame, ANewerStateVersionIsRefusedBeforeAnItemIsRead) {
    std::string v2 = objtest::RuinFixture("state-standing-v1.xml");
    v2.replace(v2.find("version=\"1\""), 11, "version=\"2\"");
    StandingState read;
    try {
        ReadXmlRecord(v2, "State", read);
        FAIL() << "read";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Unsupported version 2 of the StandingState record (current 1)");
    }
}

// The state written by a rule, and which layer items it holds.
template <class State>
std::string Written() {
    return WriteXmlRecord("State", Placed<State>());
}

// Read back from the text written, with the version attribute of the outer record changed.
template <class State>
State ReadAtVersion(std::string xml, int version) {
    const std::size_t at = xml.find("<State ");
    const std::size_t attribute = xml.find("version=\"", at) + 9;
    xml.replace(attribute, xml.find('"', attribute) - attribute, std::to_string(version));
    State read;
    ReadXmlRecord(xml, "State", read);
    return read;
}

TEST(FamilyFrame, TheTrainHarborSoldierAndShipRulesChooseTheirItems) {
    using Layer = objects::UnitState;
    const std::string layer = objects::LayerItem<Layer>;
    // A state of version 0 as the train's was written: the game-object state alone.
    const std::string gameObjectOnly = Written<RuleState<objects::GameObjectState, objects::GameObjectStateRule>>();
    EXPECT_TRUE(Holds(gameObjectOnly, "GameObjectState"));
    EXPECT_FALSE(Holds(gameObjectOnly, layer));
    {
        SCOPED_TRACE("train");
        using Train = RuleState<Layer, objects::TrainStateRule>;
        const std::string xml = Written<Train>();
        EXPECT_TRUE(Holds(xml, layer));
        ExpectPlaced(ReadAtVersion<Train>(xml, 1));
        ExpectPlaced(ReadAtVersion<Train>(gameObjectOnly, 0));
    }
    for (const FamilyStateRule rule : {objects::HarborStateRule, objects::SoldierStateRule}) {
        SCOPED_TRACE("harbour and soldier");
        EXPECT_EQ(rule.Version, 0u);
        const std::string xml = Written<RuleState<Layer, objects::HarborStateRule>>();
        EXPECT_TRUE(Holds(xml, layer));
        ExpectPlaced(ReadAtVersion<RuleState<Layer, objects::HarborStateRule>>(xml, 0));
    }
    EXPECT_EQ(objects::SoldierStateRule.LayerFrom, objects::HarborStateRule.LayerFrom);
    {
        SCOPED_TRACE("ship");
        using Ship = RuleState<Layer, objects::ShipStateRule>;
        Ship ship = Placed<Ship>();
        ship.Own = 4.5f;
        const std::string v2 = WriteXmlRecord("State", ship);
        EXPECT_TRUE(Holds(v2, layer));
        EXPECT_NE(v2.find("<Own>"), std::string::npos);
        EXPECT_EQ(ReadAtVersion<Ship>(v2, 2).Own, 4.5f);
        // Version 1: the layer alone; version 0: the game-object state in its place.
        std::string v1 = v2;
        v1.erase(v1.find("<Own>"), v1.find("</Own>") + 6 - v1.find("<Own>"));
        const Ship one = ReadAtVersion<Ship>(v1, 1);
        ExpectPlaced(one);
        EXPECT_EQ(one.Own, 0.0f);
        ExpectPlaced(ReadAtVersion<Ship>(gameObjectOnly, 0));
    }
}

TEST(FamilyFrame, TheObstaclesSaveRecordHoldsSprecialSaveAndTheOthersSpecialSave) {
    ObstacleSave obstacle;
    obstacle.Flags = objects::GameObjectSaveState::SavedPlaced;
    MineSave mine;
    mine.Flags = objects::GameObjectSaveState::SavedAlive;
    const std::string obstacleXml = WriteXmlRecord("Save", obstacle);
    const std::string mineXml = WriteXmlRecord("Save", mine);
    EXPECT_TRUE(Holds(obstacleXml, "SprecialSave"));
    EXPECT_FALSE(Holds(obstacleXml, "SpecialSave"));
    EXPECT_TRUE(Holds(mineXml, "SpecialSave"));
    EXPECT_FALSE(Holds(mineXml, "SprecialSave"));
    // Under the layer item, the game-object save record.
    EXPECT_TRUE(Holds(obstacleXml, "GameObjectSave"));
    ObstacleSave obstacleRead;
    ReadXmlRecord(obstacleXml, "Save", obstacleRead);
    EXPECT_EQ(obstacleRead.Flags, objects::GameObjectSaveState::SavedPlaced);
    EXPECT_EQ(obstacleRead.Version, 5);
    MineSave mineRead;
    ReadXmlRecord(mineXml, "Save", mineRead);
    EXPECT_EQ(mineRead.Flags, objects::GameObjectSaveState::SavedAlive);
    // Each reads only its own item.
    EXPECT_ANY_THROW(ReadXmlRecord(mineXml, "Save", obstacleRead));
}

// A family over the base, with the constants of a row and the state and save records its base reads.
template <class Base, class State = objects::GameObjectState, class Save = objects::GameObjectSaveState>
class Probe : public objects::GameObjectLeaf<Probe<Base, State, Save>, Base, State, Save, objects::GameObjectDesc, 0> {
    using Leaf = objects::GameObjectLeaf<Probe<Base, State, Save>, Base, State, Save, objects::GameObjectDesc, 0>;

public:
    explicit Probe(const managers::ClassConstants& c) : Leaf(c.Kind, c.Flags, c.Flags2) {}
};

common::counted_ptr<objects::GameObject> ProbeOf(const std::wstring& family, const managers::ClassConstants& c) {
    if (family == L"StandingObject") {
        return common::counted_ptr<objects::GameObject>(new Probe<objects::StandingObject>(c));
    }
    if (family == L"SpecialObject") {
        return common::counted_ptr<objects::GameObject>(new Probe<objects::SpecialObject>(c));
    }
    if (family == L"ShellObject") {
        return common::counted_ptr<objects::GameObject>(new Probe<objects::ShellObject, objects::ShellObjectState>(c));
    }
    if (family == L"Unit") {
        return common::counted_ptr<objects::GameObject>(
            new Probe<objects::Unit, objects::UnitState, objects::UnitSaveState>(c));
    }
    return common::counted_ptr<objects::GameObject>(new Probe<objects::GameObject>(c));
}

TEST(FamilyFrame, EachClassStartsWithTheKindAndFlagsOfItsRow) {
    // What an object of each class holds once its bases have added their bits (the unit's
    // Hideable and flags2 7 among them): kind, flags, flags2.
    struct Expected {
        std::int32_t kind;
        std::uint32_t flags;
        std::uint32_t flags2;
    };
    const Expected expected[managers::ObjectClassCount] = {
        {0, 0x210001, 7},  // Airfield
        {0, 0x200081, 7},  // Airplane
        {3, 0x200800, 0},  // Bridge
        {0, 0x200001, 7},  // Cannon
        {1, 0x200001, 0},  // Detonation
        {1, 0x200001, 0},  // Effect
        {0, 0x210801, 7},  // Harbor
        {4, 0x200800, 4},  // House
        {2, 0x201000, 5},  // Mine
        {2, 0x201000, 4},  // Obstacle
        {2, 0x200001, 0},  // Ruin
        {1, 0x200081, 0},  // Shell
        {0, 0x200101, 7},  // Ship
        {0, 0x200A01, 7},  // Soldier
        {5, 0x200000, 0},  // Stand
        {0, 0x200101, 7},  // Submarine
        {0, 0x200001, 7},  // Tank
        {1, 0x200101, 0},  // Torpedo
        {1, 0x200081, 0},  // Tracer
        {0, 0x200401, 7},  // Train
        {6, 0x200800, 0},  // Tree
        {2, 0x201000, 4},  // Trench
        {1, 0x200001, 0},  // Trigger
        {0, 0x200001, 7},  // Vehicle
    };
    const auto& rows = managers::ObjectClasses();
    EXPECT_EQ(managers::ClassConstantsById[objects::TypeNull].Flags, 0u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const managers::ObjectClassRow& row = rows[i];
        SCOPED_TRACE(row.ObjectKey);
        const auto object = ProbeOf(row.Family, managers::ClassConstantsById[row.TypeId]);
        EXPECT_EQ(object->GetKind(), expected[i].kind);
        EXPECT_EQ(object->GetFlags(), expected[i].flags);
        EXPECT_EQ(object->GetFlags2(), expected[i].flags2);
    }
}

}  // namespace
}  // namespace frametest
