/*
 * Turns effect source into macro-expanded text with a source location for each output line,
 * obeying includes, macro definitions and conditionals on the way. ProcessFile runs the stages in
 * a fixed order: splice lines, blank comments, then either obey a directive or tokenize, expand
 * and emit the line; an #include leads back into ProcessFile. Expand and Substitute call each
 * other to replace macros, and EvaluateCondition uses the same expansion before ConditionParser
 * computes the value. The macro table, the output and the token count are members shared across
 * included files, while the stack of open conditionals belongs to one file. Reporting an error
 * does not return, so code after a check may rely on it.
 */
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace d3d9::d3dx {

namespace {

using Token = EffectPreprocessor::Token;

// Deep or runaway sources end with an error instead of exhausting the stack or the memory.
constexpr int kMaxIncludeDepth = 32;
// Each macro replacement adds a level through Substitute, and so does each macro argument that is
// expanded on its own.
constexpr int kMaxExpansionDepth = 200;
// Bounds the total work rather than the depth: macros that each use the previous one twice double
// the tokens per level, so 20 such levels already reach 1048576.
constexpr std::size_t kMaxExpandedTokens = 1u << 20;
// Shared by parentheses, unary operators and the arms of ?:, since all of them recurse in
// ConditionParser.
constexpr int kMaxConditionNesting = 256;

// The cast matters because isalpha and isalnum are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The first match wins in TokenizeLine, so longer operators must stand before their own prefixes:
// with "<<" ahead of "<<=", the latter would split into "<<" and "=". Single characters need no
// entry.
const char* const kPunctuators[] = {"<<=", ">>=", "...", "##", "<<", ">>", "<=", ">=", "==", "!=",
                                    "&&",  "||",  "++",  "--", "+=", "-=", "*=", "/=", "%=", "&=",
                                    "|=",  "^=",  "->",  "::"};

// Builds the result of the '#' operator. Any run of whitespace between tokens becomes one space,
// and quotes and backslashes are escaped inside string and character literals only, so the
// argument "a\n" with its quotes becomes "\"a\\n\"".
std::string Stringize(const std::vector<Token>& tokens) {
    std::string s = "\"";
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && tokens[i].space) s += ' ';
        const bool quoted = tokens[i].kind == Token::String || tokens[i].kind == Token::Char;
        for (char c : tokens[i].text) {
            if (quoted && (c == '"' || c == '\\')) s += '\\';
            s += c;
        }
    }
    return s + "\"";
}

// Spacing before the first token is dropped, so a caller that needs the indentation must add it
// back, as ProcessFile does.
std::string Join(const std::vector<Token>& tokens) {
    std::string s;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && tokens[i].space) s += ' ';
        s += tokens[i].text;
    }
    return s;
}

// Integer expressions of #if and #elif, evaluated in 64 bits; a branch that is not taken (the
// right side of a decided && or ||, the other arm of ?:) is parsed without being evaluated.
class ConditionParser {
public:
    // Holds the token vector by reference, so the vector must outlive the parser.
    ConditionParser(const std::vector<Token>& tokens, EffectDiagnostics& diagnostics,
                    const SourceLocation& where)
        : m_tokens(tokens), m_diagnostics(diagnostics), m_where(where) {}

    std::int64_t Parse() {
        // Reached also when the tokens vanish in expansion, as with #if X where X is defined with
        // an empty body.
        if (m_tokens.empty()) Fail("#if with no expression");
        const std::int64_t v = Ternary(true);
        // Tokens left after a complete expression are an error, as in "1 2", where parsing stops
        // after the 1.
        if (m_pos != m_tokens.size()) Fail("unexpected '" + m_tokens[m_pos].text + "' in #if");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& message) { m_diagnostics.Error(m_where, message); }

    bool Peek(const char* text) const {
        return m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Punct &&
               m_tokens[m_pos].text == text;
    }
    bool Accept(const char* text) {
        if (!Peek(text)) return false;
        ++m_pos;
        return true;
    }

