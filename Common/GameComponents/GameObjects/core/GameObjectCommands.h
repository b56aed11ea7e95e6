#pragma once
// The command classes. Those with an id are what the network records of that type become
// (CommandRecords.h); the others are built by scripts, units and houses only. Every class but
// three only hands its payload to the object's handler of the same name, so that each object
// class decides what the command means for it; DieCommand, DisappearCommand and SetEventCommand
// do their work themselves and finish in their one step.
//
// Constructors take the payload, then the origin. A class with a target refuses a null target
// or the null object with a common::failure "<Class>: incorrect target" (ConnectCommand only a
// given one of Id 0); what the constructor took is released with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/managers/Event.h"

namespace objects {

// A log line written as one line of the log.
void WriteCommandLine(const common::format& line);
// The origin's letter, the object's Id and its current epoch: how most lines begin.
void FeedCommandHead(common::format& line, wchar_t letter, const GameObject& object);

// The command class's entry in the objects' tables of handlers: its place in CommandClasses
// (below) plus one, 0 for a class not listed there.
template <class X>
constexpr std::uint16_t CommandSlotOf();

// The shared work of the command classes: the copy of Clone, and the log lines. X names itself
// in the log (LogName); its start line is LogName, Head and StartSuffix, its end line LogName,
// Head and "=Finished" (none when HasEndLine is false). FeedHead feeds the values of Head (the
// origin's letter, the object's Id and its current epoch), FeedStart those of StartSuffix. A
// class whose start line breaks the pattern names it whole (StartLine).
template <class X, class QueueBase>
class CommandOf : public QueueBase {
public:
    GameObjectCommandPtr Clone() const override {
        X* copy = new X(static_cast<const X&>(*this));
        copy->Status = GameObjectCommand::StatusNew;
        return GameObjectCommandPtr(copy);
    }
    void LogStart(const GameObject& object) const override {
        common::format line(StartText());
        Self().FeedHead(line, object);
        Self().FeedStart(line);
        WriteCommandLine(line);
    }
    void LogFinish(const GameObject& object) const override {
        if constexpr (X::HasEndLine) {
            common::format line(std::wstring(X::LogName) + X::Head + L"=Finished");
            Self().FeedHead(line, object);
            WriteCommandLine(line);
        }
    }
    void FeedHead(common::format& line, const GameObject& object) const {
        FeedCommandHead(line, this->OriginLetter(), object);
    }
    void FeedStart(common::format& /*line*/) const {}

