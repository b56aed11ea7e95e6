/*
 * Turns a mission kind into its display text and folder path, and reads a mission's description
 * out of that folder. The path is built from the text, the folder is opened from the path, and the
 * preview loads through that folder, so changing a text also moves the folder searched.
 */
#include "GameCommon/MissionType.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "GameCommon/MissionDescription.h"
#include "Network/NetInterface.h"

namespace {

bool IsKnownType(std::int32_t type) { return type >= MissionUnspecified && type <= MissionOld; }

}  // namespace

const wchar_t* GetMissionTypeText(std::int32_t type) {
    // Indexed by the enum's value, so the order must match MissionType; 7, for example, falls back
    // to entry 0.
    static constexpr const wchar_t* texts[] = {L"Unspecified", L"Single", L"Multi", L"Campaign", L"Old"};
    return texts[IsKnownType(type) ? type : MissionUnspecified];
}

std::wstring GetMissionTypeFolderPath(std::int32_t type) {
    if (type == MissionOld) {
        return L"Games/";
    }
    // Kind 2 gives "Missions/Multi/"; 0 or 9 falls through to plain "Missions/", so "Unspecified"
    // never becomes a folder name.
    if (type == MissionSingle || type == MissionMulti || type == MissionCampaign) {
        return std::wstring(L"Missions/") + GetMissionTypeText(type) + L"/";
    }
    return L"Missions/";
}

poly::PolyContext OpenMissionTypeFolder(std::int32_t type) {
    return poly::GetVFS().GetContext(poly::PolyPath(GetMissionTypeFolderPath(type)), false);
}

bool LoadMissionPreview(std::int32_t type, const std::wstring& name, MissionDescription& description,
                        bool withPicture) {
    if (!network::IsMissionFolderName(name)) {
        return false;
    }
    try {
        const poly::PolyContext kind = OpenMissionTypeFolder(type);
        if (!kind.DirExists(poly::PolyPath(name))) {
            return false;
        }
        return description.Load(kind.GetContext(poly::PolyPath(name), false), withPicture);
    } catch (const common::path_not_found_error&) {
        // Caught ahead of the general handler, so a missing folder gives false without a log line.
        return false;
    } catch (const common::exception& e) {
        // The screens list the other missions; this one is left out.
        debug::WriteLogLine(e.GetMessage());
        return false;
    }
}
