#pragma once
// The kinds of mission and the folders they lie in: "Missions/" for 0 (and every value
// outside 0-4), "Missions/" and the kind's text for 1-3, "Games/" for 4. The folders are those
// of the process-wide file system; a mission named N is the folder N inside its kind's folder.

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"

class MissionDescription;

enum MissionType : std::int32_t {
    MissionUnspecified = 0,
    MissionSingle = 1,
    MissionMulti = 2,
    MissionCampaign = 3,
    MissionOld = 4,
};

// "Unspecified", "Single", "Multi", "Campaign", "Old"; "Unspecified" outside 0-4.
const wchar_t* GetMissionTypeText(std::int32_t type);

// The kind's folder in the process-wide file system: "Games/", "Missions/Campaign/" ...
std::wstring GetMissionTypeFolderPath(std::int32_t type);
// The kind's folder; common::path_not_found_error when it is not there.
poly::PolyContext OpenMissionTypeFolder(std::int32_t type);

// For the game selection and the lobby: the description of mission `name` of kind `type`
// (MissionDescription::Load). False, reading nothing, for a name that is not one folder name
// (names come from saved games, campaign lists and hosts) or a folder that is not there; false
// too, with a log line, when the description does not read. The Mission is left alone.
bool LoadMissionPreview(std::int32_t type, const std::wstring& name, MissionDescription& description,
                        bool withPicture);
