/*
 * Checks the XML archive form of GameProfile in memory and the rule for profile names. Written and
 * Read turn a profile into text and back without touching the disk, and stored files of versions 0
 * to 4 stand for what is found on players' disks. Sentinel fills a profile with values that none
 * of the older files hold, so after a read each field shows whether it was restored or left alone.
 */
#include <gtest/gtest.h>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <sstream>
#include <string>

#include "Game/GameApplication/GameProfile.h"
#include "Platform/win32/ThreadLocale.h"
#include "support/TempDir.h"

namespace {

// The inner block ends the archive before the text is taken: its destructor writes the closing
// tag, without which the result would not be complete XML.
std::string Written(const GameProfile& profile) {
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        profile.WriteTo(archive);
    }
    return out.str();
}

// The locale object is declared first and so stays in force until the whole profile has been read.
void Read(GameProfile& profile, const std::string& bytes) {
    const win32::Utf8ThreadLocale utf8;  // as the archive files read wide text
    std::istringstream in(bytes);
    boost::archive::xml_iarchive archive(in);
    profile.ReadFrom(archive);
}

std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/profiles/" + name);
}

// Values no file holds, to see which fields a read leaves alone.
GameProfile Sentinel() {
    // One key is told apart from the 18 of a fresh profile and from the 2 the older files give.
    GameProfile p;
    p.SetDefaults(L"Sentinel");
    p.VoiceVolume = 0.875f;
    p.GraphDetail = 2;
    p.DefaultServerName = L"Kept";
    p.PlayerDefinedKeys.Actions.resize(1);
    return p;
}

}  // namespace

TEST(GameProfileArchive, FreshProfileRoundTripsAsVersionFourWithItsEighteenKeys) {
    GameProfile written;
    written.SetDefaults(L"Jürgen");
    written.MusicVolume = 0.25f;
    written.Gamma = 0.625f;
    written.KeyboardSheme = 1;
    written.GraphDetail = 0;
    written.DefaultServerName = L"Front & <back>";
    const std::string bytes = Written(written);
    // The class version in this tag is what a later read uses to decide which items to expect.
    EXPECT_NE(bytes.find("<GameProfile class_id=\"0\" tracking_level=\"0\" version=\"4\">"), std::string::npos);
    // C3 BC is the UTF-8 form of the u with two dots.
    EXPECT_NE(bytes.find("<Name>J\xC3\xBCrgen</Name>"), std::string::npos);

    GameProfile read = Sentinel();
    Read(read, bytes);
    EXPECT_EQ(read.Name, L"Jürgen");
    EXPECT_EQ(read.MusicVolume, 0.25f);
    EXPECT_EQ(read.Gamma, 0.625f);
    EXPECT_EQ(read.KeyboardSheme, 1);
    EXPECT_EQ(read.GraphDetail, 0);
    // Not set above, so the default 1.0 was written and has replaced the sentinel's 0.875.
    EXPECT_EQ(read.VoiceVolume, 1.0f);
    EXPECT_EQ(read.DefaultServerName, L"Front & <back>");
    EXPECT_EQ(read.Resolution, gui::Point(1024.0f, 768.0f));
    const PlayerInput defaults;
    ASSERT_EQ(read.PlayerDefinedKeys.Actions.size(), 18u);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(read.PlayerDefinedKeys.Actions[i].ActionName, defaults.Actions[i].ActionName);
        EXPECT_EQ(read.PlayerDefinedKeys.Actions[i].ActionString, defaults.Actions[i].ActionString);
        EXPECT_EQ(read.PlayerDefinedKeys.Actions[i].ActionId, defaults.Actions[i].ActionId);
    }
}

TEST(GameProfileArchive, WritesTheCommittedFormat) {
    GameProfile profile;
    profile.SetDefaults(L"Golden");
    // Compares every byte, so a change to an item's name, order or default value fails here even
    // when the round trip still works.
    EXPECT_EQ(Written(profile), Fixture("settings_v4.gpr"));
}

