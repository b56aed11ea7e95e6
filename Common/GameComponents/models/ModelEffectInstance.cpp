/*
 * Turns one subset and its object's state into shader parameters. Bind keeps pointers to the bone
 * transforms but copies the frame values, so a bone moved in place shows at the next draw, while
 * changed damage or visibility needs UpdateFrameParams first. The draw queue commits the material
 * at level 0 and the object at level 2, where DrawTogether may serve several objects at once. Both
 * routes fill the same blocks belonging to the effect, so they are cleared before each filling.
 * The instancing batcher instead takes a packed record, and AddToKey sums up the parameters by
 * value.
 */
#include "GameComponents/models/ModelEffectInstance.h"

#include <algorithm>
#include <cstring>

#include "Engine/InstanceStreamImpl.h"
#include "Engine/MeshInterface.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "GameComponents/models/BillboardEffectInstance.h"
#include "GameComponents/models/MeshEffectInstance.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelState.h"
#include "GameComponents/models/SkinEffect.h"

namespace models {
namespace {

math::vec4 Vector(const render::ColorValue& c) {
    return math::vec4(c.R, c.G, c.B, c.A);
}

}  // namespace

ModelEffectInstance::ModelEffectInstance(render::EffectPtr effect) : EffectInstance(std::move(effect)) {
    m_params.y = static_cast<float>(render::g_renderer->ToApiTriState(3));
    // One bone and one frame even when unbound: AppendBlocks then still writes a full block, and
    // DrawTogether can divide by these numbers.
    m_params.z = 1.0f;
    m_params.w = 1.0f;
}

SkinEffect& ModelEffectInstance::Effect() const {
    // The cast is unchecked, so derived classes must hand the constructor a SkinEffect.
    return static_cast<SkinEffect&>(*m_effect);
}

void ModelEffectInstance::Apply() {
    SetSubsetParameters();
    SetInstanceParameters();
}

bool ModelEffectInstance::Equals(int level, const render::EffectInstance& other) const {
    return level == 0 ? IsBatchCompatible(other) : &other == this;
}

int ModelEffectInstance::GetQueueKind(int level) const {
    return level == 0 ? QueueMergeInstances : level == 1 ? QueueMergeMeshes : QueueEachInstance;
}

// Level 1 sets nothing, since merging meshes changes no parameter held here.
int ModelEffectInstance::CommitPass(int level) {
    if (level == 0) {
        SetSubsetParameters();
    } else if (level == 2) {
        Effect().DrawInSight(InSight);
        SetInstanceParameters();
    }
    return 0;
}

std::int32_t ModelEffectInstance::DrawTogether(int level, render::MeshInterface& mesh,
                                               const geometry::MeshSubset& subset,
                                               render::EffectInstance* const* instances, std::int32_t count) {
    if (level != 2 || count < 2) {
        return 0;
    }
    SkinEffect::DrawBlocks& blocks = Effect().GetDrawBlocks();
    // Each object takes one matrix more than its bones, for its world.
    const std::int32_t bones = static_cast<std::int32_t>(m_params.z) + 1;
    const std::int32_t frames = static_cast<std::int32_t>(m_params.w);
    // The tightest limit wins. With 4 bones and 10 frames per object, a BoneRoom of 60 holds 60 /
    // 5 = 12 objects and a FrameRoom of 80 holds 8, so 20 waiting instances give a room of 8.
    const std::int32_t room = std::min({count, blocks.BoneRoom / bones, blocks.FrameRoom / frames});
    blocks.Matrices.clear();
    blocks.Frames.clear();
    std::int32_t taken = 0;
    for (; taken < room; ++taken) {
        const auto* other = dynamic_cast<const ModelEffectInstance*>(instances[taken]);
        // One subset of one model: the same palette, frames and first frame in every block;
        // all clear of fog or none.
        if (!other || other->m_effect != m_effect || other->m_subset != m_subset || other->InSight != InSight) {
            // Stops instead of skipping, because the return value tells the caller how many
            // instances from the front are done.
            break;
        }
        other->AppendBlocks(blocks);
    }
    if (taken < 2) {
        // Nothing has been set on the effect yet, so the caller can still draw this instance
        // alone.
        return 0;
    }
    Effect().DrawInSight(InSight);
    // This instance's vParams serve the whole group: a shared subset means the same first frame
    // and the same block sizes.
    SetBlocks(blocks);
    // When the mesh cannot draw them in one call, each object is committed and drawn in turn. That
    // refills the shared blocks, whose group content is no longer needed, and the count returned
    // stays the same because all of them were drawn.
    if (!mesh.DrawInstances(subset, taken)) {
        for (std::int32_t k = 0; k < taken; ++k) {
            instances[k]->CommitPass(level);
            mesh.Draw(subset);
        }
    }
    return taken;
}

bool ModelEffectInstance::IsBatchCompatible(const render::EffectInstance& other) const {
    const auto* o = dynamic_cast<const ModelEffectInstance*>(&other);
    // An unbound instance matches nothing, not even itself.
    if (!o || !o->m_subset || !m_subset) {
        return false;
    }
    const render::Material& a = m_subset->Material;
    const render::Material& b = o->m_subset->Material;
    return render::IsSameEffectType(a.Texture, b.Texture) && a.DiffuseARGB == b.DiffuseARGB &&
           a.AmbientARGB == b.AmbientARGB && a.SpecularARGB == b.SpecularARGB &&
           render::IsSameEffectType(m_subset->DamageTexture, o->m_subset->DamageTexture);
}

bool ModelEffectInstance::AddToKey(render::PassKey& key) const {
    key.AddHeld(m_effect.get());
    key.Add(m_subset);
    if (m_subset) {
        const render::Material& material = m_subset->Material;
        // On false the key is left partly filled and does not describe the draw.
        if (!render::AddTextureToKey(key, material.Texture) ||
            !render::AddTextureToKey(key, m_subset->DamageTexture)) {
            return false;
        }
        key.Add(material.Diffuse);
        key.Add(material.Ambient);
    }
    key.Add(m_params);
    // A missing world is keyed as identity, which is also what AppendBlocks draws it with.
    key.Add(m_world ? *m_world : math::mat4x4::Identity);
    key.Add(m_boneCount);
    for (std::int32_t k = 0; k < m_boneCount; ++k) {
        // The flag goes in before the matrix, so a missing bone stays distinct from one that is
        // present.
        key.Add(m_bones[k] != nullptr);
        if (m_bones[k]) {
            key.Add(*m_bones[k]);
        }
    }
    key.Add(m_frameCount);
    key.Add(m_frames, sizeof(math::vec4) * static_cast<std::size_t>(m_frameCount));
    return true;
}

// Packs 21 floats: 16 for the matrix, 4 for visibility and 1 for the first frame, 84 bytes
// together. Only the first palette bone goes in, and frames 0 to 3 are read even when the subset
// has fewer; Bind leaves those zero, hence hidden.
void ModelEffectInstance::WriteRecord(std::uint8_t (&record)[kRecordBytes]) const {
    const math::mat4x4& world = m_world ? *m_world : math::mat4x4::Identity;
    math::mat4x4 placement = world;
    if (m_bones[0]) {
        math::MultiplyMatrix(placement, *m_bones[0], world);
    }
    float values[kRecordBytes / 4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            values[r * 4 + c] = placement.m[r][c];
        }
        if (RecordCarriesDamage()) {
            // The last column of an affine row-vector matrix is constant (0, 0, 0, 1), so its four
            // places are free to carry other values.
            values[r * 4 + 3] = m_frames[r].y;
        }
        values[16 + r] = m_frames[r].z;
    }
    values[20] = m_params.x;
    std::memcpy(record, values, sizeof values);
}

