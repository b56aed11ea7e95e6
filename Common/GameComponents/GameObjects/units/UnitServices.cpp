// Supply units at work: the orders that refuel, supply, heal and repair another unit or fetch
// fuel and ammunition from a supplier, the service a free supply unit starts by itself (back to
// its post, refilling at a stand, then the neediest unit of its owner nearby), the link between
// a supplier and its partner, and the crew member who steps out to hand the supplies over.

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

using Command = GameObjectCommand;


// The mask is tested against zero, so either flag is enough. SelectAutoService asks it twice: a
// carried unit starts no service of its own, and a carried object is not picked to be served.
bool IsCarried(const GameObject& object) { return (object.Flags & (GameObject::Drawable | GameObject::Cargo)) != 0; }

math::vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

// Only orders of these two origins hand the partner's position to OnChangeDislocation. It matters
// because ServiceOrder::Lost measures the served unit's distance from DislocationPoint.
bool PostsDislocation(const GameObjectCommand& command) {
    return command.Origin == Command::OriginPlayer || command.Origin == Command::OriginGroup;
}

// The length of the Size vector of the local bounds: a Size of (2, 3, 6) gives 7.
float HalfSizeLength(const GameObject& object) { return object.GetLocalBounds().Size.Length(); }

// Both kinds must be full. A kind the unit cannot carry (maximum 0) counts as full, since 0 >= 0.
bool AmmoFull(const Unit& unit) {
    return unit.GetAmmo1() >= unit.GetMaxAmmo1() && unit.GetAmmo2() >= unit.GetMaxAmmo2();
}

// What the service orders share: the voice, the first contact, and the two ends.
struct OrderOfService {
    // Both are references, and the order object lives for one call only. Whatever must last until
    // the next call is kept in the unit's flags and OrderState and in the command's Status.
    Unit& unit;
    GameObjectCommand& command;

    const auto& Sounds() const { return unit.GetUnitDesc().AcknowledgeSound; }
    // The bit is kept on the unit from Start on, so later calls of the same order speak or stay
    // silent as its start did.
    void Say(const std::wstring& sound) const {
        if ((unit.UnitFlags & Unit::AcknowledgeBit) != 0) {
            unit.PlayCountrySound(sound);
        }
    }
    // True in the epoch the partner is first reached: the unit stops there.
    bool FirstContact() const {
        // Start clears the bit, so this is true once for each order. While it stays set, the unit
        // is not stopped again and no second crew member is sent out.
        if ((unit.UnitFlags & Unit::PartnerReachedBit) != 0) {
            return false;
        }
        unit.UnitFlags |= Unit::PartnerReachedBit;
        unit.StopMoving();
        Say(Sounds().BeginSupply);
        return true;
    }
    // Given up: the served unit (if any) unmarked, the member sent out back or let go.
    void Stop(Unit* served, bool supplierOut) const {
        // Unlike Complete, this leaves PartnerReachedBit alone; the next Start or BeginService
        // clears it.
        unit.ResetInteractionTarget();
        unit.StopMoving();
        if (served != nullptr) {
            served->UnitFlags &= ~Unit::BeingServedBit;
        }
        if (supplierOut) {
            // RecallSupplier would seat the member in this unit again, so a dead or dying unit
            // releases him instead.
            if (unit.IsDeadOrDying()) {
                unit.ReleaseSupplier();
            } else {
                unit.RecallSupplier();
            }
        }
        unit.OrderState = unit.GetBaseOrderState();
        unit.UnitFlags &= ~Unit::AcknowledgeBit;
        // The status is set directly and nothing is said, where Complete goes through
        // CompleteCommand.
        command.Status = Command::StatusDone;
    }
    // The transfer over: the step's message heard.
    void Complete(Unit* served, bool recall, const std::wstring& message) const {
        unit.ResetInteractionTarget();
        unit.UnitFlags &= ~Unit::PartnerReachedBit;
        if (served != nullptr) {
            // As long as the mark stands, SelectAutoService passes over the served unit, so each
            // way out of an order that set it has to clear it.
            served->UnitFlags &= ~Unit::BeingServedBit;
        }
        if (recall) {
            unit.RecallSupplier();
        }
        Say(message);
        unit.OrderState = Unit::UOS_Free;
        unit.CompleteCommand(command);
    }
};