    // Parses both arms whatever the condition is, because the position must move past them; eval
    // tells which one may raise arithmetic errors. With eval false the returned number has no
    // meaning and callers discard it.
    std::int64_t Ternary(bool eval) {
        const std::int64_t c = Binary(0, eval);
        if (!Accept("?")) return c;
        // The arms nest as parentheses do, and count against the same limit.
        if (++m_depth > kMaxConditionNesting) Fail("#if expression nested too deeply");
        const std::int64_t a = Ternary(eval && c != 0);
        if (!Accept(":")) Fail("expected ':' in #if");
        // Recursing for the last arm makes ?: group to the right: a ? b : c ? d : e reads as a ? b
        // : (c ? d : e).
        const std::int64_t b = Ternary(eval && c == 0);
        --m_depth;
        return c != 0 ? a : b;
    }

    // Binary operators by precedence level, lowest first.
    static int Level(const std::string& op) {
        // The index in this table is the precedence, 0 to 9. Binary's end level of 10 is the size
        // of the table, so adding or removing a row means changing that number too.
        static const std::vector<std::vector<std::string>> levels = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (std::find(levels[i].begin(), levels[i].end(), op) != levels[i].end())
                return static_cast<int>(i);
        // An operator outside the table, such as ")" or "?", matches no level, which ends the
        // loops in Binary and leaves the token to the caller.
        return -1;
    }

    // Precedence climbing: operands come from the next tighter level, and the loop folds operators
    // of this level from left to right. For 1 + 2 * 3, level 8 reads 1, gets 6 from level 9 and
    // returns 7; 8 - 3 - 2 folds to 5 and then 3.
    std::int64_t Binary(int level, bool eval) {
        if (level == 10) return Unary(eval);
        std::int64_t left = Binary(level + 1, eval);
        while (m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Punct &&
               Level(m_tokens[m_pos].text) == level) {
            const std::string op = m_tokens[m_pos++].text;
            // Once the left side decides && or ||, the right side is parsed with eval off. In 0 &&
            // 1 / 0 the division is read but never performed, so no error is raised.
            const bool rightEval = eval && !(op == "&&" && left == 0) && !(op == "||" && left != 0);
            const std::int64_t right = Binary(level + 1, rightEval);
            // Must come before the operators below, since operands that were not evaluated could
            // otherwise trigger the division errors.
            if (!eval) continue;
            // Shift counts outside 0 to 63 give 0 because C++ leaves them undefined. Addition,
            // subtraction, multiplication and left shift go through unsigned values so that
            // overflow wraps around instead of being undefined.
            if (op == "||") left = (left != 0 || right != 0);
            else if (op == "&&") left = (left != 0 && right != 0);
            else if (op == "|") left |= right;
            else if (op == "^") left ^= right;
            else if (op == "&") left &= right;
            else if (op == "==") left = left == right;
            else if (op == "!=") left = left != right;
            else if (op == "<") left = left < right;
            else if (op == ">") left = left > right;
            else if (op == "<=") left = left <= right;
            else if (op == ">=") left = left >= right;
            else if (op == "<<") left = right < 0 || right > 63 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(left) << right);
            else if (op == ">>") left = right < 0 || right > 63 ? 0 : left >> right;
            else if (op == "+") left = static_cast<std::int64_t>(static_cast<std::uint64_t>(left) + static_cast<std::uint64_t>(right));
            else if (op == "-") left = static_cast<std::int64_t>(static_cast<std::uint64_t>(left) - static_cast<std::uint64_t>(right));
            else if (op == "*") left = static_cast<std::int64_t>(static_cast<std::uint64_t>(left) * static_cast<std::uint64_t>(right));
            else {
                if (right == 0) Fail("division by zero in #if");
                // The quotient would be 2 to the power 63, one more than a signed 64-bit value can
                // hold; the same pair is undefined for % as well.
                if (left == INT64_MIN && right == -1) Fail("overflow in #if");
                left = op == "/" ? left / right : left % right;
            }
        }
        return left;
    }

    // Wraps UnaryValue so that the depth is counted in one place. It goes down again after each
    // operand, so a long flat sum costs nothing, while ((1)) reaches depth 3.
    std::int64_t Unary(bool eval) {
        if (++m_depth > kMaxConditionNesting) Fail("#if expression nested too deeply");
        const std::int64_t v = UnaryValue(eval);
        --m_depth;
        return v;
    }

    std::int64_t UnaryValue(bool eval) {
        // Negating in unsigned arithmetic keeps the smallest 64-bit value defined: it maps to
        // itself.
        if (Accept("-")) return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(Unary(eval)));
        if (Accept("+")) return Unary(eval);
        if (Accept("!")) return Unary(eval) == 0;
        if (Accept("~")) return ~Unary(eval);
        if (Accept("(")) {
            // Parentheses restart at the lowest precedence, so a whole ?: may stand inside them.
            const std::int64_t v = Ternary(eval);
            if (!Accept(")")) Fail("missing ')' in #if");
            return v;
        }
        if (m_pos >= m_tokens.size()) Fail("unexpected end of #if expression");
        const Token& t = m_tokens[m_pos++];
        // EvaluateCondition has already turned identifiers into numbers, so what fails here is a
        // literal in quotes or a misplaced operator.
        if (t.kind != Token::Number) Fail("'" + t.text + "' is not an integer in #if");
        std::string digits = t.text;
        // The suffixes are dropped without effect on the type: 10UL is read as 10, and the
        // arithmetic stays signed.
        while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' ||
                                   digits.back() == 'l' || digits.back() == 'L'))
            digits.pop_back();
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success, so an old value would
        // make a good number look bad.
        errno = 0;
        // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is 8. Text that is not
        // consumed to its end, such as 1.5 or 08, is rejected below.
        const unsigned long long v = std::strtoull(digits.c_str(), &end, 0);
        if (digits.empty() || *end != '\0' || errno != 0)
            Fail("'" + t.text + "' is not an integer in #if");
        // Values above the signed range wrap, so 0xFFFFFFFFFFFFFFFF becomes -1.
        return static_cast<std::int64_t>(v);
    }

    const std::vector<Token>& m_tokens;
    EffectDiagnostics& m_diagnostics;
    SourceLocation m_where;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

