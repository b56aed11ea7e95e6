// The commands a unit offers the interface: the context command for what lies under the cursor
// (the interface keeps the highest priority among the selected units), the order buttons, and
// the two answers for strategic objects.

#include "GameComponents/GameObjects/CommandDescs.h"
#include "GameComponents/GameObjects/Unit.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {

namespace {

// The context priorities: the interface keeps the highest offer.
constexpr std::int32_t kStrategic = 10;
constexpr std::int32_t kRefuelFrom = 12;
constexpr std::int32_t kSupplyFrom = 13;
constexpr std::int32_t kBoard = 15;
constexpr std::int32_t kConnect = 16;
constexpr std::int32_t kHeal = 17;
constexpr std::int32_t kRefuel = 18;
constexpr std::int32_t kRepair = 19;
constexpr std::int32_t kSupply = 20;
constexpr std::int32_t kAttackPlace = 21;
constexpr std::int32_t kMove = 22;
// Above boarding and the services: when one selected unit could board (15) and another can only
// move (22), the move is kept.
constexpr std::int32_t kAttackObject = 23;

// Alliance 0 means none and is hostile to nobody: 1 against 2 is hostile, 1 against 1 and 0
// against 2 are not.
bool IsHostile(const GameObject& a, const GameObject& b) {
    const std::int32_t mine = a.GetPlayer()->AllianceId;
    const std::int32_t theirs = b.GetPlayer()->AllianceId;
    return mine != 0 && theirs != 0 && mine != theirs;
}

// One short gun is enough: 5 of 5 and 2 of 10 lacks. The stock a supplier hands out, Ammo, is not
// looked at.
bool Lacks(const Unit& unit) { return unit.GetAmmo1() < unit.GetMaxAmmo1() || unit.GetAmmo2() < unit.GetMaxAmmo2(); }

}  // namespace

// Takes the first case that matches, from the unit itself over bare ground, hostile, ownerless and
// allied targets; an empty pointer means no offer. The target is read at once, so it must not be
// null; bare ground comes as an object with id 0.
GameObjectContextCommandDescPtr Unit::GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                            const math::vec3& point) {
    if (target.get() == this) {
        return {};
    }
    // Also the fallback for objects that offer nothing better; the goal is then still the point
    // under the cursor, not the object.
    const auto move = [&]() -> GameObjectContextCommandDescPtr {
        if (CanMove() && IsPositionPassable(point)) {
            return OfferContext<ContextChangeDislocationDesc>(kMove, point);
        }
        return {};
    };
    if (target->Id == 0) {
        return move();
    }
    if (IsHostile(*this, *target)) {
        math::vec3 hit;
        std::int32_t part = -1;
        // The order matters: IntersectModel fills in hit, which the dead zone test of gun 0 then
        // reads. A hostile target that fails here gets no move offer either.
        if (!CanFire() || !target->IntersectModel(math::segment(cursor.Origin, point), part, hit) ||
            !IsOutsideGunDeadZone(hit, 0)) {
            return {};
        }
        if (HasGunOption()) {
            // In the target's own space the point stays on the same spot of the model while the
            // target moves or turns.
            const math::vec3 local = math::TransformCoord(hit, target->CurrentState().Transformation.Inverse);
            return OfferContext<ContextAttackObjectDesc>(kAttackObject, target, local);
        }
        if (HasBallisticGun()) {
            // Here the hit stays in map space, so the attack does not follow the target.
            return OfferContext<ContextAttackPlaceDesc>(kAttackPlace, hit);
        }
        return {};
    }

    auto* other = target->Kind == KindUnit ? dynamic_cast<Unit*>(target.get()) : nullptr;
    const UnitDesc& desc = GetUnitDesc();
    if (target->PlayerId == 0) {
        // Ownerless suppliers, units and stands alike, hand out what they hold.
        if (!CanMove()) {
            // CanMove is false here, so this gives no offer.
            return move();
        }
        const std::int32_t type = target->Desc->SupplyType;
        if (type == SupplyType::Refueller && target->Fuel > 0.0f && Fuel < GetMaxFuel()) {
            return OfferContext<ContextRefuelFromDesc>(kRefuelFrom, target);
        }
        // The unit's own stock counts too: with full guns but Ammo at 3 of the desc's 10 it is
        // still offered supplies.
        if (type == SupplyType::Supplier && target->Ammo >= 1 && (Lacks(*this) || Ammo < desc.Ammo)) {
            return OfferContext<ContextSupplyFromDesc>(kSupplyFrom, target);
        }
        return move();
    }
    const std::int32_t alliance = Player->AllianceId;
    // Without an alliance there is no offer, even between two units of one player.
    if (alliance == 0 || alliance != target->GetPlayer()->AllianceId || !CanMove()) {
        return {};
    }
    if (other == nullptr) {
        return move();
    }
    // Tested before towing and the services, so a carrier with a free place is boarded rather than
    // repaired. An alliance is not enough; both must belong to the same player.
    if (!other->Passengers.IsFull() && other->CanBePassenger(GameObjectPtr(this)) && other->PlayerId == PlayerId) {
        return OfferContext<ContextBoardDesc>(kBoard, target);
    }
    // Two trains may be coupled even when already connected; for other pairs both units must be
    // unconnected. This unit tows and the other is towed.
    const bool trains = (Flags & Train) != 0 && (other->Flags & Train) != 0;
    if ((trains || (!IsConnected() && !other->IsConnected())) && (Capabilities & CanTowBit) != 0 &&
        (other->Capabilities & CanBeTowedBit) != 0) {
        return OfferContext<ContextConnectDesc>(kConnect, target);
    }
    const bool soldier = (other->Flags & Soldier) != 0;
    const bool hurt = other->Health < other->GetMaxHealth();
    // This unit's own supply type decides the service, and a target that doesn't need it falls
    // through to the move. A hurt soldier gets a heal offer from a doctor, but only a move from a
    // repairer.
    switch (desc.SupplyType) {
    case SupplyType::Refueller:
        if (Fuel > 0.0f && other->Fuel < other->GetMaxFuel()) {
            return OfferContext<ContextRefuelDesc>(kRefuel, target);
        }
        break;
    case SupplyType::Supplier:
        if (Ammo >= 1 && Lacks(*other)) {
            return OfferContext<ContextSupplyDesc>(kSupply, target);
        }
        break;
    case SupplyType::Doctor:
        if (Ammo >= 1 && soldier && hurt) {
            return OfferContext<ContextHealDesc>(kHeal, target);
        }
        break;
    case SupplyType::Repairer:
        if (Ammo >= 1 && !soldier && hurt) {
            return OfferContext<ContextRepairDesc>(kRepair, target);
        }
        break;
    default:
        break;
    }
    return move();
}

