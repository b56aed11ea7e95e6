#pragma once
// What the game screens know of a mission before it is loaded: its short description, map,
// briefing and player slots, read from the mission folder's "description.xml" (an XML archive
// whose root item is "MissionDescription").

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Texture.h"

namespace poly {
class PolyContext;
}

// Class version 1 ("Multiplayer" since 1).
class MissionDescription {
public:
    // One player slot (class version 0).
    struct PlayerDescription {
        std::int32_t PlayerId = 0;
        // The lobby matches its slots to the mission's players by this colour index.
        std::int32_t Color = 0;
        bool CanBeHuman = false;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    static constexpr wchar_t FileName[] = L"description.xml";

    // False, leaving the record as it is, for a null folder or one without the file. A file
    // that does not read is a common::failure naming it, and the record is kept. With picture,
    // the picture is the folder's "briefing.dds", else its "minimap.dds", else an empty
    // texture; without, it is released.
    bool Load(const poly::PolyContext& folder, bool withPicture);

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::wstring BriefDescription;
    std::wstring MapName;
    render::TexturePtr BriefingPicture;  // not part of the file
    std::wstring BriefingText;
    std::vector<PlayerDescription> Players;
    std::int32_t MinimalPlayerCount = 2;
    bool Multiplayer = false;
};

BOOST_CLASS_VERSION(MissionDescription, 1)
