#pragma once
// The owner of every playing sound. For now it keeps the volumes and the activity the
// application hands it and plays nothing.

namespace sound {

class SoundManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static SoundManager& Instance();

    // Reads the sound schemes; starts the worker when an audio device is open.
    void Init();
    // Channel 0 sounds, 1 music; volumes 0 to 1.
    void SetVolume(int channel, float volume);
    float GetVolume(int channel) const;
    // False pauses the samples and mutes the music while the window is in the background.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // Releases samples and music; with `final` the worker ends too.
    void Shutdown(bool final);

private:
    float m_volumes[2] = {1.0f, 1.0f};
    bool m_active = true;
};

}  // namespace sound
