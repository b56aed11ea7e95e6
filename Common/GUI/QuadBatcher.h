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

#include <cstdint>
#include <deque>
#include <memory>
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

    // Until Init (and after Release) the adders draw nothing.
    void AddRect(const Rect& r, float z, std::uint32_t color);
    void AddFrame(const Rect& r, float z, std::uint32_t color);
    // uv0 at the top-left corner, uv1 at the bottom-right one.
    void AddTexturedRect(const Rect& r, float z, const render::TexturePtr& texture, const Point& uv0, const Point& uv1);
    void AddTexturedTriangle(const Point points[3], float z, const render::TexturePtr& texture, const Point uvs[3]);
    // Pattern `pattern` from a to b, given as fractions of the rectangle; the pattern starts at a
    // and repeats every pattern-texture width in whole screen pixels.
    void AddLine(int pattern, const Point& a, const Point& b, const Rect& r, float z, std::uint32_t color);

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
    // The run of a textured primitive with the current instance, which keeps drawing textures:
    // a run newly bound to it takes the pooled instance of its texture, or the current one
    // retires into the pool.
    Buffer* TexturedRun(const render::TexturePtr& texture, int vertices, int indices);
    // TexturedRun when the current run does not serve; `key` is the texture's.
    Buffer* FindTexturedRun(const render::TexturePtr& texture, const void* key, int vertices, int indices);

    RunGroup m_groupA;
    RunGroup m_groupB;
    std::unique_ptr<VertexColorEffectInstance> m_color;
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
    // The run of the last textured primitive and its texture handle.
    Buffer* m_handleRun = nullptr;
    const render::Texture* m_handle = nullptr;
    bool m_initialized = false;
};

}  // namespace gui
