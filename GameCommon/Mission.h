#pragma once
// The mission being played: which mission is loaded (its kind, name and folder), the game clock
// and the mission's own clock, the map it plays on, the player's camera with the map's main view
// for it, the main light, which is also the shadow camera, and the fog. A mission loads from its
// folder in a fixed order (MissionLoader.cpp) and, when any step fails, is reported and cleared as
// a whole; it then starts, pauses and ends. The camera operations decide whether a move is
// allowed (the "Bounds" bits of the camera's settings) and what must follow it: the view's target
// point, the shadow fit and the sound listener. Main thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/serialization/version.hpp>

#include "BaseComponents/Timer.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/ScriptHolder.h"
#include "Engine/DirLight.h"
#include "Engine/RenderTypes.h"
#include "Engine/Renderer.h"
#include "Engine/Texture.h"
#include "GameComponents/GameObjects/core/GameObjectEvent.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/map/CameraEvent.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/scripts/Bonus.h"

namespace map {
class GameMap;
class ViewCache;
}  // namespace map

namespace scripts {
class LuaValue;
}

namespace mission_serial {
class ObjectContainer;
}

// What the renderer calls after the graphics device was reset (the Mission's base).
class MissionReinstancer : public render::RestoreResourceHandler {
public:
    // The main view's render data rebuilt, when there is a main view.
    virtual void Restore() = 0;
    bool RestoreResources() override;

protected:
    ~MissionReinstancer() = default;
};

// The mission's own script ("script.lua" of its folder) is a ScriptHolder: its "ReleaseLua"
// closes the state once the running "Main" has returned (MissionScript.cpp).
class Mission : public MissionReinstancer, public scripts::ScriptHolder {
public:
    using Reinstancer = MissionReinstancer;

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
        // A saved game's objects activated again (GameObject::Resuming set), each with the
        // marks its record held, then each player's script and objectives resumed.
        void ResumeAll();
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

    // The main light, the fog and the camera's settings, the camera at its initial view with
    // its first pair of distance limits.
    Mission();
    // Leaves the renderer's restore handler when it still is.
    ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // ---- Lifecycle (MissionLoader.cpp) ---------------------------------------------------------
    // Once at start-up, after the settings are read: LoadCommonSettings (its failures pass out),
    // the message table in the string table's language, the named events as the switch of the
    // particle creation log, then both clocks start afresh from now, so that the start-up time
    // is not counted.
    void Initialize();
    // "XmlFiles" of [Common] in "Common.ini" (default on) into XmlFiles and the desc set-up with
    // it, the object classes registered, the particle systems emptied, and the Mission as the
    // renderer's restore handler.
    void LoadCommonSettings();
    // SetSource, LoadMissionFiles, RefreshMessageIds. A mission that fails to load is reported
    // (Report) and leaves no mission.
    void NewMission(std::int32_t type, const std::wstring& name);
    // Name and kind stored, the folder opened: the kind's folder, then `name` inside it. A name
    // that is not one folder name is a common::failure.
    void SetSource(std::int32_t type, const std::wstring& name);
    // Clear with the name kept, LoadCommonSettings, both clocks stopped, the game clock at 0.
    void Reset();
    // Reset, then, under the guard, the mission folder's files in their order: "game.dat"'s
    // "Mission", LoadMap, the camera's inputs settled, LoadObjects, the zones, groups and way
    // points ("mission.dat", else "game.dat"), the splines ("splines.dat", else "game.dat"),
    // LoadScript, CallPostLoad. The guard reports a failure by its kind and ends with Clear.
    void LoadMissionFiles();
    // "objects.dat", else "edit/objects.xml" while XmlFiles, else "objects.dat" (which fails);
    // the objects that failed to rebuild are reported by their number, the rest go on the map.
    // OIDs becomes the largest id read when that is above the stored counter.
    void LoadObjects();
    // A folder holding "script.lua": the script state made (RegisterLua) and the file run in it;
    // a script that fails reports through its state and the mission loads on. Without the file
    // there is no script state.
    void LoadScript();
    // The objects read go on the map at once, in list order; OIDs becomes the largest id read
    // when that is above the stored counter. Units, transient and special objects are set on
    // their ground.
    void PlaceObjects(const mission_serial::ObjectContainer& list);
    // Each unit, transient and special object of the list set on its ground, as every peer sets
    // a loaded mission's before its first epoch (the files give no drawn placement).
    static void SetOnTheirGround(const std::vector<objects::GameObjectPtr>& list);
    // PostLoad on every object of the map, then the script's "PostLoad" with the saved script
    // data; without a script state the data is dropped.
    void CallPostLoad();
    // The loaded mission set going: the game clock reset to its epoch E and the mission timer
    // started. A new mission has processed epoch E - 1 (so the first advance runs E) and runs
    // RunStartHooks; a saved game resumes: epoch E ran before it was saved, so the first advance
    // runs E + 1, and RunResumeHooks brings it back to life without starting anything again.
    void Start();
    // The fog of war rebuilt for the players in list order with the current one shown, every
    // object activated and then the players, the script's start hooks (StartScriptHooks), the
    // fog's closing pass.
    void RunStartHooks();
    // As RunStartHooks, but for a saved game: no start hook of a script ("PreGame"), no draw
    // of a start (detection countdowns, objectives' first runs), no group's "PreGame".
    void RunResumeHooks();
    // True from a saved game's load to its Start.
    bool IsResuming() const { return m_resuming; }

