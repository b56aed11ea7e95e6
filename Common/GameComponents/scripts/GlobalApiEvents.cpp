// The game clock and the named events of the global API. An event's data is any script value,
// kept as a snapshot.

#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"

namespace scripts::api {
namespace {

// Shared by the event functions: the name is argument 1, and a non-string is refused before the
// event manager is asked.
std::wstring EventName(LuaState& state) {
    if (!state.IsString(1)) {
        state.ArgumentError(1);
    }
    return state.ToWString(1);
}

// No event gives no result, which a script reads as nil; an event set without data may look the
// same, so IsEventPresent tells them apart.
int PushData(LuaState& state, const managers::EventManager::EventPtr& event) {
    return event ? event->Data.Push(state) : 0;
}

}  // namespace

int GetGameTime(LuaState& state) {
    const managers::TimeManager& time = managers::TimeManager::Instance();
    // Both factors are widened first, so the product is formed in double: 200 epochs of 0.05 s
    // give 10.
    return state.PushNumber(static_cast<double>(time.CurrentEpoch) * static_cast<double>(time.SecondsPerEpoch));
}

// Reads ProcessedEpoch, not the CurrentEpoch behind GetGameTime, so the two need not agree.
int GetGameEpoch(LuaState& state) { return state.PushInteger(managers::TimeManager::Instance().ProcessedEpoch); }

int SetEvent(LuaState& state) {
    const std::wstring name = EventName(state);
    managers::EventManager::EventPtr event(new Event);
    // With a name alone the event is still set, its data left as constructed.
    if (state.GetTop() >= 2) {
        event->Data.ReadFromStack(state, 2);
    }
    managers::EventManager::Instance().SetEvent(name, event);
    return 0;
}

int GetEvent(LuaState& state) { return PushData(state, managers::EventManager::Instance().GetEvent(EventName(state))); }

int GetClearEvent(LuaState& state) {
    return PushData(state, managers::EventManager::Instance().GetClearEvent(EventName(state)));
}

int ClearEvent(LuaState& state) {
    managers::EventManager::Instance().ClearEvent(EventName(state));
    return 0;
}

int IsEventPresent(LuaState& state) {
    return state.PushBoolean(managers::EventManager::Instance().IsEventPresent(EventName(state)));
}

}  // namespace scripts::api
