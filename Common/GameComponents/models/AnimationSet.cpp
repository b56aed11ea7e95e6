/*
 * Derives an animation set's length from its tracks' final keys, which are the latest because keys
 * ascend in time.
 */
#include "GameComponents/models/AnimationSet.h"

#include <algorithm>

namespace models {

float GetLongestTrackTime(const AnimationSet& set) {
    float longest = 0.0f;
    for (const AnimationTrack& track : set.Sets) {
        std::int32_t last = 0;
        const float time = track.Keys.empty() ? 0.0f : track.GetLastKey(last).Time;
        longest = std::max(longest, time);
    }
    return longest;
}

}  // namespace models
