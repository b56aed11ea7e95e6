#include "GameComponents/models/Model.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/VIBuffers/FVF.h"
#include "Engine/Renderer.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/models/ModelEffectInstance.h"
#include "GameComponents/models/ModelState.h"

namespace models {
namespace {

// Where the frame-group failure has always been reported from.
const common::SourceLocation kFrameGroupSource(std::wstring(L"Common/GameComponents/Model"), 74);

}  // namespace

Model::Model(const std::wstring& name)
    : ModelName(name), PathSurface(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0) {}

Model::~Model() {
    delete RootBone;
}

void Model::InitState(ModelState& state) const {
    const bool sameShape = state.Bones.size() == static_cast<std::size_t>(BoneCount) &&
                           state.Frames.size() == Frames.size();
    if (!sameShape) {
        state.Resize(BoneCount, static_cast<std::int32_t>(Frames.size()), static_cast<std::int32_t>(Subsets.size()));
        for (std::int32_t id = 0; id < BoneCount; ++id) {
            const Bone* bone = RootBone ? RootBone->FindBone(id) : nullptr;
            if (bone) {
                state.Bones[static_cast<std::size_t>(id)].Local = bone->Animated ? bone->DefTransform : math::mat4x4();
            }
            state.ChangedFlags |= ModelState::BonesChanged;
        }
        if (RootBone) {
            RootBone->UpdateTransforms(state, math::mat4x4::Identity);
        }
        for (std::size_t i = 0; i < Frames.size(); ++i) {
            state.ChangedFlags |= ModelState::FramesChanged;
            state.Frames[i] = Frames[i].DefFrameState;
        }
    }
    state.DamageZoneStates.assign(DamageZones.size(), 1);
    CreateEffects(state);
    state.ChangedFlags = 0;
}

void Model::CreateEffects(ModelState& state) const {
    state.ResetEffects(Subsets.size());
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        std::unique_ptr<ModelEffectInstance> instance = CreateModelEffectInstance(Subsets[i]);
        instance->Bind(*this, state, Subsets[i]);
        state.SetEffect(i, std::move(instance));
    }
}

void Model::UpdateBonesIfChanged(ModelState& state) const {
    if (!(state.ChangedFlags & ModelState::BonesChanged)) {
        return;
    }
    if (RootBone) {
        RootBone->UpdateTransforms(state, math::mat4x4::Identity);
    }
    state.ChangedFlags &= ~std::uint32_t(ModelState::BonesChanged);
}

std::int32_t Model::FindFrameGroup(const std::wstring& name) const {
    for (std::size_t i = 0; i < Groups.size(); ++i) {
        if (common::EqualNoCase(Groups[i].Name, name)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

const FrameGroup& Model::GetFrameGroup(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Groups.size()) {
        throw common::failure(kFrameGroupSource, L"Incorrect GroupId(%i) for Model(%s)") % index % ModelName;
    }
    return Groups[static_cast<std::size_t>(index)];
}

void Model::SetFrameGroupVisible(ModelState& state, std::int32_t group, bool visible) const {
    for (const std::int32_t frame : GetFrameGroup(group).SubFrames) {
        state.ChangedFlags |= ModelState::FramesChanged;
        state.Frames[static_cast<std::size_t>(frame)].Visible = visible;
    }
}

void Model::SetFrameGroupDamage(ModelState& state, std::int32_t group, float damage) const {
    for (const std::int32_t frame : GetFrameGroup(group).SubFrames) {
        state.ChangedFlags |= ModelState::FramesChanged;
        state.Frames[static_cast<std::size_t>(frame)].Damage = damage;
    }
}

std::int32_t Model::GetFrameGroupState(const ModelState& state, std::int32_t group) const {
    const std::vector<std::int32_t>& frames = GetFrameGroup(group).SubFrames;
    if (frames.empty()) {
        return 0;
    }
    const bool first = state.Frames[static_cast<std::size_t>(frames.front())].Visible;
    for (const std::int32_t frame : frames) {
        if (state.Frames[static_cast<std::size_t>(frame)].Visible != first) {
            return 2;
        }
    }
    return first ? 1 : 0;
}

void Model::Queue(ModelState& state, bool skipCached) const {
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        ModelEffectInstance* instance = state.Effects[i].get();
        if (skipCached && instance->Instanced && instance->Cached) {
            continue;
        }
        const Subset& subset = Subsets[i];
        render::g_renderer->QueueMesh(Meshes[static_cast<std::size_t>(subset.MeshId)].GetRenderMesh(),
                                      &subset.GeometryMeshSubset, instance);
    }
}

void Model::RenderAll(ModelState& state) const {
    Queue(state, false);
}

void Model::RenderNotCached(ModelState& state) const {
    Queue(state, true);
}

void Model::ClearCachedFlags(ModelState& state) const {
    for (const std::unique_ptr<ModelEffectInstance>& instance : state.Effects) {
        if (instance && instance->Instanced) {
            instance->Cached = false;
        }
    }
}

void Model::RegisterInstances(managers::InstancingManager& batcher, ModelState& state) const {
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        const Subset& subset = Subsets[i];
        ModelEffectInstance& instance = *state.Effects[i];
        const Bone* bone =
            subset.BonePalette.size() == 1 && RootBone ? RootBone->FindBone(subset.BonePalette.front()) : nullptr;
        const render::RenderMeshPtr& mesh = Meshes[static_cast<std::size_t>(subset.MeshId)].GetRenderMesh();
        const bool eligible = bone && !bone->Animated && subset.FrameCount < 5 && mesh &&
                              render::g_renderer->IsInstancingEnabled();
        if (eligible) {
            batcher.Add(mesh, &subset.GeometryMeshSubset, &instance);
        }
        instance.Instanced = eligible;
        instance.Cached = eligible;
    }
}

}  // namespace models
