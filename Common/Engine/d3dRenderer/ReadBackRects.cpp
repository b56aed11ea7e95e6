/*
 * Works out the source and destination rectangles of a read-back: clamp the area, fill in default
 * sizes, check, fit the aspect, check again. A fit value other than the two named modes leaves
 * both rectangles as they are, so the aspect may differ.
 */
#include "Engine/d3dRenderer/ReadBackRects.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "Engine/d3dRenderer/RenderErrors.h"

namespace render::d3dRender {

namespace {

void Refuse(const d3d9::RECT& source, int width, int height) {
    if (width <= 0 || height <= 0)
        throw common::failure(RendererSource(1507), L"Couldn't create surface %dx%d [ARGB8]") % width % height;
    if (source.right <= source.left || source.bottom <= source.top)
        throw common::failure(RendererSource(1511), L"Couldn't load surfacefrom surface");
}

}  // namespace

ReadBackRects FitReadBackRects(const d3d9::RECT* area, int sourceWidth, int sourceHeight, int& width,
                               int& height, int fit) {
    ReadBackRects r{};
    r.Source = {0, 0, sourceWidth, sourceHeight};
    // An area wholly outside the source ends up with its edges crossed, not as an error here: left
    // 700 and right 800 on a 640-wide source become 700 and 640, which Refuse catches.
    if (area)
        r.Source = {std::max<d3d9::LONG>(area->left, 0), std::max<d3d9::LONG>(area->top, 0),
                    std::min<d3d9::LONG>(area->right, sourceWidth), std::min<d3d9::LONG>(area->bottom, sourceHeight)};
    d3d9::RECT& s = r.Source;
    // The default is the clamped area's size, not the full source's.
    if (width == -1)
        width = s.right - s.left;
    if (height == -1)
        height = s.bottom - s.top;
    Refuse(s, width, height);

    const d3d9::LONG sourceW = s.right - s.left, sourceH = s.bottom - s.top;
    if (fit == FitCropSource) {
        // Cropping keeps the left and top edges and moves one other edge. An 800x600 source for a
        // 100x100 destination has aspect 1 and fitted height 800; 600 is less, so the width is cut
        // to 600.
        const float aspect = float(width) / float(height);
        // Compared as floats first: the other side's length can exceed an int.
        const float fittedHeight = float(sourceW) / aspect;
        if (float(sourceH) < fittedHeight)
            s.right = s.left + d3d9::LONG(float(sourceH) * aspect);
        else
            s.bottom = s.top + d3d9::LONG(fittedHeight);
    } else if (fit == FitShrinkDestination) {
        // Only one side shrinks: an 800x400 source has aspect 2, so a 300x300 destination becomes
        // 300x150.
        const float aspect = float(sourceW) / float(sourceH);
        if (float(width) / float(height) > aspect)
            width = int(float(height) * aspect);
        else
            height = int(float(width) / aspect);
    }
    // Truncation can empty a side that was valid before: a 1000x10 source shrunk into 50x50 gives
    // height int(0.5) = 0.
    Refuse(s, width, height);
    r.Dest = {0, 0, width, height};
    return r;
}

}  // namespace render::d3dRender
