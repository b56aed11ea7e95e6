// The script file functions over a fresh file system: listings, existence tests, saved data, and
// the paths that must not leave the mounted data folders.

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "ScriptTestSupport.h"
#include "support/LogCapture.h"

namespace {

using luatest::Alerts;
using scripttest::ScriptTest;

// A start position of 0 lets rfind match at index 0 or not at all, so this is a prefix test that
// never scans the rest of the text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Expects a listing that holds files but no folders, ordered by UTF-16 units whatever order the
// files were made in.
TEST_F(ScriptTest, EnumerateFilesListsTheFolderFilesPrefixedInCodeUnitOrder) {
    // U+1F600 is two UTF-16 units from D83D on: it sorts before U+FF21, above it as a code point.
    for (const char* name : {"b.lua", "a.lua", "A.lua", "\xEF\xBC\xA1.lua", "\xF0\x9F\x98\x80.lua"}) {
        // The names are written out of order, so a sorted result has to come from the function.
        dir.Write(std::string("Scripts/") + name, "x = 1\n");
    }
    // The folder "sub" serves twice: it must not show up in the listing of "Scripts", and listing
    // it must give an empty table.
    std::filesystem::create_directories(dir / "Scripts" / "sub");
    // The second argument is put before each name with a slash, so "Scripts" and "a.lua" give
    // "Scripts/a.lua"; without it the names come bare. The length operator on "sub" would raise an
    // error on nil, so 0 also proves that a table came back.
    Run(R"(
        names = EnumerateFiles("Scripts", "Scripts")
        list = table.concat(names, "|")
        bare = table.concat(EnumerateFiles("Scripts"), "|")
        empty = #EnumerateFiles("Scripts/sub")
    )");
    // 'A' (0x41) comes before 'a' (0x61), so case counts. The last two names would change places
    // if the UTF-8 bytes were compared, since EF is below F0.
    EXPECT_EQ(lua.Global("list"),
              "Scripts/A.lua|Scripts/a.lua|Scripts/b.lua|Scripts/\xF0\x9F\x98\x80.lua|Scripts/\xEF\xBC\xA1.lua");
    EXPECT_EQ(lua.Global("bare"), "A.lua|a.lua|b.lua|\xF0\x9F\x98\x80.lua|\xEF\xBC\xA1.lua");
    EXPECT_EQ(lua.Global("empty"), "0");
    EXPECT_TRUE(Alerts().empty());
}

// Separates three answers: true, false, and no value at all when the arguments name no path.
TEST_F(ScriptTest, IsFileExistsAnswersOnlyForANamedPath) {
    dir.Write("Scripts/a.lua", "x = 1\n");
    // select('#', ...) counts returned values, which tells "nothing" from nil or false. An empty
    // name, an empty folder, a number and a missing argument each count 0; the 5 is refused
    // although Lua could turn it into a string.
    Run(R"(
        counts = {select('#', IsFileExists("")), select('#', IsFileExists("a.lua", "")),
                  select('#', IsFileExists(5)), select('#', IsFileExists())}
        counted = table.concat(counts, ",")
        direct, inFolder, missing = IsFileExists("Scripts/a.lua"), IsFileExists("a.lua", "Scripts"),
                                    IsFileExists("b.lua", "Scripts")
    )");
    EXPECT_EQ(lua.Global("counted"), "0,0,0,0");
    EXPECT_EQ(lua.Global("direct"), "true");
    EXPECT_EQ(lua.Global("inFolder"), "true");
    EXPECT_EQ(lua.Global("missing"), "false");
}

// Round trip through a file: what is saved from Lua must compare equal once loaded, with the path
// given whole or split into name and folder.
TEST_F(ScriptTest, SavedDataComesBackEqualAndTheSaveFolderIsMadeOnFirstUse) {
    // Guards the premise: the fixture mounts "ScriptData" without making the folder, so the first
    // save has to create it and "Demo" below it.
    ASSERT_FALSE(std::filesystem::exists(dir / "ScriptData"));
    // The table holds what is easily lost in text: a hole at index 3, a zero byte inside a string,
    // and a nested table with index 2 but no index 1. The first save splits the path and its load
    // joins it; the second pair does the reverse.
    Run(R"(
        original = {10, 20, nil, "four", name = "A\0B", nested = {flag = true, [2] = 2.5}}
        SaveToXml(original, "mission.xml", "ScriptData/Demo")
        loaded = LoadFromXml("ScriptData/Demo/mission.xml")
        SaveToXml(7, "ScriptData/number.xml")
        number = LoadFromXml("number.xml", "ScriptData")
    )");
    // The message after << is evaluated only when the assertion fails, so front() is not reached
    // on an empty list.
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_TRUE(std::filesystem::exists(dir / "ScriptData" / "Demo" / "mission.xml"));
    // Lua compares tables by identity, so both are read into LuaValue objects, which compare by
    // content.
    scripts::LuaValue original;
    scripts::LuaValue loaded;
    lua.GetGlobal("original");
    original.ReadFromStack(lua, -1);
    lua.GetGlobal("loaded");
    loaded.ReadFromStack(lua, -1);
    EXPECT_EQ(original, loaded);
    // Stops here unless the value is a table, because the next line asks for the table type.
    ASSERT_EQ(loaded.Which(), scripts::LuaValue::KindTable);
    // The hole is counted: 10, 20, nil and "four" make 4, which keeps "four" at its index.
    EXPECT_EQ(loaded.Get<scripts::LuaValue::TableType>().Numbered.size(), 4u);
    EXPECT_EQ(Number("number"), 7.0);
}

// A function saves without an alert but loads as nil, and the log says which file held it.
TEST_F(ScriptTest, AStoredFunctionReadsBackNilWithALogLineNamingTheFile) {
    testsupport::LogCapture log(dir / "game.log");
    // In "deep" the only element is a function, so the loaded table has length 0. The last line
    // loads g.xml twice, once to count the values and once for the type; "1nil" means one value
    // that is nil, unlike the missing file, which returns none.
    Run(R"(
        SaveToXml({f = function() return 1 end, n = 2, deep = {function() end}}, "ScriptData/f.xml")
        SaveToXml(function() end, "ScriptData/g.xml")
        t = LoadFromXml("ScriptData/f.xml")
        f, n, deep = type(t.f), t.n, #t.deep
        g = select('#', LoadFromXml("ScriptData/g.xml")) .. type(LoadFromXml("ScriptData/g.xml"))
    )");
    debug::LogFile::Instance().Close();
    ASSERT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(lua.Global("f"), "nil");
    EXPECT_EQ(lua.Global("n"), "2");
    EXPECT_EQ(lua.Global("deep"), "0");
    EXPECT_EQ(lua.Global("g"), "1nil");
    const std::string text = log.Contents();
    // f.xml holds two functions yet gives one line, so the line is per load and not per function.
    // g.xml gives two because it was loaded twice.
    EXPECT_EQ(testsupport::CountOf(text, "LoadFromXml: ScriptData/f.xml holds compiled functions"), 1u) << text;
    EXPECT_EQ(testsupport::CountOf(text, "LoadFromXml: ScriptData/g.xml holds compiled functions"), 2u) << text;
}

// Two kinds of failure: a missing file is reported as an alert and the script goes on, while
// missing arguments raise a Lua error that pcall can catch.
TEST_F(ScriptTest, AMissingFileIsReportedUnderTheFunctionsNameAndReturnsNothing) {
    Run("count = select('#', LoadFromXml('ScriptData/none.xml'))");
    EXPECT_EQ(lua.Global("count"), "0");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(StartsWith(Alerts()[0], "LoadFromXml: Error in Lua(")) << Alerts()[0];
    Run("ok, message = pcall(LoadFromXml) okSave, messageSave = pcall(SaveToXml, 1)");
    // The match is exact, so the raised message carries no chunk name or position in front.
    EXPECT_EQ(lua.Global("message"), "Incorrect argument");
    EXPECT_EQ(lua.Global("messageSave"), "Incorrect argument");
}

// Each call must give one alert under its own name, return nothing and leave no file or folder
// behind.
TEST_F(ScriptTest, PathsLeavingTheDataFoldersAndSavesOutsideScriptDataAreRefused) {
    // Both files exist, so a refusal here cannot be mistaken for a file that was not found.
    dir.Write("secret.txt", "<LuaData/>");
    dir.Write("Scripts/a.lua", "x = 1\n");
    // The first ten calls read: they climb with "..", start with "./", are absolute, name a drive,
    // or go through the "FS" mount to the host file system. The rest save outside "ScriptData" or
    // name that folder without a file. The backslashes are halved by C++ and again by Lua, which
    // leaves \etc.
    const char* calls[] = {
        "IsFileExists('../secret.txt', 'Scripts')",
        "IsFileExists('a.lua', 'Scripts/..')",
        "IsFileExists('./secret.txt')",
        "LoadFromXml('/etc/passwd')",
        "LoadFromXml('FS/etc/passwd')",
        "LoadFromXml('passwd', 'FS/etc')",
        "LoadFromXml('C:/secret.txt')",
        "EnumerateFiles('..')",
        "EnumerateFiles('FS')",
        "EnumerateFiles('\\\\etc')",
        "SaveToXml(1, 'Scripts/x.xml')",
        "SaveToXml(1, 'x.xml', 'Scripts')",
        "SaveToXml(1, 'x.xml')",
        "SaveToXml(1, 'ScriptData')",
        "SaveToXml(1, '../x.xml', 'ScriptData')",
        "SaveToXml(1, 'x.xml', 'ScriptData/../Scripts')",
        "SaveToXml(1, 'FS/tmp/x.xml')",
        "SaveToXml(1, './ScriptData/x.xml')",
    };
    for (const char* call : calls) {
        // Cleared on every turn, so that the count of 1 below belongs to this call alone.
        Alerts().clear();
        Run(std::string("count = select('#', ") + call + ")");
        // The text before the first parenthesis is the function's name, with which its alert has
        // to begin.
        const std::string function = std::string(call).substr(0, std::string(call).find('('));
        ASSERT_EQ(Alerts().size(), 1u) << call;
        EXPECT_TRUE(StartsWith(Alerts()[0], function + ": Error in Lua(Refused path")) << Alerts()[0];
        EXPECT_EQ(lua.Global("count"), "0") << call;
    }
    // An alert alone would not prove that nothing was written. The last check also shows that a
    // refused save does not make the "ScriptData" folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "Scripts" / "x.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ScriptData"));
}

}  // namespace