// The four orders a supplier carries out on a target.
enum class Service { Refuel, Supply, Heal, Repair };

// Refusal has to come first: TargetFull, Lost and Step dereference Served() without a test and
// rely on Refusal having turned away targets that are no units.
struct ServiceOrder : OrderOfService {
    // Refers to the by-value parameter of the calling order method, which outlives the Execute
    // call.
    const GameObjectPtr& target;
    Service service;
    // Refuel, supply and repair mark the served unit and send a crew member out to it.
    bool Hands() const { return service != Service::Heal; }
    Unit* Served() const { return target->Kind == GameObject::KindUnit ? dynamic_cast<Unit*>(target.get()) : nullptr; }

    // The reason a new order cannot be carried out, or null.
    const std::wstring* Refusal() const {
        // A wrong target or a wrong type of supplier is answered before the supplier's means are
        // looked at. Those means are maxima, not what is left at the moment. Heal takes soldiers
        // only, and Repair takes everything but soldiers.
        const UnitDesc& desc = unit.GetUnitDesc();
        const bool unitTarget = Served() != nullptr;
        const bool soldier = (target->Flags & GameObject::Soldier) != 0;
        switch (service) {
        case Service::Refuel:
            if (!unitTarget || desc.SupplyType != SupplyType::Refueller) {
                return &Sounds().CommandFailed;
            }
            return desc.Fuel <= 0 ? &Sounds().OutOfFuel : nullptr;
        case Service::Supply:
            if (!unitTarget || desc.SupplyType != SupplyType::Supplier) {
                return &Sounds().CommandFailed;
            }
            return desc.Ammo <= 0 ? &Sounds().OutOfAmmo : nullptr;
        case Service::Heal:
            if (!unitTarget || !soldier || desc.SupplyType != SupplyType::Doctor) {
                return &Sounds().CommandFailed;
            }
            return unit.GetMaxAmmo2() <= 0 ? &Sounds().OutOfAmmo : nullptr;
        case Service::Repair:
            if (!unitTarget || soldier || desc.SupplyType != SupplyType::Repairer) {
                return &Sounds().CommandFailed;
            }
            return unit.GetMaxAmmo2() <= 0 ? &Sounds().OutOfAmmo : nullptr;
        }
        return nullptr;
    }

    bool TargetFull() const {
        const Unit& served = *Served();
        switch (service) {
        case Service::Refuel:
            return served.Fuel >= served.GetMaxFuel();
        case Service::Supply:
            return AmmoFull(served);
        default:
            // Shared by Heal and Repair, both of which restore Health.
            return served.Health >= served.GetMaxHealth();
        }
    }

    void Start() {
        // The refusal is heard for the local player's order as every other answer is.
        unit.SetUnitFlags(Unit::AcknowledgeBit, command.Origin == Command::OriginPlayer);
        // Set before the checks, so that the next Execute goes to Run and does not start the order
        // anew.
        command.Status = Command::StatusStarted;
        if (const std::wstring* refusal = Refusal()) {
            unit.RejectCommand(command, *refusal);
            return;
        }
        // Nothing to transfer: the order completes before the unit's dislocation, its target or
        // the served unit's mark is touched.
        if (TargetFull()) {
            Say(Sounds().EndSupply);
            unit.CompleteCommand(command);
            return;
        }
        Say(Sounds().CommandAccepted);
        if (PostsDislocation(command)) {
            unit.OnChangeDislocation(PositionOf(*target));
        }
        // Code 5 makes OnServiceEvent end an automatic service still under way. This has to
        // precede the lines below, because EndService resets the interaction target, clears
        // PartnerReachedBit and sets UOS_Free, which would undo the new order.
        unit.NotifyServiceCallback(5);
        switch (service) {
        case Service::Supply:
            // These are set on the giving side; FetchOrder sets the same fields on its source.
            unit.RestartAmmo1 = unit.RestartAmmo2 = true;
            unit.StockShort = false;
            break;
        case Service::Repair:
            unit.RestartRepair = true;
            break;
        case Service::Heal:
            // If this were still set from an earlier patient, TakePatientIn would return without
            // loading the new one.
            unit.PatientInside = false;
            break;
        case Service::Refuel:
            break;
        }
        // With half-size lengths of 4 for the supplier and 6 for the target, the reach is 1.5 * 4
        // + 6 = 12.
        unit.SetInteractionTarget(target, 1.5f * HalfSizeLength(unit) + HalfSizeLength(*target));
        unit.UnitFlags &= ~Unit::PartnerReachedBit;
        unit.OrderState = Unit::UOS_Servicing;
        if (Hands()) {
            Served()->UnitFlags |= Unit::BeingServedBit;
        }
    }

