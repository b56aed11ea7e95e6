#pragma once
// Test helpers: a temporary folder removed at the end of the test, file writing and reading, and
// running a piece of code in a child process (for behaviour that ends or poisons the process).

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

// Made and removed inline, so that code which does not link the test support library (the fuzz
// programs' readers) can hold one too.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vht-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Writes `bytes` to `relative` (creating folders) and returns the full path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::filesystem::path& path);

// How often `part` occurs in `text`, overlapping occurrences included: for logs and outputs that
// must say a thing exactly once.
std::size_t CountOf(const std::string& text, const std::string& part);

struct ChildResult {
    int exitCode = -1;    // the child's exit status, -1 when it died of a signal
    int signal = 0;       // the signal that ended it, 0 when it exited
    std::string output;   // what it wrote to stdout and stderr
};

// Runs `body` in a forked child; the child exits with the value `body` returns.
ChildResult RunInChild(const std::function<int()>& body);

}  // namespace testsupport
