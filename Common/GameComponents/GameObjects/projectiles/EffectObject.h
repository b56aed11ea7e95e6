#pragma once
// A stand-alone particle effect on the map: smoke, fire or a flash that plays one of its desc's
// particle systems with the desc's idle sound for a fixed time and then goes. Unlike a blast it
// deals no damage, leaves no mark and does not care what ground it stands on. Dying objects
// make one of their desc's effects; missions and scripts place them like any other object.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/descs/EffectDesc.h"

namespace objects {

struct EffectState : GameObjectState {};
struct EffectSaveState : GameObjectSaveState {};

class Effect final : public GameObjectLeaf<Effect, GameObject, EffectState, EffectSaveState, EffectDesc, TypeEffect> {
public:
    // The kind and flags of its row.
    static constexpr managers::ClassConstants kConstants = managers::ClassConstantsById[TypeEffect];

    Effect() : GameObjectLeaf(kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}
    Effect(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}

    // One of the desc's systems, drawn at random (a new draw whenever the object is rebuilt
    // from its desc, a restored one too, since systems are not saved), placed at the object.
    // An empty name in the list fails when it is drawn: "ParticleSystem name not defined (%i)".
    void ReinitializeFromDesc() override;
    // The desc's life, for a new object only: a restored one keeps its saved count.
    void InitializeNew() override;
    // Replaces the game object's: the idle sound plays where the effect is, not following it.
    void Activate() override;
    // The leaf's, with the system moved to a changed placement.
    void ApplyChanges() override;
    // Dies in the epoch its life runs out: at once for a life of 0 or 1.
    void Live(std::int32_t epoch) override;

    // "Leaf", then "TimeToLive".
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    partsys::ParticleSystemPtr Particles;
    std::int32_t TimeToLive = 0;
};

}  // namespace objects