    bool Lost() const {
        // The distance runs from the served unit to the supplier's DislocationPoint, not between
        // the two units: with an AlarmRange of 50, a unit 60 from that point is lost even when the
        // supplier stands beside it. A served unit whose engine runs is lost too.
        const Unit& served = *Served();
        const float reach = unit.GetUnitDesc().AlarmRange + math::Epsilon;
        return command.Status == Command::StatusCancelRequested || served.IsDeadOrDying() ||
               served.PlayerId != unit.PlayerId || math::Distance(PositionOf(served), unit.DislocationPoint) > reach ||
               (served.MovingFlags & Unit::MoveEngineRunning) != 0;
    }

    // True once the transfer is over. The static steps take the receiver first and the giver
    // second; HealStep is called on the doctor.
    bool Step(std::wstring& message) {
        Unit& served = *Served();
        switch (service) {
        case Service::Refuel:
            return Unit::RefuelStep(served, unit, message);
        case Service::Supply:
            return Unit::SupplyStep(served, unit, message);
        case Service::Repair:
            return Unit::RepairStep(served, unit, message);
        case Service::Heal:
            return unit.HealStep(served, message);
        }
        return true;
    }

    void Run() {
        // Checked before the range, so an order can also be given up on the way to the target.
        if (Lost()) {
            Stop(Hands() ? Served() : nullptr, Hands());
            return;
        }
        if (!unit.IsInteractionTargetInRange()) {
            return;
        }
        // First contact does not end the call: the first transfer step follows at once.
        if (FirstContact()) {
            if (Hands()) {
                unit.SendSupplierOut(PositionOf(*target));
            } else {
                unit.TakePatientIn(target);
            }
        }
        std::wstring message;
        if (!Step(message)) {
            return;
        }
        // The patient is unloaded before Complete frees the unit. The other services have a crew
        // member to recall instead, which Complete does.
        if (!Hands()) {
            unit.LetPatientOut(target);
        }
        Complete(Hands() ? Served() : nullptr, Hands(), message);
    }

    void Execute() {
        // Each status but StatusNew leads to Run, a cancel request included, which Lost then
        // notices.
        if (command.Status == Command::StatusNew) {
            Start();
        } else {
            Run();
        }
    }
};

// The two orders a unit fetches its own supplies by.
struct FetchOrder : OrderOfService {
    // The roles are turned round here: the unit with the order receives, and the source gives.
    const GameObjectPtr& source;
    // True fetches fuel from a Refueller, false fetches ammunition from a Supplier.
    bool fuel;

