#include "Engine/sound/AudioDevice.h"

#include "BaseComponents/Singleton.h"

namespace sound {

AudioDevice& AudioDevice::Instance() { return common::Singleton<AudioDevice>::Instance(); }

bool AudioDevice::Open(win32::HWND /*window*/, int /*channels*/, int /*frequency*/,
                       int /*bitsPerSample*/) {
    m_open = true;
    return true;
}

void AudioDevice::Close() { m_open = false; }

}  // namespace sound
