/*
 * Hands the ear's three vectors to OpenAL as plain float arrays, with a locked way to change them.
 */
#include "Engine/sound/Listener.h"

#include <AL/al.h>

#include "BaseComponents/Singleton.h"
#include "Engine/sound/SoundManager.h"

namespace sound {

Listener& Listener::Instance() { return common::Singleton<Listener>::Instance(); }

void Listener::Apply() const {
    const float position[3] = {Position.x, Position.y, Position.z};
    const float orientation[6] = {Forward.x, Forward.y, Forward.z, -Up.x, -Up.y, -Up.z};
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void Listener::Place(const math::vec3& position, const math::vec3& forward, const math::vec3& up) {
    // Taken before the first write, so a thread holding the lock cannot see half of a move.
    SoundManager::Lock lock(SoundManager::Instance());
    Position = position;
    Forward = forward;
    Up = up;
    Apply();
}

}  // namespace sound
