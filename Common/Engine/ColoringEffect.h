#pragma once
// The two effects that draw untextured geometry: ColoringEffect paints a mesh in one colour (the
// debug and auxiliary drawing, selection marks, flat overlays), VertexColoringEffect draws
// vertices that carry their own colours (the line batch). Each exists once per renderer, filed
// in its resource registry. What the four vParams values mean is the effect files' business: the
// renderer passes its debug-drawing state there as (mode, B, B and C, A).

#include <cstdint>
#include <string>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/BasicEffect.h"
#include "Engine/EffectInstance.h"
#include "Engine/ResourceRegistry.h"

namespace render {

// Every component within 100 float epsilons.
bool Float4NearlyEqual(const math::vec4& a, const math::vec4& b);

// The vParams of a drawing state.
math::vec4 DrawStateParams(std::int32_t mode, bool a, bool b, bool c);

class ColoringEffect : public BasicEffect {
public:
    static constexpr const wchar_t* kName = L"ColoringEffect";
    static constexpr const wchar_t* kFile = L"Effects/Coloring";

    // Looks the parameters up; a missing one throws render::EffectException.
    explicit ColoringEffect(EffectImplPtr impl);
    ~ColoringEffect() override;

    // The first technique, then the camera's view-projection.
    int Begin() override;
    // The same with the technique of that index.
    int BeginTechnique(int technique);
    // The technique that draws as the first one does the triangles without culling, tested
    // against the depth and opaque, with nothing in its pixel shader that keeps the device from
    // testing the depth before the shader (no discard, no depth of its own).
    int GetOpaqueTechnique() const { return m_opaque; }
    // Whether the draws of that state may take the opaque technique: no culling, the depth
    // tested, no blending.
    static bool DrawsOpaque(std::int32_t mode, bool a, bool b) { return mode == 1 && b && !a; }
    std::int32_t GetOrderKey() const override { return 1000; }
    std::wstring GetName() const override { return kName; }

    void SetColorAndParams(const math::color4& color, const math::vec4& params);
    void SetWorld(const math::mat4x4& world);
    // Colour, world and the drawing state straight on the effect, for the auxiliary batch.
    void SetDrawParameters(const math::color4& color, const math::mat4x4& world, std::int32_t mode, bool a,
                           bool b, bool c);

private:
    ResourceRegistryPtr m_registry;
    int m_world;
    int m_viewProj;
    int m_color;
    int m_params;
    int m_opaque;
};

class VertexColoringEffect : public BasicEffect {
public:
    static constexpr const wchar_t* kName = L"VertexColoringEffect";
    static constexpr const wchar_t* kFile = L"Effects/vertexcolor";

    explicit VertexColoringEffect(EffectImplPtr impl);
    ~VertexColoringEffect() override;

    // The first technique, an identity world and the camera's view-projection, then Begin.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return 1200; }
    std::wstring GetName() const override { return kName; }

    void SetParamsAndWorld(const math::vec4& params, const math::mat4x4& world);

private:
    ResourceRegistryPtr m_registry;
    int m_params;
    int m_world;
    int m_viewProj;
};

// Both instances take their effect from the current renderer (Renderer::GetColoringEffect,
// Renderer::GetVertexColoringEffect).
class ColoringEffectInstance : public EffectInstance {
public:
    // White, identity, the default drawing state.
    ColoringEffectInstance();
    ColoringEffectInstance(const math::color4& color, const math::mat4x4& world, std::int32_t mode, bool a,
                           bool b, bool c);

    void Apply() override;
    // Level 0: the colour exactly and vParams nearly equal; never at other levels, where the
    // world matrix is applied per draw.
    bool Equals(int level, const EffectInstance& other) const override;
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Level 0 the colour and vParams, level 1 the world matrix.
    int CommitPass(int level) override;

    math::color4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    math::mat4x4 World;
    math::vec4 Params;

private:
    ColoringEffect& Effect() const;
};

class VertexColoringEffectInstance : public EffectInstance {
public:
    VertexColoringEffectInstance();

    void Apply() override;
    // Level 0: vParams nearly equal; any other level: true.
    bool Equals(int level, const EffectInstance& other) const override;
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Level 0 vParams and the world matrix.
    int CommitPass(int level) override;

    math::vec4 Params;
    math::mat4x4 World;

private:
    VertexColoringEffect& Effect() const;
};

}  // namespace render