std::int32_t ModelEffectInstance::WriteInstanceData(render::InstanceStreamImpl* stream) {
    std::uint8_t record[kRecordBytes];
    WriteRecord(record);
    std::memcpy(stream->Lock(), record, sizeof record);
    return stream->Allocate(kRecordBytes);
}

void ModelEffectInstance::Bind(const Model& model, const ModelState& state, const Subset& subset) {
    // Only the address is kept, so the subset must outlive this binding.
    m_subset = &subset;
    m_drawn = subset.GeometryMeshSubset;
    m_frameTriangles = nullptr;
    // Without triangle runs, whether the effect does not drop hidden frames or the list comes back
    // empty, the whole subset is drawn.
    if (DropsHiddenFrames() && subset.MeshId >= 0 && static_cast<std::size_t>(subset.MeshId) < model.Meshes.size()) {
        const std::vector<Subset::TriangleRun>& runs =
            subset.GetFrameTriangles(model.Meshes[static_cast<std::size_t>(subset.MeshId)], kMaxFrames);
        m_frameTriangles = runs.empty() ? nullptr : &runs;
    }
    m_params.x = static_cast<float>(subset.StartFrame);
    m_boneCount = std::min(static_cast<std::int32_t>(subset.BonePalette.size()), kMaxBones);
    m_params.z = static_cast<float>(std::max(m_boneCount, 1));
    std::fill(std::begin(m_bones), std::end(m_bones), nullptr);
    for (std::int32_t k = 0; k < m_boneCount; ++k) {
        // The palette numbers index the state's bones unchecked, relying on CheckModel. The
        // pointers hold only while those bones stay in place; if they are moved in memory, bind
        // again.
        m_bones[k] = &state.Bones[static_cast<std::size_t>(subset.BonePalette[static_cast<std::size_t>(k)])].Transform;
    }
    m_frameCount = std::clamp(subset.FrameCount, 0, kMaxFrames);
    m_params.w = static_cast<float>(std::max(m_frameCount, 1));
    // Clears what an earlier binding left, so places past a smaller subset's frames read as
    // hidden.
    std::fill(std::begin(m_frames), std::end(m_frames), math::vec4());
    for (std::int32_t i = 0; i < m_frameCount; ++i) {
        const std::size_t frame = static_cast<std::size_t>(subset.StartFrame + i);
        // The palette place is fixed by the model and is written only here; damage and visibility
        // are refreshed separately.
        m_frames[i].x = static_cast<float>(model.Frames[frame].BonePaletteId);
    }
    // Comes last because it reads the first frame, the frame count and the triangle runs set
    // above.
    UpdateFrameParams(state);
}

