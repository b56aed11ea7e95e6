#include "GameComponents/models/AnimationTrack.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace models {

std::int32_t AnimationTrack::Evaluate(AnimationKey& out, float t, std::int32_t cursor) const {
    const std::size_t n = Keys.size();
    if (n == 0) {
        return 0;
    }
    if (n == 1) {
        out = Keys[0];
        return 0;
    }
    // A cursor left by another track of the bone (or by nothing) must not index past the keys.
    std::size_t prev = cursor >= 0 && static_cast<std::size_t>(cursor) < n ? static_cast<std::size_t>(cursor) : 0;
    for (std::size_t k = prev + 1; k < n && t > Keys[k].Time; ++k) {
        prev = k;
    }
    const AnimationKey& from = Keys[prev];
    const float d = t - from.Time;
    if (std::fabs(d) <= math::Epsilon || prev + 1 == n) {
        out = from;
    } else {
        const AnimationKey& to = Keys[prev + 1];
        const float span = to.Time - from.Time;
        // Two keys at one time have no span to interpolate over.
        if (span > 0.0f) {
            AnimationKey::Interpolate(out, from, to, d / span);
        } else {
            out = from;
        }
    }
    return static_cast<std::int32_t>(prev);
}

const AnimationKey& AnimationTrack::GetLastKey(std::int32_t& index) const {
    static const AnimationKey none;
    index = static_cast<std::int32_t>(Keys.size()) - 1;
    return Keys.empty() ? none : Keys[Keys.size() - 1];
}

}  // namespace models