// Whitespace is not kept as a token but as the space flag of the token after it, so trailing
// whitespace disappears. Comments must be gone already, since "//" would come out as two '/'
// tokens.
std::vector<Token> TokenizeLine(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    bool space = false;
    while (i < s.size()) {
        const char c = s[i];
        if (IsSpace(c) || c == '\n') {
            space = true;
            ++i;
            continue;
        }
        Token t;
        t.space = space;
        space = false;
        const std::size_t start = i;
        // A keyword, a directive name and a macro name all look the same here; the callers tell
        // them apart by text.
        if (IsIdentStart(c)) {
            while (i < s.size() && IsIdentChar(s[i])) ++i;
            t.kind = Token::Identifier;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Follows C's loose number rule: letters, digits, dots and signs after an exponent
            // letter all belong to the token, so 1.5e-3f stays whole. Whether it is a valid number
            // is left to whoever reads it.
            ++i;
            while (i < s.size()) {
                // Looking at s[i - 1] is in range because the first character was consumed before
                // the loop.
                if ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E')) ++i;
                else if (IsIdentChar(s[i]) || s[i] == '.') ++i;
                else break;
            }
            t.kind = Token::Number;
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < s.size() && s[i] != c) i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
            // Steps over the closing quote. A literal without one runs to the end of the text and
            // is kept as a token, with no error here.
            if (i < s.size()) ++i;
            t.kind = c == '"' ? Token::String : Token::Char;
        } else {
            t.kind = Token::Punct;
            // A character that matches no listed operator becomes a one-character token, including
            // characters that C does not use, so the loop always advances.
            std::size_t len = 1;
            for (const char* p : kPunctuators) {
                const std::size_t n = std::char_traits<char>::length(p);
                if (s.substr(i, n) == p) {
                    len = n;
                    break;
                }
            }
            i += len;
        }
        t.text = std::string(s.substr(start, i - start));
        tokens.push_back(std::move(t));
    }
    return tokens;
}

EffectPreprocessor::EffectPreprocessor(EffectDiagnostics& diagnostics, IncludeSource* includes)
    : m_diagnostics(diagnostics), m_includes(includes) {}

void EffectPreprocessor::Define(const std::string& name, const std::string& value) {
    // The added space decides the kind of macro: a value that starts with "(" is still replacement
    // text, because only a "(" directly after the name opens a parameter list. A name written as
    // F(x) therefore defines a function-like macro.
    DefineDirective(TokenizeLine(name + " " + value), SourceLocation{0, 0});
}

PreprocessedSource EffectPreprocessor::Run(std::string_view source) {
    // Resets the output but not the macros, which is what lets definitions made through Define
    // reach the source.
    m_out = PreprocessedSource{};
    ProcessFile(0, source, nullptr, 0);
    return std::move(m_out);
}