    // ---- Saved games (SaveGame.cpp) ------------------------------------------------------------
    // Writes the running mission into the file of the folder (written beside it, put in its
    // place when complete). Failures pass out; the running mission goes on.
    void SaveGame(const std::wstring& file, const poly::PolyContext& folder);
    // Reset, then, under the guard, the saved game read from the file of the folder, its mission
    // folder opened by its name and its map loaded after the Mission's own items, LoadScript and
    // CallPostLoad. A failure is reported by its kind and ends with Clear: the caller finds a
    // loaded mission that Start resumes, or none.
    void LoadGame(const std::wstring& file, const poly::PolyContext& folder);
    // Ends the mission: the epoch queue at 0, no main view, the camera follows nothing and is
    // unlocked, ReleaseWorld, the map emptied, no name, no peer players.
    void Clear();
    // The mission's world let go: the script state closed first, then the object manager, the
    // named events, the desc caches, the models and particle systems emptied, every sound
    // stopped, no restore handler.
    void ReleaseWorld();
    // Lets go of the renderer's restore handler when it is this mission.
    void DropRestoreHandler();
    bool IsLoaded() const { return !Name.empty(); }
    // Nested pauses of the game clock: the screens stop advancing while IsPaused.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // Pauses when running, else releases one pause.
    void TogglePause();
    // "briefing.dds" of the mission folder, else the map's minimap.
    render::TexturePtr GetBriefingTexture();
    void Restore() override;

    // ---- The mission script (MissionScript.cpp) ------------------------------------------------
    // A new script state with the common functions, the global API, the one table stored as
    // "mission" and as "game" and "ReleaseLua"; the state serves the bonuses (BonusScript).
    void RegisterLua();
    // Before a save: the script's "PreSave" result, when it is a value, becomes the saved script
    // data (nil keeps the data there is); without a script state the data is dropped. Safe on
    // a mission whose script failed or that has none.
    void CallPreSave();
    // At start: "PreGame" (else "Initialize"), "MainAI" taken as "Main" when there is no
    // "Main", and a full garbage collection.
    void StartScriptHooks();
    // A saved game's script brought back without its start: only "MainAI" taken as "Main"
    // when there is no "Main", and the collection.
    void ResumeScriptHooks();
    // Once per stepped epoch: "Main", then the state closed when the script asked for that.
    void RunScriptMain();
    // A hook of the script state (scripts::CallHook); a hook the instruction limit stopped asks
    // for the script's release, and once the release is asked for no hook is called.
    scripts::HookResult CallScriptHook(const char* name, const char* fallback = nullptr,
                                       const std::function<int(scripts::LuaState&)>& pushArguments = {},
                                       const std::function<void(scripts::LuaState&)>& readResult = {});
    // The state closed, no bonus script, and the release request cleared with it, so that the
    // next mission's script runs on.
    void CloseScript();
    bool HasScript() const { return Lua.GetState() != nullptr; }
    // The mission script's state; empty while the mission has no script.
    scripts::LuaState Lua;

