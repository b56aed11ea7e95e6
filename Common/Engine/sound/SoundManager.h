#pragma once
// The one owner of everything that sounds: the volumes, the activity and pause state, the
// scheme table, the cache of decoded files, the interface sample, the two music channels and
// the positional sounds requested and playing. A worker thread runs Update about once a
// millisecond under the manager's lock; every public operation takes the same lock, so no
// other thread touches OpenAL objects meanwhile. Without an audio device (sound switched off,
// headless) the manager stays inert: nothing plays and every operation returns at once.
//
// Game objects are held by counted references whose counts are plain integers, so only the
// main thread takes or drops them: what the worker drops waits in a list until the main
// thread's next call (SetActive runs every frame).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/CriticalSection.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/Music.h"
#include "Engine/sound/PlayingSound.h"
#include "Engine/sound/Sample.h"
#include "Engine/sound/SoundEnvironment.h"
#include "Engine/sound/SoundObject.h"
#include "Engine/sound/SoundRequest.h"
#include "Engine/sound/SoundScheme.h"

namespace sound {

class SoundManager {
public:
    // Music slots.
    static constexpr int MusicSlot = 0;
    static constexpr int AmbienceSlot = 1;
    // Sources left over for the interface sample and the two music channels.
    static constexpr int ReservedSources = 3;
    // Frames per second by which IsSchemeEnding measures, whatever the file's rate.
    static constexpr float EndingFramesPerSecond = 44100.0f;

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static SoundManager& Instance();

    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Holds the manager's lock for its scope (nothing while the manager has none).
    class Lock {
    public:
        explicit Lock(SoundManager& manager);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        common::CriticalSection* m_section;
    };

    // Only with an open audio device: loads the schemes from "Media/Sounds/schemes.ini" and
    // "Media/Sounds/effects.ini" and starts the worker (tests may run without it and call
    // Update themselves).
    void Init(bool startWorker = true);
    // Releases everything that sounds but music channel 0; `final` releases that too, stops
    // the worker and destroys the lock.
    void Shutdown(bool final);

    // Channel 0 effects, 1 music, 2 voices; linear gains 0 to 1.
    void SetVolume(int channel, float volume);
    float GetVolume(int channel) const;
    // Follows the window's activity every frame: pauses or plays the samples and silences or
    // restores the music when it changes.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // Nested pause of the positional sounds and voices (not the interface sample or music).
    void PauseAll();
    void ResumeAll();
    int GetPauseCount() const { return m_pauseCount; }

    // A non-positional sound of the scheme in the interface slot, replacing what plays there
    // (also with nothing, inside the scheme's repeat gap). Unknown names change nothing.
    void PlaySound(const std::wstring& scheme);
    // A whole sound file in the interface slot.
    void PlayStream(const std::wstring& fileName);
    void StopStream();
    // True while the interface slot holds a sample.
    bool IsStreamPlaying();
    // Creates the slot's music when the slot is empty: slot 0 starts at the music volume,
    // slot 1 waits for StartMusic at the effects volume. An unreadable file is logged and
    // leaves the slot empty.
    void PlayMusic(int slot, const std::wstring& fileName);
    void StartMusic(int slot);
    void FadeMusic(int slot);
    // The simulation ran an epoch: the next update admits the queued positional sounds.
    void MarkEpoch();
    // "[scheme] first file" (and "...(looped)") for every playing sound that is not deferred.
    std::vector<std::wstring> DumpSounds();
    // The first scheme of that name (case-sensitive), or null; under the caller's lock.
    SoundScheme* FindScheme(const std::wstring& name);

