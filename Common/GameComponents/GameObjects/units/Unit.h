#pragma once
// The base of every object that moves, fights or carries others: the ten unit families derive
// from it through the family template (GameObjectLeaf.h). Beyond the game object it holds its
// crew and passengers, the links to the units connected before and behind it, a path and the
// movement's state, an armament, behaviours, the battle or march configuration and the particle
// effects at model locators.
//
// A unit is made by the factory (the desc's set-up, then its crew) or read from an archive (the
// desc's set-up, then its save record), activated, lives an epoch at a time and is destroyed
// with its last reference. Inconsistent desc data is a common::failure whose text begins with
// "Common/GameComponents/GameObjects/Unit" and the line; the object is then not made.
//
// The callbacks name virtual operations of the unit (null: none); they are never saved.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/units/Armament.h"
#include "GameComponents/GameObjects/units/Cargo.h"
#include "GameComponents/GameObjects/units/Group.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/GameObjects/units/UnitTypes.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/map/Cell.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/Path.h"
#include "GameComponents/map/PathUnit.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace objects {

class Unit;
struct StepMemoEntry;
using UnitPtr = common::counted_ptr<Unit>;

// A unit's interaction target. Every change of any unit's is counted, so that a unit can tell
// that none changed since it last looked: its neighbour refresh leaves out the units whose
// target it is.
class InteractionLink {
public:
    InteractionLink() = default;
    InteractionLink(const InteractionLink& other) : m_target(other.m_target) { Changed(); }
    InteractionLink& operator=(const InteractionLink& other) { return *this = other.m_target; }
    InteractionLink& operator=(const GameObjectPtr& target) {
        m_target = target;
        Changed();
        return *this;
    }
    void reset() {
        m_target.reset();
        Changed();
    }
    GameObject* get() const { return m_target.get(); }
    GameObject* operator->() const { return m_target.get(); }
    GameObject& operator*() const { return *m_target; }
    explicit operator bool() const { return static_cast<bool>(m_target); }
    operator const GameObjectPtr&() const { return m_target; }

    // How many changes every unit's target has seen.
    static std::uint64_t Changes() { return Counter().load(std::memory_order_relaxed); }

private:
    static void Changed() { Counter().fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<std::uint64_t>& Counter() {
        static std::atomic<std::uint64_t> count{0};
        return count;
    }

    GameObjectPtr m_target;
};

class Unit : public GameObject, public UnitTypes, public map::PathUnit {
public:
    // Told a result code (movement, following, service events).
    using ResultCallback = void (Unit::*)(std::int32_t code);
    // Told how a gun's aiming ended.
    using AimResultCallback = void (Unit::*)(std::int32_t gun, std::int32_t code);

    // Read from an archive, and the leaves' default constructors: the family's kind and flags.
    Unit(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2);
    // The factory's.
    Unit(const std::wstring& descName, std::int32_t id, std::int32_t kind, std::uint32_t flags,
         std::uint32_t flags2);
    ~Unit() override;

    // "GameObject", "Crew", "Passengers" and the three behaviours; older versions as documented
    // in UnitArchive.cpp. Instantiated there for the game's archives.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    // What the unit record holds from version 4 on: the members of the running unit that no
    // desc gives (timers, movement and order progress, the path, the guns' and turrets' motion,
    // the callbacks its movement and aiming report to), so that a loaded game goes on as it
    // would have; version 5 adds the count of enemies around, version 6 which path points lie in a
    // cell of the map. The objects it names go apart,
    // as ids (UnitArchive.cpp).
    template <class Archive>
    void SerializeRunningState(Archive& archive, unsigned int version);
    // The running members as bytes, and taken back from them: a saved game's unit keeps them
    // through its rebuilding from the desc.
    std::string KeepRunningState();
    void TakeRunningState(const std::string& kept);
    // The ids of the objects the running members name, and those objects found by them once
    // every object of the saved game exists (a missing one is none).
    std::vector<std::int32_t> RunningLinkIds() const;
    void ResolveRunningLinks(const std::vector<std::int32_t>& ids);

    const UnitDesc& GetUnitDesc() const { return static_cast<const UnitDesc&>(*Desc); }
    // The family template's states, as the unit's.
    const UnitState& CurrentUnitState() const { return static_cast<const UnitState&>(CurrentState()); }
    const UnitState& NextUnitState() const { return static_cast<const UnitState&>(NextState()); }
    UnitState& CurrentUnitState() { return static_cast<UnitState&>(CurrentState()); }
    UnitState& NextUnitState() { return static_cast<UnitState&>(NextState()); }

    // ---- Set-up.
    // The game object's, then the crew made.
    void InitializeNew() override;
    // The game object's, then the unit's values of the desc: the random countdowns (two
    // synchronised draws), the capabilities, the crew and passenger places, the waterline,
    // trace and exhaust locators and the supply boxes.
    void ReinitializeFromDesc() override;

    // ---- Save states: the members' first (written before the carrier's, resolved after it).
    void StoreSaveState() override;
    // The members let go of theirs with the unit.
    void ReleaseSaveState() override;
    // Leaves the visibility tracker's count, restores itself, keeps at most the desc's crew and
    // passengers and restores them aboard.
    void RestoreFromSaveState() override;
    // With its running members as read.
    void RestoreDeparted() override;
    // The ammunition, and the links before and behind, from the save record.
    void PostLoad() override;
    // Into the mission with its crew and passengers; seen by the visibility tracker unless it
    // has no model or rides in another object.
    void Activate() override;

    // ---- The epoch.
    // The game object's, the epoch's movement bits cleared, then the crew's and the passengers'.
    void ApplyChanges() override;
    // The tractor first (once an epoch), the game object's, the gun targets, the motion, the
    // fire loop, the members at their places, the unit driving in or out, the placement of the
    // cargo; a sinking unit then goes down, and at the bottom dies and leaves its ruin.
    void Live(std::int32_t epoch) override;

    // ---- Death (UnitDeath.cpp).
    // Stopped, the passengers put out alive (killed aboard a water unit), the crew killed, the
    // cargo exploding when the desc names an explosion and the unit still carries ammunition
    // or over a tenth of its fuel (a bad explosion desc is logged and skipped), then the game
    // object's death.
    void Die(bool createRuin) override;
    // A sinking death (ships, amphibians afloat): the roll and the drop of each epoch drawn, the
    // die event raised and the sinking flag set; Live then sinks the unit. Nothing for a unit
    // already dying or dead.
    virtual void BeginDeath();
    // One epoch of sinking, on the next state: true once the unit reached the bottom of the
    // water under it (height 0 where the map has no path grid).
    bool UpdateSinking();
    // The members at a model locator are put down there; then every member dies and the cargo
    // is emptied.
    void KillCargoAtLocators(objects::Cargo& cargo, const objects::Cargo::Places& places);
    void EjectPassengers();
    // The game object's, then every crew member's and passenger's.
    void AddViewer() override;
    void RemoveViewer() override;
    // Every link dropped (target, tractor and towed unit, neighbours, path, gun targets), the
    // members detached, then the game object's.
    void Detach() override;
    // Nothing for the owner's id; otherwise a group of another player lets the unit go, the unit
    // is seen anew for the new owner, and the crew and the passengers change owner with it; a
    // side the computer plays gives the unit the moving behaviour MovingFree (not a restored unit,
    // whose saved behaviour stands).
    void SetPlayer(const PlayerPtr& player) override;

    // ---- The script group: at most one, which lists the unit too.
    // Only for another group (none included): the old group removes the unit ("OnRemoveUnit"),
    // the new one appends it ("OnAddUnit"), then the crew and the passengers follow, each
    // member in its turn with its own hooks.
    void SetGroup(const scripts::GroupPtr& group);
    const scripts::GroupPtr& GetGroup() const { return m_group; }