std::vector<EffectPreprocessor::LogicalLine> EffectPreprocessor::SplitLines(std::string_view text) {
    std::vector<LogicalLine> lines;
    LogicalLine current{std::string(), 1};
    int physical = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            std::size_t j = i + 1;
            // Accepts a carriage return between backslash and newline, so files with Windows line
            // ends splice too. A backslash elsewhere falls through and is kept as text.
            if (j < text.size() && text[j] == '\r') ++j;
            if (j < text.size() && text[j] == '\n') {
                ++physical;
                i = j;
                continue;
            }
        }
        if (c == '\n') {
            lines.push_back(std::move(current));
            current = LogicalLine{std::string(), ++physical};
            continue;
        }
        // A null character becomes a space, so it cannot cut the text short for a later reader
        // that works with C strings.
        current.text += c == '\0' ? ' ' : c;
    }
    // Keeps a last line that has no newline; when the text ends in a newline, no extra empty line
    // is added.
    if (!current.text.empty()) lines.push_back(std::move(current));
    return lines;
}

// Works on spliced lines, so a // comment ending in a backslash also covers the next physical
// line. Lines are never removed, only blanked or shortened, which keeps their numbering intact.
void EffectPreprocessor::StripComments(std::vector<LogicalLine>& lines, bool& unterminated,
                                       int& startLine) {
    bool inBlock = false;
    for (LogicalLine& l : lines) {
        std::string& s = l.text;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (inBlock) {
                if (s.compare(i, 2, "*/") == 0) {
                    s[i] = s[i + 1] = ' ';
                    ++i;
                    inBlock = false;
                } else {
                    s[i] = ' ';
                }
            } else if (s[i] == '"' || s[i] == '\'') {
                const char q = s[i];
                for (++i; i < s.size() && s[i] != q; ++i)
                    if (s[i] == '\\') ++i;
            } else if (s.compare(i, 2, "//") == 0) {
                s.erase(i);
            } else if (s.compare(i, 2, "/*") == 0) {
                inBlock = true;
                startLine = l.line;
                s[i] = s[i + 1] = ' ';
                ++i;
            }
        }
    }
    unterminated = inBlock;
}

void EffectPreprocessor::ProcessFile(int file, std::string_view text, const void* data,
                                     int depth) {
    std::vector<LogicalLine> lines = SplitLines(text);
    bool unterminatedComment = false;
    int commentLine = 0;
    StripComments(lines, unterminatedComment, commentLine);
    if (unterminatedComment)
        m_diagnostics.Error(SourceLocation{file, commentLine}, "unterminated comment");

    // Local to the call, so a conditional must be closed in the file that opened it, and an
    // included file cannot end its includer's #if.
    std::vector<Conditional> conditions;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const LogicalLine& line = lines[n];
        const SourceLocation where{file, line.line};
        const std::size_t first = line.text.find_first_not_of(" \t\r\f\v");
        // Directives are handled before the test for skipped text, because nested #if, #else and
        // #endif must be tracked there too.
        if (first != std::string::npos && line.text[first] == '#') {
            Directive(line, file, data, depth, conditions);
            continue;
        }
        // Skipped lines and directives produce no output at all, so output line numbers drift from
        // the source; the recorded location is what ties them together.
        if (!conditions.empty() && !conditions.back().active) continue;
        if (first == std::string::npos) {
            Emit(std::string(), where);
            continue;
        }
        std::vector<Token> tokens = TokenizeLine(line.text);
        std::size_t joined = 0;
        // A function-like macro call may spread its arguments over the following lines.
        while (NeedsMoreLines(tokens) && n + 1 < lines.size()) {
            const std::string& next = lines[n + 1].text;
            const std::size_t f = next.find_first_not_of(" \t\r\f\v");
            if (f != std::string::npos && next[f] == '#') break;
            std::vector<Token> more = TokenizeLine(next);
            // The line break counts as whitespace, so the last token of one line and the first of
            // the next are not printed as one word.
            if (!more.empty()) more.front().space = true;
            tokens.insert(tokens.end(), more.begin(), more.end());
            // The reference named line stays on the first line of the call while n moves on, so
            // indentation and location below are still those of the start.
            ++n;
            ++joined;
        }
        std::vector<Token> out;
        Expand(tokens, out, {}, where, 0);
        // Join drops the leading whitespace, so it is taken from the original text.
        Emit(line.text.substr(0, first) + Join(out), where);
        for (std::size_t k = 0; k < joined; ++k) Emit(std::string(), SourceLocation{file, line.line + 1 + static_cast<int>(k)});
    }
    if (!conditions.empty())
        m_diagnostics.Error(conditions.back().where, "unterminated #if");
}

