#pragma once
// The mission being played. For now no mission is ever loaded: what the application drives
// every frame is here (the game clock and the mission's own clock, the player's camera), the
// rest comes with mission loading.

#include <cstdint>
#include <set>
#include <string>

#include "BaseComponents/Timer.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/MapCamera.h"

class Mission {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Mission& Instance();

    Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // Once at start-up, after the settings are read: the desc set-up (its failures pass out),
    // the message table in the string table's language, the named events as the switch of the
    // particle creation log, then both clocks start afresh from now, so that the start-up time
    // is not counted.
    void Initialize();
    // Ends the mission: no mission is loaded afterwards.
    void Clear();
    bool IsLoaded() const { return !Name.empty(); }

    // Once per frame: the game clock (with its epoch), then the mission's clock.
    void UpdateTime();
    // Frame capture: both clocks advance by exactly `dt`.
    void StepTime(float dt);
    // Switches both clocks in or out of fixed-step mode.
    void SetFixedStep(bool on);

    // After a new mission is loaded: ids the message table no longer holds are dropped, those
    // of the messages shared by every mission added.
    void RefreshMessageIds();

    // The point the player's camera looks at.
    math::vec3 GetCameraTargetPoint();
    void SetCameraTargetPoint(const math::vec3& point);

    std::wstring Name;
    // Runs in real time beside the game clock; paces the camera events.
    common::Timer MissionTimer;
    map::MapCamera MainCamera;
    // True while a turn of the other players is missing.
    bool WaitingForTurn = false;
    // The messages of the running mission.
    std::set<std::int32_t> MessageIDs;

private:
    math::vec3 m_targetPoint;
};
