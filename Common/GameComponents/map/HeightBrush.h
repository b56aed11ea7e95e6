#pragma once
// An editor's height brush: what a relief patch asks of it for every sample under the area
// being painted. The editor implements it; the patch only calls it.

namespace map {

class HeightBrush {
public:
    virtual ~HeightBrush() = default;

    // The sample's new height, from its current one, at world (x, z).
    virtual float GetNewHeight(float height, float x, float z) = 0;
    // Whether a sample whose code the brush leaves unchanged still counts as painted (and so
    // marks the patch changed).
    virtual bool CountsUnchanged() const = 0;
};

}  // namespace map
