// The airfield: its airplanes, its placement, its Load order, its order panel and its drawing in
// the editor, and its records.

#include "GameComponents/GameObjects/aircraft/Airfield.h"

#include <cmath>

#include "Engine/AuxBatch.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/GameMap.h"

// Archives use these keys to name the classes when they are written through a base pointer, so
// changing one makes existing records unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Airfield, "Airfield")
BOOST_CLASS_EXPORT_KEY2(objects::AirfieldSaveState, "AirfieldSave")
BOOST_CLASS_VERSION(objects::AirfieldState, 1)

namespace objects {
namespace {

using Command = GameObjectCommand;

const math::vec3 kUp(0.0f, 1.0f, 0.0f);
// A position this close to the cell's height is not moved.
constexpr float kHeightTolerance = 0.03f;
// Compared with one minus the cosine between the normal and kUp, so for unit vectors 0.0001 allows
// a tilt of about 0.8 degrees.
constexpr float kUprightTolerance = 0.0001f;
// The editor's markers: at the runway's ends and at the parking places.
constexpr std::int32_t kMarkerSegments = 6;
constexpr float kRunwayMarkerSize = 0.7f;
constexpr float kParkingMarkerSize = 1.5f;

}  // namespace

Airfield::Airfield(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

void Airfield::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    // Alive in Flags2 governs selection, not life, which Dead and Dying in Flags tell. Both
    // changes follow the Leaf call so that they hold whatever it sets.
    Flags2 &= ~Alive;
    Capabilities |= LaunchesPassengersBit;
}

void Airfield::InitializeCrew() {
    Unit::InitializeCrew();
    const UnitDesc& desc = GetUnitDesc();
    if (desc.PassengersDescName.empty() || desc.Passengers == 0) {
        return;
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // Every passenger starts at the airfield's own placement and belongs to its player.
    for (std::int32_t i = 0; i < desc.Passengers; ++i) {
        const GameObjectPtr made =
            manager.CreateObject(desc.PassengersDescName, GetPlayer(), CurrentState().Transformation);
        InsertPassenger(made, -1);
        // Setting the base here spares the airplane the search through the map's units that its
        // Activate makes when it is cargo without a base. A passenger that is not aerial is still
        // inserted, but gets no base.
        if ((made->Flags & Aerial) != 0) {
            if (auto* plane = dynamic_cast<Airplane*>(made.get())) {
                plane->SetBase(GameObjectPtr(this));
            }
        }
    }
}

bool Airfield::CanBePassenger(GameObjectPtr object) const { return (object->Flags & Aerial) != 0; }

bool Airfield::CanGunReach(std::int32_t /*gun*/, float /*distance*/) const { return !Passengers.IsEmpty(); }

// A new command is settled within one call: it ends as done or failed. The branch for any other
// status loads nothing and only closes a command that was cancelled or whose target is dead or
// dying.
void Airfield::Load(GameObjectCommand& command, GameObjectPtr target) {
    const auto gone = [&] { return (target->Flags & (Dead | Dying)) != 0; };
    if (command.Status != Command::StatusNew) {
        if (command.Status == Command::StatusCancelRequested || gone()) {
            command.Status = Command::StatusDone;
        }
        return;
    }
    command.Status = Command::StatusStarted;
    // Tested before the target's health, so a full airfield fails the order, with the sound, even
    // for a dying airplane.
    if (Passengers.IsFull()) {
        PlayCountrySound(GetUnitDesc().AcknowledgeSound.OutOfSpace);
        command.Status = Command::StatusFailed;
        return;
    }
    // A target lost before loading ends the order as done, not failed.
    if (gone()) {
        command.Status = Command::StatusDone;
        return;
    }
    auto* plane = dynamic_cast<Unit*>(target.get());
    if ((target->Flags & Aerial) == 0 || plane == nullptr) {
        command.Status = Command::StatusFailed;
        return;
    }
    // The next parking place on the simulated field: the drawn placement follows this peer's
    // frames and graphics detail, which peers need not share.
    const math::mat4x4 placement = GetSeatPlacement(false);
    // The placement must be read before this call: adding the target takes the slot, and the next
    // free parking place would then be another one.
    AddPassenger(target);
    AssignCrewLocators();
    plane->LoadInto(placement, GameObjectPtr(this));
    command.Status = Command::StatusDone;
}

void Airfield::FixPlacement() {
    if ((Flags & Dying) != 0) {
        Flags &= ~PlacementPending;
        return;
    }
    // Only with both bits set does UpdatePendingPlacement take over; with either one alone the
    // airfield is placed below.
    if ((Flags & (PlacementPending | Placed)) == (PlacementPending | Placed)) {
        UpdatePendingPlacement();
        return;
    }
    AirfieldState& next = NextState();
    Transformation& placement = next.Transformation;
    math::vec3 p = placement.GetPosition();
    map::GameMap& gameMap = map::GameMap::Instance();
    float h = 0.0f;
    if (gameMap.GetCellHeight(p, h)) {
        const bool upright = std::fabs(1.0f - math::Dot(placement.Normal, kUp)) <= kUprightTolerance;
        // With the cell at 10.00, a height of 10.02 stays and only a tilt is corrected, while
        // 10.05 becomes 10.00.
        if (std::fabs(h - p.y) <= kHeightTolerance) {
            if (!upright) {
                placement.SetNormal(kUp);
            }
        } else {
            p.y = h;
            if (upright) {
                placement.SetPosition(p);
            } else {
                placement.SetPositionAndNormal(p, kUp);
            }
        }
    }
    float ground = 0.0f;
    // Only the presence of ground matters here, since p already has its height from the cell.
    // Without ground PlacementPending is left as it was and the drawn placement copies the
    // simulated one.
    if (gameMap.GetGroundHeight(p, ground)) {
        Flags &= ~PlacementPending;
        next.RenderTransform.Set(p, kUp, placement.Angle);
    } else {
        next.RenderTransform = placement;
    }
    Flags |= PlacementChanged | NextStateChanged;
    // Comes last, once the airfield's own placement is settled.
    PlaceCargo();
}

void Airfield::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    list.emplace_back(new OrderStartPlaneDesc(MenuPriority::Order, true));
    list.emplace_back(new OrderStopAllDesc(MenuPriority::Order, true));
}

void Airfield::RenderEditor() {
    Unit::RenderEditor();
    // One of the three bits is enough to be drawn, but Removed overrules them.
    if ((Flags & (Visible | Cargo | Drawable)) == 0 || (Flags & Removed) != 0 || render::g_renderer == nullptr ||
        !Model.Model) {
        return;
    }
    const AirfieldDesc& desc = GetDesc();
    // Without both runway locators the parking places are not marked either.
    if (!Model.IsValidLocator(desc.AirfieldStartLocator) || !Model.IsValidLocator(desc.AirfieldEndLocator)) {
        return;
    }
    render::Renderer& renderer = *render::g_renderer;
    const math::color4 colour(EditorColour[0], EditorColour[1], EditorColour[2], EditorColour[3]);
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    render::AuxDrawState& state = render::AuxDrawState::Current();
    // The flag belongs to shared drawing state, so it is put back at the end; a return added in
    // between would have to restore it too.
    const bool saved = state.B;
    state.B = false;
    // Locator positions are in model space; the placement passed to each draw call takes them into
    // the world.
    const math::vec3 start = Model.GetLocatorPosition(desc.AirfieldStartLocator);
    const math::vec3 end = Model.GetLocatorPosition(desc.AirfieldEndLocator);
    renderer.AuxDrawLine(start, end, colour, placement);
    const math::vec3 run = start - end;
    // Coinciding locators give no direction to normalize, so kUp stands in. Otherwise a start at z
    // 10 and an end at z -10 give the axis (0, 0, 1), along the runway.
    const math::vec3 axis = run.Length() <= math::Epsilon ? kUp : math::Normalize(run);
    renderer.AuxDrawCircle(start, axis, kRunwayMarkerSize, kMarkerSegments, colour, placement);
    renderer.AuxDrawCircle(end, axis, kRunwayMarkerSize, kMarkerSegments, colour, placement);
    for (const CargoDescription& place : desc.PassengersDescriptors) {
        // A place may have no locator, given as a negative index, and is then skipped.
        if (place.Locator >= 0 && Model.IsValidLocator(place.Locator)) {
            renderer.AuxDrawCircle(Model.GetLocatorPosition(place.Locator), kUp, kParkingMarkerSize, kMarkerSegments,
                                   colour, placement);
        }
    }
    state.B = saved;
}

// ---- Records ------------------------------------------------------------------------------------

template <class Archive>
void serialize(Archive& archive, AirfieldState& state, const unsigned int version) {
    // A field added to AirfieldState would have to be archived as well, with its class version
    // raised so that older records can be told apart.
    SerializeFamilyState<UnitState>(archive, state, version, L"AirfieldState");
}

template <class Archive>
void serialize(Archive& archive, AirfieldSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"AirfieldSave");
}

template <class Archive>
void Airfield::serialize(Archive& archive, unsigned int version) {
    // The version is checked before the base object is read or written.
    common::CheckRecordVersion<Airfield>(version, L"Airfield");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Airfield::ExportArchive() { ExportObjectClasses(poly::ClassList<Airfield, AirfieldSaveState>()); }

}  // namespace objects
