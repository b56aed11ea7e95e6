/*
 * Finds a run for each primitive and appends its vertices and indices there. Lookups by instance
 * end in ChooseRun, which tries the group's current run, then scans from the front, then adds a
 * run. Textured primitives try shortcuts first (the last handle, the quad slots, the keyed list)
 * and reach ChooseRun only when these fail; a shortcut has to give the run that the scan would
 * give. The shortcuts hold plain pointers to runs and are valid for one frame, so Flush drops them
 * together with the bindings.
 */
#include "GUI/QuadBatcher.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "GUI/PatternLineEffect.h"
#include "GUI/TextureEffect.h"
#include "GUI/VertexColorEffect.h"

namespace gui {
namespace {

constexpr int kLines = geometry::PrimitiveLineList;
constexpr int kTriangles = geometry::PrimitiveTriangleList;

}  // namespace

QuadBatcher::QuadBatcher() = default;

QuadBatcher::~QuadBatcher() = default;

void QuadBatcher::Init() {
    m_color = std::make_unique<VertexColorEffectInstance>();
    m_colorInstance = m_color.get();
    m_texture = std::make_unique<TextureEffectInstance>();
    m_pattern = std::make_unique<PatternLineEffectInstance>(kPatternFile);
    m_initialized = true;
}

void QuadBatcher::Release() {
    // The runs go before the instances because they refer to them by plain pointer.
    m_groupA = RunGroup();
    m_groupB = RunGroup();
    m_color.reset();
    m_colorInstance = nullptr;
    m_texture.reset();
    m_pattern.reset();
    m_pool.clear();
    m_keyedRuns.clear();
    // Cleared slots carry frame 0 and the counter restarts at 1, so no slot can match before a
    // quad fills it.
    m_handleSlots = {};
    m_frame = 1;
    m_handleRun = nullptr;
    m_initialized = false;
}

void QuadBatcher::ClearInstancePool() {
    m_pool.clear();
    // HandleRun needs the current run to equal this pointer, so null switches that shortcut off
    // until a textured lookup sets it again.
    m_handleRun = nullptr;
}

template <class Usable>
QuadBatcher::RunLookup QuadBatcher::ChooseRun(RunGroup& group, render::EffectInstance* instance, std::uint32_t format,
                                              std::int32_t vertexSize, int primitiveType, Usable usable) {
    // Neighbouring primitives often share their state, so the current run is tested before the
    // scan.
    Buffer* chosen = group.Current && usable(*group.Current) ? group.Current : nullptr;
    for (auto run = group.Runs.begin(); !chosen && run != group.Runs.end(); ++run) {
        if (usable(*run)) {
            chosen = &*run;
        }
    }
    if (!chosen) {
        // Adding at the end of a deque leaves its other elements in place. Current, the keyed list
        // and the handle slots rely on this, since they keep pointers to runs.
        chosen = &group.Runs.emplace_back(format, vertexSize, primitiveType);
    }
    group.Current = chosen;
    // Has to be read before Bind, which ends the run's free state.
    const bool newlyBound = chosen->IsFree();
    if (newlyBound) {
        chosen->Bind(instance);
    }
    return RunLookup{chosen, newlyBound};
}

QuadBatcher::RunLookup QuadBatcher::GetRun(RunGroup& group, render::EffectInstance* instance, std::uint32_t format,
                                           std::int32_t vertexSize, int vertices, int indices, int primitiveType) {
    // ChooseRun doesn't put a new run through the room test, so an oversized request must be
    // stopped here. The bounds are strict: a count equal to the capacity is refused too.
    if (vertices < 0 || indices < 0 || vertices >= Buffer::kVertexCapacity || indices >= Buffer::kIndexCapacity) {
        throw common::failure(COMMON_HERE, L"gui::QuadBatcher: %d vertices and %d indices do not fit a run") %
            vertices % indices;
    }
    return ChooseRun(group, instance, format, vertexSize, primitiveType, [&](const Buffer& run) {
        return run.CanAppend(*instance, format, primitiveType) && run.HasRoom(vertices, indices);
    });
}

QuadBatcher::RunLookup QuadBatcher::GetColorRun(render::EffectInstance* instance, int vertices, int indices,
                                                int primitiveType, Group group) {
    // The format and the vertex size belong together, and the caller must write vertices of the
    // same struct.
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

void QuadBatcher::AddRectToNewRun(Rect r, float z, std::uint32_t color) {
    if (m_initialized) {
        WriteRect(*GetColorRun(m_color.get(), 4, 6, kTriangles, Group::A).Run, r, z, color);
    }
}

void QuadBatcher::AddFrame(const Rect& r, float z, std::uint32_t color) {
    if (!m_initialized) {
        return;
    }
    Buffer& run = *GetColorRun(m_color.get(), 4, 8, kLines, Group::A).Run;
    // Taken before the new vertices are added, so that the indices reach them in a run that
    // already holds geometry.
    const auto base = static_cast<std::uint16_t>(run.GetVertexCount());
    ColorVertex* v = run.Vertices<ColorVertex>(4);
    v[0] = {r.Left, r.Top, z, color};
    v[1] = {r.Right, r.Top, z, color};
    v[2] = {r.Right, r.Bottom, z, color};
    v[3] = {r.Left, r.Bottom, z, color};
    std::uint16_t* i = run.AllocIndices(8);
    // Four lines share the four corners. With base 12 the pairs are 12-13, 13-14, 14-15 and 15-12,
    // the modulo closing the frame.
    for (std::uint16_t edge = 0; edge < 4; ++edge) {
        i[2 * edge] = std::uint16_t(base + edge);
        i[2 * edge + 1] = std::uint16_t(base + (edge + 1) % 4);
    }
}

inline Buffer* QuadBatcher::KeyedRunWithRoom(const void* key, int vertices, int indices) const {
    // A texture that has filled one run has several entries with the same key; full ones are
    // passed over and the earliest with room wins.
    for (const KeyedRun& keyed : m_keyedRuns) {
        if (keyed.Key == key && keyed.Run->HasRoom(vertices, indices)) {
            return keyed.Run;
        }
    }
    return nullptr;
}

inline Buffer* QuadBatcher::TexturedRun(const render::TexturePtr& texture, int vertices, int indices) {
    const void* key = TextureKey(texture);
    Buffer* run = m_groupB.Current;
    // The current run serves when it draws the texture: the search would stop there. Runs bound
    // earlier in the frame come before every free run of their format, so the first of the
    // texture's runs with room is the run the search would find (a run that a screen bound to
    // an instance of its own with this texture is left to the search).
    if (!run || !key || run->GetKey() != key || !run->HasRoom(vertices, indices)) {
        run = KeyedRunWithRoom(key, vertices, indices);
        if (run) {
            // ChooseRun sets Current on the other path; here it must be done by hand, or HandleRun
            // would miss on the next primitive.
            m_groupB.Current = run;
        } else {
            run = BindTexturedRun(texture, key, vertices, indices);
        }
    }
    m_handleRun = run;
    m_handle = texture.get();
    return run;
}

Buffer* QuadBatcher::BindTexturedRun(const render::TexturePtr& texture, const void* key, int vertices, int indices) {
    // The current instance has to carry the texture before the lookup, as ChooseRun binds a free
    // run to it.
    if (m_texture->Texture != texture) {
        m_texture->Texture = texture;
    }
    // The run test of GetTexturedRun for the current instance, with the texture compared in
    // place: every instance of the texture effect is a texture instance.
    const render::EffectPtr& effect = m_texture->GetEffect();
    const RunLookup found =
        ChooseRun(m_groupB, m_texture.get(), kTexturedFormat, sizeof(TexturedVertex), kTriangles, [&](const Buffer& run) {
            if (run.GetFormat() != kTexturedFormat || run.GetPrimitiveType() != kTriangles ||
                !run.HasRoom(vertices, indices)) {
                return false;
            }
            const render::EffectInstance* bound = run.GetInstance();
            return !bound || (bound->GetEffect() == effect &&
                              render::IsSameEffectType(static_cast<const TextureEffectInstanceBase*>(bound)->Texture,
                                                       texture));
        });
    // ChooseRun has just bound the run to m_texture, whose texture changes with later calls. The
    // run is therefore bound again, with its key, to an instance that keeps this texture. A run
    // that was already bound keeps its binding and isn't filed.
    if (found.NewlyBound) {
        // Runs of one texture share one pooled instance, so a texture drawn again in the next
        // frame adds nothing to the pool.
        const auto pooled = std::find_if(m_pool.begin(), m_pool.end(),
                                         [&](const auto& instance) { return render::IsSameEffectType(instance->Texture, texture); });
        if (pooled != m_pool.end()) {
            found.Run->Bind(pooled->get(), key);
        } else {
            // Binding before the move is sound because moving the unique_ptr leaves the instance
            // at its address. The run still points to it once the pool owns it, and a fresh
            // instance becomes the current one.
            found.Run->Bind(m_texture.get(), key);
            m_pool.push_back(std::move(m_texture));
            m_texture = std::make_unique<TextureEffectInstance>();
        }
        m_keyedRuns.push_back(KeyedRun{key, found.Run});
    }
    return found.Run;
}

Buffer* QuadBatcher::NewQuadRun(const render::TexturePtr& texture) {
    if (!m_initialized) {
        return nullptr;
    }
    Buffer* run = TexturedRun(texture, 4, 6);
    // Only a run filed under the texture is remembered: a screen's own run that took the quad is
    // not the one a later lookup would choose once a run of the texture is bound.
    const void* key = TextureKey(texture);
    if (run->GetKey() == key) {
        m_handleSlots[HandleSlotOf(texture.get())] = HandleSlot{texture.get(), key, run, m_frame};
    }
    return run;
}

void QuadBatcher::AddTexturedRectToNewRun(Rect r, float z, const render::TexturePtr& texture, Point uv0, Point uv1) {
    if (Buffer* run = NewQuadRun(texture)) {
        WriteTexturedRect(*run, r, z, uv0, uv1);
    }
}

void QuadBatcher::AddTexturedTriangle(const Point points[3], float z, const render::TexturePtr& texture,
                                      const Point uvs[3]) {
    if (!m_initialized) {
        return;
    }
    // The quad slots aren't consulted: they hold the run that last took a quad, while an earlier
    // run too full for 4 vertices and 6 indices may still take a triangle's 3 and 3.
    Buffer* handleRun = HandleRun(texture, 3, 3);
    Buffer& run = handleRun ? *handleRun : *TexturedRun(texture, 3, 3);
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

void QuadBatcher::AddPolyline(std::span<const Point> points, const Rect& r, float z, std::uint32_t color, bool closed) {
    if (!m_initialized || points.size() < 2) {
        return;
    }
    const int count = static_cast<int>(points.size());
    // Four points give 3 segments and 6 indices when open, 4 segments and 8 indices when closed.
    const int segments = closed ? count : count - 1;
    // A polyline isn't split over runs: too many points or indices for one run make the lookup
    // throw.
    Buffer& run = *GetColorRun(m_color.get(), count, 2 * segments, kLines, Group::A).Run;
    const auto base = static_cast<std::uint16_t>(run.GetVertexCount());
    ColorVertex* v = run.Vertices<ColorVertex>(count);
    for (int k = 0; k < count; ++k) {
        const Point& p = points[static_cast<std::size_t>(k)];
        v[k] = {r.Left + p.X * r.Width(), r.Top + p.Y * r.Height(), z, color};
    }
    std::uint16_t* i = run.AllocIndices(2 * segments);
    for (int k = 0; k < segments; ++k) {
        i[2 * k] = std::uint16_t(base + k);
        // The modulo matters only for the last segment of a closed line, where k + 1 equals count
        // and the index returns to the first point.
        i[2 * k + 1] = std::uint16_t(base + (k + 1) % count);
    }
}

TexturedVertex* QuadBatcher::ReserveTexturedQuad(render::EffectInstance* instance) {
    // The lookup may change group B's current run without touching m_handleRun; the next textured
    // primitive then misses HandleRun and takes a longer path.
    return GetTexturedRun(instance, 4, 6, kTriangles, Group::B).Run->AddQuad<TexturedVertex>();
}

void QuadBatcher::Flush() {
    for (Buffer& run : m_groupB.Runs) {
        run.Flush();
    }
    m_groupB.Current = nullptr;
    // A freed run may be bound to another texture in the next frame, so an entry left here would
    // send quads to the wrong one.
    m_keyedRuns.clear();
    // A new frame number frees every slot at once.
    if (++m_frame == 0) {
        // After 4294967295 the counter wraps to 0, the frame number of unused slots. Clearing them
        // and restarting at 1 keeps empty and old slots from matching.
        m_handleSlots = {};
        m_frame = 1;
    }
    m_handleRun = nullptr;
    for (Buffer& run : m_groupA.Runs) {
        run.Flush();
    }
    m_groupA.Current = nullptr;
}

}  // namespace gui
