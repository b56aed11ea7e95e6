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

#include <cstdint>
#include <string>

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
    explicit CommandOf(std::int32_t origin) : QueueBase(origin) {}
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

// The payload shapes most classes share; Handler is the object's operation Execute calls.
template <class X, class QueueBase, void (GameObject::*Handler)(GameObjectCommand&)>
class PlainCommand : public CommandOf<X, QueueBase> {
public:
    explicit PlainCommand(std::int32_t origin) : CommandOf<X, QueueBase>(origin) {}
    void Execute(GameObject& object) override { (object.*Handler)(*this); }
};

template <class X, void (GameObject::*Handler)(GameObjectCommand&, std::int32_t)>
class ValueCommand : public CommandOf<X, StateBaseCommand> {
public:
    ValueCommand(std::int32_t value, std::int32_t origin) : CommandOf<X, StateBaseCommand>(origin), Value(value) {}
    void Execute(GameObject& object) override { (object.*Handler)(*this, Value); }

    std::int32_t Value;
};

template <class X, void (GameObject::*Handler)(GameObjectCommand&, const math::vec3&)>
class PositionCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    PositionCommand(const math::vec3& position, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Position(position) {}
    void Execute(GameObject& object) override { (object.*Handler)(*this, Position); }

    math::vec3 Position;
};

// A movement: the unit arrives within the larger of Radius and its desc's distance. Its start
// line shows the goal.
template <class X, void (GameObject::*Handler)(GameObjectCommand&, const math::vec3&, float)>
class MoveCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    MoveCommand(const math::vec3& position, float radius, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Position(position), Radius(radius) {}
    void Execute(GameObject& object) override { (object.*Handler)(*this, Position, Radius); }
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }

    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";

    math::vec3 Position;
    float Radius;
};

template <class X, class QueueBase, void (GameObject::*Handler)(GameObjectCommand&, GameObjectPtr)>
class TargetCommand : public CommandOf<X, QueueBase> {
public:
    TargetCommand(GameObjectPtr target, std::int32_t origin)
        : CommandOf<X, QueueBase>(origin), Target(std::move(target)) {
        CheckCommandTarget(Target, X::TargetFailure, X::TargetFailureLine);
    }
    void Execute(GameObject& object) override { (object.*Handler)(*this, Target); }

    GameObjectPtr Target;
};

template <class X, void (GameObject::*Handler)(GameObjectCommand&, GameObjectPtr, const math::vec3&)>
class TargetPositionCommand : public CommandOf<X, MicroAIBaseCommand> {
public:
    TargetPositionCommand(GameObjectPtr target, const math::vec3& position, std::int32_t origin)
        : CommandOf<X, MicroAIBaseCommand>(origin), Target(std::move(target)), Position(position) {
        CheckCommandTarget(Target, X::TargetFailure, X::TargetFailureLine);
    }
    void Execute(GameObject& object) override { (object.*Handler)(*this, Target, Position); }

    GameObjectPtr Target;
    math::vec3 Position;
};

// ---- The classes with an id, by id.

class StopAllCommand : public PlainCommand<StopAllCommand, MicroAIBaseCommand, &GameObject::StopAll> {
public:
    static constexpr std::int32_t Id = 7;
    static constexpr const wchar_t* LogName = L"StopAllCommand";
    using PlainCommand::PlainCommand;
};

class ChangeMovingBehaviourCommand
    : public ValueCommand<ChangeMovingBehaviourCommand, &GameObject::ChangeMovingBehaviour> {
public:
    static constexpr std::int32_t Id = 8;
    static constexpr const wchar_t* LogName = L"ChangeMovingBehaviourCommand";
    // As the game has always written it.
    static constexpr const wchar_t* StartLine = L"ChangeMovingBehaviuorCommand%c(%i,%i)";
    using ValueCommand::ValueCommand;
};

class ChangeFiringBehaviourCommand
    : public ValueCommand<ChangeFiringBehaviourCommand, &GameObject::ChangeFiringBehaviour> {
public:
    static constexpr std::int32_t Id = 9;
    static constexpr const wchar_t* LogName = L"ChangeFiringBehaviourCommand";
    using ValueCommand::ValueCommand;
};

class ChangeSoldierBehaviourCommand
    : public ValueCommand<ChangeSoldierBehaviourCommand, &GameObject::ChangeSoldierBehaviour> {
public:
    static constexpr std::int32_t Id = 10;
    static constexpr const wchar_t* LogName = L"ChangeSoldierBehaviourCommand";
    using ValueCommand::ValueCommand;
};

class ChangeMovingStyleCommand : public ValueCommand<ChangeMovingStyleCommand, &GameObject::ChangeMovingStyle> {
public:
    static constexpr std::int32_t Id = 11;
    static constexpr const wchar_t* LogName = L"ChangeMovingStyleCommand";
    using ValueCommand::ValueCommand;
};

