#pragma once
// What an explosion leaves on the map: a short-lived object that starts the particles and the
// sound that suit the ground it burst on, hands its damage to every object in its radius a few
// epochs later, stamps a ground decal, and goes when its time to live runs out. Whoever makes
// one (a shell's hit, a gun's ray, a mine, a death, a script) creates it through the factory,
// starts it, may set its time to damage, activates it and queues it for the map.
//
// Every draw is the synchronous generator's, in the same order on every peer: one when
// started; in the damage pass what the receivers draw, then the decal's name, angle and size.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/descs/DetonationDesc.h"

namespace objects {

struct DetonationState : GameObjectState {};
struct DetonationSaveState : GameObjectSaveState {};

class Detonation
    : public GameObjectLeaf<Detonation, GameObject, DetonationState, DetonationSaveState, DetonationDesc,
                            TypeDetonation> {
public:
    // The kind and flags of its row.
    static constexpr managers::ClassConstants kConstants = managers::ClassConstantsById[TypeDetonation];

    // The calibre of a blast no gun caused.
    static constexpr float NoCaliber = -1.0f;

    Detonation() : GameObjectLeaf(kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}
    Detonation(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}

    // Picks the particle system and sound of the terrain type (0..12; the object entries for
    // any other), starts the system hidden until the next visibility update and plays the
    // sound where the blast is. One draw, whether or not there is a name to pick.
    void Start(std::int32_t terrainType, float caliber);
    // Start without a caliber: the blast made in a destroyed object's place.
    void StartOnTerrain(std::int32_t terrainType) override { Start(terrainType, NoCaliber); }
    // Epochs until the damage pass; 1 for anything not above 0.
    void SetTimeToDamage(std::int32_t epochs) { TimeToDamage = epochs > 0 ? epochs : 1; }

    // Replaces the game object's: the idle sound where the blast is, and a life no shorter than
    // the time to damage.
    void Activate() override;
    // The damage pass in the epoch the time to damage runs out, then the time to live counted.
    void Live(std::int32_t epoch) override;
    // The radius in red under the debug switch; the particles draw themselves.
    void Render() override;
    void RenderShadow() override {}
    // The new object's times: 0.2 s to the damage pass, no gun.
    void InitializeNew() override;

    // "Leaf", then "TimeToDamage", "TimeToLive", "TerrainType" and "Caliber" from version 1.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // The particle system Start made is among the object's Effects, shown and hidden with it.
    partsys::ParticleSystemPtr Particles;
    std::int32_t TimeToDamage = 0;
    std::int32_t TimeToLive = 0;
    std::int32_t TerrainType = 0;
    float Caliber = NoCaliber;

private:
    // The blast: the damage handed to what the sphere meets, then the decal.
    void Explode();
};

}  // namespace objects
