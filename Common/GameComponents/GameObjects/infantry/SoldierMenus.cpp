// What a soldier offers the interface: its context choice knows boarding vehicles and trenches,
// taking supplies, healing and repairing on foot; its order buttons add the sapper's, the
// medic's, the engineer's and the observer's orders.

#include <vector>

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {
namespace {

// Boarding a trench at one of its positions: the record carries the position's index as its
// point's x, as the dispatcher reads it.
class ContextBoardToTrenchDesc : public GameObjectContextCommandDesc {
public:
    // The index may be -1 when the trench is full; it is passed on unchanged to the command and to
    // the network record.
    ContextBoardToTrenchDesc(std::int32_t priority, GameObjectPtr trench, std::int32_t positionIndex)
        : GameObjectContextCommandDesc(KindObject, priority, BoardToTrenchCommand::Id),
          Target(std::move(trench)),
          PositionIndex(positionIndex) {}
    GameObjectCommandPtr CreateCommand() const override {
        return GameObjectCommandPtr(new BoardToTrenchCommand(Target, PositionIndex, GameObjectCommand::OriginPlayer));
    }
    using GameObjectContextCommandDesc::MakeNetCommand;
    network::NetCommand MakeNetCommand(std::int32_t objectId, std::int32_t queue) const override {
        // Index 3 travels as the point (3, 0, 0). The trench itself goes by its Id, not by
        // pointer.
        return MakeCommandRecord(BoardToTrenchCommand::Id, objectId, Target->Id, queue,
                                 math::vec3(static_cast<float>(PositionIndex), 0.0f, 0.0f));
    }

    GameObjectPtr Target;
    std::int32_t PositionIndex;
};

// A house with a free garrison place.
bool HasRoom(const GameObject& house) { return static_cast<const House&>(house).HasGarrisonPlace(); }

// The free position of the trench nearest the point along it, else the nearest in a straight
// line; -1 when all are taken (the order then finds no space).
std::int32_t PlaceFor(Trench& trench, const math::vec3& point) {
    std::vector<TrenchPlace> places;
    trench.FindPlaces(point, 1, places);
    // The search can answer with a place in another trench, whose index would mean nothing here,
    // so the result counts only if it belongs to this one.
    if (!places.empty() && places.front().Trench.get() == &trench) {
        return places.front().PositionIndex;
    }
    return trench.FindNearestFreePosition(point);
}

}  // namespace

// Picks one offer for the object under the cursor. Ownerless objects come first, then allied
// buildings, soldiers and vehicles. The order of the tests decides which offer wins when several
// would fit, and a move to the point is the usual fallback.
GameObjectContextCommandDescPtr Soldier::GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                               const math::vec3& point) {
    // Itself, the ground and an enemy: as every unit answers.
    if (target.get() == this || target->Id == 0 || IsEnemy(*target)) {
        return Leaf::GetContextCommandDesc(target, cursor, point);
    }
    // The fallback can itself be empty: an impassable point yields no offer at all.
    const auto move = [&]() -> GameObjectContextCommandDescPtr {
        if (IsPositionPassable(point)) {
            return OfferContext<ContextChangeDislocationDesc>(MenuPriority::Move, point);
        }
        return {};
    };
    // Stays null for anything that is not a unit, and the branches below use that to tell
    // buildings and other objects from units.
    auto* unit = target->Kind == KindUnit ? dynamic_cast<Unit*>(target.get()) : nullptr;
    // Must precede the IsAlly test below, which would otherwise decide about ownerless houses,
    // trenches, supplies and vehicles.
    if (target->PlayerId == 0) {
        if (unit == nullptr) {
            if (target->GetLeafId() == TypeHouse) {
                return HasRoom(*target) ? OfferContext<ContextBoardDesc>(MenuPriority::Board, target) : move();
            }
            if (target->GetLeafId() == TypeTrench) {
                auto& trench = static_cast<Trench&>(*target);
                // Offered even when PlaceFor returns -1, so a full trench gives a boarding offer
                // and not a move, unlike a full house.
                return OfferContext<ContextBoardToTrenchDesc>(MenuPriority::Board, target, PlaceFor(trench, point));
            }
            // One kind of ammunition below its maximum is enough; a fully stocked soldier gets a
            // move instead.
            const bool lacks = GetAmmo1() < GetMaxAmmo1() || GetAmmo2() < GetMaxAmmo2();
            if (target->Desc->SupplyType == SupplyType::Supplier && target->Ammo >= 1 && lacks) {
                return OfferContext<ContextSupplyFromDesc>(MenuPriority::SupplyFrom, target);
            }
            return move();
        }
        // An ownerless unit can be boarded as crew only; passenger places are not considered here.
        if (unit->HasFreeCrewPlace() && unit->CanBeCrew(GameObjectPtr(this))) {
            return OfferContext<ContextBoardDesc>(MenuPriority::Board, target);
        }
        return move();
    }
    if (!IsAlly(*target)) {
        return {};
    }
    if (unit == nullptr) {
        return target->GetLeafId() == TypeHouse && HasRoom(*target) ? OfferContext<ContextBoardDesc>(MenuPriority::Board, target) : move();
    }
    const bool hurt = unit->Health < unit->GetMaxHealth();
    const std::int32_t type = Desc->SupplyType;
    // An allied soldier is either healed or walked to, and this branch returns before the boarding
    // and repair tests. Healing needs a doctor with at least 1 of the second ammunition and a
    // patient below full health.
    if ((unit->Flags & GameObject::Soldier) != 0) {
        if (type == SupplyType::Doctor && GetAmmo2() >= 1 && hurt) {
            return OfferContext<ContextHealDesc>(MenuPriority::Heal, target);
        }
        return move();
    }
    // Boarding is limited to the player's own vehicles; those of an allied player go straight to
    // the repair test. Because boarding is tried first, a repairer pointing at a damaged vehicle
    // of its own side with a free place is offered boarding, and repair comes up once it cannot
    // get in.
    if (unit->PlayerId == PlayerId) {
        const GameObjectPtr self(this);
        if ((!unit->Passengers.IsFull() && unit->CanBePassenger(self)) ||
            (unit->HasFreeCrewPlace() && unit->CanBeCrew(self))) {
            return OfferContext<ContextBoardDesc>(MenuPriority::Board, target);
        }
    }
    if (type == SupplyType::Repairer && GetAmmo2() >= 1 && hurt) {
        return OfferContext<ContextRepairDesc>(MenuPriority::Repair, target);
    }
    return move();
}