    static constexpr const wchar_t* Head = L"%c(%i,%i)";
    static constexpr const wchar_t* StartSuffix = L"";
    static constexpr bool HasEndLine = true;

protected:
    explicit CommandOf(std::int32_t origin) : QueueBase(origin) { this->HandlerSlot = CommandSlotOf<X>(); }
    CommandOf(const CommandOf&) = default;

private:
    const X& Self() const { return static_cast<const X&>(*this); }
    static std::wstring StartText() {
        if constexpr (requires { X::StartLine; }) {
            return X::StartLine;
        } else {
            return std::wstring(X::LogName) + X::Head + X::StartSuffix;
        }
    }
};

// Refuses a null target and the null object: the class's text at its line.
void CheckCommandTarget(const GameObjectPtr& target, const wchar_t* text, int line);
// Feeds the three coordinates, or the position whole as "x, y, z".
void FeedCoordinates(common::format& line, const math::vec3& position);
void FeedPosition(common::format& line, const math::vec3& position);

// The object's handlers by name, each called on an object of the class given: the class's own
// handler, reached without the virtual table where the class is final.
namespace handlers {
#define VHT_COMMAND_HANDLER(Name)                                               \
    struct Name {                                                               \
        template <class Object, class... Payload>                               \
        static void Run(Object& object, GameObjectCommand& command, Payload&... payload) { \
            object.Name(command, payload...);                                   \
        }                                                                       \
    };
VHT_COMMAND_HANDLER(ChangeDislocation)
VHT_COMMAND_HANDLER(Rotate)
VHT_COMMAND_HANDLER(StopAll)
VHT_COMMAND_HANDLER(Assault)
VHT_COMMAND_HANDLER(AttackPlace)
VHT_COMMAND_HANDLER(AttackObject)
VHT_COMMAND_HANDLER(AttackFromHouse)
VHT_COMMAND_HANDLER(ChangeMovingBehaviour)
VHT_COMMAND_HANDLER(ChangeFiringBehaviour)
VHT_COMMAND_HANDLER(ChangeSoldierBehaviour)
VHT_COMMAND_HANDLER(ChangeMovingStyle)
VHT_COMMAND_HANDLER(EnableMoving)
VHT_COMMAND_HANDLER(Board)
VHT_COMMAND_HANDLER(BoardToTrench)
VHT_COMMAND_HANDLER(Connect)
VHT_COMMAND_HANDLER(Disconnect)
VHT_COMMAND_HANDLER(Load)
VHT_COMMAND_HANDLER(StartPlane)
VHT_COMMAND_HANDLER(UnloadAll)
VHT_COMMAND_HANDLER(UnloadAllScript)
VHT_COMMAND_HANDLER(UnloadLast)
VHT_COMMAND_HANDLER(Unload)
VHT_COMMAND_HANDLER(UnloadTo)
VHT_COMMAND_HANDLER(Follow)
VHT_COMMAND_HANDLER(PrepareToTransport)
VHT_COMMAND_HANDLER(PrepareToBattle)
VHT_COMMAND_HANDLER(Refuel)
VHT_COMMAND_HANDLER(Supply)
VHT_COMMAND_HANDLER(Heal)
VHT_COMMAND_HANDLER(Repair)
VHT_COMMAND_HANDLER(RefuelFrom)
VHT_COMMAND_HANDLER(SupplyFrom)
// Through the game object: in the mine family's class its name is the class's own.
struct Mine {
    template <class Object, class... Payload>
    static void Run(Object& object, GameObjectCommand& command, Payload&... payload) {
        static_cast<GameObject&>(object).Mine(command, payload...);
    }
};
VHT_COMMAND_HANDLER(MineSearch)
VHT_COMMAND_HANDLER(Demine)
VHT_COMMAND_HANDLER(BinocularView)
#undef VHT_COMMAND_HANDLER
}  // namespace handlers

// The payload shapes most classes share; Handler names the object's operation that Execute
// calls (through the object's virtual table) and RunOn calls on an object of a known class.
template <class X, class QueueBase, class Handler>
class PlainCommand : public CommandOf<X, QueueBase> {
public:
    explicit PlainCommand(std::int32_t origin) : CommandOf<X, QueueBase>(origin) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this);
    }
};

template <class X, class Handler>
class ValueCommand : public CommandOf<X, StateBaseCommand> {
public:
    ValueCommand(std::int32_t value, std::int32_t origin) : CommandOf<X, StateBaseCommand>(origin), Value(value) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this, Value);
    }

    std::int32_t Value;
};

template <class X, class Handler>
class PositionCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    PositionCommand(const math::vec3& position, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Position(position) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this, Position);
    }

    math::vec3 Position;
};

// A movement: the unit arrives within the larger of Radius and its desc's distance. Its start
// line shows the goal.
template <class X, class Handler>
class MoveCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    MoveCommand(const math::vec3& position, float radius, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Position(position), Radius(radius) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this, Position, Radius);
    }
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }

    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";

    math::vec3 Position;
    float Radius;
};

template <class X, class QueueBase, class Handler>
class TargetCommand : public CommandOf<X, QueueBase> {
public:
    TargetCommand(GameObjectPtr target, std::int32_t origin)
        : CommandOf<X, QueueBase>(origin), Target(std::move(target)) {
        CheckCommandTarget(Target, X::TargetFailure, X::TargetFailureLine);
    }
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this, Target);
    }

    GameObjectPtr Target;
};

