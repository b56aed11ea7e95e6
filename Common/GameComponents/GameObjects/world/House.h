#pragma once
// A house: a building soldiers occupy as its garrison and fight from. The garrison is off the
// map; the house lives it, applies its changes, saves and restores it and hands it its player
// and its viewers. An unowned house takes the player of the first soldier that boards it and
// returns to the null player when the last one leaves. Soldiers leave one at a time, the
// desc's UnloadDelay apart, by the Unload and UnloadAll orders and, all of them, when the
// house's health falls below a tenth. Every MicroAITimeout epochs the house gives each soldier
// that finds a target a fire order from one of the fire positions of its model facing it.
//
// Hits fall on the damage zones of the model rather than on the health: a zone loses strength,
// shows its damage and breaks, taking its fire positions and the roofs with it; when too few
// zones are left the house collapses, with its garrison, and leaves a decal and its ruin. Part
// of every direct hit reaches the soldiers inside.
//
// The attached-unit slot (GameObject) holds the one soldier on its way out; the Unload and
// UnloadAll orders and the evacuation share it. Whichever finds the slot emptied by another at
// the end of its countdown releases nothing: Unload ends, UnloadAll and the evacuation attach
// the next last member.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/GameObjects/units/Cargo.h"
#include "GameComponents/GameObjects/units/GarrisonHost.h"
#include "GameComponents/descs/HouseDesc.h"

namespace objects {

class House;
class Soldier;

struct HouseState : StandingObjectState {};
struct HouseSaveState : StandingObjectSaveState {};

// One damage zone of the house, built from the desc's part of the same index.
struct HouseDamageZone {
    using PartKind = HouseDesc::DamagePart::PartKind;

    // True when the hit collapsed the house. A broken zone, and one without its frame group,
    // take nothing.
    bool ApplyDamage(House& house, float amount);
    // Nothing for a broken zone, a basement or interior, or a zone without its frame group.
    void Break(House& house);
    bool BreaksAway() const { return Kind != HouseDesc::DamagePart::Basement && Kind != HouseDesc::DamagePart::Interior; }

