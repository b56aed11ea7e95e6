#pragma once
// The display settings a device and its views are made with.

#include <cstdint>

#include "Engine/TextureFormats.h"

namespace render {

struct VideoMode {
    enum SwapEffectKind : std::int32_t { SwapDiscard = 0, SwapFlip = 1, SwapCopy = 2 };

    VideoMode() = default;
    // VSync starts off; callers set it afterwards.
    VideoMode(std::int32_t width, std::int32_t height, std::int32_t backBufferCount,
              FormatId colorFormat, std::int32_t swapEffect, bool windowed, FormatId depthFormat,
              std::int32_t refreshRate)
        : Width(width), Height(height), BackBufferCount(backBufferCount),
          ColorFormat(colorFormat), SwapEffect(swapEffect), DepthFormat(depthFormat),
          RefreshRate(refreshRate), Windowed(windowed) {}

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BackBufferCount = 1;
    FormatId ColorFormat = FormatUndefined;
    std::int32_t SwapEffect = SwapDiscard;
    FormatId DepthFormat = FormatUndefined;  // 51: no depth-stencil buffer
    std::int32_t RefreshRate = 60;           // full screen only
    bool Windowed = true;
    bool VSync = false;

    bool operator==(const VideoMode&) const = default;
};

}  // namespace render
