/*
 * Poses, queries and draws a model whose geometry and skeleton are shared, while everything that
 * varies per object lives in a ModelState. InitState gives a state its shape and its effects,
 * which Update and Queue then use. Changes travel through ChangedFlags: a setter raises a bit, and
 * the next update recomputes bone transforms or the effects' frame parameters from it. Ray and
 * sphere queries work in model space, without the world matrix.
 */
#include "GameComponents/models/Model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/VIBuffers/FVF.h"
#include "Engine/Renderer.h"
#include "Engine/WarFogHelper.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/models/ModelEffectInstance.h"
#include "GameComponents/models/ModelState.h"

namespace models {
namespace {

// Where the frame-group failure has always been reported from.
const common::SourceLocation kFrameGroupSource(std::wstring(L"Common/GameComponents/Model"), 74);

// A linear search that ignores case: of several items with the same name the first is found, and
// -1 means none.
template <class Item>
std::int32_t FindByName(const std::vector<Item>& items, const std::wstring& name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (common::EqualNoCase(items[i].Name, name)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// A zone without an entry in the state counts as inactive, so a short or empty list is no error.
bool IsActive(const ModelState& state, std::size_t zone) {
    return zone < state.DamageZoneStates.size() && state.DamageZoneStates[zone] != 0;
}

// The ray in the space of the bone's current transform (rigid, so the direction stays a unit).
math::ray IntoBoneSpace(const math::ray& ray, const ModelState::BoneTransformState& bone) {
    return math::ray(math::TransformCoord(ray.Origin, bone.InverseTransform),
                     math::TransformNormal(ray.Direction, bone.InverseTransform), math::AsGiven);
}

// The union of two boxes; a box all of whose numbers are zero (within the tolerance) is none.
math::box Union(const math::box& a, const math::box& b) {
    // An empty box must not take part in the minimum and maximum, or its zeros would pull the
    // origin in: x from 5 to 7 would become 0 to 7.
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    const math::vec3 aMin = a.Min(), aMax = a.Max(), bMin = b.Min(), bMax = b.Max();
    const math::vec3 lo(std::min(aMin.x, bMin.x), std::min(aMin.y, bMin.y), std::min(aMin.z, bMin.z));
    const math::vec3 hi(std::max(aMax.x, bMax.x), std::max(aMax.y, bMax.y), std::max(aMax.z, bMax.z));
    math::box out;
    out.SetFromCorners(lo, hi);
    return out;
}

}  // namespace

Model::Model(const std::wstring& name)
    : ModelName(name), PathSurface(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 0) {}

Model::~Model() {
    // Deleting the root frees the whole skeleton, since a bone deletes its children.
    delete RootBone;
}

void Model::SetRestState(ModelState& state) const {
    // The records must exist before anything below writes to them by bone id or frame index.
    state.Resize(BoneCount, static_cast<std::int32_t>(Frames.size()), 0);
    for (std::int32_t id = 0; id < BoneCount; ++id) {
        const Bone* bone = RootBone ? RootBone->FindBone(id) : nullptr;
        if (bone) {
            // An animated bone's Local replaces its rest transform, so it starts as a copy of it.
            // For a static bone UpdateTransforms multiplies DefTransform in by itself; Local has
            // to be the identity there, or the rest transform would apply twice.
            state.Bones[static_cast<std::size_t>(id)].Local = bone->Animated ? bone->DefTransform : math::mat4x4();
        }
        state.ChangedFlags |= ModelState::BonesChanged;
    }
    if (RootBone) {
        // The identity as the root's parent puts the resulting transforms in model space.
        RootBone->UpdateTransforms(state, math::mat4x4::Identity);
    }
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        state.ChangedFlags |= ModelState::FramesChanged;
        state.Frames[i] = Frames[i].DefFrameState;
    }
}

void Model::InitState(ModelState& state) const {
    const bool sameShape = state.Bones.size() == static_cast<std::size_t>(BoneCount) &&
                           state.Frames.size() == Frames.size();
    // Only the numbers of bones and frames are compared. A state that already fits keeps its pose
    // and its frame settings; any other is reset to rest.
    if (!sameShape) {
        SetRestState(state);
    }
    // Marks every damage zone active, also in a state that kept its pose.
    state.DamageZoneStates.assign(DamageZones.size(), 1);
    CreateEffects(state);
    // SetRestState raises both flags, so they are cleared last; from here on they report only
    // later changes.
    state.ChangedFlags = 0;
}

void Model::CreateEffects(ModelState& state) const {
    // Effect i belongs to subset i, a pairing that Queue and RegisterInstances index by.
    state.ResetEffects(Subsets.size());
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        std::unique_ptr<ModelEffectInstance> instance = CreateModelEffectInstance(Subsets[i]);
        // Binding comes before the move, which hands the instance over to the state and empties
        // the local pointer.
        instance->Bind(*this, state, Subsets[i]);
        state.SetEffect(i, std::move(instance));
    }
}

// Leaves BonesChanged raised: UpdateBonesIfChanged clears it afterwards, whereas Update and
// SetPoseFromSet do not.
void Model::RebuildChangedBones(ModelState& state) const {
    if ((state.ChangedFlags & ModelState::BonesChanged) && RootBone) {
        RootBone->UpdateTransforms(state, math::mat4x4::Identity);
    }
}

void Model::UpdateBonesIfChanged(ModelState& state) const {
    RebuildChangedBones(state);
    state.ChangedFlags &= ~std::uint32_t(ModelState::BonesChanged);
}

float Model::Update(ModelState& state) const {
    // The animation advances first, so that a pose it changes reaches the bone transforms within
    // the same call.
    const float at = state.AdvanceAnimation(Animation.Tracks, managers::TimeManager::Instance().GetTime());
    RebuildChangedBones(state);
    UpdateFramesIfChanged(state);
    return at;
}

void Model::UpdateFramesIfChanged(ModelState& state) const {
    if (state.ChangedFlags & ModelState::FramesChanged) {
        for (const std::unique_ptr<ModelEffectInstance>& instance : state.Effects) {
            if (instance) {
                instance->UpdateFrameParams(state);
            }
        }
        // Cleared only after the effects have taken the new frame states; clearing it earlier
        // would lose the change if one of them threw.
        state.ChangedFlags &= ~std::uint32_t(ModelState::FramesChanged);
    }
}

void Model::StartAnimationAt(ModelState& state, std::int32_t index, float startTime) const {
    // An index outside the sets selects no animation, and startTime is then ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= Animation.Tracks.size()) {
        state.SetAnimationSet(-1);
        return;
    }
    state.SetAnimationSet(index);
    state.StartTime = startTime;
}

