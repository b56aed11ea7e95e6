#pragma once
// The base of every object on the map: identity, the bound description, kind and flag words,
// the owner player, health, fuel and ammunition, the model, the players that see it, and its
// lock. Its state lives twice in the family template (GameObjectLeaf.h): the simulation writes
// the next state during an epoch and ApplyChanges publishes it at the start of the next one,
// under the lock, so that drawing and the sound worker always read a whole current state.
//
// It is the map's and the sound manager's object (map::MapObject, sound::SoundObject, one count
// between them). Everything runs on the main thread but GetPositionLocked and GetVelocityLocked,
// which the sound worker calls. Inconsistent desc data is a common::failure whose text begins
// with the source path and line.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "BaseComponents/SeqPublished.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SoundObject.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/core/Transformation.h"
#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/models/ModelInstance.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace common {
class StructFieldDescriptor;
}

namespace scripts {
class LuaState;
}

namespace objects {

class GameObjectContextCommandDesc;
class GameObjectOrderCommandDesc;
using GameObjectContextCommandDescPtr = common::counted_ptr<GameObjectContextCommandDesc>;
using OrderCommandDescList = std::vector<common::counted_ptr<GameObjectOrderCommandDesc>>;

// Each object starts a cache line, so that its front lines are whole lines.
class alignas(64) GameObject : public map::MapObject, public sound::SoundObject, public GameObjectTypes {
public:
    using DescPtr = common::counted_ptr<GameObjectDesc>;
    // The sound role names three of the flag bits too, with the same values.
    using GameObjectTypes::Aerial;
    using GameObjectTypes::Dead;
    using GameObjectTypes::Dying;

    // The null object's: kind 7, every word and the id 0, owned by the given player.
    explicit GameObject(PlayerPtr player);
    // An object read from an archive: owned by the null player, Visible added to the flags.
    GameObject(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2);
    // The factory's: as above, with the id and the desc bound by name (its load failure passes
    // out).
    GameObject(const std::wstring& descName, std::int32_t id, std::int32_t kind,
               std::uint32_t flags, std::uint32_t flags2);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // Objects lie in slots of their size (Slots.h), each starting a line, one after another in
    // the order they are made, so that a pass over many objects made together reads their fronts
    // in order; those of more than 8 KB come from the heap, as every object does under the
    // address sanitizer.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes);

    // ---- The family template's (GameObjectLeaf).
    virtual const std::wstring& GetObjectTypeName() const = 0;
    std::int32_t GetLeafId() const override = 0;
    const GameObjectState& CurrentState() const override = 0;
    const GameObjectState& NextState() const override = 0;
    virtual GameObjectState& CurrentState() = 0;
    virtual GameObjectState& NextState() = 0;
    // The current state's position without a virtual call and without reading the state, for
    // the scans over many objects (simulation thread): the published motion's, beside the epoch
    // step's members, which every change of the current placement refreshes (PublishMotion).
    // Until the first publication (an object being read from an archive) and for the null
    // object, which has no state, it answers as CurrentState does.
    math::vec3 CurrentPosition() const {
        return m_positionPublished ? m_motion.Written().Position : CurrentState().Transformation.GetPosition();
    }
    // The published position alone, for a scan that keeps its loop free of calls: false, and
    // the position untouched, where CurrentPosition would read the state.
    bool PublishedPosition(math::vec3& position) const {
        if (m_positionPublished) {
            position = m_motion.Written().Position;
        }
        return m_positionPublished;
    }
    // The family's states where the family template placed them, without a virtual call and
    // without reading them: for the epoch passes' requests ahead. Null before the family's
    // construction (and for the null object, which has no state).
    const GameObjectState* PlacedCurrentState() const { return PlacedState(m_currentStateAt); }
    const GameObjectState* PlacedNextState() const { return PlacedState(m_nextStateAt); }
    // Counts the publications of positions by every object, and the objects destroyed: a copy of
    // many objects' positions taken at one count holds, for the same objects, while the count
    // stays.
    static std::uint64_t PositionRevision() { return s_positionRevision.load(std::memory_order_relaxed); }
    // The one way to set the current state's placement outside the epoch step (a teleport, a
    // script's placement, a test's): the family template stores it and publishes the position
    // as standing there.
    virtual void SetCurrentTransformation(const Transformation& placement) = 0;
    // SetCurrentTransformation of the current placement moved to the point (row 4 only).
    void SetCurrentPosition(const math::vec3& position) {
        Transformation placement = CurrentState().Transformation;
        placement.SetPosition(position);
        SetCurrentTransformation(placement);
    }
    // No family copies itself: null.
    virtual common::counted_ptr<GameObject> Clone() const = 0;
    // An empty save record of the family's type.
    virtual std::unique_ptr<GameObjectSaveState> CreateSaveState() const = 0;

    // ---- Save states (held only while the object is written, and from reading to PostLoad).
    // A new save record of what differs from the desc, for the record written next.
    virtual void StoreSaveState();
    // After the record was read: rebuilt from the desc, the owner found by PlayerId, then the
    // save record applied. A desc failure passes out, for the loader to skip the object.
    virtual void RestoreFromSaveState();
    // An object a saved game's links name though it had left the game (it died and was taken off
    // the map): rebuilt from its desc with its states and marks as read, in no player's list,
    // on no map, never activated. It answers those that still hold it until they let it go.
    virtual void RestoreDeparted();
    virtual void ReleaseSaveState() { SaveState.reset(); }
    // After every object of a saved game was restored: the queues its record held made again,
    // the script's "GlobalPostLoad".
    virtual void PostLoad();
    const GameObjectSaveState* GetSaveState() const { return SaveState.get(); }