template <class X, class Handler>
class TargetPositionCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    TargetPositionCommand(GameObjectPtr target, const math::vec3& position, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Target(std::move(target)), Position(position) {
        CheckCommandTarget(Target, X::TargetFailure, X::TargetFailureLine);
    }
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        Handler::Run(object, *this, Target, Position);
    }

    GameObjectPtr Target;
    math::vec3 Position;
};

// ---- The classes with an id, by id.

class StopAllCommand : public PlainCommand<StopAllCommand, MicroAIBaseCommand, handlers::StopAll> {
public:
    static constexpr std::int32_t Id = 7;
    static constexpr const wchar_t* LogName = L"StopAllCommand";
    using PlainCommand::PlainCommand;
};

class ChangeMovingBehaviourCommand
    : public ValueCommand<ChangeMovingBehaviourCommand, handlers::ChangeMovingBehaviour> {
public:
    static constexpr std::int32_t Id = 8;
    static constexpr const wchar_t* LogName = L"ChangeMovingBehaviourCommand";
    // As the game has always written it.
    static constexpr const wchar_t* StartLine = L"ChangeMovingBehaviuorCommand%c(%i,%i)";
    using ValueCommand::ValueCommand;
};

class ChangeFiringBehaviourCommand
    : public ValueCommand<ChangeFiringBehaviourCommand, handlers::ChangeFiringBehaviour> {
public:
    static constexpr std::int32_t Id = 9;
    static constexpr const wchar_t* LogName = L"ChangeFiringBehaviourCommand";
    using ValueCommand::ValueCommand;
};

class ChangeSoldierBehaviourCommand
    : public ValueCommand<ChangeSoldierBehaviourCommand, handlers::ChangeSoldierBehaviour> {
public:
    static constexpr std::int32_t Id = 10;
    static constexpr const wchar_t* LogName = L"ChangeSoldierBehaviourCommand";
    using ValueCommand::ValueCommand;
};

class ChangeMovingStyleCommand : public ValueCommand<ChangeMovingStyleCommand, handlers::ChangeMovingStyle> {
public:
    static constexpr std::int32_t Id = 11;
    static constexpr const wchar_t* LogName = L"ChangeMovingStyleCommand";
    using ValueCommand::ValueCommand;
};

class ChangeDislocationCommand : public MoveCommand<ChangeDislocationCommand, handlers::ChangeDislocation> {
public:
    static constexpr std::int32_t Id = 12;
    static constexpr const wchar_t* LogName = L"ChangeDislocationCommand";
    using MoveCommand::MoveCommand;
};

class AssaultCommand : public MoveCommand<AssaultCommand, handlers::Assault> {
public:
    static constexpr std::int32_t Id = 13;
    static constexpr const wchar_t* LogName = L"AssaultTo";
    using MoveCommand::MoveCommand;
};

class RotateCommand : public PositionCommand<RotateCommand, handlers::Rotate> {
public:
    static constexpr std::int32_t Id = 14;
    static constexpr const wchar_t* LogName = L"RotateCommand";
    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";
    using PositionCommand::PositionCommand;
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }
};

class AttackObjectCommand : public TargetPositionCommand<AttackObjectCommand, handlers::AttackObject> {
public:
    static constexpr std::int32_t Id = 15;
    static constexpr const wchar_t* LogName = L"AttackObjectCommand";
    static constexpr const wchar_t* TargetFailure = L"AttackObject: incorrect target";
    static constexpr int TargetFailureLine = 693;
    using TargetPositionCommand::TargetPositionCommand;
};

// Its lines begin with the kind of attack.
class AttackPlaceCommand : public PositionCommand<AttackPlaceCommand, handlers::AttackPlace> {
public:
    static constexpr std::int32_t Id = 16;
    static constexpr const wchar_t* LogName = L"%sToPoint";
    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";
    using PositionCommand::PositionCommand;
    void FeedHead(common::format& line, const GameObject& object) const;
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }
};

