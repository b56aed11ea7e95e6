#pragma once
// The house rule on dependencies, checked over a source tree: every quoted include, resolved the
// way the build sets the include folders, and every link line of the CMake files must point down
// the libraries' order (Platform at the bottom, Game on top), never up or beside. The folders of
// tests, benchmarks, fuzz programs and tools may use any library; among themselves only the
// suites, the benchmarks and the fuzz programs share the test kit (tests/support), and each tool
// shares only tools/ToolSupport. Within a library whose folders are ordered (the game objects by
// family), an include must point down the folders' order too, or beside it where a pair allows.

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

struct Fault {
    std::string File;  // relative to the tree's root, with '/'
    int Line = 0;
    std::string What;

    std::string Text() const;  // "file:line: what", as a compiler would say it
};

struct Report {
    std::vector<Fault> Faults;
    int Files = 0;
    int Includes = 0;
    int Links = 0;
};

// Checks the tracked sources when root is the top of a git checkout, every source file below it
// otherwise (the fixture trees). tests/data holds fixtures, not sources, and is never checked.
Report Check(const std::filesystem::path& root);

}  // namespace layering
