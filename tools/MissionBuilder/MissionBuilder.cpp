// Builds the demo mission's own records from its text description "mission.txt" of the mission
// folder, through the game's records, into "game.dat" (the Mission: map name, camera, light, fog,
// the object manager with the players and their objectives) and "mission.dat" (the zones, the
// script groups and the way points).
// A zone is made of the map's sectors that its rectangle covers, on the sectors of the map's own
// size (its "MapSize" in Media/Maps/<map>/map.txt beside the missions). The
// object counter "OIDs" is the largest object id of the folder's "edit/objects.xml", so that the
// list may grow without this file changing. The same input always gives the same bytes.
//
// MissionBuilder <mission folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace {

namespace fs = std::filesystem;

// Turns a line-based mission description into state of the game's shared singletons and then saves
// that state in one go. Build reads the statements from top to bottom and hands the rest of each
// line to small readers, so the order of the words is the format. Later statements lean on earlier
// ones: a player must be listed before statements that name it, and the map before the first zone.
// Bad input throws, mostly through Fail, and main turns the exception into a message and an exit
// code. Saving comes after the whole text is read, so a bad statement stops the run before saving
// begins.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string ReadText(const fs::path& path) {
    // Binary mode keeps the bytes as they are, so carriage returns can remain at line ends. Word
    // reads skip them as white space and Trimmed cuts them off.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the next word of the line as a T, and fails both when the line has ended and when the word
// does not parse. A string takes a single word, so names read this way cannot hold spaces. An
// integer read stops at the first character that does not fit: "1.5" gives 1 and leaves ".5" for
// the next read.
template <class T>
T Take(std::istringstream& line, const std::string& statement) {
    T value{};
    if (!(line >> value)) {
        Fail("incomplete statement " + statement);
    }
    return value;
}

// The components are read in separate statements because C++ does not fix the order in which
// function arguments are evaluated. Reading them inside the constructor call could swap x and z.
math::vec3 TakeVector(std::istringstream& line, const std::string& statement) {
    const float x = Take<float>(line, statement);
    const float y = Take<float>(line, statement);
    const float z = Take<float>(line, statement);
    return math::vec3(x, y, z);
}

// Reads one statement per channel for the same reason as TakeVector. Alpha has no default, so a
// colour is four numbers.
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
    // Static, so the pattern is compiled once. It matches only digits directly between the tags,
    // without spaces.
    static const std::regex id("<Id>([0-9]+)</Id>");
    // The result for a list without any match is 0. Ids 3, 17 and 5 give 17, whatever their order.
    std::int32_t largest = 0;
    for (auto match = std::sregex_iterator(list.begin(), list.end(), id); match != std::sregex_iterator(); ++match) {
        largest = std::max(largest, static_cast<std::int32_t>(std::stol((*match)[1].str())));
    }
    return largest;
}

// The map's side from its source text: the number after "MapSize".
float MapSizeOf(const fs::path& mapText) {
    std::istringstream text(ReadText(mapText));
    std::string row;
    while (std::getline(text, row)) {
        std::istringstream line(row);
        std::string key;
        float size = 0.0f;
        // The first word must be exactly "MapSize" and a number must follow; "MapSize 512" gives
        // 512. A row with the key but no number is passed over and the search goes on. The first
        // row that fits wins.
        if (line >> key && key == "MapSize" && line >> size) {
            return size;
        }
    }
    Fail("no MapSize in " + mapText.string());
}

