/*
 * Checks one source tree against a fixed order of libraries and gathers every breach into a
 * Report. Check lists the files and sends each CMakeLists.txt to CheckLinks and each source file
 * to CheckIncludes. Both turn the two ends of a dependency into an Area, from a path or from a
 * CMake target name, and let Refusal decide: an empty answer means allowed, a text becomes the
 * fault's reason. The tables are function-local statics that are built on first use and never
 * change, so the Report passed by reference is the only state that grows during a run.
 */
#include "Layering.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace layering {
namespace {

namespace fs = std::filesystem;

enum class Kind { Library, Suites, TestKit, Bench, Fuzz, Tool, ToolKit, Outside };

struct LayerTable;

// The place a file or target belongs to, as Refusal compares it. Name is its identity: two areas
// with equal names count as the same place, whatever their folders.
struct Area {
    std::string Name;
    // Kind decides which rule applies in Refusal and which include folders Resolve tries.
    Kind Type = Kind::Outside;
    // Within a library whose folders are ordered: the file's folder below the library's root
    // ("" for the root itself) and its row in the library's table, -1 for a folder of none.
    const LayerTable* Layers = nullptr;
    std::string Layer{};
    int Row = -1;
};

// One row of the order. Folder places files, Target places link lines, and Name is what SitsOn
// entries and fault texts use.
struct Library {
    std::string Folder;  // its root, with a closing '/'
    std::string Name;
    std::string Target;
    std::vector<std::string> SitsOn;  // the libraries right below it
};

// The libraries' order. A subfolder that is a library of its own comes with its own row and wins
// over its parent by the longer folder.
const std::vector<Library>& Libraries() {
    // A row may name in SitsOn only libraries listed before it, because Below looks each one up
    // while it walks the rows from top to bottom. SitsOn holds direct neighbours alone; the deeper
    // ones are worked out there.
    static const std::vector<Library> rows = {
        {"Platform/", "Platform", "vht_platform", {}},
        {"Common/BaseComponents/", "BaseComponents", "vht_base", {"Platform"}},
        {"Common/Engine/", "Engine", "vht_engine", {"BaseComponents"}},
        {"Common/GameComponents/", "GameComponents", "vht_gamecomponents", {"Engine"}},
        {"Common/GameComponents/GameObjects/", "GameObjects", "vht_gameobjects", {"GameComponents"}},
        {"Common/GameComponents/scripts/", "GameComponents/scripts", "vht_scriptinterface", {"GameObjects"}},
        {"Common/Network/", "Network", "vht_network", {"GameComponents/scripts"}},
        {"Common/GUI/", "GUI", "vht_gui", {"Engine"}},
        {"GameCommon/", "GameCommon", "vht_gamecommon", {"Network", "GUI"}},
        {"Game/", "Game", "vht_game", {"GameCommon"}},
    };
    return rows;
}

// The folders of one library in their order: its first-level folders, bottom row first, those of
// one row beside each other, and "" for the files at the library's root. A folder includes the
// rows below its own, and one beside it only as an allowed pair (from, to) says.
struct LayerTable {
    std::string Library;
    std::vector<std::vector<std::string>> Rows;
    // Pairs work in one direction: {"ships", "aircraft"} lets ships include aircraft but not the
    // reverse, so infantry and world need two entries to include each other.
    std::vector<std::pair<std::string, std::string>> Allowed;
};

const std::vector<LayerTable>& LayerTables() {
    // Library must equal a Name in Libraries(), since AreaOf matches on it. The "" row stands
    // last, so files at the library's root may include every folder, while no listed folder may
    // include them.
    static const std::vector<LayerTable> tables = {
        // The object base, the projectiles, the unit, the families, and the registry of every
        // class on top. Ships carry aircraft; houses and trenches hold soldiers, and the soldiers
        // find their way back into them.
        {"GameObjects",
         {{"core"}, {"projectiles"}, {"units"}, {"infantry", "vehicles", "aircraft", "ships", "world"}, {""}},
         {{"ships", "aircraft"}, {"world", "infantry"}, {"infantry", "world"}}},
    };
    return tables;
}

// Every library below the named one, however far down.
const std::set<std::string>& Below(const std::string& name) {
    // Built once, on the first call. Each library takes its direct neighbours and everything
    // already gathered below them, so Engine gets BaseComponents and, through it, Platform.
    static const std::map<std::string, std::set<std::string>> below = [] {
        std::map<std::string, std::set<std::string>> result;
        for (const Library& row : Libraries()) {  // rows come bottom first
            std::set<std::string>& set = result[row.Name];
            for (const std::string& lower : row.SitsOn) {
                set.insert(lower);
                // at() throws for a library without a set yet, so a row placed above one it sits
                // on stops the run at the first lookup instead of giving a short set.
                set.insert(result.at(lower).begin(), result.at(lower).end());
            }
        }
        return result;
    }();
    // An unknown name gets a shared empty set, which lets the function return a reference in
    // either case.
    static const std::set<std::string> none;
    const auto found = below.find(name);
    return found == below.end() ? none : found->second;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Places a path given relative to the root with '/' separators. Libraries are tried first, then
// the fixed folders, and what is left is Outside under the name of its first folder.
Area AreaOf(const std::string& path) {
    const Library* best = nullptr;
    for (const Library& row : Libraries()) {
        // Several rows can match one path: "Common/GameComponents/GameObjects/units/A.h" starts
        // with the folders of both GameComponents and GameObjects, and the longer one,
        // GameObjects, is kept whatever the order of the rows.
        if (StartsWith(path, row.Folder) && (!best || row.Folder.size() > best->Folder.size())) {
            best = &row;
        }
    }
    if (best) {
        Area area{best->Name, Kind::Library};
        for (const LayerTable& table : LayerTables()) {
            if (table.Library != best->Name) {
                continue;
            }
            // Takes the first folder below the library's root as the layer: "units/A.h" gives
            // "units" and row 2, "A.h" gives "" and row 4. Deeper folders count with their
            // first-level parent. A folder in none of the rows leaves Row at -1, which
            // CheckIncludes reports.
            const std::string inside = path.substr(best->Folder.size());
            const std::size_t slash = inside.find('/');
            area.Layers = &table;
            area.Layer = slash == std::string::npos ? "" : inside.substr(0, slash);
            for (std::size_t row = 0; row < table.Rows.size(); ++row) {
                const auto& folders = table.Rows[row];
                if (std::find(folders.begin(), folders.end(), area.Layer) != folders.end()) {
                    area.Row = static_cast<int>(row);
                }
            }
        }
        return area;
    }
    // The longer prefix has to be tested before "tests/", or the test kit would be taken for a
    // suite. The same holds for tools/ToolSupport before "tools/" below.
    if (StartsWith(path, "tests/support/")) {
        return {"tests/support", Kind::TestKit};
    }
    if (StartsWith(path, "tests/")) {
        return {"tests", Kind::Suites};
    }
    if (StartsWith(path, "bench/")) {
        return {"bench", Kind::Bench};
    }
    if (StartsWith(path, "fuzz/")) {
        return {"fuzz", Kind::Fuzz};
    }
    if (StartsWith(path, "tools/ToolSupport/")) {
        return {"tools/ToolSupport", Kind::ToolKit};
    }
    if (StartsWith(path, "tools/")) {
        // The search starts at 6, just past "tools/", so "tools/MapBuilder/MapBuilder.cpp" becomes
        // "tools/MapBuilder". Each tool thus has a name of its own, and Refusal keeps one tool
        // from using another. A file directly in tools belongs to "tools".
        const std::size_t slash = path.find('/', 6);
        return {slash == std::string::npos ? "tools" : path.substr(0, slash), Kind::Tool};
    }
    const std::size_t slash = path.find('/');
    return {slash == std::string::npos ? "the top folder" : path.substr(0, slash), Kind::Outside};
}

// Places a link by its target name. Nothing comes back for a target outside the tables, and
// CheckLinks passes over such links. Layers stays null here, so the order of folders within a
// library is never applied to links.
std::optional<Area> AreaOfTarget(const std::string& target) {
    for (const Library& row : Libraries()) {
        if (row.Target == target) {
            return Area{row.Name, Kind::Library};
        }
    }
    if (target == "vht_testsupport") {
        return Area{"tests/support", Kind::TestKit};
    }
    if (target == "vht_toolsupport") {
        return Area{"tools/ToolSupport", Kind::ToolKit};
    }
    return std::nullopt;
}

std::string LayerName(const Area& area) { return area.Layer.empty() ? area.Name : area.Name + "/" + area.Layer; }

// Why a folder of a library may not include another of the same, or nothing when it may.
std::optional<std::string> LayerRefusal(const Area& from, const Area& to) {
    // Passes whatever the folder order does not forbid: no table, the same folder, a lower row, or
    // a folder of no row. The last is let through because CheckIncludes already reports each file
    // in such a folder once, and its includes would only repeat that.
    if (!from.Layers || from.Layer == to.Layer || from.Row < 0 || to.Row < 0 || to.Row < from.Row) {
        return std::nullopt;
    }
    const auto& allowed = from.Layers->Allowed;
    // What remains is a higher row or another folder of the same row, and only a listed pair
    // excuses it. Aircraft including ships, both in row 3, is refused as beside it; units, row 2,
    // including ships is refused as above it.
    if (std::find(allowed.begin(), allowed.end(), std::make_pair(from.Layer, to.Layer)) != allowed.end()) {
        return std::nullopt;
    }
    return LayerName(from) + " may not include " + LayerName(to) +
           (to.Row > from.Row ? ", which is above it" : ", which is beside it");
}

// Why `from` may not use `to`, or nothing when it may.
std::optional<std::string> Refusal(const Area& from, const Area& to, const char* verb) {
    // Code may always use its own area, apart from the folder order inside a library. This test
    // comes first because a library is not in its own Below set.
    if (from.Name == to.Name) {
        return LayerRefusal(from, to);
    }
    const std::string refused = from.Name + " may not " + verb + " " + to.Name;
    if (to.Type == Kind::Library) {
        // Everything that is not a library may use every library; a library may use just those
        // below it. Network is allowed Engine, for example, by way of GameComponents/scripts,
        // GameObjects and GameComponents.
        if (from.Type != Kind::Library || Below(from.Name).count(to.Name)) {
            return std::nullopt;
        }
        // A second lookup the other way round tells the two refusals apart. Engine using GUI is
        // "above it", since GUI sits on Engine; Network using GUI is "beside it", since neither
        // lies below the other.
        return refused + (Below(to.Name).count(from.Name) ? ", which is above it" : ", which is beside it");
    }
    // Past the libraries, only the two kits can be shared, each by its own kinds. The kits may not
    // use each other, and a library may use neither.
    const bool shared = (to.Type == Kind::TestKit && (from.Type == Kind::Suites || from.Type == Kind::Bench ||
                                                      from.Type == Kind::Fuzz)) ||
                        (to.Type == Kind::ToolKit && from.Type == Kind::Tool);
    if (shared) {
        return std::nullopt;
    }
    return refused;
}

// The include folders the build gives each kind of code, in the compiler's order after the
// including file's own folder (cmake/VhtLibrary.cmake, tests/support and tools/ToolSupport).
// Generated headers stand in the tree as their ".in" templates.
const std::vector<std::string>& IncludeFolders(Kind kind) {
    static const std::vector<std::string> libraries = {"", "Common"};
    static const std::vector<std::string> tools = {"", "Common", "tools"};
    static const std::vector<std::string> testKit = {"tests", "tests/support", "", "Common"};
    switch (kind) {
        case Kind::Suites:
        case Kind::TestKit:
        case Kind::Bench:
            return testKit;
        case Kind::Tool:
        case Kind::ToolKit:
            return tools;
        default:
            return libraries;
    }
}

// Finds the file that a quoted include means and returns its path relative to the root, ready for
// AreaOf. The first existing candidate wins, so the order of the folders decides between files of
// the same name.
std::optional<std::string> Resolve(const fs::path& root, const std::string& file, const std::string& spelling,
                                   Kind kind) {
    std::vector<fs::path> candidates = {fs::path(file).parent_path() / spelling};
    for (const std::string& folder : IncludeFolders(kind)) {
        candidates.push_back(fs::path(folder) / spelling);
    }
    // The template is tried last and only from the root: "GameCommon/Version.h" would be found as
    // "GameCommon/Version.h.in".
    candidates.push_back(fs::path(spelling + ".in"));
    for (const fs::path& candidate : candidates) {
        // Normalizing removes "..", so "Common/Engine/../GUI/A.h" is judged as a GUI file and not
        // as an Engine one. A path that still starts with ".." leaves the tree and is skipped, as
        // is an absolute one.
        const fs::path normal = candidate.lexically_normal();
        if (normal.empty() || normal.is_absolute() || *normal.begin() == "..") {
            continue;
        }
        std::error_code error;
        if (fs::is_regular_file(root / normal, error)) {
            return normal.generic_string();
        }
    }
    return std::nullopt;
}

bool IsSource(const fs::path& path) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".inl", ".c", ".cc", ".cpp"};
    fs::path name = path.filename();
    // A template is judged by the extension under ".in": "Version.h.in" counts as a header,
    // "notes.txt.in" does not.
    if (name.extension() == ".in") {
        name = name.stem();
    }
    return extensions.count(name.extension().string()) != 0;
}

