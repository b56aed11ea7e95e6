#pragma once
// The mission being played: the game clock and the mission's own clock, the map it plays on,
// the player's camera with the map's main view for it, and the main light, which is also the
// shadow camera. The camera operations decide whether a move is allowed (the "Bounds" bits of
// the camera's settings) and what must follow it: the view's target point, the shadow fit and
// the sound listener. Main thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/Timer.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/DirLight.h"
#include "GameComponents/GameObjects/GameObjectEvent.h"
#include "GameComponents/GameObjects/NetCommand.h"
#include "GameComponents/map/CameraEvent.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/scripts/Bonus.h"

namespace scripts {
class LuaState;
}  // namespace scripts

namespace map {
class GameMap;
class ViewCache;
}  // namespace map

class Mission {
public:
    // One epoch over every object of the map, in the map index's order (by kind, then id), the
    // same on every peer; and the passes that bring a started or loaded mission's objects to life.
    class EpochQueue {
    public:
        // Nothing for an epoch not above LastEpoch. Otherwise: "Epoch %d" (epoch - 1) into the
        // history, the path search allowance back, the objects that left during the last epoch
        // out, the queued events executed, ApplyChangesAll, LiveAll, the objects made during
        // this one in, and the sounds refreshed. Objects that die during the passes stay indexed
        // until the next epoch, so none is stepped twice nor after it left.
        void RunEpoch(std::int32_t epoch);
        // Activate on every indexed object (trees too), then the players' pass.
        void ActivateAll();
        // PostLoad on every indexed object, after a saved game's objects were restored.
        void PostLoadAll();
        // The units, transient and special objects, bridges, houses and stands (trees are never
        // stepped), then the players.
        void ApplyChangesAll();
        void LiveAll(std::int32_t epoch);
        // Each queued event in order, held for the call.
        void ForEachEvent(const std::function<void(objects::GameObjectEvent&)>& visit) const;

        std::int32_t LastEpoch = 0;
        // The command events the next epoch step adds to their objects, in arrival order.
        std::list<objects::GameObjectEventPtr> Events;
    };

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Mission& Instance();

    // The main light and the camera's settings, the camera at its initial view with its first
    // pair of distance limits.
    Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // Once at start-up, after the settings are read: the desc set-up (its failures pass out),
    // the message table in the string table's language, the named events as the switch of the
    // particle creation log, then both clocks start afresh from now, so that the start-up time
    // is not counted.
    void Initialize();
    // Ends the mission: no mission is loaded afterwards, the main view is dropped, the camera
    // follows nothing and is unlocked.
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

    // The map of the mission folder, with the working folder "./" as the map's work folder;
    // the camera is registered with the map and its view becomes the main view. A failure is
    // reported as "Unable to load map (%s)" (a message box while ShowMessageBoxes, else the log)
    // and thrown again as a common::exception with that text; there is no main view then.
    void LoadMap(const poly::PolyContext& folder);

    // ---- The camera ----------------------------------------------------------------------------
    // The player's moves do nothing while the camera is locked and return whether they acted.
    // Each is undone when ConstrainCamera rejects the pose it leads to.
    // s > 0 strafes left, f > 0 moves ahead along the ground, both by `speed` seconds' worth.
    bool MoveCamera(std::int32_t s, std::int32_t f, float speed);
    // In for z > 0; keeps the target point and takes the zoom level from the new distance.
    bool ZoomCamera(std::int32_t z, float speed);
    // Yaw, then pitch, about the target point.
    bool RotateCamera(std::int32_t yaw, std::int32_t pitch, float speed);
    bool PanCamera(const math::vec3& offset);
    // For scripts and replays, locked or not: the camera looks at the point from its present
    // distance; nothing when it looks there already.
    void LookAtPoint(const math::vec3& point);
    void SetCameraView(const math::vec3& eye, const math::vec3& direction, const math::vec3& up);
    // The initial view: over the ground under (0, 1000, 0) once a map is loaded.
    void ResetCameraView(bool updateTarget);
    // Straightens the camera's axes; a pose the constraints reject gives the initial view.
    void RefitView();
    // Recomputes the main view's target point when the camera changed since.
    void UpdateView();
    // The point the player's camera looks at: the main view's, or without one the one last set.
    math::vec3 GetCameraTargetPoint();
    void SetCameraTargetPoint(const math::vec3& point);
    // The zoom level from the camera's present distance to the target point.
    void SyncZoomFactor();
    // The distance limits blended by the map's distance modifier at the target point.
    void UpdateCameraLimits(bool constrain);
    // The camera's own motion of the frame; false when it did not move.
    bool UpdateCameraMotion(float dt);
    // The map's preparation of the main view; when it changed, the shadow fit and the listener
    // follow it. `streamPatches` lets the map go on loading and releasing patches. False
    // without a main view.
    bool RefreshMainView(bool streamPatches);
    void UpdateListener();
    // True when the pose is acceptable; may move the camera back over the map or to its
    // distance limits.
    bool ConstrainCamera();
    // True when the view ray misses the ground; a view point outside the map less its
    // "BorderSize" is shifted back horizontally, the direction kept.
    bool KeepCameraOverMap();
    // Holds the eye-to-terrain distance along the view within the camera's limits; with
    // `smooth`, eases it toward the zoom level in between.
    void KeepCameraDistance(bool smooth);