    // ---- Drawing and animation (UnitDrawing.cpp), once a frame: the members at their locators
    // and the unit driving in or out are drawn and animated with their carrier.
    // When shown (drawable, not removed): the game object's, then the members at locators and
    // the unit driving in or out.
    void Render() override;
    void RenderShadow() override;
    // As Render, shown or not.
    void RenderEditor() override;
    // The game object's; under the bounds switch the path's points, each with a circle of the
    // unit's radius, and the bounds while blockers are shown: green when none, else red.
    void RenderDebug(render::LineBatch& lines) override;
    // The game object's step, the exhausts and traces at their locators, the gun motion, then
    // the members and the unit driving in or out animated at the drawn placement.
    void DoUpdateAnimation(float t) override;
    void UpdateAnimation(float t, const math::mat4x4& carrier, bool force) override;
    // The frame's step at the game clock's interpolation factor, or none when the last one left
    // the unit at rest (FrameStepRepeats) and nothing it reads was written since: no write that
    // SeatRecords counts, the same flags (the stale drawn placement aside, which the step only
    // takes off), the unit's bones as they were built, the members at their seats still riding
    // plainly on the same records, and, where the drawn placement is to be rebuilt, one
    // rebuilt at this very game time. Then the frame gives what the step would give, bit for
    // bit; the drawing still queues everything.
    void UpdateAnimationNow() override;
    // Whether the frame step just run would give exactly what it gave when run again with
    // nothing it reads written meanwhile. None unless the family says so: a family whose step
    // is the unit's own answers with UnitStepRepeats and its own conditions.
    virtual bool FrameStepRepeats() const { return false; }
    // The unit's part of it, for the unit's own step: seen in a view and not carried, its drawn
    // placement left fresh, no gun motion, rotating frame or timed effect, nothing driving in
    // or out.
    bool UnitStepRepeats() const;
    // The drawn placement between the current and the next state's render transformations.
    void InterpolateRenderTransformation(float t) override;
    // As InterpolateRenderTransformation, then carried by the carrier's drawn placement.
    void InterpolateAt(float t, const math::mat4x4& carrier) override;
    // The effects at their model locators on the drawn placement, shown or hidden; a water
    // unit's traces never below the water line (height 0).
    void PlaceExhausts(bool effectsOn);
    void PlaceTraces(bool effectsOn);
    // Unseen: drawn nowhere, the unit's effects at its current state's placement, shown or
    // hidden; the next frame that draws it interpolates its placement anew.
    void PlaceEffectsUnseen(bool effectsOn);
    // Shown and in some view, or on water: the unit's particle effects are on.
    bool EffectsVisible() const;
    // The game object's; out of every view no frame places the exhausts and traces any more:
    // they are hidden, or, on water where they stay on, follow the current state's placement.
    void UpdateVisibleState() override;
    // Placed: the pending placement done, the drawn placement and the cargo follow.
    void FixPlacement() override;
    // Whether the unit, seated at a model locator of a carrier, draws and animates there as its
    // model alone at a placement that stays put between the epochs: a family whose seated
    // drawing is the unit's own (DrawsAtSeatAsAUnit), no gun motion, rotating frame, effect,
    // exhaust or trace, carrying nothing, its drawn placement the same in both states and
    // rebuilt every frame (PlacementChanged, which only its next re-filing takes off). Then
    // its carrier's frame sets its matrices to `seat` times the carrier's drawn placement and
    // draws its model without reaching into the rest of it; `seat` is its next state's drawn
    // placement.
    bool RidesPlainly(math::mat4x4& seat) const;
    // Whether the family draws and animates at a seat as the unit does (RidesPlainly).
    virtual bool DrawsAtSeatAsAUnit() const { return false; }

    // ---- Small operations.
    virtual std::int32_t GetAmmo1() const { return Armament.Ammunition1; }
    virtual std::int32_t GetAmmo2() const { return Armament.Ammunition2; }
    virtual std::int32_t GetMaxAmmo1() const { return GetUnitDesc().ArmamentDesc.Ammo1; }
    virtual std::int32_t GetMaxAmmo2() const { return GetUnitDesc().ArmamentDesc.Ammo2; }
    virtual void PlaySelectionSound();
    // Not while an amphibian floats: cargo leaves where the ground under it is dry, or where
    // the map has no path grid.
    bool CanUnloadHere() const;
    bool CanTransferSoldiers() const override { return CanUnloadHere(); }
    // Boarding takes the same ground as leaving.
    bool CanTakeSoldier() const override { return CanUnloadHere(); }
    bool CanTakeVehicle() const override { return CanUnloadHere(); }
    bool CanTransferUnits() const override { return CanUnloadHere(); }
    // The engine runs down an unload ramp; a unit that cannot drive by itself stops it after.
    void OnUnloadRamp(bool starting) override;
    void WalkClearTo(const math::vec3& goal) override { SetMoveGoal(goal, 0.0f, nullptr); }
    // While it prepares for battle or transport (MoveHeldByLink).
    bool RefusesPlayerOrders() const override { return (MovingFlags & MoveHeldByLink) != 0; }
    // The path grid's cell under the current position; null without a grid.
    map::CellPtr GetCell() const;
    // The first fire locator of the gun; -1 for a gun the desc lacks or one without locators.
    virtual std::int32_t GetGunFireLocator(std::int32_t gun) const;
    void SetVisibleRange(float factor, bool apply);
    // Starts a rock of the drawn model at the locator (-1: the whole unit).
    void SetStateTimer(std::int32_t locator, float power);
    // Counts a failed path search; true once the unit should give up.
    bool CountPathfindFailure();
    void SetUnitFlags(std::uint32_t bits, bool on) { UnitFlags = on ? UnitFlags | bits : UnitFlags & ~bits; }
    void SetAnimationSet(std::int32_t index) { Model.SetAnimationSet(index); }
    virtual void SetPath(const map::PathPtr& path) { Path = path; }
    // Both owners in one non-zero alliance; two units of one player without one are not.
    bool IsAlly(const GameObject& other) const;
    // Both owners in alliances, and not the same one.
    bool IsEnemy(const GameObject& other) const;
    // Its carrier is a trench.
    bool IsInTrench() const { return Carrier && Carrier->GetLeafId() == TypeTrench; }
    // ---- The behaviour settings (UnitBehaviour.cpp). Each change is told first to the unit's
    // script, through its global function of the operation's name, which still reads the old
    // value; then it is stored whatever the script did.
    void SetMovingBehaviour(std::int32_t value);
    void SetFiringBehaviour(std::int32_t value);
    // 1 Prone, 2 Crouch, 3 Stand; a soldier takes its stance.
    virtual void SetSoldierBehaviour(std::int32_t value);
    // A unit under way and not suspended plans its path again in the new style.
    void SetMovingStyle(std::int32_t value);
    // The object's environment, then the table "unit".
    void RegisterLua() override;
    // The script's "ResetIdle": the unit has started an active order.
    void ScriptResetIdle();
    // ResetIdle when the order first runs: for any order, or (anyOrigin false) only for one of a
    // player or of the computer side (origins 0 and 1), whose starts a script did not order itself.
    void ResetIdleOnStart(const GameObjectCommand& command, bool anyOrigin);
    // The game object's six lines, then the armament's, the movement's and the aiming's.
    void DebugDump() override;

    // ---- Crew and passengers.
    bool HasCrewPlaces() const { return Crew.Capacity > 0; }
    bool HasPassengerPlaces() const { return Passengers.Capacity > 0; }
    // Places for a crew, none aboard and none sent out.
    bool IsCrewMissing() const { return Crew.Capacity > 0 && Crew.IsEmpty() && !CrewMember; }
    virtual bool CanMove() const { return (Capabilities & CanMoveBit) != 0 && !IsCrewMissing(); }
    virtual bool CanTurn() const { return (Capabilities & CanTurnBit) != 0 && !IsCrewMissing(); }
    virtual bool CanFire() const { return (Capabilities & HasGunsBit) != 0 && !IsCrewMissing(); }
    // A soldier whose desc lets it crew.
    virtual bool CanBeCrew(GameObjectPtr object) const;
    // Any soldier rides along.
    virtual bool CanBePassenger(GameObjectPtr object) const;
    // The crew aboard and the member sent out.
    std::int32_t CountCrew() const { return Crew.GetCount() + (CrewMember ? 1 : 0); }
    bool HasFreeCrewPlace() const { return Crew.Capacity - CountCrew() > 0; }
    // As crew with a crew place free, else as passenger with a passenger place free.
    bool CanAccept(const GameObjectPtr& candidate) const;
    // Each member's seated pose from its place in the desc.
    void AssignCrewLocators();
    // The pose the carrier seats this unit in (a cargo descriptor's Animation, -1 none).
    virtual void SetCrewPose(std::int32_t pose) {
        CargoPose = pose;
        SeatRecords::Changed();
    }
    // The last crew member gone: guns, sounds and actions stopped, the member sent out
    // released, the passengers put outside and the unit left to the null player.
    void Abandon();
    // Whether the member may leave where the unit stands: soldiers by the soldiers' test,
    // others by the other units'.
    bool CanUnloadHereFor(const GameObject& member) const;
    // The world placement of the next seat of the crew or the passengers: the seat locator's
    // matrix times the current one, the current one for a seat without a locator.
    math::mat4x4 GetSeatPlacement(bool crew) const;
    // A crew member with the id, else a passenger with it, else the null object.
    GameObjectPtr GetCargoMember(std::int32_t id) const override;
    // Makes the desc's crew, in place order with consecutive ids.
    virtual void InitializeCrew();
    // The object rides in this unit for its owner, at the index (the end for one outside).
    virtual void InsertCrewMember(const GameObjectPtr& object, std::int32_t index);
    virtual void InsertPassenger(const GameObjectPtr& object, std::int32_t index);
    // As Insert, for an object that came from the map: it leaves the visibility tracker first.
    virtual void LoadCrewMember(const GameObjectPtr& object, std::int32_t index);
    virtual void LoadPassenger(const GameObjectPtr& object, std::int32_t index);
    // Appends an object not yet aboard; its flags, owner and carrier are left as they are.
    void AddCrew(const GameObjectPtr& object);
    void AddPassenger(const GameObjectPtr& object);
    // Null when no passenger is a soldier.
    GameObjectPtr TakeFirstSoldierPassenger();
    // Out of the list and back on the map behind the unit.
    void UnloadCrewMember(const GameObjectPtr& object, bool injured);
    void UnloadPassenger(const GameObjectPtr& object, bool injured);
    // Takes the first n crew members out of the crew, without killing them.
    void KillCrewMembers(std::int32_t n);
    void ClearCargo();
    // The members at their places, every epoch, and the unit driving in or out on its ramp
    // while one is on it.
    virtual void PlaceCargo();
    // A unit driving in or out that has no place at a model locator: the carrier lives,
    // animates and draws it.
    bool IsAttachedUnitFree() const;
    // The scripts' unload orders: every passenger, then every crew member, over the ramp one
    // after the other (the unit is then abandoned); or only the last passenger. Each member
    // takes the desc's unload delay; an amphibian afloat refuses them.
    void UnloadAllScript(GameObjectCommand& command) override;
    void UnloadLast(GameObjectCommand& command) override;

