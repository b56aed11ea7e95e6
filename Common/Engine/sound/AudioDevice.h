#pragma once
// The process's one OpenAL device and context. Opening chooses a device of version 1.1 or
// later, sets the global 3D parameters and probes how many sources the device gives. Nothing
// here throws: a device that cannot be had leaves device and context null after a log line,
// and the game runs silent.

#include <AL/alc.h>

#include "Engine/sound/AlcApi.h"
#include "Platform/win32/Types.h"

namespace sound {

class AudioDevice {
public:
    // The most sources the probe asks for at once.
    static constexpr int MaxProbedSources = 18;

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static AudioDevice& Instance();

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Only the frequency is used; the application passes its main window, 2, 44100 and 16.
    void Open(win32::HWND window, int channels, int frequency, int bitsPerSample);
    // Destroys the context, then closes the device; again does nothing.
    void Close();

    ALCdevice* GetDevice() const { return m_device; }
    ALCcontext* GetContext() const { return m_context; }
    // One more than the sources the device gave, up to MaxProbedSources + 1.
    int GetSourceCount() const { return m_sourceCount; }
    bool IsOpen() const { return m_device != nullptr && m_context != nullptr; }

    // The entry points Open and Close use; null restores the system's OpenAL.
    void SetAlcApi(AlcApi* api) { m_alc = api != nullptr ? api : &AlcApi::System(); }

private:
    // Opens the named device alone and tells whether its context reports version 1.1 or later.
    bool ReachesVersion11(const ALCchar* name);
    bool IsVersion11(ALCdevice* device);
    // The number of sources that first failed to generate at once.
    static int ProbeSources();

    AlcApi* m_alc = &AlcApi::System();
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    int m_sourceCount = 0;
};

}  // namespace sound