    void Start() {
        command.Status = Command::StatusStarted;
        const UnitDesc& desc = unit.GetUnitDesc();
        // The source's supply type decides; the fetching unit's own type is not asked.
        const std::int32_t type = source->Desc->SupplyType;
        if (fuel) {
            if (type != SupplyType::Refueller) {
                unit.RejectCommand(command, Sounds().CommandFailed);
                return;
            }
            unit.SetUnitFlags(Unit::AcknowledgeBit, true);
            if (std::fabs(unit.GetMaxFuel() - unit.Fuel) <= math::Epsilon) {
                Say(Sounds().EndSupply);
                unit.CompleteCommand(command);
                return;
            }
        } else {
            if (type != SupplyType::Supplier) {
                unit.RejectCommand(command, Sounds().CommandFailed);
                return;
            }
            unit.SetUnitFlags(Unit::AcknowledgeBit, command.Origin == Command::OriginPlayer);
            // The unit's own stock counts besides its two loads, so a unit with full loads but a
            // short stock still fetches.
            if (unit.Ammo >= desc.Ammo && AmmoFull(unit)) {
                Say(Sounds().EndSupply);
                unit.CompleteCommand(command);
                return;
            }
        }
        if (PostsDislocation(command)) {
            unit.OnChangeDislocation(PositionOf(*source));
        }
        unit.NotifyServiceCallback(5);
        if (!fuel) {
            source->RestartAmmo1 = source->RestartAmmo2 = true;
            source->StockShort = false;
        }
        // With bounding radii of 4 for the unit and 6 for the source, the reach is 1.5 * 4 + 6 =
        // 12 for fuel and 14 for ammunition.
        const float reach = 1.5f * desc.BoundingRadius + source->Desc->BoundingRadius + (fuel ? 0.0f : 2.0f);
        unit.SetInteractionTarget(source, reach);
        unit.UnitFlags &= ~Unit::PartnerReachedBit;
        unit.OrderState = Unit::UOS_Servicing;
    }

    void Run() {
        // Neither the source's owner nor its distance from the unit's post is tested here, unlike
        // in ServiceOrder::Lost.
        if (command.Status == Command::StatusCancelRequested || source->IsDeadOrDying()) {
            // No served unit to unmark: a fetch order never sets BeingServedBit. The member out is
            // the unit's own.
            Stop(nullptr, true);
            return;
        }
        if (!unit.IsInteractionTargetInRange()) {
            return;
        }
        if (FirstContact()) {
            // The receiving unit sends its own crew member to the source.
            unit.SendSupplierOut(PositionOf(*source));
        }
        std::wstring message;
        if (fuel ? Unit::RefuelStep(unit, *source, message) : Unit::SupplyStep(unit, *source, message)) {
            Complete(nullptr, true, message);
        }
    }

    void Execute() {
        if (command.Status == Command::StatusNew) {
            Start();
        } else {
            Run();
        }
    }
};

}  // namespace

// ---- The orders -----------------------------------------------------------------------------------

void Unit::Refuel(GameObjectCommand& command, GameObjectPtr target) {
    // Called before Execute, while a new command still has StatusNew; Start changes that status at
    // once.
    ResetIdleOnStart(command, true);
    ServiceOrder{{*this, command}, target, Service::Refuel}.Execute();
}

void Unit::Supply(GameObjectCommand& command, GameObjectPtr target) {
    ResetIdleOnStart(command, true);
    ServiceOrder{{*this, command}, target, Service::Supply}.Execute();
}

void Unit::Heal(GameObjectCommand& command, GameObjectPtr target) {
    ResetIdleOnStart(command, true);
    ServiceOrder{{*this, command}, target, Service::Heal}.Execute();
}

void Unit::Repair(GameObjectCommand& command, GameObjectPtr target) {
    ResetIdleOnStart(command, true);
    ServiceOrder{{*this, command}, target, Service::Repair}.Execute();
}

void Unit::RefuelFrom(GameObjectCommand& command, GameObjectPtr source) {
    ResetIdleOnStart(command, true);
    FetchOrder{{*this, command}, source, true}.Execute();
}

void Unit::SupplyFrom(GameObjectCommand& command, GameObjectPtr source) {
    ResetIdleOnStart(command, true);
    FetchOrder{{*this, command}, source, false}.Execute();
}

// ---- The patient and the supplier out ---------------------------------------------------------------

