/*
 * Draws water with textures and bump constants taken from a WaterDesc. SetTextures stores them in
 * members, and nothing reaches the effect implementation until Begin sends them together with the
 * current camera, light and shadow state. The parameter indices looked up in the constructor serve
 * each later Begin and End. GenerateBumpTexture turns a height image into the gradient that Begin
 * binds above low detail.
 */
#include "Engine/WaterEffect.h"

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"
#include "Engine/SceneInputs.h"
#include "Engine/ShadowState.h"
#include "Engine/TextureLock.h"

namespace render {
namespace {

math::vec4 Vector(const math::color4& c) {
    return math::vec4(c.r, c.g, c.b, c.a);
}

}  // namespace

// Dereferences g_renderer, so the renderer has to exist before the first call.
common::counted_ptr<WaterEffect> WaterEffect::GetShared() {
    return GetRegisteredEffect<WaterEffect>(*g_renderer);
}

// SetTextures can run before the lookups because it only fills members and uses no parameter
// index.
WaterEffect::WaterEffect(EffectImplPtr impl) : RegistryEffect(std::move(impl)) {
    SetTextures(WaterDesc());
    m_technique = m_impl->GetTechniqueIndex(L"TechDefault");
    m_viewProj = m_impl->GetParameterIndex(L"matViewProj");
    m_lightDir = m_impl->GetParameterIndex(L"vLightDir");
    m_lightDiffuse = m_impl->GetParameterIndex(L"cLightDiffuse");
    m_lightAmbient = m_impl->GetParameterIndex(L"cLightAmbient");
    m_eyePos = m_impl->GetParameterIndex(L"vEyePos");
    m_cubeEnvMap = m_impl->GetParameterIndex(L"tCubeEnvMap");
    m_bumpTex = m_impl->GetParameterIndex(L"tBumpTex");
    m_gradientTex = m_impl->GetParameterIndex(L"tGradientTex");
    m_params = m_impl->GetParameterIndex(L"vParams");
    m_bumpSpeed = m_impl->GetParameterIndex(L"vBumpSpeed");
    m_lightViewProj = m_impl->GetParameterIndex(L"matLightViewProj");
    m_shadowTexProj = m_impl->GetParameterIndex(L"matShadowTexProj");
    m_shadowMap = m_impl->GetParameterIndex(L"tShadowMap");
}

// Replaces the whole set at once. A call between Begin and End does not change the parameters
// already set; the next Begin picks the new ones up.
void WaterEffect::SetTextures(const WaterDesc& description) {
    m_reflection.reset(new Texture(description.Reflection));
    m_bumpGradient = GenerateBumpTexture(description.Bump);
    m_gradient.reset(new Texture(description.Gradient));
    m_bumpSpeeds = description.BumpSpeeds;
    // The bump scales travel in y and z, with x and w zero: the default description gives (0,
    // 0.01, 0.01, 0).
    m_parameters = math::vec4(0.0f, description.BumpScales.x, description.BumpScales.y, 0.0f);
    m_plainBump.reset(new Texture(description.PlainBump));
}

// Camera, light and shadow are read afresh on each call, so they must be current before the effect
// begins. Returns the implementation's pass count.
int WaterEffect::Begin() {
    const Camera& camera = CurrentCamera();
    const DirLight& light = CurrentLight();
    const ShadowState& shadow = g_renderer->GetShadowState();
    m_impl->SetTechnique(m_technique);
    const int passes = m_impl->Begin();
    m_impl->SetMatrix(m_viewProj, camera.ViewProjection);
    m_impl->SetMatrix(m_lightViewProj, shadow.LightViewProjection);
    m_impl->SetMatrix(m_shadowTexProj, shadow.TextureProjection);
    m_impl->SetTexture(m_shadowMap, GetShadowMapTexture(shadow));
    // One vector carries two values: the eye position in xyz and the shadow depth bias in w.
    m_impl->SetVector(m_eyePos, math::vec4(camera.Eye, shadow.DepthBias));
    m_impl->SetVector(m_lightDir, math::vec4(light.Dir, 0.0f));
    m_impl->SetVector(m_lightDiffuse, Vector(light.Diffuse));
    m_impl->SetVector(m_lightAmbient, Vector(light.Ambient));
    // Low detail leaves the cube map parameter untouched and swaps the generated gradient for the
    // plain bump. The detail is checked on each Begin, so a changed setting needs no reload.
    if (g_renderer->GetGraphDetail() != Renderer::DetailLow) {
        m_impl->SetTexture(m_cubeEnvMap, m_reflection);
        m_impl->SetTexture(m_bumpTex, m_bumpGradient);
    } else {
        m_impl->SetTexture(m_bumpTex, m_plainBump);
    }
    m_impl->SetTexture(m_gradientTex, m_gradient);
    m_impl->SetVector(m_bumpSpeed, m_bumpSpeeds);
    m_impl->SetVector(m_params, m_parameters);
    return passes;
}

void WaterEffect::End() {
    // Only the shadow map is cleared here; the water's own textures are set again by the next
    // Begin.
    m_impl->SetInt(m_shadowMap, 0);
    m_impl->End();
}

TexturePtr GenerateBumpTexture(const std::wstring& name) {
    const TexturePtr source(new Texture(name));
    const TextureImplPtr impl = source->GetImpl();
    if (!impl) {
        return TexturePtr(new Texture());
    }
    const TextureDesc description = impl->GetDescription();
    const std::int32_t w = description.Width;
    const std::int32_t h = description.Height;
    // Compressed blocks hold no separate bytes per texel, so there would be no height to read at a
    // given x and y.
    if (w <= 0 || h <= 0 || IsCompressedFormat(description.Format)) {
        debug::WriteLogLine((common::format(L"No bump gradient from %s: not a plain image") % name).str());
        return TexturePtr(new Texture());
    }
    TexturePtr bump(new Texture(TextureDesc{TexturePlain, UsageDynamic, w, h, 1, 1, FormatV8U8}));
    const TextureLock from(source, LockRead);
    const TextureLock to(bump, LockWrite);
    // The loops below address texels up to (w - 1, h - 1) by the described size, so a locked level
    // that is smaller, or has no data, is turned away first.
    if (from.BPP() < 1 || from.Width() < w || from.Height() < h || !from.Level().Data) {
        debug::WriteLogLine((common::format(L"No bump gradient from %s: its texels cannot be read") % name).str());
        return TexturePtr(new Texture());
    }
    // Adding the size before the remainder keeps the index from going negative: with w = 256, x =
    // -1 reads column 255 and x = 256 reads column 0. Opposite edges thus meet without a seam when
    // the texture repeats.
    const auto height = [&from, w, h](std::int32_t x, std::int32_t y) {
        return static_cast<std::int32_t>(*from.Texel((x + w) % w, (y + h) % h));
    };
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* texel = to.Texel(x, y);
            // Halving makes the difference of two bytes fit a signed byte: left 0 and right 255
            // give -127, left 200 and right 100 give 50. Heights that rise towards larger x give a
            // negative U, and V follows the same rule down the rows.
            texel[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>((height(x - 1, y) - height(x + 1, y)) / 2));
            texel[1] = static_cast<std::uint8_t>(static_cast<std::int8_t>((height(x, y - 1) - height(x, y + 1)) / 2));
        }
    }
    return bump;
}

}  // namespace render