// Adds one newline and one location together; with text that holds no newline itself, entry n of
// the locations describes line n of the output.
void EffectPreprocessor::Emit(const std::string& text, const SourceLocation& where) {
    m_out.text += text;
    m_out.text += '\n';
    m_out.lines.push_back(where);
}

// True when a call to a function-like macro opens a parenthesis that does not close within the
// tokens. MAX(a, asks for more, while a name with its "(" on the next line does not. Names that
// appear only through expansion are not considered.
bool EffectPreprocessor::NeedsMoreLines(const std::vector<Token>& tokens) const {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Identifier || tokens[i + 1].text != "(") continue;
        const auto m = m_macros.find(tokens[i].text);
        if (m == m_macros.end() || !m->second.function) continue;
        int depth = 0;
        std::size_t j = i + 1;
        for (; j < tokens.size(); ++j) {
            if (tokens[j].text == "(") ++depth;
            else if (tokens[j].text == ")" && --depth == 0) break;
        }
        if (j == tokens.size()) return true;
        // Continues after the closing parenthesis; calls nested in the arguments are closed by
        // then as well.
        i = j;
    }
    return false;
}

void EffectPreprocessor::Directive(const LogicalLine& line, int file, const void* data, int depth,
                                   std::vector<Conditional>& conditions) {
    const SourceLocation where{file, line.line};
    const std::size_t hash = line.text.find('#');
    std::string_view rest = std::string_view(line.text).substr(hash + 1);
    std::vector<Token> tokens = TokenizeLine(rest);
    // Taken before the stack changes, so for a new #if this is the state of the surrounding code.
    const bool active = conditions.empty() || conditions.back().active;
    if (tokens.empty()) return;  // the null directive
    const std::string name = tokens.front().text;
    tokens.erase(tokens.begin());

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool value = false;
        // Inside skipped code the condition is not looked at, so a broken expression there raises
        // no error; the entry is still pushed to pair with its #endif.
        if (active) {
            if (name == "if") {
                value = EvaluateCondition(tokens, where);
            } else {
                if (tokens.empty() || tokens.front().kind != Token::Identifier)
                    m_diagnostics.Error(where, "#" + name + " needs a macro name");
                value = m_macros.count(tokens.front().text) != 0;
                if (name == "ifndef") value = !value;
            }
        }
        conditions.push_back(Conditional{active, value, active && value, false, where});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditions.empty()) m_diagnostics.Error(where, "#" + name + " without #if");
        Conditional& c = conditions.back();
        if (name == "endif") {
            conditions.pop_back();
            return;
        }
        if (c.sawElse) m_diagnostics.Error(where, "#" + name + " after #else");
        if (name == "else") {
            c.sawElse = true;
            // With #if 0, #elif 1, #else, the #elif sets taken, so this yields false and the #else
            // branch is skipped. Inside skipped code parentActive keeps all branches off.
            c.active = c.parentActive && !c.taken;
            c.taken = true;
        } else {
            // The order of the tests matters: once a branch was chosen, later conditions are not
            // evaluated and cannot fail.
            const bool value = c.parentActive && !c.taken && EvaluateCondition(tokens, where);
            c.active = value;
            c.taken = c.taken || value;
        }
        return;
    }
    // From here on directives have effects, so in skipped code they are ignored, unknown ones
    // included.
    if (!active) return;

    if (name == "define") {
        DefineDirective(tokens, where);
    } else if (name == "undef") {
        if (tokens.empty() || tokens.front().kind != Token::Identifier)
            m_diagnostics.Error(where, "#undef needs a macro name");
        m_macros.erase(tokens.front().text);
    } else if (name == "include") {
        // The file name is cut from the raw text, since tokenizing would break up <a/b.fxh>. The
        // first match is the directive's own name, and 7 is its length.
        const std::size_t at = rest.find("include");
        IncludeDirective(rest.substr(at + 7), where, data, depth);
    } else if (name == "error") {
        m_diagnostics.Error(where, "#error " + Join(tokens));
    } else if (name == "pragma" || name == "line") {
        // Nothing of ours depends on them.
    } else {
        m_diagnostics.Error(where, "unknown directive #" + name);
    }
}

