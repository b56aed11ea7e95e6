#pragma once
// The batcher that draws the whole interface in a few draws: during a frame the windows add
// coloured, textured and patterned geometry in screen pixels, collected into runs (gui::Buffer)
// by effect instance, vertex format and primitive type; Flush hands every run that received
// geometry to the renderer's queue, which draws the effects in their order and leaves to the
// depth test which window covers which.
//
// Group A holds the coloured and patterned runs, group B the textured runs and those of screens
// that write their own geometry. Runs, their meshes and the texture instances are kept from
// frame to frame, so a steady interface allocates nothing per frame.
//
// The runs name their instances without counting them: the renderer's queue draws with them, so
// ClearInstancePool and Release must not run between Flush and the renderer's drawing.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Texture.h"
#include "GUI/Buffer.h"
#include "GUI/Point.h"
#include "GUI/Rect.h"

namespace render {
class EffectInstance;
}

namespace gui {

class PatternLineEffectInstance;
class TextureEffectInstance;
class VertexColorEffectInstance;

class QuadBatcher {
public:
    // The vertex formats of the runs: colour, texture, texture and colour.
    static constexpr std::uint32_t kColorFormat = 66;
    static constexpr std::uint32_t kTexturedFormat = 258;
    static constexpr std::uint32_t kTexturedColorFormat = 322;
    static constexpr const wchar_t* kPatternFile = L"GUI/line_patterns.dds";

    enum class Group { A, B };

    // The run to write into, and whether it was bound to the instance just now.
    struct RunLookup {
        Buffer* Run;
        bool NewlyBound;
    };

    QuadBatcher();
    ~QuadBatcher();
    QuadBatcher(const QuadBatcher&) = delete;
    QuadBatcher& operator=(const QuadBatcher&) = delete;

    // After the renderer exists: the colour, current texture and pattern instances.
    void Init();
    // Before the renderer goes: every run, the instances and the pool.
    void Release();
    bool IsInitialized() const { return m_initialized; }
    // Frees the pooled texture instances and so their textures.
    void ClearInstancePool();

    // Until Init (and after Release) the adders draw nothing. The rectangles are written in
    // place when the run of the last one of their kind takes them (the run the lookup would
    // choose); only a change of run goes through the lookup.
    void AddRect(const Rect& r, float z, std::uint32_t color) {
        Buffer* run = m_groupA.Current;
        if (run && run->GetInstance() == m_colorInstance && run->GetFormat() == kColorFormat &&
            run->GetPrimitiveType() == geometry::PrimitiveTriangleList && run->HasRoom(4, 6)) {
            WriteRect(*run, r, z, color);
        } else {
            AddRectToNewRun(r, z, color);
        }
    }
    void AddFrame(const Rect& r, float z, std::uint32_t color);
    // uv0 at the top-left corner, uv1 at the bottom-right one.
    void AddTexturedRect(const Rect& r, float z, const render::TexturePtr& texture, const Point& uv0, const Point& uv1) {
        if (Buffer* run = KnownQuadRun(texture)) {
            WriteTexturedRect(*run, r, z, uv0, uv1);
        } else {
            AddTexturedRectToNewRun(r, z, texture, uv0, uv1);
        }
    }
    // `count` quads of the texture in the run that AddTexturedRect would give each of them, their
    // indices written: the caller fills the 4 x count vertices, each quad as WriteTexturedQuad
    // does. Null when that run has no room for them all, and until Init: the caller then adds
    // them one by one.
    TexturedVertex* AddTexturedQuads(const render::TexturePtr& texture, int count) {
        if (count < 0 || count >= Buffer::kVertexCapacity / 4) {
            return nullptr;
        }
        Buffer* run = KnownQuadRun(texture);
        if (!run) {
            run = NewQuadRun(texture);
        }
        return run && run->HasRoom(4 * count, 6 * count) ? run->AddQuads<TexturedVertex>(count) : nullptr;
    }
    // The corners of a textured rectangle (uv0 at the top-left corner, uv1 at the bottom-right
    // one) in the order of the quad's indices.
    static void WriteTexturedQuad(TexturedVertex* v, const Rect& r, float z, const Point& uv0, const Point& uv1) {
        v[0] = {r.Left, r.Top, z, uv0.X, uv0.Y};
        v[1] = {r.Right, r.Top, z, uv1.X, uv0.Y};
        v[2] = {r.Right, r.Bottom, z, uv1.X, uv1.Y};
        v[3] = {r.Left, r.Bottom, z, uv0.X, uv1.Y};
    }
    void AddTexturedTriangle(const Point points[3], float z, const render::TexturePtr& texture, const Point uvs[3]);
    // Pattern `pattern` from a to b, given as fractions of the rectangle; the pattern starts at a
    // and repeats every pattern-texture width in whole screen pixels.
    void AddLine(int pattern, const Point& a, const Point& b, const Rect& r, float z, std::uint32_t color);
    // Solid segments joining consecutive points, given as fractions of the rectangle, and with
    // `closed` the last back to the first; nothing for fewer than two points.
    void AddPolyline(std::span<const Point> points, const Rect& r, float z, std::uint32_t color, bool closed);

