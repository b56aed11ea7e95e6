/*
 * Chooses, opens and closes the OpenAL device and its one context. Open starts by closing what is
 * open, picks a device of version 1.1 or later, makes its context current and then sets the global
 * sound parameters. A failure is logged and leaves device and context null, which means no sound.
 * Device and context calls go through m_alc, while the al functions act on the current context.
 */
#include "Engine/sound/AudioDevice.h"

#include <AL/al.h>

#include <cstring>
#include <string>

#include "BaseComponents/Log.h"
#include "BaseComponents/Singleton.h"

namespace sound {

AudioDevice& AudioDevice::Instance() { return common::Singleton<AudioDevice>::Instance(); }

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::Open(win32::HWND /*window*/, int /*channels*/, int frequency, int /*bitsPerSample*/) {
    Close();
    // Without the enumeration the default device (NULL) is opened and tested afterwards; a
    // device chosen from the list, or the empty name that ends it, is taken as it is.
    std::string chosen;
    bool fromList = false;
    if (m_alc->IsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) {
        fromList = true;
        const ALCchar* list = m_alc->GetString(nullptr, ALC_DEVICE_SPECIFIER);
        // The list is a run of names, each ended by a zero, with an empty name closing it; the
        // step of length plus one lands on the next name.
        for (const ALCchar* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
            if (ReachesVersion11(name)) {
                chosen = name;
                break;
            }
        }
    }

    m_device = m_alc->OpenDevice(fromList ? chosen.c_str() : nullptr);
    if (m_device == nullptr) {
        debug::WriteLogLine(L"Cant open audio device, sound disabled");
        return;
    }
    // Pairs of key and value, ended by a zero key.
    const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0, 0};
    m_context = m_alc->CreateContext(m_device, attributes);
    if (m_context == nullptr) {
        debug::WriteLogLine(L"Cant create audio context, sound disabled");
        Close();
        return;
    }
    m_alc->MakeContextCurrent(m_context);
    if (!fromList && !IsVersion11(m_device)) {
        debug::WriteLogLine(L"OpenAL version 1.1 required, sound disabled");
        Close();
        return;
    }

    // These calls need a current context, and alSpeedOfSound exists only from OpenAL 1.1 on, so
    // they follow the version check.
    alDistanceModel(AL_LINEAR_DISTANCE);
    alDopplerFactor(10.0f);
    alSpeedOfSound(3000.0f);
    m_sourceCount = ProbeSources();
}

// The order matters: a context must not be current when it is destroyed, and a device closes only
// once its contexts are gone. The pointers are reset, so a repeated call does nothing.
void AudioDevice::Close() {
    if (m_context != nullptr) {
        m_alc->MakeContextCurrent(nullptr);
        m_alc->DestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device != nullptr) {
        m_alc->CloseDevice(m_device);
        m_device = nullptr;
    }
}

bool AudioDevice::ReachesVersion11(const ALCchar* name) {
    ALCdevice* device = m_alc->OpenDevice(name);
    if (device == nullptr) {
        return false;
    }
    bool reaches = false;
    if (ALCcontext* context = m_alc->CreateContext(device, nullptr)) {
        m_alc->MakeContextCurrent(context);
        reaches = IsVersion11(device);
        m_alc->MakeContextCurrent(nullptr);
        m_alc->DestroyContext(context);
    }
    m_alc->CloseDevice(device);
    return reaches;
}

bool AudioDevice::IsVersion11(ALCdevice* device) {
    ALCint major = 0;
    ALCint minor = 0;
    m_alc->GetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
    m_alc->GetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
    // 1.0 fails, while 1.1 and 2.0 pass. A query that writes nothing leaves 0.0, which fails too.
    return major > 1 || (major == 1 && minor >= 1);
}

int AudioDevice::ProbeSources() {
    ALuint sources[MaxProbedSources] = {};
    int count = 1;
    for (; count <= MaxProbedSources; ++count) {
        // Clears an error left by an earlier call, so that the test below sees only the result of
        // alGenSources.
        alGetError();
        alGenSources(count, sources);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        // Given back before the next round, which asks for one source more.
        alDeleteSources(count, sources);
    }
    return count;
}

}  // namespace sound