    std::wstring Name;
    // Runs in real time beside the game clock; paces the camera events.
    common::Timer MissionTimer;
    map::MapCamera MainCamera;
    // The map's view of the main camera; null while no map is loaded.
    map::ViewCache* MainView = nullptr;
    // Set after every camera change, cleared when the map recomputed the target point.
    bool ViewNeedsUpdate = true;
    // Set by the mission script: the player's camera moves do nothing.
    bool CameraLocked = false;
    // Loading failures go to message boxes; off in full-screen mode.
    bool ShowMessageBoxes = true;
    // True while a turn of the other players is missing.
    bool WaitingForTurn = false;
    render::DirLight MainLight;
    // The messages of the running mission.
    std::set<std::int32_t> MessageIDs;
    EpochQueue Epochs;

    // ---- Turns, commands, camera events and bonuses (MissionTurn.cpp, MissionCommands.cpp,
    // MissionEvents.cpp) -------------------------------------------------------------------------
    // Every order of the player enters here. Camera records (types up to 6) run at once, and
    // while a replay records they also wait for the turn, so that the replay has them; object
    // records wait for the end of the turn, go to the network layer and run one turn later on
    // every peer. Never fails towards the caller.
    void PostCommand(const network::NetCommand& record);
    // Catches the simulation up with the game clock, one turn per due epoch: the network layer
    // runs the turn's records, the epoch step runs, the pending records become the next turn.
    // False when no epoch was due; true otherwise, also when a turn could not run yet (the game
    // timer is then held until it can).
    bool Advance();
    // One record for the player of `sender` (the network layer's peer id; the local peer's, or
    // any outside a network game, stands for the current player; network::ReplaySender for the
    // object's own owner). Camera types run on the main camera; object types queue their command
    // as an epoch event. True when the record ran; false for types 0 and below and for the
    // object records the object model drops (with its log line).
    bool ExecuteNetCommand(const network::NetCommand& record, std::int32_t sender);
    void QueueEpochEvent(objects::GameObjectEventPtr event);
    void AddCameraEvent(map::CameraEventPtr event);
    // Every camera event in the order added, then none.
    void RunCameraEvents();
    // A bonus of kinds 0 to 5 like a listed one adds a use to that one; each sets
    // BonusListChanged.
    void AddBonus(scripts::BonusPtr bonus);
    // "ExecuteBonus" of the mission script (without a script state the bonus is only used up),
    // then ConsumeBonus.
    void UseBonus(const scripts::BonusPtr& bonus);
    void UseBonusAt(const scripts::BonusPtr& bonus, const math::vec3& point);
    // One use less; the bonus leaves the list with its last use.
    void ConsumeBonus(const scripts::BonusPtr& bonus);
    // Empties the pending records, the camera events and the bonuses.
    void ClearTurnState();

    // The records posted since the last turn ended, in the order posted.
    std::vector<network::NetCommand> PendingCommands;
    std::vector<map::CameraEventPtr> CameraEvents;
    std::vector<scripts::BonusPtr> Bonuses;
    // Set by every change of the bonus list; the bonus panel reads and clears it.
    bool BonusListChanged = false;
    // The state whose "ExecuteBonus" the bonuses call: the mission script's, once it is loaded.
    scripts::LuaState* BonusScript = nullptr;
    // The player whose orders the records of another peer carry, as the lobby assigned them; a
    // peer without one has its records dropped.
    std::map<std::int32_t, std::int32_t> PeerPlayers;
    // ---- End of turns, commands, camera events and bonuses -------------------------------------

private:
    // Saves the pose, moves, and restores it when the constraints reject the result.
    template <class Move>
    void GuardedMove(Move move);
    // The saved pose back when the constraints reject the present one.
    void KeepOrRestorePose();
    // The target point as it stands, without recomputing it.
    math::vec3 TargetPoint() const;
    bool IsMapLoaded() const;
    // The steps after the camera was placed: the view prepared, the pose refitted, the
    // target point recomputed.
    void SettleView();

    map::GameMap* m_map;
    math::vec3 m_targetPoint;
};
