#pragma once
// Which frame an animated cursor shows some time after its animation started.

namespace render::d3dRender {

struct CursorAnimation {
    float Speed = 0.0f;   // seconds per frame
    float Period = 0.0f;  // seconds per loop
    bool Loop = false;

    // `elapsed` less the whole periods it exceeds the period by (a time equal to the period
    // stays). Unchanged without looping, and for a period of 0 or less, which cannot loop.
    float LoopedTime(float elapsed) const;
    // The frame among `frames` shown at `elapsed` seconds: the first for a speed of 0 or less
    // and, when looping, for a period of 0 or less; the last once the animation has run out;
    // -1 when there is no frame.
    int SelectFrame(float elapsed, int frames) const;
};

}  // namespace render::d3dRender