    // The game-object record ("Name", "DescName", "Id", "PlayerId", "AdditionalScript",
    // "SaveState", from version 5 "PendingFlags" (the marks the last epoch's Live left for the
    // next ApplyChanges, and the sight), "VisibleHold", "RenderMatrix", "OrderQueue" and
    // "StateQueue"); instantiated for the game's archives in GameObjectArchive.cpp. From version
    // 5 the family's record holds the next state too; from 6 a queued event setter keeps its event;
    // from 7 "LivedEpoch", "KeptFlags", "AttachedUnit" (an id), "AttachedUnitDelay" and
    // "CreditedPlayer" (an id) follow the queues.
    static constexpr std::uint32_t PendingFlagsMask =
        NextStateChanged | NoInterpolation | PlacementChanged | Seen | Visible | StatusChanged;
    // And those the record of version 7 keeps besides.
    static constexpr std::uint32_t KeptFlagsMask = Dying | Dead | Removed | OwnSelectable | Lived;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // ---- Lifecycle.
    // A new object (not one read from an archive): the creation log and the command-log flag
    // when their diagnostics switches are on, then ReinitializeFromDesc.
    virtual void InitializeNew();
    // Binds the desc by DescName and takes its values and model. A missing or unreadable desc
    // and a desc of another class also leave an entry in the desc registry's error list.
    virtual void ReinitializeFromDesc();
    // The object enters the mission: both states stamped with the processed epoch, relation to
    // the current player, idle sound.
    virtual void Activate();
    // Set by the mission from a saved game's load until its objects and players have been
    // activated again: the game goes on, so no script hears "PreGame" (or "Initialize") and an
    // additional script runs before the object's "PostLoad", which it may define.
    static bool Resuming;
    // The base's part of the epoch step: a changed placement is re-filed in the map (not while
    // riding as cargo) and the drawn placement marked stale.
    void ApplyChanges() override {
        if ((Flags & PlacementChanged) != 0) {
            RefilePlacement();
        }
    }
    // The next state's epoch, then the steps of an object that has any; Lived.
    virtual void Live(std::int32_t epoch) {
        LivedEpoch = epoch;
        NextState().Epoch = epoch;
        if (HasLiveSteps()) {
            LiveSteps();
        }
        Flags |= Lived;
    }
    // Whether Live has a step to take beyond the epoch's stamp: a script, a visible hold, a
    // command queued, or an order step of the class's own. Most objects of a map (ruins,
    // houses, trees) have none.
    bool HasLiveSteps() const {
        return ScriptFlags != 0 || VisibleHold > 0 || !OrderQueue.empty() || !StateQueue.empty() || m_ownOrderStep;
    }
    // Live's steps (GameObjectQueues.cpp): the script's main unless Dead or Dying; a visible
    // hold that runs out hides the object; the command queues' steps.
    void LiveSteps();
    // Whether the object lived the epoch already: a towed unit lives its tractor first, and the
    // epoch step then lives that one no second time.
    bool HasLived(std::int32_t epoch) const { return LivedEpoch == epoch; }
    // The start of a unit's death: no longer Alive, the die event raised, the loss counted,
    // detached, Dying.
    void RaiseDieEvent();
    // Dead: the history line, the loss counted for a unit, detached, removed from the map, the
    // death sound unless aerial.
    virtual void Die(bool createRuin);
    // Out of every relation: carrier, viewers, owner, sounds.
    virtual void Detach();

    // ---- Placement.
    void FixPlacement() override;
    void ForceFixPlacement() override;
    // Completes a pending placement once the object is Placed.
    void UpdatePendingPlacement();
    // The next state's placement becomes the matrix.
    virtual void SetTransformation(const math::mat4x4& matrix);
    // FixPlacement, then the render placement of (next state's matrix) x matrix.
    virtual void PlaceRelative(const math::box& box, const math::mat4x4& matrix);
    // On a carrier's loading ramp: the ramp's plane (a point on it and its normal) and the
    // carrier's inverse matrix. The base places the object as the box form does.
    virtual void PlaceRelative(const math::ray& plane, const math::mat4x4& matrix) {
        static_cast<void>(plane);
        PlaceRelative(math::box(), matrix);
    }
    // RenderMatrix (and the model's world matrix) at the fraction t of the epoch between the
    // current and the next placement.
    virtual void InterpolateRenderTransformation(float t);
    // The drawn placement at the fraction t of the epoch, for an object drawn at a carrier's
    // drawn placement; the base keeps its own.
    virtual void InterpolateAt(float t, const math::mat4x4& /*carrier*/) { InterpolateRenderTransformation(t); }
    // RenderMatrix (and the model's world matrix) composed of the placement's parts.
    void ComposeRenderPlacement(const math::vec3& position, const math::vec3& normal, float heading);
    // The local bounds placed by the current state, as an axis-aligned box.
    virtual math::box GetWorldBounds() const;
    // What the unit families keep of their drawn placement; nothing in the base.
    virtual void SyncRenderPlacement() {}
    virtual void SetRenderPlacement(const math::mat4x4& /*matrix*/) {}
    virtual void StoreRenderPlacement() {}