// The map's sectors as the game files them, built like the map's object tree.
class Sectors {
public:
    // Writes the size into the shared MapInfo, so the change is visible outside this object.
    // Recompute must run between setting MapSize and reading MapBox for the tree.
    explicit Sectors(float mapSize) {
        map::MapInfo& info = map::MapInfo::Instance();
        info.MapSize = mapSize;
        info.Recompute();
        m_half = mapSize * 0.5f;
        m_tree.Build(info.MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
    }

    // The sectors whose squares the rectangle (x0, z0)-(x1, z1) overlaps, in index order.
    std::vector<std::int32_t> Covering(float x0, float z0, float x1, float z1) {
        const float size = map::ObjectQuadTree::SectorSize;
        // World coordinates run from -m_half to +m_half, so adding m_half makes them count from
        // the map's edge. With sectors of 32 and a half side of 128, say, x = 0 gives floor(128 /
        // 32) = 4.
        const auto first = [&](float low) { return static_cast<int>(std::floor((low + m_half) / size)); };
        // The ceiling minus one leaves out a sector that the rectangle only touches. With the same
        // numbers a high edge of 32 gives ceil(160 / 32) - 1 = 4, not 5, so the range 0 to 32 is
        // one sector.
        const auto last = [&](float high) { return static_cast<int>(std::ceil((high + m_half) / size)) - 1; };
        // The cast rounds down, so a partial sector at the far edge is not counted.
        const int count = static_cast<int>(m_half * 2.0f / size);
        std::vector<std::int32_t> leaves;
        // The corners may come in either order, as min and max sort them out. The indices are
        // clamped to 0 and count - 1, which drops whatever part of the rectangle lies outside the
        // map.
        for (int i = std::max(first(std::min(x0, x1)), 0); i <= std::min(last(std::max(x0, x1)), count - 1); ++i) {
            for (int j = std::max(first(std::min(z0, z1)), 0); j <= std::min(last(std::max(z0, z1)), count - 1); ++j) {
                // The lookup uses the centre of the square, well away from the borders shared with
                // its neighbours. For i = 0 in the example above that is -128 + 16 = -112.
                const float x = -m_half + (static_cast<float>(i) + 0.5f) * size;
                const float z = -m_half + (static_cast<float>(j) + 0.5f) * size;
                if (const map::ObjectLeaf* leaf = m_tree.FindLeafCached(x, z)) {
                    leaves.push_back(m_tree.LeafIndex(leaf));
                }
            }
        }
        // The loops run by x and then z, which need not be the order of the tree's indices.
        std::sort(leaves.begin(), leaves.end());
        if (leaves.empty()) {
            Fail("a zone covers no sector of the map");
        }
        return leaves;
    }

private:
    map::ObjectQuadTree m_tree;
    float m_half = 0.0f;
};

// Camera <target x y z> <tilt from straight down> <heading> <distance>, the angles in degrees.
struct Orbit {
    math::vec3 Target;
    // Both angles are in radians here; TakeOrbit converts them from the text's degrees.
    float Tilt = 0.0f;
    float Heading = 0.0f;
    float Distance = 1.0f;
};

Orbit TakeOrbit(std::istringstream& line, const std::string& statement) {
    Orbit orbit;
    orbit.Target = TakeVector(line, statement);
    orbit.Tilt = Take<float>(line, statement) * math::Pi / 180.0f;
    orbit.Heading = Take<float>(line, statement) * math::Pi / 180.0f;
    orbit.Distance = Take<float>(line, statement);
    return orbit;
}

// Callers read Eye, Dir and Up from the camera right after this, so both calls belong to one
// change of pose.
void SetOrbit(map::MapCamera& camera, const Orbit& orbit) {
    camera.SetOrbit(orbit.Target, orbit.Tilt, orbit.Heading, orbit.Distance);
    camera.UpdateFrustum();
}

// Text without the spaces around it.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Without this test a blank text would pass npos to substr, which throws.
    if (first == std::string::npos) {
        return std::string();
    }
    // The length counts both ends: in " ab " the first is 1 and the last is 2, which gives 2
    // characters.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring wide;
    common::NarrowToWide(text.data(), text.size(), wide, common::CodePageUtf8);
    return wide;
}

// The text of a script file, which must be a file of the mission's folder itself.
std::wstring ScriptOf(const fs::path& folder, const std::string& name, const std::string& whose) {
    const fs::path file = name;
    // Rejects "sub/a.txt", "../a.txt" and absolute paths, which all have a parent path. "." and
    // ".." have none and equal their own file name, so they are tested by name.
    if (file.has_parent_path() || file.filename() != file || file == "." || file == "..") {
        Fail(whose + " script must be a file of the mission's folder");
    }
    // The script's text is returned, not its name, so a changed script needs a new build.
    return FromUtf8(ReadText(folder / file));
}