// Its lines name the plane between the object's Id and the epoch.
class StartPlane : public TargetPositionCommand<StartPlane, handlers::StartPlane> {
public:
    static constexpr std::int32_t Id = 17;
    static constexpr const wchar_t* LogName = L"StartPlane";
    static constexpr const wchar_t* Head = L"%c(%i,%i,%i)";
    static constexpr const wchar_t* TargetFailure = L"StartPlane: incorrect target";
    static constexpr int TargetFailureLine = 291;
    using TargetPositionCommand::TargetPositionCommand;
    void FeedHead(common::format& line, const GameObject& object) const;
};

// Types 18 (with a target, or without one for a negative argument) and 19 (without).
class ConnectCommand : public CommandOf<ConnectCommand, MicroAIBaseCommand> {
public:
    static constexpr std::int32_t Id = 18;
    static constexpr std::int32_t IdWithoutTarget = 19;
    static constexpr const wchar_t* LogName = L"ConnectCommand";
    // An empty target connects to none; only a given target must be a real object.
    ConnectCommand(GameObjectPtr target, std::int32_t origin);
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        handlers::Connect::Run(object, *this, Target);
    }

    GameObjectPtr Target;
};

class DisconnectCommand : public PositionCommand<DisconnectCommand, handlers::Disconnect> {
public:
    static constexpr std::int32_t Id = 20;
    static constexpr const wchar_t* LogName = L"DisonnectCommand";
    using PositionCommand::PositionCommand;
};

class BoardCommand : public TargetCommand<BoardCommand, MicroAIBaseCommand, handlers::Board> {
public:
    static constexpr std::int32_t Id = 21;
    static constexpr const wchar_t* LogName = L"BoardCommand";
    static constexpr const wchar_t* TargetFailure = L"Board: incorrect target";
    static constexpr int TargetFailureLine = 471;
    using TargetCommand::TargetCommand;
};

class LoadCommand : public TargetCommand<LoadCommand, MicroAIBaseCommand, handlers::Load> {
public:
    static constexpr std::int32_t Id = 22;
    static constexpr const wchar_t* LogName = L"LoadCommand";
    static constexpr const wchar_t* TargetFailure = L"Load: incorrect target";
    static constexpr int TargetFailureLine = 443;
    using TargetCommand::TargetCommand;
};

// The target is the member of the object's cargo to unload.
class UnloadCommand : public TargetCommand<UnloadCommand, MicroAIBaseCommand, handlers::Unload> {
public:
    static constexpr std::int32_t Id = 23;
    static constexpr const wchar_t* LogName = L"UnloadCommand";
    static constexpr const wchar_t* TargetFailure = L"Unload: incorrect target";
    static constexpr int TargetFailureLine = 389;
    using TargetCommand::TargetCommand;
};

class UnloadAllCommand : public PlainCommand<UnloadAllCommand, MicroAIBaseCommand, handlers::UnloadAll> {
public:
    static constexpr std::int32_t Id = 24;
    static constexpr const wchar_t* LogName = L"UnloadAllCommand";
    using PlainCommand::PlainCommand;
};

class MineCommand : public PositionCommand<MineCommand, handlers::Mine> {
public:
    static constexpr std::int32_t Id = 25;
    static constexpr const wchar_t* LogName = L"MineCommand";
    using PositionCommand::PositionCommand;
};

class MineSearchCommand : public PlainCommand<MineSearchCommand, MicroAIBaseCommand, handlers::MineSearch> {
public:
    static constexpr std::int32_t Id = 26;
    static constexpr const wchar_t* LogName = L"MineSearchCommand";
    using PlainCommand::PlainCommand;
};

