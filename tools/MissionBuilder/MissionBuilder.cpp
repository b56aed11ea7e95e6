// Builds the demo mission's own records from its text description "mission.txt" of the mission
// folder, through the game's records, into "game.dat" (the Mission: map name, camera, light, fog,
// the object manager with the players) and "mission.dat" (no zones, groups or way points). The
// object counter "OIDs" is the largest object id of the folder's "edit/objects.xml", so that the
// list may grow without this file changing. The same input always gives the same bytes.
//
// MissionBuilder <mission folder>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
T Take(std::istringstream& line, const std::string& statement) {
    T value{};
    if (!(line >> value)) {
        Fail("incomplete statement " + statement);
    }
    return value;
}

math::vec3 TakeVector(std::istringstream& line, const std::string& statement) {
    const float x = Take<float>(line, statement);
    const float y = Take<float>(line, statement);
    const float z = Take<float>(line, statement);
    return math::vec3(x, y, z);
}

math::color4 TakeColour(std::istringstream& line, const std::string& statement) {
    const float r = Take<float>(line, statement);
    const float g = Take<float>(line, statement);
    const float b = Take<float>(line, statement);
    const float a = Take<float>(line, statement);
    return math::color4(r, g, b, a);
}

// The object list is the game's XML archive: every object, crews and passengers included, has
// its "Id" element.
std::int32_t LargestObjectId(const std::string& list) {
    static const std::regex id("<Id>([0-9]+)</Id>");
    std::int32_t largest = 0;
    for (auto match = std::sregex_iterator(list.begin(), list.end(), id); match != std::sregex_iterator(); ++match) {
        largest = std::max(largest, static_cast<std::int32_t>(std::stol((*match)[1].str())));
    }
    return largest;
}

void Build(const fs::path& folder) {
    Mission& mission = Mission::Instance();
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    std::istringstream text(ReadText(folder / "mission.txt"));
    std::string row;
    std::int32_t current = 0;
    while (std::getline(text, row)) {
        std::istringstream line(row);
        std::string statement;
        if (!(line >> statement) || statement[0] == '#') {
            continue;
        }
        if (statement == "Map") {
            mission.MapName = common::ToWide(Take<std::string>(line, statement).c_str());
        } else if (statement == "Camera") {
            const math::vec3 target = TakeVector(line, statement);
            const float tilt = Take<float>(line, statement) * math::Pi / 180.0f;
            const float heading = Take<float>(line, statement) * math::Pi / 180.0f;
            const float distance = Take<float>(line, statement);
            mission.MainCamera.SetOrbit(target, tilt, heading, distance);
            mission.MainCamera.UpdateFrustum();
        } else if (statement == "Light") {
            mission.MainLight.Ambient = TakeColour(line, statement);
            mission.MainLight.Diffuse = TakeColour(line, statement);
            mission.MainLight.Specular = TakeColour(line, statement);
            mission.MainLight.SetDirection(TakeVector(line, statement));
        } else if (statement == "Fog") {
            mission.Fog.Enable = Take<std::string>(line, statement) == "on";
        } else if (statement == "Player") {
            objects::PlayerPtr player(new objects::Player());
            player->Id = Take<std::int32_t>(line, statement);
            player->Name = common::ToWide(Take<std::string>(line, statement).c_str());
            player->AllianceId = Take<std::int32_t>(line, statement);
            player->Color = Take<std::int32_t>(line, statement);
            player->Country = Take<std::int32_t>(line, statement);
            if (Take<int>(line, statement) != 0) {
                player->Flags |= objects::Player::CanBeHuman;
            }
            if (Take<int>(line, statement) != 0) {
                const map::MapCamera& camera = mission.MainCamera;
                player->DefaultCameraPosition = math::CameraPosition{camera.Eye, camera.Dir, camera.Up};
            }
            manager.Players.push_back(player);
        } else if (statement == "Current") {
            current = Take<std::int32_t>(line, statement);
        } else {
            Fail("unknown statement " + statement);
        }
    }
    if (manager.GetPlayer(current)->Id == 0) {
        Fail("no current player");
    }
    manager.SetCurrentPlayer(manager.GetPlayer(current));
    manager.OIDs = LargestObjectId(ReadText(folder / "edit" / "objects.xml"));
    mission.SaveMissionFiles(poly::PolyContext(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/")));
    // Owned objects and players hold each other until the players are released.
    manager.Clear();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MissionBuilder <mission folder>\n");
        return 2;
    }
    try {
        Build(fs::path(argv[1]));
    } catch (const common::exception& e) {
        std::fprintf(stderr, "MissionBuilder: %s\n", common::WideToNarrow(e.GetMessage(), common::CodePageUtf8).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MissionBuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
