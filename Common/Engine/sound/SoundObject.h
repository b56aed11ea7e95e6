#pragma once
// What the sound manager reads of a game object whose sounds follow it. The object model lies
// above the sound library, so the game objects implement this role; the manager holds them by
// counted references, taken and dropped on the main thread only. Its worker reads position and
// movement through the object's own lock while it holds the manager's lock (manager first).

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"

namespace sound {

class SoundObject : public virtual common::basic_counted {
public:
    // Object flag bits the manager reads.
    static constexpr std::uint32_t Dead = 0x4;
    static constexpr std::uint32_t Dying = 0x8;
    static constexpr std::uint32_t Aerial = 0x80;

    // The current state's position, read under the object's lock.
    virtual void GetPositionLocked(math::vec3& position) = 0;
    // The next state's position minus the current one (the movement over the running epoch),
    // read under the object's lock.
    virtual void GetVelocityLocked(math::vec3& velocity) = 0;
    // The object flag word.
    virtual std::uint32_t GetFlags() const = 0;
};

}  // namespace sound
