#pragma once
// A sound scheme: a section of "schemes.ini" naming how loud, how far, how often and how
// important its sound is, and the effects it chooses among. Game code names sounds only by
// scheme; the manager loads the table once and never changes it afterwards (requests and
// playing sounds point into it).

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/sound/Sample.h"
#include "Engine/sound/SoundEffect.h"
#include "Engine/sound/SoundInstance.h"

namespace sound {

struct SoundEnvironment;

class SoundScheme {
public:
    // Reads section `section` of the schemes file and its effects from the effects file.
    void Load(common::IniFile& schemes, common::IniFile& effects, const std::wstring& section);

    // Chooses an effect that may play at the position (never the same one twice in a row) and
    // returns the scheme's Priority, or -1 when none may (or the scheme is inside its gap).
    float Choose(SoundEnvironment& environment, const math::vec3& position);
    // The positional sound of the effect chosen last; empty inside the scheme's gap.
    SoundInstance CreateInstance(SoundEnvironment& environment, const math::vec3& position);
    // A playing non-positional sample of a random single-file effect, on the voices or the
    // effects volume; none without effects or inside the gap.
    common::counted_ptr<Sample> Create2DSample(SoundEnvironment& environment, bool voice);

    std::vector<SoundEffect> Effects;
    std::wstring Name;
    float DisableRepeat = 0.0f;
    float Priority = 0.0f;
    std::uint32_t LastPlayed = 0;
    int ChosenEffect = -1;
    bool NoFog = false;
    bool Breakable = true;
    // The first effect's: the scheduler treats the whole scheme as looping or not by it.
    bool Looped = false;
    float Volume = 1.0f;
    float Distance = 1.0f;
};

}  // namespace sound
