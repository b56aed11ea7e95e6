/*
 * Turns an ini section into a set of effects and starts one of them per call. A positional sound
 * takes two steps: Choose picks an effect and leaves its index in ChosenEffect, then
 * CreateInstance builds the sound from that index. Create2DSample makes its own draw and leaves
 * the index alone. All three test the same LastPlayed, so a sound started by either route holds
 * back both for the DisableRepeat gap.
 */
#include "Engine/sound/SoundScheme.h"

#include <algorithm>

#include "Engine/sound/SoundEnvironment.h"

namespace sound {

void SoundScheme::Load(common::IniFile& schemes, common::IniFile& effects, const std::wstring& section) {
    Name = section;
    schemes.section = section;
    ReadSoundSetting(schemes, L"Priority", Priority);
    ReadSoundSetting(schemes, L"DisableRepeat", DisableRepeat);
    ReadSoundSetting(schemes, L"NoFog", NoFog);
    ReadSoundSetting(schemes, L"Distance", Distance);
    Distance = std::max(Distance, 0.5f);
    float pitchShift = 0.0f;
    ReadSoundSetting(schemes, L"PitchShift", pitchShift);
    ReadSoundSetting(schemes, L"Breakable", Breakable);
    ReadSoundSetting(schemes, L"Volume", Volume);

    std::vector<std::wstring> names;
    schemes.GetArray(L"Effects", names);
    Effects.clear();
    if (!names.empty()) {
        for (const std::wstring& name : names) {
            Effects.emplace_back();
            Effects.back().Load(effects, name);
        }
    } else {
        schemes.GetArray(L"Sounds", names);
        for (const std::wstring& name : names) {
            Effects.push_back(SoundEffect::FromFile(name));
        }
    }
    // Runs after the effects are loaded, so the scheme's pitch shift, volume and distance replace
    // whatever loading gave them.
    for (SoundEffect& effect : Effects) {
        effect.PitchShift = pitchShift;
        effect.Volume = Volume;
        effect.Distance = Distance;
    }
    Looped = !Effects.empty() && Effects.front().Looped;
}

float SoundScheme::Choose(SoundEnvironment& environment, const math::vec3& position) {
    if (Effects.empty() || InsideRepeatGap(DisableRepeat, LastPlayed, environment.Now)) {
        return -1.0f;
    }
    const int count = static_cast<int>(Effects.size());
    for (int attempt = 0; attempt < count; ++attempt) {
        int choice = 0;
        if (count > 1) {
            // The draw covers one index fewer than there are effects, so stepping past the
            // previous choice stays in range: of three effects with 1 chosen last, a draw of 1
            // becomes 2. A single effect skips the draw and may repeat.
            choice = environment.Random.Next(count - 1);
            if (choice == ChosenEffect) {
                ++choice;
            }
        }
        ChosenEffect = choice;
        if (Effects[static_cast<std::size_t>(choice)].CanPlay(environment, position)) {
            return Priority;
        }
    }
    return -1.0f;
}

SoundInstance SoundScheme::CreateInstance(SoundEnvironment& environment, const math::vec3& position) {
    // The gap is tested again because another sound of this scheme may have started since Choose
    // ran.
    if (InsideRepeatGap(DisableRepeat, LastPlayed, environment.Now) || ChosenEffect < 0 ||
        ChosenEffect >= static_cast<int>(Effects.size())) {
        return SoundInstance();
    }
    SoundInstance instance = Effects[static_cast<std::size_t>(ChosenEffect)].CreateInstance(environment, position);
    // Only an instance that got a sample starts the gap, so a failed one does not silence the
    // scheme.
    if (instance.SampleRef) {
        LastPlayed = environment.Now;
    }
    return instance;
}

common::counted_ptr<Sample> SoundScheme::Create2DSample(SoundEnvironment& environment, bool voice) {
    if (Effects.empty() || InsideRepeatGap(DisableRepeat, LastPlayed, environment.Now)) {
        return nullptr;
    }
    const int choice = environment.Random.Next(static_cast<int>(Effects.size()));
    common::counted_ptr<Sample> sample(new Sample);
    if (SoundStream* stream = environment.Cache.GetStream(Effects[static_cast<std::size_t>(choice)].Name, environment.Now)) {
        sample->CreateFromStream(*stream);
    }
    sample->SetGainFactor(Volume);
    sample->SetGain(environment.Volumes[voice ? VoicesChannel : EffectsChannel]);
    sample->Play();
    LastPlayed = environment.Now;
    return sample;
}

}  // namespace sound
