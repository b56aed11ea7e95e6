#pragma once
// The band that fills the gap between the statistics and the behaviour panels on screens wider
// than the panels' layout. Its texture is a band of the skin that repeats: the frame shows as
// much of it as it is wide, so that it is extended, never stretched.

#include "Game/Interface/InGamePanel.h"

class TileFrame : public InGamePanel {
public:
    static constexpr int kResource = 24;

    explicit TileFrame(gui::Window* owner);

    void BindControls() override {}
    // At the point with the width, its height kept, and its texture cut as wide.
    void SetPlacement(const gui::Point& point, float width);
};
