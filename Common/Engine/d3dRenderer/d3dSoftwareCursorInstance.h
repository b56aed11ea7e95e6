#pragma once
// One software draw of a cursor: where on the screen, which texture and which rectangle of it.
// The draw queue keeps every such draw apart.

#include <cstdint>

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"

namespace render::d3dRender {

class d3dSoftwareCursorEffect;

class d3dSoftwareCursorInstance : public EffectInstance {
public:
    explicit d3dSoftwareCursorInstance(common::counted_ptr<d3dSoftwareCursorEffect> effect);

    // The cursor's square of `size` pixels with its hot spot at (x, y).
    void Set(float x, float y, std::int32_t hotSpotX, std::int32_t hotSpotY, std::int32_t size, TexturePtr texture,
             const float texCoords[4]);

    void Apply() override;
    bool Equals(int /*level*/, const EffectInstance& /*other*/) const override { return false; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int level) override;

    float Screen[4] = {};     // left, top, right, bottom
    float TexCoords[4] = {};  // U0, V0, U1, V1
    TexturePtr CursorTexture;

private:
    d3dSoftwareCursorEffect& m_cursorEffect;
};

}  // namespace render::d3dRender
