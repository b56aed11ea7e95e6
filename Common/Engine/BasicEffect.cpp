/*
 * Forwards drawing calls to a wrapped implementation and lets a subclass change technique in the
 * middle of a pass.
 */
#include "Engine/BasicEffect.h"

#include <typeinfo>

namespace render {

BasicEffect::BasicEffect(EffectImplPtr impl) : m_impl(std::move(impl)) {}

BasicEffect::~BasicEffect() = default;

int BasicEffect::Begin() {
    return m_impl ? m_impl->Begin() : 0;
}

int BasicEffect::BeginInstanced() {
    return Begin();
}

void BasicEffect::BeginPass(int pass) {
    // SwitchTechniqueInPass reopens the pass by this index.
    m_passIndex = pass;
    if (m_impl) {
        m_impl->BeginPass(pass);
    }
}

void BasicEffect::SwitchTechniqueInPass(int technique) {
    if (m_passTechnique < 0 || technique == m_passTechnique) {
        return;
    }
    // The running pass and technique are closed before the new one is selected and begun.
    m_impl->EndPass();
    m_impl->End();
    m_impl->SetTechnique(technique);
    m_impl->Begin();
    m_impl->BeginPass(m_passIndex);
    m_passTechnique = technique;
}

void BasicEffect::EndPass() {
    m_passTechnique = -1;
    if (m_impl) {
        m_impl->EndPass();
    }
}

void BasicEffect::End() {
    if (m_impl) {
        m_impl->End();
    }
}

void BasicEffect::SetTexture(int parameter, TexturePtr texture) {
    m_impl->SetTexture(parameter, std::move(texture));
}

bool IsSameEffectType(EffectPtr a, EffectPtr b) {
    if (a == b) {
        return true;
    }
    // The null tests come first because typeid evaluates its polymorphic operand.
    return a && b && typeid(*a) == typeid(*b);
}

}  // namespace render
