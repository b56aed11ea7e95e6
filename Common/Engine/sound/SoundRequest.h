#pragma once
// A positional sound asked for since the last admission, waiting in the manager's queue
// (largest weight first).

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SoundObject.h"

namespace sound {

class SoundScheme;

struct SoundRequest {
    common::counted_ptr<SoundObject> Object;
    float Weight = 0.0f;
    SoundScheme* Scheme = nullptr;
    math::vec3 Position;
    // Stays where it started instead of following the object.
    bool Detached = false;
    // Unit speech: played without position on the voices volume.
    bool Voice = false;
};

}  // namespace sound
