// What a ship carries and how its passengers come and go: the desc's passengers made aboard
// with the ship, the cargo rules, where passengers may leave it, the Load order, the ramp that
// goes down under the passenger about to leave and the place beside the hull where it lands.

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

// Passengers leave only where the water ahead of the bow is at most this deep (metres).
constexpr float kShallowShore = 1.0f;
// The shore probe lies this far beyond the bow on every axis.
constexpr float kShoreProbeOffset = 5.0f;
// A leaving passenger lands within this arc about the ship's beam.
constexpr float kEjectArc = math::Pi / 6.0f;


// The radius of an object's bounds: half their diagonal.
float BoundsRadius(const GameObject& object) { return object.GetLocalBounds().Size.Length(); }

}  // namespace

void Ship::CreatePassengers() {
    const ShipDesc& desc = GetDesc();
    if (desc.PassengersDescName.empty() || desc.Passengers <= 0) {
        return;
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    for (std::int32_t i = 0; i < desc.Passengers; ++i) {
        const GameObjectPtr passenger = manager.CreateObjectByDesc(desc.PassengersDescName, ++manager.OIDs,
                                                                   manager.GetNullPlayer(),
                                                                   CurrentStateRecord.Transformation);
        InsertPassenger(passenger, -1);
        if ((passenger->Flags & Aerial) != 0) {
            if (auto* airplane = dynamic_cast<Airplane*>(passenger.get())) {
                airplane->SetBase(GameObjectPtr(this));
            }
        }
    }
}

// ---- Cargo rules ------------------------------------------------------------------------------

bool Ship::CanBePassenger(GameObjectPtr object) const {
    if (IsCarrier()) {
        return (object->Flags & Aerial) != 0;
    }
    if ((object->Flags & (Water | Aerial)) != 0) {
        return false;
    }
    switch (GetDesc().CargoType) {
        case CargoType::Soldier: return (object->Flags & Soldier) != 0;
        case CargoType::Vehicle: return object->Kind == KindUnit && (object->Flags & Soldier) == 0;
        case CargoType::Cargo: return object->Kind != KindUnit;
        default: return false;
    }
}

bool Ship::CanTransferUnits() const {
    if (IsCarrier()) {
        return true;
    }
    const std::int32_t harbor = NextStateRecord.ShipHarborState;
    if (harbor != HarborFree && harbor != HarborDocked) {
        return false;
    }
    switch (GetDesc().UnloadType) {
        case UnloadType::OnLand: {
            const math::mat4x4& m = NextStateRecord.Transformation.Matrix;
            const math::vec3 forward(m.m[0][0], m.m[0][1], m.m[0][2]);
            const math::vec3 probe = NextStateRecord.Transformation.GetPosition() + forward * BoundsRadius(*this) +
                                     math::vec3(kShoreProbeOffset, kShoreProbeOffset, kShoreProbeOffset);
            const map::CellPtr cell = map::GameMap::Instance().Paths.GetCell(probe);
            return cell && static_cast<float>(cell->WaterDepth) * 0.01f <= kShallowShore;
        }
        case UnloadType::InDock: return harbor == HarborDocked;
        default: return true;
    }
}

bool Ship::IsDocked() const { return NextStateRecord.ShipHarborState == HarborDocked; }

bool Ship::BoardsOnlyInDock() const { return GetDesc().UnloadType == UnloadType::InDock; }

std::optional<math::vec3> Ship::GetBoardingPoint() const {
    if ((Flags & Water) == 0 || !IsDocked() || !GetParent() || GetParent()->GetLeafId() != TypeHarbor) {
        return std::nullopt;
    }
    return static_cast<const Harbor*>(GetParent().get())->GetLoadPoint();
}

bool Ship::RefusesBoarders() const { return (Flags & Water) != 0 && BoardsOnlyInDock() && !IsDocked(); }

// ---- Load ---------------------------------------------------------------------------------------

void Ship::Load(GameObjectCommand& command, GameObjectPtr target) {
    const auto& sounds = GetDesc().AcknowledgeSound;
    const auto friendly = [this, &target] { return target->PlayerId == 0 || target->PlayerId == PlayerId; };
    if (command.Status != Command::StatusNew) {
        if (command.Status == Command::StatusCancelRequested || target->IsDeadOrDying() || !friendly()) {
            command.Status = Command::StatusFailed;
        }
        return;
    }
    command.Status = Command::StatusStarted;
    SetUnitFlags(AcknowledgeBit, command.Origin == Command::OriginPlayer);
    if (Passengers.IsFull()) {
        RejectCommand(command, sounds.OutOfSpace);
        return;
    }
    auto* unit = dynamic_cast<Unit*>(target.get());
    if (!friendly() || unit == nullptr || unit == this) {
        RejectCommand(command, sounds.CommandFailed);
        return;
    }
    if (unit->IsDeadOrDying()) {
        CompleteCommand(command);
        return;
    }
    // The place of the next passenger, at its locator when it has one, on the simulated hull:
    // the drawn one rocks by the graphics detail, which peers need not share.
    const math::mat4x4 placement = GetSeatPlacement(false);
    AddPassenger(target);
    AssignCrewLocators();
    unit->LoadInto(placement, GameObjectPtr(this));
    CompleteCommand(command);
}

// ---- Leaving ------------------------------------------------------------------------------------

void Ship::SetAttachedUnit(const GameObjectPtr& unit) {
    Leaf::SetAttachedUnit(unit);
    SetRampLowered(true);
}

void Ship::SetRampLowered(bool lowered) {
    const ShipDesc& desc = GetDesc();
    if (desc.Trap01FrameGroup >= 0 && desc.Trap02FrameGroup >= 0 && Model.Model) {
        if (lowered) {
            Model.SwapFrameGroups(desc.Trap01FrameGroup, desc.Trap02FrameGroup);
        } else {
            Model.SwapFrameGroups(desc.Trap02FrameGroup, desc.Trap01FrameGroup);
        }
        RampLowered = lowered;
    }
}

void Ship::EjectUnit(const GameObjectPtr& unit, bool injured, bool /*reverse*/, const math::vec3& /*point*/) {
    if (!IsDrawable()) {
        unit->Flags &= ~Visible;
        unit->UpdateVisibleState();
    }
    const float angle = NextStateRecord.Transformation.Angle + math::HalfPi - Random(kEjectArc);
    const float distance = (RandomHalf(1.0f) + 1.2f) * (4.0f * BoundsRadius(*unit) + BoundsRadius(*this));
    const math::vec3 at = CurrentStateRecord.Transformation.GetPosition() +
                          math::vec3(std::sin(angle) * distance, 0.0f, std::cos(angle) * distance);
    unit->UnloadFrom(Transformation(at, math::AxisY, angle - math::HalfPi).Matrix, GameObjectPtr(this));
    if (injured) {
        unit->Health *= RandomHalf(0.5f) + 0.5f;
        unit->Flags |= StatusChanged;
    }
    Flags |= CargoChanged | StatusChanged;
    ResetAttachedUnit();
}

}  // namespace objects
