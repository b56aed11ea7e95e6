/*
 * Turns a section of the effects file, or a single file name, into a sound that can be built on
 * demand. Load and FromFile fill in the parts and settings. CanPlay answers quickly and changes
 * nothing, while CreateInstance repeats those tests, adds the budget, picks the part to start
 * from, builds the sample and stamps LastPlayed. Loops are treated differently throughout: where
 * another sound is refused for distance, budget or its repeat gap, a loop can still be created
 * deferred, without source or buffers, and brought to life later.
 */
#include "Engine/sound/SoundEffect.h"

#include "BaseComponents/CodePage.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/sound/Listener.h"
#include "Engine/sound/MultiSample3D.h"
#include "Engine/sound/SoundEnvironment.h"

namespace sound {
namespace {

template <class T>
void ReadSetting(const common::IniFile& ini, const wchar_t* key, T& value) {
    std::wstring text;
    ini.GetString(text, key, std::wstring());
    if (text.empty()) {
        return;
    }
    try {
        // Converted into a local first, so that a conversion that throws leaves the caller's value
        // as it was.
        T read{};
        common::TextToValue(text, read);
        value = read;
    } catch (const std::bad_cast&) {
        debug::LogFormatLine(common::format(L"%s [%s] %s: \"%s\" is not a valid value") %
                             common::GetFileName(ini.FileName()) % ini.section % key % text);
    }
}

}  // namespace

void ReadSoundSetting(const common::IniFile& ini, const wchar_t* key, float& value) { ReadSetting(ini, key, value); }

void ReadSoundSetting(const common::IniFile& ini, const wchar_t* key, bool& value) { ReadSetting(ini, key, value); }

float ListenerDistance(const math::vec3& position) {
    math::vec3 offset = position;
    offset -= Listener::Instance().Position;
    return offset.Length();
}

void SoundEffect::Load(common::IniFile& effects, const std::wstring& section) {
    Name = section;
    effects.section = section;
    std::vector<std::wstring> sounds;
    std::vector<std::wstring> loops;
    effects.GetArray(L"Sounds", sounds);
    effects.GetArray(L"Loops", loops);
    Parts.clear();
    Looped = false;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        bool looped = false;
        // A list of loops shorter than the list of sounds counts as filled up with 0: Sounds a, b,
        // c with Loops 0, 1 gives an intro, a loop and a tail.
        if (i < loops.size() && loops[i] == L"1") {
            looped = true;
        } else if (i < loops.size() && loops[i] != L"0") {
            debug::LogFormatLine(common::format(L"%s [%s] Loops: \"%s\" is not 0 or 1, read as 0") %
                                 common::GetFileName(effects.FileName()) % section % loops[i]);
        }
        Parts.push_back(SoundFile{sounds[i], looped});
        Looped = Looped || looped;
    }
    ReadSoundSetting(effects, L"DisableRepeat", DisableRepeat);
    ReadSoundSetting(effects, L"Delay", Delay);
}

SoundEffect SoundEffect::FromFile(const std::wstring& fileName) {
    SoundEffect effect;
    effect.Name = fileName;
    effect.Parts.push_back(SoundFile{fileName, false});
    return effect;
}

bool SoundEffect::CanPlay(const SoundEnvironment& environment, const math::vec3& position) const {
    if (Looped) {
        return true;
    }
    // With DisableRepeat 0.5, a sound last played 400 ms ago is refused (500 > 400); at 500 ms it
    // may play again.
    if (InsideRepeatGap(DisableRepeat, LastPlayed, environment.Now)) {
        return false;
    }
    return ListenerDistance(position) <= Distance * RangePerDistance;
}

SoundInstance SoundEffect::CreateInstance(SoundEnvironment& environment, const math::vec3& position) {
    const std::uint32_t now = environment.Now;
    const bool blocked = InsideRepeatGap(DisableRepeat, LastPlayed, now);
    if (blocked && !Looped) {
        return SoundInstance();
    }
    // With Distance 2 the sound reaches 500 units; a full budget is handled as if the sound lay
    // beyond that.
    const float range = Distance * RangePerDistance;
    const bool tooFar = environment.BudgetFull || ListenerDistance(position) > range;
    if (tooFar && !Looped) {
        return SoundInstance();
    }

    // Too far away or over budget, a sound skips its intro and starts at its loop.
    int first = -1;
    if (!tooFar) {
        first = Parts.empty() ? -1 : 0;
    } else {
        for (std::size_t i = 0; i < Parts.size() && first < 0; ++i) {
            if (Parts[i].Looped) {
                first = static_cast<int>(i);
            }
        }
    }
    if (first < 0) {
        return SoundInstance();
    }

    SoundInstance instance;
    // Parts before the starting one are left out of Files as well, so a later Revive does not
    // bring back a skipped intro.
    const int partCount = static_cast<int>(Parts.size()) - first;
    for (int i = first; i < static_cast<int>(Parts.size()); ++i) {
        instance.Files.push_back(Parts[static_cast<std::size_t>(i)].Name);
    }
    const bool delayed = Delay > 0.0f;
    if (delayed) {
        // 0 means "started"; a delay that ends exactly at the clock's wrap starts a tick later.
        // A delay from the file past the clock's half range saturates there, where HasPassed
        // can still tell it.
        instance.StartTime = now + static_cast<std::uint32_t>(math::TruncateToInt32(Delay * 1000.0f));
        if (instance.StartTime == 0) {
            instance.StartTime = 1;
        }
    }
    // When too far away, the starting part is the loop itself, so the sound is deferred. In range,
    // the repeat gap holds back only an effect that begins with its loop.
    instance.Deferred = Parts[static_cast<std::size_t>(first)].Looped && (tooFar || blocked);

    common::counted_ptr<Sample> sample(partCount > 1 ? static_cast<Sample*>(new MultiSample3D) : new Sample3D);
    if (!instance.Deferred) {
        const StreamList streams = environment.Cache.GetStreams(instance.Files, now);
        if (streams.empty()) {
            return SoundInstance();
        }
        sample->CreateSource(streams);
    }
    if (PitchShift != 0.0f) {
        sample->SetPitch(environment.Random.RandomSymmetric(PitchShift) + 1.0f);
    }
    sample->SetPosition(position);
    sample->SetGainFactor(Volume);
    sample->SetGain(environment.Volumes[EffectsChannel]);
    sample->SetDistances(Distance * ReferencePerDistance, range);
    sample->SetLooping(Looped);
    // The loop's index counts from the starting part: intro, loop and tail give 1 when started at
    // the intro and 0 when started at the loop.
    int loopPart = -1;
    for (int i = first; i < static_cast<int>(Parts.size()) && loopPart < 0; ++i) {
        if (Parts[static_cast<std::size_t>(i)].Looped) {
            loopPart = i - first;
        }
    }
    // Parts without a loop are queued all at once, so that they play through in order.
    if (loopPart < 0 && partCount > 1) {
        loopPart = partCount - 1;
    }
    if (loopPart >= 0) {
        sample->SetLoopPart(loopPart);
    }
    // Only a sample that has its source starts the repeat gap, which is measured from this call
    // and not from the end of Delay.
    if (sample->GetSource() != 0) {
        if (!delayed && !instance.Deferred) {
            sample->Play();
        }
        LastPlayed = now;
    }

    instance.SampleRef = std::move(sample);
    instance.MaxDistance = range;
    instance.MaxDistanceSq = range * range;
    instance.Looped = Looped;
    return instance;
}

}  // namespace sound