    // ---- Cargo orders (UnitCargoOrders.cpp).
    // Riding: passenger state, the view of a house's garrison or none, and no motion.
    void LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) override;
    // Out: seen for its owner again; a mobile unit leaving a carrier with an unload ramp drives
    // down it and walks on to the placement.
    void UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) override;
    // The game object's, then the desc's experience per wound.
    void ApplyDamage(float damage) override;
    void Board(GameObjectCommand& command, GameObjectPtr target) override;
    // What a carrier asks of the units boarding it: the point they head for instead of the
    // carrier itself (none: the carrier), and whether it takes none where it is now. A unit
    // has neither.
    virtual std::optional<math::vec3> GetBoardingPoint() const { return std::nullopt; }
    virtual bool RefusesBoarders() const { return false; }
    void Load(GameObjectCommand& command, GameObjectPtr target) override;
    void Unload(GameObjectCommand& command, GameObjectPtr member) override;
    void UnloadAll(GameObjectCommand& command) override;
    void UnloadTo(GameObjectCommand& command, const math::vec3& position) override;
    void StartPlane(GameObjectCommand& command, GameObjectPtr plane, const math::vec3& position) override;
    // The member sent out to hand over supplies is no longer held: it stays outside.
    virtual void ReleaseSupplier();
    // The seated pose SetCrewPose gave.
    std::int32_t CargoPose = -1;

    // ---- Supply transfer (UnitSupply.cpp): one epoch of a transaction each; true when it is
    // over, the message then the supplier's acknowledge event to play (a stand gives none).
    // Fuel at the supplier's rate until the receiver is full or the supplier would fall below
    // its critical reserve (a stand: below empty).
    static bool RefuelStep(Unit& receiver, GameObject& supplier, std::wstring& message);
    // One health point every cost / rate epochs for the receiver's repair cost, or the rate
    // every epoch when the cost is below it.
    static bool RepairStep(Unit& receiver, GameObject& supplier, std::wstring& message);
    // Kind 1 first, kind 2 beside it only while the stock cannot pay a full load of kind 1; a
    // supply unit receiving fills its stock instead of kind 1.
    static bool SupplyStep(Unit& receiver, GameObject& supplier, std::wstring& message);
    // The healer's kind-2 counter pays the rate in health.
    bool HealStep(GameObject& receiver, std::wstring& message);

    // ---- Services (UnitServices.cpp). A service runs in UOS_Servicing: an order's handler
    // steps the transfer each epoch; an automatic one has no command and is stepped by
    // ServiceCallback from the approach of its partner.
    void Refuel(GameObjectCommand& command, GameObjectPtr target) override;
    void Supply(GameObjectCommand& command, GameObjectPtr target) override;
    void Heal(GameObjectCommand& command, GameObjectPtr target) override;
    void Repair(GameObjectCommand& command, GameObjectPtr target) override;
    void RefuelFrom(GameObjectCommand& command, GameObjectPtr source) override;
    void SupplyFrom(GameObjectCommand& command, GameObjectPtr source) override;
    // The automatic service's callback: 1 partner out of reach, 2 in reach, 5 end.
    virtual void OnServiceEvent(std::int32_t code);
    // A free supply unit back to its post, to a stand when its own stock runs low, else to the
    // nearest unit of its owner in need.
    virtual void SelectAutoService();
    virtual void BeginService(const GameObjectPtr& partner, ResultCallback callback);
    // From the approach: the callback told whether the partner is in reach; true stops the
    // approach's step. False for an acknowledged order and for a unit that supplies nothing.
    virtual bool CheckServiceRange();
    // True when the partner is lost (dead, another owner's, or the unit too far from its
    // post): the service has then ended.
    bool CheckServicePartner();
    void EndService();
    // The last crew member steps out towards the point to hand the supplies over; recalled
    // when alive he takes the crew's next seat again.
    virtual void SendSupplierOut(const math::vec3& point);
    virtual void RecallSupplier();
    // A Doctor takes its patient in as a passenger once per service, and lets it out at the end.
    void TakePatientIn(const GameObjectPtr& patient);
    void LetPatientOut(const GameObjectPtr& patient);
    bool PatientInside = false;

    // ---- Command menus (UnitMenus.cpp).
    GameObjectContextCommandDescPtr GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                          const math::vec3& point) override;
    void GetOrderCommandDescs(OrderCommandDescList& list) override;
    // Only for an object with the strategic flag: attacks and moves at priority 10.
    GameObjectContextCommandDescPtr GetStrategicContextCommandDesc(const GameObjectPtr& target,
                                                                   const math::vec3& point) override;
    void GetStrategicOrderCommandDescs(OrderCommandDescList& list) override;

    // ---- Guns: the set-up and model binding, what the armament tells others.
    // Capability bits of the guns and the fire flag of a burst sound two guns share.
    static constexpr std::uint32_t CanFireDirectBit = 0x80;
    static constexpr std::uint32_t CanFireBallisticBit = 0x100;
    static constexpr std::uint32_t CanFireZenithBit = 0x200;
    static constexpr std::uint32_t SharedBurstSound = 0x800;
    // Checks the desc's armament against the model and binds the turret, stock and barrel bones;
    // a unit without a model binds none (-1). Throws common::failure on a bad desc.
    void SetUpGuns();
    // The armament's changed next angles and recoils into the model's bones, then the bones
    // rebuilt.
    void ApplyGunMotion();
    // Turrets and stocks drawn between their current and next angles.
    void InterpolateGunMotion(float fraction);
    virtual bool IsOutsideGunDeadZone(const math::vec3& point, std::int32_t gun) const;
    virtual bool HasGunOption() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireDirect); }
    virtual bool HasBallisticGun() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireBallistic); }
    virtual bool HasZenithGun() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireZenith); }

    // ---- The fire loop: attacks, aiming, the infantry scan, ends and stops of attacks, and the
    // shots. Every draw is the object's synchronised one.
    // The unit state flags of the two attack order marks (the acknowledge bit is the orders').
    static constexpr std::uint32_t OrderMarkABit = 0x2;
    static constexpr std::uint32_t OrderMarkBBit = 0x8;
    // FireFlags: a soldier's two aiming phases, a gun aiming.
    static constexpr std::uint32_t SoldierAimPhaseA = 0x1;
    static constexpr std::uint32_t SoldierAimPhaseB = 0x2;
    static constexpr std::uint32_t GunAimingBit = 0x20;
    // The codes the aim callback is told: aimed, the unit should hold; the gun finished.
    static constexpr std::int32_t AimHold = 2;
    static constexpr std::int32_t AimFinished = 4;
    // The distance measured when the last attack started.
    float AttackDistance = 0.0f;

    // Starts a burst on the gun at the object (offset in its own space) or, for the null
    // object, at the point; false when the ammunition, the range or the aim forbid it.
    bool StartGunAttack(std::int32_t gun, GameObjectPtr target, const math::vec3& offset, const math::vec3& point);
    // A burst without checks.
    void ResetGunTimer(Armament::Gun& gun);
    // Turret aiming where the turret's limits allow it, else the whole unit's.
    bool AimGun(Armament::Gun& gun, const math::vec3& target);
    bool AimWholeUnit(Armament::Gun& gun, const math::vec3& target);
    // Enough ammunition for the largest burst the gun may draw.
    bool HasAmmoForBurst(std::int32_t gun) const;
    bool IsTurretBusy(std::int32_t turret) const;
    bool IsStandingStill() const;
    // The working guns' aim points on their targets; an attack whose object is gone ends.
    void TrackGunTargets();
    // The per-epoch fire loop.
    void FireUpdate();
    void EndGunAttack(Armament::Gun& gun, std::int32_t turret);
    void ResetGun(Armament::Gun& gun, std::int32_t turret);
    void StopAllGuns();
    // Only while an ordered attack runs.
    void StopAttack();
    // Takes the target from one gun (nothing for an index outside the guns).
    void StopGun(std::int32_t gun);
    // The guns that aim by turning the whole unit.
    void StopWholeUnitGuns();
    // The follow callback of a unit closing in to fire: told 0 when the approach ended short.
    void StopAllGunsUnlessKept(std::int32_t keep);
    void ResetGuns();
    void MarkOrderGunA(Armament::Gun& gun);
    void MarkOrderGunB(Armament::Gun& gun);
    void CallAimCallback(std::int32_t gun, std::int32_t code);
    // 1 + experience x 0.0001 x (factor - 1).
    float ScaleByExperience(float factor) const;
    // A crewed unit's experience is its crew's: the members' mean (0 without crew); what it
    // gains is shared out among them, and a value set is every member's. The soldier keeps his own.
    virtual float GetExperience() const;
    virtual void AddExperience(float amount);
    virtual void SetExperience(float value);
    // The soldier's action animations follow its gun; other units have none.
    virtual void OnGunAimWhileMoving(bool /*engaged*/) {}
    virtual void OnGunIdle(bool /*engaged*/) {}
    virtual void OnGunAiming(bool /*engaged*/) {}
    virtual void OnGunFiring(bool /*engaged*/) {}
    // The pose an attack order's aiming puts the unit in; only the soldier has one.
    virtual void TakeFirePosition() {}
    // The world transform a garrison soldier fires from; the soldier's own.
    virtual math::mat4x4 GetHouseFireMatrix() const { return CurrentState().Transformation.Matrix; }
    // A march or battle switch: started once, done when the switch's animation has finished,
    // the desc's stopped animation then set.
    void ExecuteStateSwitch(GameObjectCommand& command, bool toBattle) override;
    // A unit lays, searches and clears no mines: a new command fails.
    void Mine(GameObjectCommand& command, const math::vec3& position) override;
    void MineSearch(GameObjectCommand& command) override;
    void Demine(GameObjectCommand& command) override;

    // ---- Shots.
    // The fire delay: true once it has run out (a gun not engaged is always ready).
    bool IsReadyToShoot(Armament::Gun& gun);
    // One fire step of a ready gun; sets or clears GF_BurstDone.
    void FireStep(Armament::Gun& gun);
    // Creates the shell object and launches it toward the dispersed target.
    virtual void Fire(Armament::Gun& gun, const std::wstring& shellDesc, const std::wstring& detonationDesc,
                      const math::mat4x4& world);
    // A pending ray shot at a ground point or at an aircraft.
    void GroundShot(Armament::Gun& gun, const math::vec3& target);
    void AirShot(Armament::Gun& gun, const math::vec3& target);
    // Traces one leg; true when something was hit (the explosion may still wait for the flight).
    bool ExplosionOnRay(Armament::Gun& gun, const math::vec3& from, const math::vec3& to, bool antiAir);
    void CreateExplosion(Armament::Gun& gun, const std::wstring& name, const math::vec3& point, float distance,
                         std::int32_t terrainType);
    void UpdateRecoil(Armament::Gun& gun);
    void ConsumeAmmo(std::int32_t gun);
    // The model transform of the gun's first fire locator (identity without one), and its
    // world position.
    math::mat4x4 GetGunLocatorTransform(std::int32_t gun) const;
    math::vec3 GetGunMuzzle(std::int32_t gun) const;

    // ---- Attack orders and the automatic target search (UnitAttack.cpp, UnitTargeting.cpp).
    // FireFlags of the attack orders: the target within reach, closing in started, aiming
    // started.
    static constexpr std::uint32_t TargetInReachBit = 0x100;
    static constexpr std::uint32_t ApproachStartedBit = 0x200;
    static constexpr std::uint32_t AimStartedBit = 0x400;
    // Both orders fail with "CommandFailed" or "FireFailed"; see UnitAttack.cpp.
    void AttackPlace(GameObjectCommand& command, const math::vec3& point) override;
    void AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& point) override;
    // The best hostile target the owner sees within the alarm range (three times it for the
    // aircraft a zenith gun may fire at), handed to the gun that should fire at it.
    virtual void SelectAutoTarget();
    // The gun's target: an object (offset in its own space) or a point. A turret-less gun of a
    // land unit reports itself aimed at once; a gun aiming with the whole unit turns it.
    virtual void AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun,
                          AimResultCallback callback);
    void AimGunAtPoint(const math::vec3& point, std::int32_t gun, AimResultCallback callback);
    // The gun that should fire at the object (by the priority table, the first among equals),
    // or -1.
    std::int32_t ChooseGun(const GameObjectPtr& target, const math::vec3& point);
    // Guns beyond this index are never chosen.
    static constexpr std::int32_t MaxChosenGuns = 32;
    virtual bool CanGunReach(std::int32_t gun, float distance) const;
    // Whether the attack can go on: the gun reaches the target, or the unit starts closing in.
    bool ApproachForFire(std::int32_t gun, const math::vec3& point, const GameObjectPtr& target);
    // The gun of the running attack-object order, the distance an attack-place order closes
    // in to, the hostile objects the last automatic search counted.
    std::int32_t AttackGun = -1;
    float ApproachDistance = 0.0f;
    std::int32_t EnemyCount = 0;

    // ---- Damage (UnitDamage.cpp, UnitDamageParts.cpp). Shots, explosions and plain damage
    // reach the health through the armour of the damage zone hit, feed that zone's damage part
    // and darken the model; the unit dies when its health runs out. A script hook for the kind
    // of damage decides alone instead.
    struct DamagePart;
    using PartHandler = void (Unit::*)(DamagePart& part, float amount);
    using PartDestroyedHandler = void (Unit::*)(DamagePart& part);
    enum DamagePartKind : std::int32_t {
        PartFront = 1,
        PartBack = 2,
        PartTurret = 3,
        PartLeftTrack = 4,
        PartRightTrack = 5,
        PartChassis = 6,
        PartCargo = 7,
        PartCrew = 8,
    };
    // One part of the model that takes damage of its own: past its threshold (none for 0) its
    // destroyed handler runs on every further hit; shares of what it takes go to the crew, the
    // passengers and the effect handler.
    struct DamagePart {
        std::int32_t Kind = 0;
        float Damage = 0.0f;
        float Threshold = 0.0f;
        float CrewFactor = 0.0f;
        float PassengerFactor = 0.0f;
        float EffectFactor = 0.0f;
        float SplashFactor = 1.0f;
        float DeathFactor = 1.0f;
        std::int32_t IntactGroup = -1;
        std::int32_t DestroyedGroup = -1;
        std::int32_t CurrentGroup = -1;
        PartHandler CrewHandler = nullptr;
        PartHandler PassengerHandler = nullptr;
        PartHandler EffectHandler = nullptr;
        PartDestroyedHandler DestroyedHandler = nullptr;
        bool Destroyed = false;

        // Splash damage is scaled by SplashFactor first; effects follow direct hits only.
        void TakeDamage(Unit& unit, float amount, bool splash);
        // What a part takes besides the effect: its own damage, then the crew's and the
        // passengers' shares.
        void Absorb(Unit& unit, float amount);
    };
    // One per damage zone of the model: its armour and the part it feeds (-1 for none).
    struct ZoneRecord {
        std::int32_t Zone = 0;
        float Armour = 0.0f;
        std::int32_t Part = -1;
    };
    static constexpr std::size_t MaxListedParts = 16;
    // Unit state flags of destroyed parts: a track, the engine burning, the chassis.
    static constexpr std::uint32_t LeftTrackDownBit = 0x40;
    static constexpr std::uint32_t RightTrackDownBit = 0x80;
    static constexpr std::uint32_t BurningBit = 0x100;
    static constexpr std::uint32_t ChassisDownBit = 0x1000;
    // Epochs a destroyed track, engine and chassis keep their effect.
    static constexpr std::int32_t TrackRepairEpochs = 300;
    static constexpr std::int32_t BurningEpochs = 600;
    static constexpr std::int32_t ChassisRepairEpochs = 100;

    // A shot's hit; the zone is the model's damage zone the ray met (-1 for none).
    void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                             float distance) override;
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                             const math::vec4& sphere) override;
    // Damage already reduced: the health falls, the model darkens, the last hit kills.
    void ReceiveDamage(float damage) override;
    // Only the script's hook: a unit is not run over.
    void OnCollision(GameObject& other) override;
    float ScaleByHalf(float damage, float protection, float distanceFactor) const override;
    float DamageFactor(float damage, float protection, float attenuation) const override;
    // The listed parts the interface shows: the kind of the index-th (0 outside them) and its
    // damage over its threshold.
    float GetProtection(std::int32_t index, float& ratio) const override;
    virtual std::int32_t GetDamagePartCount() const { return PartOrderCount; }
    // The damage parts in their order: part i colours region i + 1 by its damage over its
    // threshold (none for a part without one).
    std::int32_t GetDamageZoneCount() const override { return static_cast<std::int32_t>(DamageParts.size()); }
    DamageZoneState GetDamageZoneState(std::int32_t zone) const override;
    // Builds the zone records and the parts from the desc's binding; a re-initialised unit
    // starts intact.
    void SetUpDamageParts();
    // The per-epoch timers of the destroyed track, engine and chassis.
    void UpdateDamageParts();
    void DamagePartsOnDeath(float amount);
    void RepairDamageParts(float amount);
    bool HasNoDamageZones() const { return DamageZones.empty(); }
    // The member at the index takes the damage; one then dead or dying is put outside. Nothing
    // for an index outside the members.
    void DoCrewDamage(std::int32_t index, float damage);
    void DoPassengerDamage(std::int32_t index, float damage);
    // The part handlers.
    virtual void DamageCrewByRatio(DamagePart& part, float amount);
    virtual void DamageCrewFlat(DamagePart& part, float amount);
    virtual void PassDamageToFront(DamagePart& part, float amount);
    virtual void OnPartDestroyed(DamagePart& part);
    virtual void OnLeftTrackDestroyed(DamagePart& part);
    virtual void OnRightTrackDestroyed(DamagePart& part);
    virtual void OnBackDestroyed(DamagePart& part);
    virtual void OnChassisDestroyed(DamagePart& part);
    virtual void DamagePassengers(DamagePart& part, float amount);

    std::vector<DamagePart> DamageParts;
    std::vector<ZoneRecord> DamageZones;
    std::int32_t PartOrder[MaxListedParts] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t PartOrderCount = 0;
    std::int32_t LeftTrackPart = -1;
    std::int32_t RightTrackPart = -1;
    std::int32_t BackPart = -1;
    std::int32_t ChassisPart = -1;
    float AshAmount = 0.0f;
    std::int32_t LeftTrackTimer = 0;
    std::int32_t RightTrackTimer = 0;
    std::int32_t BackTimer = 0;
    std::int32_t ChassisTimer = 0;
    std::int32_t DisabledParts = 0;
    // The movement capabilities the first disabling part took, given back when the last is mended.
    std::uint32_t PartDisabledCapabilities = 0;

    // ---- The record (the movement's members are the movement code's, the order members the
    // order processing's, the fire members the fire loop's).
    InteractionLink InteractionTarget;
    float InteractionDistance = 0.0f;
    std::int32_t InteractionCheckEpoch = -1;
    ResultCallback FollowCallback = nullptr;
    ResultCallback MoveCallback = nullptr;
    AimResultCallback AimCallback = nullptr;
    ResultCallback ServiceCallback = nullptr;
    // Saved as "Parent" and "Child" ids of the save record.
    UnitPtr Parent;
    UnitPtr Child;
    GameObjectPtr ServicePartner;
    objects::Armament Armament;
    std::uint32_t Capabilities = 0;
    std::uint32_t MovingFlags = 0;
    std::uint32_t FireFlags = 0;
    // The unit state flags; SetUnitFlags changes them.
    std::uint32_t UnitFlags = 0;
    std::int32_t OrderState = 0;
    std::uint32_t OrderProgress = 0;
    GameObjectPtr AutoTarget;
    // Where the group's moves measure the unit from: zero for a unit made new, its current
    // position when it was restored from a record of version 3 or older (version 4 keeps it).
    math::vec3 HomePosition;
    std::int32_t MicroAITimer = 0;
    std::int32_t SupplyTimer = 0;
    std::int32_t SuspendCount = 0;
    // The rock of the drawn model SetStateTimer starts.
    std::int32_t RockEpoch = 0;
    std::int32_t RockLocator = -1;
    float RockPower = 0.0f;
    // The drawn placement SetDrawnMatrix composed last and the parts it was composed of: a
    // vehicle standing still is drawn again between two epochs without composing it anew.
    struct ComposedPlacement {
        math::vec3 Position;
        math::vec3 Normal;
        float Angle = 0.0f;
        bool Valid = false;
        math::mat4x4 Matrix;
    };
    ComposedPlacement DrawnComposed;
    // One per desc entry; traces are null until started, exhausts made stopped.
    std::vector<partsys::ParticleSystemPtr> Traces;
    std::vector<partsys::ParticleSystemPtr> Exhausts;
    std::int32_t PathfindFailures = 0;
    map::PathPtr Path;
    std::int32_t NeighbourRefreshEpoch = 0;
    std::int32_t BlockedDeadline = 0;
    std::int32_t RetryEpoch = 0;
    std::int32_t SmoothingEpoch = 0;
    std::int32_t ObstacleRefreshEpoch = 0;
    std::int32_t FuelCountdown = 0;
    std::int32_t TraceTerrain = -1;
    float SpeedScale = 1.0f;
    std::int32_t MovingStyle = 0;
    std::int32_t DisableMovingCount = 0;
    std::int32_t SupplyLevel = 0;
    float LastGoalDistance = 0.0f;
    std::int32_t MovingBehaviour = MovingFree;
    std::int32_t FiringBehaviour = FiringFree;
    std::int32_t SoldierBehaviour = Stand;
    std::int32_t TryToFireTimer = 0;
    std::int32_t MainGun = 0;
    std::int32_t SharedBurstSoundCount = 0;
    std::int32_t AimingWholeUnitState = 0;
    std::int32_t BattleState = Battle;
    // Model frame indices of the turrets, stocks and barrels.
    std::vector<std::int32_t> TurretFrames;
    std::vector<std::int32_t> StockFrames;
    std::vector<std::int32_t> BarrelFrames;
    objects::Cargo Crew;
    objects::Cargo Passengers;

