#pragma once
// A particle effect: emitters in file order and the world matrix their new particles are born
// in. Systems are loaded once per file as prototypes (the load constructor) and every effect in
// the game is a copy of one (the copy constructor), whose emitters the particle-system manager
// then updates and draws every frame for as long as they live. The owner writes Transform when
// its object moves; particles already born keep their world paths.

#include <iosfwd>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Matrix.h"
#include "GameComponents/partsys/Emitter.h"

namespace partsys {

class ParticleSystem : public common::basic_counted {
public:
    // A system without emitters, for the tools that write particle files; never registered.
    ParticleSystem();
    // Reads "Particles/" + name; file and archive errors pass to the caller. The emitters are
    // neither registered nor started.
    explicit ParticleSystem(const std::wstring& name);
    // Clones the prototype's emitters, registers them with the manager and starts them.
    ParticleSystem(const ParticleSystem& prototype);
    // The emitters are marked dead; the manager drops them at its next update.
    ~ParticleSystem() override;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void Load(const std::wstring& name);

    // Starts the emitters that are not emitting.
    void Start();
    // No new particles; the live ones run to the end of their lives.
    void Stop();
    // After Stop only: emission goes on in the periods the emitters were in.
    void Resume();
    void SetEnabled(bool enabled);
    // Every emitter plays its period once, whatever its file says, and the system then dies out
    // when its last particle does: for an effect that must not go on for ever.
    void PlayOnce();
    // Stop and PlayOnce: what is in the air plays out, then the system dies, looping or not.
    void FadeOut();
    // Some emitter still has particles or emission time left.
    bool IsAlive() const;
    bool IsStopping() const { return m_stopping; }

    // Reads versions 0 and 1, writes version 1 (ParticleSystemArchive.cpp).
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);

    std::vector<EmitterPtr> Emitters;
    float TimeScale = 1.0f;  // kept for the files; the simulation does not read it
    math::mat4x4 Transform;

private:
    bool m_stopping = false;
};

using ParticleSystemPtr = common::counted_ptr<ParticleSystem>;

// The archive of a particle file: the root item "ParticleSystem".
void ReadParticleSystem(std::istream& in, ParticleSystem& system);
void WriteParticleSystem(std::ostream& out, const ParticleSystem& system);

}  // namespace partsys
