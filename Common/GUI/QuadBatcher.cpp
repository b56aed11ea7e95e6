#include "GUI/QuadBatcher.h"

#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "GUI/PatternLineEffect.h"
#include "GUI/TextureEffect.h"
#include "GUI/VertexColorEffect.h"

namespace gui {
namespace {

constexpr std::uint32_t kColorFormat = 66;
constexpr std::uint32_t kTexturedFormat = 258;
constexpr std::uint32_t kTexturedColorFormat = 322;
constexpr int kLines = geometry::PrimitiveLineList;
constexpr int kTriangles = geometry::PrimitiveTriangleList;

}  // namespace

QuadBatcher::QuadBatcher() = default;

QuadBatcher::~QuadBatcher() = default;

void QuadBatcher::Init() {
    m_color = std::make_unique<VertexColorEffectInstance>();
    m_texture = std::make_unique<TextureEffectInstance>();
    m_pattern = std::make_unique<PatternLineEffectInstance>(kPatternFile);
    m_initialized = true;
}

void QuadBatcher::Release() {
    m_groupA = RunGroup();
    m_groupB = RunGroup();
    m_color.reset();
    m_texture.reset();
    m_pattern.reset();
    m_pool.clear();
    m_initialized = false;
}

void QuadBatcher::ClearInstancePool() {
    m_pool.clear();
}

QuadBatcher::RunLookup QuadBatcher::GetRun(RunGroup& group, render::EffectInstance* instance, std::uint32_t format,
                                           std::int32_t vertexSize, int vertices, int indices, int primitiveType) {
    if (vertices < 0 || indices < 0 || vertices >= Buffer::kVertexCapacity || indices >= Buffer::kIndexCapacity) {
        throw common::failure(COMMON_HERE, L"gui::QuadBatcher: %d vertices and %d indices do not fit a run") %
            vertices % indices;
    }
    const auto usable = [&](const Buffer& run) {
        return run.CanAppend(*instance, format, primitiveType) && run.HasRoom(vertices, indices);
    };
    Buffer* chosen = group.Current && usable(*group.Current) ? group.Current : nullptr;
    for (std::size_t i = 0; !chosen && i < group.Runs.size(); ++i) {
        if (usable(*group.Runs[i])) {
            chosen = group.Runs[i].get();
        }
    }
    if (!chosen) {
        group.Runs.push_back(std::make_unique<Buffer>(format, vertexSize, primitiveType));
        chosen = group.Runs.back().get();
    }
    group.Current = chosen;
    const bool newlyBound = chosen->IsFree();
    if (newlyBound) {
        chosen->Bind(instance);
    }
    return RunLookup{chosen, newlyBound};
}

QuadBatcher::RunLookup QuadBatcher::GetColorRun(render::EffectInstance* instance, int vertices, int indices,
                                                int primitiveType, Group group) {
    return GetRun(Of(group), instance, kColorFormat, sizeof(ColorVertex), vertices, indices, primitiveType);
}

QuadBatcher::RunLookup QuadBatcher::GetTexturedRun(render::EffectInstance* instance, int vertices, int indices,
                                                   int primitiveType, Group group) {
    return GetRun(Of(group), instance, kTexturedFormat, sizeof(TexturedVertex), vertices, indices, primitiveType);
}

QuadBatcher::RunLookup QuadBatcher::GetTexturedColorRun(render::EffectInstance* instance, int vertices, int indices,
                                                        int primitiveType, Group group) {
    return GetRun(Of(group), instance, kTexturedColorFormat, sizeof(TexturedColorVertex), vertices, indices,
                  primitiveType);
}

void QuadBatcher::AddRect(const Rect& r, float z, std::uint32_t color) {
    if (!m_initialized) {
        return;
    }
    Buffer& run = *GetColorRun(m_color.get(), 4, 6, kTriangles, Group::A).Run;
    const std::int32_t base = run.GetVertexCount();
    ColorVertex* v = run.Vertices<ColorVertex>(4);
    v[0] = {r.Left, r.Top, z, color};
    v[1] = {r.Right, r.Top, z, color};
    v[2] = {r.Right, r.Bottom, z, color};
    v[3] = {r.Left, r.Bottom, z, color};
    run.AddQuadIndices(base);
}

void QuadBatcher::AddFrame(const Rect& r, float z, std::uint32_t color) {
    if (!m_initialized) {
        return;
    }
    Buffer& run = *GetColorRun(m_color.get(), 4, 8, kLines, Group::A).Run;
    const auto base = static_cast<std::uint16_t>(run.GetVertexCount());
    ColorVertex* v = run.Vertices<ColorVertex>(4);
    v[0] = {r.Left, r.Top, z, color};
    v[1] = {r.Right, r.Top, z, color};
    v[2] = {r.Right, r.Bottom, z, color};
    v[3] = {r.Left, r.Bottom, z, color};
    std::uint16_t* i = run.AllocIndices(8);
    for (std::uint16_t edge = 0; edge < 4; ++edge) {
        i[2 * edge] = std::uint16_t(base + edge);
        i[2 * edge + 1] = std::uint16_t(base + (edge + 1) % 4);
    }
}

Buffer* QuadBatcher::TexturedRun(const render::TexturePtr& texture, int vertices, int indices) {
    m_texture->Texture = texture;
    const RunLookup found = GetTexturedRun(m_texture.get(), vertices, indices, kTriangles, Group::B);
    if (found.NewlyBound) {
        for (const std::unique_ptr<TextureEffectInstance>& pooled : m_pool) {
            if (pooled->SameEffect(*m_texture)) {
                found.Run->Bind(pooled.get());
                return found.Run;
            }
        }
        m_pool.push_back(std::move(m_texture));
        m_texture = std::make_unique<TextureEffectInstance>();
    }
    return found.Run;
}

void QuadBatcher::AddTexturedRect(const Rect& r, float z, const render::TexturePtr& texture, const Point& uv0,
                                  const Point& uv1) {
    if (!m_initialized) {
        return;
    }
    Buffer& run = *TexturedRun(texture, 4, 6);
    const std::int32_t base = run.GetVertexCount();
    TexturedVertex* v = run.Vertices<TexturedVertex>(4);
    v[0] = {r.Left, r.Top, z, uv0.X, uv0.Y};
    v[1] = {r.Right, r.Top, z, uv1.X, uv0.Y};
    v[2] = {r.Right, r.Bottom, z, uv1.X, uv1.Y};
    v[3] = {r.Left, r.Bottom, z, uv0.X, uv1.Y};
    run.AddQuadIndices(base);
}

void QuadBatcher::AddTexturedTriangle(const Point points[3], float z, const render::TexturePtr& texture,
                                      const Point uvs[3]) {
    if (!m_initialized) {
        return;
    }
    Buffer& run = *TexturedRun(texture, 3, 3);
    const auto base = static_cast<std::uint16_t>(run.GetVertexCount());
    TexturedVertex* v = run.Vertices<TexturedVertex>(3);
    std::uint16_t* i = run.AllocIndices(3);
    for (int k = 0; k < 3; ++k) {
        v[k] = {points[k].X, points[k].Y, z, uvs[k].X, uvs[k].Y};
        i[k] = std::uint16_t(base + k);
    }
}

void QuadBatcher::AddLine(int pattern, const Point& a, const Point& b, const Rect& r, float z, std::uint32_t color) {
    if (!m_initialized) {
        return;
    }
    const float w = r.Width();
    const float h = r.Height();
    // The length in whole pixels, so that the pattern's phase does not creep along a line.
    const float dx = std::trunc((b.X - a.X) * w);
    const float dy = std::trunc((b.Y - a.Y) * h);
    const float length = std::sqrt(dx * dx + dy * dy);
    const float v = m_pattern->PatternV(pattern);
    Buffer& run = *GetTexturedColorRun(m_pattern.get(), 2, 2, kLines, Group::A).Run;
    const auto base = static_cast<std::uint16_t>(run.GetVertexCount());
    TexturedColorVertex* vertex = run.Vertices<TexturedColorVertex>(2);
    vertex[0] = {r.Left + a.X * w, r.Top + a.Y * h, z, color, 0.0f, v};
    vertex[1] = {r.Left + b.X * w, r.Top + b.Y * h, z, color, length * m_pattern->UStep, v};
    std::uint16_t* i = run.AllocIndices(2);
    i[0] = base;
    i[1] = std::uint16_t(base + 1);
}

TexturedVertex* QuadBatcher::ReserveTexturedQuad(render::EffectInstance* instance) {
    Buffer& run = *GetTexturedRun(instance, 4, 6, kTriangles, Group::B).Run;
    run.AddQuadIndices(run.GetVertexCount());
    return run.Vertices<TexturedVertex>(4);
}

void QuadBatcher::Flush() {
    for (const std::unique_ptr<Buffer>& run : m_groupB.Runs) {
        run->Flush();
    }
    m_groupB.Current = nullptr;
    for (const std::unique_ptr<Buffer>& run : m_groupA.Runs) {
        run->Flush();
    }
    m_groupA.Current = nullptr;
}

}  // namespace gui
