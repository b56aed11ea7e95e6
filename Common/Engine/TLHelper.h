#pragma once
// Screen-space helpers of the effects that draw in pixels (the software cursor, text): the
// active view's screen parameters in the effect parameter "TLParameters", and texel rectangles
// as texture coordinates aimed at texel centres.

#include <cstdint>

#include "Engine/EffectImpl.h"

namespace render {

class TLHelper {
public:
    // Looks up "TLParameters" in the effect and keeps its index.
    void BindParameters(EffectImplPtr effect);
    // Sets it to the global renderer's GetTLParams.
    void SetParameters(EffectImplPtr effect);

    std::int32_t TLParameters = -1;
};

// uv[0..3] = U0, V0, U1, V1: each corner divided by the size, plus half a texel. Corners may
// fall between texels (the frames of a strip cut into equal parts).
void TexelRectToUV(float uv[4], float left, float top, float right, float bottom, std::int32_t width,
                   std::int32_t height);

}  // namespace render
