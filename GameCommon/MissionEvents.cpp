// What the mission keeps between a decision and its effect: the command events of the next
// epoch step, the camera events of the next camera tick and the bonuses the script granted.

#include <algorithm>
#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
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

network::NetCommand Mission::BonusRecord(std::size_t index, const scripts::Bonus& bonus, const math::vec3& point) {
    network::NetCommand record;
    record.Type = BonusCommand;
    // The bonus names no object: the index takes the object's field, the kind and the value the
    // argument's and the queue's.
    record.ObjectId = static_cast<std::int32_t>(index);
    record.Argument = bonus.Kind;
    record.Queue = bonus.Value;
    if (bonus.Targeting == scripts::Bonus::UseAtPoint) {
        record.X = point.x;
        record.Y = point.y;
        record.Z = point.z;
    }
    return record;
}

bool Mission::RunBonusRecord(const network::NetCommand& record) {
    const auto drop = [&record](const wchar_t* reason) {
        debug::LogFormatLine(common::format(L"NetCmd %d for bonus %i dropped: %s") % record.Type % record.ObjectId %
                             reason);
        return false;
    };
    if (record.ObjectId < 0 || static_cast<std::size_t>(record.ObjectId) >= Bonuses.size()) {
        return drop(L"no such bonus");
    }
    const scripts::BonusPtr bonus = Bonuses[static_cast<std::size_t>(record.ObjectId)];
    if (bonus->Kind != record.Argument || bonus->Value != record.Queue) {
        return drop(L"the bonus changed");
    }
    if (bonus->Targeting != scripts::Bonus::UseAtPoint) {
        UseBonus(bonus);
        return true;
    }
    if (!std::isfinite(record.X) || !std::isfinite(record.Y) || !std::isfinite(record.Z)) {
        return drop(L"position not finite");
    }
    UseBonusAt(bonus, math::vec3(record.X, record.Y, record.Z));
    return true;
}
