#pragma once
// A model's animation sets.

#include <vector>

#include "GameComponents/models/AnimationSet.h"

namespace models {

struct Animation {
    std::vector<AnimationSet> Tracks;  // the sets (the stored name), by set id
};

}  // namespace models
