/*
 * Runs a blast from its first particles to its end. Start picks the effects for the ground and
 * keeps the terrain type and caliber, Activate fixes the life, and Live counts two separate
 * timers, one leading to Explode and one to the object's death. Explode reads what Start stored,
 * so Start has to come before the damage pass, and a changed time to damage has to be set before
 * Activate, which derives the life from it.
 */
#include "GameComponents/GameObjects/projectiles/Detonation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/GameTime.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {
namespace {

constexpr std::uint32_t kRadiusColor = 0xffff0000;
// Seconds from the blast to its damage pass.
constexpr float kDamageDelay = 0.2f;

}  // namespace

void Detonation::InitializeNew() {
    GameObject::InitializeNew();
    TimeToDamage = common::SecondsToTicks(kDamageDelay);
    Caliber = NoCaliber;
}

void Detonation::Start(std::int32_t terrainType, float caliber) {
    const DetonationDesc& desc = GetDesc();
    const bool listed = terrainType >= 0 && terrainType < DetonationDesc::TerrainCount;
    const std::vector<std::wstring>& names = listed ? desc.Terrains[terrainType].Particles : desc.ObjectParticles;
    const std::wstring& sound = listed ? desc.Terrains[terrainType].Sound : desc.ObjectSound;
    // Drawn before the test for an empty list, so the generator moves on by one in either case;
    // inside the branch, the desc's contents would shift later draws.
    const std::int32_t draw = RandomInt();
    if (!names.empty()) {
        // The remainder keeps the index inside the list: a draw of 7 with 3 names picks index 1.
        const std::wstring& name = names[static_cast<std::size_t>(draw) % names.size()];
        if (!name.empty()) {
            const partsys::ParticleSystemPtr made = partsys::PartSysManager::Instance().Create(name);
            // On a second Start the earlier system has to leave Effects before Particles is
            // overwritten, as the pointer is what finds it there.
            std::erase(Effects, Particles);
            Particles = made;
            made->Transform = CurrentState().Transformation.Matrix;
            made->SetEnabled(false);
            Effects.push_back(made);
        }
    }
    PlaySound(sound, true);
    TerrainType = terrainType;
    Caliber = caliber;
}

void Detonation::Activate() {
    // A saved game's detonation goes on with the time it has left.
    if (Resuming) {
        PlaySound(Desc->Sounds.IdleSound, true);
        return;
    }
    // Live spends TimeToDamage by the difference between the two states' epochs, so the state is
    // stamped with the processed epoch before the count begins.
    NextState().Epoch = managers::TimeManager::Instance().ProcessedEpoch;
    PlaySound(Desc->Sounds.IdleSound, true);
    // With a desc life of 3 and 10 epochs to the damage, the life becomes 10; a life of 3 would
    // let the object die before its damage pass.
    TimeToLive = std::max(GetDesc().TimeToLive, TimeToDamage);
    ApplyChanges();
}

void Detonation::Live(std::int32_t epoch) {
    GameObjectLeaf::Live(epoch);
    if (TimeToDamage > 0) {
        // With 2 left and 3 epochs gone by, the count reaches -1 and the blast still goes off; the
        // outer test then keeps it from going off again.
        TimeToDamage -= NextState().Epoch - CurrentState().Epoch;
        if (TimeToDamage <= 0) {
            Explode();
        }
    }
    // Counted after the damage pass, so when both timers end in the same epoch the damage is dealt
    // before the object dies. A life of 0 is not counted and does not kill.
    if (TimeToLive > 0 && --TimeToLive == 0) {
        // As an effect's: the blast's dust and smoke fade with it.
        if (Particles) {
            Particles->FadeOut();
        }
        Die(true);
    }
}

void Detonation::Explode() {
    const DetonationDesc& desc = GetDesc();
    const math::vec3 centre = CurrentState().Transformation.GetPosition();
    map::GameMap& gameMap = map::GameMap::Instance();
    // A radius of about zero skips the damage alone; the decal below is still stamped.
    if (std::fabs(desc.Radius) > math::Epsilon) {
        const math::vec4 sphere(centre, desc.Radius);
        // Blasts never reach transient objects: other blasts, effects, triggers, projectiles.
        map::ObjectSet reached;
        gameMap.CollectObjectsInSphere(sphere, reached,
                                       [](const map::MapObject& object) { return object.GetKind() != KindTransient; });
        std::vector<models::ZoneHit> zones;
        for (const map::MapObjectPtr& object : reached) {
            // Every object of the game's map is a game object; the tests' stand-ins are not.
            auto* target = dynamic_cast<GameObject*>(object.get());
            if (target != nullptr && target->CollectSplashZones(sphere, zones)) {
                // The blast of a unit's gun belongs to the unit's owner.
                target->CreditHit(GetPlayer());
                target->ReceiveSplashDamage(desc.Damage, Caliber, zones, sphere);
            }
        }
    }
    // A blast started with a type outside this range, such as -1, leaves no decal and takes no
    // draws for one. The test also guards the index into Terrains.
    if (TerrainType < 0 || TerrainType > map::TerrainWater) {
        return;
    }
    const std::vector<std::wstring>& decals = desc.Terrains[TerrainType].DecalDescs;
    const std::int32_t draw = RandomInt();
    const std::wstring name = decals.empty() ? std::wstring() : decals[static_cast<std::size_t>(draw) % decals.size()];
    if (name.empty()) {
        return;
    }
    // Angle and size are drawn in separate statements because C++ does not fix the order in which
    // call arguments are evaluated; drawn inside the call, they could swap between builds.
    const float angle = Random(math::Pi);
    const float size = desc.DecalSize + Random(desc.DecalSizeDispersion);
    try {
        gameMap.AddTerrainDecal(name, centre, size, angle);
    } catch (const std::exception&) {
        // A decal desc that does not load must not end the epoch step.
        debug::LogFormatLine(common::format(L"Incorrect DecalDesc(%s) in %s!") % name % DescName);
    }
}

void Detonation::Render() {
    if ((debug::g_DrawSwitches & debug::SwitchBlastRadius) == 0) {
        return;
    }
    if (!DebugCircle) {
        BuildDebugCircle(GetDesc().Radius);
    }
    DrawDebugCircle(kRadiusColor);
}

}  // namespace objects
