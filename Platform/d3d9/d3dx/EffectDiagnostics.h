#pragma once
// Messages of one effect compilation: every error and warning with its file and line, gathered
// into the text that D3DXCreateEffect hands back in its error buffer.

#include <stdexcept>
#include <string>
#include <vector>

namespace d3d9::d3dx {

// Where a piece of effect source came from: an index into the diagnostics' file names and a
// 1-based line.
struct SourceLocation {
    int file = 0;
    int line = 0;
};

// Thrown at the first error; the message is already recorded in the diagnostics.
class EffectCompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EffectDiagnostics {
public:
    // The main source is file 0 and is called `mainName` in messages.
    explicit EffectDiagnostics(std::string mainName = "memory");

    int AddFile(const std::string& name);
    const std::string& FileName(int file) const { return m_files.at(file); }
    int FileCount() const { return static_cast<int>(m_files.size()); }

    void Warning(const SourceLocation& where, const std::string& message);
    // Records an error and goes on; Error also ends the compilation.
    void Report(const SourceLocation& where, const std::string& message);
    [[noreturn]] void Error(const SourceLocation& where, const std::string& message);
    // A message that belongs to no source line (a shader compiler's log, an internal limit).
    void Note(const std::string& text);
    [[noreturn]] void Fail(const std::string& text);

    bool HasErrors() const { return m_errors > 0; }
    // Every message in order, one per line.
    const std::string& Text() const { return m_text; }

private:
    void Add(const SourceLocation& where, const char* kind, const std::string& message);

    std::vector<std::string> m_files;
    std::string m_text;
    int m_errors = 0;
};

}  // namespace d3d9::d3dx
