/*
 * Runs profile saving, loading, listing and start-up, and one replay recording, against real
 * folders made for the test. The fixture mounts its own folder as "Players/" in the global virtual
 * file system, so GameProfile works through its usual paths while the tests look at the same files
 * with std::filesystem. Profiles are either saved by the code under test or written by hand from
 * stored settings files, some damaged on purpose. The replay test needs no mount, because it hands
 * its folder to GameReplayer as a context.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/GameApplication/GameReplayer.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/profiles/" + name);
}

// The trailing slash makes the path a folder prefix to which file names can be appended.
poly::PolyContext Folder(const fs::path& p) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(p.wstring() + L"/"));
}

// A program file system whose "Players/" is a folder of the test's own.
class ProfileFiles : public testing::Test {
protected:
    // The order counts: the folder exists before it is mounted, and CreateVFS comes before GetVFS
    // is used.
    ProfileFiles() {
        fs::create_directories(players);
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Players/", Folder(players));
    }

    // Declared before players, which is initialised from it.
    testsupport::TempDir dir;
    fs::path players = dir / "Players";
};

}  // namespace

TEST_F(ProfileFiles, SaveMakesTheFolderAndItsSavesAndLoadReadsItBack) {
    GameProfile saved;
    saved.SetDefaults(L"\u00c4nna");
    saved.SoundVolume = 0.25f;
    saved.KeyboardSheme = 1;
    // Only the key string is changed, so the ActionId 185 expected after loading is the one the
    // action already had.
    saved.PlayerDefinedKeys.Actions[2].ActionString = L"^\\M";
    saved.Save();
    const fs::path folder = players / fs::path(u8"\u00c4nna");
    EXPECT_TRUE(fs::is_regular_file(folder / "settings.gpr"));
    EXPECT_TRUE(fs::is_directory(folder / "Saves"));
    // Exactly the settings file and the Saves folder: a leftover temporary file would make it
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    GameProfile loaded;
    loaded.Load(L"\u00c4nna");
    EXPECT_EQ(loaded.Name, L"\u00c4nna");
    EXPECT_EQ(loaded.SoundVolume, 0.25f);
    EXPECT_EQ(loaded.KeyboardSheme, 1);
    ASSERT_EQ(loaded.PlayerDefinedKeys.Actions.size(), 18u);
    EXPECT_EQ(loaded.PlayerDefinedKeys.Actions[2].ActionString, L"^\\M");
    EXPECT_EQ(loaded.PlayerDefinedKeys.Actions[2].ActionId, 185);

    // Saving again replaces the file.
    saved.SoundVolume = 0.5f;
    saved.Save();
    loaded.Load(L"\u00c4nna");
    EXPECT_EQ(loaded.SoundVolume, 0.5f);
}

TEST_F(ProfileFiles, NamesThatWouldLeaveTheProfilesFolderAreRefused) {
    // SetDefaults takes each of these names without complaint; the refusal comes from the three
    // calls that turn the name into a path.
    for (const wchar_t* name : {L"..", L".", L"../Evil", L"a/b", L"..\\Evil"}) {
        GameProfile p;
        p.SetDefaults(name);
        EXPECT_THROW(p.Save(), common::path_not_found_error) << name;
        EXPECT_THROW(p.Load(name), common::path_not_found_error) << name;
        EXPECT_THROW(p.GetSavesContext(), common::path_not_found_error) << name;
    }
    // Where "../Evil" would have ended up, one level above the mounted folder. The check after it
    // shows that nothing was made inside either.
    EXPECT_FALSE(fs::exists(dir / "Evil"));
    EXPECT_TRUE(fs::is_empty(players));

    // A profile without a name is not written into the profiles root.
    GameProfile unnamed;
    // Saving without a name quietly does nothing, while loading with an empty name throws.
    unnamed.Save();
    EXPECT_TRUE(fs::is_empty(players));
    EXPECT_THROW(unnamed.Load(L""), common::path_not_found_error);

    // A stored name that is not usable gives way to the folder the profile came from.
    std::string evil = Fixture("settings_v3.gpr");
    // 16 is the length of "<Name>Old</Name>", so the whole element is swapped.
    evil.replace(evil.find("<Name>Old</Name>"), 16, "<Name>../Evil</Name>");
    dir.Write("Players/Mallory/settings.gpr", evil);
    GameProfile loaded;
    loaded.Load(L"Mallory");
    EXPECT_EQ(loaded.Name, L"Mallory");
}

TEST_F(ProfileFiles, SavesContextIsMadeWhenMissing) {
    GameProfile p;
    p.SetDefaults(L"Newcomer");
    // Asking for the context creates the profile folder and Saves in it, but writes no settings.
    const poly::PolyContext saves = p.GetSavesContext();
    EXPECT_TRUE(fs::is_directory(players / "Newcomer/Saves"));
    EXPECT_FALSE(fs::exists(players / "Newcomer/settings.gpr"));
    const poly::PolyStream stream = saves.OpenStream(L"_quick.sav", poly::PolyStreamDefs::OpenWrite);
    EXPECT_EQ(stream.Write("save", 4), 4u);
}

TEST_F(ProfileFiles, StartUpTakesTheConfiguredProfileElseOneThatLoadsElseTheDefaults) {
    dir.Write("Players/Empty/Saves/_a.sav", "x");  // a folder without settings
    dir.Write("Players/notes.txt", "not a profile");
    EXPECT_TRUE(GameProfile::ListProfiles().empty());
    GameProfile p;
    // Nothing can be loaded yet, so the profile keeps an empty name and the 18 default keys.
    p.LoadAtStartup(L"Missing");
    EXPECT_EQ(p.Name, L"");
    EXPECT_EQ(p.PlayerDefinedKeys.Actions.size(), 18u);

    // Listing goes by the presence of settings.gpr, not by its content, so both damaged profiles
    // are listed although neither loads.
    dir.Write("Players/Broken/settings.gpr", Fixture("settings_v3.gpr").substr(0, 300));
    std::string unclosed = Fixture("settings_v3.gpr");
    // rfind reaches the closing tag at the end of the file; its 22 characters become a tag that no
    // longer matches the opening one.
    unclosed.replace(unclosed.rfind("</boost_serialization>"), 22, "</boost_serializatio>");
    dir.Write("Players/Unclosed/settings.gpr", unclosed);  // once ended the process
    dir.Write("Players/Veteran/settings.gpr", Fixture("settings_v1.gpr"));
    EXPECT_EQ(GameProfile::ListProfiles(),
              (std::vector<std::wstring>{L"Broken", L"Unclosed", L"Veteran"}));

    // Veteran is the only profile that loads, so every configured name that fails ends there, and
    // its stored name is "Old". An empty configured name is different: it gives the defaults
    // without trying the other profiles.
    const struct {
        const wchar_t* configured;
        const wchar_t* loaded;
    } cases[] = {
        {L"", L""},
        {L"Veteran", L"Old"},  // the stored name
        {L"Missing", L"Old"},
        {L"Broken", L"Old"},
        {L"Unclosed", L"Old"},
        {L"Empty", L"Old"},
        {L"..", L"Old"},
    };
    for (const auto& c : cases) {
        GameProfile profile;
        profile.LoadAtStartup(c.configured);
        EXPECT_EQ(profile.Name, c.loaded) << c.configured;
    }
    GameProfile fromBroken;
    fromBroken.LoadAtStartup(L"Broken");
    // The version 1 file has no GraphDetail, so 1 is the default value. The two keys come from
    // that file and replace the 18 default ones.
    EXPECT_EQ(fromBroken.GraphDetail, 1);  // nothing of the broken file is left
    EXPECT_EQ(fromBroken.PlayerDefinedKeys.Actions.size(), 2u);
}

TEST(ReplayFiles, RecordingIsSavedAndLoadedThroughAContext) {
    testsupport::TempDir dir;
    const poly::PolyContext replays = Folder(dir.Path());
    GameReplayer recorded;
    recorded.StartRecording();
    input::GameAction action;
    action.ID = 3;
    action.Key = 57;
    // The arguments are the time, the action and the elapsed time of its frame.
    recorded.RecordAction(0.5f, action, 0.025f);
    recorded.Save(replays, L"actions.replay");

    GameReplayer played;
    played.Load(replays, L"actions.replay");
    ASSERT_EQ(played.GetActions().size(), 1u);
    EXPECT_EQ(played.GetActions()[0].Action, action);
    EXPECT_THROW(played.Load(replays, L"missing.replay"), common::io_error);
}
