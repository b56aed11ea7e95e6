/*
 * Keeps one object's model state in step with the shared model it indexes. Bone overrides and
 * restored frame states only set bits in State.ChangedFlags; UpdateIfChanged later turns those
 * bits into rebuilt transforms and updated effect instances. Frame group changes go through the
 * model and then clear its cached flags for this state. Hit tests start with the model's box and
 * go on to the zones or frames only when it is met.
 */
#include "GameComponents/models/ModelInstance.h"

#include <cmath>

#include "BaseComponents/math/Color.h"
#include "Engine/AuxBatch.h"
#include "Engine/Renderer.h"

namespace models {
namespace {

// The debug-drawing state for the zones' boxes, put back however the drawing ends.
class ZoneDrawState {
public:
    ZoneDrawState() {
        // Push comes before the writes, so the three switches are gone again once the destructor
        // pops.
        render::AuxDrawState::Push();
        render::AuxDrawState& state = render::AuxDrawState::Current();
        state.A = true;
        state.B = false;
        state.C = false;
    }
    ~ZoneDrawState() { render::AuxDrawState::Pop(); }
    // A copy would pop a second time for a single push.
    ZoneDrawState(const ZoneDrawState&) = delete;
    ZoneDrawState& operator=(const ZoneDrawState&) = delete;
};

}  // namespace

ModelInstance::ModelInstance() = default;

ModelInstance::~ModelInstance() = default;

void ModelInstance::SetModel(ModelPtr model, std::int32_t animationSet) {
    Model = std::move(model);
    if (Model) {
        // InitState comes first because SetAnimationSet resets the key cursor of each bone the
        // state holds. The update then poses the bones, so the object does not show an unposed
        // frame before its first regular step.
        Model->InitState(State);
        State.SetAnimationSet(animationSet);
        Model->Update(State);
    }
}

void ModelInstance::Assign(const ModelInstance& other) {
    // The model is taken before the state, as CopyFrom makes this instance's effects from the
    // model it is given.
    common::AssignCounted(Model, other.Model);
    if (Model) {
        State.CopyFrom(other.State, *Model);
    }
}

namespace {

// Looking a bone up already marks the bones as changed, so call this only to write Local. With 30
// bones, id 29 gives a record, while 30 and -1 give null and leave the flags alone.
ModelState::BoneTransformState* FindBoneState(ModelState& state, std::int32_t bone) {
    if (bone < 0 || static_cast<std::size_t>(bone) >= state.Bones.size()) {
        return nullptr;
    }
    state.ChangedFlags |= ModelState::BonesChanged;
    return &state.Bones[static_cast<std::size_t>(bone)];
}

}  // namespace

// Builds on whatever Local holds: two calls with 0.1 about the same axis turn the bone by 0.2. An
// animation step that drives the bone replaces Local, so the override has to be applied again
// after it.
void ModelInstance::RotateBone(std::int32_t bone, const math::vec3& axis, float angle) {
    if (ModelState::BoneTransformState* record = FindBoneState(State, bone)) {
        math::mat4x4 rotation;
        rotation.SetRotationAxis(axis, angle);
        math::MultiplyMatrix(record->Local, rotation, record->Local);
    }
}

void ModelInstance::SetBoneRotation(std::int32_t bone, const math::vec3& axis, float angle) {
    if (ModelState::BoneTransformState* record = FindBoneState(State, bone)) {
        math::mat4x4 rotation;
        rotation.SetRotationAxis(axis, angle);
        // The whole matrix is about to be replaced, so the old translation, kept in the fourth
        // row, is carried into the new one first.
        for (int c = 0; c < 3; ++c) {
            rotation.m[3][c] = record->Local.m[3][c];
        }
        record->Local = rotation;
    }
}

void ModelInstance::SetBoneTranslation(std::int32_t bone, const math::vec3& position) {
    if (ModelState::BoneTransformState* record = FindBoneState(State, bone)) {
        record->Local.m[3][0] = position.x;
        record->Local.m[3][1] = position.y;
        record->Local.m[3][2] = position.z;
    }
}

std::int32_t ModelInstance::FindFrameGroup(const std::wstring& name) const {
    return Model->FindFrameGroup(name);
}

void ModelInstance::SetFrameGroupVisible(std::int32_t group, bool visible) {
    Model->SetFrameGroupVisible(State, group, visible);
    Model->ClearCachedFlags(State);
}

void ModelInstance::SwapFrameGroups(std::int32_t hide, std::int32_t show) {
    // These two look-ups are made only for their throw. Were a bad `show` found after `hide` had
    // been hidden, the object would be left with neither group showing.
    Model->GetFrameGroup(hide);
    Model->GetFrameGroup(show);
    Model->SetFrameGroupVisible(State, hide, false);
    Model->SetFrameGroupVisible(State, show, true);
    Model->ClearCachedFlags(State);
}

void ModelInstance::SetFrameGroupDamage(std::int32_t group, float damage) {
    Model->SetFrameGroupDamage(State, group, damage);
    Model->ClearCachedFlags(State);
}

bool ModelInstance::IsFrameGroupVisible(std::int32_t group) const {
    // Any non-zero group state counts as visible.
    return Model->GetFrameGroupState(State, group) != 0;
}

float ModelInstance::GetFrameGroupDamage(std::int32_t group) const {
    const std::vector<std::int32_t>& frames = Model->GetFrameGroup(group).SubFrames;
    // SubFrames holds indexes into State.Frames: for a group of frames 4 and 5 the answer is the
    // damage of frame 4.
    return frames.empty() ? 0.0f : State.Frames[static_cast<std::size_t>(frames.front())].Damage;
}

// No changed flag is set, since UpdateIfChanged refreshes nothing from the zone states;
// RenderDamageZones reads them directly.
void ModelInstance::SetDamageZoneState(std::int32_t index, std::uint8_t state) {
    if (index >= 0 && static_cast<std::size_t>(index) < State.DamageZoneStates.size()) {
        State.DamageZoneStates[static_cast<std::size_t>(index)] = state;
    }
}

const Frame& ModelInstance::GetFrame(std::int32_t index) const {
    return Model->Frames[static_cast<std::size_t>(index)];
}

void ModelInstance::SwapFrameStates(std::vector<ModelFrameState>& states) {
    if (states.size() == State.Frames.size()) {
        // The effect instances still show the old visibility and damage; this bit makes the next
        // UpdateIfChanged hand them the restored ones. The caller's vector then holds the former
        // states, so a second call with it swaps them back.
        State.ChangedFlags |= ModelState::FramesChanged;
        State.Frames.swap(states);
    }
}

void ModelInstance::SwapDamageZoneStates(std::vector<std::uint8_t>& states) {
    if (states.size() == State.DamageZoneStates.size()) {
        State.DamageZoneStates.swap(states);
    }
}

void ModelInstance::SetAnimationSet(std::int32_t index) {
    State.SetAnimationSet(index);
}

// Reckons as AdvanceAnimation does when a loop wraps, but changes nothing.
float ModelInstance::GetAnimationStartAt(float t) const {
    const std::vector<AnimationSet>& sets = Model->Animation.Tracks;
    if (State.AnimationSet < 0 || static_cast<std::size_t>(State.AnimationSet) >= sets.size()) {
        return State.StartTime;
    }
    const AnimationSet& set = sets[static_cast<std::size_t>(State.AnimationSet)];
    const float elapsed = t - State.StartTime;
    // With start 10, length 4 and t 21, elapsed is 11, the remainder 3 and the answer 18. An
    // elapsed time equal to the length still belongs to the running loop, and a zero length must
    // not reach fmod, which would give NaN.
    if (set.Loop && set.TrackTime > 0.0f && elapsed > set.TrackTime) {
        return t - std::fmod(elapsed, set.TrackTime);
    }
    return State.StartTime;
}

float ModelInstance::GetAnimationSetLength(std::int32_t index) const {
    const std::vector<AnimationSet>& sets = Model->Animation.Tracks;
    return index >= 0 && static_cast<std::size_t>(index) < sets.size() ? sets[static_cast<std::size_t>(index)].TrackTime
                                                                       : 0.0f;
}

float ModelInstance::Update() {
    return Model->Update(State);
}

void ModelInstance::GetAnimationState(std::int32_t& set, float& startTime) const {
    set = State.AnimationSet;
    startTime = State.StartTime;
}

void ModelInstance::RestoreAnimation(std::int32_t set, float startTime) {
    // SetAnimationSet will not do here: it takes the current game time as the start, and the saved
    // start would be lost.
    Model->StartAnimationAt(State, set, startTime);
}

void ModelInstance::SetPoseFromSet(std::int32_t index) {
    Model->SetPoseFromSet(State, index);
}

const math::box& ModelInstance::GetBoundingBox() const {
    return Model->Box;
}

const geometry::Mesh& ModelInstance::GetPathSurface() const {
    return Model->PathSurface;
}

std::int32_t ModelInstance::FindLocator(const std::wstring& name) const {
    return Model->FindLocator(name);
}

bool ModelInstance::IsValidLocator(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Model->Locators.size();
}

std::int32_t ModelInstance::GetLocatorBone(std::int32_t index) const {
    const Locator& locator = Model->Locators[static_cast<std::size_t>(index)];
    return locator.Type != 0 ? -1 : locator.ParentBone;
}

void ModelInstance::GetLocatorTransform(std::int32_t index, math::mat4x4& out) const {
    Model->GetLocatorTransform(out, index, State);
}

math::vec3 ModelInstance::GetLocatorPosition(std::int32_t index) const {
    math::vec3 position;
    Model->GetLocatorPosition(position, index, State);
    return position;
}

math::vec3 ModelInstance::GetLocatorAxis(std::int32_t index) const {
    math::vec3 axis;
    Model->GetLocatorAxis(axis, index, State);
    return axis;
}

std::int32_t ModelInstance::FindDamageZone(const std::wstring& name) const {
    return Model->FindDamageZone(name);
}

std::int32_t ModelInstance::GetDamageZoneCount() const {
    return static_cast<std::int32_t>(Model->DamageZones.size());
}

bool ModelInstance::IsValidDamageZone(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Model->DamageZones.size();
}

const math::box& ModelInstance::GetDamageZoneBox(std::int32_t index) const {
    return Model->DamageZones[static_cast<std::size_t>(index)].Box;
}

bool ModelInstance::IntersectsRay(const math::ray& ray) const {
    // The box test spares the search through the frames for a ray that misses the model; -1 means
    // that no frame was hit.
    return Model->Box.IntersectsRay(ray) && Model->FindFrameHitByRay(State, ray) != -1;
}

bool ModelInstance::IntersectSegment(const math::segment& segment, std::int32_t& zone, math::vec3& point) const {
    if (!Model->Box.IntersectsSegment(segment)) {
        return false;
    }
    // The direction passed is the whole segment, not a unit vector.
    const math::ray ray(segment.Start, segment.End - segment.Start);
    // Zones, where there are some, decide alone: a ray that misses them is a miss even if it would
    // meet a frame. `zone` is written only on a hit.
    if (!Model->DamageZones.empty()) {
        const std::int32_t hit = Model->IntersectDamageZones(point, State, ray);
        if (hit == -1) {
            return false;
        }
        zone = hit;
        return true;
    }
    if (!Model->IntersectFrames(point, State, ray)) {
        return false;
    }
    zone = -1;
    return true;
}

bool ModelInstance::IntersectSphere(const math::vec4& sphere, std::vector<ZoneHit>& hits) const {
    if (!Model->Box.IntersectsSphere(sphere)) {
        return false;
    }
    // Cleared only now, after the box was met. For a model without zones the result is true with
    // an empty list, so a caller must not take true to mean that there is a first hit.
    hits.clear();
    if (Model->DamageZones.empty()) {
        return true;
    }
    Model->FindDamageZonesInSphere(hits, State, sphere);
    return !hits.empty();
}

void ModelInstance::ClearCachedFlags() {
    Model->ClearCachedFlags(State);
}

void ModelInstance::RegisterInstances(managers::InstancingManager& batcher) {
    Model->RegisterInstances(batcher, State);
}

void ModelInstance::RenderDamageZones() {
    // Lives to the end of the function, so the drawing state is put back even if a draw call
    // throws.
    const ZoneDrawState drawState;
    const math::color4 faces(0.7f, 0.7f, 0.7f, 0.2f);
    const math::color4 edges(0.7f, 0.7f, 0.7f, 1.0f);
    // Bounded by both lengths, as the zones belong to the model and their states to this instance.
    // The boxes are in model space, and State.World places them.
    for (std::size_t i = 0; i < Model->DamageZones.size() && i < State.DamageZoneStates.size(); ++i) {
        if (State.DamageZoneStates[i] != 0) {
            render::g_renderer->AuxDrawBox(Model->DamageZones[i].Box, faces, edges, State.World);
        }
    }
}

}  // namespace models
