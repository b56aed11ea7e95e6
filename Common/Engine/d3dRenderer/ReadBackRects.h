#pragma once
// Where a read-back takes its pixels from and where it puts them: the requested area clamped to
// the source, the requested size (-1: as the source), and the fit mode that keeps an aspect.

#include "Platform/d3d9/Types.h"

namespace render::d3dRender {

enum ReadBackFit : int {
    FitCropSource = 0,         // crop the source to the destination's aspect
    FitShrinkDestination = 1,  // shrink the destination to the source's aspect
};

struct ReadBackRects {
    d3d9::RECT Source;
    d3d9::RECT Dest;
};

// `area` (null: the whole source) clamped to the sourceWidth x sourceHeight source; `width` and
// `height` are the requested size, -1 each for the source's, and receive the final size. Throws
// the read-back's common::failure when the destination or the source would be empty, before
// anything divides by their sizes.
ReadBackRects FitReadBackRects(const d3d9::RECT* area, int sourceWidth, int sourceHeight, int& width,
                               int& height, int fit);

}  // namespace render::d3dRender