    // Run lookup for formats 66, 258 and 322: the group's current run when it serves, else the
    // first that does, else a new one. Throws common::failure when the counts cannot fit a run.
    RunLookup GetColorRun(render::EffectInstance* instance, int vertices, int indices, int primitiveType,
                    Group group = Group::B);
    RunLookup GetTexturedRun(render::EffectInstance* instance, int vertices, int indices, int primitiveType,
                       Group group = Group::B);
    RunLookup GetTexturedColorRun(render::EffectInstance* instance, int vertices, int indices, int primitiveType,
                            Group group = Group::B);
    // A quad in group B bound to the instance, its six indices added: the caller fills the four
    // vertices (top-left, top-right, bottom-right, bottom-left).
    TexturedVertex* ReserveTexturedQuad(render::EffectInstance* instance);

    // Queues every run that holds geometry (group B, then group A) and frees them all.
    void Flush();

    const std::deque<Buffer>& GetRuns(Group group) const { return Of(group).Runs; }
    std::size_t GetPoolSize() const { return m_pool.size(); }
    VertexColorEffectInstance* GetColorInstance() const { return m_color.get(); }
    TextureEffectInstance* GetTextureInstance() const { return m_texture.get(); }
    PatternLineEffectInstance* GetPatternInstance() const { return m_pattern.get(); }

private:
    struct RunGroup {
        // Runs side by side, so that looking for one touches little memory; they never move.
        std::deque<Buffer> Runs;
        Buffer* Current = nullptr;
    };

