/*
 * Supplies log-line arguments, target checks and the Execute steps of commands that complete at
 * once. The feeds add their arguments in a fixed order, which the format text has to follow. Each
 * Execute here does its work, marks the command done and calls Finish itself, so the command
 * leaves its queue within the same step; the caller holds a reference meanwhile.
 */
#include "GameComponents/GameObjects/core/GameObjectCommands.h"

#include <ostream>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"common/gamecomponents/gameobjects/GameObjectCommandImpl"), line);
}

// A position written whole: its three coordinates separated by ", ".
struct WholePosition {
    const math::vec3& Position;
};

std::wostream& operator<<(std::wostream& out, const WholePosition& whole) {
    return out << whole.Position.x << L", " << whole.Position.y << L", " << whole.Position.z;
}

}  // namespace

void FeedCommandHead(common::format& line, wchar_t letter, const GameObject& object) {
    GameObjectCommand::Log(line, letter);
    line % object.Id % object.CurrentState().Epoch;
}

void WriteCommandLine(const common::format& line) { debug::LogFormatLine(line); }

void CheckCommandTarget(const GameObjectPtr& target, const wchar_t* text, int line) {
    if (!target || target->Id == 0) {
        throw common::failure(Source(line), text);
    }
}

void FeedCoordinates(common::format& line, const math::vec3& position) {
    line % position.x % position.y % position.z;
}

// Feeds the position as one argument, such as "1, 2, 3", where FeedCoordinates feeds three.
void FeedPosition(common::format& line, const math::vec3& position) { line % WholePosition{position}; }

void AttackPlaceCommand::FeedHead(common::format& line, const GameObject& object) const {
    line % L"Fire";
    FeedCommandHead(line, OriginLetter(), object);
}

// FeedCommandHead does not fit here, as the target's Id goes between the object's Id and the
// epoch.
void StartPlane::FeedHead(common::format& line, const GameObject& object) const {
    GameObjectCommand::Log(line, OriginLetter());
    line % object.Id % Target->Id % object.CurrentState().Epoch;
}

ConnectCommand::ConnectCommand(GameObjectPtr target, std::int32_t origin) : CommandOf(origin), Target(std::move(target)) {
    // A null target is accepted; only one with Id 0 fails. The member is tested because the
    // parameter has already been moved from.
    if (Target) {
        CheckCommandTarget(Target, L"ConnectCommand: incorrect target", 237);
    }
}

BoardToTrenchCommand::BoardToTrenchCommand(GameObjectPtr trench, std::int32_t positionIndex, std::int32_t origin)
    : CommandOf(origin), Target(std::move(trench)), PositionIndex(positionIndex) {
    CheckCommandTarget(Target, L"BoardToTrench: incorrect target", 499);
}

FollowCommand::FollowCommand(GameObjectPtr target, float distance, std::int32_t origin)
    : CommandOf(origin), Target(std::move(target)), Distance(distance) {
    CheckCommandTarget(Target, L"Follow: incorrect target", 637);
}

void DieCommand::Execute(GameObject& object) {
    object.Die(true);
    Status = StatusDone;
    Finish(object);
}

void DisappearCommand::Execute(GameObject& object) {
    // Set first, so that AddTo drops commands given to the object from here on. Finish still uses
    // the object after the map has let it go, so whoever runs the step must keep it alive.
    object.Flags |= GameObject::Dead;
    object.Detach();
    map::GameMap::Instance().RemoveObject(map::MapObjectPtr(&object));
    Status = StatusDone;
    Finish(object);
}

void SetEventCommand::Execute(GameObject& object) {
    managers::EventManager::Instance().SetEvent(EventName, Event);
    Status = StatusDone;
    Finish(object);
}

}  // namespace objects
