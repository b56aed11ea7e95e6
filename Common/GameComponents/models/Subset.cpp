/*
 * Answers questions about a subset that help choose how to draw it: whether its base texture
 * passes the alpha test everywhere, whether its damage texture is white, and which triangles
 * belong to which frame. Each answer is worked out on first request and kept in the subset beside
 * what it was derived from, so even these const methods write to members.
 */
#include "GameComponents/models/Subset.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/TextureLock.h"
#include "GameComponents/models/ModelVertices.h"

namespace models {

Subset::Subset() : DamageTexture(new render::Texture(kNullDamageTexture)) {}

void Subset::EnsureDamageTexture() {
    // A texture whose data has an empty name counts as none and is replaced, like a null one.
    if (DamageTexture && DamageTexture->Data && !DamageTexture->Data->GetName().empty()) {
        return;
    }
    DamageTexture = render::TexturePtr(new render::Texture(kNullDamageTexture));
}

bool Subset::HasOpaqueTexture() const {
    const render::TexturePtr& texture = Material.Texture;
    if (!texture || !texture->GetImpl()) {
        return false;
    }
    // The answer is kept per texture object: assigning another object brings a new test, changing
    // the texels of the same one does not. A texture without an implementation returned above with
    // nothing stored, so it is asked again later.
    if (m_opaque < 0 || m_opaqueOf != texture.get()) {
        // The alpha test drops texels under one half.
        m_opaque = render::AlphaAtLeast(texture, 128, true) ? 1 : 0;
        m_opaqueOf = texture.get();
    }
    return m_opaque == 1;
}

bool Subset::HasWhiteDamageTexture() const {
    if (!DamageTexture || !DamageTexture->GetImpl()) {
        return false;
    }
    if (m_whiteDamage < 0 || m_whiteDamageOf != DamageTexture.get()) {
        m_whiteDamage = render::IsWhite(DamageTexture) ? 1 : 0;
        m_whiteDamageOf = DamageTexture.get();
    }
    return m_whiteDamage == 1;
}

const std::vector<Subset::TriangleRun>& Subset::GetFrameTriangles(const geometry::Mesh& mesh,
                                                                   std::int32_t frames) const {
    const geometry::MeshSubset& range = GeometryMeshSubset;
    const std::int32_t key[3] = {StartFrame, FrameCount, frames};
    // Compares the address and count of the indices, not their contents, nor any vertex data; a
    // mesh edited in place keeps the old runs.
    if (m_trianglesOf != nullptr && m_trianglesOf == mesh.Indices.GetData() &&
        m_trianglesIndexCount == mesh.Indices.GetCount() && m_trianglesRange == range &&
        std::equal(std::begin(key), std::end(key), std::begin(m_trianglesFrames))) {
        return m_frameTriangles;
    }
    m_trianglesOf = mesh.Indices.GetData();
    m_trianglesIndexCount = mesh.Indices.GetCount();
    m_trianglesRange = range;
    std::copy(std::begin(key), std::end(key), std::begin(m_trianglesFrames));
    m_frameTriangles.clear();
    const std::int32_t stride = mesh.Vertices.GetStride();
    // The stride test ensures that a vertex is long enough to hold Position's w. On failure the
    // list stays empty, without even the last run, so callers must check before using back().
    if (range.Type != geometry::PrimitiveTriangleList || mesh.Indices.GetCount() == 0 ||
        stride < static_cast<std::int32_t>(sizeof(float) * 4) || range.StartIndex < 0 || range.PrimitiveCount < 0 ||
        range.IndexEnd() > mesh.Indices.GetCount()) {
        return m_frameTriangles;
    }
    const std::int32_t shown = FrameCount < frames ? FrameCount : frames;
    // One run for each shown frame, then one for triangles tied to none of them: FrameCount 5 with
    // frames 3 gives 4 runs. The reference taken next stays valid because the vector is not
    // resized again.
    m_frameTriangles.resize(static_cast<std::size_t>(shown > 0 ? shown : 0) + 1);
    TriangleRun& always = m_frameTriangles.back();
    const float start = static_cast<float>(StartFrame);
    for (std::int32_t t = 0; t < range.PrimitiveCount; ++t) {
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::int64_t vertex = std::int64_t(range.StartVertex) + mesh.Indices[range.StartIndex + 3 * t + c];
            if (vertex < 0 || vertex >= mesh.Vertices.GetCount()) {
                // A corner with a bad vertex index puts its triangle in the last run instead of
                // losing it.
                always.Add(t);
                continue;
            }
            float w = 0.0f;
            std::memcpy(&w, mesh.Vertices.GetData() + vertex * stride + offsetof(SkinVertex, Position[3]), sizeof w);
            // The shader's clamp(int(w - first + 0.5), 0, 79): the conversion truncates.
            const float at = w - start + 0.5f;
            // Written as a negated range so that NaN, which fails both comparisons, is caught too.
            // It also keeps the conversion below within the range of int32.
            if (!(at > -1e6f && at < 1e6f)) {
                always.Add(t);
                continue;
            }
            // With StartFrame 4, w = 6 gives 2.5 and run 2, while w = 2 gives -1.5, truncated to
            // -1 and raised to 0.
            std::int32_t frame = static_cast<std::int32_t>(at);
            frame = frame < 0 ? 0 : frame > 79 ? 79 : frame;
            if (frame < shown) {
                // Each corner files the triangle under its own frame, so one that spans two shown
                // frames is in both runs.
                m_frameTriangles[static_cast<std::size_t>(frame)].Add(t);
            } else {
                always.Add(t);
            }
        }
    }
    return m_frameTriangles;
}

}  // namespace models