void ModelEffectInstance::UpdateFrameParams(const ModelState& state) {
    const std::int32_t first = static_cast<std::int32_t>(m_params.x);
    for (std::int32_t i = 0; i < m_frameCount; ++i) {
        const ModelFrameState& frame = state.Frames[static_cast<std::size_t>(first + i)];
        m_frames[i].y = frame.Damage;
        m_frames[i].z = frame.Visible ? 1.0f : 0.0f;
    }
    if (!m_frameTriangles || !m_subset) {
        return;
    }
    // The runs of the shown frames (the shader's test: z over one half) and of the triangles
    // drawn whatever they show.
    const std::vector<Subset::TriangleRun>& runs = *m_frameTriangles;
    // The last run holds the triangles drawn whatever is shown, and the runs before it belong to
    // one frame each. The list is not empty here, since Bind stores null for an empty one.
    Subset::TriangleRun drawn = runs.back();
    const std::size_t frames = std::min(runs.size() - 1, static_cast<std::size_t>(m_frameCount));
    for (std::size_t i = 0; i < frames; ++i) {
        // A run with First above Last is empty, and adding its ends would widen the span for
        // nothing.
        if (m_frames[i].z > 0.5f && runs[i].First <= runs[i].Last) {
            drawn.Add(runs[i].First);
            drawn.Add(runs[i].Last);
        }
    }
    const geometry::MeshSubset& whole = m_subset->GeometryMeshSubset;
    // Starts from the full range each time, so a frame shown again can widen what an earlier call
    // narrowed.
    m_drawn = whole;
    if (drawn.First > drawn.Last) {
        m_drawn.PrimitiveCount = 0;
    } else {
        // Triangles are counted from the subset's start, three indices each. If only a frame with
        // triangles 10 to 19 is shown, drawing starts 30 indices in and covers 10 triangles. With
        // frames at 0 to 9 and 20 to 29 shown, all 30 are sent and the shader drops the hidden
        // middle.
        m_drawn.StartIndex = whole.StartIndex + 3 * drawn.First;
        m_drawn.PrimitiveCount = drawn.Last - drawn.First + 1;
    }
}