// The capability bits decide which orders are listed, while the last argument carries the
// condition of the moment. A unit that has lost its crew thus keeps its move, rotate and attack
// entries, but passes false for them.
void Unit::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    if ((Capabilities & CanMoveBit) != 0) {
        AddOrder<OrderChangeDislocationDesc>(list, 10, CanMove());
        AddOrder<OrderAssaultDesc>(list, 10, CanMove());
    }
    if ((Capabilities & CanTurnBit) != 0) {
        AddOrder<OrderRotateDesc>(list, 10, CanTurn());
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            AddOrder<OrderAttackObjectDesc>(list, 10, CanFire());
        }
        AddOrder<OrderAttackPlaceDesc>(list, 10, CanFire());
    }
    if ((Capabilities & CanTowBit) != 0) {
        AddOrder<OrderConnectDesc>(list, 8, static_cast<bool>(Child));
    }
    switch (GetUnitDesc().SupplyType) {
    case SupplyType::Refueller:
        AddOrder<OrderRefuelDesc>(list, 9, Fuel > 0.0f);
        break;
    case SupplyType::Repairer:
        AddOrder<OrderRepairDesc>(list, 10, Ammo > 0);
        break;
    case SupplyType::Supplier:
        AddOrder<OrderSupplyDesc>(list, 10, Ammo > 0);
        break;
    case SupplyType::Doctor:
        AddOrder<OrderHealDesc>(list, 9, Ammo > 0);
        break;
    default:
        break;
    }
    if (GetUnitDesc().Passengers > 0) {
        // Needs somebody aboard and ground that allows unloading; an amphibian afloat passes
        // false.
        AddOrder<OrderUnloadAllDesc>(list, 10, !Passengers.IsEmpty() && (CanTransferUnits() || CanTransferSoldiers()));
    }
    AddOrder<OrderStopAllDesc>(list, 10, true);
}

// Every offer here has the same priority. There is no cursor ray, so an attack aims at the origin
// of the target's bounds instead of a hit on its model.
GameObjectContextCommandDescPtr Unit::GetStrategicContextCommandDesc(const GameObjectPtr& target,
                                                                     const math::vec3& point) {
    if ((Flags & Strategic) == 0 || target.get() == this) {
        return {};
    }
    if (target->Id != 0) {
        if (!IsHostile(*this, *target) || !CanFire()) {
            return {};
        }
        // The dead zone test and the place attack need the map position, while the object attack
        // below takes the local origin unchanged.
        const math::vec3 aim =
            math::TransformCoord(target->GetLocalBoundsOrigin(), target->CurrentState().Transformation.Matrix);
        if (!IsOutsideGunDeadZone(aim, 0)) {
            return {};
        }
        if (HasGunOption()) {
            return OfferContext<ContextAttackObjectDesc>(kStrategic, target, target->GetLocalBoundsOrigin());
        }
        if (HasBallisticGun()) {
            return OfferContext<ContextAttackPlaceDesc>(kStrategic, aim);
        }
        return {};
    }
    // A unit that can move never gets a place attack on open ground, even where the point is
    // impassable; only one that cannot move goes on to the gun test.
    if (CanMove()) {
        return IsPositionPassable(point) ? OfferContext<ContextChangeDislocationDesc>(kStrategic, point)
                                         : GameObjectContextCommandDescPtr();
    }
    if (HasBallisticGun() && IsOutsideGunDeadZone(point, 0)) {
        return OfferContext<ContextAttackPlaceDesc>(kStrategic, point);
    }
    return {};
}

// The list is cleared before the flag is tested, so a unit that is not strategic leaves it empty.
void Unit::GetStrategicOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    if ((Flags & Strategic) == 0) {
        return;
    }
    AddOrder<OrderStopAllDesc>(list, 10, true);
    if ((Capabilities & CanMoveBit) != 0) {
        AddOrder<OrderChangeDislocationDesc>(list, 10, CanMove());
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            AddOrder<OrderAttackObjectDesc>(list, 10, CanFire());
        }
        AddOrder<OrderAttackPlaceDesc>(list, 10, CanFire());
    }
}

}  // namespace objects
