/*
 * Creates submarines, keeps them at the map's sea level and reads and writes their saved form. The
 * constructor fills the current state from the given placement. A pending placement fix goes
 * through FixPlacement to HoldAtSeaLevel, which corrects the next state, raises the change flags
 * and has the cargo placed again. The serialize functions pass the work to helpers shared by the
 * unit family.
 */
#include "GameComponents/GameObjects/ships/Submarine.h"

#include <cmath>

#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/MapInfo.h"

// The quoted names identify the classes inside archives, so changing one makes existing archives
// unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Submarine, "Submarine")
BOOST_CLASS_EXPORT_KEY2(objects::SubmarineSaveState, "SubmarineSave")
BOOST_CLASS_VERSION(objects::Submarine, 0)
BOOST_CLASS_VERSION(objects::SubmarineState, 1)
BOOST_CLASS_VERSION(objects::SubmarineSaveState, 0)

namespace objects {
namespace {

// A hull this close to sea level is left where it is.
constexpr float kSeaLevelTolerance = 0.03f;

}  // namespace

Submarine::Submarine(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // Assigns just the UnitState part, which is the whole state because SubmarineState adds no
    // fields.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

void HoldAtSeaLevel(Unit& unit) {
    if ((unit.Flags & GameObject::Dying) != 0) {
        unit.Flags &= ~GameObject::PlacementPending;
        return;
    }
    // Nothing to fix, or a placed object's fix that is dropped.
    if ((unit.Flags & GameObject::PlacementPending) == 0 || (unit.Flags & GameObject::Placed) != 0) {
        unit.UpdatePendingPlacement();
        return;
    }
    UnitState& next = unit.NextUnitState();
    const float sea = map::MapInfo::Instance().SeaLevel;
    math::vec3 position = next.Transformation.GetPosition();
    // With the sea at 5.0, a hull at 5.02 keeps its height and one at 5.1 is set to 5.0. x and z
    // stay as they were.
    if (std::fabs(position.y - sea) > kSeaLevelTolerance) {
        position.y = sea;
        next.Transformation.SetPosition(position);
    }
    // Done even when the height was kept, so the drawn placement matches the next state in both
    // cases.
    next.RenderTransform = next.Transformation;
    // The flags must be up before PlaceCargo, since a ship's version tests PlacementChanged before
    // it moves its turrets.
    unit.Flags = (unit.Flags & ~GameObject::PlacementPending) | GameObject::PlacementChanged |
                 GameObject::NextStateChanged;
    unit.PlaceCargo();
}

void Submarine::FixPlacement() { HoldAtSeaLevel(*this); }

template <class Archive>
void serialize(Archive& archive, SubmarineState& state, const unsigned int version) {
    SerializeFamilyState<UnitState>(archive, state, version, L"SubmarineState");
}

template <class Archive>
void serialize(Archive& archive, SubmarineSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"SubmarineSave");
}

template <class Archive>
void Submarine::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Submarine>(version, L"Submarine");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Submarine::ExportArchive() { ExportObjectClasses(poly::ClassList<Submarine, SubmarineSaveState>()); }

}  // namespace objects