// Returns what the command writes to standard output, and an empty string when the pipe cannot be
// opened. The exit status is not passed on, so callers judge by the text. The unique_ptr closes
// the pipe on every way out.
std::string Run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        output.append(buffer, read);
    }
    return output;
}

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char c : path.string()) {
        // Nothing can be escaped inside single quotes in a POSIX shell, so each quote in the path
        // closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::vector<std::string> TrackedFiles(const fs::path& root) {
    std::vector<std::string> files;
    std::string top = Run("git -C " + Quoted(root) + " rev-parse --show-toplevel 2>/dev/null");
    while (!top.empty() && (top.back() == '\n' || top.back() == '\r')) {
        top.pop_back();
    }
    std::error_code error;
    // Only the top folder of a checkout is listed by git. A fixture tree inside a checkout has a
    // different top and falls through to the walk below, as does a folder where git answers
    // nothing.
    if (!top.empty() && fs::equivalent(top, root, error)) {
        // With -z git ends each name with a NUL and leaves unusual characters unquoted, so names
        // with spaces or line breaks come through whole.
        const std::string listing = Run("git -C " + Quoted(root) + " ls-files -z");
        for (std::size_t at = 0; at < listing.size();) {
            const std::size_t end = listing.find('\0', at);
            files.push_back(listing.substr(at, end - at));
            at = end == std::string::npos ? listing.size() : end + 1;
        }
        return files;
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        // Hidden folders and build folders, known by their CMakeCache.txt, are not entered, so
        // generated sources stay out of the check.
        if (it->is_directory() &&
            (path.filename().string().starts_with('.') || fs::exists(path / "CMakeCache.txt"))) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            files.push_back(path.lexically_relative(root).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting makes the faults come out in the same order
    // on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> ReadLines(const fs::path& path) {
    // Binary mode leaves a '\r' at the end of lines from CRLF files. The include pattern is not
    // tied to the line's end, and ParseCMake treats '\r' as white space.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void CheckIncludes(const fs::path& root, const std::string& file, Report& report) {
    // Matches quoted includes only, with white space allowed around '#', and captures the spelling
    // between the quotes. Includes in angle brackets are neither counted nor judged.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    const Area from = AreaOf(file);
    if (from.Layers && from.Row < 0) {
        report.Faults.push_back({file, 1, "lies in " + LayerName(from) + ", which is no layer of " + from.Name});
    }
    bool inComment = false;
    const std::vector<std::string> lines = ReadLines(root / file);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string_view line = lines[index];
        if (inComment) {
            const std::size_t end = line.find("*/");
            if (end == std::string_view::npos) {
                continue;
            }
            line.remove_prefix(end + 2);
            inComment = false;
        }
        const std::size_t open = line.rfind("/*");
        inComment = open != std::string_view::npos && line.find("*/", open) == std::string_view::npos;
        // A plain search spares the slower regular expression for the many lines without the word.
        if (line.find("include") == std::string_view::npos) {
            continue;
        }
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_search(line.begin(), line.end(), match, include)) {
            continue;
        }
        ++report.Includes;
        const std::string spelling = match[1].str();
        const int number = static_cast<int>(index) + 1;
        const std::optional<std::string> target = Resolve(root, file, spelling, from.Type);
        if (!target) {
            report.Faults.push_back({file, number, "includes \"" + spelling + "\", which is no file of the tree"});
        } else if (const auto refusal = Refusal(from, AreaOf(*target), "include")) {
            report.Faults.push_back({file, number, "includes " + *target + ": " + *refusal});
        }
    }
}

