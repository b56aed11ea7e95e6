/*
 * Keeps three lists of timed marks on the ground and draws each list as quads from one dynamic
 * mesh with its own texture. Adding a mark just stores its position and the current time; Update
 * rebuilds the meshes and drops expired marks, and Render queues what the last Update built. Move
 * and target marks play their pictures once from their own start, while path marks loop in step
 * until they are cleared. The effect instances share one effect, and each hands it its texture
 * when its pass is committed.
 */
#include "Game/Interface/VisualConfirm.h"

#include <cmath>

#include "Engine/Camera.h"
#include "Engine/KeptTextures.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/TimeManager.h"

namespace {

// Read with the same index as m_lists, so the order has to follow the MarkList values.
const wchar_t* const kTextures[VisualConfirmContainer::ListCount] = {
    L"Cursors/circle_green.dds", L"Cursors/circle_red.dds", L"Cursors/circle_yellow.dds"};

constexpr std::int32_t kVerticesPerMark = 4;
constexpr std::int32_t kIndicesPerMark = 6;

// The four corners of a mark at `mark` showing picture `p`, and its two triangles from vertex `b`.
void WriteMark(VisualConfirmVertex* v, std::uint16_t* i, std::uint16_t b, const math::vec3& at, int p, float a) {
    // The sheet holds 2 x 2 pictures, counted along the rows: picture 2 starts at (0, 0.5) and
    // picture 3 at (0.5, 0.5).
    const float pu = 0.5f * float(p % 2);
    const float pv = 0.5f * float(p / 2);
    // All four vertices carry the mark's centre; the pair of -1 or 1 and a or -a tells the corners
    // apart.
    v[0] = {at.x, at.y, at.z, -1.0f, a, pu, pv};
    v[1] = {at.x, at.y, at.z, 1.0f, a, pu + 0.5f, pv};
    v[2] = {at.x, at.y, at.z, 1.0f, -a, pu + 0.5f, pv + 0.5f};
    v[3] = {at.x, at.y, at.z, -1.0f, -a, pu, pv + 0.5f};
    // The triangles share the edge from b to b + 2. For the third mark b is 8, giving 8, 9, 10 and
    // 10, 11, 8.
    i[0] = b;
    i[1] = std::uint16_t(b + 1);
    i[2] = std::uint16_t(b + 2);
    i[3] = std::uint16_t(b + 2);
    i[4] = std::uint16_t(b + 3);
    i[5] = b;
}

}  // namespace

// ---- VisualConfirmEffect ---------------------------------------------------------------------

common::counted_ptr<VisualConfirmEffect> VisualConfirmEffect::GetShared() {
    return render::GetRegisteredEffect<VisualConfirmEffect>(*render::g_renderer);
}

VisualConfirmEffect::VisualConfirmEffect(render::EffectImplPtr impl)
    : BasicEffect(std::move(impl)),
      m_registry(render::g_renderer->GetResourceRegistry()),
      m_billboardUp(m_impl->GetParameterIndex(L"vBillBrdUp")),
      m_billboardRight(m_impl->GetParameterIndex(L"vBillBrdRight")),
      m_texture(m_impl->GetParameterIndex(L"tTexture")),
      m_viewProj(m_impl->GetParameterIndex(L"mViewProj")),
      m_eye(m_impl->GetParameterIndex(L"vEyePos")) {}

VisualConfirmEffect::~VisualConfirmEffect() {
    // Uses the registry stored by the constructor, so g_renderer is not needed at this point.
    m_registry->Remove(this);
}

int VisualConfirmEffect::Begin() {
    const render::Camera* camera = render::g_renderer->GetCamera();
    m_impl->SetTechnique(0);
    const int passes = m_impl->Begin();
    // Without a camera the parameters are left as they were, and the pass count is still returned.
    if (camera) {
        m_impl->SetMatrix(m_viewProj, camera->ViewProjection);
        m_impl->SetVector3(m_billboardRight, camera->Right);
        m_impl->SetVector3(m_billboardUp, camera->Up);
        m_impl->SetVector(m_eye, math::vec4(camera->Eye.x, camera->Eye.y, camera->Eye.z, camera->ProjectionScale));
    }
    return passes;
}

void VisualConfirmEffect::SetMarkTexture(render::TexturePtr texture) {
    SetTexture(m_texture, std::move(texture));
}

// ---- VisualConfirmEffectInstance -------------------------------------------------------------

VisualConfirmEffectInstance::VisualConfirmEffectInstance(render::TexturePtr texture)
    : EffectInstance(VisualConfirmEffect::GetShared()), m_texture(std::move(texture)) {}

void VisualConfirmEffectInstance::Apply() {
    static_cast<VisualConfirmEffect&>(*m_effect).SetMarkTexture(m_texture);
}

bool VisualConfirmEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    if (&other == this) {
        return true;
    }
    const auto* o = dynamic_cast<const VisualConfirmEffectInstance*>(&other);
    // Two different instances match through their textures, so one without a texture equals
    // nothing but itself.
    return o && m_texture && o->m_texture && render::IsSameEffectType(m_texture, o->m_texture);
}

int VisualConfirmEffectInstance::CommitPass(int level) {
    // The texture is set at level 0 alone; other levels change nothing.
    if (level == 0) {
        Apply();
    }
    return 0;
}

// ---- VisualConfirmContainer ------------------------------------------------------------------

