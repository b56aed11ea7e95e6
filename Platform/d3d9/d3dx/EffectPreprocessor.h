#pragma once
// The C-style preprocessor of effect files: #include through an include source, object- and
// function-like macros seeded from the caller's macro list, and conditional compilation with
// integer expressions. Its output keeps a source location for every line, so that later stages
// (the effect parser, the shader compiler) report errors against the original files.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/d3d9/d3dx/EffectDiagnostics.h"

namespace d3d9::d3dx {

// Where #include finds its files; the effect API adapts its include handler to this.
class IncludeSource {
public:
    virtual ~IncludeSource() = default;
    // Opens `name` (written in quotes, or in angle brackets when `system`); `parentData` is the
    // data of the including file as Open returned it, null for the main source.
    virtual bool Open(bool system, const std::string& name, const void* parentData,
                      const void*& data, std::size_t& size) = 0;
    virtual void Close(const void* data) = 0;
};

struct PreprocessedSource {
    std::string text;                    // the output lines, each ended by '\n'
    std::vector<SourceLocation> lines;   // where each output line came from
};

class EffectPreprocessor {
public:
    EffectPreprocessor(EffectDiagnostics& diagnostics, IncludeSource* includes);

    // A macro defined before the source is read; `value` is its replacement text.
    void Define(const std::string& name, const std::string& value);
    PreprocessedSource Run(std::string_view source);

    struct Token {
        enum Kind { Identifier, Number, String, Char, Punct, Other };
        Kind kind = Other;
        std::string text;
        bool space = false;     // whitespace stood before it
        bool noExpand = false;  // a macro name met inside its own expansion
    };

private:
    struct Macro {
        bool function = false;
        std::vector<std::string> params;
        std::vector<Token> body;
        SourceLocation where;
    };
    struct Conditional {
        bool parentActive;
        bool taken;    // one branch of this #if was chosen already
        bool active;   // the current branch is being compiled
        bool sawElse;
        SourceLocation where;
    };
    struct LogicalLine {
        std::string text;
        int line;
    };

    void ProcessFile(int file, std::string_view text, const void* data, int depth);
    void Directive(const LogicalLine& line, int file, const void* data, int depth,
                   std::vector<Conditional>& conditions);
    void DefineDirective(const std::vector<Token>& tokens, const SourceLocation& where);
    void IncludeDirective(std::string_view rest, const SourceLocation& where, const void* data,
                          int depth);
    bool EvaluateCondition(std::vector<Token> tokens, const SourceLocation& where);

    void Expand(const std::vector<Token>& in, std::vector<Token>& out,
                const std::vector<std::string>& hide, const SourceLocation& where, int depth);
    void Substitute(const Macro& macro, const std::string& name,
                    const std::vector<std::vector<Token>>& args, std::vector<Token>& out,
                    const std::vector<std::string>& hide, const SourceLocation& where, int depth);
    bool NeedsMoreLines(const std::vector<Token>& tokens) const;
    void Emit(const std::string& text, const SourceLocation& where);

    static std::vector<LogicalLine> SplitLines(std::string_view text);
    static void StripComments(std::vector<LogicalLine>& lines, bool& unterminated, int& startLine);

    EffectDiagnostics& m_diagnostics;
    IncludeSource* m_includes;
    std::map<std::string, Macro> m_macros;
    PreprocessedSource m_out;
    std::size_t m_expandedTokens = 0;
};

// Splits one line of source into preprocessing tokens.
std::vector<EffectPreprocessor::Token> TokenizeLine(std::string_view text);

}  // namespace d3d9::d3dx