private:
    // What the last frame step that left the unit at rest saw; a count of 0 for none.
    struct FrameRest {
        std::uint64_t Revision = 0;
        std::uint32_t Flags = 0;
        // The game time, when that step rebuilt the drawn placement.
        bool Placed = false;
        float Time = 0.0f;
    };
    FrameRest m_frameRest;
    bool RestsThisFrame(bool placing, float time);

public:
    std::int32_t InfantryScanTimer = 0;
    std::int32_t AttackTimer = 0;
    // The model-space height of the desc's waterline locator (amphibians).
    float WaterlineHeight = 0.0f;
    // The desc's VisibleRange, scaled by SetVisibleRange.
    float VisibleRange = 0.0f;
    // Per epoch while sinking.
    float SinkingRoll = 0.0f;
    float SinkingDrop = 0.0f;
    // A crew member sent out of the unit, counted as crew while it is out.
    GameObjectPtr CrewMember;
    // In id order: the units found blocking the path, the units near enough to plan around
    // (objects::Unit only), the objects near enough to run into.
    map::ObjectSet Blockers;
    map::ObjectSet NearbyUnits;
    map::ObjectSet NearbyObjects;

    // ---- Movement (UnitMovement.cpp, UnitMotion.cpp, UnitPathCosts.cpp, UnitObstacles.cpp,
    // UnitEngine.cpp). A movement has a goal and an arrival radius; the unit plans a path on the
    // map's grid, drives along it epoch by epoch, keeps clear of other units, runs its engine,
    // fuel and traces, and tells MoveCallback once how the movement ended. Everything reads the
    // current state and writes the next one, and draws only through the object's synchronised
    // generator, so every peer moves its units alike.

    // The moving states, the MovingState of the unit's state.
    enum MovingStateValue : std::int32_t {
        UMS_Stopped = 0,
        UMS_Pathfinding = 1,
        UMS_PathfindingFailed = 2,
        UMS_PathBlocked = 3,
        UMS_ReachedGoal = 4,
        UMS_Accelerating = 5,
        UMS_Slowdown = 6,
        UMS_NewCommand = 7,
        UMS_Braking = 8,
        UMS_Suspended = 9,
        UMS_Suspending = 10,
        UMS_Turning = 11,
        UMS_TurningOnPlace = 12,
        UMS_Moving = 13,
        UMS_NotMovable = 14,
        MovingStateCount = 15,
    };
    // MovingFlags besides MovedThisEpoch and TurnedThisEpoch.
    enum MovingFlagBits : std::uint32_t {
        MoveUnderWay = 0x1,
        MoveSuspending = 0x4,
        MoveSuspended = 0x8,
        MoveResumeRequested = 0x10,
        MoveDriving = 0x40,
        MoveHeadingControl = 0x100,
        MoveSpeedHeld = 0x400,
        MoveTurnHeld = 0x800,
        MoveShowBlockers = 0x1000,
        MoveEngineRunning = 0x2000,
        MoveBackwards = 0x4000,
        MoveHeldByLink = 0x8000,
        MoveTowedPreparing = 0x10000,
        MoveSteppingAside = 0x20000,
    };
    // What MoveCallback is told.
    enum MoveResultCode : std::int32_t {
        MoveReached = 2,
        MoveReplaced = 3,
        MoveStoppedShort = 4,
        MoveSuspendedCode = 5,
        MoveHalted = 8,
    };
    // How a leg starts (ChooseStartMode).
    enum StartMode : std::int32_t { StartForwards = 0, StartBackwards = 1, StartTurning = 2 };
    // FireFlags: the fuel warnings, each given once.
    enum FuelWarningBits : std::uint32_t { LowFuelAnnounced = 0x40, EmptyTankHandled = 0x80 };
    // The unit state flag the order code sets while assaulting; a stop ends it.
    static constexpr std::uint32_t AssaultBit = 0x10;

    using MovingHandler = void (Unit::*)(float angle, float distance);
    // The trace name of a moving state; empty outside them.
    static const wchar_t* GetMovingStateName(std::int32_t state);

    // Starts or redirects a movement to within `radius` (at least "DistanceToDestination") of
    // the goal; the first search waits 0..3 epochs. The previous callback is dropped untold.
    virtual void SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback);
    void RetryPathfindingIn(std::int32_t epochs);
    // Nothing unless a movement is under way; the callback hears 2 within the goal radius, else
    // 4, and the unit runs out braking.
    void StopMoving();
    // The callback hears 8, then the stop.
    void Halt();
    void StopMovingLogged();
    void FailMoving();
    // Nested: the first suspend tells the callback 5; only the last resume lets the unit go on.
    void SuspendMoving();
    void ResumeMoving();
    void UpdateSuspension();
    virtual void SetMovingState(UnitState& state, std::int32_t movingState);
    void HoldSpeed();
    void ReleaseSpeed();
    void HoldTurn();
    void ReleaseTurn();
    bool IsMoveSuspended() const { return (MovingFlags & (MoveSuspending | MoveSuspended)) != 0; }
    bool IsNearGoal(const UnitState& state) const;
    void FinishMoveCallback(std::int32_t code);
    // 5 held by a link order or stepping aside, 3 unable, 7 carried, 6 out of fuel, else 2.
    std::int32_t GetMoveStatus() const;
    std::int32_t GetTurnStatus() const;
    void SetSpeedScale(float factor);
    // The desc's speed and acceleration on the terrain type; 0 outside 0..9. (The path search
    // asks for the speed at every step: they are inline.)
    float GetTerrainSpeed(std::int32_t terrainType) const {
        return TerrainFigure(terrainType, &UnitDesc::TerrainDescriptor::MaxSpeed);
    }
    float GetTerrainAcceleration(std::int32_t terrainType) const {
        return TerrainFigure(terrainType, &UnitDesc::TerrainDescriptor::MaxAcceleration);
    }
    const map::PathPtr& GetPath() const { return Path; }
    std::int32_t GetAimingWholeUnitState() const { return AimingWholeUnitState; }
    // The waypoint of both states at the position.
    void ResetWaypoint(const math::vec3& position);
    // The sphere other units' queries see: the position becomes the cached one (CachePosition:
    // the next state's), a change told to the sectors holding the unit (MarkSphereChanged).
    void SetCachedPosition(const math::vec3& position);
    void CachePosition() { SetCachedPosition(NextUnitState().Transformation.GetPosition()); }
    void ForceNeighbourRefresh();

    // The motion step of an epoch, from Live.
    virtual void UpdateMotion();
    // Turn control: the signed angle to the LookTarget.
    virtual float UpdateTurning(UnitState& state);
    // Speed control and translation: the horizontal distance to the Waypoint.
    virtual float UpdateSpeed(UnitState& state);
    void StartMove(UnitState& state, const map::Path& path);
    std::int32_t ChooseStartMode(const UnitState& state);
    map::PathPtr FindPathTo(const math::vec3& from, const math::vec3& to);
    // True when the front point changed.
    bool SmoothPath(map::Path& path);
    // The moving states' handlers, by the table of RunMovingStateHandler.
    virtual void OnStopped(float /*angle*/, float /*distance*/) {}
    virtual void OnPathfinding(float angle, float distance);
    virtual void OnPathfindingFailed(float angle, float distance);
    virtual void OnPathBlocked(float angle, float distance);
    virtual void OnReachedGoal(float angle, float distance);
    virtual void OnAccelerating(float /*angle*/, float /*distance*/) {}
    virtual void OnSlowdown(float /*angle*/, float /*distance*/) {}
    // The states no unit code enters.
    virtual void OnIdleMovingState(float /*angle*/, float /*distance*/) {}
    virtual void CheckStopped(float angle, float distance);
    virtual void OnTurning(float angle, float distance);
    virtual void OnTurningOnPlace(float angle, float distance);
    virtual void UpdateMovement(float angle, float distance);

    // The path search's questions (map::PathUnit) and the cell tests behind them.
    virtual bool IsCellPassable(const map::Cell& cell) const;
    bool IsPositionPassable(const math::vec3& position) const;
    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    bool CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                 map::GridMap& grid) override;
    bool CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                              map::GridMap& grid) override;

    // Obstacles: true when the set was due and rebuilt.
    bool RefreshNearbyUnits();
    // RefreshNearbyUnits in parts, for a unit that may have its finds at hand: false when the
    // refresh is not due, else the next one scheduled; then either part fills the set.
    bool StartNeighbourRefresh();
    // The radius of the sphere the set of nearby units is collected in.
    float GetNeighbourRadius() const;
    // The units the map's walk finds in that sphere, those that are no obstacles left out.
    void CollectNearbyUnits(float radius);
    // The same from those finds at hand, in the set's order (GameMap::CollectGatheredUnits).
    void TakeNearbyUnits(const std::vector<std::pair<std::int32_t, map::MapObject*>>& found);
    // CollectNearbyUnits from the units its last walk found, when that walk was of the same
    // sphere and no sector it walked has changed its units since: false, changing nothing,
    // otherwise.
    bool RefilterNearbyUnits(float radius);
    // The sectors the unit is filed in (those of its current placement, as the map files it)
    // take a new stamp: the unit's sphere changed.
    void MarkSphereChanged();
    bool RefreshNearbyObjects();
    // True when units block the next points of the path; a blocked unit that is not forced
    // and may drive around them plans anew instead.
    virtual bool CheckPathBlocked(bool forced);
    virtual void CheckCollisions();
    // Tells each object of the set that `meets(GameObject&)` (which must change nothing) of its
    // collision with this unit, in the set's order, over what the set held when the walk began.
    template <class Meets>
    void WalkCopiedOnCollision(const map::ObjectSet& set, const Meets& meets);
    bool IsTouchingUnit();
    // A unit in the way asks this of a soldier: step aside to the point. Soldiers do.
    virtual void GiveWay(const math::vec3& /*point*/) {}

    // Engine, fuel and traces.
    void StartEngine();
    void StopEngine();
    void StopTraces();
    // The system runs out among the object's effects.
    void RetireParticleSystem(const partsys::ParticleSystemPtr& system);
    void UpdateTraces(std::int32_t terrainType);
    // False only in the epoch in which the empty tank stops the unit.
    virtual bool UpdateFuel();

    // ---- Orders (UnitActivity.cpp, UnitOrders.cpp, UnitMovementOrders.cpp). Each epoch the
    // front order runs, the two search countdowns tick and the unit does on its own what its
    // OrderState allows. Order handlers never throw: they end a command done (3) or failed (4),
    // and a failure is heard only for the local player's orders.

    // What the unit is doing for its orders, the index of ActivityHandlers.
    enum OrderStateValue : std::int32_t {
        UOS_Free = 0,
        UOS_Crew = 1,
        UOS_Passenger = 2,
        UOS_ChangingDislocation = 4,
        UOS_Assaulting = 5,
        UOS_Rotating = 6,
        UOS_AttackingObject = 7,
        UOS_AttackingPlace = 8,
        UOS_Boarding = 9,
        UOS_Servicing = 10,
        OrderStateCount = 11,
    };
    // OrderProgress: what the callbacks report to the running order.
    enum OrderProgressBits : std::uint32_t {
        OP_MoveDone = 0x1,
        OP_MoveFailed = 0x2,
        OP_TurnDone = 0x4,
        OP_TurnFailed = 0x8,
        OP_AttackDone = 0x10,
        OP_AttackFailed = 0x20,
        // The march configuration of a towed unit: no automatic target search.
        OP_TransportMode = 0x40,
        OP_NoAutoTarget = 0x80,
        OP_HoldPosition = 0x400,
        OP_SupplyAnimation = 0x800,
    };
    // Unit state flags of the orders: the running order is answered by voice; a link order of
    // the player runs.
    static constexpr std::uint32_t AcknowledgeBit = 0x1;
    static constexpr std::uint32_t PlayerLinkOrderBit = 0x4;
    // A service's partner reached (an unload-to order's point reached); being served.
    static constexpr std::uint32_t PartnerReachedBit = 0x200;
    static constexpr std::uint32_t BeingServedBit = 0x400;
    // Epochs between two automatic service searches.
    static constexpr std::int32_t SupplyPeriod = 150;

    using ActivityHandler = void (Unit::*)();
    // By OrderState: what a unit does on its own in that state. Entries 1-3 and 6-10 are one
    // empty handler.
    static const ActivityHandler ActivityHandlers[OrderStateCount];

    // The game object's step, the countdowns, the handler of the OrderState, the supply boxes.
    void ProcessOrderQueue() override;
    // The free state: the automatic service.
    void UpdateIdle();
    void UpdateChangingDislocation();
    void UpdateAssault();
    void DoNothing() {}
    // Passenger (riding as cargo), else crew (attached), else free.
    std::int32_t GetBaseOrderState() const;
    void CompleteCommand(GameObjectCommand& command);
    // The sound event is one of the desc's acknowledge schemes, heard only for an order that
    // is acknowledged.
    void RejectCommand(GameObjectCommand& command, const std::wstring& sound);
    // Guns, commands, movement, interaction target and one suspension, then the members':
    // returns the base state the unit is left in.
    std::int32_t StopAllActions();
    void NotifyServiceCallback(std::int32_t code);
    // The post the unit was last sent to.
    virtual void OnChangeDislocation(const math::vec3& point);
    // The supply boxes shown: 0 to 5 of fuel or ammunition.
    void SetSupplyLevel(std::int32_t level);
    void UpdateSupplyLevel();
    // An order accepted: the acknowledge bit for the local player's, status 1, the sound.
    void AcceptCommand(GameObjectCommand& command, const std::wstring& sound);

    void StopAll(GameObjectCommand& command) override;
    void ChangeMovingBehaviour(GameObjectCommand& command, std::int32_t value) override;
    void ChangeFiringBehaviour(GameObjectCommand& command, std::int32_t value) override;
    void ChangeSoldierBehaviour(GameObjectCommand& command, std::int32_t value) override;
    void ChangeMovingStyle(GameObjectCommand& command, std::int32_t value) override;
    void ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) override;
    void Assault(GameObjectCommand& command, const math::vec3& goal, float radius) override;
    void Rotate(GameObjectCommand& command, const math::vec3& point) override;
    // An order of the unit's own to go to the goal, replacing every queued order.
    void SendToDislocation(const math::vec3& goal, float radius);

    // The callbacks (ResultCallback and AimResultCallback).
    virtual void OnMoveResult(std::int32_t code);
    virtual void OnTurnResult(std::int32_t code);
    virtual void OnAttackAimResult(std::int32_t gun, std::int32_t code);
    virtual void OnAutoAimResult(std::int32_t gun, std::int32_t code);
    virtual void OnAimTurnResult(std::int32_t code);

    math::vec3 DislocationPoint;

    // ---- Links, following and turning (UnitLinks.cpp). A tractor (parent) tows one unit
    // (child) by its connector locator; releasing either side releases both.
    void SetChild(const UnitPtr& unit);
    void SetParent(const UnitPtr& unit);
    void ReleaseParent();
    void ReleaseChild();
    const UnitPtr& GetParent() const { return Parent; }
    const UnitPtr& GetChild() const { return Child; }
    bool IsConnected() const { return Parent || Child; }
    // Drags the child after this unit's move of the epoch.
    void UpdateTowedPlacement();
    void SetInteractionTarget(const GameObjectPtr& target, float distance);
    void ResetInteractionTarget();
    const GameObjectPtr& GetInteractionTarget() const { return InteractionTarget; }
    virtual bool IsInteractionTargetInRange() const;
    // Follows or approaches the interaction target, re-planning every 15 epochs at most.
    virtual void UpdateApproach();
    // Turns on the spot towards the point; the callback hears how the turn ended.
    void TurnTo(const math::vec3& point, ResultCallback callback);
    void TurnWholeUnitTo(const math::vec3& point);
    void CancelWholeUnitTurn();
    // The connector locator's world position at the placement; the position without one.
    math::vec3 GetConnectorPosition(const Transformation& placement) const;
    // Hitch the target (or unhitch without one), drive to a point and unhitch, follow, and
    // nested disables of the movement.
    void Connect(GameObjectCommand& command, GameObjectPtr target) override;
    void Disconnect(GameObjectCommand& command, const math::vec3& point) override;
    void Follow(GameObjectCommand& command, GameObjectPtr target, float distance) override;
    void EnableMoving(GameObjectCommand& command, bool enable) override;
    void EndConnect(GameObjectCommand& command, bool failed);
    // The capability bits the first disable took.
    std::uint32_t DisabledCapabilities = 0;

    // ---- Battle and march configuration (UnitConfiguration.cpp).
    void SwitchToBattle();
    void SwitchToMarch();
    // Both complete a finished switch first.
    bool IsInBattleState();
    bool IsInMarchState();
    // The families' animations of a switch; the unit has none.
    virtual void PlayMarchToBattleAnimation() {}
    virtual void PlayBattleToMarchAnimation() {}
    // Whether the crew may leave now; the families wait for their own animations.
    virtual bool CanCrewDismount() { return true; }
    // Deploys, then fills the crew from the soldier passengers, one an epoch.
    void PrepareToBattle(GameObjectCommand& command, GameObjectPtr target) override;
    // Sends the crew one by one into the transport (or beside the unit), then limbers.
    void PrepareToTransport(GameObjectCommand& command, GameObjectPtr transport) override;
    // Starts the set once; the switch completes after its length in epochs, truncated.
    void PlaySwitchAnimation(std::int32_t set);

