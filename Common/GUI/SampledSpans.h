#pragma once
// How a textured rectangle is cut into quads so that bilinear filtering samples only its own
// texels, and a rectangle's cut kept from one drawing to the next.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GUI/Rect.h"
#include "GUI/Size.h"
#include "GUI/UVRect.h"

namespace gui {

// One axis of a textured quad as it is to be drawn under bilinear filtering: a screen span and
// the texture coordinates at its two ends.
struct SampledSpan {
    float Begin, End;
    float From, To;
};

// The coordinates `from`..`to` of a texture `extent` texels long, drawn over the pixels `begin`..
// `end`, cut so that no pixel samples a texel beside the area. Drawn as large as its texels or
// smaller, a quad's pixels all sample inside it (the near edge samples the first texel's centre,
// CutTexels): one span, as given. Drawn larger, its texels spread evenly over its pixels and the
// outer half texels, whose samples would blend in the neighbours that skins pack edge to edge,
// become spans held at the edge texels' centres: up to three spans, written to `spans`.
inline int CutSampledSpans(float begin, float end, float from, float to, float extent, SampledSpan spans[3]) {
    spans[0] = SampledSpan{begin, end, from, to};
    const float length = end - begin;
    const float texels = (to - from) * extent;
    if (!(extent > 0.0f) || !(length > 0.0f) || !(texels > 0.0f)) {
        return 1;
    }
    // `from` is the centre of the area's first texel, `last` that of its last one. Pixel centres
    // sit at whole screen coordinates; the last one the quad covers samples `reached`.
    const float texel = 1.0f / extent;
    const float last = to - texel;
    const float reached = from + (std::ceil(end) - 1.0f - begin) / length * (to - from);
    if (reached <= last + texel / 1024.0f) {
        return 1;
    }
    if (last < from) {
        // Less than a texel: its middle everywhere.
        const float middle = (from + last) * 0.5f;
        spans[0] = SampledSpan{begin, end, middle, middle};
        return 1;
    }
    const float scale = length / texels;
    // Where the even spread reaches the first texel's centre, and the last one's.
    const float inner0 = std::clamp(begin + (scale - 1.0f) * 0.5f, begin, end);
    const float inner1 = std::clamp(end - (scale + 1.0f) * 0.5f, inner0, end);
    const float spreadFrom = inner0 > begin ? from : from + (0.5f / scale - 0.5f) * texel;
    int count = 0;
    if (inner0 > begin) {
        spans[count++] = SampledSpan{begin, inner0, from, from};
    }
    if (inner1 > inner0) {
        spans[count++] = SampledSpan{inner0, inner1, spreadFrom, last};
    }
    spans[count++] = SampledSpan{inner1, end, last, last};
    return count;
}

// A textured rectangle cut on both axes by CutSampledSpans, kept with what it was cut from, so
// that a rectangle drawn again as it was (a control's skin, frame after frame) is not cut again.
class SampledCut {
public:
    // The cut of `r` with the coordinates `uv` of a texture `extent` texels large; the last one
    // when all three are bit for bit those of the last call.
    void Update(const Rect& r, const UVRect& uv, const Size& extent) {
        const Key key{r, uv, extent};
        if (m_valid && std::memcmp(&key, &m_key, sizeof key) == 0) {
            return;
        }
        m_key = key;
        m_valid = true;
        m_across = CutSampledSpans(r.Left, r.Right, uv.U0, uv.U1, extent.CX, m_columns);
        m_down = CutSampledSpans(r.Top, r.Bottom, uv.V0, uv.V1, extent.CY, m_rows);
    }
    int Across() const { return m_across; }
    int Down() const { return m_down; }
    const SampledSpan& Column(int x) const { return m_columns[x]; }
    const SampledSpan& Row(int y) const { return m_rows[y]; }

private:
    struct Key {
        Rect R;
        UVRect UV;
        Size Extent;
    };
    static_assert(sizeof(Key) == 10 * sizeof(float), "the key is compared as bytes");

    Key m_key;
    bool m_valid = false;
    int m_across = 0;
    int m_down = 0;
    SampledSpan m_columns[3];
    SampledSpan m_rows[3];
};

}  // namespace gui
