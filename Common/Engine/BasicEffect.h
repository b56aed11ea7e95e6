#pragma once
// A program-level effect: one shared object per effect class, found by its registry id in the
// renderer's resource registry and wrapping one compiled effect implementation.

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "Engine/BasicManagedResource.h"
#include "Engine/EffectImpl.h"
#include "Engine/Texture.h"

namespace render {

class PassKey;
class VertexDeclaration;

class BasicEffect : public common::basic_counted, public virtual BasicManagedResource {
public:
    explicit BasicEffect(EffectImplPtr impl = EffectImplPtr());
    // Drops the reference to the wrapped implementation.
    ~BasicEffect() override;

    // Effects that own device objects release them here.
    virtual void Release() {}
    // Return the number of passes of the wrapped implementation.
    virtual int Begin();
    virtual int BeginInstanced();
    virtual void BeginPass(int pass);
    virtual void EndPass();
    virtual void End();
    virtual VertexDeclaration* GetVertexDeclaration() { return nullptr; }
    virtual VertexDeclaration* GetInstancedVertexDeclaration() { return nullptr; }
    // The key by which the mesh render queue orders effects, lowest first.
    virtual std::int32_t GetOrderKey() const { return 0; }
    virtual std::int32_t GetInstancedSortKey() const { return GetOrderKey(); }
    virtual bool IsSame(common::counted_ptr<BasicEffect> effect) const {
        return effect.get() == this;
    }
    // Writes everything its Begin would set and choose now (technique, shared parameters) and
    // its implementation. False when it cannot tell: a pass that draws it then draws.
    virtual bool AddToKey(PassKey& /*key*/) const { return false; }

    std::wstring GetName() const override { return std::wstring(); }
    bool IsNamed() const override { return true; }

    void SetTexture(int parameter, TexturePtr texture);
    const EffectImplPtr& GetImpl() const { return m_impl; }

protected:
    // The technique the pass begun draws with, which SwitchTechniqueInPass may change; -1 (as
    // after EndPass) lets it change nothing. An effect that switches sets it in its BeginPass.
    void SetPassTechnique(int technique) { m_passTechnique = technique; }
    // Within such a pass, to another technique: ends the pass and the implementation, sets the
    // technique and begins the same pass of it, the values set so far kept. Nothing outside one,
    // or for the technique drawing already.
    void SwitchTechniqueInPass(int technique);

    EffectImplPtr m_impl;

private:
    int m_passTechnique = -1;
    int m_passIndex = 0;
};

using EffectPtr = common::counted_ptr<BasicEffect>;

// True when both are the same object (both empty included), or both are set and of the same
// most-derived class.
bool IsSameEffectType(EffectPtr a, EffectPtr b);
// Textures: the same handle (both empty included), or both set and over the same texture data.
// Inline: the interface's batcher asks it for every run it passes over.
inline bool IsSameEffectType(const TexturePtr& a, const TexturePtr& b) {
    return a == b || (a && b && a->Data && a->Data == b->Data);
}

}  // namespace render