void Unit::TakePatientIn(const GameObjectPtr& patient) {
    // A patient already aboard only gets the flag, so that LetPatientOut unloads him at the end.
    if (Passengers.Contains(patient.get())) {
        PatientInside = true;
        return;
    }
    // Returning here leaves PatientInside as it was, and the caller goes on to its healing step
    // either way.
    if (PatientInside || Passengers.IsFull() || !CanBePassenger(patient)) {
        return;
    }
    // The seat is read before the list of passengers changes; RecallSupplier keeps the same order
    // with the crew.
    const math::mat4x4 seat = GetSeatPlacement(false);
    AddPassenger(patient);
    AssignCrewLocators();
    patient->LoadInto(seat, GameObjectPtr(this));
    PatientInside = true;
}

void Unit::LetPatientOut(const GameObjectPtr& patient) {
    // The patient may have left in the meantime, so the list is asked besides the flag. The flag
    // is cleared in either case.
    if (PatientInside && Passengers.Contains(patient.get())) {
        UnloadPassenger(patient, false);
    }
    PatientInside = false;
}

void Unit::SendSupplierOut(const math::vec3& point) {
    // At most one member is out at a time. With no crew nobody steps out, and the callers carry on
    // with the transfer all the same.
    if (Crew.IsEmpty() || CrewMember) {
        return;
    }
    // CrewMember takes hold of the member before the crew list lets go of him, and keeps him until
    // RecallSupplier or ReleaseSupplier.
    CrewMember = Crew.GetLast();
    Crew.Remove(CrewMember.get());
    EjectUnit(CrewMember, false, false, point);
    // Outside he cannot be selected, and OP_SupplyAnimation keeps SelectAutoService from starting
    // a service for him. RecallSupplier reverses both.
    CrewMember->Flags &= ~OwnSelectable;
    if (auto* supplier = dynamic_cast<Unit*>(CrewMember.get())) {
        supplier->OrderProgress |= OP_SupplyAnimation;
    }
}

void Unit::RecallSupplier() {
    // The field is emptied before anything else, so a dead member is forgotten too and a repeated
    // call finds nobody to recall.
    const GameObjectPtr member = std::move(CrewMember);
    CrewMember.reset();
    if (!member || member->IsDeadOrDying()) {
        return;
    }
    member->Flags |= OwnSelectable;
    if (auto* supplier = dynamic_cast<Unit*>(member.get())) {
        supplier->OrderProgress &= ~OP_SupplyAnimation;
    }
    const math::mat4x4 seat = GetSeatPlacement(true);
    AddCrew(member);
    AssignCrewLocators();
    member->LoadInto(seat, GameObjectPtr(this));
}

// ---- The automatic service --------------------------------------------------------------------------

