/*
 * Loads, saves and lists player profiles, each kept as an XML settings file in a folder named
 * after the player. One serialize body carries the fields in both directions, and a read that
 * succeeds then goes through KeepNumbersUsable, which repairs numbers the game can't use. Save,
 * Load and GetSavesContext reach the folder through ProfileFolder, which refuses names that would
 * leave the root. LoadAtStartup ties these together: it tries the configured name, then the others
 * from ListProfiles, and goes back to the defaults after a failed attempt.
 */
#include "Game/GameApplication/GameProfile.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GUI/PointArchive.h"

// This number is stored with a saved profile and comes back as the version argument of serialize,
// which uses it to skip fields an older file lacks.
BOOST_CLASS_VERSION(GameProfile, GameProfile::Version)

std::wstring GameProfile::ProfilesRoot = L"Players/";

namespace {

// Save, Load and ListProfiles share this name; changing it would hide the profiles already on
// disk.
constexpr wchar_t kSettingsFile[] = L"settings.gpr";

// Player-given names become folder names: none may reach outside the profiles root.
bool StaysInsideRoot(const std::wstring& name) {
    // The explicit length of 3 keeps the null character in the search set; without it the string
    // would end after the backslash.
    return name != L"." && name != L".." &&
           name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

// An empty name passes the check and yields the root itself, so a caller that needs a real profile
// must test for it first, as Save and Load do.
poly::PolyContext ProfileFolder(const std::wstring& name, bool create) {
    if (!StaysInsideRoot(name)) {
        throw common::path_not_found_error(GameProfile::ProfilesRoot + name, 0);
    }
    const poly::PolyContext root = poly::GetVFS().GetContext(GameProfile::ProfilesRoot, false);
    if (name.empty()) {
        return root;
    }
    poly::PolyPath folder;
    folder.Append(name);
    return root.GetContext(folder, create);
}

// Numbers from the file that the game turns into integers (resolution, gamma ramp) or hands to
// the mixer: one that is not finite, or a resolution no integer holds, takes its default; a
// volume is kept within 0..1.
void KeepNumbersUsable(GameProfile& profile) {
    const GameProfile defaults;
    // Each pair holds a pointer, so writing through value changes the profile. A stored 1.7
    // becomes 1.0 and -0.2 becomes 0, while NaN or infinity takes the default; the finite test
    // comes first because clamp can't repair NaN.
    for (auto [value, fallback] : {std::pair{&profile.MusicVolume, defaults.MusicVolume},
                                   std::pair{&profile.SoundVolume, defaults.SoundVolume},
                                   std::pair{&profile.VoiceVolume, defaults.VoiceVolume}}) {
        *value = std::isfinite(*value) ? std::clamp(*value, 0.0f, 1.0f) : fallback;
    }
    if (!std::isfinite(profile.GameSpeed)) {
        profile.GameSpeed = defaults.GameSpeed;
    }
    if (!std::isfinite(profile.Gamma)) {
        profile.Gamma = defaults.Gamma;
    }
    // NaN fails both comparisons, so it needs no test of its own. One bad axis replaces the pair:
    // 70000 x 600 becomes 1024 x 768.
    const auto size = [](float v) { return v >= 0.0f && v <= 65535.0f; };
    if (!size(profile.Resolution.X) || !size(profile.Resolution.Y)) {
        profile.Resolution = defaults.Resolution;
    }
}

}  // namespace

// The member initializers are the one list of defaults.
GameProfile::GameProfile() = default;

void GameProfile::SetDefaults(const std::wstring& name) {
    *this = GameProfile();
    // Set last, because the assignment above replaces Name as well.
    Name = name;
}

bool GameProfile::IsUsableName(const std::wstring& name) {
    return !name.empty() && StaysInsideRoot(name);
}

// The order of the items is the file format. A new field goes at the end under its own version
// test, with GameProfile::Version raised to match. A version 2 file, for example, sets
// DefaultServerName but leaves VoiceVolume and GraphDetail untouched.
template <class Archive>
void GameProfile::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    archive& make_nvp("MusicVolume", MusicVolume);
    archive& make_nvp("SoundVolume", SoundVolume);
    archive& make_nvp("GameSpeed", GameSpeed);
    archive& make_nvp("Gamma", Gamma);
    archive& make_nvp("KeyboardSheme", KeyboardSheme);
    archive& make_nvp("Name", Name);
    archive& make_nvp("Resolution", Resolution);
    if (version >= 1) {
        archive& make_nvp("PlayerDefinedKeys", PlayerDefinedKeys);
    }
    if (version >= 2) {
        archive& make_nvp("DefaultServerName", DefaultServerName);
    }
    if (version >= 3) {
        archive& make_nvp("VoiceVolume", VoiceVolume);
    }
    if (version >= 4) {
        archive& make_nvp("GraphDetail", GraphDetail);
    }
}