    // Positional sounds: queued now, heard from the next admission on.
    void PlayScheme3D(const common::counted_ptr<SoundObject>& object, const math::vec3& position,
                      const std::wstring& scheme, bool detached, bool voice);
    void PlayAt(const math::vec3& position, const std::wstring& scheme);
    // Reads the object's position before it takes the manager's lock; a detached sound keeps
    // no reference to the object.
    void PlayObjectSound(const common::counted_ptr<SoundObject>& object, const std::wstring& scheme, bool detached);
    // Only while the voices volume is above 0.
    void PlayVoice(const common::counted_ptr<SoundObject>& object, const std::wstring& scheme);
    // A running loop of the object's sound of the scheme ends with its tail; another sound is
    // removed unless it was detached.
    void StopObjectScheme(const SoundObject* object, const std::wstring& scheme);
    void StopObjectSchemes(const SoundObject* object, const std::vector<std::wstring>& schemes);
    // Every sound and request of the object, but its voice, which plays to its end.
    void StopObjectSounds(const SoundObject* object);
    // False only while the object's sound of the scheme has at least `seconds` left; true
    // without such a sound, and so without an audio device.
    bool IsSchemeEnding(const SoundObject* object, const std::wstring& scheme, float seconds);

    // One update of the worker: music, the interface slot, and (while active and the game clock
    // runs) the positional sounds.
    void Update();

    // The millisecond clock; the platform's timeGetTime unless a test gives its own (an empty
    // one gives the platform's back).
    void SetClock(std::function<std::uint32_t()> clock);
    // Whether the game clock is paused; the application fills it from the game's time manager.
    void SetGamePausedQuery(std::function<bool()> paused);

    bool IsInitialized() const { return m_lock != nullptr; }
    bool HasWorker() const { return m_worker.joinable(); }
    int GetSampleBudget() const { return m_sampleBudget; }
    bool IsEpochMarked() const { return m_epoch; }
    const std::vector<SoundScheme>& GetSchemes() const { return m_schemes; }
    const std::vector<PlayingSound>& GetPlaying() const { return m_playing; }
    const std::vector<SoundRequest>& GetRequests() const { return m_requests; }
    const common::counted_ptr<Sample>& GetInterfaceSample() const { return m_interface; }
    const common::counted_ptr<Music>& GetMusic(int slot) const { return m_music[slot]; }
    SoundEnvironment& GetEnvironment() { return m_env; }

private:
    // A public operation of the main thread: the lock, and the release of the object
    // references the worker dropped.
    class MainCall {
    public:
        explicit MainCall(SoundManager& manager) : m_manager(manager), m_lock(manager) {}
        ~MainCall() { m_manager.ReleaseDropped(); }

    private:
        SoundManager& m_manager;
        Lock m_lock;
    };

    // Start or FadeOut of the slot's music, when there is one.
    void RunMusic(int slot, void (Music::*operation)(std::uint32_t));
    void ThreadProc();
    void StopWorker();
    void ReleaseDropped();
    void ReleaseAll();
    // Plays or pauses the sample of every playing sound.
    void PlayAllSamples(bool play);

    // The positional step of an update.
    void MaintainSounds();
    void AdmitRequests();
    void QueueScheme3D(common::counted_ptr<SoundObject> object, const math::vec3& position,
                       const std::wstring& scheme, bool detached, bool voice);
    // Index of the object's playing sound of the scheme, or the list's size.
    std::size_t FindPlaying(const SoundObject* object, const std::wstring& scheme) const;
    // Removes the sound; its object reference waits for the main thread.
    void RemovePlaying(std::size_t index);
    // Ends the loop of the object's playing sound of the scheme, or removes it, as
    // StopObjectSchemes does for each scheme; under the caller's lock.
    void StopPlaying(const SoundObject* object, const std::wstring& scheme);
    void DropObject(common::counted_ptr<SoundObject>&& object);

    // The platform's millisecond clock (timeGetTime).
    static std::uint32_t PlatformClock();

    std::function<std::uint32_t()> m_clock = PlatformClock;
    std::function<bool()> m_gamePaused;
    SoundEnvironment m_env;
    std::unique_ptr<common::CriticalSection> m_lock;
    std::thread m_worker;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopWorker = false;
    bool m_epoch = false;
    bool m_active = true;
    int m_pauseCount = 0;
    std::vector<SoundScheme> m_schemes;
    std::vector<PlayingSound> m_playing;
    std::vector<SoundRequest> m_requests;
    common::counted_ptr<Sample> m_interface;
    common::counted_ptr<Music> m_music[2];
    int m_sampleBudget = 0;
    std::vector<common::counted_ptr<SoundObject>> m_dropped;
    std::atomic<bool> m_hasDropped{false};
};

}  // namespace sound
