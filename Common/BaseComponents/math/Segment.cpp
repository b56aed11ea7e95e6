/*
 * Transforms a segment through its two ends, each with translation applied.
 */
#include "BaseComponents/math/Segment.h"

#include "BaseComponents/math/Matrix.h"

namespace math {

segment TransformSegment(const segment& s, const mat4x4& m) {
    return segment(TransformCoord(s.Start, m), TransformCoord(s.End, m));
}

}  // namespace math