    RunGroup& Of(Group group) { return group == Group::A ? m_groupA : m_groupB; }
    const RunGroup& Of(Group group) const { return group == Group::A ? m_groupA : m_groupB; }
    // The group's current run when `usable` accepts it, else the first it accepts, else a new one;
    // a free run is bound to the instance.
    template <class Usable>
    RunLookup ChooseRun(RunGroup& group, render::EffectInstance* instance, std::uint32_t format, std::int32_t vertexSize,
                        int primitiveType, Usable usable);
    RunLookup GetRun(RunGroup& group, render::EffectInstance* instance, std::uint32_t format, std::int32_t vertexSize,
               int vertices, int indices, int primitiveType);
    static void WriteRect(Buffer& run, const Rect& r, float z, std::uint32_t color) {
        ColorVertex* v = run.AddQuad<ColorVertex>();
        v[0] = {r.Left, r.Top, z, color};
        v[1] = {r.Right, r.Top, z, color};
        v[2] = {r.Right, r.Bottom, z, color};
        v[3] = {r.Left, r.Bottom, z, color};
    }
    static void WriteTexturedRect(Buffer& run, const Rect& r, float z, const Point& uv0, const Point& uv1) {
        WriteTexturedQuad(run.AddQuad<TexturedVertex>(), r, z, uv0, uv1);
    }
    // By value, so that the adders' rectangles and corners stay in registers on the way in.
    void AddRectToNewRun(Rect r, float z, std::uint32_t color);
    void AddTexturedRectToNewRun(Rect r, float z, const render::TexturePtr& texture, Point uv0, Point uv1);
    // The run of a textured quad found without a lookup: the last textured primitive's while it
    // has the same handle and room, else this frame's run of the handle's last quad; else null.
    Buffer* KnownQuadRun(const render::TexturePtr& texture) {
        Buffer* run = HandleRun(texture, 4, 6);
        return run ? run : RememberedQuadRun(texture);
    }
    // The run of a textured quad when KnownQuadRun has none (null until Init); a run filed under
    // the texture is remembered for the handle.
    Buffer* NewQuadRun(const render::TexturePtr& texture);
    // The current run when the last textured primitive had the same handle and the run has room,
    // else null.
    Buffer* HandleRun(const render::TexturePtr& texture, int vertices, int indices) const {
        Buffer* current = m_groupB.Current;
        return current && current == m_handleRun && texture.get() == m_handle && current->HasRoom(vertices, indices)
                   ? current
                   : nullptr;
    }
    // What the runs of one texture are filed under: its data, which IsSameEffectType compares.
    static const void* TextureKey(const render::TexturePtr& texture) {
        return texture && texture->Data ? static_cast<const void*>(texture->Data.get()) : texture.get();
    }
    // The run of this frame's last quad of the texture handle while it has room for another, else
    // null. Runs only fill up during a frame, so that run is still the one TexturedRun would
    // choose: the first of the texture's runs with room.
    Buffer* RememberedQuadRun(const render::TexturePtr& texture) {
        const HandleSlot& slot = m_handleSlots[HandleSlotOf(texture.get())];
        if (slot.Frame != m_frame || slot.Handle != texture.get() || slot.Key != TextureKey(texture) ||
            !slot.Run->HasRoom(4, 6)) {
            return nullptr;
        }
        m_groupB.Current = slot.Run;
        m_handleRun = slot.Run;
        m_handle = slot.Handle;
        return slot.Run;
    }
    static std::size_t HandleSlotOf(const render::Texture* handle) {
        const auto bits = reinterpret_cast<std::uintptr_t>(handle) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kHandleSlotBits));
    }
    // The run of a textured primitive when HandleRun has none, with the current instance, which
    // keeps drawing textures: a run newly bound to it takes the pooled instance of its texture, or
    // the current one retires into the pool.
    Buffer* TexturedRun(const render::TexturePtr& texture, int vertices, int indices);
    // The first of this frame's runs of the key with room, or null.
    Buffer* KeyedRunWithRoom(const void* key, int vertices, int indices) const;
    // TexturedRun when no run of the texture serves: a free run or a new one, bound to it.
    Buffer* BindTexturedRun(const render::TexturePtr& texture, const void* key, int vertices, int indices);

    RunGroup m_groupA;
    RunGroup m_groupB;
    std::unique_ptr<VertexColorEffectInstance> m_color;
    // m_color as the runs name it.
    const render::EffectInstance* m_colorInstance = nullptr;
    std::unique_ptr<TextureEffectInstance> m_texture;
    std::unique_ptr<PatternLineEffectInstance> m_pattern;
    std::vector<std::unique_ptr<TextureEffectInstance>> m_pool;
    // The runs bound here this frame under the key of their texture's data, in the order of
    // binding (which is the order of the runs), so that a texture finds its run without walking
    // every run; emptied by Flush, its storage kept.
    struct KeyedRun {
        const void* Key;
        Buffer* Run;
    };
    std::vector<KeyedRun> m_keyedRuns;
    // The run of each texture handle's last quad, in a slot chosen by the handle's hash (a later
    // handle of the same slot takes it over). A slot counts while its frame number is the
    // batcher's, which Flush advances.
    struct HandleSlot {
        const render::Texture* Handle = nullptr;
        const void* Key = nullptr;
        Buffer* Run = nullptr;
        std::uint32_t Frame = 0;
    };
    static constexpr int kHandleSlotBits = 6;
    std::array<HandleSlot, 1 << kHandleSlotBits> m_handleSlots{};
    std::uint32_t m_frame = 1;
    // The run of the last textured primitive and its texture handle.
    Buffer* m_handleRun = nullptr;
    const render::Texture* m_handle = nullptr;
    bool m_initialized = false;
};

}  // namespace gui