class DemineCommand : public PlainCommand<DemineCommand, MicroAIBaseCommand, handlers::Demine> {
public:
    static constexpr std::int32_t Id = 27;
    static constexpr const wchar_t* LogName = L"DemineCommand";
    using PlainCommand::PlainCommand;
};

class RefuelCommand : public TargetCommand<RefuelCommand, MicroAIBaseCommand, handlers::Refuel> {
public:
    static constexpr std::int32_t Id = 28;
    static constexpr const wchar_t* LogName = L"RefuelCommand";
    static constexpr const wchar_t* TargetFailure = L"Refuel: incorrect target";
    static constexpr int TargetFailureLine = 825;
    using TargetCommand::TargetCommand;
};

class SupplyCommand : public TargetCommand<SupplyCommand, MicroAIBaseCommand, handlers::Supply> {
public:
    static constexpr std::int32_t Id = 29;
    static constexpr const wchar_t* LogName = L"SupplyCommand";
    static constexpr const wchar_t* TargetFailure = L"Supply: incorrect target";
    static constexpr int TargetFailureLine = 853;
    using TargetCommand::TargetCommand;
};

class HealCommand : public TargetCommand<HealCommand, MicroAIBaseCommand, handlers::Heal> {
public:
    static constexpr std::int32_t Id = 30;
    static constexpr const wchar_t* LogName = L"HealCommand";
    static constexpr const wchar_t* TargetFailure = L"Heal: incorrect target";
    static constexpr int TargetFailureLine = 881;
    using TargetCommand::TargetCommand;
};

class RepairCommand : public TargetCommand<RepairCommand, MicroAIBaseCommand, handlers::Repair> {
public:
    static constexpr std::int32_t Id = 31;
    static constexpr const wchar_t* LogName = L"RepairCommand";
    static constexpr const wchar_t* TargetFailure = L"Repair: incorrect target";
    static constexpr int TargetFailureLine = 909;
    using TargetCommand::TargetCommand;
};

class SupplyFromCommand : public TargetCommand<SupplyFromCommand, MicroAIBaseCommand, handlers::SupplyFrom> {
public:
    static constexpr std::int32_t Id = 32;
    static constexpr const wchar_t* LogName = L"SupplyFromCommand";
    static constexpr const wchar_t* TargetFailure = L"SupplyFrom: incorrect target";
    static constexpr int TargetFailureLine = 965;
    using TargetCommand::TargetCommand;
};

class RefuelFromCommand : public TargetCommand<RefuelFromCommand, MicroAIBaseCommand, handlers::RefuelFrom> {
public:
    static constexpr std::int32_t Id = 33;
    static constexpr const wchar_t* LogName = L"RefuelFromCommand";
    static constexpr const wchar_t* TargetFailure = L"RefuelFrom: incorrect target";
    static constexpr int TargetFailureLine = 937;
    using TargetCommand::TargetCommand;
};

// The target is a trench, PositionIndex the soldier position in it.
class BoardToTrenchCommand : public CommandOf<BoardToTrenchCommand, MicroAIBaseCommand> {
public:
    static constexpr std::int32_t Id = 34;
    static constexpr const wchar_t* LogName = L"BoardToTrenchCommand";
    BoardToTrenchCommand(GameObjectPtr trench, std::int32_t positionIndex, std::int32_t origin);
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        handlers::BoardToTrench::Run(object, *this, Target, PositionIndex);
    }

    GameObjectPtr Target;
    std::int32_t PositionIndex;
};

class UnloadToCommand : public PositionCommand<UnloadToCommand, handlers::UnloadTo> {
public:
    static constexpr std::int32_t Id = 35;
    static constexpr const wchar_t* LogName = L"UnloadToCommand";
    using PositionCommand::PositionCommand;
};

class BinocularViewCommand : public PositionCommand<BinocularViewCommand, handlers::BinocularView> {
public:
    static constexpr std::int32_t Id = 36;
    static constexpr const wchar_t* LogName = L"BinocularViewCommand";
    static constexpr const wchar_t* StartSuffix = L"=(%d)";
    using PositionCommand::PositionCommand;
    void FeedStart(common::format& line) const { FeedPosition(line, Position); }
};

