#pragma once
// Everything two objects showing one model may differ in: the bone matrices, the visibility
// and damage of each frame, the state of each damage zone, one effect instance per subset, the
// current animation and the world transform. The effect instances point at World and at the
// bones' Transform matrices, so a state never moves or copies (CopyFrom rebuilds the instances
// of the copy) and Bones is only resized once the instances are gone.

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/math/Matrix.h"
#include "GameComponents/models/AnimationSet.h"
#include "GameComponents/models/ModelEffectInstance.h"
#include "GameComponents/models/ModelFrameState.h"

namespace models {

class Model;

class ModelState {
public:
    enum ChangedFlag : std::uint32_t {
        BonesChanged = 1,   // some Local changed since the transforms were rebuilt
        FramesChanged = 2,  // some frame state changed since the effect instances took them
    };

    struct BoneTransformState {
        math::mat4x4 Local;  // relative to the parent, as the animation or an override left it
        math::mat4x4 Transform;         // in model space
        math::mat4x4 InverseTransform;  // rigid inverse of Transform
        std::int32_t KeyCursor = 0;     // where the last key search of the bone's track ended
    };

    ModelState();
    ~ModelState();
    ModelState(const ModelState&) = delete;
    ModelState& operator=(const ModelState&) = delete;

    // Takes the bones, frames, zones and animation of `other` (a state of `model`), makes this
    // state's own effect instances for the model's subsets and marks everything changed.
    // LastTime and World stay.
    void CopyFrom(const ModelState& other, const Model& model);
    // Deletes every effect instance and leaves `count` empty places.
    void ResetEffects(std::size_t count);
    // Gives the instance this state's World and stores it at `index`.
    void SetEffect(std::size_t index, std::unique_ptr<ModelEffectInstance> instance);
    // Drops the effect instances, then sizes the bones (default records) and frames (visible,
    // undamaged) and leaves `subsets` empty effect places.
    void Resize(std::int32_t bones, std::int32_t frames, std::int32_t subsets);
    // A set other than the current one starts now with its key cursors at 0; the current one
    // keeps running. The index is not checked: one outside the sets plays nothing.
    void SetAnimationSet(std::int32_t index);
    // Poses the bones the current set drives at game time t and returns the set's time used
    // (0 without a set, or before its start, which is logged). A looping set wraps with the
    // remainder and moves StartTime on; a one-shot set past its end is posed at its end and then
    // stops. Time running back leaves everything as it was.
    float AdvanceAnimation(const std::vector<models::AnimationSet>& sets, float t);
    // Poses every bone that set `index` drives at its track's last key and ends the current set;
    // an index outside the sets does nothing.
    void ApplyLastKeys(const std::vector<models::AnimationSet>& sets, std::int32_t index);

    std::vector<BoneTransformState> Bones;  // by bone id
    std::vector<ModelFrameState> Frames;    // by frame index
    std::vector<std::unique_ptr<ModelEffectInstance>> Effects;  // by subset index
    std::vector<std::uint8_t> DamageZoneStates;                 // non-zero: active
    float StartTime = 0.0f;  // game time the current animation set started at
    float LastTime = 0.0f;   // game time of the last step that evaluated the tracks
    std::int32_t AnimationSet = -1;
    std::uint32_t ChangedFlags = BonesChanged | FramesChanged;
    math::mat4x4 World;  // written by the owner before drawing
};

}  // namespace models
