// The commands a unit offers the interface: the context command for what lies under the cursor
// (the interface keeps the highest priority among the selected units), the order buttons, and
// the two answers for strategic objects.

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {

namespace {

// One of the two ammunition kinds below its maximum is enough.
bool Lacks(const Unit& unit) { return unit.GetAmmo1() < unit.GetMaxAmmo1() || unit.GetAmmo2() < unit.GetMaxAmmo2(); }

}  // namespace

// The first case that fits decides: bare ground, enemy, ownerless object, then ally. An empty
// result means that this unit offers nothing. The target pointer itself must not be empty, as its
// Id is read without a test.
GameObjectContextCommandDescPtr Unit::GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                            const math::vec3& point) {
    if (target.get() == this) {
        return {};
    }
    // The fallback of several branches. It tests the movement itself, so callers may return it for
    // a unit that cannot move and get an empty offer.
    const auto move = [&]() -> GameObjectContextCommandDescPtr {
        if (CanMove() && IsPositionPassable(point)) {
            return OfferContext<ContextChangeDislocationDesc>(MenuPriority::Move, point);
        }
        return {};
    };
    if (target->Id == 0) {
        return move();
    }
    if (IsEnemy(*target)) {
        math::vec3 hit;
        std::int32_t part = -1;
        // The order of the tests matters: IntersectModel fills in the hit point that the dead zone
        // test then reads.
        if (!CanFire() || !target->IntersectModel(math::segment(cursor.Origin, point), part, hit) ||
            !IsOutsideGunDeadZone(hit, 0)) {
            return {};
        }
        if (HasGunOption()) {
            // The hit is turned into the target's own coordinates, so it names a spot on the
            // object wherever that object stands. The place attack below takes the world position
            // instead.
            const math::vec3 local = math::TransformCoord(hit, target->CurrentState().Transformation.Inverse);
            return OfferContext<ContextAttackObjectDesc>(MenuPriority::AttackObject, target, local);
        }
        if (HasBallisticGun()) {
            return OfferContext<ContextAttackPlaceDesc>(MenuPriority::AttackPlace, hit);
        }
        return {};
    }

    auto* other = target->Kind == KindUnit ? dynamic_cast<Unit*>(target.get()) : nullptr;
    const UnitDesc& desc = GetUnitDesc();
    if (target->PlayerId == 0) {
        // Ownerless suppliers, units and stands alike, hand out what they hold.
        if (!CanMove()) {
            return move();
        }
        const std::int32_t type = target->Desc->SupplyType;
        if (type == SupplyType::Refueller && target->Fuel > 0.0f && Fuel < GetMaxFuel()) {
            return OfferContext<ContextRefuelFromDesc>(MenuPriority::RefuelFrom, target);
        }
        // Besides the ammunition of its guns, a unit may be short of the stock counted in Ammo, so
        // either shortage is reason enough to draw supplies.
        if (type == SupplyType::Supplier && target->Ammo >= 1 && (Lacks(*this) || Ammo < desc.Ammo)) {
            return OfferContext<ContextSupplyFromDesc>(MenuPriority::SupplyFrom, target);
        }
        return move();
    }
    const std::int32_t alliance = Player->AllianceId;
    // Alliance 0 stands for none: two players who both have 0 are not allies. A unit that cannot
    // move gets no offer here, not even to service a neighbour.
    if (alliance == 0 || alliance != target->GetPlayer()->AllianceId || !CanMove()) {
        return {};
    }
    if (other == nullptr) {
        return move();
    }
    // Boarding asks for the same player, while the offers below serve allies too. It is tried
    // before towing, so a unit that could be either carried or towed is boarded.
    if (!other->Passengers.IsFull() && other->CanBePassenger(GameObjectPtr(this)) && other->PlayerId == PlayerId) {
        return OfferContext<ContextBoardDesc>(MenuPriority::Board, target);
    }
    // Two trains may be coupled even when one already has a link; for other pairs both units must
    // be free.
    const bool trains = (Flags & Train) != 0 && (other->Flags & Train) != 0;
    if ((trains || (!IsConnected() && !other->IsConnected())) && (Capabilities & CanTowBit) != 0 &&
        (other->Capabilities & CanBeTowedBit) != 0) {
        return OfferContext<ContextConnectDesc>(MenuPriority::Connect, target);
    }
    const bool soldier = (other->Flags & Soldier) != 0;
    const bool hurt = other->Health < other->GetMaxHealth();
    // This is the unit's own supply type, what it can give, whereas the ownerless case above
    // looked at the target's. A supplier with nothing to give, or a neighbour in need of nothing,
    // ends in a plain move.
    switch (desc.SupplyType) {
    case SupplyType::Refueller:
        if (Fuel > 0.0f && other->Fuel < other->GetMaxFuel()) {
            return OfferContext<ContextRefuelDesc>(MenuPriority::Refuel, target);
        }
        break;
    case SupplyType::Supplier:
        if (Ammo >= 1 && Lacks(*other)) {
            return OfferContext<ContextSupplyDesc>(MenuPriority::Supply, target);
        }
        break;
    case SupplyType::Doctor:
        if (Ammo >= 1 && soldier && hurt) {
            return OfferContext<ContextHealDesc>(MenuPriority::Heal, target);
        }
        break;
    case SupplyType::Repairer:
        if (Ammo >= 1 && !soldier && hurt) {
            return OfferContext<ContextRepairDesc>(MenuPriority::Repair, target);
        }
        break;
    default:
        break;
    }
    return move();
}

