#pragma once
// One player's preferences: volumes, game speed, gamma, key scheme, name, screen resolution,
// the player's own keys, the default server name and the graphics detail. Each profile lives in
// a folder of its own under the profiles root, beside the player's saved games.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GUI/Point.h"
#include "Game/Input/PlayerInput.h"

namespace boost::archive {
class xml_oarchive;
class xml_iarchive;
}  // namespace boost::archive

namespace poly {
class CheckedXmlIArchive;
}

class GameProfile {
public:
    // The class version the profile is written with.
    static constexpr unsigned int Version = 4;

    GameProfile();

    // Every field to its default, `Name` to `name`, the default player keys.
    void SetDefaults(const std::wstring& name);

    // The root item "GameProfile". A file of an older version leaves the fields it lacks as
    // they were.
    void WriteTo(boost::archive::xml_oarchive& archive) const;
    void ReadFrom(boost::archive::xml_iarchive& archive);
    void ReadFrom(poly::CheckedXmlIArchive& archive);

    // A name that can be the profile's folder: not empty, no path separator, not "." or "..".
    static bool IsUsableName(const std::wstring& name);

    // The profiles root in the program's file system.
    static std::wstring ProfilesRoot;

    // Writes "settings.gpr" into the profile's folder, making it and its "Saves" folder when
    // missing. A profile without a name is not saved; a name that is not usable fails as a
    // missing folder would.
    void Save() const;
    // Reads the profile of that name; its `Name` comes from the file. Fails as the file layer
    // does, or with a common::failure naming a file that is not a profile, leaving what was read
    // before the failure.
    void Load(const std::wstring& name);
    // The profile's "Saves" folder, made with the profile's folder when missing.
    poly::PolyContext GetSavesContext() const;

    // The profiles there are: the folders under the profiles root that hold a "settings.gpr",
    // in listing order.
    static std::vector<std::wstring> ListProfiles();
    // Start-up: the configured profile, else the first listed profile that loads, else the
    // defaults without a name. Never fails on the profiles it finds.
    void LoadAtStartup(const std::wstring& configuredName);

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    float MusicVolume = 1.0f;
    float SoundVolume = 1.0f;
    float VoiceVolume = 1.0f;
    float GameSpeed = 1.0f;
    float Gamma = 0.5f;
    std::int32_t KeyboardSheme = 0;
    std::wstring Name;
    gui::Point Resolution{1024.0f, 768.0f};
    std::int32_t GraphDetail = 1;
    PlayerInput PlayerDefinedKeys;
    std::wstring DefaultServerName = L"NewServer";
};