private:
    scripts::GroupPtr m_group;
    // While a restored unit takes its owner back: its saved behaviours stand.
    bool m_restoringOwner = false;
    // ---- Movement.
    // One figure of the desc's row for the terrain type; 0 outside 0..9.
    float TerrainFigure(std::int32_t terrainType, float UnitDesc::TerrainDescriptor::*figure) const {
        return static_cast<std::uint32_t>(terrainType) < UnitDesc::TerrainCount
                   ? GetUnitDesc().TerrainDescriptors[terrainType].*figure
                   : 0.0f;
    }
    // ---- Obstacles.
    // Units already overlapping this one, and those heading for it: never obstacles.
    bool IsNoObstacle(const map::MapObject* object) const;
    // ---- Guns.
    bool AnyGunCan(bool ArmamentDesc::GunDescriptor::*ability) const;
    // The bone of a locator a turret or gun names (-1 for none); the message's line for a
    // locator outside the model, frameLine for one without a bone.
    std::int32_t BindGunLocator(std::int32_t locator, const wchar_t* message, int line, int frameLine) const;
    // ---- The fire loop and the shots.
    struct ShotLine {
        math::vec3 Hit;
        math::vec3 Muzzle;
    };
    void Acknowledge(const std::wstring& event);
    std::int32_t DrawBurstShots(const ArmamentDesc::GunDescriptor& desc);
    void EngageGun(Armament::Gun& gun, std::int32_t shots);
    void ClearOrderMarks(Armament::Gun& gun);
    void ReleaseEngagedGun(Armament::Gun& gun);
    void StartAiming(Armament::Gun& gun, Armament::Turret* turret, const std::wstring& sound);
    void SoldierAimHook(Armament::Gun& gun);
    void InfantryScan();
    bool FindInfantryTarget(std::int32_t gun, math::vec3& position) const;
    void FailNewCommand(GameObjectCommand& command);
    bool Shot(Armament::Gun& gun);
    void EndBurstSound(const std::wstring& sound);
    void FireOneShot(Armament::Gun& gun, std::int32_t shotIndex, const std::wstring& sound);
    void ShotEffects(Armament::Gun& gun, const std::wstring& name, const std::wstring& sound, const math::mat4x4& effect);
    void PlaceShotObject(const GameObjectPtr& object);
    ShotLine ComputeHitPoint(Armament::Gun& gun, const math::vec3& target);
    bool DelayElapsed(Armament::Gun& gun, float distance);

    // What the path search's questions read of a nearby unit (not a soldier), taken once per
    // search: the searches ask them for every step they try.
    struct SearchNeighbour {
        math::vec3 Position;
        float ReachSq = 0.0f;    // (Radius x (2 for a blocker, else 1) + its radius)^2
        float OverlapSq = 0.0f;  // (its radius + Radius)^2
        bool Stays = false;      // in the way beyond the first step too
        const map::Path* FriendlyPath = nullptr;  // its path, when it counts for the step cost
        // The grid coordinates its path's points span, and where in m_searchPathCells the
        // coordinates of its path's cells lie, point by point.
        std::int32_t MinX = 0, MaxX = -1, MinY = 0, MaxY = -1;
        std::uint32_t PathCells = 0, PathCellCount = 0;
        // The longest step between two of those cells, along either axis (at least 1).
        std::int32_t PathStep = 1;
    };
    struct CellCoordinates {
        std::int32_t X = 0, Y = 0;
    };
    void TakeSearchNeighbours();
    const std::vector<SearchNeighbour>& GetSearchNeighbours();
    // Path::PassesNear of the neighbour's path, from the coordinates taken with it.
    bool PathPassesNear(const SearchNeighbour& other, const map::Cell& cell, std::int32_t n) const;

    std::vector<SearchNeighbour> m_searchNeighbours;
    std::vector<CellCoordinates> m_searchPathCells;
    bool m_searching = false;

    // What the last walk of CollectNearbyUnits found: every unit whose sphere met its sphere,
    // obstacle or not, in id order, with the sectors' clock as it stood then (0: no walk to
    // reuse, as after a walk that found two units of one id); and those of them the last
    // refresh kept as obstacles, with the links that decided it (the units' targets' count of
    // changes, the unit's own links).
    struct NeighbourFinds {
        std::uint64_t Clock = 0;
        math::vec3 Centre;
        float Radius = 0.0f;
        float OwnRadius = 0.0f;
        std::vector<map::MapObject*> Units;
        std::vector<map::MapObject*> Kept;
        std::uint64_t TargetChanges = 0;
        const void* Links[3] = {};
    };
    NeighbourFinds m_neighbourFinds;

    // The search neighbours filed by where on the map they matter, so that a step tests only
    // those it may meet: square buckets of map units over the reach of each neighbour and the
    // span of each path it carries, each listing in the neighbours' order those whose reach or
    // span meets it. Taken with the neighbours, on the map's path grid.
    struct SearchBuckets {
        std::int32_t HalfSize = 0;  // of the grid they were cut on
        std::int32_t CellSize = 0;
        std::int32_t X = 0, Y = 0;  // the first bucket's corner
        std::int32_t Side = 1;      // map units
        std::int32_t Columns = 0, Rows = 0;
        std::vector<std::uint32_t> Starts;   // of each bucket's list in Entries, then the end
        std::vector<std::uint32_t> Entries;  // neighbour indices
        std::vector<std::uint32_t> All;      // 0, 1, 2 ...
    };
    struct SearchCandidates {
        const std::uint32_t* First = nullptr;
        const std::uint32_t* Last = nullptr;
        const std::uint32_t* begin() const { return First; }
        const std::uint32_t* end() const { return Last; }
    };
    void ReadSearchNeighbours();
    void FileSearchNeighbours();
    // The memo of what the neighbours add to the cost of steps onto the cell, within a search (null
    // outside one); see UnitPathCosts.cpp.
    StepMemoEntry* FindStepMemo(const map::GridMap& grid, const map::Cell& to);
    // The indices of the neighbours a step onto the cell may meet, in order: all of them for a
    // step from the start cell, or on a grid other than the buckets'.
    SearchCandidates GetSearchCandidates(const map::Cell& to, const map::GridMap& grid, bool start) const;

    SearchBuckets m_searchBuckets;
    bool m_searchNeighboursDue = false;  // taken for a search, not yet read

    void WriteMoveLog(const wchar_t* what) const;
    std::int32_t MoveStatus(bool able) const;
    void RunMovingStateHandler(std::int32_t state, float angle, float distance);
    void ClearBlockers();
    void BlockMovement();
    void Replan();
    // The front point's cell is below the limit (inclusive: not at it); true without a cell.
    bool FrontPointPassable(std::int32_t maxPassability, bool inclusive) const;
    bool IsShortcutFree(const math::vec3& point, const map::CellPtr& cell, const map::CellPtr& replaced,
                        float r) const;
    // ---- Damage parts.
    void ResetPart(DamagePart& part);
    // The crew or passengers from the last to the first, each taking its draw of the amount.
    void DamageMembers(objects::Cargo& cargo, float amount, float scale, float bonus);
    // The member takes the damage and, dead or dying, leaves the cargo for the map.
    void DamageMember(objects::Cargo& cargo, std::size_t index, float damage);
    // The track's timer restarted; the first time its wreck shown and the unit immobilised.
    void DestroyTrack(DamagePart& part, std::int32_t& timer, std::int32_t track, std::int32_t wreck,
                      std::int32_t secondWreck, std::uint32_t flag);
    void DisablePart();
    void MendDisabledPart();
    // The part intact again (its intact group shown again, when it has one) and its flag cleared.
    void MendPart(std::int32_t partIndex, std::int32_t intactGroup, std::uint32_t flag);
    // ---- Attacks.
    // Enough ammunition for a burst of the gun, as the attack choice counts it.
    bool HasAmmoForChoice(std::int32_t gun) const;
    bool HasAmmoForAutoBurst(std::int32_t gun) const;
    bool HasCrewForGun(std::int32_t gun) const;
    // The guns the choice may take, whatever the target: able to fire direct or ballistic, with
    // ammunition and crew for a burst, idle or returning, their turret free, no gun aiming.
    std::uint32_t GetReadyGuns() const;
    // Of the ready guns, the first of the greatest priority for the target that reaches it.
    std::int32_t ChooseReadyGun(std::uint32_t ready, const GameObject& target, const math::vec3& point) const;
    // The end of an attack order once the gun reported: failed (the gun stopped) or done.
    void FinishAttackOrder(GameObjectCommand& command, std::int32_t gun);
    // The best target of one list within the radius; false when it found none.
    void ScanTargets(const std::vector<GameObjectPtr>& list, float radius, GameObjectPtr& best, float& bestScore,
                     std::int32_t& bestGun);
    void ReportTurretlessAim(std::int32_t gun);
    void TurnForWholeUnitAim(std::int32_t gun);
};

