/*
 * Turns a cursor's position, hot spot and size into a screen rectangle, stored by Set and handed
 * to the effect by Apply when CommitPass runs.
 */
#include "Engine/d3dRenderer/d3dSoftwareCursorInstance.h"

#include "Engine/d3dRenderer/d3dSoftwareCursorEffect.h"

namespace render::d3dRender {

d3dSoftwareCursorInstance::d3dSoftwareCursorInstance(common::counted_ptr<d3dSoftwareCursorEffect> effect)
    : EffectInstance(effect), m_cursorEffect(*effect) {}

void d3dSoftwareCursorInstance::Set(float x, float y, std::int32_t hotSpotX, std::int32_t hotSpotY,
                                    std::int32_t size, TexturePtr texture, const float texCoords[4]) {
    // Subtracting the hot spot puts it exactly on (x, y): x 100, hot spot 4 and size 32 give left
    // 96 and right 128.
    Screen[0] = x - float(hotSpotX);
    Screen[1] = y - float(hotSpotY);
    Screen[2] = x + float(size) - float(hotSpotX);
    Screen[3] = y + float(size) - float(hotSpotY);
    CursorTexture = std::move(texture);
    for (int i = 0; i < 4; ++i)
        TexCoords[i] = texCoords[i];
}

void d3dSoftwareCursorInstance::Apply() {
    m_cursorEffect.SetParameters(Screen, CursorTexture, TexCoords);
}

int d3dSoftwareCursorInstance::CommitPass(int /*level*/) {
    Apply();
    return 0;
}

}  // namespace render::d3dRender
