/*
 * Appends each message to one growing text and counts errors apart from warnings; the two throwing
 * functions record first, so a catcher finds the message already stored.
 */
#include "Platform/d3d9/d3dx/EffectDiagnostics.h"

namespace d3d9::d3dx {

EffectDiagnostics::EffectDiagnostics(std::string mainName) { m_files.push_back(std::move(mainName)); }

// The main name holds index 0, so the first call returns 1; a repeated name gets a new index.
int EffectDiagnostics::AddFile(const std::string& name) {
    m_files.push_back(name);
    return static_cast<int>(m_files.size()) - 1;
}

void EffectDiagnostics::Add(const SourceLocation& where, const char* kind,
                            const std::string& message) {
    // An out-of-range index falls back to the main name, which the constructor guarantees exists.
    const std::string& file =
        where.file >= 0 && where.file < FileCount() ? m_files[where.file] : m_files[0];
    m_text += file + "(" + std::to_string(where.line) + "): " + kind + ": " + message + "\n";
}

void EffectDiagnostics::Warning(const SourceLocation& where, const std::string& message) {
    Add(where, "warning", message);
}

void EffectDiagnostics::Report(const SourceLocation& where, const std::string& message) {
    Add(where, "error", message);
    ++m_errors;
}

void EffectDiagnostics::Error(const SourceLocation& where, const std::string& message) {
    Report(where, message);
    throw EffectCompileError(message);
}

void EffectDiagnostics::Note(const std::string& text) {
    m_text += text;
    // Keeps the next message on its own line; empty text adds nothing.
    if (!text.empty() && text.back() != '\n') m_text += '\n';
}

void EffectDiagnostics::Fail(const std::string& text) {
    Note(text);
    // Note leaves the count alone, so it is raised here for HasErrors.
    ++m_errors;
    throw EffectCompileError(text);
}

}  // namespace d3d9::d3dx