// A particle system of the name from the manager (shots and detonations); throws as the
// manager does for a bad name.
partsys::ParticleSystemPtr CreateParticleSystem(const std::wstring& name);

// The distance of two points in x and z.
inline float HorizontalDistance(const math::vec3& a, const math::vec3& b) {
    return math::Distance2D(math::vec2(a.x, a.z), math::vec2(b.x, b.z));
}

// The objects a unit may run into: mines, obstacles, trenches and ruins for a soldier; those,
// houses, stands and trees for the others.
struct CollisionFilter {
    bool Soldier = false;

    bool Accepts(const map::MapObject& object) const;
};

// One blocking test of a moving unit against the units near it, point by point of its path.
class BlockerQuery {
public:
    explicit BlockerQuery(Unit& unit);

    // Adds the unit to Blockers when it stands in the way of TestPoint; a driving unit in the
    // way is a hard block; a soldier is asked to step aside and never blocks.
    void Test(Unit& other);
    bool Touches(const Unit& other, const math::vec3& centre, float radius) const;

    UnitPtr Mover;
    math::vec3 TestPoint;
    float Radius = 0.0f;
    math::vec3 CachedPosition;
    float SearchRadius = 0.0f;
    map::ObjectSet Blockers;
    bool HardBlock = false;

private:
    void AskToStepAside(Unit& soldier) const;
};

}  // namespace objects