// Objective <player> <id> <primary/secondary> <icon> <name> | <text> | <brief text> | <script
// file, or ->: appended to the player's objectives.
void AddObjective(const fs::path& folder, managers::ObjectManager& manager, std::istringstream& line,
                  const std::string& statement) {
    const objects::PlayerPtr player = manager.GetPlayer(Take<std::int32_t>(line, statement));
    // Id 0 stands for no player here and in the other statements that name one.
    if (player->Id == 0) {
        Fail("an objective for no player");
    }
    scripts::MissionObjectivePtr objective(new scripts::MissionObjective());
    objective->Id = Take<std::int32_t>(line, statement);
    const std::string type = Take<std::string>(line, statement);
    if (type != "primary" && type != "secondary") {
        Fail("an objective neither primary nor secondary");
    }
    objective->Type = type == "primary" ? scripts::MissionObjective::Primary : scripts::MissionObjective::Secondary;
    objective->IconId = Take<std::int32_t>(line, statement);
    std::vector<std::string> parts;
    std::string part;
    // The first part starts right after the icon number and so carries the space before the name,
    // which Trimmed removes.
    while (std::getline(line, part, '|')) {
        parts.push_back(Trimmed(part));
    }
    // Exactly four parts are needed, so the texts cannot contain a bar. The two middle ones may be
    // empty. An objective without a script still needs its "-": getline yields no part after a
    // closing bar, so "a|b|c|" has only three.
    if (parts.size() != 4 || parts[0].empty() || parts[3].empty()) {
        Fail("incomplete statement " + statement);
    }
    objective->Name = FromUtf8(parts[0]);
    objective->Text = FromUtf8(parts[1]);
    objective->BriefText = FromUtf8(parts[2]);
    if (parts[3] != "-") {
        objective->Script = ScriptOf(folder, parts[3], "an objective's");
    }
    // Appending comes last, so the player receives only fully read objectives, in the order of the
    // text.
    player->MissionObjectives.push_back(objective);
}

// Group <name> <player> <script file, or -> <unit ids ...>: the ids of the units that join the
// group when the mission loads (their crews and passengers follow them).
void AddGroup(const fs::path& folder, managers::ObjectManager& manager, std::istringstream& line,
              const std::string& statement) {
    const std::wstring name = FromUtf8(Take<std::string>(line, statement));
    managers::GroupManager& groups = managers::GroupManager::Instance();
    if (groups.FindGroup(name)) {
        Fail("two groups of one name");
    }
    // The group is registered before the rest of its line is checked. A failure below leaves it
    // half filled, which does not matter because the run then ends without saving.
    const scripts::GroupPtr group = groups.AddGroup(name);
    const objects::PlayerPtr player = manager.GetPlayer(Take<std::int32_t>(line, statement));
    if (player->Id == 0) {
        Fail("a group of no player");
    }
    group->AssignPlayer(player);
    const std::string script = Take<std::string>(line, statement);
    if (script != "-") {
        group->Script = ScriptOf(folder, script, "a group's");
    }
    auto ids = std::make_unique<std::vector<std::int32_t>>();
    std::int32_t id = 0;
    while (line >> id) {
        ids->push_back(id);
    }
    // The loop also stops at a word that is no number. Only the end of the line sets eof, so "4 7"
    // passes and "4 7 x" is rejected.
    if (ids->empty() || !line.eof()) {
        Fail("a group without its unit ids");
    }
    // The ids are not looked up here; the group takes ownership of the list as it stands.
    group->PendingUnitIds = std::move(ids);
}

