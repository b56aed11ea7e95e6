#pragma once
// The offers of commands an object makes to the interface. A context descriptor is bound to what
// lies under the cursor (a target, a point): the in-game window keeps the best offer of the
// selected units and, on the click, turns it into one network record per unit. An order
// descriptor is an entry of the object's order menu: whether the order can be given now, and the
// command once it is given its missing target or point. Units make them (the game object offers
// none); the templates take the command class and its id, which is also the record's type.
//
// Commands they build have origin 0 and are checked by the command's constructor (a target of
// Id 0 fails there). An overload the template does not provide fails with "CreateCommand is not
// realized (...)!".

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/NetCommand.h"

namespace objects {

class GameObjectCommandDesc : public common::basic_counted {
public:
    enum Kinds : std::int32_t {
        KindState = 0,           // no argument
        KindObject = 1,          // a target
        KindPosition = 2,        // a point
        KindMultiPosition = 3,   // a point per unit, the group keeping its shape
        KindObjectPosition = 4,  // a target and a point
    };

    GameObjectCommandDesc(const GameObjectCommandDesc&) = delete;
    GameObjectCommandDesc& operator=(const GameObjectCommandDesc&) = delete;

    std::int32_t DescKind;
    // The rank of the offer, chosen by the offering object.
    std::int32_t Priority;
    std::int32_t CommandId;

protected:
    GameObjectCommandDesc(std::int32_t descKind, std::int32_t priority, std::int32_t commandId)
        : DescKind(descKind), Priority(priority), CommandId(commandId) {}
};

class GameObjectContextCommandDesc : public GameObjectCommandDesc {
public:
    // MultiPosition only: the command for that point.
    virtual GameObjectCommandPtr CreateCommandAt(const math::vec3& position) const;
    // The command of what the descriptor holds.
    virtual GameObjectCommandPtr CreateCommand() const = 0;
    // {CommandId, the object, argument -1, the queue flag's low byte, the point}.
    virtual network::NetCommand MakeNetCommand(std::int32_t objectId, const math::vec3& position,
                                               std::int32_t queue) const;
    // The record of what the descriptor holds: its target's Id as the argument (-1 without one),
    // its point (the origin without one).
    virtual network::NetCommand MakeNetCommand(std::int32_t objectId, std::int32_t queue) const = 0;

protected:
    using GameObjectCommandDesc::GameObjectCommandDesc;
};

class GameObjectOrderCommandDesc : public GameObjectCommandDesc {
public:
    virtual GameObjectCommandPtr CreateCommand(const GameObjectPtr& target, const math::vec3& position) const;
    virtual GameObjectCommandPtr CreateCommand(const math::vec3& position) const;
    virtual GameObjectCommandPtr CreateCommand(const GameObjectPtr& target) const;
    virtual GameObjectCommandPtr CreateCommand() const;