    // ---- Visibility: the views that hold the object (viewers) make it Seen; the players that
    // see it (SeenBy) make it Visible. Drawn or not, its effects follow what the views show.
    // Shows or hides the effects: (drawable and Seen) or on water.
    virtual void UpdateVisibleState();
    // Drops the finished effects, then shows or hides the others.
    void UpdateEffects(bool visible);
    void AddViewer() override;
    void RemoveViewer() override;
    map::FiledSectors& SectorsFiledIn() const final { return m_filedSectors; }
    // A player's detection of the object; only a revealing one (an enemy the current player
    // detects) shows a hidden object and starts its visible hold.
    void AddSeenBy(const PlayerPtr& player, bool reveal = true);
    void RemoveSeenBy(const PlayerPtr& player);
    bool IsSeenBy(const objects::Player& player) const;
    // Every player that saw the object forgets it.
    void ClearSeenBy();
    // Any of Drawable, Cargo or Visible, and not Removed.
    bool IsDrawable() const {
        return (Flags & (Drawable | Cargo | Visible)) != 0 && (Flags & Removed) == 0;
    }

    // ---- Drawing: each only queues the model for the renderer, when the object is drawable.
    // The model's subsets that are not cached.
    void Render() override;
    void RenderShadow() override { Render(); }
    // All the model's subsets.
    virtual void RenderOverlay();
    void RenderInto(managers::InstancingManager& instancing) override;
    // With a model as Render and RenderOverlay, drawable or not; without one, the bounds.
    virtual void RenderEditor();
    virtual void RenderHighlight();
    // The debug views the drawing switches ask for (DrawSwitches.h).
    void RenderDebugModel() override;
    void RenderDebug(render::LineBatch& lines) override;
    // A circle of half a unit, one unit above the object.
    virtual void RenderBounds(std::uint32_t color);
    // The circle a detonation shows its radius by: 17 points in the XZ plane, closed.
    void BuildDebugCircle(float radius);
    // Nothing before BuildDebugCircle.
    void DrawDebugCircle(std::uint32_t color);

    // ---- Animation of the drawn object, once per frame.
    // How far the game clock is from the current state's epoch to the next state's: 1 without
    // interpolation or when both states carry one epoch.
    float GetInterpolationFactor() const;
    // A changed placement rebuilds the drawn one at t; the desc's rotating frames turn by their
    // angle; the effects follow what the views show.
    virtual void DoUpdateAnimation(float t);
    void UpdateAnimationNow() override { DoUpdateAnimation(GetInterpolationFactor()); }
    // As DoUpdateAnimation for an object drawn at a carrier's placement (crew, passengers, an
    // attached unit), the drawn placement rebuilt (InterpolateAt) also when forced. The base
    // keeps its own placement; the families that ride place themselves at the carrier's.
    virtual void UpdateAnimation(float t, const math::mat4x4& carrier, bool force);
    void UpdateAnimationAt(const math::mat4x4& carrier, bool force) {
        UpdateAnimation(GetInterpolationFactor(), carrier, force);
    }

    // ---- Bounds and picking. Rays and segments are moved into object space by the current
    // placement and tested against the model, or a box of the desc without one.
    // The model's box, or the desc's box without a model.
    math::box GetLocalBounds() const override;
    virtual math::vec3 GetLocalBoundsOrigin() const { return GetLocalBounds().Origin; }
    // Above the drawn placement by the height of the local bounds.
    virtual math::vec3 GetTopPosition() const;
    bool IntersectRay(const math::ray& ray, math::vec3& position) override;
    // Without a model: the half-unit box about the origin.
    bool IntersectSegment(const math::ray& ray, math::vec3& position) override;
    bool IntersectModel(const math::segment& segment, std::int32_t& part, math::vec3& point) override;
    // The model's active damage zones the sphere (centre, radius) meets.
    bool IntersectDamageZones(const math::vec4& sphere, std::vector<models::ZoneHit>& hits) const;
    // What a blast sphere hits of the object: the zone list emptied, then whether the sphere
    // meets the model's box and either the model has no zones or some active zone is met, those
    // zones listed. False for a transient object or one without a model.
    bool CollectSplashZones(const math::vec4& sphere, std::vector<models::ZoneHit>& zones) const;