// One argument with the line it starts on, so that a fault in a long link list points at the entry
// and not at the command.
struct Token {
    std::string Text;
    int Line;
};

struct Command {
    std::string Name;
    std::vector<Token> Arguments;
};

// The command invocations of a CMake file, comments dropped and quotes taken off.
std::vector<Command> ParseCMake(const std::vector<std::string>& lines) {
    std::vector<Command> commands;
    std::string word;
    bool wordEnded = false;
    int depth = 0;
    Command current;
    Token token{"", 0};
    auto endToken = [&] {
        if (!token.Text.empty()) {
            current.Arguments.push_back(token);
        }
        token.Text.clear();
    };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        bool quoted = false;
        wordEnded = true;
        for (const char c : lines[index]) {
            if (!quoted && c == '#') {
                break;
            }
            if (depth == 0) {
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    // A word that follows a gap replaces the one before it, so the name is the
                    // last word before '(': in "vht_library (" the space ends the word but keeps
                    // it.
                    word = wordEnded ? std::string(1, c) : word + c;
                    wordEnded = false;
                } else if (c == '(') {
                    current = Command{word, {}};
                    word.clear();
                    depth = 1;
                } else {
                    wordEnded = true;
                }
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
                if (token.Text.empty()) {
                    token.Line = number;
                }
                // The quote marks are left out of the token, and the white space and '#' between
                // them are kept, so "a b" is one argument.
                continue;
            }
            if (!quoted && (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')')) {
                endToken();
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                if (depth == 0) {
                    commands.push_back(current);
                }
                continue;
            }
            if (token.Text.empty()) {
                token.Line = number;
            }
            token.Text += c;
        }
        // A line's end separates arguments just as a space does.
        if (depth > 0 && !quoted) {
            endToken();
        }
    }
    return commands;
}

