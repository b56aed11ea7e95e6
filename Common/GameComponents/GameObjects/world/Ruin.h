#pragma once
// The remains of a destroyed object: a wreck, a collapsed house, a fallen tree, a body. It takes
// over the destroyed object's model and model state, so that it looks as the object looked when
// it died; the remains of an object that falls topple away from the blow, 3 degrees an epoch,
// until their up vector is 72.5 degrees off the vertical; a ruin whose desc gives it a time to
// live dies when the time has run out after the fall, leaving a ruin of its own when its desc
// names one.

#include <cstdint>
#include <memory>
#include <string>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/RuinDesc.h"

namespace objects {

// Starts a cache line in the ruin: the two states then fill five lines, and the next state's
// epoch, which Live stamps, shares its last line with the time to live and the fall.
struct RuinState : StandingObjectState {
    static constexpr bool StartsCacheLine = true;
};
struct RuinSaveState : StandingObjectSaveState {};

class Ruin final : public GameObjectLeaf<Ruin, StandingObject, RuinState, RuinSaveState, RuinDesc, TypeRuin> {
    using Leaf = GameObjectLeaf<Ruin, StandingObject, RuinState, RuinSaveState, RuinDesc, TypeRuin>;

public:
    // The fall per epoch: pi / 60.
    static constexpr float FallStep = 0.05235988f;
    // The fall ends once the up vector's height is at most this.
    static constexpr float FallEndHeight = 0.3f;

    Ruin() = default;
    Ruin(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    ~Ruin() override;

    // Makes the ruin and its save record known to the archives (RuinArchive.cpp).
    static void ExportArchive();

    // The game object's, then the desc's time to live.
    void InitializeNew() override;
    // A ruin restored falling cannot be destroyed again.
    void RestoreFromSaveState() override;
    // Tilts while it falls; afterwards counts its time to live down, and dies when it runs out.
    void Live(std::int32_t epoch) override;
    // A dying ruin only drops its pending placement.
    void FixPlacement() override;
    // The model taken over from the destroyed object.
    const std::wstring& GetModelName() const override { return ModelName; }

    // Takes over the destroyed object's model name, model and model state, when it has a model.
    void CopyModelFrom(const GameObject& destroyed);
    // CopyModelFrom, then, when the destroyed object's desc makes it fall, the fall away in the
    // direction (none when the direction is vertical or zero). The ruin is indestructible either
    // way.
    void CopyModelAndTopple(const GameObject& destroyed, const math::vec3& direction);
    // The one or the other, as the destroyed object falls or not.
    void TakeOverLook(const GameObject& destroyed, bool falling, const math::vec3& direction) override {
        if (falling) {
            CopyModelAndTopple(destroyed, direction);
        } else {
            CopyModelFrom(destroyed);
        }
    }

    bool IsFalling() const { return static_cast<bool>(FallRotation); }
    const math::mat4x4* GetFallRotation() const { return FallRotation.get(); }

    // "Leaf", "ModelName", then from version 1 "TimeToLive", "Falling" and, when falling,
    // "Rotation". Defined in RuinArchive.cpp for the game's archives.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Epochs left; 0 or less: the ruin stays.
    std::int32_t TimeToLive = 0;

private:
    // One epoch's tilt of the fall, which ends once the up vector is low enough.
    void Fall();

    // The turn of the up vector per epoch; held only while the ruin falls. Right after the
    // states, beside the time to live: Live reads both with the next state's epoch.
    std::unique_ptr<math::mat4x4> FallRotation;

public:
    std::wstring ModelName;
};

}  // namespace objects
