/*
 * Covers reading and writing settings, from the conversion of single texts through typed and list
 * getters to whole files. The list getters render their default as text and pass it to the virtual
 * GetString, so a default takes the same way through splitting and conversion as text from the
 * file. The writable class edits a file on disk in place; the read-only one parses everything on
 * construction and, when given just a path, needs the virtual file system to exist first. The
 * string table looks up numbered texts in the section named after its current language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

using Strings = std::vector<std::wstring>;

// Remembers the default texts the getters hand to GetString.
class RecordingIniFile : public common::IniFile {
public:
    using IniFile::IniFile;
    // Records the default before forwarding, so lookups still behave as in the base class.
    void GetString(std::wstring& out, const std::wstring& key,
                   const std::wstring& defaultValue) const override {
        defaults.push_back(defaultValue);
        IniFile::GetString(out, key, defaultValue);
    }
    // Mutable because GetString is const.
    mutable Strings defaults;
};

// Turns the bad_cast of a refused text into false. Other exceptions pass through and fail the
// test.
template <class T>
bool Converts(const std::wstring& text, T& out) {
    try {
        common::TextToValue(text, out);
        return true;
    } catch (const common::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad cast");
        return false;
    }
}

TEST(IniFile, NumbersAndBoolsMustBeTheWholeText) {
    const struct {
        const wchar_t* text;
        int value;
    } ints[] = {{L"12", 12}, {L"-7", -7}, {L"+5", 5}, {L"0", 0}, {L"2147483647", 2147483647}};
    for (const auto& c : ints) {
        int out = 0;
        EXPECT_TRUE(Converts(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value);
    }
    const struct {
        const wchar_t* text;
        float value;
    } floats[] = {{L"0.5", 0.5f}, {L"-1e3", -1000.0f}, {L"25", 25.0f}, {L".25", 0.25f}};
    for (const auto& c : floats) {
        float out = 0;
        EXPECT_TRUE(Converts(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value);
    }
    for (const wchar_t* bad : {L"12abc", L" 12", L"12 ", L"", L"1.5", L"2147483648", L"0x10",
                               L"+-1", L"\u0661"}) {
        // The preset 99 shows that a refused text leaves the output alone. 2147483648 is one more
        // than the largest 32-bit integer, and U+0661 is a digit in Unicode but not an ASCII one.
        int out = 99;
        EXPECT_FALSE(Converts(bad, out)) << bad;
        EXPECT_EQ(out, 99);
    }
    // Non-finite values and values beyond the float range are no numbers a setting can hold.
    for (const wchar_t* bad : {L"1.5x", L" 1", L"", L"1,5", L"1e", L"nan", L"-nan", L"inf",
                               L"-inf", L"infinity", L"NAN", L"1e39", L"-1e39"}) {
        // The largest float is about 3.4e38, so 1e39 has to be refused and not turned into
        // infinity.
        float out = 7;
        EXPECT_FALSE(Converts(bad, out)) << bad;
        EXPECT_EQ(out, 7) << bad;
    }
    bool flag = false;
    EXPECT_TRUE(Converts(L"1", flag) && flag);
    EXPECT_TRUE(Converts(L"0", flag) && !flag);
    // Only the exact texts 0 and 1 are accepted; "01" fails although its numeric value is 1.
    for (const wchar_t* bad : {L"true", L"2", L"", L"01", L"yes"}) {
        EXPECT_FALSE(Converts(bad, flag)) << bad;
    }
}

TEST(IniFile, TypedGettersReadTheFileOrTheDefault) {
    TempDir dir;
    const auto path = dir.Write("a.ini", "[Game]\nFlag=true\nOne=1\nCount=12abc\nTwelve=12\n");
    common::IniFile ini(path.wstring(), L"Game");
    bool flag = false;
    // The default stands in for a missing key only. A key that is present with unusable text
    // throws, whatever default was given.
    EXPECT_THROW(ini.GetValue(L"Flag", flag, false), common::bad_cast);
    ini.GetValue(L"One", flag, false);
    EXPECT_TRUE(flag);
    int count = 0;
    EXPECT_THROW(ini.GetValue(L"Count", count, 0), common::bad_cast);
    ini.GetValue(L"Twelve", count, 0);
    EXPECT_EQ(count, 12);
    ini.GetValue(L"Missing", count, -3);
    EXPECT_EQ(count, -3);
    std::wstring text;
    ini.GetValue(L"Missing", text, L"fallback");
    EXPECT_EQ(text, L"fallback");
}

TEST(IniFile, DefaultsAreWrittenAsTheSetterWritesValues) {
    EXPECT_EQ(common::ValueToText(0.04f), L"0.04");
    EXPECT_EQ(common::ValueToText(1.0f), L"1");
    EXPECT_EQ(common::ValueToText(0.1f), L"0.1");
    // Floats are written with up to seven significant digits, which keeps 0.04f as "0.04". The
    // price is the last bit in some cases: 0.3333333 reads back as the float just below 1.0f /
    // 3.0f.
    EXPECT_EQ(common::ValueToText(1.0f / 3.0f), L"0.3333333");
    EXPECT_EQ(common::ValueToText(-20), L"-20");
    EXPECT_EQ(common::ValueToText(true), L"1");

    TempDir dir;
    // The file does not exist yet, so the getters below have to use their defaults. The first
    // SetValue creates it.
    const auto path = dir / "a.ini";
    RecordingIniFile ini(path.wstring(), L"ScreenLogs");
    const int position[2] = {10, -20};
    int out[2];
    // The two defaults are joined to "10, -20", handed to GetString and then split again, which is
    // how -20 arrives in the second place.
    ini.GetArray(L"Position", out, 2, position);
    const float color[4] = {1.0f, 0.5f, 0.0f, 0.04f};
    float rgba[4];
    ini.GetArray(L"Color", rgba, 4, color);
    EXPECT_EQ(ini.defaults, (Strings{L"10, -20", L"1, 0.5, 0, 0.04"}));
    EXPECT_EQ(out[1], -20);
    EXPECT_EQ(rgba[3], 0.04f);

    ini.SetValue(L"Step", 0.04f);
    ini.SetValue(L"Scale", 1.0f);
    ini.SetValue(L"On", false);
    // Keys follow one another in the order they were set, below a section header written along
    // with the first. New lines end in CR LF, and 0.04f has the same text as in the defaults
    // above.
    EXPECT_EQ(ReadFileBytes(path), "[ScreenLogs]\r\nStep=0.04\r\nScale=1\r\nOn=0\r\n");
}

TEST(IniFile, ListGettersCountTheirItems) {
    TempDir dir;
    const auto path = dir.Write("a.ini",
                                "[s]\nThree=10, -20, 5\nOne=10\nCommas=1, 1, 0, 1\n"
                                "Semicolons=1;1;0;1\nBlanks=1 1 0 1\nMixed=1,,;; 1 ,0, 1\n"
                                "Double=1,,2\nBad=1,x\nWords=a; b,c\n");
    common::IniFile ini(path.wstring(), L"s");
    const int defaults[2] = {0, 0};
    // The third element is a guard: the calls pass a count of 2, so the 777 must survive.
    int values[3] = {0, 0, 777};
    try {
        // Values are stored while the list is being read, so 10 and -20 are already in place when
        // the third item raises the exception.
        ini.GetArray(L"Three", values, 2, defaults);
        ADD_FAILURE();
    } catch (const common::IniFile::getarray_exception& e) {
        EXPECT_EQ(e.GetMessage(), L"Too much values in array!");
    }
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], -20);
    EXPECT_EQ(values[2], 777);  // nothing stored past the count
    try {
        ini.GetArray(L"One", values, 2, defaults);
        ADD_FAILURE();
    } catch (const common::failure& e) {
        // The numbers in the message are the items found and the items wanted.
        EXPECT_EQ(e.GetMessage(), L"Number of values is incorrect (1/2)!");
    }
    // The count of two is right here, but the second item is no number, so the conversion error
    // comes through instead.
    EXPECT_THROW(ini.GetArray(L"Bad", values, 2, defaults), common::bad_cast);

    const float zero[4] = {};
    // Commas, semicolons and blanks all separate, and a run of them counts as one separator.
    // "1,,;; 1 ,0, 1" therefore has exactly four items.
    for (const wchar_t* key : {L"Commas", L"Semicolons", L"Blanks", L"Mixed"}) {
        float rgba[4];
        ini.GetArray(key, rgba, 4, zero);
        EXPECT_EQ(std::vector<float>(rgba, rgba + 4), (std::vector<float>{1, 1, 0, 1})) << key;
    }
    // The doubled comma does not produce an empty item: "1,,2" is the two values 1 and 2.
    ini.GetArray(L"Double", values, 2, defaults);
    EXPECT_EQ(values[1], 2);

    // Without a fixed count the vector is replaced, not extended, so the stale entry disappears. A
    // missing key leaves it empty.
    Strings words{L"stale"};
    ini.GetArray(L"Words", words);
    EXPECT_EQ(words, (Strings{L"a", L"b", L"c"}));
    ini.GetArray(L"Missing", words);
    EXPECT_TRUE(words.empty());
    std::vector<bool> flags;
    // The first item, 10, is a valid integer but no valid bool.
    EXPECT_THROW(ini.GetArray(L"Three", flags), common::bad_cast);
}

TEST(IniFile, SetStringRoundTripKeepsTheOtherLines) {
    TempDir dir;
    const auto path = dir.Write("VHT.ini",
                                "; comment\n[Game]\nLogFile=a.log\n\n[PlayerProfile]\n"
                                "Name=Old\n; note\n[Video]\nVSync=1\n");
    // The section is matched without regard to case, and the header in the file keeps its own
    // spelling.
    common::IniFile ini(path.wstring(), L"playerprofile");
    ini.SetString(L"Name", L"New \u00c9");
    std::wstring name;
    ini.GetString(name, L"NAME", L"");
    EXPECT_EQ(name, L"New \u00c9");
    // Only the Name line may differ from what was written above. Comments, the blank line, the
    // other sections and the plain LF line ends stay, and U+00C9 is stored as the UTF-8 bytes C3
    // 89.
    EXPECT_EQ(ReadFileBytes(path),
              "; comment\n[Game]\nLogFile=a.log\n\n[PlayerProfile]\n"
              "Name=New \xC3\x89\n; note\n[Video]\nVSync=1\n");

    Strings names;
    ini.GetSectionNames(names);
    EXPECT_EQ(names, (Strings{L"Game", L"PlayerProfile", L"Video"}));
    // The section is a plain member that later calls consult, so assigning it redirects the same
    // object to another part of the file.
    ini.section = L"Game";
    ini.SetString(L"UseJoystick", L"1");
    ini.GetSectionLines(names);
    EXPECT_EQ(names, (Strings{L"LogFile=a.log", L"UseJoystick=1"}));
    ini.GetKeyNames(names);
    EXPECT_EQ(names, (Strings{L"LogFile", L"UseJoystick"}));

    // The folder is missing, so the file cannot be created. Writing reports this with an
    // exception, while reading treats the file as empty and clears the list.
    common::IniFile nowhere((dir / "missing/VHT.ini").wstring(), L"s");
    try {
        nowhere.SetString(L"k", L"v");
        ADD_FAILURE();
    } catch (const common::exception& e) {
        EXPECT_EQ(e.GetMessage(), L"IniFile: Unable to set string");
    }
    nowhere.GetSectionNames(names);
    EXPECT_TRUE(names.empty());
}

// Flattens the pairs into "key=value" texts, so that one comparison covers keys, values and their
// order.
Strings Keys(const common::ROIniFile::Section& s) {
    Strings keys;
    for (const auto& pair : s.pairs) {
        keys.push_back(pair.key + L"=" + pair.value);
    }
    return keys;
}

TEST(ROIniFile, ParsesSectionsAndPairs) {
    // The second argument is the text to parse, so no file is read; the first merely names it.
    const common::ROIniFile ini(L"test.ini",
                                "top=1\r\n"
                                "[]\r\n"
                                "[First]\r\n"
                                "a=1\r\n"
                                "ab=2\r\n"
                                "  cd  =  three  ; comment\r\n"
                                "=x\r\n"
                                "no equals\r\n"
                                "; ef=commented\r\n"
                                "[x]\r\n"
                                "[Dup]\r\n"
                                "key=first\r\n"
                                "[dup]\r\n"
                                "key=second\r\n"
                                "[Empty]\r\n");
    const auto& sections = ini.Sections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].name, L"First");
    // The pair ahead of the headers joins the first named section, since "[]" opens none. The
    // one-letter key, the empty key, the line without an equals sign and the commented line yield
    // no pair. Blanks around key and value and the trailing comment are cut off.
    EXPECT_EQ(Keys(sections[0]), (Strings{L"top=1", L"ab=2", L"cd=three"}));
    EXPECT_EQ(sections[1].name, L"x");
    EXPECT_TRUE(sections[1].pairs.empty());
    EXPECT_EQ(Keys(sections[2]), (Strings{L"key=first"}));
    EXPECT_EQ(Keys(sections[3]), (Strings{L"key=second"}));

    Strings names;
    ini.GetSectionNames(names);
    EXPECT_EQ(names, (Strings{L"First", L"x", L"Dup", L"dup"}));

    common::ROIniFile lookups(L"test.ini", "[Sounds]\nVolume=0.5\n[Dup]\nkey=first\n[dup]\nkey=second\n");
    lookups.section = L"SOUNDS";
    float volume = 0;
    lookups.GetValue(L"volume", volume, 1.0f);
    EXPECT_EQ(volume, 0.5f);
    // Sections differing only in case stay separate in the list, but a lookup ignores case and
    // takes the first match, so the second one cannot be reached this way.
    lookups.section = L"DUP";
    std::wstring text;
    lookups.GetString(text, L"KEY", L"none");
    EXPECT_EQ(text, L"first");
    lookups.GetString(text, L"missing", L"none");
    EXPECT_EQ(text, L"none");
}

TEST(ROIniFile, ByteOrderMarkAndHeaderlessFiles) {
    // The three leading bytes are the UTF-8 byte order mark. Left in place, they would keep the
    // first line from starting with a bracket.
    const common::ROIniFile marked(L"bom.ini", "\xEF\xBB\xBF[Game]\nLogFile=a.log\n");
    ASSERT_EQ(marked.Sections().size(), 1u);
    EXPECT_EQ(marked.Sections()[0].name, L"Game");

    // With no header at all the pairs still need a home, so a single section with an empty name
    // holds them.
    const common::ROIniFile bare(L"bare.ini", "key=value\nother=2");
    ASSERT_EQ(bare.Sections().size(), 1u);
    EXPECT_EQ(bare.Sections()[0].name, L"");
    EXPECT_EQ(Keys(bare.Sections()[0]), (Strings{L"key=value", L"other=2"}));
}

TEST(ROIniFile, ReadsThroughTheFileSystemAndLogsWhatItCannotRead) {
    TempDir dir;
    const auto logPath = dir / "log.txt";
    // The log goes to a file in the temporary folder so that its lines can be read back below.
    debug::LogFile::Instance().Open(logPath.wstring());

    const common::ROIniFile early(L"Data/ok.ini");  // no file system yet
    EXPECT_TRUE(early.Sections().empty());

    // The file system has to be created before anything can be mounted on it. After the mount,
    // "Data/Sounds/schemes.ini" leads to the file of that name under the temporary "data" folder.
    poly::CreateVFS();
    poly::GetVFS().Mount(L"Data", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                      (dir / "data").wstring() + L"/")));
    dir.Write("data/Sounds/schemes.ini", "[Click]\r\nVolume=0.5\r\n");
    const common::ROIniFile ok(L"Data/Sounds/schemes.ini");
    ASSERT_EQ(ok.Sections().size(), 1u);
    EXPECT_EQ(Keys(ok.Sections()[0]), (Strings{L"Volume=0.5"}));

    const common::ROIniFile missing(L"Data/Sounds/effects.ini");
    EXPECT_TRUE(missing.Sections().empty());
    // The byte FF cannot occur in UTF-8. The whole text is rejected for it, so not even the Game
    // section remains.
    const common::ROIniFile badBytes(L"bad.ini", "[Game]\nName=\xFF\n");
    EXPECT_TRUE(badBytes.Sections().empty());

    // The log is still open at this point, so the entries must have reached the file without
    // waiting for it to be closed.
    const std::string log = ReadFileBytes(logPath);
    for (const char* name : {"Data/ok.ini", "Data/Sounds/effects.ini", "bad.ini"}) {
        EXPECT_NE(log.find("Error while parsing ini-file \"" + std::string(name) + "\"\n"),
                  std::string::npos)
            << name << "\n" << log;
    }
    EXPECT_EQ(log.find("schemes.ini"), std::string::npos);
}

TEST(StringTable, ReadsTheTextsOfTheCurrentLanguage) {
    // The table is a single shared instance that keeps its language and contents. The two checks
    // that follow hold only while nothing earlier in the same process has opened it or changed its
    // language.
    common::StringTable& table = common::StringTable::Instance();
    EXPECT_EQ(table.language, L"English");
    EXPECT_EQ(table.GetString(2000), L"");  // not opened yet

    TempDir dir;
    const auto path = dir.Write("Locale.lng",
                                "[English]\r\n2000=Pause\r\n2001=Loading...\r\n"
                                "[Deutsch]\r\n2000=Pause (angehalten)\r\n3000=\u00fcberall\r\n");
    table.Open(path.wstring());
    EXPECT_EQ(table.GetString(2000), L"Pause");
    EXPECT_EQ(table.GetString(2001), L"Loading...");
    EXPECT_EQ(table.GetString(3000), L"");  // not taken from another language
    // Changing the language takes effect at the next lookup, without opening the file again.
    table.language = L"Deutsch";
    EXPECT_EQ(table.GetString(2000), L"Pause (angehalten)");
    EXPECT_EQ(table.GetString(3000), L"\u00fcberall");
    EXPECT_EQ(table.GetString(2001), L"");
}

}  // namespace
