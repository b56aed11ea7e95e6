#pragma once
// Tokens of the effect language over preprocessed source, with the source location of each;
// GLSL blocks are taken as raw text between matching braces.

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/d3d9/d3dx/EffectDiagnostics.h"
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"

namespace d3d9::d3dx {

struct EffectToken {
    enum Kind { End, Identifier, Integer, Float, String, Punct } kind = End;
    std::string text;  // strings without their quotes and with escapes resolved
    double number = 0.0;
    int line = 0;      // index of the preprocessed line
};

class EffectLexer {
public:
    EffectLexer(const PreprocessedSource& source, EffectDiagnostics& diagnostics);

    const EffectToken& Peek() { return m_current; }
    EffectToken Next();
    SourceLocation Where(const EffectToken& token) const;
    SourceLocation Where() const { return Where(m_current); }

    // After the opening brace (at `open`) was read with Next(): the raw text up to the matching
    // closing brace, which is consumed; `firstLine` receives the line index where it starts.
    std::string RawBlock(int& firstLine, const SourceLocation& open);

private:
    EffectToken Scan();

    const PreprocessedSource& m_source;
    EffectDiagnostics& m_diagnostics;
    std::size_t m_pos = 0;
    int m_line = 0;
    EffectToken m_current;
    std::size_t m_before = 0;  // where the scan of the current token started
    int m_beforeLine = 0;
};

}  // namespace d3d9::d3dx