TEST(GameProfileArchive, ResolutionIsStoredAsWholePixels) {
    GameProfile profile;
    // The fraction is cut off, not rounded: 1024.7 becomes 1024 where rounding would give 1025.
    profile.Resolution = gui::Point(1024.7f, 768.2f);
    const std::string bytes = Written(profile);
    EXPECT_NE(bytes.find("<X>1024</X>"), std::string::npos);
    EXPECT_NE(bytes.find("<Y>768</Y>"), std::string::npos);
    GameProfile read;
    Read(read, bytes);
    EXPECT_EQ(read.Resolution, gui::Point(1024.0f, 768.0f));
}

// Each version adds one item to the one before: 1 the keys, 2 the server name, 3 the voice volume.
// What a file lacks must keep its sentinel value, for example "Kept" for the server name in
// versions 0 and 1.
TEST(GameProfileArchive, OlderVersionsRestoreOnlyTheItemsTheyHave) {
    const struct {
        const char* file;
        bool keys, server, voice;
    } cases[] = {
        {"settings_v0.gpr", false, false, false},
        {"settings_v1.gpr", true, false, false},
        {"settings_v2.gpr", true, true, false},
        {"settings_v3.gpr", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GameProfile p = Sentinel();
        Read(p, Fixture(c.file));
        EXPECT_EQ(p.MusicVolume, 0.25f);
        EXPECT_EQ(p.SoundVolume, 0.5f);
        EXPECT_EQ(p.GameSpeed, 1.5f);
        EXPECT_EQ(p.Gamma, 0.75f);
        EXPECT_EQ(p.KeyboardSheme, 1);
        EXPECT_EQ(p.Name, L"Old");
        EXPECT_EQ(p.Resolution, gui::Point(800.0f, 600.0f));
        EXPECT_EQ(p.GraphDetail, 2);  // no old version has it
        EXPECT_EQ(p.DefaultServerName, c.server ? L"Den" : L"Kept");
        EXPECT_EQ(p.VoiceVolume, c.voice ? 0.125f : 0.875f);
        if (c.keys) {
            // The entry named after no player action is skipped.
            ASSERT_EQ(p.PlayerDefinedKeys.Actions.size(), 2u);
            EXPECT_EQ(p.PlayerDefinedKeys.Actions[0].ActionName, L"Pause");
            EXPECT_EQ(p.PlayerDefinedKeys.Actions[0].ActionId, 122);
            EXPECT_EQ(p.PlayerDefinedKeys.Actions[1].ActionString, L"^_SHIFT+\\F1");
            EXPECT_EQ(p.PlayerDefinedKeys.Actions[1].ActionId, 186);
        } else {
            // Version 0 has no key list, so the sentinel's single entry stays.
            EXPECT_EQ(p.PlayerDefinedKeys.Actions.size(), 1u);
        }
    }
}

TEST(GameProfileArchive, CorruptFilesFailWithAnError) {
    std::string tooMany = Fixture("settings_v3.gpr");
    // The element's 16 characters are replaced, so the file promises far more keys than it holds.
    tooMany.replace(tooMany.find("<count>3</count>"), 16, "<count>99999999</count>");
    std::string notUtf8 = Fixture("settings_v0.gpr");
    // The bytes FF and FE never occur in valid UTF-8, so the name cannot be converted to wide
    // text.
    notUtf8.replace(notUtf8.find("Old"), 3, "\xFF\xFE");
    const std::string truncated = Fixture("settings_v3.gpr").substr(0, 700);
    for (const std::string& bytes : {tooMany, notUtf8, truncated}) {
        GameProfile p;
        // Any exception will do, as the three kinds of damage need not fail in the same way.
        EXPECT_ANY_THROW(Read(p, bytes));
    }
}

TEST(GameProfileNames, OnlyNamesThatStayInsideTheProfilesFolder) {
    EXPECT_TRUE(GameProfile::IsUsableName(L"Player"));
    EXPECT_TRUE(GameProfile::IsUsableName(L"J\u00fcrgen 2"));
    // Only one and two dots name a folder; three dots are an ordinary name.
    EXPECT_TRUE(GameProfile::IsUsableName(L"..."));
    for (const wchar_t* name : {L"", L".", L"..", L"a/b", L"..\\up", L"/abs", L"x\\"}) {
        EXPECT_FALSE(GameProfile::IsUsableName(name)) << name;
    }
    // The length 8 keeps the part after the nul. Without it the string would end at "nul" and the
    // check would test a different name.
    EXPECT_FALSE(GameProfile::IsUsableName(std::wstring(L"nul\0here", 8)));
}
