#include "Engine/d3dRenderer/CursorAnimation.h"

#include <cmath>

namespace render::d3dRender {

float CursorAnimation::LoopedTime(float elapsed) const {
    if (!Loop || !(Period > 0.0f) || !(elapsed > Period))
        return elapsed;
    // One step, not a subtraction per period: a long time would not end, or no longer change,
    // when the period drops below the float spacing at that time.
    const float rest = std::fmod(elapsed, Period);
    return rest == 0.0f ? Period : rest;
}

int CursorAnimation::SelectFrame(float elapsed, int frames) const {
    if (frames <= 0)
        return -1;
    if (!(Speed > 0.0f) || (Loop && !(Period > 0.0f)))
        return 0;
    const float frame = LoopedTime(elapsed) / Speed;
    if (!(frame >= 0.0f))
        return 0;
    if (frame >= float(frames - 1))
        return frames - 1;
    return int(frame);
}

}  // namespace render::d3dRender
