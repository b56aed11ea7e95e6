/*
 * Tells whether a built sound still counts as running and moves it between its states: waiting out
 * a delay, playing, deferred without buffers, and ending its loop.
 */
#include "Engine/sound/SoundInstance.h"

#include "Engine/sound/MultiSample3D.h"
#include "Engine/sound/SoundEnvironment.h"

namespace sound {

bool SoundInstance::IsActive(std::uint32_t now) {
    if (Deferred) {
        return true;
    }
    if (!SampleRef) {
        return false;
    }
    if (StartTime == 0) {
        return SampleRef->IsPlaying();
    }
    if (!HasPassed(StartTime, now)) {
        return true;
    }
    // The query itself starts a sample whose delay is over; with StartTime at 0, later calls ask
    // the sample instead.
    StartTime = 0;
    SampleRef->Play();
    return true;
}

void SoundInstance::Revive(SoundEnvironment& environment) {
    if (SampleRef) {
        SampleRef->Init(environment.Cache.GetStreams(Files, environment.Now));
        SampleRef->Play();
    }
    Deferred = false;
}

void SoundInstance::EndLoop(bool breakable) {
    Looped = false;
    if (SampleRef) {
        SampleRef->SetLooping(false);
        SampleRef->SetLoopPart(breakable ? MultiSample3D::EndNow : MultiSample3D::EndAfterPass);
    }
}

}  // namespace sound