VisualConfirmContainer::VisualConfirmContainer() {
    for (int l = 0; l < ListCount; ++l) {
        List& list = m_lists[l];
        list.Instance = std::make_unique<VisualConfirmEffectInstance>(render::LoadKeptTexture(kTextures[l]));
        // The mesh is given this container, which supplies GetMeshDesc, so the container must
        // outlive it.
        list.Mesh = render::g_renderer->CreateRenderMesh(this);
        list.Mesh->Create();
        list.Subset.Type = geometry::PrimitiveTriangleList;
    }
}

VisualConfirmContainer::~VisualConfirmContainer() {
    // Instances and meshes are released here, while the container the meshes were created with
    // still exists.
    for (List& list : m_lists) {
        list.Instance.reset();
    }
    for (List& list : m_lists) {
        list.Mesh.reset();
    }
}

render::MeshDesc VisualConfirmContainer::GetMeshDesc() {
    // Sized for kMaxMarks full marks, the limit Add enforces, so Rebuild cannot write past the
    // buffers. Indices are 16 bits wide, which allows at most 16384 marks of four vertices.
    return render::MeshDesc{kFVF,
                            sizeof(VisualConfirmVertex),
                            std::int32_t(kMaxMarks) * kVerticesPerMark,
                            std::int32_t(kMaxMarks) * kIndicesPerMark,
                            geometry::PrimitiveTriangleList,
                            render::MeshDynamic};
}

void VisualConfirmContainer::Add(MarkList list, const math::vec3& point) {
    std::vector<Mark>& marks = m_lists[list].Marks;
    // When the list is full the new mark is dropped and the older ones stay.
    if (marks.size() < kMaxMarks) {
        marks.push_back({point, managers::TimeManager::Instance().GetTime()});
    }
}

void VisualConfirmContainer::AddMoveMark(const math::vec3& point) { Add(MoveMarks, point); }
void VisualConfirmContainer::AddTargetMark(const math::vec3& point) { Add(TargetMarks, point); }
void VisualConfirmContainer::AddPathMark(const math::vec3& point) { Add(PathMarks, point); }

void VisualConfirmContainer::ClearPathMarks() {
    // Swapping with an empty vector also frees the memory, which clear() would not. The path marks
    // already built stay in the mesh until the next Update.
    std::vector<Mark>().swap(m_lists[PathMarks].Marks);
}

void VisualConfirmContainer::Update() {
    // Flattens the marks by the camera's tilt: looking straight down, Dir.y = -1 gives 1 and a
    // square mark, while Dir.y = -0.5 gives corners at 0.5 and half the height.
    const float a = -Mission::Instance().MainCamera.Dir.y;
    Update(a, managers::TimeManager::Instance().GetTime());
}

void VisualConfirmContainer::Update(float a, float now) {
    Rebuild(m_lists[MoveMarks], false, a, now);
    Rebuild(m_lists[TargetMarks], false, a, now);
    Rebuild(m_lists[PathMarks], true, a, now);
}

void VisualConfirmContainer::Rebuild(List& list, bool looping, float a, float now) {
    // Reset before the early return, so an emptied list does not go on drawing its former marks.
    list.Subset = geometry::MeshSubset();
    list.Subset.Type = geometry::PrimitiveTriangleList;
    if (list.Marks.empty()) {
        return;
    }
    const auto [vertices, indices] = list.Mesh->LockAll();
    auto* v = static_cast<VisualConfirmVertex*>(vertices.Data);
    std::uint16_t* i = indices.Data;
    // Looping marks take their picture from the clock and not from their own Time, so they all
    // change together and never expire here.
    const int phasePicture = looping ? PictureAt(std::fmod(now, kLifetime)) : 0;
    std::int32_t written = 0;
    // The header has no increment, because a removal puts another mark into slot m that must be
    // looked at too. If B expires in A, B, C, D, then D takes its place and is checked next,
    // leaving A, D, C.
    for (std::size_t m = 0; m < list.Marks.size();) {
        const Mark& mark = list.Marks[m];
        int picture = phasePicture;
        if (!looping) {
            const float age = now - mark.Time;
            // A mark whose age is exactly kLifetime is still drawn.
            if (age > kLifetime) {
                list.Marks[m] = list.Marks.back();
                list.Marks.pop_back();
                continue;
            }
            picture = PictureAt(age);
        }
        // The vertex base counts written marks, so removed ones leave no gaps in the buffers.
        WriteMark(v, i, std::uint16_t(written * kVerticesPerMark), mark.Position, picture, a);
        v += kVerticesPerMark;
        i += kIndicesPerMark;
        ++written;
        ++m;
    }
    list.Subset.StartVertex = 0;
    list.Subset.StartIndex = 0;
    list.Subset.VertexCount = written * kVerticesPerMark;
    // Two marks make 12 indices and so 4 triangles; if all have expired the count is 0 and Render
    // skips the list.
    list.Subset.PrimitiveCount = written * kIndicesPerMark / 3;
    list.Mesh->UnlockIndices();
    list.Mesh->UnlockVertices();
}

void VisualConfirmContainer::Render() {
    for (List& list : m_lists) {
        if (list.Subset.PrimitiveCount >= 1) {
            render::g_renderer->QueueMesh(list.Mesh, &list.Subset, list.Instance.get());
        }
    }
}
