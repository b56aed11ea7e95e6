// The towed gun's ammunition: it drives nowhere for it. A gun left alone and low on shells, or
// ordered to take shells from a supplier by it, sends one of its crew as a runner there, takes
// a portion each epoch while the runner is out, and calls him back when it is full or the
// supplier is gone.

#include "GameComponents/GameObjects/vehicles/Cannon.h"

#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {


math::vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

}  // namespace

// Picks the nearest stocked stand and hands it to BeginService, with OnServiceEvent as the
// callback that takes the portions. It gives up while a service partner is already set, so a
// running supply is not started a second time.
void Cannon::SelectAutoService() {
    if (SupplyTimer != 0 || Parent || Child || (OrderProgress & OP_SupplyAnimation) != 0 || ServicePartner) {
        return;
    }
    // Compared as floats: with a maximum of 40 the gun goes at 4 shells and stays at 5.
    if (static_cast<float>(GetAmmo1()) > 0.1f * static_cast<float>(GetMaxAmmo1())) {
        return;
    }
    const float radius = 3.0f * GetDesc().BoundingRadius;
    map::ObjectSet stands;
    map::GameMap::Instance().CollectObjectsInRadius(math::vec4(DislocationPoint.x, DislocationPoint.y, DislocationPoint.z, radius),
                                                    stands, KindStand, KindStand);
    // The nearest with ammunition; the first found keeps a tie.
    const math::vec3 here = PositionOf(*this);
    // Squared distances are compared, so the start value is the squared radius: 36 for a radius of
    // 6. A stand at the very edge is not nearer than that and is left out.
    float best = radius * radius;
    GameObjectPtr nearest;
    for (const map::MapObjectPtr& found : stands) {
        auto* stand = dynamic_cast<GameObject*>(found.get());
        if (stand == nullptr || stand->Ammo == 0) {
            continue;
        }
        const float d = math::DistanceSq(PositionOf(*stand), here);
        if (d < best - math::Epsilon) {
            best = d;
            nearest = GameObjectPtr(stand);
        }
    }
    if (nearest) {
        // The member pointer names Unit's method, but the call through it is virtual and lands in
        // Cannon::OnServiceEvent.
        BeginService(nearest, &Unit::OnServiceEvent);
    }
}

// The partner must not be null, as it is dereferenced at once. Callback and partner are both
// needed later: CheckServiceRange tests the one, OnServiceEvent the other.
void Cannon::BeginService(const GameObjectPtr& partner, ResultCallback callback) {
    ServiceCallback = callback;
    partner->RestartAmmo1 = partner->RestartAmmo2 = true;
    partner->StockShort = false;
    ServicePartner = partner;
    SendSupplierOut(PositionOf(*partner));
    // The gun stays where it is: the runner goes.
    SetInteractionTarget(partner, 3.0f * GetDesc().BoundingRadius);
}

// Reports code 2 through the stored callback on each call that passes the guard. Once EndSupply
// has cleared the callback it answers false.
bool Cannon::CheckServiceRange() {
    if ((UnitFlags & AcknowledgeBit) != 0 || !ServiceCallback) {
        return false;
    }
    NotifyServiceCallback(2);
    return true;
}

// Leaves neither callback nor partner behind, so a late code 2 is ignored by OnServiceEvent.
void Cannon::EndSupply() {
    ResetInteractionTarget();
    ServiceCallback = nullptr;
    ServicePartner.reset();
    if (IsDeadOrDying()) {
        ReleaseSupplier();
    } else {
        RecallSupplier();
    }
}

void Cannon::OnServiceEvent(std::int32_t code) {
    if (code == 5) {
        EndSupply();
        return;
    }
    if (code != 2 || !ServicePartner) {
        return;
    }
    if (ServicePartner->IsDeadOrDying()) {
        EndSupply();
        return;
    }
    std::wstring message;
    if (SupplyStep(*this, *ServicePartner, message)) {
        EndSupply();
    }
}

// Called repeatedly with the same command, whose Status says where the order stands: new checks
// the supplier and sends the runner, started takes a portion, and a cancel request or a death on
// either side closes it. It works on source directly and does not set ServicePartner or
// ServiceCallback.
void Cannon::SupplyFrom(GameObjectCommand& command, GameObjectPtr source) {
    ResetIdleOnStart(command, true);
    const auto& sounds = GetDesc().AcknowledgeSound;
    const auto say = [&](const std::wstring& sound) {
        if ((UnitFlags & AcknowledgeBit) != 0) {
            PlayCountrySound(sound);
        }
    };
    if (command.Status == GameObjectCommand::StatusNew) {
        command.Status = GameObjectCommand::StatusStarted;
        const float reach = 3.0f * GetDesc().BoundingRadius + math::Epsilon;
        if (source->Desc->SupplyType != SupplyType::Supplier || math::Distance(PositionOf(*this), PositionOf(*source)) > reach) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        // Set from here on for a player's order, so say stays silent for orders of another origin.
        SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
        if (Ammo >= GetDesc().Ammo && GetAmmo1() >= GetMaxAmmo1() && GetAmmo2() >= GetMaxAmmo2()) {
            say(sounds.EndSupply);
            CompleteCommand(command);
            return;
        }
        source->RestartAmmo1 = source->RestartAmmo2 = true;
        source->StockShort = false;
        say(sounds.BeginSupply);
        SendSupplierOut(PositionOf(*source));
        return;
    }
    if (command.Status == GameObjectCommand::StatusCancelRequested || source->IsDeadOrDying() || IsDeadOrDying()) {
        OrderState = UOS_Free;
        // There may be no runner out when the order closes, and then nobody is called back.
        if (CrewMember) {
            if (IsDeadOrDying()) {
                ReleaseSupplier();
            } else {
                RecallSupplier();
            }
        }
        CompleteCommand(command);
        return;
    }
    if (command.Status != GameObjectCommand::StatusStarted) {
        return;
    }
    std::wstring message;
    if (SupplyStep(*this, *source, message)) {
        say(message);
        RecallSupplier();
        OrderState = UOS_Free;
        CompleteCommand(command);
    }
}

}  // namespace objects
