/*
 * Passes a texture to the single parameter of the interface's texture effects and decides which
 * draws can share it. Instances of one class use one registered effect object, so the texture is
 * kept in the instance and reaches the effect only in CommitPass. Equals and SameEffect compare
 * first the effect object, then the texture.
 */
#include "GUI/TextureEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace gui {

using render::GetRegisteredEffect;

// The base takes impl by move and is initialised first, so the parameter index is looked up
// through m_impl.
TextureEffectBase::TextureEffectBase(render::EffectImplPtr impl)
    : ScreenEffect(std::move(impl)), m_texture(m_impl->GetParameterIndex(L"tTexture")) {}

void TextureEffectBase::SetTexture(render::TexturePtr texture) {
    // The base is named because the one-argument SetTexture hides its overload.
    BasicEffect::SetTexture(m_texture, std::move(texture));
}

const TextureEffectInstanceBase* TextureEffectInstanceBase::AsTextureInstance(const render::EffectInstance& other) const {
    // Only texture instances draw with the texture effects: the same effect object identifies
    // one without the cost of a dynamic_cast on every batched primitive.
    return other.GetEffect() == m_effect ? static_cast<const TextureEffectInstanceBase*>(&other) : nullptr;
}

bool TextureEffectInstanceBase::Equals(int /*level*/, const render::EffectInstance& other) const {
    if (&other == this) {
        return true;
    }
    const TextureEffectInstanceBase* o = AsTextureInstance(other);
    return o && render::IsSameEffectType(Texture, o->Texture);
}

int TextureEffectInstanceBase::CommitPass(int level) {
    if (level == 0) {
        // The cast holds because the constructors of the instance classes pass only texture
        // effects.
        static_cast<TextureEffectBase&>(*m_effect).SetTexture(Texture);
    }
    return 0;
}

bool TextureEffectInstanceBase::SameEffect(const render::EffectInstance& other) const {
    const TextureEffectInstanceBase* o = AsTextureInstance(other);
    return o && render::IsSameEffectType(Texture, o->Texture);
}

std::wstring TextureEffectInstanceBase::GetName() const {
    return Texture && Texture->GetData() ? Texture->GetData()->GetName() : std::wstring();
}

// The global renderer must exist before an instance is made, since it is dereferenced here.
TextureEffectInstance::TextureEffectInstance()
    : TextureEffectInstanceBase(GetRegisteredEffect<TextureEffect>(*render::g_renderer)) {}

TextureEffectSpecialAlphaInstance::TextureEffectSpecialAlphaInstance()
    : TextureEffectInstanceBase(GetRegisteredEffect<TextureEffectSpecialAlpha>(*render::g_renderer)) {}

TextureVColorModEffectInstance::TextureVColorModEffectInstance()
    : TextureEffectInstanceBase(GetRegisteredEffect<TextureVColorModEffect>(*render::g_renderer)) {}

}  // namespace gui