// Rebuilds the list from empty, so calling it again adds no duplicates. Capabilities and the desc
// decide which orders appear, while the last argument carries a condition of the moment: an armed
// soldier that cannot fire still gets its attack orders, with false passed along.
void Soldier::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    AddOrder<OrderChangeDislocationDesc>(list, MenuPriority::Order, true);
    AddOrder<OrderRotateDesc>(list, MenuPriority::Order, true);
    AddOrder<OrderAssaultDesc>(list, MenuPriority::Order, true);
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            AddOrder<OrderAttackObjectDesc>(list, MenuPriority::Order, CanFire());
        }
        AddOrder<OrderAttackPlaceDesc>(list, MenuPriority::Order, CanFire());
    }
    if ((Capabilities & CanLayMinesBit) != 0) {
        AddOrder<OrderMineDesc>(list, MenuPriority::Order, true);
    }
    if ((Capabilities & CanSearchMinesBit) != 0) {
        AddOrder<OrderMineSearchDesc>(list, MenuPriority::Order, true);
    }
    switch (Desc->SupplyType) {
    case SupplyType::Repairer:
        // The order is listed with no supplies left too; Ammo at 0 just passes false.
        AddOrder<OrderRepairDesc>(list, MenuPriority::Order, Ammo > 0);
        break;
    case SupplyType::Doctor:
        AddOrder<OrderHealDesc>(list, 9, Ammo > 0);
        break;
    default:
        break;
    }
    if (HasBinocular()) {
        AddOrder<OrderBinocularViewDesc>(list, 12, true);
    }
    AddOrder<OrderStopAllDesc>(list, MenuPriority::Order, true);
}

}  // namespace objects
