#pragma once
// One draw call of a model: a range of one of its meshes, drawn with a material, a damage
// texture and the current transforms of the bones in its palette, covering consecutive frames.

#include <cstdint>
#include <vector>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/Texture.h"
#include "Engine/Material.h"

namespace geometry {
class Mesh;
}

namespace models {

class Subset {
public:
    // What a subset shows as damage unless its file names a texture of its own.
    static constexpr const wchar_t* kNullDamageTexture = L"ModelTextures/null_damage.dds";

    // Everything zero, the default material and the null damage texture.
    Subset();

    void SetTexture(render::TexturePtr texture) {
        Material.SetTexture(std::move(texture));
        m_opaque = -1;
    }
    // Whether no texel of any level of the base texture has an alpha below one half, so that the
    // effects' alpha test never drops a pixel of the subset: A8R8G8B8 textures are read once
    // (and the answer kept for the texture held), formats without alpha are opaque, any other
    // format and a texture without an implementation are not.
    bool HasOpaqueTexture() const;
    void SetDamageTexture(render::TexturePtr texture) { DamageTexture = std::move(texture); }
    render::TexturePtr GetDamageTexture() const { return DamageTexture; }
    // A damage texture that is missing or has no file name becomes the null damage texture.
    void EnsureDamageTexture();
    // Whether the damage texture is white in every texel of every level (as the null damage
    // texture is), so that damage only darkens the base texture; read once for the texture held.
    bool HasWhiteDamageTexture() const;

    // The triangles that reach a frame, counted from the subset's first: the first and the last
    // with a corner in it (First > Last when none does).
    struct TriangleRun {
        std::int32_t First = 0x7FFFFFFF;
        std::int32_t Last = -1;
        void Add(std::int32_t triangle) {
            First = triangle < First ? triangle : First;
            Last = triangle > Last ? triangle : Last;
        }
    };
    // One run for each of the first FrameCount (at most `frames`) frames of an indexed triangle
    // list, then one of the triangles that are drawn whatever the frames show: a corner outside
    // the mesh, or in a frame the effect does not set (the skin shader's frame from the
    // position's w). Empty for any other subset. Read from the mesh again whenever its index data,
    // the range or the frames differ from the last reading.
    const std::vector<TriangleRun>& GetFrameTriangles(const geometry::Mesh& mesh, std::int32_t frames) const;

    geometry::MeshSubset GeometryMeshSubset;
    std::int32_t MeshId = 0;
    render::Material Material;
    std::int32_t StartFrame = 0;
    std::int32_t FrameCount = 0;
    render::TexturePtr DamageTexture;
    std::vector<std::int32_t> BonePalette;  // bone ids, in the order the effect receives them
    std::int32_t EffectClass = 0;           // 0: the skinned-mesh effect; otherwise billboards

private:
    mutable const render::Texture* m_opaqueOf = nullptr;  // the texture m_opaque was read from
    mutable std::int8_t m_opaque = -1;                    // -1 not read, else 0 or 1
    mutable const render::Texture* m_whiteDamageOf = nullptr;
    mutable std::int8_t m_whiteDamage = -1;
    // What m_frameTriangles was read from: the index data, its length, the range and the frames.
    mutable const std::uint16_t* m_trianglesOf = nullptr;
    mutable std::int32_t m_trianglesIndexCount = -1;
    mutable geometry::MeshSubset m_trianglesRange;
    mutable std::int32_t m_trianglesFrames[3] = {-1, -1, -1};
    mutable std::vector<TriangleRun> m_frameTriangles;
};

}  // namespace models