    // ---- Damage entry points: the base hands the damage to the script's hook, when it defines
    // one, and takes none itself; nothing reaches a dead or dying object.
    // A shot's hit: the zone is the model's damage zone it met, -1 for none. The base reads not
    // the point: it hands the hook the zone's centre, or the position without a zone.
    virtual void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone,
                                     const math::vec3& point, float distance);
    // An explosion (centre, radius) reaching the object with its full damage and the calibre of
    // the gun behind it (-1 for none); the hits are the damage zones it reached
    // (CollectSplashZones), with their points in object space. How much of it hurts is the
    // receiving class's business.
    virtual void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                     const math::vec4& sphere);
    virtual void ReceiveDamage(float damage);

    // The object sets off for a new place, or stops at one: the script's hook hears of it.
    virtual void OnChangeDislocation(const math::vec3& position);

    // ---- The object's script calls. Each reaches the script's global of its name only while
    // the object has a script that defines it (its bit of ScriptFlags, or for the cargo hooks a
    // function of that name); a hook that fails goes to the script's _ALERT and the game goes
    // on. Objects reach the script as light userdata holding their address, points as
    // {x, y, z}.
    // CheckDirectDamage (damage, caliber, point, distance, zone or -1).
    void ScriptCheckDirectDamage(float damage, float caliber, const math::vec3& point, float distance,
                                 std::int32_t zone);
    // CheckSplashDamage (damage, caliber or nil when not above 0, point, distance factor).
    void ScriptCheckSplashDamage(float damage, float caliber, const math::vec3& point, const math::vec4& sphere);
    // CheckSplashDamageZones (damage, caliber or nil, {[zone] = {Point = world point,
    // DistanceFactor = f}}).
    void ScriptCheckSplashDamageZones(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                      const math::vec4& sphere);
    // CheckDamage (damage, the centre of the local bounds in object space).
    void ScriptCheckDamage(float damage);
    void ScriptCheckCollision(GameObject& other);
    void ScriptOnLoad(const GameObject& carrier);
    void ScriptOnUnload(const GameObject& carrier);
    // Installs the built-in global "CheckDamage" in the object's script state, bound to this
    // object: called with a number it applies that much damage and, when the health is then
    // below 1, the object dies; called otherwise it does nothing. Nothing without a state, for an
    // indestructible object, or when the script defines its own (ScriptChecksDamage).
    void RegisterCheckDamage();
    // Bit 0 (the desc's script ran) or bit 1 (an additional script) of ScriptFlags.
    bool IsScripted() const { return (ScriptFlags & (ScriptLoaded | AdditionalScriptLoaded)) != 0; }

    // ---- The script's life (GameObjectScript.cpp). A state is never closed or replaced while a
    // call into it runs: a reload or a close asked for meanwhile waits until the outermost call
    // into the object has returned, and the object is kept alive until then.
    // The environment of the state just opened; House and Soldier add their tables after the
    // base's. Without the scripting library's interface, a common::failure.
    virtual void RegisterLua();
    // Opens the state and runs the desc's script, when the desc names one or the object has an
    // additional script; otherwise the object stays unscripted, without a state.
    void LoadScript();
    // At activation: "current_player", "PreGame" (or "Initialize"), the additional script as
    // "added(<desc>,<id>)", "Main" (or "MainAI") and the damage and collision hooks looked up.
    void StartScript();
    // The additional script as the chunk "added(<desc>,<id>)".
    void RunAdditionalScript();
    // The epoch's "Main", then the state closed when its release was asked for.
    void ScriptMain();
    // Detached: no hook is called any more; the state closes with the object.
    void ReleaseScript();
    // The field "player" of "object": nil, "current_player" or the owner's table.
    void UpdateScriptPlayer();
    // The text as a chunk in the object's state; nothing for an unscripted object.
    void RunScript(const std::wstring& text, const std::wstring& chunkName = L"?");
    // The debug action: the script's "Debug" when the object is scripted and defines it, the
    // dump otherwise.
    void ScriptDebug();
    // Six lines on the screen log: id, desc name, player id, flags, health, ammunition.
    virtual void DebugDump();
    // The hooks of creation, of a soldier that survived damage, and of saving and loading
    // (StoreSaveState, RestoreFromSaveState and PostLoad call those).
    void ScriptPostCreate();
    void ScriptLowerStandMode();
    // The script's global function of the name, when the object is scripted and it is one: with
    // the value as an integer, or without arguments for none. Its failure goes to "_ALERT".
    void ScriptNotify(const char* name, const std::int32_t* value = nullptr);
    // "PreSave"'s result into the data (left as it is when the script defines none).
    void ScriptPreSave(scripts::LuaValue& data);
    // "PostLoad" with the data, nil for none.
    void ScriptPostLoad(const scripts::LuaValue* data);
    // What the calls into the state held back, done when the outermost has returned.
    void RunPendingScriptWork();
    // The name the log gives the object's script: "Object(<id>,<name>)".
    std::wstring GetScriptHolderName() const;
    // The work that calls running into the state hold back (ScriptPending).
    enum ScriptPendingBits : std::uint32_t { PendingReload = 0x1, PendingClose = 0x2 };

    // ---- Damage: the base's formulas are model 0 (DamageModels.h).
    // Health falls by the damage, to 0 below 1.
    virtual void ApplyDamage(float damage);
    // The base has no protection: 0.
    virtual float GetProtection(std::int32_t zone, float& value) const;
    // One damage zone as the damage diagram shows it: the region of the diagram's mask it
    // colours and how far it is damaged (0 intact, 1 destroyed; beyond 1 past its threshold).
    struct DamageZoneState {
        std::int32_t Region = 0;
        float Fraction = 0.0f;
    };
    // The base has none; houses have their zones, units the damage parts of their models.
    virtual std::int32_t GetDamageZoneCount() const { return 0; }
    // Region 0 and no damage for an index outside the zones.
    virtual DamageZoneState GetDamageZoneState(std::int32_t zone) const;
    virtual float ScaleByHalf(float damage, float protection, float distanceFactor) const;
    virtual float DamageFactor(float damage, float protection, float attenuation) const;

    // ---- Cargo and collisions.
    virtual void ResetCarrier() { Carrier.reset(); }
    // Rides in the carrier at the placement: out of the map and of every player's sight, drawn
    // relative to the carrier, which takes over its visibility.
    virtual void LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier);
    // Back on the map at the placement, visible when the carrier is.
    virtual void UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier);
    // The base carries nothing: the null object.
    virtual GameObjectPtr GetCargoMember(std::int32_t index) const;
    // A unit boarding or leaving: held for the desc's unload delay.
    virtual void SetAttachedUnit(const GameObjectPtr& unit);
    // A unit that cannot drive by itself stops the engine it ran on the ramp.
    virtual void ResetAttachedUnit();
    // Puts a unit riding in this object back on the map: at a house's entrance, else beside
    // the object (behind it when reversing), nearer when injured, and hurt when injured. The
    // draws are the object's.
    virtual void EjectUnit(const GameObjectPtr& unit, bool injured, bool reverse, const math::vec3& point);
    // A unit running over the object: destroyed, toppling away from it, when the unit passes
    // where this object hinders it and the object may be destroyed.
    virtual void OnCollision(GameObject& other);
    // Whether soldiers, and other units, may leave the object where it stands; nothing but a
    // unit lets them.
    virtual bool CanTransferSoldiers() const { return false; }
    virtual bool CanTransferUnits() const { return false; }
    // Whether a soldier, and any other unit, may board the object where it stands (a script's
    // order): a unit takes them unless it is an amphibian over water; nothing else does.
    virtual bool CanTakeSoldier() const { return false; }
    virtual bool CanTakeVehicle() const { return false; }
    // What the families above do at the base's cargo steps; the base does nothing. A unit runs
    // its engine down an unload ramp (starting) and stops it after when it cannot drive by
    // itself; out of a house's door it walks clear of it, to the goal.
    virtual void OnUnloadRamp(bool /*starting*/) {}
    virtual void WalkClearTo(const math::vec3& /*goal*/) {}
    // Whether a player's order given now is dropped: a unit's, while it prepares for battle or
    // transport.
    virtual bool RefusesPlayerOrders() const { return false; }

    // ---- Owner.
    PlayerPtr GetPlayer() const { return Player; }
    // Nothing when the player has the owner's id; otherwise the object moves from the old
    // owner's list to the new one's (none for id 0, which also ends VisibleHold).
    virtual void SetPlayer(const PlayerPtr& player);
    // A hit by a shot or blast of the player's: its destruction will count for that player,
    // unless the player owns the object or is no one (id 0). Nothing once it is dead or dying.
    void CreditHit(const PlayerPtr& player);
    const PlayerPtr& GetCreditedPlayer() const { return CreditedPlayer; }
    // Own, Allied, Hostile and Visible against the current player.
    void UpdateRelation();
    // Both alliances non-zero and different.
    bool IsHostileTo(const objects::Player& player) const;
    bool IsDeadOrDying() const { return (Flags & (Dead | Dying)) != 0; }
    // A script's selectable mark (Alive): an own object may be selected while it is on.
    void SetSelectable(bool on) {
        Flags2 = on ? Flags2 | Alive : Flags2 & ~Alive;
        SetFlags(OwnSelectable, on && (Flags2 & Own) != 0);
    }

    // ---- Values of the desc and their operations; consuming and adding set StatusChanged.
    float GetMaxHealth() const { return Desc->Health; }
    float GetMaxFuel() const { return static_cast<float>(Desc->Fuel); }
    std::int32_t GetMaxAmmo() const { return Desc->Ammo; }
    std::int32_t GetDamageDiagramIndex() const { return Desc->DamageDiagramIndex; }
    void SetFuel(float fuel) { Fuel = fuel; }
    void SetAmmo(std::int32_t ammo) { Ammo = ammo; }
    void ConsumeFuel(float amount);
    void AddFuel(float amount);
    void ConsumeAmmo(std::int32_t n);
    void AddAmmo(std::int32_t n);
    bool IsTransient() const { return Kind == KindTransient; }
    // CargoChanged, cleared by the reading.
    bool TakeCargoChanged();
    void SetCarrier(const GameObjectPtr& carrier) { Carrier = carrier; }

    bool HasAttachedUnit() const { return static_cast<bool>(AttachedUnit); }

    // ---- Replacement of a destroyed object: an effect, a terrain decal and a ruin drawn from
    // the desc's lists (three synchronised draws whether or not a list is empty). A failure of
    // one is logged and the next made.
    void CreateRuinGameObject(bool falling, const math::vec3& direction);
    void CreateRuin() { CreateRuinGameObject(false, math::vec3()); }
    // What the replacements do when made: a detonation starts on the terrain type, a ruin takes
    // over the destroyed object's look (toppling away from the direction when falling). The
    // base does nothing.
    virtual void StartOnTerrain(std::int32_t /*terrainType*/) {}
    virtual void TakeOverLook(const GameObject& /*destroyed*/, bool /*falling*/, const math::vec3& /*direction*/) {}

    // ---- Model points, in the world.
    math::mat4x4 GetLocatorMatrix(std::int32_t index) const;
    math::vec3 GetLocatorPosition(std::int32_t index) const;
    math::vec3 GetPivotPosition(std::int32_t i) const;
    // The centre of the damage zone's box in object space; false without a model or for an
    // index outside the zones.
    bool GetDamageZoneOrigin(std::int32_t index, math::vec3& origin) const;
    virtual const std::wstring& GetModelName() const { return Desc->ModelFile; }

    // ---- Synchronised draws: each writes its history line, naming the object, first.
    // In [-a, a).
    float Random(float a);
    // In [0, a).
    float RandomHalf(float a);
    // In [0, n).
    std::int32_t RandomInt(std::int32_t n);
    std::int32_t RandomInt();

    // ---- Sounds and animation of the object.
    // Nothing for an empty scheme name.
    void PlaySound(const std::wstring& scheme, bool detached);
    void StopSound(const std::wstring& scheme);
    void StopSoundSchemes(const std::vector<std::wstring>& schemes);
    void StopSounds();
    // Only for an own object: "<country>.<event>" for an owner with a country, else the event.
    void PlayCountrySound(const std::wstring& event);
    void PlayAnimation(std::int32_t set);
    bool IsAnimationFinished() const;

    // "Name" (editable) and "Desc" (read-only) of this object.
    virtual std::unique_ptr<common::StructFieldDescriptor> CreateFieldDescriptor(
        const std::wstring& name);

    // ---- Commands (GameObjectQueues.cpp): each epoch one step of each queue's front command.
    // Live's part: the order queue's step unless Dead or Dying, then the state queue's. Inline,
    // as Live is: every object takes it every epoch.
    // A class without an order step of its own steps its order queue here, without the call.
    void StepCommandQueues() {
        const CommandHandlers& handlers = CommandHandlers::OfClass(m_handlerClass);
        if ((Flags & (Dead | Dying)) == 0) {
            if (handlers.OwnOrderStep) {
                ProcessOrderQueue();
            } else {
                StepQueue(OrderQueue, handlers);
            }
        }
        StepQueue(StateQueue, handlers);
    }
    // One step of the order queue's front command; a class's own runs it first.
    virtual void ProcessOrderQueue();
    // The number of the table of command handlers the object's steps use.
    std::uint16_t CommandHandlerClass() const { return m_handlerClass; }
    // The state queue's front command; "CommandQueue is empty!" for an empty queue.
    GameObjectCommandPtr GetStateCommand() const;
    // Every command of the queue is told to cancel.
    void CancelAllOrders();
    void CancelAllStateCommands();

    // The commands' handlers, in the order of the object's virtual table. Each reports through
    // the command's Status; a target comes as a reference of the handler's own. The base can
    // carry out none: it fails the command (status 4) and lets the target go.
    virtual void ChangeDislocation(GameObjectCommand& command, const math::vec3& position, float radius);
    virtual void Rotate(GameObjectCommand& command, const math::vec3& position);
    virtual void StopAll(GameObjectCommand& command);
    virtual void Assault(GameObjectCommand& command, const math::vec3& position, float radius);
    virtual void AttackPlace(GameObjectCommand& command, const math::vec3& position);
    virtual void AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& position);
    virtual void AttackFromHouse(GameObjectCommand& command, const math::mat4x4& fireTransform,
                                 const math::vec3& position, std::int32_t shots);
    virtual void ExecuteStateSwitch(GameObjectCommand& command, bool toBattle);
    virtual void ChangeMovingBehaviour(GameObjectCommand& command, std::int32_t value);
    virtual void ChangeFiringBehaviour(GameObjectCommand& command, std::int32_t value);
    virtual void ChangeSoldierBehaviour(GameObjectCommand& command, std::int32_t value);
    virtual void ChangeMovingStyle(GameObjectCommand& command, std::int32_t value);
    virtual void EnableMoving(GameObjectCommand& command, bool enabled);
    virtual void Board(GameObjectCommand& command, GameObjectPtr target);
    virtual void BoardToTrench(GameObjectCommand& command, GameObjectPtr trench, std::int32_t positionIndex);
    // The target may be empty: a connect order without one.
    virtual void Connect(GameObjectCommand& command, GameObjectPtr target);
    virtual void Disconnect(GameObjectCommand& command, const math::vec3& position);
    virtual void Load(GameObjectCommand& command, GameObjectPtr target);
    virtual void StartPlane(GameObjectCommand& command, GameObjectPtr plane, const math::vec3& position);
    virtual void UnloadAll(GameObjectCommand& command);
    virtual void UnloadAllScript(GameObjectCommand& command);
    virtual void UnloadLast(GameObjectCommand& command);
    virtual void Unload(GameObjectCommand& command, GameObjectPtr member);
    virtual void UnloadTo(GameObjectCommand& command, const math::vec3& position);
    virtual void Follow(GameObjectCommand& command, GameObjectPtr target, float distance);
    virtual void PrepareToTransport(GameObjectCommand& command, GameObjectPtr target);
    virtual void PrepareToBattle(GameObjectCommand& command, GameObjectPtr target);
    virtual void Refuel(GameObjectCommand& command, GameObjectPtr target);
    virtual void Supply(GameObjectCommand& command, GameObjectPtr target);
    virtual void Heal(GameObjectCommand& command, GameObjectPtr target);
    virtual void Repair(GameObjectCommand& command, GameObjectPtr target);
    virtual void RefuelFrom(GameObjectCommand& command, GameObjectPtr target);
    virtual void SupplyFrom(GameObjectCommand& command, GameObjectPtr target);
    virtual void Mine(GameObjectCommand& command, const math::vec3& position);
    virtual void MineSearch(GameObjectCommand& command);
    virtual void Demine(GameObjectCommand& command);
    virtual void BinocularView(GameObjectCommand& command, const math::vec3& position);

    // The commands the object offers the interface (CommandDescs.h); the base offers none.
    // For the object under the cursor (or the null object), the cursor's ray and the point
    // where it meets the ground.
    virtual GameObjectContextCommandDescPtr GetContextCommandDesc(const GameObjectPtr& target,
                                                                  const math::ray& cursor,
                                                                  const math::vec3& point);
    // Replaces the list's content with the object's order menu.
    virtual void GetOrderCommandDescs(OrderCommandDescList& list);
    virtual GameObjectContextCommandDescPtr GetStrategicContextCommandDesc(const GameObjectPtr& target,
                                                                           const math::vec3& point);
    virtual void GetStrategicOrderCommandDescs(OrderCommandDescList& list);

    // ---- The roles' reads.
    std::int32_t GetId() const override { return Id; }
    std::int32_t GetKind() const override { return Kind; }
    const std::wstring& GetName() const override { return Name; }
    std::uint32_t GetFlags() const override { return Flags; }
    std::uint32_t GetFlags2() const override { return Flags2; }
    void SetFlags(std::uint32_t mask, bool on) override;
    std::int32_t GetAllianceId() const override { return Player->AllianceId; }
    std::int32_t GetPlayerId() const override { return PlayerId; }
    float GetTransparency() const override { return Desc->Transparency; }
    std::int32_t GetVehiclePassability() const override { return Desc->VehiclePassability; }
    std::int32_t GetHumanPassability() const override { return Desc->HumanPassability; }
    const models::ModelInstance* GetModelInstance() const override {
        return Model.Model ? &Model : nullptr;
    }
    // The current position, and the movement the last published state made, read whole from
    // what ApplyChanges publishes with the state (any thread). The next state is the
    // simulation's to write while the sound worker runs, so the worker reads the published
    // movement rather than the next state.
    void GetPositionLocked(math::vec3& position) override;
    void GetVelocityLocked(math::vec3& velocity) override;
    // The movement of the running epoch, without the lock (simulation thread).
    void GetMoveDelta(math::vec3& delta) const;

    // The object's recursive critical section, for callers that pair operations across
    // threads; the sound worker's reads above need it not.
    void Lock() { m_lock.Enter(); }
    void Unlock() { m_lock.Leave(); }

    // The epoch step's members lie together at the front, in the object's first two lines (the
    // object starts a line): both passes touch those and the states, and no other member of
    // the base. The first line holds, after the bases' words, the flags, the number of the
    // class's table of command handlers and both queues, which is all a step of the queues
    // reads of an object with nothing queued or one command in each queue; Live reads the
    // second line too (the visible hold) and stamps LivedEpoch every epoch; ApplyChanges
    // publishes the motion. The queues keep their order of destruction.
    std::uint32_t Flags = 0;

