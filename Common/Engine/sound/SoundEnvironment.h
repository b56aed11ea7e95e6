#pragma once
// What schemes, effects and their instances read and change of the sound manager while they
// choose and build sounds: its clock, its random generator, its stream cache, its volumes and
// its budget-full flag. Everything here runs under the manager's lock.

#include <cstdint>

#include "BaseComponents/math/RandomNG.h"
#include "Engine/sound/StreamCache.h"

namespace sound {

// Volume channels.
enum Channel { EffectsChannel = 0, MusicChannel = 1, VoicesChannel = 2, ChannelCount = 3 };

struct SoundEnvironment {
    // Milliseconds of the current update or request; every gap, delay and stamp is measured in
    // unsigned differences of it, so it may wrap.
    std::uint32_t Now = 0;
    // Chooses sounds and pitches; not the game's synchronous generator.
    math::RandomNG Random{1, false};
    StreamCache Cache;
    float Volumes[ChannelCount] = {1.0f, 1.0f, 1.0f};
    // Set while positional sounds are admitted over budget: a loop then starts deferred.
    bool BudgetFull = false;
};

// Whether `disableRepeat` seconds have not yet passed since `lastPlayed`.
inline bool InsideRepeatGap(float disableRepeat, std::uint32_t lastPlayed, std::uint32_t now) {
    return disableRepeat * 1000.0f > static_cast<float>(now - lastPlayed);
}

// Whether `time` lies before `now`, across a wrap of the clock.
inline bool HasPassed(std::uint32_t time, std::uint32_t now) { return static_cast<std::int32_t>(now - time) > 0; }

}  // namespace sound
