#pragma once
// A named animation of a model: one track per animated bone, a duration and whether it loops.
// Its index in the model's Animation is its id everywhere else (the model state, the objects'
// descriptions).

#include <string>
#include <vector>

#include "GameComponents/models/AnimationTrack.h"

namespace models {

struct AnimationSet {
    std::wstring Name;         // looked up without regard to case
    float TrackTime = -1.0f;   // seconds; -1 until read
    std::vector<AnimationTrack> Sets;  // the set's tracks (the stored name)
    bool Loop = false;
};

// The greatest time of any track's last key, a track without keys counting 0; never below 0.
float GetLongestTrackTime(const AnimationSet& set);

}  // namespace models
