#pragma once
// The interface's textured effects, one parameter each ("tTexture"):
//   "TGUI"   (TextureEffect, "Effects/guisimple", order 1700): textured rectangles and
//            triangles, position and one texture coordinate (format 258);
//   "TAGUI"  (TextureEffectSpecialAlpha, the same file, order 2500): the same, drawn after every
//            other interface effect;
//   "TCMGUI" (TextureVColorModEffect, "Effects/gui_colormod", order 1760): textures modulated by
//            the vertex colour (format 322).
// Their instances carry the texture; two instances batch together when they use the same effect
// object and the same texture. Every instance drawn with one of these effects is a
// TextureEffectInstanceBase: the batching tests rely on it.

#include <cstdint>
#include <string>

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"
#include "GUI/ScreenEffect.h"

namespace gui {

class TextureEffectBase : public ScreenEffect {
public:
    explicit TextureEffectBase(render::EffectImplPtr impl);

    void SetTexture(render::TexturePtr texture);

private:
    int m_texture;
};

// One of the interface's texture effects: its resource name, effect file and drawing order.
template <const wchar_t* Name, const wchar_t* File, std::int32_t OrderKey>
class NamedTextureEffect : public TextureEffectBase {
public:
    static constexpr const wchar_t* kName = Name;
    static constexpr const wchar_t* kFile = File;

    using TextureEffectBase::TextureEffectBase;
    std::int32_t GetOrderKey() const override { return OrderKey; }
    std::wstring GetName() const override { return kName; }
};

inline constexpr wchar_t kTextureEffectName[] = L"TGUI";
inline constexpr wchar_t kSpecialAlphaEffectName[] = L"TAGUI";
inline constexpr wchar_t kColorModEffectName[] = L"TCMGUI";
inline constexpr wchar_t kSimpleEffectFile[] = L"Effects/guisimple";
inline constexpr wchar_t kColorModEffectFile[] = L"Effects/gui_colormod";

using TextureEffect = NamedTextureEffect<kTextureEffectName, kSimpleEffectFile, 1700>;
using TextureEffectSpecialAlpha = NamedTextureEffect<kSpecialAlphaEffectName, kSimpleEffectFile, 2500>;
using TextureVColorModEffect = NamedTextureEffect<kColorModEffectName, kColorModEffectFile, 1760>;

class TextureEffectInstanceBase : public render::EffectInstance {
public:
    explicit TextureEffectInstanceBase(render::EffectPtr effect) : EffectInstance(std::move(effect)) {}

    void Apply() override { CommitPass(0); }
    // The same instance, or the same effect and textures the renderer considers the same.
    bool Equals(int level, const render::EffectInstance& other) const override;
    // Draws of one texture share one upload of it.
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Pass 0 sets the texture.
    int CommitPass(int level) override;
    // The same effect object and the same texture.
    bool SameEffect(const render::EffectInstance& other) const override;
    std::wstring GetName() const override;

    render::TexturePtr Texture;

private:
    // `other` when it draws with the same effect object, else null.
    const TextureEffectInstanceBase* AsTextureInstance(const render::EffectInstance& other) const;
};

// Each takes the renderer's effect of its class, made on first use.
class TextureEffectInstance : public TextureEffectInstanceBase {
public:
    TextureEffectInstance();
};

class TextureEffectSpecialAlphaInstance : public TextureEffectInstanceBase {
public:
    TextureEffectSpecialAlphaInstance();
};

class TextureVColorModEffectInstance : public TextureEffectInstanceBase {
public:
    TextureVColorModEffectInstance();
};

}  // namespace gui
