/*
 * Tests the effect preprocessor on its own, from source text to expanded text or error messages.
 * Preprocess sets up the macros and the include source, runs one source and returns a Result.
 * Lines then reduces the text to a form that is easy to compare, so blank lines and indentation do
 * not matter to most tests. MemoryIncludes stands in for the file system and counts open files,
 * which shows whether each one is closed again, even after an error.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/d3d9/d3dx/EffectPreprocessor.h"

namespace {

using d3d9::d3dx::EffectCompileError;
using d3d9::d3dx::EffectDiagnostics;
using d3d9::d3dx::EffectPreprocessor;
using d3d9::d3dx::IncludeSource;

// Include files held in memory; records what was opened and closed.
class MemoryIncludes : public IncludeSource {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    // Holds the address handed in as the includer's data for each entry of opened, in the same
    // order.
    std::vector<const void*> parents;
    // Files opened and not yet closed; it must be back at 0 after a run.
    int open = 0;

    // The caller gets a pointer into the string stored in files, not a copy, so an entry must not
    // be changed while a run is using it.
    bool Open(bool, const std::string& name, const void* parent, const void*& data,
              std::size_t& size) override {
        // The request is recorded before the lookup, so names that are not found appear in opened
        // too.
        opened.push_back(name);
        parents.push_back(parent);
        const auto f = files.find(name);
        // A failed open leaves the count alone, so it must not be followed by a Close.
        if (f == files.end()) return false;
        data = f->second.data();
        size = f->second.size();
        ++open;
        return true;
    }
    void Close(const void*) override { --open; }
};

// On failure text stays empty, because Run throws before its result is assigned; messages is
// filled in both cases.
struct Result {
    std::string text;
    std::string messages;
    bool failed = false;
};

Result Preprocess(const std::string& source, MemoryIncludes* includes = nullptr,
           const std::map<std::string, std::string>& macros = {}) {
    EffectDiagnostics diagnostics;
    EffectPreprocessor pp(diagnostics, includes);
    Result r;
    try {
        // Macros have to be defined before Run, since the conditions in the source depend on them.
        for (const auto& [name, value] : macros) pp.Define(name, value);
        r.text = pp.Run(source).text;
    } catch (const EffectCompileError&) {
        r.failed = true;
    }
    r.messages = diagnostics.Text();
    return r;
}

// The non-empty output lines joined by '|', without indentation.
std::string Lines(const std::string& text) {
    std::string out, line;
    // The added newline flushes the last line when the text does not end in one.
    for (char c : text + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        // Lines that are empty or hold just spaces are dropped. Spaces at the end of other lines
        // are kept and count in a comparison.
        const std::size_t f = line.find_first_not_of(' ');
        if (f != std::string::npos) out += (out.empty() ? "" : "|") + line.substr(f);
        line.clear();
    }
    return out;
}

TEST(EffectPreprocessor, ExpandsMacros) {
    // Lines joins the output with '|', so "a|d|f" means three lines: a comment that spans a line
    // end leaves the break in place. Macro arguments spread over two lines come out on one. A and
    // B, defined as each other, expand back to A and stop there.
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"#define N 4\nfloat a[N];", "float a[4];"},
        {"#define F(x, y) ((x) * (y))\nF(a + 1, b)", "((a + 1) * (b))"},
        {"#define F(x) x\nF(F(1))", "1"},
        {"#define S(x) #x\nS(a \"b\")", "\"a \\\"b\\\"\""},
        {"#define CAT(a, b) a##b\nCAT(tex, 0) CAT(, x) CAT(y, )", "tex0 x y"},
        {"#define A B\n#define B A\nA", "A"},
        {"#define F(x) [x]\nF(1,\n) F", "F(1,\n) F"},
        {"#define F(x, y) x y\nF(1,\n  2) after", "1 2 after"},
        {"#define E\n#undef E\n#ifdef E\nyes\n#else\nno\n#endif", "no"},
        {"a /* b\n c */ d // e\nf", "a|d|f"},
        {"#define LONG 1 + \\\n 2\nLONG", "1 + 2"},
    };
    for (const Case& c : cases) {
        const Result r = Preprocess(c.source);
        // Lines cannot return a newline, so an expected text that contains one marks a case that
        // has to fail.
        if (std::string(c.expected).find('\n') != std::string::npos) {
            EXPECT_TRUE(r.failed) << c.source;  // unterminated arguments
            continue;
        }
        EXPECT_FALSE(r.failed) << c.source << "\n" << r.messages;
        EXPECT_EQ(Lines(r.text), c.expected) << c.source;
    }
}

