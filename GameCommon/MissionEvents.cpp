// What the mission keeps between a decision and its effect: the command events of the next
// epoch step, the camera events of the next camera tick and the bonuses the script granted.

#include <algorithm>

#include "BaseComponents/scripts/LuaState.h"
#include "GameCommon/Mission.h"

void Mission::QueueEpochEvent(objects::GameObjectEventPtr event) { Epochs.Events.push_back(std::move(event)); }

void Mission::AddCameraEvent(map::CameraEventPtr event) { CameraEvents.push_back(std::move(event)); }

void Mission::RunCameraEvents() {
    // Taken out first: an event that runs the camera's own work cannot meet itself again.
    const std::vector<map::CameraEventPtr> events = std::move(CameraEvents);
    CameraEvents.clear();
    for (const map::CameraEventPtr& event : events) {
        event->Execute();
    }
}

void Mission::AddBonus(scripts::BonusPtr bonus) {
    BonusListChanged = true;
    if (bonus->Uses >= 0) {
        const auto same = std::find_if(Bonuses.begin(), Bonuses.end(), [&bonus](const scripts::BonusPtr& listed) {
            return listed->Uses >= 0 && listed->Targeting == bonus->Targeting && listed->Kind == bonus->Kind &&
                   listed->Value == bonus->Value;
        });
        if (same != Bonuses.end()) {
            ++(*same)->Uses;
            return;
        }
    }
    Bonuses.push_back(std::move(bonus));
}

void Mission::UseBonus(const scripts::BonusPtr& bonus) {
    // Held: the script may change the list while it runs.
    const scripts::BonusPtr held = bonus;
    if (BonusScript != nullptr) {
        held->Execute(*BonusScript);
    }
    ConsumeBonus(held);
}

void Mission::UseBonusAt(const scripts::BonusPtr& bonus, const math::vec3& point) {
    const scripts::BonusPtr held = bonus;
    if (BonusScript != nullptr) {
        held->ExecuteAt(*BonusScript, point);
    }
    ConsumeBonus(held);
}

void Mission::ConsumeBonus(const scripts::BonusPtr& bonus) {
    const scripts::BonusPtr held = bonus;
    BonusListChanged = true;
    // A bonus of kinds 0 to 5 stays while uses are left; one of kind 6 has a single use.
    if (held->Uses >= 0 && --held->Uses > 0) {
        return;
    }
    std::erase(Bonuses, held);
}

void Mission::ClearTurnState() {
    PendingCommands.clear();
    CameraEvents.clear();
    Bonuses.clear();
    BonusListChanged = true;
}