    // ---- Stored forms (MissionArchive.cpp) -----------------------------------------------------
    // The record "Mission" (class version 6; 0-5 read): map name, camera, light, fog, the object
    // manager with the players, the script's saved data (written by one save only).
    // Instantiated for the game's archives.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    // The mission folder's own files: "game.dat" (the Mission record) and "mission.dat" (the
    // map's zones, the groups and the way points), as the editor leaves them.
    void SaveMissionFiles(const poly::PolyContext& folder);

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
    // reported as "Unable to load map (%s)" (Report) and thrown again as a common::exception with that text; there is no main view then.
    void LoadMap(const poly::PolyContext& folder);
    // What the battle's first frames would otherwise make: the particle systems and the sun's
    // shadow map, made under the loading screen of a new or a loaded mission.
    void PreloadBattleResources();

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
    // Stored as "MapName".
    std::wstring MapName;
    // The MissionType.
    std::int32_t Type = 0;
    // The mission's folder; null until a mission is chosen.
    poly::PolyContext Folder;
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
    // Reports a loading failure: always to the log, and in a message box while ShowMessageBoxes.
    // The player is told what failed, not where in the code: a leading "file(line): " goes.
    void Report(const std::wstring& message) const;
    // True while a turn of the other players is missing.
    bool WaitingForTurn = false;
    // The common setting: objects may come from "edit/objects.xml".
    bool XmlFiles = true;
    render::DirLight MainLight;
    render::FogParameters Fog;
    // The script's saved data, null for none.
    std::unique_ptr<scripts::LuaValue> LuaData;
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
    // as an epoch event; the bonus record uses its bonus (RunBonusRecord). True when the record
    // ran; false for types 0 and below and for the records the object model or the bonus list
    // drops (with their log line).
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
    // The record of a player's use of the listed bonus `index`: its index, kind and value, and
    // for an aimed one the point. Every peer runs it in the turn (RunBonusRecord), since the
    // script grants the bonuses alike on every peer and a use consumes it for all.
    static constexpr std::int32_t BonusCommand = 37;
    static network::NetCommand BonusRecord(std::size_t index, const scripts::Bonus& bonus, const math::vec3& point);
    // The use the record names, when the list still holds that bonus at its index (an earlier
    // use in the turn may have taken it); false, with a line in the log, otherwise.
    bool RunBonusRecord(const network::NetCommand& record);
    // Empties the pending records, the camera events and the bonuses.
    void ClearTurnState();

    // The records posted since the last turn ended, in the order posted.
    std::vector<network::NetCommand> PendingCommands;
    std::vector<map::CameraEventPtr> CameraEvents;
    std::vector<scripts::BonusPtr> Bonuses;
    // Set by every change of the bonus list; the bonus panel reads and clears it.
    bool BonusListChanged = false;
    // The state whose "ExecuteBonus" the bonuses call: the mission script's while it exists; a
    // bonus used after the script closed its state is only used up.
    scripts::LuaState* BonusScript = nullptr;
    // The player whose orders the records of another peer carry, as the lobby assigned them; a
    // peer without one has its records dropped.
    std::map<std::int32_t, std::int32_t> PeerPlayers;
    // ---- End of turns, commands, camera events and bonuses -------------------------------------

private:
    // Runs the loading steps; a failure is reported by its kind and the mission cleared.
    void GuardLoad(const std::function<void()>& steps);

    // The fog of war rebuilt for the players in list order with the current one shown.
    void InitFog();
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
    bool m_resuming = false;
};

// The class version of the record "Mission", wherever the record is read or written.
BOOST_CLASS_VERSION(Mission, 6)