// ---- The classes built by scripts, units and houses only.

class UnloadAllScriptCommand
    : public PlainCommand<UnloadAllScriptCommand, MicroAIBaseCommand, handlers::UnloadAllScript> {
public:
    static constexpr const wchar_t* LogName = L"UnloadAllScriptCommand";
    using PlainCommand::PlainCommand;
};

class UnloadLastCommand : public PlainCommand<UnloadLastCommand, MicroAIBaseCommand, handlers::UnloadLast> {
public:
    static constexpr const wchar_t* LogName = L"UnloadLastCommand";
    using PlainCommand::PlainCommand;
};

// Follows the target at the distance.
class FollowCommand : public CommandOf<FollowCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"FollowCommand";
    FollowCommand(GameObjectPtr target, float distance, std::int32_t origin);
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        handlers::Follow::Run(object, *this, Target, Distance);
    }

    GameObjectPtr Target;
    float Distance;
};

class EnableMovingCommand : public CommandOf<EnableMovingCommand, StateBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"EnableMovingCommand";
    EnableMovingCommand(bool enabled, std::int32_t origin) : CommandOf(origin), Enabled(enabled) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        handlers::EnableMoving::Run(object, *this, Enabled);
    }

    bool Enabled;
};

class PrepareToTransportCommand
    : public TargetCommand<PrepareToTransportCommand, StateBaseCommand, handlers::PrepareToTransport> {
public:
    static constexpr const wchar_t* LogName = L"PrepareToTransportCommand";
    static constexpr const wchar_t* TargetFailure = L"PrepareToTransport: incorrect target";
    static constexpr int TargetFailureLine = 528;
    using TargetCommand::TargetCommand;
};

class PrepareToBattleCommand
    : public TargetCommand<PrepareToBattleCommand, StateBaseCommand, handlers::PrepareToBattle> {
public:
    static constexpr const wchar_t* LogName = L"PrepareToBattleCommand";
    static constexpr const wchar_t* TargetFailure = L"PrepareToBattle: incorrect target";
    static constexpr int TargetFailureLine = 556;
    using TargetCommand::TargetCommand;
};

// A garrison soldier's burst of Shots from the window placed at FireTransform toward Position.
class AttackFromHouseCommand : public CommandOf<AttackFromHouseCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"AttackFromHouseCommand";
    AttackFromHouseCommand(const math::mat4x4& fireTransform, const math::vec3& position, std::int32_t shots,
                           std::int32_t origin)
        : CommandOf(origin), FireTransform(fireTransform), Position(position), Shots(shots) {}
    void Execute(GameObject& object) override { RunOn(object); }
    template <class Object>
    void RunOn(Object& object) {
        handlers::AttackFromHouse::Run(object, *this, FireTransform, Position, Shots);
    }

    math::mat4x4 FireTransform;
    math::vec3 Position;
    std::int32_t Shots;
};

// The object dies, leaving its ruin.
class DieCommand : public CommandOf<DieCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"DieCommand";
    static constexpr bool HasEndLine = false;
    explicit DieCommand(std::int32_t origin) : CommandOf(origin) {}
    void Execute(GameObject& object) override;
};

// The object leaves the map, Dead from then on.
class DisappearCommand : public CommandOf<DisappearCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"DisappearCommand";
    static constexpr bool HasEndLine = false;
    explicit DisappearCommand(std::int32_t origin) : CommandOf(origin) {}
    void Execute(GameObject& object) override;
};

// Stores the event under the name, replacing what the name held.
class SetEventCommand : public CommandOf<SetEventCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"SetEventCommand";
    static constexpr bool HasEndLine = false;
    SetEventCommand(const std::wstring& eventName, common::counted_ptr<scripts::Event> event, std::int32_t origin)
        : CommandOf(origin), EventName(eventName), Event(std::move(event)) {}
    void Execute(GameObject& object) override;

    std::wstring EventName;
    common::counted_ptr<scripts::Event> Event;
};

