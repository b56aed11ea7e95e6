#include "Engine/sound/SoundManager.h"

#include "BaseComponents/Singleton.h"

namespace sound {

SoundManager& SoundManager::Instance() { return common::Singleton<SoundManager>::Instance(); }

void SoundManager::Init() {}

void SoundManager::SetVolume(int channel, float volume) {
    if (channel == 0 || channel == 1) {
        m_volumes[channel] = volume;
    }
}

float SoundManager::GetVolume(int channel) const {
    return channel == 0 || channel == 1 ? m_volumes[channel] : 0.0f;
}

void SoundManager::SetActive(bool active) { m_active = active; }

void SoundManager::Shutdown(bool /*final*/) {}

}  // namespace sound
