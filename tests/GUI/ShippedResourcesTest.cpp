// The interface resources the game ships: every file of both sets reads and writes back
// identical, and each set holds the root screen, the message box, the orders panel's two forms,
// the minimap's, the unit panels and the strategic map with their controls.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "GUI/ControlResource.h"
#include "GUI/DialogResource.h"
#include "GUI/ResourceFile.h"
#include "GUI/ResourceManager.h"
#include "GuiTestSupport.h"
#include "ResourceTestSupport.h"

namespace {

TEST(ShippedResourcesTest, EveryFileWritesBackIdentical) {
    for (const char* set : {"mainMenu", "mainMenu_1280"}) {
        const std::filesystem::path folder = std::filesystem::path(VHT_SOURCE_DIR) / "Media/GUI" / set;
        const poly::PolyContext shipped = guitest::MediaFolder((std::string("GUI/") + set).c_str());
        guitest::ResourceFiles out;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The icon textures beside them are the skin builder's.
            if (entry.path().extension() != ".xml") {
                continue;
            }
            SCOPED_TRACE(std::string(set) + "/" + name);
            const std::wstring wide = guitest::ResourceFiles::Wide(name);
            std::string written;
            if (name == "IDmap.xml") {
                gui::detail::ResourceIDMap map;
                gui::ReadIdMap(map, wide, shipped);
                gui::WriteIdMap(map, wide, out.Folder());
                written = testsupport::ReadFileBytes(out.dir / name);
            } else {
                written = out.Write(*gui::ReadResourceFile(wide, shipped), name);
            }
            EXPECT_EQ(written, testsupport::ReadFileBytes(entry.path()));
            ++files;
        }
        // The id map and every resource file it names (the ids below 1000 are resources).
        gui::detail::ResourceIDMap map;
        gui::ReadIdMap(map, L"IDmap.xml", shipped);
        int named = 1;
        for (const auto& [id, name] : map.IDs) {
            named += id < 1000 ? 1 : 0;
        }
        EXPECT_EQ(files, named) << set;
    }
}

TEST(ShippedResourcesTest, EachSetHoldsTheRootScreenAndTheMessageBox) {
    for (const char* set : {"mainMenu", "mainMenu_1280"}) {
        SCOPED_TRACE(set);
        gui::ResourceManager manager;
        ASSERT_EQ(manager.Load(L"IDmap.xml", guitest::MediaFolder((std::string("GUI/") + set).c_str())), 1);
        const auto* box = dynamic_cast<const gui::DialogResource*>(manager.Find(9));
        ASSERT_NE(box, nullptr);
        std::set<unsigned> ids;
        for (const gui::ControlResource* control : box->Controls) {
            ids.insert(control->ControlId);
        }
        EXPECT_EQ(ids, (std::set<unsigned>{10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008}));

        const auto* root = dynamic_cast<const gui::DialogResource*>(manager.Find(1));
        ASSERT_NE(root, nullptr);
        std::multiset<int> types;
        for (const gui::ControlResource* control : root->Controls) {
            types.insert(control->GetType());
        }
        // The pages' 21 buttons, the title, two composite pictures and a picture.
        EXPECT_EQ(types.count(10), 21u);
        EXPECT_EQ(types.count(7), 1u);
        EXPECT_EQ(types.count(6), 2u);
        EXPECT_EQ(types.count(5), 1u);
        EXPECT_EQ(root->Controls.size(), 25u);

        // The orders panel's and the minimap's two forms, the unit panels, the chat line and the
        // strategic map, each with every control its class binds (and the minimap's mode button).
        const std::pair<unsigned, std::set<unsigned>> panels[] = {
            {4, {1019, 1018, 1021, 1038, 1020, 1023, 1036, 1022, 1040, 1044, 1043, 1053, 1083, 1117, 1183, 1182, 1187,
                 1204, 1041}},
            {8, {1035, 1034, 1039, 1041}},
            {2, {1031, 1017, 1030, 1005, 1037}},
            {5, {1025}},
            {22, {1192, 1194, 1195, 1196, 1197, 1193, 1191}},
            {23, {1198, 1199, 1200, 1201}},
            {24, {}},
            {21, {1190}},
            {12, {1071, 1052, 1054, 1069, 1066, 1067, 1068, 1064, 1065, 1076, 1085, 1086, 1072, 1074, 1075, 1087, 1088,
                  1089, 1110, 1111, 1073, 1070, 1112, 1090}}};
        for (const auto& [id, controls] : panels) {
            const auto* panel = dynamic_cast<const gui::DialogResource*>(manager.Find(id));
            ASSERT_NE(panel, nullptr) << id;
            std::set<unsigned> found;
            for (const gui::ControlResource* control : panel->Controls) {
                found.insert(control->ControlId);
            }
            EXPECT_EQ(found, controls) << id;
        }
    }
}

}  // namespace