void Model::SetPoseFromSet(ModelState& state, std::int32_t index) const {
    state.ApplyLastKeys(Animation.Tracks, index);
    RebuildChangedBones(state);
}

std::int32_t Model::FindFrameGroup(const std::wstring& name) const {
    return FindByName(Groups, name);
}

std::int32_t Model::FindLocator(const std::wstring& name) const {
    return FindByName(Locators, name);
}

std::int32_t Model::FindDamageZone(const std::wstring& name) const {
    return FindByName(DamageZones, name);
}

std::int32_t Model::FindAnimationSet(const std::wstring& name) const {
    return FindByName(Animation.Tracks, name);
}

// Matches are appended and the list is not cleared, so several prefixes can be gathered into one
// list.
void Model::CollectLocators(const std::wstring& prefix, std::vector<std::int32_t>& indices) const {
    for (std::size_t i = 0; i < Locators.size(); ++i) {
        const std::wstring& name = Locators[i].Name;
        if (common::StartsWithNoCase(name, prefix)) {
            indices.push_back(static_cast<std::int32_t>(i));
        }
    }
}

void Model::GetLocatorTransform(math::mat4x4& out, std::int32_t index, const ModelState& state) const {
    const Locator& locator = Locators[static_cast<std::size_t>(index)];
    out = locator.Transform;
    if (locator.ParentBone >= 0) {
        // Vectors are rows here, so the left factor applies first: the locator's own placement,
        // then its bone's transform. Swapping the two would move the locator about the wrong
        // origin.
        math::MultiplyMatrix(out, out, state.Bones[static_cast<std::size_t>(locator.ParentBone)].Transform);
    }
}

void Model::GetLocatorPosition(math::vec3& out, std::int32_t index, const ModelState& state) const {
    const Locator& locator = Locators[static_cast<std::size_t>(index)];
    // Row 3 of the matrix is its translation. Transforming that point alone gives the same
    // position as GetLocatorTransform without a full matrix product.
    const float* row = locator.Transform.m[3];
    out = math::vec3(row[0], row[1], row[2]);
    if (locator.ParentBone >= 0) {
        out = math::TransformCoord(out, state.Bones[static_cast<std::size_t>(locator.ParentBone)].Transform);
    }
}

