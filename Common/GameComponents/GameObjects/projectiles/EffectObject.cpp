#include "GameComponents/GameObjects/projectiles/EffectObject.h"

#include "BaseComponents/Exception.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {

void Effect::ReinitializeFromDesc() {
    GameObject::ReinitializeFromDesc();
    const std::vector<std::wstring>& names = GetDesc().ParticleSystems;
    if (names.empty()) {
        return;
    }
    const std::int32_t i = RandomInt(static_cast<std::int32_t>(names.size()));
    const std::wstring& name = names[static_cast<std::size_t>(i)];
    if (name.empty()) {
        throw common::failure(common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/EffectObject"), 31),
                              L"ParticleSystem name not defined (%i)") %
            i;
    }
    Particles = partsys::PartSysManager::Instance().Create(name);
    Particles->Transform = CurrentState().Transformation.Matrix;
}

void Effect::InitializeNew() {
    GameObject::InitializeNew();
    TimeToLive = GetDesc().TimeToLive;
}

void Effect::Activate() {
    // A saved game's effect goes on from its saved state.
    if (Resuming) {
        PlaySound(Desc->Sounds.IdleSound, true);
        return;
    }
    NextState().Epoch = managers::TimeManager::Instance().ProcessedEpoch;
    PlaySound(Desc->Sounds.IdleSound, true);
    ApplyChanges();
}

void Effect::ApplyChanges() {
    const bool changed = (Flags & NextStateChanged) != 0;
    GameObjectLeaf::ApplyChanges();
    if (changed && Particles) {
        Particles->Transform = CurrentState().Transformation.Matrix;
    }
}

void Effect::Live(std::int32_t epoch) {
    GameObjectLeaf::Live(epoch);
    if (--TimeToLive <= 0) {
        // The object's end is its smoke's: what is in the air fades, nothing new rises, even
        // while something still holds the dead object.
        if (Particles) {
            Particles->FadeOut();
        }
        Die(true);
    }
}

}  // namespace objects
