/*
 * Sets the manager up, runs its worker and carries out the calls for interface sounds, music,
 * volume and pausing. Init creates the lock, loads the schemes and starts the worker, which calls
 * Update over and over. Update reads the clock into the shared environment, moves the music on,
 * empties the interface slot once its sample has ended and then, unless the window is inactive or
 * the game paused, handles the positional sounds. The lock's existence marks the manager as
 * initialized, so it is created before the worker starts and destroyed after the worker has
 * stopped.
 */
#include "Engine/sound/SoundManager.h"

#include <AL/al.h>

#include <chrono>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/Singleton.h"
#include "Engine/sound/AudioDevice.h"
#include "Platform/win32/Time.h"

namespace sound {

SoundManager& SoundManager::Instance() { return common::Singleton<SoundManager>::Instance(); }

std::uint32_t SoundManager::PlatformClock() { return static_cast<std::uint32_t>(win32::timeGetTime()); }

// The worker has to be gone before the lock is destroyed, because its updates enter that lock.
// ReleaseAll leaves the music slot alone, so that slot is emptied separately.
SoundManager::~SoundManager() {
    StopWorker();
    m_lock.reset();
    ReleaseAll();
    m_music[MusicSlot].reset();
}

// Without a lock there is no worker either, so the call simply runs unguarded.
SoundManager::Lock::Lock(SoundManager& manager) : m_section(manager.m_lock.get()) {
    if (m_section != nullptr) {
        m_section->Enter();
    }
}

SoundManager::Lock::~Lock() {
    if (m_section != nullptr) {
        m_section->Leave();
    }
}

void SoundManager::Init(bool startWorker) {
    if (IsInitialized()) {
        return;
    }
    m_schemes.clear();
    const AudioDevice& device = AudioDevice::Instance();
    if (!device.IsOpen()) {
        return;
    }
    m_sampleBudget = device.GetSourceCount() - ReservedSources;
    m_lock = std::make_unique<common::CriticalSection>();

    common::ROIniFile schemes(L"Media/Sounds/schemes.ini");
    common::ROIniFile effects(L"Media/Sounds/effects.ini");
    std::vector<std::wstring> names;
    schemes.GetSectionNames(names);
    // Reserved whole: requests and playing sounds point into the table.
    m_schemes.reserve(names.size());
    for (const std::wstring& name : names) {
        m_schemes.emplace_back();
        m_schemes.back().Load(schemes, effects, name);
    }

    if (startWorker) {
        m_stopWorker = false;
        m_worker = std::thread(&SoundManager::ThreadProc, this);
    }
}

void SoundManager::ThreadProc() {
    // About a millisecond between updates; the wait is not the platform's Sleep, which tests
    // turn into steps of their fake clock.
    std::unique_lock stop(m_stopMutex);
    while (!m_stopWorker) {
        // The stop mutex is free during the update, so StopWorker can set the flag meanwhile. The
        // flag is tested again before the wait below, so a signal sent during the update is not
        // lost.
        stop.unlock();
        Update();
        stop.lock();
        m_stopSignal.wait_for(stop, std::chrono::milliseconds(1), [this] { return m_stopWorker; });
    }
}

// Must not be called with the manager's lock held: the worker could be waiting for that lock in
// Update while join waits for the worker.
void SoundManager::StopWorker() {
    if (m_worker.joinable()) {
        {
            std::lock_guard stop(m_stopMutex);
            m_stopWorker = true;
        }
        m_stopSignal.notify_all();
        m_worker.join();
    }
}

// When not final, the worker, the lock and the schemes stay, so new sounds can be requested right
// afterwards.
void SoundManager::Shutdown(bool final) {
    {
        Lock lock(*this);
        ReleaseAll();
        if (final) {
            m_music[MusicSlot].reset();
        }
    }
    // The worker stops outside the lock and any update, before the lock goes.
    if (final) {
        StopWorker();
        m_lock.reset();
    }
}

// Clearing the playing sounds and requests drops their object references directly, not through the
// waiting list, so this belongs on the main thread.
void SoundManager::ReleaseAll() {
    m_interface.reset();
    m_music[AmbienceSlot].reset();
    m_playing.clear();
    m_requests.clear();
    m_dropped.clear();
    m_hasDropped = false;
    m_env.Cache.Clear();
}

// Runs from the body of MainCall's destructor, before its lock member is destroyed, so the list is
// still guarded. SetActive reads the flag without the lock, hence the atomic.
void SoundManager::ReleaseDropped() {
    if (m_hasDropped) {
        m_dropped.clear();
        m_hasDropped = false;
    }
}

void SoundManager::DropObject(common::counted_ptr<SoundObject>&& object) {
    if (object) {
        m_dropped.push_back(std::move(object));
        m_hasDropped = true;
    }
}

void SoundManager::SetVolume(int channel, float volume) {
    if (channel < 0 || channel >= ChannelCount) {
        return;
    }
    MainCall call(*this);
    m_env.Volumes[channel] = volume;
    if (channel == MusicChannel) {
        if (m_music[MusicSlot]) {
            m_music[MusicSlot]->SetVolume(volume);
        }
        return;
    }
    // Effects and voices share one list of playing sounds; the Voice flag decides which of the two
    // volumes a sound follows.
    const bool voices = channel == VoicesChannel;
    for (PlayingSound& sound : m_playing) {
        if (sound.Instance.SampleRef && sound.Voice == voices) {
            sound.Instance.SampleRef->SetGain(volume);
        }
    }
    if (m_music[AmbienceSlot]) {
        m_music[AmbienceSlot]->SetVolume(volume);
    }
}

float SoundManager::GetVolume(int channel) const {
    return channel >= 0 && channel < ChannelCount ? m_env.Volumes[channel] : 0.0f;
}

void SoundManager::PlayAllSamples(bool play) {
    for (PlayingSound& sound : m_playing) {
        if (Sample* sample = sound.Instance.SampleRef.get()) {
            if (play) {
                sample->Play();
            } else {
                sample->Pause();
            }
        }
    }
}

void SoundManager::SetActive(bool active) {
    if (active == m_active) {
        // The call object is made only for its destructor, which releases the waiting references;
        // frames with nothing waiting take no lock.
        if (m_hasDropped) {
            MainCall call(*this);
        }
        return;
    }
    MainCall call(*this);
    m_active = active;
    if (m_pauseCount == 0) {
        PlayAllSamples(active);
    }
    if (m_music[AmbienceSlot]) {
        m_music[AmbienceSlot]->SetVolume(active ? m_env.Volumes[EffectsChannel] : 0.0f);
    }
    if (m_music[MusicSlot]) {
        m_music[MusicSlot]->SetVolume(active ? m_env.Volumes[MusicChannel] : 0.0f);
    }
}

// Only the first pause and the last resume touch the samples: after two pauses and one resume the
// count is 1 and the sounds stay paused.
void SoundManager::PauseAll() {
    if (++m_pauseCount == 1) {
        MainCall call(*this);
        PlayAllSamples(false);
    }
}

void SoundManager::ResumeAll() {
    if (m_pauseCount <= 0) {
        return;
    }
    if (--m_pauseCount == 0) {
        MainCall call(*this);
        PlayAllSamples(true);
    }
}

void SoundManager::PlaySound(const std::wstring& scheme) {
    MainCall call(*this);
    SoundScheme* found = FindScheme(scheme);
    if (found == nullptr) {
        return;
    }
    m_env.Now = m_clock();
    m_interface = found->Create2DSample(m_env, false);
}

void SoundManager::PlayStream(const std::wstring& fileName) {
    MainCall call(*this);
    const std::unique_ptr<SoundStream> stream = OpenSoundStream(fileName, false);
    common::counted_ptr<Sample> sample(new Sample);
    // The slot takes the new sample before it is filled, so the slot's hold on the old one ends
    // before the new one is created from the stream.
    m_interface = sample;
    sample->CreateFromStream(*stream);
    sample->SetGain(m_env.Volumes[EffectsChannel]);
    sample->Play();
}

void SoundManager::StopStream() {
    MainCall call(*this);
    m_interface.reset();
}

// The slot is emptied by Update after the sample has ended, so this can stay true for a moment
// longer than the sound.
bool SoundManager::IsStreamPlaying() {
    MainCall call(*this);
    return m_interface != nullptr;
}

void SoundManager::PlayMusic(int slot, const std::wstring& fileName) {
    if (slot != MusicSlot && slot != AmbienceSlot) {
        return;
    }
    MainCall call(*this);
    if (!AudioDevice::Instance().IsOpen() || m_music[slot]) {
        return;
    }
    common::counted_ptr<Music> music;
    try {
        music.reset(new Music(fileName));
    } catch (const common::failure& e) {
        debug::WriteLogLine(e.GetMessage());
        return;
    }
    if (slot == MusicSlot) {
        music->SetVolume(m_env.Volumes[MusicChannel]);
        m_env.Now = m_clock();
        music->Start(m_env.Now);
    } else {
        music->SetVolume(m_env.Volumes[EffectsChannel]);
    }
    m_music[slot] = std::move(music);
}

void SoundManager::StartMusic(int slot) { RunMusic(slot, &Music::Start); }

void SoundManager::FadeMusic(int slot) { RunMusic(slot, &Music::FadeOut); }

void SoundManager::RunMusic(int slot, void (Music::*operation)(std::uint32_t)) {
    if (slot != MusicSlot && slot != AmbienceSlot) {
        return;
    }
    MainCall call(*this);
    if (m_music[slot]) {
        m_env.Now = m_clock();
        (m_music[slot].get()->*operation)(m_env.Now);
    }
}

void SoundManager::MarkEpoch() {
    MainCall call(*this);
    m_epoch = true;
}

std::vector<std::wstring> SoundManager::DumpSounds() {
    MainCall call(*this);
    std::vector<std::wstring> lines;
    for (const PlayingSound& sound : m_playing) {
        if (sound.Instance.Deferred) {
            continue;
        }
        const std::wstring file = sound.Instance.Files.empty() ? std::wstring() : sound.Instance.Files.front();
        lines.push_back((common::format(L"[%s] %s%s") % sound.Scheme->Name % file %
                         (sound.Instance.Looped ? L"...(looped)" : L""))
                            .str());
    }
    return lines;
}

SoundScheme* SoundManager::FindScheme(const std::wstring& name) {
    for (SoundScheme& scheme : m_schemes) {
        if (scheme.Name == name) {
            return &scheme;
        }
    }
    return nullptr;
}

void SoundManager::Update() {
    Lock lock(*this);
    m_env.Now = m_clock();
    for (const common::counted_ptr<Music>& music : m_music) {
        if (music) {
            music->Update(m_env.Now);
        }
    }
    if (m_interface && !m_interface->IsPlaying()) {
        m_interface.reset();
    }
    // Music and the interface slot are handled above, so they go on while the game is paused.
    // Positional sounds are left untouched: none is moved, deferred or removed as ended.
    if (!m_active || (m_gamePaused && m_gamePaused())) {
        return;
    }
    MaintainSounds();
    if (m_epoch) {
        // An epoch marked while inactive or paused waits until here, and several marks between two
        // updates give a single admission.
        m_epoch = false;
        AdmitRequests();
    }
}

void SoundManager::SetClock(std::function<std::uint32_t()> clock) {
    Lock lock(*this);
    m_clock = clock ? std::move(clock) : std::function<std::uint32_t()>(PlatformClock);
}

// The query is called from Update with the manager's lock held, normally on the worker thread;
// without one the game counts as running.
void SoundManager::SetGamePausedQuery(std::function<bool()> paused) {
    Lock lock(*this);
    m_gamePaused = std::move(paused);
}

}  // namespace sound