private:
    // The number of the class's table of command handlers (CommandHandlers), which the family
    // template registers; 0, the table that runs each command's Execute, until then.
    std::uint16_t m_handlerClass = 0;
    // Where the family's current and next states lie, from the game object's address, as the
    // family template placed them (SetStatesAt); 0 until then. In the front's spare bytes, for
    // the epoch passes to ask for the states of the objects ahead without a virtual call.
    std::uint16_t m_currentStateAt = 0;

public:
    CommandQueue OrderQueue;
    CommandQueue StateQueue;
    std::int32_t Kind = KindNull;
    std::uint32_t Flags2 = 0;
    // The epoch of the last Live; never saved (a loaded game lives its next epoch first).
    std::int32_t LivedEpoch = -1;
    std::uint32_t ScriptFlags = 0;
    // Epochs a hideable object stays visible after it was last seen; in the line Live stamps.
    std::int32_t VisibleHold = 0;

private:
    // What the sound worker reads of the current state: its position and the movement that
    // brought it there.
    struct PublishedMotion {
        math::vec3 Position;
        math::vec3 Move;
    };
    common::SeqPublished<PublishedMotion> m_motion;
    bool m_moving = false;
    // Whether the motion holds a published position.
    bool m_positionPublished = false;
    // The class's table's OwnOrderStep, for Live to tell without reading the table whether it
    // has a step to take; true until the family template names its class.
    bool m_ownOrderStep = true;
    std::uint16_t m_nextStateAt = 0;
    // Raised by the simulation thread's publications and by every destruction.
    static inline std::atomic<std::uint64_t> s_positionRevision{0};