// ---- The tables of handlers.

// The command classes that have a slot in every object class's table, in slot order from 1.
template <class... Commands>
struct CommandList {
    static constexpr std::size_t Count = sizeof...(Commands);

    template <class X>
    static constexpr std::uint16_t SlotOf() {
        std::uint16_t slot = 0;
        std::uint16_t at = 1;
        ((std::is_same_v<X, Commands> ? (slot = at, ++at) : ++at), ...);
        return slot;
    }
};

using CommandClasses = CommandList<
    StopAllCommand,
    ChangeMovingBehaviourCommand,
    ChangeFiringBehaviourCommand,
    ChangeSoldierBehaviourCommand,
    ChangeMovingStyleCommand,
    ChangeDislocationCommand,
    AssaultCommand,
    RotateCommand,
    AttackObjectCommand,
    AttackPlaceCommand,
    StartPlane,
    ConnectCommand,
    DisconnectCommand,
    BoardCommand,
    LoadCommand,
    UnloadCommand,
    UnloadAllCommand,
    MineCommand,
    MineSearchCommand,
    DemineCommand,
    RefuelCommand,
    SupplyCommand,
    HealCommand,
    RepairCommand,
    SupplyFromCommand,
    RefuelFromCommand,
    BoardToTrenchCommand,
    UnloadToCommand,
    BinocularViewCommand,
    UnloadAllScriptCommand,
    UnloadLastCommand,
    FollowCommand,
    EnableMovingCommand,
    PrepareToTransportCommand,
    PrepareToBattleCommand,
    AttackFromHouseCommand,
    DieCommand,
    DisappearCommand,
    SetEventCommand>;
static_assert(CommandClasses::Count < CommandHandlers::kSlots, "every listed command class has its slot");

template <class X>
constexpr std::uint16_t CommandSlotOf() {
    return CommandClasses::SlotOf<X>();
}

// A step of command C on an object of class Object: the handler called on the object as
// Object, so that a final class's own is called directly. The commands that do their work
// themselves (and may finish in it) run their Execute, held through it.
template <class Object, class C>
void RunCommandOn(GameObject& object, GameObjectCommand& command) {
    C& typed = static_cast<C&>(command);
    if constexpr (requires(C& c, Object& of) { c.RunOn(of); }) {
        typed.RunOn(static_cast<Object&>(object));
    } else {
        GameObjectCommand::RunExecute(object, command);
    }
}

// Object's table, and whether its order step is its own: a final class that declares no
// ProcessOrderQueue of its own, nor any of its bases, steps its order queue as the game object
// does, without the call (a class made from one that is not final may have its own).
template <class Object, class... Commands>
constexpr CommandHandlers MakeCommandHandlers(CommandList<Commands...>) {
    CommandHandlers handlers;
    handlers.OwnOrderStep = !std::is_final_v<Object> ||
                            !std::is_same_v<decltype(&Object::ProcessOrderQueue), void (GameObject::*)()>;
    handlers.Runs[0] = &GameObjectCommand::RunExecute;
    std::size_t slot = 1;
    ((handlers.Runs[slot++] = &RunCommandOn<Object, Commands>), ...);
    for (; slot < CommandHandlers::kSlots; ++slot) {
        handlers.Runs[slot] = &GameObjectCommand::RunExecute;
    }
    return handlers;
}

template <class Object>
inline constexpr CommandHandlers kCommandHandlersOf = MakeCommandHandlers<Object>(CommandClasses{});

// The class number of Object's table, registered at the first call.
template <class Object>
std::uint16_t CommandHandlerClassOf() {
    static const std::uint16_t handlerClass = CommandHandlers::Register(kCommandHandlersOf<Object>);
    return handlerClass;
}

}  // namespace objects
