#pragma once
// The keys that drive one bone through an animation set, in ascending time. Playback keeps a
// cursor per bone (the key where the last search ended), so that each step resumes the search
// there instead of at the first key.

#include <cstdint>

#include "BaseComponents/SimpleVector.h"
#include "GameComponents/models/AnimationKey.h"

namespace models {

class AnimationTrack {
public:
    // The track's pose at time t into `out` (which the caller sets to the default key first);
    // returns the new cursor, the key at or before t found by walking forward from `cursor`.
    // Within math::Epsilon of a key, or past the last one, that key is taken whole; between two
    // keys they are interpolated (before the cursor's key, extrapolated backwards). A track
    // without keys leaves `out` alone; a cursor outside the keys searches from the first.
    std::int32_t Evaluate(AnimationKey& out, float t, std::int32_t cursor) const;
    // The last key; `index` := its index. A track without keys gives the default key and -1.
    const AnimationKey& GetLastKey(std::int32_t& index) const;

    std::int32_t Target = -1;  // the bone id whose Local the track drives
    common::SimpleVector<AnimationKey> Keys;
};

}  // namespace models