public:
    // ---- Behind the front, the members the epoch reads of many objects: identity, owner and
    // supplies and the animation's end in the line after the front, then the desc, the model, the owner player, the
    // visibility and effect lists, the carrier and the attached unit. The drawn matrix, the
    // script state, the names and the script's bookkeeping lie apart behind them: drawing, the
    // scripts and saving read those. Members go in reverse order of declaration (the carrier,
    // viewers and owner, then the model before the desc whose model it shows).
    alignas(64) std::int32_t Id = 0;
    std::int32_t PlayerId = 0;
    float Fuel = 0.0f;
    std::int32_t Ammo = 0;
    float Health = 0.0f;
    std::int32_t ViewerCount = 0;
    std::int32_t SeenByCount = 0;
    // Epochs the attached unit is held.
    std::int32_t AttachedUnitDelay = 0;
    std::int32_t TargetCost = 0;
    // A supplier's transfer: epochs left of the running repair and of each ammunition kind,
    // the restart marks that reload them at the next step, and whether the stock cannot pay a
    // full load of kind 1 (so kind 2 is served beside it). Stands supply as units do.
    std::int32_t RepairCountdown = 0;
    std::int32_t Ammo1Countdown = 0;
    std::int32_t Ammo2Countdown = 0;
    bool RestartRepair = false;
    bool RestartAmmo1 = false;
    bool RestartAmmo2 = false;
    bool StockShort = false;
    std::int32_t AnimationEndEpoch = 0;
    DescPtr Desc;
    // Its world matrix is always RenderMatrix.
    models::ModelInstance Model;
    PlayerPtr Player;
    // The player whose shot or blast hit the object last: its destruction counts for that
    // player (null when none, and once the object has left the game).
    PlayerPtr CreditedPlayer;
    std::vector<PlayerPtr> SeenBy;
    // Shown and hidden with the object.
    std::vector<partsys::ParticleSystemPtr> Effects;
    GameObjectPtr Carrier;
    // A unit riding on this object.
    GameObjectPtr AttachedUnit;