void Model::GetLocatorAxis(math::vec3& out, std::int32_t index, const ModelState& state) const {
    const Locator& locator = Locators[static_cast<std::size_t>(index)];
    // Row 0 is the locator's x axis. It is a direction, so it goes through TransformNormal, which
    // leaves out the bone's translation.
    const float* row = locator.Transform.m[0];
    out = math::vec3(row[0], row[1], row[2]);
    if (locator.ParentBone >= 0) {
        out = math::TransformNormal(out, state.Bones[static_cast<std::size_t>(locator.ParentBone)].Transform);
    }
}

// Returns the first visible frame hit in index order, which need not be the nearest;
// IntersectFrames finds the nearest point.
std::int32_t Model::FindFrameHitByRay(const ModelState& state, const math::ray& ray) const {
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        const Frame& frame = Frames[i];
        if (!state.Frames[i].Visible) {
            continue;
        }
        if (frame.Box.IntersectsRay(IntoBoneSpace(ray, state.Bones[static_cast<std::size_t>(frame.BoneId)]))) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t Model::IntersectDamageZones(math::vec3& point, const ModelState& state, const math::ray& ray) const {
    std::int32_t nearest = -1;
    float best = math::MaxFloat;
    math::vec3 bestPoint;
    for (std::size_t i = 0; i < DamageZones.size(); ++i) {
        math::vec3 hit;
        // Zone boxes are in model space already, so the ray is used as it is, unlike in the frame
        // tests.
        if (!IsActive(state, i) || !DamageZones[i].Box.IntersectRay(hit, ray)) {
            continue;
        }
        // Squared distances order hits as true ones do: 3 and 5 compare as 9 and 25. With the
        // strict comparison, the lower index wins a tie.
        const float distance = (hit - ray.Origin).LengthSq();
        if (distance < best) {
            best = distance;
            bestPoint = hit;
            nearest = static_cast<std::int32_t>(i);
        }
    }
    // On a miss the caller's point keeps its value.
    if (nearest != -1) {
        point = bestPoint;
    }
    return nearest;
}

bool Model::IntersectFrames(math::vec3& point, const ModelState& state, const math::ray& ray) const {
    bool found = false;
    float best = math::MaxFloat;
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        if (!state.Frames[i].Visible) {
            continue;
        }
        const ModelState::BoneTransformState& bone = state.Bones[static_cast<std::size_t>(Frames[i].BoneId)];
        math::vec3 hit;
        if (!Frames[i].Box.IntersectRay(hit, IntoBoneSpace(ray, bone))) {
            continue;
        }
        // The hit was found in the bone's space. It has to return to model space before it is
        // measured against the original ray and handed to the caller.
        hit = math::TransformCoord(hit, bone.Transform);
        const float distance = (hit - ray.Origin).LengthSq();
        if (distance < best) {
            best = distance;
            point = hit;
            found = true;
        }
    }
    return found;
}

void Model::FindDamageZonesInSphere(std::vector<ZoneHit>& hits, const ModelState& state,
                                    const math::vec4& sphere) const {
    std::vector<ZoneHit> found;
    for (std::size_t i = 0; i < DamageZones.size(); ++i) {
        ZoneHit hit;
        if (IsActive(state, i) && DamageZones[i].Box.IntersectsSphereAt(hit.Point, sphere)) {
            hit.Zone = static_cast<std::int32_t>(i);
            found.push_back(hit);
        }
    }
    // The result replaces what the caller's list held; with no zone in reach the list ends up
    // empty.
    hits = std::move(found);
}

void Model::FillFrameNamesFromGroups() {
    for (const FrameGroup& group : Groups) {
        for (const std::int32_t index : group.SubFrames) {
            // Not checked yet: the model check refuses what lies outside the frames.
            if (index >= 0 && static_cast<std::size_t>(index) < Frames.size() &&
                Frames[static_cast<std::size_t>(index)].FrameName.empty()) {
                // Only an unnamed frame takes the name, so a frame listed by several groups is
                // named after the first of them.
                Frames[static_cast<std::size_t>(index)].FrameName = group.Name;
            }
        }
    }
}

void Model::AddBoneLocators(const Bone& bone) {
    // The bone is added before its children, which puts the locators in the same depth-first order
    // as the bone ids.
    Locators.emplace_back(bone.Name, bone.Name, bone.Id);
    for (const Bone* child : bone.Childs) {
        AddBoneLocators(*child);
    }
}

// Uses a temporary rest state, so no object's current pose affects the box. Only frames visible by
// default count; without one the box stays empty.
void Model::ComputeBox() {
    Box = math::box();
    ModelState rest;
    SetRestState(rest);
    for (const Frame& frame : Frames) {
        if (frame.DefFrameState.Visible) {
            Box = Union(Box, math::box::Transform(
                                 frame.Box, rest.Bones[static_cast<std::size_t>(frame.BoneId)].Transform));
        }
    }
}

