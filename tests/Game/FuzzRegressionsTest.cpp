// The fuzz corpora of the game's own readers (models, maps, descs, interface resources, sounds,
// cursors, fonts, profiles, recordings, the language file, placed items, saved games, scripts and
// script data, the configuration's values, the override list), read the way their fuzz programs
// read them: every seed and every input a fuzz run found to crash a reader must come back.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/FuzzGameReaders.h"
#include "support/FuzzCorpus.h"

namespace {

TEST(FuzzRegressions, EveryGameReaderComesBackFromWhatTheFuzzersFound) {
    testsupport::ReadFuzzCorpora({
        {"model_binary", fuzz::ReadBinaryModel},
        {"model_xml", fuzz::ReadXmlModel},
        {"particles", fuzz::ReadParticles},
        {"map", fuzz::ReadMapFile},
        {"patch", fuzz::ReadPatch},
        {"heights", fuzz::ReadHeights},
        {"splines", fuzz::ReadSplines},
        {"decal_desc", fuzz::ReadDecalDesc},
        {"decal_list", fuzz::ReadDecalList},
        {"desc", fuzz::ReadDesc},
        {"gui_resource", fuzz::ReadGuiResource},
        {"gui_idmap", fuzz::ReadGuiIdMap},
        {"messages", fuzz::ReadMessages},
        {"mission_description", fuzz::ReadMissionDescription},
        {"mission_file", fuzz::ReadMissionFile},
        {"campaigns", fuzz::ReadCampaignList},
        {"object_list", fuzz::ReadObjectList},
        {"saved_game", fuzz::ReadSavedGame},
        {"wave", fuzz::ReadWave},
        {"ogg", fuzz::ReadOgg},
        {"sound_schemes", fuzz::ReadSoundSchemes},
        {"cursor_desc", fuzz::ReadCursorDesc},
        {"font", fuzz::ReadFont},
        {"profile", fuzz::ReadProfile},
        {"recording", fuzz::ReadRecording},
        {"locale", fuzz::ReadLocale},
        {"placed_items", fuzz::ReadPlacedItems},
        {"lua_source", fuzz::ReadLuaSource},
        {"lua_value_xml", fuzz::ReadLuaValueXml},
        {"ini_values", fuzz::ReadIniValues},
        {"vfs_overrides", fuzz::ReadOverrideList},
    }, fuzz::CaughtFailures().count, fuzz::CaughtFailures().last);
    std::filesystem::remove_all(fuzz::Folder());
}

}  // namespace
