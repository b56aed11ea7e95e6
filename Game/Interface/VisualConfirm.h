#pragma once
// Order marks: the small animated circles on the ground where units were just sent (green),
// where an attack was ordered (red) and along a planned path (yellow). They are billboards of
// the 3D scene, drawn with "Effects/labels" through the mesh render queue, not by the interface.
// The in-game window owns one container, adds marks as it gives orders, updates it once a frame
// and renders it with the scene. Main thread only; the renderer must exist for the container's
// whole life.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/BasicEffect.h"
#include "Engine/EffectInstance.h"
#include "Engine/RenderMesh.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/Texture.h"

// The billboard effect of the marks: one per renderer, filed as "VCEGUI". Each vertex is the
// mark's position spread along the camera's right and up axes by its corner; the corner's y
// carries the flattening of the quad as the view tilts towards the ground.
class VisualConfirmEffect : public render::BasicEffect {
public:
    static constexpr const wchar_t* kName = L"VCEGUI";
    static constexpr const wchar_t* kFile = L"Effects/labels";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<VisualConfirmEffect> GetShared();

    explicit VisualConfirmEffect(render::EffectImplPtr impl);
    // Leaves the renderer's registry.
    ~VisualConfirmEffect() override;

    // The default technique; the current camera's view-projection, billboard axes, and its eye
    // with the pixel scale as w. Returns the passes.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return 800; }
    std::wstring GetName() const override { return kName; }

    void SetMarkTexture(render::TexturePtr texture);

private:
    render::ResourceRegistryPtr m_registry;
    std::int32_t m_billboardUp;
    std::int32_t m_billboardRight;
    std::int32_t m_texture;
    std::int32_t m_viewProj;
    std::int32_t m_eye;
};

// One texture on the marks' effect; instances of the same texture merge in the queue.
class VisualConfirmEffectInstance : public render::EffectInstance {
public:
    explicit VisualConfirmEffectInstance(render::TexturePtr texture);

    void Apply() override;
    // The same instance, or both textures set and the same texture.
    bool Equals(int level, const render::EffectInstance& other) const override;
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    int CommitPass(int level) override;

    const render::TexturePtr& GetTexture() const { return m_texture; }

private:
    render::TexturePtr m_texture;
};

// What one mark vertex holds (layout 514: a position and two pairs of texture coordinates).
struct VisualConfirmVertex {
    float X, Y, Z;             // the mark's world position
    float CornerX, CornerY;    // the quad's corner: x in -1, 1; y in -a, a
    float U, V;                // in the texture's 2 x 2 sheet of pictures
};

static_assert(sizeof(VisualConfirmVertex) == 28);

class VisualConfirmContainer : public render::MeshOwnerProxy {
public:
    enum MarkList : int { MoveMarks = 0, TargetMarks = 1, PathMarks = 2, ListCount = 3 };

    static constexpr std::uint32_t kFVF = 514;  // a position and two texture coordinate pairs
    static constexpr std::size_t kMaxMarks = 100;
    // How long a move or target mark lives, and one round of the animation.
    static constexpr float kLifetime = 1.05f;
    // The sheet's pictures per second of age.
    static constexpr double kPicturesPerSecond = 6.6666665;

    struct Mark {
        math::vec3 Position;
        float Time;  // the game clock when it was added
    };

    struct List {
        std::unique_ptr<VisualConfirmEffectInstance> Instance;
        render::RenderMeshPtr Mesh;
        geometry::MeshSubset Subset;  // what Render queues; no primitives while empty
        std::vector<Mark> Marks;
    };

    // For each list in order: its effect instance on a texture of its file, then its mesh, made
    // with its buffers at once. Needs the global renderer.
    VisualConfirmContainer();
    // The effect instances first, then the meshes and the marks.
    ~VisualConfirmContainer();
    VisualConfirmContainer(const VisualConfirmContainer&) = delete;
    VisualConfirmContainer& operator=(const VisualConfirmContainer&) = delete;

    // Every list's mesh: 28-byte vertices of layout 514, room for 100 marks (400 vertices, 600
    // indices), triangles, dynamic.
    render::MeshDesc GetMeshDesc() override;
    // The meshes are written anew every frame: nothing to restore.
    void Upload() override {}

    // The mark at `point` stamped with the game clock; a list of 100 marks drops it.
    void AddMoveMark(const math::vec3& point);
    void AddTargetMark(const math::vec3& point);
    void AddPathMark(const math::vec3& point);
    // Empties the path list and frees its storage.
    void ClearPathMarks();

    // Update(a, now) with a = minus the y of the mission camera's direction and now = the game
    // clock.
    void Update();
    // Rebuilds the three meshes: move and target marks older than the lifetime leave; the
    // animation runs over each mark's age, and over the clock's phase for the path marks, so
    // that they all show the same picture. `a` flattens the quads (1 looking straight down).
    void Update(float a, float now);
    // Queues each list that has primitives with its effect instance.
    void Render();

    // The picture of the sheet for an age (or phase): 0, 1, 2, 3, 2, 1, 0 over the lifetime.
    // The product is taken in double: in float an age of 0.9 would round onto picture 0's step.
    // An age from a clock set back, or one that rounds onto the lifetime's end, shows the first
    // picture rather than one outside the sheet.
    static int PictureAt(float age) {
        const int f = int(double(age) * kPicturesPerSecond);
        return f < 0 || f > 6 ? 0 : f > 3 ? 6 - f : f;
    }

    const List& GetList(MarkList list) const { return m_lists[list]; }

private:
    void Add(MarkList list, const math::vec3& point);
    void Rebuild(List& list, bool looping, float a, float now);

    List m_lists[ListCount];
};