// Takes the tokens after the directive name, or those built by Define, and stores the macro. The
// use of '#' in the body is checked later, when Substitute runs.
void EffectPreprocessor::DefineDirective(const std::vector<Token>& tokens,
                                         const SourceLocation& where) {
    std::size_t i = 0;
    if (i >= tokens.size() || tokens[i].kind != Token::Identifier)
        m_diagnostics.Error(where, "#define needs a macro name");
    const std::string name = tokens[i++].text;
    // EvaluateCondition gives this word its own meaning before macros are looked up.
    if (name == "defined") m_diagnostics.Error(where, "'defined' cannot be a macro name");
    Macro m;
    m.where = where;
    // Spacing decides: F(x) has a parameter, while F (x) is an object-like macro whose body is
    // "(x)".
    if (i < tokens.size() && tokens[i].text == "(" && !tokens[i].space) {
        m.function = true;
        ++i;
        // Names and commas must alternate, and this flag says which comes next. F() passes because
        // the list is still empty; F(a,) fails because a name is due after the comma.
        bool expectName = true;
        for (;; ++i) {
            if (i >= tokens.size()) m_diagnostics.Error(where, "missing ')' in macro parameters");
            const Token& t = tokens[i];
            if (t.text == ")" && (!expectName || m.params.empty())) {
                ++i;
                break;
            }
            if (expectName && t.kind == Token::Identifier) {
                if (std::find(m.params.begin(), m.params.end(), t.text) != m.params.end())
                    m_diagnostics.Error(where, "duplicate macro parameter '" + t.text + "'");
                m.params.push_back(t.text);
                expectName = false;
            } else if (!expectName && t.text == ",") {
                expectName = true;
            } else if (!expectName && t.text == ")") {
                ++i;
                break;
            } else {
                m_diagnostics.Error(where, "bad macro parameter list for '" + name + "'");
            }
        }
    }
    m.body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
    if (!m.body.empty()) m.body.front().space = false;
    // Pasting needs an operand on both sides, and Substitute relies on this check.
    if (!m.body.empty() && (m.body.front().text == "##" || m.body.back().text == "##"))
        m_diagnostics.Error(where, "'##' cannot start or end a macro body");
    // Repeating the same definition is silent, and the amount of whitespace in the body does not
    // count. Any other difference gives a warning, and the new definition replaces the old.
    const auto old = m_macros.find(name);
    if (old != m_macros.end() &&
        (Join(old->second.body) != Join(m.body) || old->second.params != m.params ||
         old->second.function != m.function))
        m_diagnostics.Warning(where, "macro '" + name + "' redefined");
    m_macros[name] = std::move(m);
}

void EffectPreprocessor::IncludeDirective(std::string_view rest, const SourceLocation& where,
                                          const void* data, int depth) {
    const std::size_t open = rest.find_first_not_of(" \t\r\f\v");
    if (open == std::string_view::npos || (rest[open] != '"' && rest[open] != '<'))
        m_diagnostics.Error(where, "#include expects \"file\" or <file>");
    const char close = rest[open] == '"' ? '"' : '>';
    // The name is taken literally up to the closing character: no macros are expanded and no
    // escapes are read, and the rest of the line is ignored.
    const std::size_t end = rest.find(close, open + 1);
    if (end == std::string_view::npos || end == open + 1)
        m_diagnostics.Error(where, "bad #include file name");
    const std::string file(rest.substr(open + 1, end - open - 1));
    // The main source has depth 0, so a chain of 32 includes is accepted and the next one fails.
    // This is also what ends a file that includes itself.
    if (depth + 1 > kMaxIncludeDepth)
        m_diagnostics.Error(where, "#include nested too deeply (" + file + ")");
    if (!m_includes) m_diagnostics.Error(where, "#include \"" + file + "\" without include handler");
    const void* includeData = nullptr;
    std::size_t size = 0;
    // Null data is accepted with size 0, as an empty file.
    if (!m_includes->Open(close == '>', file, data, includeData, size) ||
        (!includeData && size != 0))
        m_diagnostics.Error(where, "cannot open include file '" + file + "'");
    // Registered after the open succeeded, so a failed include is reported at the line that asked
    // for it.
    const int index = m_diagnostics.AddFile(file);
    // The data must stay open until ProcessFile is done, because it is read there and also passed
    // as parent data to nested includes. Errors leave as exceptions, so the handler closes it on
    // that path too.
    try {
        ProcessFile(index, std::string_view(static_cast<const char*>(includeData), size),
                    includeData, depth + 1);
    } catch (...) {
        m_includes->Close(includeData);
        throw;
    }
    m_includes->Close(includeData);
}

