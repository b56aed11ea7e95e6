#pragma once
// What the skinned-mesh effect ("MSkin") and the billboard effect ("BBSkin") share: a normal
// and a shadow-map technique, each plain and instanced; the camera, light and shadow
// parameters set once per Begin; the parameters the model effect instances set per subset and
// per draw, where a draw of the plain techniques may show one subset for several objects (the
// blocks of "skin.fxh"); the war fog; and the vertex declaration of the instanced techniques,
// whose second stream is the 84-byte per-object record.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/WarFogHelper.h"

namespace models {

class SkinEffect : public render::BasicEffect, public render::WarFogHelper {
public:
    // Parameter indices the effect instances set.
    struct InstanceParameters {
        std::int32_t Bones = -1;
        std::int32_t Frames = -1;
        std::int32_t BaseTexture = -1;
        std::int32_t MatDiffuse = -1;
        std::int32_t MatAmbient = -1;
        std::int32_t Params = -1;
    };
    // What a draw of the plain techniques sets for the objects it shows, block after block: in
    // Matrices each object's world and palette bones (at most BoneRoom matrices in all), in
    // Frames its frames (at most FrameRoom).
    struct DrawBlocks {
        std::int32_t BoneRoom = 0;
        std::int32_t FrameRoom = 0;
        std::vector<const math::mat4x4*> Matrices;
        std::vector<math::vec4> Frames;
    };

    // Releases the declaration and leaves the renderer's registry.
    ~SkinEffect() override;

    void Release() override;
    // The shadow-map technique while the renderer draws the shadow map, else the normal one;
    // returns the passes.
    int Begin() override;
    // The declaration first, then as Begin with the instanced techniques.
    int BeginInstanced() override;
    // Unbinds the shadow map, then ends the implementation.
    void End() override;
    void BeginPass(int pass) override;
    // Within a drawing pass: the next draws are of objects that WarFogHelper::IsInSight finds
    // clear of fog (or not), so that an effect whose drawing techniques have "InSight" twins,
    // which leave the fog's read out, draws them with the twin. Changing the technique ends the
    // pass and begins it again, the values set so far kept. Nothing in the shadow pass, outside a
    // pass, or for an effect without twins.
    void DrawInSight(bool inSight);
    render::VertexDeclaration* GetVertexDeclaration() override { return &m_declaration; }
    // In the shadow pass: the implementation, the technique and every value Begin sets. Other
    // passes cannot tell (the war fog's parameters are set elsewhere).
    bool AddToKey(render::PassKey& key) const override;

    // Whether the last Begin chose the shadow-map technique.
    bool IsShadowPass() const { return m_shadowPass; }
    const InstanceParameters& GetInstanceParameters() const { return m_parameters; }
    // Emptied by whoever fills it for a draw.
    DrawBlocks& GetDrawBlocks() { return m_blocks; }

protected:
    // The names of the techniques: the shadow map's and the drawing's, plain and instanced. A
    // drawing technique's twin without the fog read, where the file has one, is named as it is
    // with "InSight" after (WarFogHelper::FindInSightTwin).
    struct Techniques {
        const wchar_t* Shadow;
        const wchar_t* ShadowInstanced;
        const wchar_t* Draw;
        const wchar_t* DrawInstanced;
    };
    // The techniques that keep the base texture's alpha test.
    static constexpr Techniques kAlphaTested{L"TechShadow", L"TechShadowInst", L"TechDraw", L"TechDrawInst"};

    // Looks the techniques and shared parameters up (a missing one throws
    // render::EffectException) and has the renderer make the declaration; the techniques are
    // kAlphaTested unless named.
    SkinEffect(render::EffectImplPtr impl, float lightShare, std::vector<render::VertexElement> elements);
    SkinEffect(render::EffectImplPtr impl, float lightShare, std::vector<render::VertexElement> elements,
               Techniques techniques);

    struct ViewParameter {
        std::int32_t Index;
        math::vec4 Value;
    };
    static constexpr int kMaxViewParameters = 2;
    // The effect's own parameters from the camera Begin draws through (the light's in the
    // shadow pass), which Begin sets; s is the shadow state's value, t the game time. Returns
    // how many it wrote.
    virtual int GetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float t,
                                  ViewParameter (&parameters)[kMaxViewParameters]) const = 0;
    // How the shadow pass leaves "tShadowMap" unbound.
    virtual void UnbindShadowMapForShadowPass() = 0;

    std::int32_t m_shadowMap;

private:
    int BeginTechnique(bool instanced);
    void SetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float t);

    render::ResourceRegistryPtr m_registry;
    render::VertexDeclaration m_declaration;
    float m_lightShare;  // vLightDir's w
    bool m_shadowPass = false;
    std::int32_t m_techShadow, m_techDraw, m_techShadowInst, m_techDrawInst;
    // The drawing techniques' twins (-1 without), and the technique the last Begin chose and its
    // twin.
    std::int32_t m_techDrawInSight = -1, m_techDrawInstInSight = -1;
    std::int32_t m_chosen = -1, m_chosenInSight = -1;
    std::int32_t m_viewProj, m_lightViewProj, m_shadowTexProj, m_lightDir, m_lightDiffuse, m_lightAmbient;
    InstanceParameters m_parameters;
    DrawBlocks m_blocks;
};

}  // namespace models
