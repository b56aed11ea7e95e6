#include "Game/GameApplication/GameProfile.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "BaseComponents/WideTextArchive.h"
#include "GUI/PointArchive.h"

BOOST_CLASS_VERSION(GameProfile, GameProfile::Version)

GameProfile::GameProfile() { SetDefaults(L""); }

void GameProfile::SetDefaults(const std::wstring& name) {
    MusicVolume = 1.0f;
    SoundVolume = 1.0f;
    VoiceVolume = 1.0f;
    GameSpeed = 1.0f;
    Gamma = 0.5f;
    KeyboardSheme = 0;
    Name = name;
    Resolution = gui::Point(1024.0f, 768.0f);
    GraphDetail = 1;
    PlayerDefinedKeys.SetDefaults();
    DefaultServerName = L"NewServer";
}

bool GameProfile::IsUsableName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

template <class Archive>
void GameProfile::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    archive& make_nvp("MusicVolume", MusicVolume);
    archive& make_nvp("SoundVolume", SoundVolume);
    archive& make_nvp("GameSpeed", GameSpeed);
    archive& make_nvp("Gamma", Gamma);
    archive& make_nvp("KeyboardSheme", KeyboardSheme);
    common::ArchiveWideText(archive, "Name", Name);
    archive& make_nvp("Resolution", Resolution);
    if (version >= 1) {
        archive& make_nvp("PlayerDefinedKeys", PlayerDefinedKeys);
    }
    if (version >= 2) {
        common::ArchiveWideText(archive, "DefaultServerName", DefaultServerName);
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
}