class ChangeDislocationCommand : public MoveCommand<ChangeDislocationCommand, &GameObject::ChangeDislocation> {
public:
    static constexpr std::int32_t Id = 12;
    static constexpr const wchar_t* LogName = L"ChangeDislocationCommand";
    using MoveCommand::MoveCommand;
};

class AssaultCommand : public MoveCommand<AssaultCommand, &GameObject::Assault> {
public:
    static constexpr std::int32_t Id = 13;
    static constexpr const wchar_t* LogName = L"AssaultTo";
    using MoveCommand::MoveCommand;
};

class RotateCommand : public PositionCommand<RotateCommand, &GameObject::Rotate> {
public:
    static constexpr std::int32_t Id = 14;
    static constexpr const wchar_t* LogName = L"RotateCommand";
    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";
    using PositionCommand::PositionCommand;
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }
};

class AttackObjectCommand : public TargetPositionCommand<AttackObjectCommand, &GameObject::AttackObject> {
public:
    static constexpr std::int32_t Id = 15;
    static constexpr const wchar_t* LogName = L"AttackObjectCommand";
    static constexpr const wchar_t* TargetFailure = L"AttackObject: incorrect target";
    static constexpr int TargetFailureLine = 693;
    using TargetPositionCommand::TargetPositionCommand;
};

// Its lines begin with the kind of attack.
class AttackPlaceCommand : public PositionCommand<AttackPlaceCommand, &GameObject::AttackPlace> {
public:
    static constexpr std::int32_t Id = 16;
    static constexpr const wchar_t* LogName = L"%sToPoint";
    static constexpr const wchar_t* StartSuffix = L"=(%d,%d,%d)";
    using PositionCommand::PositionCommand;
    void FeedHead(common::format& line, const GameObject& object) const;
    void FeedStart(common::format& line) const { FeedCoordinates(line, Position); }
};

// Its lines name the plane between the object's Id and the epoch.
class StartPlane : public TargetPositionCommand<StartPlane, &GameObject::StartPlane> {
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
    void Execute(GameObject& object) override { object.Connect(*this, Target); }

    GameObjectPtr Target;
};

class DisconnectCommand : public PositionCommand<DisconnectCommand, &GameObject::Disconnect> {
public:
    static constexpr std::int32_t Id = 20;
    static constexpr const wchar_t* LogName = L"DisonnectCommand";
    using PositionCommand::PositionCommand;
};

class BoardCommand : public TargetCommand<BoardCommand, MicroAIBaseCommand, &GameObject::Board> {
public:
    static constexpr std::int32_t Id = 21;
    static constexpr const wchar_t* LogName = L"BoardCommand";
    static constexpr const wchar_t* TargetFailure = L"Board: incorrect target";
    static constexpr int TargetFailureLine = 471;
    using TargetCommand::TargetCommand;
};

class LoadCommand : public TargetCommand<LoadCommand, MicroAIBaseCommand, &GameObject::Load> {
public:
    static constexpr std::int32_t Id = 22;
    static constexpr const wchar_t* LogName = L"LoadCommand";
    static constexpr const wchar_t* TargetFailure = L"Load: incorrect target";
    static constexpr int TargetFailureLine = 443;
    using TargetCommand::TargetCommand;
};

// The target is the member of the object's cargo to unload.
class UnloadCommand : public TargetCommand<UnloadCommand, MicroAIBaseCommand, &GameObject::Unload> {
public:
    static constexpr std::int32_t Id = 23;
    static constexpr const wchar_t* LogName = L"UnloadCommand";
    static constexpr const wchar_t* TargetFailure = L"Unload: incorrect target";
    static constexpr int TargetFailureLine = 389;
    using TargetCommand::TargetCommand;
};

class UnloadAllCommand : public PlainCommand<UnloadAllCommand, MicroAIBaseCommand, &GameObject::UnloadAll> {
public:
    static constexpr std::int32_t Id = 24;
    static constexpr const wchar_t* LogName = L"UnloadAllCommand";
    using PlainCommand::PlainCommand;
};

class MineCommand : public PositionCommand<MineCommand, &GameObject::Mine> {
public:
    static constexpr std::int32_t Id = 25;
    static constexpr const wchar_t* LogName = L"MineCommand";
    using PositionCommand::PositionCommand;
};

class MineSearchCommand : public PlainCommand<MineSearchCommand, MicroAIBaseCommand, &GameObject::MineSearch> {
public:
    static constexpr std::int32_t Id = 26;
    static constexpr const wchar_t* LogName = L"MineSearchCommand";
    using PlainCommand::PlainCommand;
};

class DemineCommand : public PlainCommand<DemineCommand, MicroAIBaseCommand, &GameObject::Demine> {
public:
    static constexpr std::int32_t Id = 27;
    static constexpr const wchar_t* LogName = L"DemineCommand";
    using PlainCommand::PlainCommand;
};

class RefuelCommand : public TargetCommand<RefuelCommand, MicroAIBaseCommand, &GameObject::Refuel> {
public:
    static constexpr std::int32_t Id = 28;
    static constexpr const wchar_t* LogName = L"RefuelCommand";
    static constexpr const wchar_t* TargetFailure = L"Refuel: incorrect target";
    static constexpr int TargetFailureLine = 825;
    using TargetCommand::TargetCommand;
};