void Unit::SelectAutoService() {
    const UnitDesc& desc = GetUnitDesc();
    const std::int32_t type = desc.SupplyType;
    // One of these is enough to wait: a running timer, being carried or held by a link, being the
    // member who hands supplies over, or not moving freely.
    if (SupplyTimer != 0 || IsCarried(*this) || (MovingFlags & MoveHeldByLink) != 0 ||
        (OrderProgress & OP_SupplyAnimation) != 0 || MovingBehaviour != MovingFree || type == SupplyType::Unknown) {
        return;
    }
    const math::vec3 here = PositionOf(*this);
    // Away from its post the unit only heads back; partners are looked for in a later call, once
    // it is within range.
    if (math::Distance(here, DislocationPoint) > desc.AlarmRange + math::Epsilon) {
        SetMoveGoal(DislocationPoint, desc.DistanceToDestination, nullptr);
        return;
    }
    const float range = desc.AlarmRange;
    // The nearest candidate; a later one replaces it only when nearer by more than epsilon.
    GameObjectPtr best;
    // Starting from the squared range also sets the limit: with a range of 50 the start is 2500,
    // so a candidate 60 away (3600) never gets in, while one 30 away (900) does.
    float bestSq = range * range;
    const auto consider = [&](const GameObjectPtr& candidate) {
        const float d = math::DistanceSq(PositionOf(*candidate), here);
        if (d < bestSq - math::Epsilon) {
            best = candidate;
            bestSq = d;
        }
    };

    // A tenth of the full stock or less: with a desc.Ammo of 200, from 20 down.
    const bool lowStock = type == SupplyType::Supplier && static_cast<float>(Ammo) <= 0.1f * static_cast<float>(desc.Ammo);
    const bool lowFuel = type == SupplyType::Refueller && Fuel <= 0.1f * desc.FuelRate;
    if (lowStock || lowFuel) {
        map::ObjectSet stands;
        // The stands are collected around the post, but consider measures from where the unit is,
        // so a chosen stand lies within range of both.
        map::GameMap::Instance().CollectObjectsInRadius(math::vec4(DislocationPoint, range), stands, KindStand,
                                                        KindStand);
        for (const map::MapObjectPtr& object : stands) {
            const GameObjectPtr stand(dynamic_cast<GameObject*>(object.get()));
            // A stand without the stock that is short is passed over.
            if (stand && (lowStock ? stand->Ammo != 0 : stand->Fuel != 0.0f)) {
                consider(stand);
            }
        }
        if (best) {
            BeginService(best, &Unit::OnServiceEvent);
        }
        // A supplier that is short itself serves nobody in this call, even when no stand was
        // found.
        return;
    }

    for (const GameObjectPtr& object : Player->Objects) {
        if (object.get() == this || object->Kind != KindUnit || object->IsDeadOrDying() || IsCarried(*object)) {
            continue;
        }
        const auto* unit = dynamic_cast<const Unit*>(object.get());
        // The mark keeps two supply units from choosing the same partner.
        if (unit == nullptr || (unit->UnitFlags & BeingServedBit) != 0) {
            continue;
        }
        const bool soldier = (unit->Flags & Soldier) != 0;
        const bool hurt = unit->Health < 0.33f * unit->GetMaxHealth();
        bool needs = false;
        switch (type) {
        case SupplyType::Refueller:
            needs = unit->Fuel < 0.33f * unit->GetMaxFuel();
            break;
        case SupplyType::Repairer:
            needs = !soldier && hurt;
            break;
        case SupplyType::Supplier:
            // One kind below half is enough: 40 of 100 counts as need, 60 does not. A kind with a
            // maximum of 0 never does, since 0 < 0 is false.
            needs = static_cast<float>(unit->GetAmmo1()) < 0.5f * static_cast<float>(unit->GetMaxAmmo1()) ||
                    static_cast<float>(unit->GetAmmo2()) < 0.5f * static_cast<float>(unit->GetMaxAmmo2());
            break;
        case SupplyType::Doctor:
            needs = soldier && hurt;
            break;
        default:
            break;
        }
        if (needs) {
            // How great the need is plays no part from here on; among the units in need the
            // nearest wins.
            consider(object);
        }
    }
    if (best) {
        BeginService(best, &Unit::OnServiceEvent);
    }
}

void Unit::BeginService(const GameObjectPtr& partner, ResultCallback callback) {
    // No command carries this service: CheckServiceRange drives it by events, code 2 with the
    // partner in range and code 1 before that.
    ServiceCallback = callback;
    ServicePartner = partner;
    switch (GetUnitDesc().SupplyType) {
    case SupplyType::Repairer:
        RestartRepair = true;
        break;
    case SupplyType::Supplier:
        RestartAmmo1 = RestartAmmo2 = true;
        StockShort = false;
        break;
    case SupplyType::Doctor:
        PatientInside = false;
        break;
    default:
        break;
    }
    const bool unitPartner = partner->Kind == KindUnit;
    // A unit is measured by its bounds and a stand by its bounding radius. With sizes of 4 and 6
    // both give 12, and the 2 added below makes 14.
    const float range = unitPartner ? 1.5f * HalfSizeLength(*this) + HalfSizeLength(*partner)
                                    : 1.5f * Desc->BoundingRadius + partner->Desc->BoundingRadius;
    SetInteractionTarget(partner, range + 2.0f);
    if (unitPartner) {
        if (auto* served = dynamic_cast<Unit*>(partner.get())) {
            // Here a doctor's patient is marked as well, which the Heal order does not do.
            served->UnitFlags |= BeingServedBit;
        }
    }
    UnitFlags &= ~PartnerReachedBit;
    OrderState = UOS_Servicing;
}

