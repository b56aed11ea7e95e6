/*
 * Keeps and advances what one object has of its own beside the shared model: its bones' poses,
 * frame and zone states, running animation and effect instances. An animation step finds the time
 * within the current set, writes the Local of the driven bones and sets BonesChanged; rebuilding
 * the final transforms is left to whoever acts on the flags. The effects hold a pointer to this
 * state's World, so a copy makes new ones instead of sharing them.
 */
#include "GameComponents/models/ModelState.h"

#include <cmath>

#include "BaseComponents/Log.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelEffectInstance.h"

namespace models {

ModelState::ModelState() = default;

ModelState::~ModelState() = default;

void ModelState::CopyFrom(const ModelState& other, const Model& model) {
    // Copying a state onto itself skips the copying but still makes its effects anew. World is not
    // taken over from the other state.
    if (&other != this) {
        ResetEffects(0);
        Bones = other.Bones;
        Frames = other.Frames;
        AnimationSet = other.AnimationSet;
        StartTime = other.StartTime;
        DamageZoneStates = other.DamageZoneStates;
    }
    model.CreateEffects(*this);
    // The new effects have received nothing yet, so both kinds of change are reported whatever the
    // flags were before.
    ChangedFlags = BonesChanged | FramesChanged;
}

void ModelState::ResetEffects(std::size_t count) {
    // Cleared first so that every slot ends up null; resize alone would keep the old instances in
    // the slots that remain.
    Effects.clear();
    Effects.resize(count);
}

void ModelState::SetEffect(std::size_t index, std::unique_ptr<ModelEffectInstance> instance) {
    // The effect keeps the address of World, so the state must stay where it is while the effect
    // lives. `index` must lie below the count last given to ResetEffects.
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
    // Asking for the current set again must not restart it.
    if (index == AnimationSet) {
        return;
    }
    AnimationSet = index;
    StartTime = managers::TimeManager::Instance().GetTime();
    // Any earlier step time is forgotten, or AdvanceAnimation could take the next step for one
    // back in time.
    LastTime = 0.0f;
    if (index != -1) {
        for (BoneTransformState& bone : Bones) {
            bone.KeyCursor = 0;
        }
    }
}

namespace {

// The bone's Local becomes the key's rotation with the key's translation in its fourth row.
void Pose(ModelState::BoneTransformState& bone, const AnimationKey& key) {
    bone.Local.SetRotationQuaternion(key.Rotation);
    bone.Local.m[3][0] = key.Translation.x;
    bone.Local.m[3][1] = key.Translation.y;
    bone.Local.m[3][2] = key.Translation.z;
}

// The bone the track drives; null for a track without keys (it reads nothing) or one whose
// target is no bone of the state.
ModelState::BoneTransformState* DrivenBone(std::vector<ModelState::BoneTransformState>& bones,
                                           const AnimationTrack& track) {
    if (track.Keys.empty() || track.Target < 0 || static_cast<std::size_t>(track.Target) >= bones.size()) {
        return nullptr;
    }
    return &bones[static_cast<std::size_t>(track.Target)];
}

}  // namespace

float ModelState::AdvanceAnimation(const std::vector<models::AnimationSet>& sets, float t) {
    if (AnimationSet < 0 || static_cast<std::size_t>(AnimationSet) >= sets.size()) {
        return 0.0f;
    }
    // A time before the last step leaves the pose alone and reports the time that step used.
    if (LastTime > t) {
        return LastTime - StartTime;
    }
    LastTime = t;
    const models::AnimationSet& set = sets[static_cast<std::size_t>(AnimationSet)];
    const float elapsed = t - StartTime;
    const float length = set.TrackTime;
    bool wrapped = false;
    bool stopping = false;
    float at = elapsed;
    if (elapsed > length) {
        if (set.Loop && length > 0.0f) {
            at = std::fmod(elapsed, length);
            // With start 10, length 4 and t 21, `at` is 3 and the start moves to 18, so later
            // steps count from the loop now running.
            StartTime = t - at;
            wrapped = true;
        } else {
            // A set that does not loop, or has no length, is posed once more at its very end
            // before it stops.
            at = length;
            stopping = true;
        }
    } else if (elapsed < 0.0f) {
        debug::WriteLogLine(L"negative animation time");
        return 0.0f;
    }
    for (const AnimationTrack& track : set.Sets) {
        if (BoneTransformState* bone = DrivenBone(Bones, track)) {
            AnimationKey key;
            // After a wrap the cursor stands near the end of the previous loop, so the search
            // begins at the first key again.
            bone->KeyCursor = track.Evaluate(key, at, wrapped ? 0 : bone->KeyCursor);
            Pose(*bone, key);
            ChangedFlags |= BonesChanged;
        }
    }
    if (stopping) {
        // Done after the tracks are posed. It also resets StartTime, but `at` already holds the
        // time to return.
        SetAnimationSet(-1);
    }
    return at;
}

void ModelState::ApplyLastKeys(const std::vector<models::AnimationSet>& sets, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= sets.size()) {
        return;
    }
    // Set directly, which leaves StartTime alone. With no current set, later steps return at once
    // and do not overwrite this pose.
    AnimationSet = -1;
    for (const AnimationTrack& track : sets[static_cast<std::size_t>(index)].Sets) {
        if (BoneTransformState* bone = DrivenBone(Bones, track)) {
            Pose(*bone, track.GetLastKey(bone->KeyCursor));
            ChangedFlags |= BonesChanged;
        }
    }
}

}  // namespace models
