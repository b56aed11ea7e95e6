#pragma once
// The brushes with which an editor paints a patch's terrain map. The editor makes them; the
// terrain map only calls them, texel by texel, with the world position of each texel's centre.

#include <cstdint>

#include "BaseComponents/DualMap.h"

namespace map {

class LayerBrush {
public:
    virtual ~LayerBrush() = default;

    virtual bool HasRegion() const = 0;
    // The world rectangle of the texel centres about to be painted.
    virtual void SetRegion(float x0, float z0, float x1, float z1) = 0;
    // The texel's new layer code; `texel` holds its current one.
    virtual void PaintTexel(std::uint8_t& code, const std::uint8_t* texel, float x, float z) = 0;

    // Layer id <-> code. Before painting, the terrain map rewrites it to its own codes.
    common::DualMap<std::int32_t, std::uint8_t> Layers;
};

class ColorBrush {
public:
    virtual ~ColorBrush() = default;

    // The texel's new A8R8G8B8 colour. With a stroke record, `first` and `second` point at the
    // texel's entries of its Marks and Colors; without one, `first` at a zero value and
    // `second` at the texel itself.
    virtual void PaintColor(std::uint32_t& color, const std::uint32_t* texel, float x, float z,
                            std::uint32_t* first, std::uint32_t* second) = 0;
};

}  // namespace map
