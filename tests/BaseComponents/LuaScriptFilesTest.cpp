/*
 * Runs scripts that come from files, through the game's DoFile and the script-side dofile,
 * loadfile and require, and checks the log files that the profiler writes. The fixture mounts a
 * temporary folder into the virtual file system for each test, so that a path such as
 * Scripts/ok.lua resolves inside it, and adds two mounts whose streams fail while being read.
 * Tests write their files, run them on the fixture's state and read the outcome from globals, the
 * stack and Alerts(). Alerts pile up in order, so their indexes follow the order of the calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "LuaTestSupport.h"
#include "poly/ContextHelpers.h"
#include "Platform/win32/Time.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

using luatest::Alerts;
using polytest::Folder;
using Messages = std::vector<std::string>;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A stream whose second read fails, as a damaged pack entry does, or throws what no handler
// knows.
class FailingStream : public poly::PolyStream::Impl {
public:
    explicit FailingStream(bool oddly) : m_oddly(oddly) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        // The first read delivers six bytes of valid Lua although GetSize promises 100. The loader
        // has to read again, and so meets the failure when part of the chunk is already taken.
        if (m_reads++ == 0) {
            const char text[] = "x = 1\n";
            std::memcpy(buffer, text, std::min(count, sizeof text - 1));
            return sizeof text - 1;
        }
        if (m_oddly) {
            // An int matches no handler for a class of exception, only catch (...), so it tests
            // the last resort of the loaders.
            throw 7;
        }
        // The error carries a path of its own. Reports therefore name Scripts/damaged.lua,
        // although the tests ask for Broken/damaged.lua.
        throw common::read_write_error(L"Scripts/damaged.lua", 0);
    }
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t, int) override { return 0; }
    std::int64_t Tell() override { return 0; }
    std::int64_t GetSize() override { return 100; }
    std::FILE* GetFile() override { return nullptr; }

private:
    bool m_oddly;
    int m_reads = 0;
};

class FailingFolder : public poly::PolyContext_Impl_CRT {
public:
    // The path goes to the ordinary folder context, which keeps handling everything but the
    // opening of streams.
    FailingFolder(const std::wstring& path, bool oddly) : PolyContext_Impl_CRT(path), m_oddly(oddly) {}
    // The requested path is ignored: any name under such a mount opens, and the failure comes from
    // reading, not from opening.
    common::counted_ptr<poly::PolyStream::Impl> OpenStream(const poly::PolyPath&,
                                                           unsigned) override {
        return common::counted_ptr<poly::PolyStream::Impl>(new FailingStream(m_oddly));
    }

private:
    bool m_oddly;
};

// The working folder mounted as "." and its "Scripts" folder as "Scripts", as at start-up.
class ScriptFiles : public ::testing::Test {
protected:
    // dir and state are members, so both exist before this body runs. The state is thus older than
    // these mounts and can find files through them only at the time a script is loaded. CreateVFS
    // comes first because the mounts go into the file system it sets up.
    ScriptFiles() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"./", Folder(dir.Path()));
        std::filesystem::create_directories(dir / "Scripts");
        poly::GetVFS().Mount(L"Scripts", Folder(dir / "Scripts"));
        poly::GetVFS().Mount(L"Broken", poly::PolyContext(new FailingFolder(dir.Path().wstring(), false)));
        poly::GetVFS().Mount(L"Odd", poly::PolyContext(new FailingFolder(dir.Path().wstring(), true)));
    }

    void Write(const std::string& name, const std::string& text) { dir.Write(name, text); }

    // Dumps `function` compiled to the file.
    void WriteCompiled(const std::string& name, const std::wstring& function) {
        // The function goes through the global f, which stays set afterwards, and the stack is
        // emptied at the end, so call this before leaving values on it. The string is built from a
        // pair of iterators because compiled code contains zero bytes.
        state.DoString(L"f = " + function, L"x");
        state.GetGlobal("f");
        scripts::ByteArray bytes;
        state.DumpFunction(bytes, -1);
        state.SetTop(0);
        Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Declared before state and therefore destroyed after it: the folder is still there while the
    // state closes.
    testsupport::TempDir dir;
    luatest::AlertedState state;
};

TEST_F(ScriptFiles, DoFileRunsOrReportsEveryFailure) {
    Write("Scripts/ok.lua", "loaded = (loaded or 0) + 1 return 'r1', 'r2'");
    Write("Scripts/syntax.lua", "x = = 1");
    Write("Scripts/runtime.lua", "\nerror('at run time')");
    state.DoFile(L"Scripts/ok.lua");
    // The results of the file stay on the stack, all of them, for the caller to read or drop.
    EXPECT_EQ(state.GetTop(), 2);
    EXPECT_EQ(state.ToString(1) + state.ToString(2), "r1r2");
    EXPECT_TRUE(Alerts().empty());
    state.SetTop(0);

    state.DoFile(L"Scripts/missing.lua");
    state.DoFile(L"Scripts/syntax.lua");
    state.DoFile(L"Scripts/runtime.lua");
    state.DoFile(L"Nowhere/x.lua");
    state.DoFile(L"Broken/damaged.lua");
    // ASSERT rather than EXPECT, as the checks below index five entries.
    ASSERT_EQ(Alerts().size(), 5u);
    // No script runs: the position is empty.
    EXPECT_TRUE(Contains(Alerts()[0], "missing.lua\nFileOpen error")) << Alerts()[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole text.
    EXPECT_EQ(Alerts()[1].rfind("Scripts/syntax.lua:1:", 0), 0u) << Alerts()[1];
    EXPECT_EQ(Alerts()[2], "Scripts/runtime.lua:2: at run time");
    // No mount is called Nowhere, and the report differs from the FileOpen error of a file that is
    // missing inside a mounted folder.
    EXPECT_EQ(Alerts()[3], "Nowhere/x.lua\nPath not found");
    EXPECT_EQ(Alerts()[4], "Scripts/damaged.lua\nReadWrite error");
    // Only ok.lua touches this counter, and it ran once; none of the five failures ran it again.
    EXPECT_EQ(state.Global("loaded"), "1");
}

// The outcomes fall into three groups. A file that cannot be opened or read raises an error that
// pcall catches, with no alert. A missing or non-string argument gives an alert and no values. A
// script that does not compile or run makes dofile alert and return a single nil, whereas loadfile
// treats text that does not compile like a bad argument and returns nothing.
TEST_F(ScriptFiles, ScriptSideLoadersFollowTheFailureTable) {
    Write("Scripts/ret.lua", "return 1, 2");
    Write("Scripts/syntax.lua", "x = = 1");
    Write("Scripts/runtime.lua", "error('boom')");
    const struct {
        const char* code;
        const char* result;
        Messages alerts;
    } cases[] = {
        {"result = select('#', dofile('Scripts/ret.lua')) .. select('#', dofile('Scripts/ret.lua', 'x'))",
         "22", {}},
        {"local ok, m = pcall(dofile, 'Scripts/missing.lua') "
         "result = tostring(ok) .. tostring(m:find('FileOpen error') ~= nil)",
         "falsetrue", {}},
        {"result = select('#', dofile())", "0", {"Incorrect argument"}},
        {"result = select('#', dofile(5))", "0", {"Incorrect argument"}},
        {"result = select('#', dofile('Scripts/runtime.lua')) .. tostring(dofile('Scripts/runtime.lua'))",
         "1nil", {"Scripts/runtime.lua:1: boom", "Scripts/runtime.lua:1: boom"}},
        {"result = select('#', dofile('Scripts/syntax.lua'))", "1",
         {"Scripts/syntax.lua:1: unexpected symbol near '='"}},
        {"local a, b = loadfile('Scripts/ret.lua')() result = a + b", "3", {}},
        {"local ok, m = pcall(loadfile, 'Scripts/missing.lua') result = tostring(ok)", "false", {}},
        {"result = select('#', loadfile('Scripts/syntax.lua'))", "0", {"Incorrect argument"}},
        {"result = select('#', loadfile())", "0", {"Incorrect argument"}},
        {"result = select(2, pcall(loadfile, 'Broken/damaged.lua'))",
         "Scripts/damaged.lua\nReadWrite error", {}},
        {"result = select(2, pcall(dofile, 'Broken/damaged.lua'))",
         "Scripts/damaged.lua\nReadWrite error", {}},
        // Raised at the script line that asked for the file.
        {"result = select(2, pcall(function() return dofile('Odd/damaged.lua') end))",
         "[string \"test\"]:1: Unknown exception", {}},
    };
    for (const auto& c : cases) {
        // Each case is compared with the whole list, so alerts of the case before must not remain.
        Alerts().clear();
        EXPECT_EQ(state.Eval(c.code), c.result) << c.code;
        EXPECT_EQ(Alerts(), c.alerts) << c.code;
    }
}

TEST_F(ScriptFiles, LoadsScriptsFromInsidePacks) {
    std::string big = "big = true --";
    // The padding sits behind the comment mark, so the script grows to 50000 bytes and still does
    // nothing but set big.
    big.resize(50000, 'x');
    testzip::Layout layout;
    Write("Mission.pack", testzip::Build({{"ai/", ""},
                                          {"ai/stored.lua", "return 'stored'"},
                                          {"ai/deflated.lua", "return 'deflated', ...", true},
                                          {"ai/big.lua", big, true},
                                          {"ai/syntax.lua", "x = = 1", true},
                                          {"ai/broken.lua", "return 'broken' -- padding", true}},
                                         {}, &layout));
    // Damage the deflated data of the last entry.
    std::string pack = testsupport::ReadFileBytes(dir / "Mission.pack");
    // layout.data holds where the data of each entry starts, and broken.lua is the last entry. A
    // deflate stream begins with three header bits; 0xff sets them all, which announces block type
    // 3, a reserved value, so inflating fails at the very first block.
    pack[layout.data.back()] = '\xff';
    pack[layout.data.back() + 1] = '\xff';
    Write("Mission.pack", pack);
    // Mounted after the damage is written. Only entry data was changed, so the pack still mounts
    // and its other entries still load.
    poly::MountPackFile((dir / "Mission.pack").wstring());

    // The deflated script returns two values, 'deflated' and the '!' passed to it, but the
    // concatenation keeps only the first.
    EXPECT_EQ(state.Eval("result = dofile('Mission.pack/ai/stored.lua') .. "
                         "loadfile('Mission.pack/ai/deflated.lua')('!')"),
              "storeddeflated");
    state.DoFile(L"Mission.pack/ai/big.lua");
    EXPECT_EQ(state.Global("big"), "true");
    state.SetTop(0);
    EXPECT_TRUE(Alerts().empty());

    state.DoFile(L"Mission.pack/ai/syntax.lua");
    state.DoFile(L"Mission.pack/ai/missing.lua");
    state.DoFile(L"Mission.pack/ai/broken.lua");
    ASSERT_EQ(Alerts().size(), 3u);
    EXPECT_EQ(Alerts()[0], "Mission.pack/ai/syntax.lua:1: unexpected symbol near '='");
    EXPECT_TRUE(Contains(Alerts()[1], "missing.lua\nFileOpen error")) << Alerts()[1];
    EXPECT_TRUE(Contains(Alerts()[2], "broken.lua\nReadWrite error")) << Alerts()[2];
    // tostring looks only at its first argument, so the message that follows pcall's false is
    // dropped and two failures read falsefalse.
    EXPECT_EQ(state.Eval("result = tostring(pcall(dofile, 'Mission.pack/ai/broken.lua')) .. "
                         "tostring(pcall(loadfile, 'Mission.pack/ai/missing.lua'))"),
              "falsefalse");
}

TEST_F(ScriptFiles, ReadsFilesInBlocks) {
    for (const std::size_t size : {std::size_t(16384), std::size_t(40000)}) {
        std::string text = "blocks = " + std::to_string(size) + " --";
        // Padding to one byte less and then adding the newline gives the exact size: 16383 + 1 =
        // 16384, then 39999 + 1 = 40000. The global holds the size of its own file, so the second
        // pass cannot succeed on the value left by the first.
        text.resize(size - 1, 'x');
        text += '\n';
        Write("Scripts/big.lua", text);
        state.DoFile(L"Scripts/big.lua");
        EXPECT_EQ(state.Global("blocks"), std::to_string(size));
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ScriptFiles, CompiledFilesAreRefusedByEveryLoader) {
    WriteCompiled("Scripts/compiled.lua", L"function() hacked = true end");
    WriteCompiled("lualib/lua/compiled.lua", L"function() hacked = true end");
    state.DoFile(L"Scripts/compiled.lua");
    // loadfile returns nothing and dofile returns one nil, hence 0 and 1.
    EXPECT_EQ(state.Eval("result = select('#', loadfile('Scripts/compiled.lua')) .. "
                         "select('#', dofile('Scripts/compiled.lua'))"),
              "01");
    // require raises its error into the pcall instead of reporting it. That is why only three
    // alerts are expected below: from DoFile, loadfile and dofile.
    EXPECT_EQ(state.Eval("result = select(2, pcall(require, 'compiled'))"),
              "error loading module 'compiled' from file './lualib/lua/compiled.lua':\n\t"
              "./lualib/lua/compiled.lua: precompiled chunks are not accepted");
    const std::string refused = "Scripts/compiled.lua: precompiled chunks are not accepted";
    EXPECT_EQ(Alerts(), (Messages{refused, refused, refused}));
    EXPECT_EQ(state.Global("hacked"), "nil");
}

TEST_F(ScriptFiles, RequireFindsLuaTextThroughTheFileSystemOnly) {
    Write("lualib/lua/ai/helpers.lua", "count = (count or 0) + 1 return {answer = 42}");
    Write("Media/Scripts/common.lua", "return 'common'");
    // The dot in the module name becomes a folder separator. The file runs once and the second
    // require returns the remembered table, so the parts are 42, 42, a count of 1 and common.
    EXPECT_EQ(state.Eval("result = require('ai.helpers').answer .. require('ai.helpers').answer "
                         ".. count .. require('common')"),
              "42421common");

    // Native modules cannot be reached, whatever the script sets.
    Write("socket.so", "\x7f" "ELF");
    Write("lualib/lib/socket.dll", "MZ");
    // The script sets package.cpath to patterns that match both files just written, yet the
    // message lists only the two places for Lua text: the setting is not consulted.
    EXPECT_EQ(state.Eval("package.cpath = './?.so;./lualib/lib/?.dll' "
                         "result = select(2, pcall(require, 'socket'))"),
              "module 'socket' not found:\n"
              "\tno file './lualib/lua/socket.lua'\n"
              "\tno file './Media/Scripts/socket.lua'");
    EXPECT_EQ(state.Eval("result = tostring(package.loadlib)"), "nil");

    // Names that would leave the file system's folders name no module.
    Write("outside.lua", "escaped = true");
    // Both patterns lead to the existing outside.lua, one by climbing out of Scripts and one
    // through the full path of the folder. The failure therefore comes from refusing the names,
    // not from a missing file.
    EXPECT_EQ(state.Eval("package.path = 'Scripts/../?.lua;FS/" + dir.Path().string() +
                         "/?.lua' result = tostring(pcall(require, 'outside'))"),
              "false");
    EXPECT_EQ(state.Global("escaped"), "nil");
    // The streamed Alerts()[0] is evaluated only when the check fails, and then the list has an
    // element.
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
}

// One profile line: time, type, depth, source, name, caller.
struct ProfileLine {
    double time;
    char type;
    int depth;
    // Joined by ReadProfile from three captures as name:first line,last line, for example
    // @Scripts/ai.lua:1,3.
    std::string source;
    std::string name;
    std::string caller;
};

// Returns the lines in file order and hands the header back through the second argument. A line of
// the wrong form is reported as a failure and left out, so the caller's count then differs too;
// the ASSERT macros cannot be used here because they need a function that returns void.
std::vector<ProfileLine> ReadProfile(const std::filesystem::path& file, std::string& header) {
    std::ifstream in(file);
    std::getline(in, header);
    std::vector<ProfileLine> lines;
    // Line numbers may be negative because Lua gives -1 for functions that are not written in Lua.
    // The raw string has its own delimiter since the pattern itself contains a parenthesis
    // followed by a quote.
    const std::regex form(R"re(^(\d+\.\d{6})\t([CRT])\t(-?\d+)\t"([^"]*)":(-?\d+),(-?\d+)\t"([^"]*)"\t"([^"]*)":(-?\d+)$)re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, form)) << line;
        if (!m.empty()) {
            lines.push_back({std::stod(m[1]), m.str(2)[0], std::stoi(m[3]),
                             m.str(4) + ":" + m.str(5) + "," + m.str(6), m[7],
                             m.str(8) + ":" + m.str(9)});
        }
    }
    return lines;
}

TEST_F(ScriptFiles, ProfilerWritesOneLinePerCallAndReturn) {
    state.DoString(L"function work()\n"
                   "  return 1\n"
                   "end\n"
                   "SetProfilingLog('ai')\n"
                   "ResumeProfiling()\n"
                   "work()\n"
                   "PauseProfiling()\n"
                   "work()\n"
                   "ResumeProfiling(3)\n"
                   "work()\n"
                   "StopProfiling()\n",
                   L"@Scripts/ai.lua");
    EXPECT_TRUE(Alerts().empty());
    std::string header;
    const std::vector<ProfileLine> lines = ReadProfile(dir / "Profiling" / "ai.log", header);
    EXPECT_EQ(header, "time\ttype\tstack\tsource\tname\tcalled");
    // ResumeProfiling's own return, work, PauseProfiling; again with depth 3; StopProfiling.
    const struct {
        char type;
        int depth;
        const char* name;
    } expected[] = {{'R', 1, "ResumeProfiling"}, {'C', 1, "work"}, {'R', 1, "work"},
                    {'C', 1, "PauseProfiling"},  {'R', 3, "ResumeProfiling"},
                    {'C', 3, "work"},            {'R', 3, "work"},
                    {'C', 3, "StopProfiling"}};
    // The loop indexes both lists with the same counter, so it must not start if their lengths
    // differ.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].type, expected[i].type) << i;
        EXPECT_EQ(lines[i].depth, expected[i].depth) << i;
        EXPECT_EQ(lines[i].name, expected[i].name) << i;
        // Equal times are allowed, since quick calls can fall within the same microsecond of the
        // six printed decimals.
        EXPECT_LE(i == 0 ? 0.0 : lines[i - 1].time, lines[i].time);
    }
    EXPECT_EQ(lines[1].source, "@Scripts/ai.lua:1,3");
    EXPECT_EQ(lines[1].caller, "@Scripts/ai.lua:6");
    EXPECT_EQ(lines[5].caller, "@Scripts/ai.lua:10");
}

TEST_F(ScriptFiles, ProfileFilesStayInTheProfilingFolder) {
    Alerts().clear();
    // Both names mean the same file, because .log is added only where it is missing. The second
    // argument, true, appends to what is there.
    EXPECT_EQ(state.Eval("SetProfilingLog('first.log') StopProfiling() "
                         "SetProfilingLog('first', true) ResumeProfiling() StopProfiling() "
                         "result = 'done'"),
              "done");
    const std::string twice = testsupport::ReadFileBytes(dir / "Profiling" / "first.log");
    EXPECT_EQ(twice.find("time\t"), 0u);
    EXPECT_EQ(twice.find("time\t", 1), std::string::npos);  // appending wrote no header
    EXPECT_TRUE(Contains(twice, "\"StopProfiling\""));
    // Without the second argument the file starts again, and as profiling is never resumed only
    // the header remains.
    state.DoString(L"SetProfilingLog('first') StopProfiling()", L"x");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "Profiling" / "first.log"),
              "time\ttype\tstack\tsource\tname\tcalled\n");
    state.DoString(L"SetProfilingLog('x.txt', true) StopProfiling()", L"x");
    EXPECT_TRUE(std::filesystem::exists(dir / "Profiling" / "x.txt.log"));

    // Only a plain file name is accepted: separators, a drive colon, a leading dot and the empty
    // name are refused. The last entry passes through two levels of escaping, C++ and then Lua,
    // and arrives as a, one backslash, b.
    for (const char* name : {"../escape", "sub/name", "C:name", "..", "", ".hidden", "a\\\\b"}) {
        EXPECT_EQ(state.Eval(std::string("result = select(2, pcall(SetProfilingLog, '") + name +
                             "'))"),
                  "Incorrect parameter")
            << name;
    }
    EXPECT_EQ(state.Eval("result = select(2, pcall(SetProfilingLog))"), "Incorrect parameter");
    // Called from a script function the error gets that line in front; called by pcall directly,
    // as above, there is no script line to name.
    EXPECT_EQ(state.Eval("result = select(2, pcall(function() SetProfilingLog(1) end))"),
              "[string \"test\"]:1: Incorrect parameter");
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.log"));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ScriptFiles, ProfilingTimeCountsFromTheStateCreation) {
    state.DoString(L"t0 = GetProfilingTime() ResumeProfiling() PauseProfiling()", L"x");
    win32::Sleep(5);
    // The time is in seconds. After a sleep of 5 ms the check asks for 4 ms, which leaves room for
    // the coarseness of the timers.
    EXPECT_EQ(state.Eval("result = tostring(GetProfilingTime() - t0 >= 0.004)"), "true");
    EXPECT_FALSE(std::filesystem::exists(dir / "Profiling"));  // no log: resuming did nothing
}

}  // namespace
