// The positional part of the sound manager: requests queued by weight on the main thread,
// admitted within the sample budget on the update after each epoch, and playing sounds that
// follow their objects, are deferred out of range and resumed, and end with their objects.

#include <algorithm>
#include <limits>
#include <map>

#include "Engine/sound/Listener.h"
#include "Engine/sound/SoundManager.h"

namespace sound {
namespace {

// Compared with MaxDistanceSq, which spares a square root for each sound on each update.
float ListenerDistanceSq(const math::vec3& position) {
    math::vec3 offset = position;
    offset -= Listener::Instance().Position;
    return offset.LengthSq();
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void SoundManager::PlayScheme3D(const common::counted_ptr<SoundObject>& object, const math::vec3& position,
                                const std::wstring& scheme, bool detached, bool voice) {
    MainCall call(*this);
    QueueScheme3D(object, position, scheme, detached, voice);
}

void SoundManager::PlayAt(const math::vec3& position, const std::wstring& scheme) {
    MainCall call(*this);
    QueueScheme3D(nullptr, position, scheme, true, false);
}

void SoundManager::PlayObjectSound(const common::counted_ptr<SoundObject>& object, const std::wstring& scheme,
                                   bool detached) {
    // The object's lock is taken and left before the manager's (lock order: manager, object).
    math::vec3 position;
    if (object) {
        object->GetPositionLocked(position);
    }
    MainCall call(*this);
    // A detached sound is queued without its object, so it stays at the position read above and
    // the object's later stops do not find it.
    QueueScheme3D(detached ? nullptr : object, position, scheme, detached, false);
}

void SoundManager::PlayVoice(const common::counted_ptr<SoundObject>& object, const std::wstring& scheme) {
    MainCall call(*this);
    if (m_env.Volumes[VoicesChannel] > 0.0f) {
        // Queued as detached, so updates do not follow the object, yet the reference is kept: it
        // tells AdmitRequests who is speaking.
        QueueScheme3D(object, math::vec3(), scheme, true, true);
    }
}

void SoundManager::QueueScheme3D(common::counted_ptr<SoundObject> object, const math::vec3& position,
                                 const std::wstring& name, bool detached, bool voice) {
    // The time is read afresh because the tests for activity and repeat gaps below measure against
    // it.
    m_env.Now = m_clock();
    if (object) {
        const std::size_t old = FindPlaying(object.get(), name);
        if (old < m_playing.size()) {
            PlayingSound& sound = m_playing[old];
            // A loop of this scheme runs already; another sound keeps playing inside its gap.
            if (sound.Instance.IsActive(m_env.Now) && sound.Instance.Looped) {
                return;
            }
            // A negative choice means that the scheme will not play now. It is asked before the
            // old sound is removed, so a refused request does not silence what is playing.
            if (sound.Scheme->Choose(m_env, position) < 0.0f) {
                return;
            }
            RemovePlaying(old);
        }
    }
    SoundScheme* scheme = FindScheme(name);
    if (scheme == nullptr) {
        return;
    }
    const float priority = voice ? 2.0f : scheme->Choose(m_env, position);
    if (priority < 0.0f) {
        return;
    }
    // The weight grows with the scheme's reach and priority and falls with distance: Distance 2
    // and priority 1 give 4 at 50 units and 2 at 100 units.
    const float distance = ListenerDistance(position);
    // A sound at the ear itself comes first.
    const float weight = distance > 0.0f ? scheme->Distance / distance * priority * 100.0f
                                         : std::numeric_limits<float>::infinity();
    // Inserting before the first lighter request keeps the list in descending order and equal
    // weights in order of arrival: a new 3 in 5, 3, 1 goes before the 1.
    const auto at = std::find_if(m_requests.begin(), m_requests.end(),
                                 [weight](const SoundRequest& request) { return request.Weight < weight; });
    m_requests.insert(at, SoundRequest{std::move(object), weight, scheme, position, detached, voice});
}

// Deferred and delayed sounds are found too. A null object matches the sounds that were queued
// without one, which is why QueueScheme3D searches only when it has an object.
std::size_t SoundManager::FindPlaying(const SoundObject* object, const std::wstring& scheme) const {
    for (std::size_t i = 0; i < m_playing.size(); ++i) {
        if (m_playing[i].Object.get() == object && m_playing[i].Scheme->Name == scheme) {
            return i;
        }
    }
    return m_playing.size();
}

// The reference is moved out first, since erasing the entry would otherwise release it on the
// calling thread, which may be the worker. Later sounds move down one place, so a loop over the
// list must not advance after a removal, and references to its elements must not be used again.
void SoundManager::RemovePlaying(std::size_t index) {
    DropObject(std::move(m_playing[index].Object));
    m_playing.erase(m_playing.begin() + static_cast<std::ptrdiff_t>(index));
}

void SoundManager::StopPlaying(const SoundObject* object, const std::wstring& scheme) {
    const std::size_t index = FindPlaying(object, scheme);
    if (index == m_playing.size()) {
        return;
    }
    PlayingSound& sound = m_playing[index];
    // A running loop stays in the list to play its tail and is removed by MaintainSounds when the
    // sample ends. A deferred loop has nothing to play out, so it is treated like a sound that
    // does not loop.
    if (sound.Instance.Looped && !sound.Instance.Deferred) {
        sound.Instance.EndLoop(sound.Scheme->Breakable);
    } else if (!sound.Detached) {
        RemovePlaying(index);
    }
}

// Asked of every unit that stops its engine or turret each epoch, mostly with nothing playing:
// no list is made for the one scheme.
void SoundManager::StopObjectScheme(const SoundObject* object, const std::wstring& scheme) {
    MainCall call(*this);
    StopPlaying(object, scheme);
}

void SoundManager::StopObjectSchemes(const SoundObject* object, const std::vector<std::wstring>& schemes) {
    MainCall call(*this);
    for (const std::wstring& scheme : schemes) {
        StopPlaying(object, scheme);
    }
}

void SoundManager::StopObjectSounds(const SoundObject* object) {
    MainCall call(*this);
    for (std::size_t i = 0; i < m_playing.size();) {
        // Unlike StopPlaying, this cuts loops at once, without their tail.
        if (m_playing[i].Object.get() == object && !m_playing[i].Voice) {
            RemovePlaying(i);
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < m_requests.size();) {
        if (m_requests[i].Object.get() == object) {
            DropObject(std::move(m_requests[i].Object));
            m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool SoundManager::IsSchemeEnding(const SoundObject* object, const std::wstring& scheme, float seconds) {
    MainCall call(*this);
    const std::size_t index = FindPlaying(object, scheme);
    if (index == m_playing.size() || !m_playing[index].Instance.SampleRef) {
        return true;
    }
    const float remaining = static_cast<float>(m_playing[index].Instance.SampleRef->RemainingFrames());
    // Half a second asks for 22050 frames, which would be a full second of a file at 22050 Hz.
    // Exactly that many frames left does not count as ending.
    return remaining < seconds * EndingFramesPerSecond;
}

void SoundManager::MaintainSounds() {
    for (std::size_t i = 0; i < m_playing.size();) {
        PlayingSound& sound = m_playing[i];
        SoundInstance& instance = sound.Instance;
        Sample* sample = instance.SampleRef.get();
        if (sample == nullptr) {
            RemovePlaying(i);
            continue;
        }
        sample->UpdateQueue();
        // A deferred sound has no source, so its silence must not be taken for its end. A delayed
        // one is kept until its start; any other is removed once its sample no longer plays.
        if (!instance.Deferred) {
            if (instance.StartTime != 0) {
                // The start time itself does not count as passed: a sound due at 1000 starts on
                // the first update at 1001 or later.
                if (HasPassed(instance.StartTime, m_env.Now)) {
                    instance.StartTime = 0;
                    sample->Play();
                }
            } else if (!sample->IsPlaying()) {
                RemovePlaying(i);
                continue;
            }
        }
        SoundObject* object = sound.Detached ? nullptr : sound.Object.get();
        if (object != nullptr) {
            // The object's lock is taken here while the manager's is held, so a thread that holds
            // an object's lock must not call into the manager.
            object->GetPositionLocked(sound.Position);
            sample->SetPosition(sound.Position);
        }
        if (instance.Looped) {
            // Beyond its range a loop gives up its source and buffers but keeps its entry, so that
            // AdmitRequests can revive it when the listener comes near again. With Distance 1 the
            // range is 250 and the value compared 62500.
            if (!instance.Deferred && ListenerDistanceSq(sound.Position) > instance.MaxDistanceSq) {
                sample->Stop();
                sample->Release();
                instance.Deferred = true;
            }
            // When the object dies, a running loop is ended once: EndLoop clears Looped, so later
            // updates skip this block and the tail plays out. A deferred loop only loses its
            // sample, which the check below turns into a removal.
            if (object != nullptr && (object->GetFlags() & (SoundObject::Dead | SoundObject::Dying)) != 0) {
                if (instance.Deferred) {
                    instance.SampleRef.reset();
                } else {
                    instance.EndLoop(sound.Scheme->Breakable);
                }
            }
        }
        if (!instance.SampleRef) {
            RemovePlaying(i);
            continue;
        }
        ++i;
    }
}

// Hands out the sample budget in three steps: deferred loops of priority above 1, then the new
// requests from the heaviest down, then the remaining deferred loops. Whatever is not deferred
// counts against the budget, including sounds still waiting for their delay.
void SoundManager::AdmitRequests() {
    m_env.BudgetFull = false;
    int counted = static_cast<int>(std::count_if(m_playing.begin(), m_playing.end(),
                                                 [](const PlayingSound& sound) { return !sound.Instance.Deferred; }));
    // The schemes that have started or revived a loop in this admission. The test below sees each
    // name as it is added, so a scheme revives at most one loop per admission.
    std::vector<std::wstring> names;
    const auto resumable = [&](const PlayingSound& sound) {
        return sound.Instance.SampleRef && sound.Instance.Deferred && sound.Instance.Looped &&
               !Contains(names, sound.Scheme->Name) &&
               ListenerDistanceSq(sound.Position) < sound.Instance.MaxDistanceSq;
    };

    // Important loops come back before new requests are heard, without the per-scheme limit.
    for (std::size_t i = 0; i < m_playing.size() && counted < m_sampleBudget; ++i) {
        PlayingSound& sound = m_playing[i];
        if (resumable(sound) && sound.Scheme->Priority > 1.0f) {
            ++counted;
            sound.Instance.Revive(m_env);
            names.push_back(sound.Scheme->Name);
        }
    }

    // Counted after the revivals above, so that the loops just brought back weigh in the limit for
    // new ones.
    std::map<std::wstring, int> loops;
    for (const PlayingSound& sound : m_playing) {
        if (sound.Instance.Looped && !sound.Instance.Deferred) {
            ++loops[sound.Scheme->Name];
        }
    }

    for (SoundRequest& request : m_requests) {
        SoundScheme& scheme = *request.Scheme;
        const bool full = counted >= m_sampleBudget;
        // Set anew for each request, because CreateInstance reads it and treats a full budget like
        // being out of range.
        m_env.BudgetFull = full;
        if (scheme.Looped) {
            // Admitted all the same, but deferred: at most one new loop per scheme and admission.
            if (!full && (loops[scheme.Name] > 2 || Contains(names, scheme.Name))) {
                m_env.BudgetFull = true;
            }
        } else if (full) {
            // The pass goes on with a full budget, because looped requests further down can still
            // be taken in as deferred.
            continue;
        }
        if (request.Voice) {
            // An object speaks one line at a time; a second request is dropped, not kept for
            // later.
            const bool speaking = std::any_of(m_playing.begin(), m_playing.end(), [&](const PlayingSound& sound) {
                return sound.Voice && sound.Object == request.Object;
            });
            if (speaking) {
                continue;
            }
            common::counted_ptr<Sample> sample = scheme.Create2DSample(m_env, true);
            if (sample) {
                ++counted;
                // This instance is not marked as looped and lists no files, so MaintainSounds does
                // not defer it and simply removes it when the sample ends.
                SoundInstance instance;
                instance.SampleRef = std::move(sample);
                m_playing.push_back(PlayingSound{std::move(request.Object), &scheme, request.Position,
                                                 std::move(instance), request.Detached, true});
            }
            continue;
        }
        SoundInstance instance = scheme.CreateInstance(m_env, request.Position);
        if (!instance.SampleRef) {
            continue;
        }
        // Read before the instance is moved into the list. A deferred loop takes nothing from the
        // budget but joins the playing sounds, where it can be revived.
        const bool deferred = instance.Deferred;
        if (!deferred) {
            ++counted;
        }
        m_playing.push_back(PlayingSound{std::move(request.Object), &scheme, request.Position, std::move(instance),
                                         request.Detached, false});
        if (scheme.Looped && !deferred) {
            names.push_back(scheme.Name);
            ++loops[scheme.Name];
        }
    }
    // Requests that were turned down still hold their objects, and those references go to the main
    // thread for release. Nothing is carried over to the next epoch.
    for (SoundRequest& request : m_requests) {
        DropObject(std::move(request.Object));
    }
    m_requests.clear();

    for (std::size_t i = 0; i < m_playing.size() && counted < m_sampleBudget; ++i) {
        PlayingSound& sound = m_playing[i];
        // Ordinary loops get what the new sounds left over. With two loops of the scheme running a
        // third may come back; with three running none does.
        if (resumable(sound) && sound.Scheme->Priority <= 1.0f && loops[sound.Scheme->Name] <= 2) {
            ++counted;
            sound.Instance.Revive(m_env);
            names.push_back(sound.Scheme->Name);
            ++loops[sound.Scheme->Name];
        }
    }

    for (PlayingSound& sound : m_playing) {
        SoundObject* object = sound.Detached ? nullptr : sound.Object.get();
        // Only attached sounds of aerial objects get a velocity. It is refreshed at each
        // admission, not at each update as the position is.
        if (sound.Instance.SampleRef && object != nullptr && (object->GetFlags() & SoundObject::Aerial) != 0) {
            math::vec3 velocity;
            object->GetVelocityLocked(velocity);
            velocity *= 20.0f;
            sound.Instance.SampleRef->SetVelocity(velocity);
        }
    }
}

}  // namespace sound