    // Whether the object can carry the order out now, as the object decides.
    std::int32_t Enabled;

protected:
    GameObjectOrderCommandDesc(std::int32_t descKind, std::int32_t priority, bool enabled, std::int32_t commandId)
        : GameObjectCommandDesc(descKind, priority, commandId), Enabled(enabled ? 1 : 0) {}
};

using GameObjectCommandDescPtr = common::counted_ptr<GameObjectCommandDesc>;
using GameObjectOrderCommandDescPtr = common::counted_ptr<GameObjectOrderCommandDesc>;

// The command builders the templates share: a point's command takes Radius 0 where the class
// has one; a command without argument takes an empty target where the class has one.
template <class Command>
GameObjectCommandPtr MakeCommandAt(const math::vec3& position) {
    if constexpr (std::is_constructible_v<Command, const math::vec3&, float, std::int32_t>) {
        return GameObjectCommandPtr(new Command(position, 0.0f, GameObjectCommand::OriginPlayer));
    } else {
        return GameObjectCommandPtr(new Command(position, GameObjectCommand::OriginPlayer));
    }
}

template <class Command>
GameObjectCommandPtr MakePlainCommand() {
    if constexpr (std::is_constructible_v<Command, std::int32_t>) {
        return GameObjectCommandPtr(new Command(GameObjectCommand::OriginPlayer));
    } else {
        return GameObjectCommandPtr(new Command(GameObjectPtr(), GameObjectCommand::OriginPlayer));
    }
}

// The record the templates share.
network::NetCommand MakeCommandRecord(std::int32_t type, std::int32_t objectId, std::int32_t argument,
                                      std::int32_t queue, const math::vec3& position);

// ---- Context descriptors.

template <class Command, std::int32_t Id>
class GameObjectContextCommandObjectDesc : public GameObjectContextCommandDesc {
public:
    GameObjectContextCommandObjectDesc(std::int32_t priority, GameObjectPtr target)
        : GameObjectContextCommandDesc(KindObject, priority, Id), Target(std::move(target)) {}
    GameObjectCommandPtr CreateCommand() const override {
        return GameObjectCommandPtr(new Command(Target, GameObjectCommand::OriginPlayer));
    }
    using GameObjectContextCommandDesc::MakeNetCommand;
    network::NetCommand MakeNetCommand(std::int32_t objectId, std::int32_t queue) const override {
        return MakeCommandRecord(Id, objectId, Target->Id, queue, math::vec3());
    }
    const GameObjectPtr& GetTarget() const { return Target; }

    GameObjectPtr Target;
};

template <class Command, std::int32_t Id>
class GameObjectContextCommandPositionDesc : public GameObjectContextCommandDesc {
public:
    GameObjectContextCommandPositionDesc(std::int32_t priority, const math::vec3& position)
        : GameObjectContextCommandDesc(KindPosition, priority, Id), Position(position) {}
    GameObjectCommandPtr CreateCommand() const override { return MakeCommandAt<Command>(Position); }
    using GameObjectContextCommandDesc::MakeNetCommand;
    network::NetCommand MakeNetCommand(std::int32_t objectId, std::int32_t queue) const override {
        return MakeCommandRecord(Id, objectId, -1, queue, Position);
    }

    math::vec3 Position;

protected:
    GameObjectContextCommandPositionDesc(std::int32_t descKind, std::int32_t priority, const math::vec3& position)
        : GameObjectContextCommandDesc(descKind, priority, Id), Position(position) {}
};

// The window sends each of several units to its own point (MakeNetCommands).
template <class Command, std::int32_t Id>
class GameObjectContextCommandMultiPositionDesc : public GameObjectContextCommandPositionDesc<Command, Id> {
public:
    GameObjectContextCommandMultiPositionDesc(std::int32_t priority, const math::vec3& position)
        : GameObjectContextCommandPositionDesc<Command, Id>(GameObjectCommandDesc::KindMultiPosition, priority,
                                                            position) {}
    GameObjectCommandPtr CreateCommandAt(const math::vec3& position) const override {
        return MakeCommandAt<Command>(position);
    }
};

template <class Command, std::int32_t Id>
class GameObjectContextCommandObjectPositionDesc : public GameObjectContextCommandDesc {
public:
    GameObjectContextCommandObjectPositionDesc(std::int32_t priority, GameObjectPtr target, const math::vec3& position)
        : GameObjectContextCommandDesc(KindObjectPosition, priority, Id), Target(std::move(target)),
          Position(position) {}
    GameObjectCommandPtr CreateCommand() const override {
        return GameObjectCommandPtr(new Command(Target, Position, GameObjectCommand::OriginPlayer));
    }
    using GameObjectContextCommandDesc::MakeNetCommand;
    network::NetCommand MakeNetCommand(std::int32_t objectId, std::int32_t queue) const override {
        return MakeCommandRecord(Id, objectId, Target->Id, queue, Position);
    }
    const GameObjectPtr& GetTarget() const { return Target; }