// Capabilities and the description decide whether an order is in the list; the last argument of
// AddOrder carries whether it can be carried out now. A gun that cannot fire at the moment is thus
// still listed, with false. Units disabled through EnableMoving lose the capability bits, and with
// them the move, assault and rotate entries.
void Unit::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    if ((Capabilities & CanMoveBit) != 0) {
        AddOrder<OrderChangeDislocationDesc>(list, MenuPriority::Order, CanMove());
        AddOrder<OrderAssaultDesc>(list, MenuPriority::Order, CanMove());
    }
    if ((Capabilities & CanTurnBit) != 0) {
        AddOrder<OrderRotateDesc>(list, MenuPriority::Order, CanTurn());
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            AddOrder<OrderAttackObjectDesc>(list, MenuPriority::Order, CanFire());
        }
        AddOrder<OrderAttackPlaceDesc>(list, MenuPriority::Order, CanFire());
    }
    if ((Capabilities & CanTowBit) != 0) {
        // The flag is true just while something is in tow.
        AddOrder<OrderConnectDesc>(list, 8, static_cast<bool>(Child));
    }
    switch (GetUnitDesc().SupplyType) {
    case SupplyType::Refueller:
        AddOrder<OrderRefuelDesc>(list, 9, Fuel > 0.0f);
        break;
    case SupplyType::Repairer:
        AddOrder<OrderRepairDesc>(list, MenuPriority::Order, Ammo > 0);
        break;
    case SupplyType::Supplier:
        AddOrder<OrderSupplyDesc>(list, MenuPriority::Order, Ammo > 0);
        break;
    case SupplyType::Doctor:
        AddOrder<OrderHealDesc>(list, 9, Ammo > 0);
        break;
    default:
        break;
    }
    if (GetUnitDesc().Passengers > 0) {
        // The entry depends on the places in the description, so an empty carrier still has it,
        // with false.
        AddOrder<OrderUnloadAllDesc>(list, MenuPriority::Order, !Passengers.IsEmpty() && (CanTransferUnits() || CanTransferSoldiers()));
    }
    AddOrder<OrderStopAllDesc>(list, MenuPriority::Order, true);
}

// Answers for strategic units alone. There is no cursor ray here, so an enemy is aimed at through
// the origin of its bounds and not at a point picked on its model.
GameObjectContextCommandDescPtr Unit::GetStrategicContextCommandDesc(const GameObjectPtr& target,
                                                                     const math::vec3& point) {
    if ((Flags & Strategic) == 0 || target.get() == this) {
        return {};
    }
    if (target->Id != 0) {
        if (!IsEnemy(*target) || !CanFire()) {
            return {};
        }
        // The dead zone is tested in world space, so the local origin is transformed first. The
        // object attack is then given the local point, the place attack the world one.
        const math::vec3 aim =
            math::TransformCoord(target->GetLocalBoundsOrigin(), target->CurrentState().Transformation.Matrix);
        if (!IsOutsideGunDeadZone(aim, 0)) {
            return {};
        }
        if (HasGunOption()) {
            return OfferContext<ContextAttackObjectDesc>(MenuPriority::Strategic, target, target->GetLocalBoundsOrigin());
        }
        if (HasBallisticGun()) {
            return OfferContext<ContextAttackPlaceDesc>(MenuPriority::Strategic, aim);
        }
        return {};
    }
    // A unit that can move is offered the move or nothing: impassable ground does not turn into a
    // target. Firing at bare ground is left to units that cannot move but have a ballistic gun.
    if (CanMove()) {
        return IsPositionPassable(point) ? OfferContext<ContextChangeDislocationDesc>(MenuPriority::Strategic, point)
                                         : GameObjectContextCommandDescPtr();
    }
    if (HasBallisticGun() && IsOutsideGunDeadZone(point, 0)) {
        return OfferContext<ContextAttackPlaceDesc>(MenuPriority::Strategic, point);
    }
    return {};
}

// The list is cleared before the test, so a unit that is not strategic hands back an empty list
// and not the caller's old entries. Turning, assault, towing, supply and unloading are left out
// here.
void Unit::GetStrategicOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    if ((Flags & Strategic) == 0) {
        return;
    }
    AddOrder<OrderStopAllDesc>(list, MenuPriority::Order, true);
    if ((Capabilities & CanMoveBit) != 0) {
        AddOrder<OrderChangeDislocationDesc>(list, MenuPriority::Order, CanMove());
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            AddOrder<OrderAttackObjectDesc>(list, MenuPriority::Order, CanFire());
        }
        AddOrder<OrderAttackPlaceDesc>(list, MenuPriority::Order, CanFire());
    }
}

}  // namespace objects
