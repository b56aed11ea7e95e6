#pragma once
// A positional sound built from an effect: its sample and what it needs to be brought back to
// life after it was deferred (the files of the parts it plays from its starting part on).

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "Engine/sound/Sample.h"

namespace sound {

struct SoundEnvironment;

class SoundInstance {
public:
    // Deferred, waiting for its delay (which starts it once the time has come), or playing.
    bool IsActive(std::uint32_t now);
    // Rebuilds the buffers from the stream cache, plays, and is no longer deferred.
    void Revive(SoundEnvironment& environment);
    // The loop ends: cut at once with the tail playing (breakable), or after the running pass.
    void EndLoop(bool breakable);

    common::counted_ptr<Sample> SampleRef;
    std::vector<std::wstring> Files;
    // When a delayed sample starts; 0 when it starts at once or has started.
    std::uint32_t StartTime = 0;
    float MaxDistance = 0.0f;
    float MaxDistanceSq = 0.0f;
    bool Looped = false;
    // A looping sound without OpenAL source and buffers, out of range or over budget.
    bool Deferred = false;
};

}  // namespace sound