void Unit::OnServiceEvent(std::int32_t code) {
    // On the way only the partner is checked. Code 5 ends the service, code 2 makes one transfer
    // step, and other codes are ignored.
    if (code == 1) {
        CheckServicePartner();
        return;
    }
    if (code == 5) {
        EndService();
        RecallSupplier();
        return;
    }
    // The partner is checked only for code 2. A true answer means the service has just been ended
    // and ServicePartner is empty, so nothing below may run.
    if (code != 2 || CheckServicePartner()) {
        return;
    }
    // A copy of the pointer, because EndService resets ServicePartner while this call still uses
    // the partner.
    const GameObjectPtr partner = ServicePartner;
    const std::int32_t type = GetUnitDesc().SupplyType;
    // The same first contact as in an order, but without a word spoken.
    if ((UnitFlags & PartnerReachedBit) == 0) {
        UnitFlags |= PartnerReachedBit;
        StopMoving();
        if (type == SupplyType::Doctor) {
            TakePatientIn(partner);
        } else {
            SendSupplierOut(PositionOf(*partner));
        }
    }
    auto* served = partner->Kind == KindUnit ? dynamic_cast<Unit*>(partner.get()) : nullptr;
    std::wstring message;
    bool over = true;
    switch (type) {
    case SupplyType::Refueller:
        // With no unit to serve the partner is a stand, and the unit turns from giver to receiver.
        over = served != nullptr ? RefuelStep(*served, *this, message) : RefuelStep(*this, *partner, message);
        break;
    case SupplyType::Repairer:
        over = served == nullptr || RepairStep(*served, *this, message);
        break;
    case SupplyType::Supplier:
        over = served != nullptr ? SupplyStep(*served, *this, message) : SupplyStep(*this, *partner, message);
        break;
    case SupplyType::Doctor:
        // A doctor returns from here without RecallSupplier, since no crew member was sent out.
        // The patient is let out before EndService.
        if (HealStep(*partner, message)) {
            LetPatientOut(partner);
            EndService();
        }
        return;
    default:
        break;
    }
    if (over) {
        EndService();
        RecallSupplier();
    }
}

bool Unit::CheckServicePartner() {
    if (!ServicePartner) {
        EndService();
        return true;
    }
    const GameObject& partner = *ServicePartner;
    // A stand may be used whoever owns it; a unit must still have the same owner.
    const bool owned = partner.Kind == KindStand || partner.PlayerId == PlayerId;
    // Here the supply unit's own distance from its post counts, where ServiceOrder::Lost takes
    // that of the served unit.
    const bool atPost =
        math::Distance(PositionOf(*this), DislocationPoint) <= GetUnitDesc().AlarmRange + math::Epsilon;
    if (!partner.IsDeadOrDying() && owned && atPost) {
        return false;
    }
    StopMoving();
    EndService();
    if (IsDeadOrDying()) {
        ReleaseSupplier();
    } else {
        RecallSupplier();
    }
    return true;
}

bool Unit::CheckServiceRange() {
    if ((UnitFlags & AcknowledgeBit) != 0 || GetUnitDesc().SupplyType == SupplyType::Unknown) {
        return false;
    }
    // The result tells whether the target was in range when asked, even if the callback has ended
    // the service since.
    if (IsInteractionTargetInRange()) {
        NotifyServiceCallback(2);
        return true;
    }
    NotifyServiceCallback(1);
    return false;
}

void Unit::EndService() {
    // Calling back the crew member is left to the callers, as a doctor has none out.
    ResetInteractionTarget();
    UnitFlags &= ~PartnerReachedBit;
    OrderState = UOS_Free;
    // The served unit is found through ServicePartner, so its mark has to be cleared before the
    // pointer is reset below.
    if (ServicePartner && ServicePartner->Kind == KindUnit) {
        if (auto* served = dynamic_cast<Unit*>(ServicePartner.get())) {
            served->UnitFlags &= ~BeingServedBit;
        }
    }
    ServiceCallback = nullptr;
    ServicePartner.reset();
}

}  // namespace objects