    std::int32_t Kind = -1;
    std::wstring Name;
    std::int32_t Index = -1;
    std::int32_t FrameGroup = -1;
    std::int32_t DebrisGroup = -1;
    std::int32_t DebrisLocator = -1;
    float Strength = 0.0f;
    float DamageLevel = 0.0f;  // 0..1, shown on FrameGroup
    math::vec3 HitPoint;       // world point of the last hit
    bool Broken = false;
};

class House final : public GameObjectLeaf<House, StandingObject, HouseState, HouseSaveState, HouseDesc, TypeHouse>,
                    public GarrisonHost {
    using Leaf = GameObjectLeaf<House, StandingObject, HouseState, HouseSaveState, HouseDesc, TypeHouse>;

public:
    House() = default;
    House(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    ~House() override;

    // Makes the house and its save record known to the archives.
    static void ExportArchive();

    // ---- Garrison (House.cpp).
    bool HasGarrisonPlace() const override { return !Garrison.IsFull(); }
    // Appended unless a member already; no capacity test (the boarding order made it).
    void AddToGarrison(const GameObjectPtr& soldier) override;
    void ReleaseToNullPlayer();
    const objects::Cargo& GetGarrison() const { return Garrison; }
    const std::vector<std::int32_t>& GetFreeFirePositions() const { return FreeFirePositions; }
    std::int32_t GetMicroAITimer() const { return MicroAITimer; }
    // The next fire-control pass runs when the timer has counted down to 0 (at once for 0).
    void SetMicroAITimer(std::int32_t epochs) { MicroAITimer = epochs; }
    bool IsEvacuating() const { return Evacuating; }
    // Where boarding soldiers head: the entrance locator in the world, else the position.
    math::vec3 GetEntrancePoint() const override;

    // Each member the same after the house's own part.
    void RestoreFromSaveState() override;
    void StoreSaveState() override;
    void ReleaseSaveState() override;
    void PostLoad() override;
    void Activate() override;
    void ApplyChanges() override;
    // The leaf's step (the orders and the fire control), each member's, then the evacuation.
    void Live(std::int32_t epoch) override;
    bool CanTransferSoldiers() const override { return true; }
    // The members first, then the house.
    void SetPlayer(const PlayerPtr& player) override;
    void AddViewer() override;
    void RemoveViewer() override;
    // The member of that object id, else the null object.
    GameObjectPtr GetCargoMember(std::int32_t id) const override;
    void ReinitializeFromDesc() override;
    // The object's environment, then the "house" table.
    void RegisterLua() override;

    // ---- Orders and fire control (HouseGarrison.cpp).
    // The base's step, the timer's count, a fire-control pass, the timer reloaded at 0.
    void ProcessOrderQueue() override;
    void AttackPlace(GameObjectCommand& command, const math::vec3& position) override;
    // As AttackPlace at the target's current position plus the aim point.
    void AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& position) override;
    void UnloadAll(GameObjectCommand& command) override;
    void Unload(GameObjectCommand& command, GameObjectPtr member) override;
    void GetOrderCommandDescs(OrderCommandDescList& list) override;
    // One fire-control pass: only when the timer has reached 0.
    void MicroAI();
    // A fire order for the soldier at the target from a random fire position facing it.
    void OrderFire(objects::Soldier& soldier, const GameObject& target);

    // ---- Damage and destruction (HouseDamage.cpp).
    void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                             float distance) override;
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                             const math::vec4& sphere) override;
    void InitDamageZones();
    void BreakRoofs();
    void RaiseDamageLevels(float amount);
    // The garrison's share of a hit, last member first; the dead go out.
    void DamageInside(float amount);
    void Collapse();
    const std::vector<HouseDamageZone>& GetDamageZones() const { return DamageZones; }
    // The zones in their order: zone i colours region i + 1 by its damage level, a broken one
    // as destroyed.
    std::int32_t GetDamageZoneCount() const override { return static_cast<std::int32_t>(DamageZones.size()); }
    DamageZoneState GetDamageZoneState(std::int32_t zone) const override;
    std::int32_t GetIntactZones() const { return IntactZones; }

    // "Leaf", then "Garrison" (from version 1).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    friend struct HouseDamageZone;

    // The fire positions facing the point, in list order; the list holds until the next call.
    const std::vector<std::int32_t>& FacingPositions(const math::vec3& point);
    // The world transform of the fire position.
    math::mat4x4 FireTransform(std::int32_t locator) const;
    // The burst the soldier's gun fires, when it has the ammunition for it (0: none).
    static std::int32_t BurstFor(objects::Soldier& soldier);
    // Out of the garrison and placed outside at the entrance, its own sight again; the house's
    // player goes when the last one left.
    void Release(const GameObjectPtr& member);
    // The garrison goes with the house: each member holds it as its carrier.
    void Detach() override;
    // The member's operation of that name on each member, in garrison order.
    void ForEachMember(void (GameObject::*step)()) {
        for (const GameObjectPtr& member : Garrison.Members) {
            ((*member).*step)();
        }
    }
    // The members as they are now, for walks during which members may leave.
    std::vector<GameObjectPtr> Members() const { return Garrison.Members; }
    static void ResetSight(GameObject& member);
    // The soldier in the attached slot while it is still a member; null otherwise (the slot is
    // empty, or its soldier died inside meanwhile).
    GameObjectPtr AttachedMember() const;
    void EvacuationStep();
    // The zone's fire positions leave FreeFirePositions.
    void RemoveFirePositions(const std::wstring& zoneName);

    objects::Cargo Garrison;
    std::vector<std::int32_t> FreeFirePositions;
    // FacingPositions' list, kept from call to call: the fire control asks for every soldier.
    std::vector<std::int32_t> Facing;
    std::int32_t MicroAITimer = 0;
    bool Evacuating = false;
    std::vector<HouseDamageZone> DamageZones;
    std::int32_t IntactZones = 0;
};

}  // namespace objects