private:
    // The map's record of the sectors it filed the object in (SectorsFiledIn): out of the front
    // lines, read once an epoch for a unit whose sphere changed.
    mutable map::FiledSectors m_filedSectors;

public:

    // ---- The cold part.
    math::mat4x4 RenderMatrix;
    // The object's own script state; null until object scripting loads a script.
    std::unique_ptr<scripts::LuaState> Lua;
    std::wstring Name;
    std::wstring DescName;
    std::wstring AdditionalScript;
    std::wstring DieEventName;
    // 1 for soldiers, 3 for other objects with a model, 0 without one.
    float ModelFactor = 0.0f;
    // Calls into the script's state running now, and what they hold back (ScriptPendingBits).
    std::int32_t ScriptCalls = 0;
    std::uint32_t ScriptPending = 0;
    // 17 points, or null.
    std::unique_ptr<math::vec3[]> DebugCircle;

protected:
    // The simulation thread's: publishes the current position with its movement, to the sound
    // worker and to CurrentPosition. Every change of the current placement ends here: the epoch
    // step's with the state, any other (construction, activation, a restored save, a teleport)
    // through SetCurrentTransformation or the family template's SetCurrentState.
    [[gnu::always_inline]] void PublishMotion(const math::vec3& position, const math::vec3& move) {
        m_positionPublished = true;
        // Only the simulation thread publishes, so a plain increment serves; a locked one would
        // hold back the epoch pass's loads of the objects ahead at every object.
        s_positionRevision.store(s_positionRevision.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        m_motion.Publish(PublishedMotion{position, move});
        // Not zero: some component's bits other than its sign are set, as move == 0 is false
        // for anything but zeros of either sign.
        std::uint32_t x, y, z;
        std::memcpy(&x, &move.x, sizeof(x));
        std::memcpy(&y, &move.y, sizeof(y));
        std::memcpy(&z, &move.z, sizeof(z));
        m_moving = ((x | y | z) << 1) != 0;
    }
    // Whether the last published movement was not zero (simulation thread).
    bool IsPublishedMoving() const { return m_moving; }
    // The family template's, once its states exist: where they lie in the object.
    void SetStatesAt(const GameObjectState& current, const GameObjectState& next) {
        m_currentStateAt = OffsetOf(current);
        m_nextStateAt = OffsetOf(next);
    }
    // The family template's: the number of its class's table of command handlers.
    void SetCommandHandlerClass(std::uint16_t handlerClass) {
        m_handlerClass = handlerClass;
        m_ownOrderStep = CommandHandlers::OfClass(handlerClass).OwnOrderStep;
    }
    // One step of the queue's front command, through the class's table.
    void StepQueue(const CommandQueue& queue, const CommandHandlers& handlers) {
        if (!queue.empty()) {
            queue.front()->Dispatch(*this, handlers);
        }
    }

    // Whether the script defines the hook of the ScriptFlags bit.
    bool ScriptDefines(std::uint32_t hook) const { return (ScriptFlags & hook) != 0 && Lua; }
    // Whether the script takes a blast itself: the zones' hook when it hit zones, else the
    // splash hook.
    bool ScriptTakesSplash(const std::vector<models::ZoneHit>& hits) const {
        return ScriptDefines(hits.empty() ? ScriptChecksSplashDamage : ScriptChecksSplashDamageZones);
    }

    common::CriticalSection m_lock;
    std::unique_ptr<GameObjectSaveState> SaveState;
    // Whether the record read held the next state: restoring keeps both states as read.
    bool NextStateRead = false;
    // What the record of version 5 on names by id: its queues made commands again, and from
    // version 7 the attached unit and the credited player (GameObjectArchive.cpp).
    void TakeSavedLinks();
    // The pending marks the record of version 5 held (and the kept ones of version 7), and the
    // marks they stand for.
    std::uint32_t ReadPendingFlags = 0;
    std::uint32_t ReadFlagsMask = PendingFlagsMask;

public:
    // Whether the object resumes a saved game with both states as its record held them: its
    // activation applies no change (the next epoch applies what the saved one computed).
    bool ResumesSavedStates() const { return Resuming && NextStateRead; }
    // A saved game's object once activated again: the marks its record held (the last epoch's
    // for the next ApplyChanges, its sight) as they were saved; nothing for an older record.
    void ResumePendingFlags() {
        if (NextStateRead) {
            Flags = (Flags & ~ReadFlagsMask) | ReadPendingFlags;
        }
    }

private:
    // 0 (not known) for a state that lies beyond what the offset can hold.
    std::uint16_t OffsetOf(const GameObjectState& state) const {
        const std::ptrdiff_t at = reinterpret_cast<const char*>(&state) - reinterpret_cast<const char*>(this);
        return at > 0 && at <= 0xffff ? static_cast<std::uint16_t>(at) : std::uint16_t{0};
    }
    const GameObjectState* PlacedState(std::uint16_t at) const {
        return at != 0 ? reinterpret_cast<const GameObjectState*>(reinterpret_cast<const char*>(this) + at) : nullptr;
    }
    void RefilePlacement();
    // What both animation updates do after the placement: the desc's rotating frames turned,
    // the frame hierarchy updated, the effects shown or hidden.
    void AnimateModel();
    void AddObjectError(const std::wstring& name, const std::wstring& message);
    void CountLoss();
};

}  // namespace objects