    GameObjectPtr Target;
    math::vec3 Position;
};

// ---- Order descriptors.

template <class Command, std::int32_t Id>
class GameObjectOrderCommandStateDesc : public GameObjectOrderCommandDesc {
public:
    GameObjectOrderCommandStateDesc(std::int32_t priority, bool enabled)
        : GameObjectOrderCommandDesc(KindState, priority, enabled, Id) {}
    using GameObjectOrderCommandDesc::CreateCommand;
    GameObjectCommandPtr CreateCommand() const override { return MakePlainCommand<Command>(); }
};

template <class Command, std::int32_t Id>
class GameObjectOrderCommandObjectDesc : public GameObjectOrderCommandDesc {
public:
    GameObjectOrderCommandObjectDesc(std::int32_t priority, bool enabled)
        : GameObjectOrderCommandDesc(KindObject, priority, enabled, Id) {}
    using GameObjectOrderCommandDesc::CreateCommand;
    GameObjectCommandPtr CreateCommand(const GameObjectPtr& target) const override {
        return GameObjectCommandPtr(new Command(target, GameObjectCommand::OriginPlayer));
    }
};

template <class Command, std::int32_t Id>
class GameObjectOrderCommandPositionDesc : public GameObjectOrderCommandDesc {
public:
    GameObjectOrderCommandPositionDesc(std::int32_t priority, bool enabled)
        : GameObjectOrderCommandDesc(KindPosition, priority, enabled, Id) {}
    using GameObjectOrderCommandDesc::CreateCommand;
    GameObjectCommandPtr CreateCommand(const math::vec3& position) const override {
        return MakeCommandAt<Command>(position);
    }

protected:
    GameObjectOrderCommandPositionDesc(std::int32_t descKind, std::int32_t priority, bool enabled)
        : GameObjectOrderCommandDesc(descKind, priority, enabled, Id) {}
};

template <class Command, std::int32_t Id>
class GameObjectOrderCommandMultiPositionDesc : public GameObjectOrderCommandPositionDesc<Command, Id> {
public:
    GameObjectOrderCommandMultiPositionDesc(std::int32_t priority, bool enabled)
        : GameObjectOrderCommandPositionDesc<Command, Id>(GameObjectCommandDesc::KindMultiPosition, priority,
                                                          enabled) {}
};

template <class Command, std::int32_t Id>
class GameObjectOrderCommandObjectPositionDesc : public GameObjectOrderCommandDesc {
public:
    GameObjectOrderCommandObjectPositionDesc(std::int32_t priority, bool enabled)
        : GameObjectOrderCommandDesc(KindObjectPosition, priority, enabled, Id) {}
    using GameObjectOrderCommandDesc::CreateCommand;
    GameObjectCommandPtr CreateCommand(const GameObjectPtr& target, const math::vec3& position) const override {
        return GameObjectCommandPtr(new Command(target, position, GameObjectCommand::OriginPlayer));
    }
};

// ---- The descriptors the objects offer.
using ContextChangeDislocationDesc = GameObjectContextCommandMultiPositionDesc<ChangeDislocationCommand, 12>;
using ContextAttackPlaceDesc = GameObjectContextCommandPositionDesc<AttackPlaceCommand, 16>;
using ContextUnloadToDesc = GameObjectContextCommandPositionDesc<UnloadToCommand, 35>;
using ContextAttackObjectDesc = GameObjectContextCommandObjectPositionDesc<AttackObjectCommand, 15>;
using ContextBoardDesc = GameObjectContextCommandObjectDesc<BoardCommand, 21>;
using ContextConnectDesc = GameObjectContextCommandObjectDesc<ConnectCommand, 18>;
using ContextRefuelDesc = GameObjectContextCommandObjectDesc<RefuelCommand, 28>;
using ContextSupplyDesc = GameObjectContextCommandObjectDesc<SupplyCommand, 29>;
using ContextHealDesc = GameObjectContextCommandObjectDesc<HealCommand, 30>;
using ContextRepairDesc = GameObjectContextCommandObjectDesc<RepairCommand, 31>;
using ContextSupplyFromDesc = GameObjectContextCommandObjectDesc<SupplyFromCommand, 32>;
using ContextRefuelFromDesc = GameObjectContextCommandObjectDesc<RefuelFromCommand, 33>;

using OrderStopAllDesc = GameObjectOrderCommandStateDesc<StopAllCommand, 7>;
using OrderChangeDislocationDesc = GameObjectOrderCommandMultiPositionDesc<ChangeDislocationCommand, 12>;
using OrderAssaultDesc = GameObjectOrderCommandMultiPositionDesc<AssaultCommand, 13>;
using OrderRotateDesc = GameObjectOrderCommandPositionDesc<RotateCommand, 14>;
using OrderAttackObjectDesc = GameObjectOrderCommandObjectPositionDesc<AttackObjectCommand, 15>;
using OrderAttackPlaceDesc = GameObjectOrderCommandPositionDesc<AttackPlaceCommand, 16>;
using OrderStartPlaneDesc = GameObjectOrderCommandObjectPositionDesc<StartPlane, 17>;
using OrderConnectDesc = GameObjectOrderCommandStateDesc<ConnectCommand, 19>;
using OrderUnloadAllDesc = GameObjectOrderCommandStateDesc<UnloadAllCommand, 24>;
using OrderMineDesc = GameObjectOrderCommandMultiPositionDesc<MineCommand, 25>;
using OrderMineSearchDesc = GameObjectOrderCommandStateDesc<MineSearchCommand, 26>;
using OrderRefuelDesc = GameObjectOrderCommandObjectDesc<RefuelCommand, 28>;
using OrderSupplyDesc = GameObjectOrderCommandObjectDesc<SupplyCommand, 29>;
using OrderHealDesc = GameObjectOrderCommandObjectDesc<HealCommand, 30>;
using OrderRepairDesc = GameObjectOrderCommandObjectDesc<RepairCommand, 31>;
using OrderBinocularViewDesc = GameObjectOrderCommandPositionDesc<BinocularViewCommand, 36>;

// The records of a context offer clicked at the point for the selected units: one for each
// unit (kind 0) of the current player's. With several units selected a MultiPosition offer
// sends each to its own position moved by the click's offset from the units' centre (the mean
// of their current positions), so that the group keeps its shape; otherwise each gets the
// offer's own record.
std::vector<network::NetCommand> MakeNetCommands(const GameObjectContextCommandDesc& desc,
                                                 const std::vector<GameObjectPtr>& selected,
                                                 const math::vec3& point, std::int32_t queue);

// The priorities the objects' menus give their entries: the order buttons' usual one, and each
// kind of context offer's (the interface keeps the highest offer among the selected units').
namespace MenuPriority {
constexpr std::int32_t Order = 10;
constexpr std::int32_t Strategic = 10;
constexpr std::int32_t RefuelFrom = 12;
constexpr std::int32_t SupplyFrom = 13;
constexpr std::int32_t Board = 15;
constexpr std::int32_t Connect = 16;
constexpr std::int32_t Heal = 17;
constexpr std::int32_t Refuel = 18;
constexpr std::int32_t Repair = 19;
constexpr std::int32_t Supply = 20;
constexpr std::int32_t AttackPlace = 21;
constexpr std::int32_t Move = 22;
constexpr std::int32_t AttackObject = 23;
}  // namespace MenuPriority

// What the objects' menus build their answers with: a context offer, and an order entry
// appended to the list.
template <class Desc, class... Args>
GameObjectContextCommandDescPtr OfferContext(Args&&... args) {
    return GameObjectContextCommandDescPtr(new Desc(std::forward<Args>(args)...));
}

template <class Desc>
void AddOrder(OrderCommandDescList& list, std::int32_t priority, bool enabled) {
    list.emplace_back(new Desc(priority, enabled));
}

}  // namespace objects
