/*
 * Builds particle systems from prototypes and passes commands on to their emitters. A copy clones
 * the emitters and shares them with the manager, which steps and draws them; the system itself
 * only controls them. Since the manager holds references of its own, the destructor marks the
 * emitters dead and cuts their link back here.
 */
#include "GameComponents/partsys/ParticleSystem.h"

#include "GameComponents/partsys/PartSysManager.h"

namespace partsys {

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(const std::wstring& name) {
    Load(name);
}

// The stopping flag is not copied, so a new system starts out emitting even if its source was
// stopped.
ParticleSystem::ParticleSystem(const ParticleSystem& prototype)
    : common::basic_counted(prototype), TimeScale(prototype.TimeScale), Transform(prototype.Transform) {
    Emitters.reserve(prototype.Emitters.size());
    for (const EmitterPtr& emitter : prototype.Emitters) {
        EmitterPtr copy = emitter->Clone();
        copy->SetOwner(this);
        Emitters.push_back(std::move(copy));
    }
    // Registered only once all clones exist, so a clone that throws leaves nothing with the
    // manager.
    PartSysManager::Instance().AddEmitters(Emitters);
    for (const EmitterPtr& emitter : Emitters) {
        emitter->Start();
    }
}

ParticleSystem::~ParticleSystem() {
    for (const EmitterPtr& emitter : Emitters) {
        // A load that failed part way may leave empty places behind.
        if (!emitter) {
            continue;
        }
        emitter->MarkDead();
        // The manager may keep it for one more update, which no longer reaches this system.
        emitter->SetOwner(nullptr);
    }
}

void ParticleSystem::Start() {
    for (const EmitterPtr& emitter : Emitters) {
        emitter->StartIfIdle();
    }
}

void ParticleSystem::Stop() {
    for (const EmitterPtr& emitter : Emitters) {
        emitter->StopEmission();
    }
    m_stopping = true;
}

void ParticleSystem::Resume() {
    if (!m_stopping) {
        return;
    }
    for (const EmitterPtr& emitter : Emitters) {
        emitter->ResumeEmission();
    }
    m_stopping = false;
}

void ParticleSystem::SetEnabled(bool enabled) {
    for (const EmitterPtr& emitter : Emitters) {
        emitter->SetEnabled(enabled);
    }
}

void ParticleSystem::PlayOnce() {
    for (const EmitterPtr& emitter : Emitters) {
        emitter->Loop = false;
    }
}

void ParticleSystem::FadeOut() {
    // Resume still works afterwards, but the emitters no longer loop, as nothing here sets Loop
    // again.
    Stop();
    PlayOnce();
}

bool ParticleSystem::IsAlive() const {
    for (const EmitterPtr& emitter : Emitters) {
        if (emitter->IsAlive()) {
            return true;
        }
    }
    // A system without emitters counts as dead.
    return false;
}

}  // namespace partsys