// Judges the link arguments of three commands: the two vht_ helpers and target_link_libraries.
void CheckLinks(const fs::path& root, const std::string& file, Report& report) {
    static const std::set<std::string> keywords = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                                                   "LINK_INTERFACE_LIBRARIES"};
    const Area folder = AreaOf(file);
    for (const Command& command : ParseCMake(ReadLines(root / file))) {
        const bool library = command.Name == "vht_library";
        if ((!library && command.Name != "vht_tests" && command.Name != "target_link_libraries") ||
            command.Arguments.empty()) {
            continue;
        }
        const std::string& subject = command.Arguments.front().Text;
        // A known target speaks for its own area, wherever the command stands. Otherwise, and for
        // vht_tests, the folder of the CMake file decides.
        const Area from = library || command.Name == "target_link_libraries"
                              ? AreaOfTarget(subject).value_or(folder)
                              : folder;
        // The helpers take their links after DEPS; target_link_libraries takes all it is given.
        bool linking = command.Name == "target_link_libraries";
        for (std::size_t i = 1; i < command.Arguments.size(); ++i) {
            const Token& argument = command.Arguments[i];
            if (argument.Text == "DEPS" || argument.Text == "EXCLUDE") {
                linking = argument.Text == "DEPS";
                continue;
            }
            // Names outside the tables, such as other libraries or plain source files, are not
            // counted as links. target_link_libraries(vht_engine PUBLIC vht_gui) skips the
            // keyword, counts one link and reports that Engine may not link GUI, which is above
            // it.
            const std::optional<Area> to = AreaOfTarget(argument.Text);
            if (!linking || keywords.count(argument.Text) || !to) {
                continue;
            }
            ++report.Links;
            if (const auto refusal = Refusal(from, *to, "link")) {
                report.Faults.push_back({file, argument.Line, subject + " links " + argument.Text + ": " + *refusal});
            }
        }
    }
}

}  // namespace

std::string Fault::Text() const { return File + ":" + std::to_string(Line) + ": " + What; }

Report Check(const fs::path& root) {
    Report report;
    for (const std::string& file : TrackedFiles(root)) {
        // Git also lists tracked files that have been deleted from the working tree, and
        // submodules, which are folders; neither can be read as a file, so both are passed over.
        if (StartsWith(file, "tests/data/") || !fs::is_regular_file(root / file)) {
            continue;
        }
        if (fs::path(file).filename() == "CMakeLists.txt") {
            ++report.Files;
            CheckLinks(root, file, report);
        } else if (IsSource(file)) {
            ++report.Files;
            CheckIncludes(root, file, report);
        }
    }
    return report;
}

}  // namespace layering
