// The layering check run as the test command runs it, on small trees that each break the rule in
// the ways a change could: every fault must be named with its file and line, and nothing else.

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int exitCode;
    std::vector<std::string> faults;  // every line but the closing count
};

Outcome CheckTree(const std::string& tree) {
    const std::string program = std::string(VHT_BINARY_DIR) + "/tools/LayeringCheck/LayeringCheck";
    const std::string root = std::string(VHT_TEST_DATA_DIR) + "/layering/" + tree;
    const testsupport::ChildResult child = testsupport::RunInChild([&] {
        execl(program.c_str(), program.c_str(), root.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    Outcome outcome{child.exitCode, {}};
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("layering: ", 0) != 0) {
            outcome.faults.push_back(line);
        }
    }
    return outcome;
}

TEST(LayeringCheck, NamesEveryFaultOfEachTreeByFileAndLine) {
    const struct {
        const char* tree;
        std::vector<std::string> faults;
    } cases[] = {
        // Upwards by a library's name, by a relative path, and into a subfolder that is a higher
        // library than its parent; the includes down the order pass.
        {"upward_include",
         {"Common/BaseComponents/Buffer.h:3: includes Common/Engine/Renderer.h: BaseComponents may not include "
          "Engine, which is above it",
          "Common/GameComponents/map/GameMap.cpp:2: includes Common/Network/Session.h: GameComponents may not "
          "include Network, which is above it",
          "Common/GameComponents/map/GameMap.cpp:3: includes Common/GameComponents/GameObjects/Unit.h: "
          "GameComponents may not include GameObjects, which is above it"}},
        // A link beside (on the call's second line, a comment naming it is no link) and one upwards
        // through target_link_libraries, and an include beside.
        {"sideways_link",
         {"Common/BaseComponents/CMakeLists.txt:2: vht_base links vht_engine: BaseComponents may not link Engine, "
          "which is above it",
          "Common/GUI/CMakeLists.txt:3: vht_gui links vht_gamecomponents: GUI may not link GameComponents, which "
          "is beside it",
          "Common/GUI/Window.cpp:1: includes Common/GameComponents/map/GameMap.h: GUI may not include "
          "GameComponents, which is beside it"}},
        // The suites, benchmarks and fuzz programs share only the test kit, the tools only their
        // own kit, and no library uses either.
        {"helper_folders",
         {"Common/Engine/CMakeLists.txt:1: vht_engine links vht_testsupport: Engine may not link tests/support",
          "Common/Engine/Font.cpp:1: includes tests/support/TempDir.h: Engine may not include tests/support",
          "bench/pack.cpp:2: includes tests/Engine/EngineTestSupport.h: bench may not include tests",
          "tests/Engine/FuzzReplayTest.cpp:2: includes fuzz/Readers.h: tests may not include fuzz",
          "tools/MapBuilder/CMakeLists.txt:2: MapBuilder links vht_testsupport: tools/MapBuilder may not link "
          "tests/support",
          "tools/MapBuilder/MapBuilder.cpp:2: includes tools/GuiSkinBuilder/Skin.h: tools/MapBuilder may not "
          "include tools/GuiSkinBuilder"}},
        // The game objects' folders: upwards and beside between them, by name and by a relative
        // path, and a folder of no layer; down the order, the allowed pairs (ships carry aircraft,
        // houses hold soldiers and back) and the registry over every family pass. A pair allows
        // one way only.
        {"family_layers",
         {"Common/GameComponents/GameObjects/aircraft/Airplane.cpp:2: includes "
          "Common/GameComponents/GameObjects/ships/Ship.h: GameObjects/aircraft may not include GameObjects/ships, "
          "which is beside it",
          "Common/GameComponents/GameObjects/core/GameObject.cpp:2: includes "
          "Common/GameComponents/GameObjects/units/Unit.h: GameObjects/core may not include GameObjects/units, "
          "which is above it",
          "Common/GameComponents/GameObjects/core/ObjectScriptTables.cpp:2: includes "
          "Common/GameComponents/GameObjects/ObjectClasses.h: GameObjects/core may not include GameObjects, which "
          "is above it",
          "Common/GameComponents/GameObjects/extras/Helper.h:1: lies in GameObjects/extras, which is no layer of "
          "GameObjects",
          "Common/GameComponents/GameObjects/units/UnitCargoOrders.cpp:2: includes "
          "Common/GameComponents/GameObjects/ships/Ship.h: GameObjects/units may not include GameObjects/ships, "
          "which is above it",
          "Common/GameComponents/GameObjects/vehicles/Tank.cpp:2: includes "
          "Common/GameComponents/GameObjects/world/House.h: GameObjects/vehicles may not include GameObjects/world, "
          "which is beside it"}},
        // A generated header resolves to its template, a commented-out include and a build folder
        // are not sources; what resolves to nothing, or outside the tree, cannot be judged.
        {"unresolved",
         {"Platform/win32/Resources.cpp:5: includes \"Platform/win32/Missing.h\", which is no file of the tree",
          "Platform/win32/Resources.cpp:6: includes \"../../../outside.h\", which is no file of the tree"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        const Outcome outcome = CheckTree(c.tree);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.faults, c.faults);
    }
}

}  // namespace