void ModelEffectInstance::SetMaterialParameters(std::int32_t damageTexture) {
    if (!m_subset) {
        return;
    }
    SkinEffect& effect = Effect();
    const SkinEffect::InstanceParameters& p = effect.GetInstanceParameters();
    const render::Material& material = m_subset->Material;
    effect.SetTexture(p.BaseTexture, material.Texture);
    if (effect.IsShadowPass()) {
        return;
    }
    const render::EffectImplPtr& impl = effect.GetImpl();
    impl->SetVector(p.MatDiffuse, Vector(material.Diffuse));
    if (damageTexture != -1) {
        effect.SetTexture(damageTexture, m_subset->DamageTexture);
    }
    impl->SetVector(p.MatAmbient, Vector(material.Ambient));
}

void ModelEffectInstance::SetInstanceParameters() {
    SkinEffect::DrawBlocks& blocks = Effect().GetDrawBlocks();
    blocks.Matrices.clear();
    blocks.Frames.clear();
    AppendBlocks(blocks);
    SetBlocks(blocks);
}

void ModelEffectInstance::AppendBlocks(SkinEffect::DrawBlocks& blocks) const {
    const math::mat4x4* const identity = &math::mat4x4::Identity;
    // The world goes first and the palette bones follow, so object k of a group starts at matrix k
    // * (bones + 1). Only pointers are stored: the matrices must stay alive until SetBlocks has
    // passed them on.
    blocks.Matrices.push_back(m_world ? m_world : identity);
    const std::int32_t bones = static_cast<std::int32_t>(m_params.z);
    for (std::int32_t k = 0; k < bones; ++k) {
        blocks.Matrices.push_back(m_bones[k] ? m_bones[k] : identity);
    }
    // Past the subset's frames the frames are zero: hidden.
    blocks.Frames.insert(blocks.Frames.end(), m_frames, m_frames + static_cast<std::int32_t>(m_params.w));
}

void ModelEffectInstance::SetBlocks(const SkinEffect::DrawBlocks& blocks) {
    const render::EffectImplPtr& impl = Effect().GetImpl();
    const SkinEffect::InstanceParameters& p = Effect().GetInstanceParameters();
    impl->SetVector(p.Params, m_params);
    // The matrix count is that of the whole group, for example 8 objects of 4 bones give 40
    // pointers.
    impl->SetMatrixPointers(p.Bones, blocks.Matrices.data(), static_cast<int>(blocks.Matrices.size()));
    impl->SetVectorArray(p.Frames, blocks.Frames.data(), static_cast<int>(blocks.Frames.size()));
}

// The instance comes back unbound: Bind must give it a subset before it has a material or frames
// to draw, and SetWorldMatrix a place other than identity.
std::unique_ptr<ModelEffectInstance> CreateModelEffectInstance(const Subset& subset) {
    if (subset.EffectClass != 0) {
        return std::make_unique<BillboardEffectInstance>();
    }
    return std::make_unique<MeshEffectInstance>(subset.HasOpaqueTexture(), subset.HasWhiteDamageTexture());
}

}  // namespace models
