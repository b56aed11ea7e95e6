#pragma once
// A positional sound or voice admitted to play, in the manager's list in order of admission.
// It follows its object (unless detached) and may be deferred while out of range or budget.

#include <type_traits>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SoundInstance.h"
#include "Engine/sound/SoundObject.h"

namespace sound {

class SoundScheme;

struct PlayingSound {
    common::counted_ptr<SoundObject> Object;
    SoundScheme* Scheme = nullptr;
    math::vec3 Position;
    SoundInstance Instance;
    bool Detached = false;
    bool Voice = false;
};

// The worker moves these around; a copy would touch the object's count off the main thread.
static_assert(std::is_nothrow_move_constructible_v<PlayingSound> && std::is_nothrow_move_assignable_v<PlayingSound>);

}  // namespace sound