bool EffectPreprocessor::EvaluateCondition(std::vector<Token> tokens, const SourceLocation& where) {
    // `defined` is resolved before macro expansion, as in C.
    std::vector<Token> resolved;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].text != "defined") {
            resolved.push_back(tokens[i]);
            continue;
        }
        const bool paren = i + 1 < tokens.size() && tokens[i + 1].text == "(";
        // Index of the macro name: for defined(FOO) at i = 0 it is 2, and i ends on the ")" at 3;
        // for defined FOO it is 1.
        const std::size_t n = i + (paren ? 2 : 1);
        if (n >= tokens.size() || tokens[n].kind != Token::Identifier ||
            (paren && (n + 1 >= tokens.size() || tokens[n + 1].text != ")")))
            m_diagnostics.Error(where, "bad use of 'defined'");
        Token t;
        // As a number, the result passes through the expansion below unchanged.
        t.kind = Token::Number;
        t.text = m_macros.count(tokens[n].text) ? "1" : "0";
        resolved.push_back(t);
        i = n + (paren ? 1 : 0);
    }
    std::vector<Token> expanded;
    Expand(resolved, expanded, {}, where, 0);
    // Whatever is still an identifier after expansion has no value, so it counts as 0, except the
    // word true.
    for (Token& t : expanded) {
        if (t.kind != Token::Identifier) continue;
        t.kind = Token::Number;
        t.text = t.text == "true" ? "1" : "0";
    }
    return ConditionParser(expanded, m_diagnostics, where).Parse() != 0;
}

// Appends the expansion of in to out. Names in hide are the macros being replaced right now;
// skipping them is what ends recursion. A call must be complete within in, since tokens that
// follow it in the caller are not visible here.
void EffectPreprocessor::Expand(const std::vector<Token>& in, std::vector<Token>& out,
                                const std::vector<std::string>& hide, const SourceLocation& where,
                                int depth) {
    if (depth > kMaxExpansionDepth) m_diagnostics.Error(where, "macro expansion nested too deeply");
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        // Counts tokens read at all depths, and the total keeps growing from line to line.
        if (++m_expandedTokens > kMaxExpandedTokens)
            m_diagnostics.Error(where, "macro expansion too large");
        const auto m = t.kind == Token::Identifier && !t.noExpand ? m_macros.find(t.text)
                                                                  : m_macros.end();
        if (m == m_macros.end()) {
            out.push_back(t);
            continue;
        }
        if (std::find(hide.begin(), hide.end(), t.text) != hide.end()) {
            out.push_back(t);
            // The mark stays with the token, so it is not expanded later either, even where the
            // name is no longer hidden. With f defined as f + 1, the inner f is marked and the
            // result is f + 1.
            out.back().noExpand = true;
            continue;
        }
        const Macro& macro = m->second;
        const std::size_t firstOut = out.size();
        if (!macro.function) {
            Substitute(macro, t.text, {}, out, hide, where, depth);
        } else {
            if (i + 1 >= in.size() || in[i + 1].text != "(") {
                out.push_back(t);  // a function-like macro name without arguments stays
                continue;
            }
            // Starts with one empty argument and adds another at each comma outside nested
            // parentheses, so F(a, (b, c)) has two arguments.
            std::vector<std::vector<Token>> args(1);
            int parens = 0;
            std::size_t j = i + 2;
            for (; j < in.size(); ++j) {
                const std::string& x = in[j].text;
                if (x == ")" && parens == 0) break;
                if (x == "(") ++parens;
                if (x == ")") --parens;
                if (x == "," && parens == 0) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(in[j]);
            }
            if (j >= in.size())
                m_diagnostics.Error(where, "unterminated arguments of macro '" + t.text + "'");
            // An empty pair of parentheses reads as one empty argument, which is right for a macro
            // with one parameter but must become none for a macro without any.
            if (macro.params.empty() && args.size() == 1 && args[0].empty()) args.clear();
            if (args.size() != macro.params.size())
                m_diagnostics.Error(where, "macro '" + t.text + "' takes " +
                                               std::to_string(macro.params.size()) +
                                               " arguments, " + std::to_string(args.size()) +
                                               " given");
            for (auto& a : args)
                if (!a.empty()) a.front().space = false;
            Substitute(macro, t.text, args, out, hide, where, depth);
            // Leaves i on the closing parenthesis, and the loop then moves past it.
            i = j;
        }
        // The replacement takes over the spacing of the macro name, so text around the call keeps
        // its distance. An empty expansion has no token to adjust.
        if (out.size() > firstOut) out[firstOut].space = t.space;
    }
}