void GameProfile::WriteTo(boost::archive::xml_oarchive& archive) const {
    archive << boost::serialization::make_nvp("GameProfile", *this);
}

void GameProfile::ReadFrom(boost::archive::xml_iarchive& archive) {
    archive >> boost::serialization::make_nvp("GameProfile", *this);
    // Not reached when the archive throws: the fields read so far then stay as they came, and a
    // caller that carries on must reset the profile.
    KeepNumbersUsable(*this);
}

void GameProfile::ReadFrom(poly::CheckedXmlIArchive& archive) {
    archive >> boost::serialization::make_nvp("GameProfile", *this);
    KeepNumbersUsable(*this);
}

void GameProfile::Save() const {
    if (Name.empty()) {
        return;
    }
    // A name that is not usable fails in ProfileFolder.
    const poly::PolyContext folder = ProfileFolder(Name, true);
    folder.GetContext(L"Saves", true);
    poly::XmlOArchiveFile file(kSettingsFile, folder);
    WriteTo(file.archive);
    file.Close();
}

void GameProfile::Load(const std::wstring& name) {
    if (!IsUsableName(name)) {
        throw common::path_not_found_error(ProfilesRoot + name, 0);
    }
    const poly::PolyContext folder = ProfileFolder(name, false);
    poly::ReadMalformedAsFailure(L"Player profile", folder.GetFilePath(kSettingsFile), [&] {
        poly::XmlIArchiveFile file(kSettingsFile, folder);
        ReadFrom(file.archive);
    });
    // The stored name becomes the folder of the next save: one that is not usable is replaced
    // by the folder the profile came from.
    if (!IsUsableName(Name)) {
        Name = name;
    }
}

poly::PolyContext GameProfile::GetSavesContext() const {
    // With an empty Name this is a "Saves" folder directly under the root, whereas Save does
    // nothing for such a profile.
    return ProfileFolder(Name, true).GetContext(L"Saves", true);
}

std::vector<std::wstring> GameProfile::ListProfiles() {
    std::vector<std::wstring> names;
    const poly::PolyContext root = poly::GetVFS().GetContext(ProfilesRoot, false);
    for (auto entry = root.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        if (!entry->isFolder || !IsUsableName(entry->name)) {
            continue;
        }
        poly::PolyPath settings;
        settings.Append(entry->name);
        settings.Append(kSettingsFile);
        // A folder without a settings file is no profile, such as the "Saves" folder a nameless
        // profile makes under the root.
        if (root.FileExists(settings)) {
            names.push_back(entry->name);
        }
    }
    return names;
}

void GameProfile::LoadAtStartup(const std::wstring& configuredName) {
    SetDefaults(L"");
    // With no configured name the defaults stay, even if profiles exist on disk.
    if (configuredName.empty()) {
        return;
    }
    std::vector<std::wstring> candidates{configuredName};
    try {
        for (const std::wstring& name : ListProfiles()) {
            // The configured name is already first in the list; skipping it here avoids a second
            // attempt and a second report.
            if (name != configuredName) {
                candidates.push_back(name);
            }
        }
    } catch (const common::exception& e) {
        debug::ReportProblem(L"Can't list the player profiles: " + e.GetMessage());
    }
    // Reported, not only logged: the profile is loaded before the log file is open.
    for (const std::wstring& name : candidates) {
        try {
            Load(name);
            return;
        } catch (const common::exception& e) {
            debug::ReportProblem(L"Can't load the player profile " +
                                 common::AbbreviateForMessage(name) + L": " + e.GetMessage());
        } catch (const std::exception& e) {
            debug::ReportProblem(L"Can't load the player profile " +
                                 common::AbbreviateForMessage(name) + L": " +
                                 common::ToWide(e.what()));
        }
        // A failed Load may have filled some fields, and an older file would not overwrite them
        // all, so the next candidate must start from the defaults.
        SetDefaults(L"");
    }
}
