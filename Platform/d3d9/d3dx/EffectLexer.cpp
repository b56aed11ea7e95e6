/*
 * Turns the preprocessed text into tokens on demand, holding one token of lookahead in m_current.
 * Peek shows that token, and Next hands it out and scans its successor, so the read position is
 * normally one token ahead of the parser. Scan records where each scan began, which lets RawBlock
 * go back over the lookahead and take the same characters as raw text. Tokens carry a line index,
 * which Where maps to a source location for messages.
 */
#include "Platform/d3d9/d3dx/EffectLexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace d3d9::d3dx {

namespace {

// The casts matter because the ctype functions are undefined for negative char values, which bytes
// above 127 can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

EffectLexer::EffectLexer(const PreprocessedSource& source, EffectDiagnostics& diagnostics)
    : m_source(source), m_diagnostics(diagnostics) {
    // Scanning here, not in the initializer list, matters: m_before and m_beforeLine are declared
    // after m_current, so their defaults would overwrite what Scan stored.
    m_current = Scan();
}

SourceLocation EffectLexer::Where(const EffectToken& token) const {
    if (m_source.lines.empty()) return SourceLocation{0, 1};
    // An index past the table, such as the end token after a final newline, is clamped to the last
    // known line.
    const std::size_t i = static_cast<std::size_t>(token.line) < m_source.lines.size()
                              ? static_cast<std::size_t>(token.line)
                              : m_source.lines.size() - 1;
    return m_source.lines[i];
}

EffectToken EffectLexer::Next() {
    EffectToken t = std::move(m_current);
    m_current = Scan();
    return t;
}

EffectToken EffectLexer::Scan() {
    const std::string& s = m_source.text;
    // Saved before whitespace is skipped, so a raw block keeps its leading blanks and newlines.
    m_before = m_pos;
    m_beforeLine = m_line;
    while (m_pos < s.size() && std::isspace(static_cast<unsigned char>(s[m_pos]))) {
        if (s[m_pos] == '\n') ++m_line;
        ++m_pos;
    }
    EffectToken t;
    t.line = m_line;
    if (m_pos >= s.size()) return t;
    const std::size_t start = m_pos;
    const char c = s[m_pos];
    if (IsIdentStart(c)) {
        while (m_pos < s.size() && IsIdentChar(s[m_pos])) ++m_pos;
        t.kind = EffectToken::Identifier;
        t.text = s.substr(start, m_pos - start);
        return t;
    }
    // ".5" starts a number, while a dot without a digit after it falls through to punctuation.
    if (IsDigit(c) || (c == '.' && m_pos + 1 < s.size() && IsDigit(s[m_pos + 1]))) {
        bool isFloat = false;
        if (c == '0' && m_pos + 1 < s.size() && (s[m_pos + 1] == 'x' || s[m_pos + 1] == 'X')) {
            m_pos += 2;
            while (m_pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[m_pos]))) ++m_pos;
        } else {
            while (m_pos < s.size() && IsDigit(s[m_pos])) ++m_pos;
            if (m_pos < s.size() && s[m_pos] == '.') {
                isFloat = true;
                ++m_pos;
                while (m_pos < s.size() && IsDigit(s[m_pos])) ++m_pos;
            }
            if (m_pos < s.size() && (s[m_pos] == 'e' || s[m_pos] == 'E')) {
                std::size_t e = m_pos + 1;
                if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
                // The exponent is taken only if a digit follows, so in "1e" the 'e' stays behind
                // and is reported below as a bad number.
                if (e < s.size() && IsDigit(s[e])) {
                    isFloat = true;
                    m_pos = e;
                    while (m_pos < s.size() && IsDigit(s[m_pos])) ++m_pos;
                }
            }
        }
        // Kept without suffixes for the conversion: "2.5f" converts "2.5", while the token text
        // keeps the 'f'.
        const std::string digits = s.substr(start, m_pos - start);
        while (m_pos < s.size() && std::string_view("fFhHuUlL").find(s[m_pos]) != std::string_view::npos) {
            if (s[m_pos] == 'f' || s[m_pos] == 'F' || s[m_pos] == 'h' || s[m_pos] == 'H') isFloat = true;
            ++m_pos;
        }
        if (m_pos < s.size() && IsIdentChar(s[m_pos]))
            m_diagnostics.Error(Where(t), "bad number '" + s.substr(start, m_pos - start + 1) + "'");
        t.text = s.substr(start, m_pos - start);
        // The conversions set errno on overflow but don't clear it, so an old ERANGE would be
        // blamed on this number.
        errno = 0;
        if (isFloat) {
            t.kind = EffectToken::Float;
            t.number = std::strtod(digits.c_str(), nullptr);
        } else {
            t.kind = EffectToken::Integer;
            // Base 0 lets the prefix decide: "0x10" gives 16 and "010" gives 8.
            t.number = static_cast<double>(std::strtoull(digits.c_str(), nullptr, 0));
        }
        if (errno == ERANGE) m_diagnostics.Error(Where(t), "number out of range '" + t.text + "'");
        return t;
    }
    if (c == '"') {
        ++m_pos;
        while (m_pos < s.size() && s[m_pos] != '"' && s[m_pos] != '\n') {
            // Taking the escaped character here keeps \" from ending the string. Escapes other
            // than \n and \t yield the character itself.
            if (s[m_pos] == '\\' && m_pos + 1 < s.size() && s[m_pos + 1] != '\n') {
                const char e = s[++m_pos];
                t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                t.text += s[m_pos];
            }
            ++m_pos;
        }
        if (m_pos >= s.size() || s[m_pos] != '"')
            m_diagnostics.Error(Where(t), "unterminated string");
        ++m_pos;
        t.kind = EffectToken::String;
        return t;
    }
    t.kind = EffectToken::Punct;
    t.text = std::string(1, c);
    ++m_pos;
    return t;
}

std::string EffectLexer::RawBlock(int& firstLine, const SourceLocation& open) {
    const std::string& s = m_source.text;
    // Next has already scanned one token past the brace, so go back to just behind it.
    m_pos = m_before;
    m_line = m_beforeLine;
    firstLine = m_line;
    int depth = 1;
    const std::size_t start = m_pos;
    for (; m_pos < s.size(); ++m_pos) {
        const char c = s[m_pos];
        if (c == '\n') ++m_line;
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) break;
    }
    if (depth != 0) m_diagnostics.Error(open, "unterminated glsl block");
    std::string text = s.substr(start, m_pos - start);
    // Step over the closing brace and refill the lookahead, which still held a token from inside
    // the block.
    ++m_pos;
    m_current = Scan();
    return text;
}

}  // namespace d3d9::d3dx