// Builds the replacement from the body, then rescans it. Operators are recognized in the body
// alone, so a '#' or '##' that arrives in an argument is ordinary text. For object-like macros
// args is empty, and no token matches a parameter.
void EffectPreprocessor::Substitute(const Macro& macro, const std::string& name,
                                    const std::vector<std::vector<Token>>& args,
                                    std::vector<Token>& out, const std::vector<std::string>& hide,
                                    const SourceLocation& where, int depth) {
    auto param = [&](const Token& t) -> int {
        if (t.kind != Token::Identifier) return -1;
        const auto p = std::find(macro.params.begin(), macro.params.end(), t.text);
        return p == macro.params.end() ? -1 : static_cast<int>(p - macro.params.begin());
    };
    const std::vector<Token>& body = macro.body;
    std::vector<Token> replaced;
    bool paste = false;
    // An empty argument next to '##' becomes a placemarker: an empty token that pastes to
    // nothing and is dropped before the rescan.
    auto append = [&](std::vector<Token> tokens, bool space) {
        if (tokens.empty()) tokens.push_back(Token{});
        tokens.front().space = space;
        if (paste && !replaced.empty()) {
            const std::string joined = replaced.back().text + tokens.front().text;
            // Retokenizing gives the pasted text its proper kind: a and 1 become the identifier
            // a1, which the rescan may expand as a macro. A pair such as + and x yields two tokens
            // and is an error.
            std::vector<Token> re = TokenizeLine(joined);
            if (re.size() > 1)
                m_diagnostics.Error(where, "'##' in '" + name + "' does not make one token ('" +
                                               joined + "')");
            if (re.empty()) re.push_back(Token{});
            re.front().space = replaced.back().space;
            replaced.back() = re.front();
            // The first token was merged into the previous one; the remaining tokens of a longer
            // argument follow it unchanged.
            tokens.erase(tokens.begin());
        }
        paste = false;
        replaced.insert(replaced.end(), tokens.begin(), tokens.end());
    };
    for (std::size_t k = 0; k < body.size(); ++k) {
        const Token& t = body[k];
        if (macro.function && t.text == "#" && t.kind == Token::Punct) {
            const int p = k + 1 < body.size() ? param(body[k + 1]) : -1;
            if (p < 0) m_diagnostics.Error(where, "'#' in '" + name + "' is not followed by a parameter");
            Token s;
            s.kind = Token::String;
            // Uses the argument as written: with X defined as 5, a stringized X gives "X" and not
            // "5".
            s.text = Stringize(args[p]);
            append({s}, t.space);
            ++k;
            continue;
        }
        if (t.text == "##" && t.kind == Token::Punct) {
            // Takes effect at the next append, which joins its first token to the last one
            // collected.
            paste = true;
            continue;
        }
        const int p = param(t);
        if (p < 0) {
            append({t}, t.space);
            continue;
        }
        // Operands of '##' are not expanded first. With A defined as 1, a macro pasting A and B
        // makes AB, not 1B.
        const bool raw = paste || (k + 1 < body.size() && body[k + 1].text == "##");
        if (raw) {
            append(args[p], t.space);
        } else {
            std::vector<Token> expanded;
            // Uses hide without this macro's own name, so a call may appear in its own arguments:
            // MAX(MAX(1, 2), 3) expands both.
            Expand(args[p], expanded, hide, where, depth + 1);
            if (!expanded.empty()) append(expanded, t.space);
        }
        paste = false;
    }
    // Must wait until all pasting is done, because an empty token still serves as the left operand
    // of a following '##'.
    std::erase_if(replaced, [](const Token& x) { return x.text.empty(); });
    std::vector<std::string> inner = hide;
    // Hides the name for the rescan only; the copy leaves the caller's list as it was, so the same
    // macro can be used again further along the line.
    inner.push_back(name);
    Expand(replaced, out, inner, where, depth + 1);
}

}  // namespace d3d9::d3dx
