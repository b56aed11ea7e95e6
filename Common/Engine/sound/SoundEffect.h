#pragma once
// One sound a scheme may play: a single file, or a section of "effects.ini" listing its parts
// (an optional intro, a loop, an optional tail) with the part that loops, its own repeat gap
// and a start delay. The owning scheme copies its pitch spread, volume and distance into it.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/IniFile.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/SoundInstance.h"

namespace sound {

struct SoundEnvironment;

struct SoundFile {
    std::wstring Name;
    bool Looped = false;
};

class SoundEffect {
public:
    // Audible range and OpenAL reference distance per unit of Distance.
    static constexpr float RangePerDistance = 250.0f;
    static constexpr float ReferencePerDistance = 100.0f;

    // Reads section `section` of the effects file ("Sounds", "Loops", "DisableRepeat",
    // "Delay"); a missing section gives no parts.
    void Load(common::IniFile& effects, const std::wstring& section);
    // An effect of the one file, not looping, without delay or repeat gap.
    static SoundEffect FromFile(const std::wstring& fileName);

    // Loops always may; others not inside their repeat gap nor beyond their range.
    bool CanPlay(const SoundEnvironment& environment, const math::vec3& position) const;
    // Builds the positional sample at the position: from the intro when in range and within
    // the budget, else deferred at the loop; empty when the effect cannot sound.
    SoundInstance CreateInstance(SoundEnvironment& environment, const math::vec3& position);

    std::wstring Name;
    std::vector<SoundFile> Parts;
    float Delay = 0.0f;
    float DisableRepeat = 0.0f;
    std::uint32_t LastPlayed = 0;
    bool Looped = false;
    float PitchShift = 0.0f;
    float Volume = 1.0f;
    float Distance = 1.0f;
};

// Reads one key of the current section into `value`, which keeps its default when the key is
// missing or its text does not convert (logged: one bad item must not end the loading).
void ReadSoundSetting(const common::IniFile& ini, const wchar_t* key, float& value);
void ReadSoundSetting(const common::IniFile& ini, const wchar_t* key, bool& value);

// The distance from the listener to the position.
float ListenerDistance(const math::vec3& position);

}  // namespace sound