const FrameGroup& Model::GetFrameGroup(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Groups.size()) {
        // The setters and GetFrameGroupState fetch their group through this check, so a bad index
        // throws before any frame is changed.
        throw common::failure(kFrameGroupSource, L"Incorrect GroupId(%i) for Model(%s)") % index % ModelName;
    }
    return Groups[static_cast<std::size_t>(index)];
}

void Model::SetFrameGroupVisible(ModelState& state, std::int32_t group, bool visible) const {
    for (const std::int32_t frame : GetFrameGroup(group).SubFrames) {
        // Raised inside the loop, so a group without frames causes no effect update.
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

// Gives 0 when the group's frames are all hidden or it has none, 1 when all are visible, and 2 for
// a mixture, such as one visible frame and one hidden.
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

bool Model::StandsInSight(const ModelState& state) const {
    // The farthest corner of the box from the model's origin, as far as the world's longest axis
    // stretches it, bounds where the model's points lie around its place.
    const math::vec3 low = Box.Min();
    const math::vec3 high = Box.Max();
    // Takes the larger magnitude on each axis: x from -4 to 2 contributes 4.
    const math::vec3 far(std::max(std::abs(low.x), std::abs(high.x)), std::max(std::abs(low.y), std::abs(high.y)),
                         std::max(std::abs(low.z), std::abs(high.z)));
    const math::mat4x4& world = state.World;
    float stretch = 0.0f;
    for (int r = 0; r < 3; ++r) {
        // The length of a row is the scale along that axis, so scales of 1, 1 and 2 give a stretch
        // of 2.
        stretch = std::max(stretch, math::vec3(world.m[r][0], world.m[r][1], world.m[r][2]).Length());
    }
    // A far corner of (3, 0, 4) has length 5; stretched by 2 it reaches 10. A model at x = 100 is
    // then tested from 90 to 110, and likewise in z. Height plays no part in the test.
    const float reach = far.Length() * stretch;
    const float x = world.m[3][0];
    const float z = world.m[3][2];
    return render::WarFogHelper::IsInSight(x - reach, z - reach, x + reach, z + reach);
}

void Model::Queue(ModelState& state, bool skipCached) const {
    const bool inSight = StandsInSight(state);
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        ModelEffectInstance* instance = state.Effects[i].get();
        // Set before the skips below, so that instances which are not queued here also learn
        // whether they are in sight.
        instance->InSight = inSight;
        if (skipCached && instance->Instanced && instance->Cached) {
            continue;
        }
        const geometry::MeshSubset& drawn = instance->GetDrawnSubset();
        // A subset with no primitives left to draw is not queued.
        if (drawn.PrimitiveCount == 0) {
            continue;
        }
        render::g_renderer->QueueMesh(Meshes[static_cast<std::size_t>(Subsets[i].MeshId)].GetRenderMesh(), &drawn,
                                      instance);
    }
}

void Model::ClearCachedFlags(ModelState& state) const {
    for (const std::unique_ptr<ModelEffectInstance>& instance : state.Effects) {
        if (instance && instance->Instanced) {
            // Instanced stays set; only Cached falls, which is enough for Queue to stop skipping
            // the instance.
            instance->Cached = false;
        }
    }
}

void Model::RegisterInstances(managers::InstancingManager& batcher, ModelState& state) const {
    for (std::size_t i = 0; i < Subsets.size(); ++i) {
        const Subset& subset = Subsets[i];
        ModelEffectInstance& instance = *state.Effects[i];
        // Only a subset moved by a single bone qualifies; a larger or empty palette yields null
        // and rules it out.
        const Bone* bone =
            subset.BonePalette.size() == 1 && RootBone ? RootBone->FindBone(subset.BonePalette.front()) : nullptr;
        const render::RenderMeshPtr& mesh = Meshes[static_cast<std::size_t>(subset.MeshId)].GetRenderMesh();
        // Add stands last because the chain stops at the first false condition: a subset with an
        // animated bone, five or more frames or no render mesh never reaches the batcher. Add can
        // still refuse.
        const bool eligible = bone && !bone->Animated && subset.FrameCount < 5 && mesh &&
                              render::g_renderer->IsInstancingEnabled() &&
                              batcher.Add(mesh, &subset.GeometryMeshSubset, &instance);
        // Both flags are written either way, so a subset that was refused loses its old marks and
        // Queue draws it individually.
        instance.Instanced = eligible;
        instance.Cached = eligible;
    }
}

}  // namespace models
