#include "GameComponents/models/ModelState.h"

#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelEffectInstance.h"

namespace models {

ModelState::ModelState() = default;

ModelState::~ModelState() = default;

void ModelState::CopyFrom(const ModelState& other, const Model& model) {
    if (&other != this) {
        ResetEffects(0);
        Bones = other.Bones;
        Frames = other.Frames;
        AnimationSet = other.AnimationSet;
        StartTime = other.StartTime;
        DamageZoneStates = other.DamageZoneStates;
    }
    model.CreateEffects(*this);
    ChangedFlags = BonesChanged | FramesChanged;
}

void ModelState::ResetEffects(std::size_t count) {
    Effects.clear();
    Effects.resize(count);
}

void ModelState::SetEffect(std::size_t index, std::unique_ptr<ModelEffectInstance> instance) {
    instance->SetWorldMatrix(&World);
    Effects[index] = std::move(instance);
}

void ModelState::Resize(std::int32_t bones, std::int32_t frames, std::int32_t subsets) {
    ResetEffects(0);
    Bones.assign(static_cast<std::size_t>(bones), BoneTransformState());
    Frames.assign(static_cast<std::size_t>(frames), ModelFrameState());
    ResetEffects(static_cast<std::size_t>(subsets));
}

void ModelState::SetAnimationSet(std::int32_t index) {
    if (index == AnimationSet) {
        return;
    }
    AnimationSet = index;
    StartTime = managers::TimeManager::Instance().GetTime();
    LastTime = 0.0f;
    if (index != -1) {
        for (BoneTransformState& bone : Bones) {
            bone.KeyCursor = 0;
        }
    }
}

}  // namespace models