void Build(const fs::path& folder) {
    Mission& mission = Mission::Instance();
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    std::istringstream text(ReadText(folder / "mission.txt"));
    std::string row;
    // 0 means that no "Current" statement has been met, and the check after the loop refuses it.
    std::int32_t current = 0;
    Orbit orbit;
    std::unique_ptr<Sectors> sectors;
    map::ZoneContainer& zones = map::GameMap::Instance().Zones;
    while (std::getline(text, row)) {
        std::istringstream line(row);
        std::string statement;
        // The read is tested first, so statement[0] is only looked at when there is a word. Blank
        // rows and rows starting with # are skipped.
        if (!(line >> statement) || statement[0] == '#') {
            continue;
        }
        if (statement == "Map") {
            mission.MapName = common::ToWide(Take<std::string>(line, statement).c_str());
        } else if (statement == "Camera") {
            orbit = TakeOrbit(line, statement);
            SetOrbit(mission.MainCamera, orbit);
        } else if (statement == "View") {
            // A player's own opening view: the camera is put there to read its pose, then back.
            const objects::PlayerPtr player = manager.GetPlayer(Take<std::int32_t>(line, statement));
            if (player->Id == 0) {
                Fail("a view of no player");
            }
            map::MapCamera& camera = mission.MainCamera;
            SetOrbit(camera, TakeOrbit(line, statement));
            player->DefaultCameraPosition = math::CameraPosition{camera.Eye, camera.Dir, camera.Up};
            // Goes back to the orbit of the latest "Camera" statement, or to the default Orbit if
            // there has been none. Without this the player's view would be saved as the mission's
            // camera.
            SetOrbit(camera, orbit);
        } else if (statement == "Light") {
            mission.MainLight.Ambient = TakeColour(line, statement);
            mission.MainLight.Diffuse = TakeColour(line, statement);
            mission.MainLight.Specular = TakeColour(line, statement);
            mission.MainLight.SetDirection(TakeVector(line, statement));
        } else if (statement == "Fog") {
            // Any word other than "on" switches the fog off.
            mission.Fog.Enable = Take<std::string>(line, statement) == "on";
        } else if (statement == "Player") {
            objects::PlayerPtr player(new objects::Player());
            player->Id = Take<std::int32_t>(line, statement);
            player->Name = common::ToWide(Take<std::string>(line, statement).c_str());
            player->AllianceId = Take<std::int32_t>(line, statement);
            player->Color = Take<std::int32_t>(line, statement);
            player->Country = Take<std::int32_t>(line, statement);
            // Two numeric switches end the statement, and any value but 0 means yes. This one sets
            // CanBeHuman.
            if (Take<int>(line, statement) != 0) {
                player->Flags |= objects::Player::CanBeHuman;
            }
            // The second switch copies the camera's pose as it is at this row, so the "Camera"
            // statement must stand above such a player.
            if (Take<int>(line, statement) != 0) {
                const map::MapCamera& camera = mission.MainCamera;
                player->DefaultCameraPosition = math::CameraPosition{camera.Eye, camera.Dir, camera.Up};
            }
            manager.Players.push_back(player);
        } else if (statement == "PlayerScript") {
            const objects::PlayerPtr player = manager.GetPlayer(Take<std::int32_t>(line, statement));
            if (player->Id == 0) {
                Fail("a script for no player");
            }
            player->Script = ScriptOf(folder, Take<std::string>(line, statement), "a player's");
        } else if (statement == "BriefingSound") {
            const objects::PlayerPtr player = manager.GetPlayer(Take<std::int32_t>(line, statement));
            if (player->Id == 0) {
                Fail("a briefing for no player");
            }
            player->BriefingSound = FromUtf8(Take<std::string>(line, statement));
        } else if (statement == "Objective") {
            AddObjective(folder, manager, line, statement);
        } else if (statement == "Group") {
            AddGroup(folder, manager, line, statement);
        } else if (statement == "Current") {
            // Only remembered here and resolved after the loop, so it may stand above the player
            // it names.
            current = Take<std::int32_t>(line, statement);
        } else if (statement == "Zone") {
            // Built at the first zone and then kept, so "Map" must come before it and a later
            // "Map" no longer changes the sectors.
            if (!sectors) {
                // Climbs three levels: "Media/A/B/C" leads to "Media/Maps". The argument must
                // spell out these parents and have no slash at its end, since parent_path would
                // spend one step on removing it.
                const fs::path maps = folder.parent_path().parent_path().parent_path() / "Maps";
                sectors = std::make_unique<Sectors>(MapSizeOf(maps / common::WideToNarrow(mission.MapName, common::CodePageUtf8) / "map.txt"));
            }
            map::Zone zone;
            zone.Id = Take<std::int32_t>(line, statement);
            zone.Name = common::ToWide(Take<std::string>(line, statement).c_str());
            const float x0 = Take<float>(line, statement);
            const float z0 = Take<float>(line, statement);
            const float x1 = Take<float>(line, statement);
            const float z1 = Take<float>(line, statement);
            zone.Leaves = sectors->Covering(x0, z0, x1, z1);
            // Stays above the largest id in any order: ids 4 and then 2 leave it at 5.
            zones.NextFreeId = std::max(zones.NextFreeId, zone.Id + 1);
            if (!zones.Zones.insert(zone).second) {
                Fail("two zones of one id");
            }
        } else if (statement == "Waypoint") {
            const std::wstring name = common::ToWide(Take<std::string>(line, statement).c_str());
            managers::WayPointManager::Instance().WayPoints.insert(scripts::WayPoint{name, TakeVector(line, statement)});
        } else {
            // Statement names are case-sensitive, and a misspelt one stops the build instead of
            // being skipped.
            Fail("unknown statement " + statement);
        }
    }
    if (manager.GetPlayer(current)->Id == 0) {
        Fail("no current player");
    }
    manager.SetCurrentPlayer(manager.GetPlayer(current));
    manager.OIDs = LargestObjectId(ReadText(folder / "edit" / "objects.xml"));
    // Writes what the singletons hold now, so everything must be set above this and nothing
    // cleared before it.
    mission.SaveMissionFiles(poly::PolyContext(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/")));
    // Owned objects and players hold each other until the players are released.
    managers::GroupManager::Instance().Clear();
    manager.Clear();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a failed build, 0 for success.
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
        // Receives the errors of Fail as well as those the standard library throws, such as a
        // number too large for stol.
        std::fprintf(stderr, "MissionBuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
