#include "GameComponents/models/ModelInstance.h"

#include "BaseComponents/math/Color.h"
#include "Engine/AuxBatch.h"
#include "Engine/Renderer.h"

namespace models {
namespace {

// The debug-drawing state for the zones' boxes, put back however the drawing ends.
class ZoneDrawState {
public:
    ZoneDrawState() {
        render::AuxDrawState::Push();
        render::AuxDrawState& state = render::AuxDrawState::Current();
        state.A = true;
        state.B = false;
        state.C = false;
    }
    ~ZoneDrawState() { render::AuxDrawState::Pop(); }
    ZoneDrawState(const ZoneDrawState&) = delete;
    ZoneDrawState& operator=(const ZoneDrawState&) = delete;
};

}  // namespace

ModelInstance::ModelInstance() = default;

ModelInstance::~ModelInstance() = default;

void ModelInstance::SetModel(ModelPtr model, std::int32_t animationSet) {
    Model = std::move(model);
    if (Model) {
        Model->InitState(State);
        State.SetAnimationSet(animationSet);
    }
}

void ModelInstance::Assign(const ModelInstance& other) {
    common::AssignCounted(Model, other.Model);
    if (Model) {
        State.CopyFrom(other.State, *Model);
    }
}

void ModelInstance::UpdateBonesIfChanged() {
    Model->UpdateBonesIfChanged(State);
}

namespace {

ModelState::BoneTransformState* FindBoneState(ModelState& state, std::int32_t bone) {
    if (bone < 0 || static_cast<std::size_t>(bone) >= state.Bones.size()) {
        return nullptr;
    }
    state.ChangedFlags |= ModelState::BonesChanged;
    return &state.Bones[static_cast<std::size_t>(bone)];
}

}  // namespace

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
    return Model->GetFrameGroupState(State, group) != 0;
}

float ModelInstance::GetFrameGroupDamage(std::int32_t group) const {
    const std::vector<std::int32_t>& frames = Model->GetFrameGroup(group).SubFrames;
    return frames.empty() ? 0.0f : State.Frames[static_cast<std::size_t>(frames.front())].Damage;
}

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
        State.ChangedFlags |= ModelState::FramesChanged;
        State.Frames.swap(states);
    }
}

void ModelInstance::SwapDamageZoneStates(std::vector<std::uint8_t>& states) {
    if (states.size() == State.DamageZoneStates.size()) {
        State.DamageZoneStates.swap(states);
    }
}

void ModelInstance::Render() {
    Model->RenderAll(State);
}

void ModelInstance::RenderNotCached() {
    Model->RenderNotCached(State);
}

void ModelInstance::ClearCachedFlags() {
    Model->ClearCachedFlags(State);
}

void ModelInstance::RegisterInstances(managers::InstancingManager& batcher) {
    Model->RegisterInstances(batcher, State);
}

void ModelInstance::RenderDamageZones() {
    const ZoneDrawState drawState;
    const math::color4 faces(0.7f, 0.7f, 0.7f, 0.2f);
    const math::color4 edges(0.7f, 0.7f, 0.7f, 1.0f);
    for (std::size_t i = 0; i < Model->DamageZones.size() && i < State.DamageZoneStates.size(); ++i) {
        if (State.DamageZoneStates[i] != 0) {
            render::g_renderer->AuxDrawBox(Model->DamageZones[i].Box, faces, edges, State.World);
        }
    }
}

}  // namespace models