TEST(EffectPreprocessor, EvaluatesConditions) {
    // The conditions follow the rules of C. In (LEVEL << 4) | 1 == 33 the comparison binds first,
    // giving 32 | 0, which is true because it is not zero. A name that is not defined counts as 0,
    // 010 is octal, and the division by zero after 1 || is not carried out.
    struct Case {
        const char* condition;
        bool expected;
    } cases[] = {
        {"1", true},
        {"0", false},
        {"defined(GRAPH_DETAIL_HIGH)", true},
        {"defined GRAPH_DETAIL_LOW", false},
        {"!defined(GRAPH_DETAIL_LOW) && LEVEL >= 2", true},
        {"LEVEL * 2 + 1 == 5", true},
        {"(LEVEL << 4) | 1 == 33", true},
        {"UNDEFINED_NAME", false},
        {"0x10 == 16 && 010 == 8", true},
        {"LEVEL > 3 ? 1 : 0", false},
        {"1 || 1 / 0", true},
        {"-1 < 0 && ~0 == -1 && 7 % 4 == 3", true},
    };
    for (const Case& c : cases) {
        const std::string source =
            std::string("#if ") + c.condition + "\nyes\n#else\nno\n#endif\n";
        // GRAPH_DETAIL_HIGH has an empty value and still counts as defined.
        const Result r = Preprocess(source, nullptr, {{"GRAPH_DETAIL_HIGH", ""}, {"LEVEL", "2"}});
        EXPECT_FALSE(r.failed) << c.condition << "\n" << r.messages;
        EXPECT_EQ(Lines(r.text), c.expected ? "yes" : "no") << c.condition;
    }
}

TEST(EffectPreprocessor, ChoosesOneBranchOfElifChains) {
    const std::string source =
        "#if LEVEL == 0\nlow\n#elif LEVEL == 1\nnormal\n#elif LEVEL == 2\nhigh\n#else\nother\n"
        "#endif\n#ifndef LEVEL\nnever\n#endif\n";
    // The whole output is compared, so a second branch slipping through, or the #ifndef part,
    // would show up.
    EXPECT_EQ(Lines(Preprocess(source, nullptr, {{"LEVEL", "1"}}).text), "normal");
    EXPECT_EQ(Lines(Preprocess(source, nullptr, {{"LEVEL", "2"}}).text), "high");
    EXPECT_EQ(Lines(Preprocess(source, nullptr, {{"LEVEL", "7"}}).text), "other");
    // Directives inside a skipped branch are not evaluated.
    EXPECT_FALSE(Preprocess("#if 0\n#if 1/0\n#error no\n#endif\n#endif\n").failed);
}

TEST(EffectPreprocessor, ReadsIncludesThroughTheSource) {
    MemoryIncludes includes;
    includes.files["common.fxh"] = "#include \"inner.fxh\"\n#define FROM_COMMON 3\n";
    includes.files["inner.fxh"] = "float inner;\n";
    const Result r = Preprocess("#include \"common.fxh\"\nfloat x[FROM_COMMON];\n", &includes);
    ASSERT_FALSE(r.failed) << r.messages;
    // A macro defined in an included file remains in force in the file that includes it, so
    // FROM_COMMON expands to 3 here.
    EXPECT_EQ(Lines(r.text), "float inner;|float x[3];");
    EXPECT_EQ(includes.opened, (std::vector<std::string>{"common.fxh", "inner.fxh"}));
    // The main file has no parent data; a nested include gets its includer's data.
    EXPECT_EQ(includes.parents[0], nullptr);
    // This compares addresses, not contents, and works because Open hands out the stored string's
    // own buffer.
    EXPECT_EQ(includes.parents[1], includes.files["common.fxh"].data());
    EXPECT_EQ(includes.open, 0);
}

