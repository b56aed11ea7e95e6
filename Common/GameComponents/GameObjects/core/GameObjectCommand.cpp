#include "GameComponents/GameObjects/core/GameObjectCommand.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

void GameObjectCommand::Log(common::format& line, wchar_t letter) { line % letter; }

wchar_t GameObjectCommand::OriginLetter() const {
    static constexpr wchar_t kLetters[] = L"HAIMS";
    return Origin >= 0 && Origin < 5 ? kLetters[Origin] : L'?';
}

void GameObjectCommand::AddTo(CommandQueue& queue, GameObject& object, std::int32_t mode) {
    if (object.Id == 0) {
        throw common::failure(
            common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/GameObjectCommand"), 28),
            L"GameObjectCommand::Add for NullGameObject");
    }
    if ((object.Flags & (GameObject::Dead | GameObject::Dying)) != 0) {
        return;
    }
    // A player's order given while the unit prepares for battle or transport is dropped.
    if (object.RefusesPlayerOrders() && Origin == 0) {
        return;
    }
    if ((object.Flags & GameObject::Logged) != 0) {
        LogStart(object);
    }
    switch (mode) {
        case ModeReplace:
            for (const GameObjectCommandPtr& queued : queue) {
                queued->Cancel();
            }
            queue.emplace_back(this);
            break;
        case ModeFront:
            queue.emplace(queue.begin(), this);
            break;
        case ModeAppend:
            queue.emplace_back(this);
            break;
        default:
            break;
    }
}

void GameObjectCommand::FinishIn(CommandQueue& queue, GameObject& object) {
    if ((object.Flags & GameObject::Logged) != 0) {
        LogFinish(object);
    }
    // The queue's references may be the last: this one keeps the command through the removal.
    const GameObjectCommandPtr keep(this);
    queue.erase(std::remove(queue.begin(), queue.end(), keep), queue.end());
}

void MicroAIBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.OrderQueue, object, mode); }

void MicroAIBaseCommand::Finish(GameObject& object) { FinishIn(object.OrderQueue, object); }

void StateBaseCommand::Add(GameObject& object, std::int32_t mode) { AddTo(object.StateQueue, object, mode); }

void StateBaseCommand::Finish(GameObject& object) { FinishIn(object.StateQueue, object); }

}  // namespace objects