class SupplyCommand : public TargetCommand<SupplyCommand, MicroAIBaseCommand, &GameObject::Supply> {
public:
    static constexpr std::int32_t Id = 29;
    static constexpr const wchar_t* LogName = L"SupplyCommand";
    static constexpr const wchar_t* TargetFailure = L"Supply: incorrect target";
    static constexpr int TargetFailureLine = 853;
    using TargetCommand::TargetCommand;
};

class HealCommand : public TargetCommand<HealCommand, MicroAIBaseCommand, &GameObject::Heal> {
public:
    static constexpr std::int32_t Id = 30;
    static constexpr const wchar_t* LogName = L"HealCommand";
    static constexpr const wchar_t* TargetFailure = L"Heal: incorrect target";
    static constexpr int TargetFailureLine = 881;
    using TargetCommand::TargetCommand;
};

class RepairCommand : public TargetCommand<RepairCommand, MicroAIBaseCommand, &GameObject::Repair> {
public:
    static constexpr std::int32_t Id = 31;
    static constexpr const wchar_t* LogName = L"RepairCommand";
    static constexpr const wchar_t* TargetFailure = L"Repair: incorrect target";
    static constexpr int TargetFailureLine = 909;
    using TargetCommand::TargetCommand;
};

class SupplyFromCommand : public TargetCommand<SupplyFromCommand, MicroAIBaseCommand, &GameObject::SupplyFrom> {
public:
    static constexpr std::int32_t Id = 32;
    static constexpr const wchar_t* LogName = L"SupplyFromCommand";
    static constexpr const wchar_t* TargetFailure = L"SupplyFrom: incorrect target";
    static constexpr int TargetFailureLine = 965;
    using TargetCommand::TargetCommand;
};

class RefuelFromCommand : public TargetCommand<RefuelFromCommand, MicroAIBaseCommand, &GameObject::RefuelFrom> {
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
    void Execute(GameObject& object) override { object.BoardToTrench(*this, Target, PositionIndex); }

    GameObjectPtr Target;
    std::int32_t PositionIndex;
};

class UnloadToCommand : public PositionCommand<UnloadToCommand, &GameObject::UnloadTo> {
public:
    static constexpr std::int32_t Id = 35;
    static constexpr const wchar_t* LogName = L"UnloadToCommand";
    using PositionCommand::PositionCommand;
};

class BinocularViewCommand : public PositionCommand<BinocularViewCommand, &GameObject::BinocularView> {
public:
    static constexpr std::int32_t Id = 36;
    static constexpr const wchar_t* LogName = L"BinocularViewCommand";
    static constexpr const wchar_t* StartSuffix = L"=(%d)";
    using PositionCommand::PositionCommand;
    void FeedStart(common::format& line) const { FeedPosition(line, Position); }
};

// ---- The classes built by scripts, units and houses only.

class UnloadAllScriptCommand
    : public PlainCommand<UnloadAllScriptCommand, MicroAIBaseCommand, &GameObject::UnloadAllScript> {
public:
    static constexpr const wchar_t* LogName = L"UnloadAllScriptCommand";
    using PlainCommand::PlainCommand;
};

class UnloadLastCommand : public PlainCommand<UnloadLastCommand, MicroAIBaseCommand, &GameObject::UnloadLast> {
public:
    static constexpr const wchar_t* LogName = L"UnloadLastCommand";
    using PlainCommand::PlainCommand;
};

// Follows the target at the distance.
class FollowCommand : public CommandOf<FollowCommand, MicroAIBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"FollowCommand";
    FollowCommand(GameObjectPtr target, float distance, std::int32_t origin);
    void Execute(GameObject& object) override { object.Follow(*this, Target, Distance); }

    GameObjectPtr Target;
    float Distance;
};

class EnableMovingCommand : public CommandOf<EnableMovingCommand, StateBaseCommand> {
public:
    static constexpr const wchar_t* LogName = L"EnableMovingCommand";
    EnableMovingCommand(bool enabled, std::int32_t origin) : CommandOf(origin), Enabled(enabled) {}
    void Execute(GameObject& object) override { object.EnableMoving(*this, Enabled); }

    bool Enabled;
};

class PrepareToTransportCommand
    : public TargetCommand<PrepareToTransportCommand, StateBaseCommand, &GameObject::PrepareToTransport> {
public:
    static constexpr const wchar_t* LogName = L"PrepareToTransportCommand";
    static constexpr const wchar_t* TargetFailure = L"PrepareToTransport: incorrect target";
    static constexpr int TargetFailureLine = 528;
    using TargetCommand::TargetCommand;
};

class PrepareToBattleCommand
    : public TargetCommand<PrepareToBattleCommand, StateBaseCommand, &GameObject::PrepareToBattle> {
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
    void Execute(GameObject& object) override { object.AttackFromHouse(*this, FireTransform, Position, Shots); }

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

}  // namespace objects