TEST(EffectPreprocessor, ReportsErrorsWithFileAndLine) {
    MemoryIncludes includes;
    // An #if has to be closed in the file that opened it. This one is reported under the name and
    // line of the include, not those of the main file.
    includes.files["bad.fxh"] = "\n#if 1\n";
    // A file that includes itself is stopped by the limit on nesting depth.
    includes.files["self.fxh"] = "#include \"self.fxh\"\n";
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"#include \"missing.fxh\"\n", "memory(1): error: cannot open include file 'missing.fxh'"},
        {"\n#include \"bad.fxh\"\n", "bad.fxh(2): error: unterminated #if"},
        {"#include \"self.fxh\"\n", "error: #include nested too deeply"},
        {"#if 1\n", "memory(1): error: unterminated #if"},
        {"#endif\n", "memory(1): error: #endif without #if"},
        {"#else\n", "#else without #if"},
        {"#if 1\n#else\n#else\n#endif\n", "memory(3): error: #else after #else"},
        {"#if 1 +\n#endif\n", "unexpected end of #if expression"},
        {"#if 1 / 0\n#endif\n", "division by zero"},
        {"#if (1\n#endif\n", "missing ')'"},
        {"\n\n#error stop here\n", "memory(3): error: #error stop here"},
        {"#foo\n", "unknown directive #foo"},
        {"#define F(x) x\nF(1, 2)\n", "macro 'F' takes 1 arguments, 2 given"},
        {"/* open\n", "memory(1): error: unterminated comment"},
        {"#define\n", "#define needs a macro name"},
        {"#define F(x x\n", "bad macro parameter list"},
    };
    for (const Case& c : cases) {
        const Result r = Preprocess(c.source, &includes);
        EXPECT_TRUE(r.failed) << c.source;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.source << "\n" << r.messages;
    }
    // One MemoryIncludes serves the whole table, so this also covers the runs that broke off
    // inside bad.fxh and self.fxh: files still open when the error is thrown get closed.
    EXPECT_EQ(includes.open, 0);
    EXPECT_NE(Preprocess("#include \"x.fxh\"\n").messages.find("without include handler"),
              std::string::npos);

    // Conditional operators chained without end nest as deeply as parentheses would.
    std::string chain = "#if 1";
    // Each "? 1" opens another operator inside the middle operand of the one before, so the parser
    // is 20,000 levels deep before the first colon.
    for (int i = 0; i < 20000; ++i) chain += " ? 1";
    for (int i = 0; i < 20000; ++i) chain += " : 0";
    const Result deep = Preprocess(chain + "\n#endif\n");
    EXPECT_TRUE(deep.failed);
    EXPECT_NE(deep.messages.find("#if expression nested too deeply"), std::string::npos);
}

TEST(EffectPreprocessor, WarnsOnRedefinitionAndLeavesSelfReferenceAlone) {
    const Result r = Preprocess("#define A 1\n#define A 2\n#define A 2\nA\n");
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(Lines(r.text), "2");
    EXPECT_EQ(r.messages, "memory(2): warning: macro 'A' redefined\n");
    // Exponential self-expansion is stopped instead of exhausting memory.
    std::string bomb = "#define A0 x x\n";
    // Each macro uses the previous one twice, so the output doubles at every step. A0 gives 2
    // words, A1 gives 4, and A39 would give 2 to the power of 40, about a million million.
    for (int i = 1; i < 40; ++i)
        bomb += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                std::to_string(i - 1) + "\n";
    bomb += "A39\n";
    const Result b = Preprocess(bomb);
    EXPECT_TRUE(b.failed);
    EXPECT_NE(b.messages.find("macro expansion too large"), std::string::npos);
}

}  // namespace
