/*
 * Parses effect source by recursive descent into an EffectDefinition holding parameters,
 * techniques with their passes, and GLSL blocks. Parse picks a routine by the first word of each
 * top-level item, and the routines pull tokens from the shared lexer and append finished items to
 * m_effect. Parameters must be declared before they are referenced, because names are looked up
 * while parsing, whereas shader names are resolved after the whole file is read. Initializers and
 * literal state values share one constant expression evaluator, which yields flat lists of doubles
 * that are later packed into 32-bit words.
 */
#include "Platform/d3d9/d3dx/EffectParser.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Platform/d3d9/d3dx/EffectValues.h"

namespace d3d9::d3dx {

namespace {

using win32::DWORD;
using win32::UINT;

// Arrays beyond this are certainly a mistake and would only waste memory.
constexpr double kMaxElements = 65536;
// Values nested deeper than this end the parse instead of the stack.
constexpr int kMaxNesting = 256;
// All parameters of one effect together: a few short declarations of large arrays must not claim
// gigabytes.
constexpr std::uint64_t kMaxParameterBytes = std::uint64_t(64) << 20;

// "shared" sets a flag and the two majors choose the matrix class. "static" and "inline" are
// listed so that they get their own error, and the others are accepted without effect.
const char* const kModifiers[] = {"uniform", "extern", "shared", "const", "volatile",
                                  "row_major", "column_major", "static", "inline"};

bool IsModifier(const std::string& w) {
    return std::find_if(std::begin(kModifiers), std::end(kModifiers),
                        [&](const char* m) { return w == m; }) != std::end(kModifiers);
}

// "float", "int3", "bool4x4": the scalar base and the dimensions written after it.
bool SplitNumericType(const std::string& word, D3DXPARAMETER_TYPE& type, UINT& rows, UINT& cols,
                      bool& hasDims, bool& isMatrix) {
    // The table folds types together: half and double are stored as float, uint and dword as int.
    static const std::pair<const char*, D3DXPARAMETER_TYPE> bases[] = {
        {"float", D3DXPT_FLOAT}, {"half", D3DXPT_FLOAT},  {"double", D3DXPT_FLOAT},
        {"int", D3DXPT_INT},     {"uint", D3DXPT_INT},    {"dword", D3DXPT_INT},
        {"bool", D3DXPT_BOOL}};
    for (const auto& [base, t] : bases) {
        const std::size_t n = std::strlen(base);
        // A prefix match is not enough: "integer" matches "int", but the rest, "eger", is no
        // dimension, so the word is refused in the end.
        if (word.compare(0, n, base) != 0) continue;
        const std::string dims = word.substr(n);
        type = t;
        if (dims.empty()) {
            rows = cols = 1;
            hasDims = isMatrix = false;
            return true;
        }
        auto digit = [](char c) { return c >= '1' && c <= '4'; };
        if (dims.size() == 1 && digit(dims[0])) {
            // A vector is one row: "float3" gives 1 row and 3 columns. "float1" also counts as a
            // vector, since hasDims is set, unlike plain "float".
            rows = 1;
            cols = static_cast<UINT>(dims[0] - '0');
            hasDims = true;
            isMatrix = false;
            return true;
        }
        // Rows come first: "float4x3" gives 4 rows and 3 columns.
        if (dims.size() == 3 && digit(dims[0]) && dims[1] == 'x' && digit(dims[2])) {
            rows = static_cast<UINT>(dims[0] - '0');
            cols = static_cast<UINT>(dims[2] - '0');
            hasDims = isMatrix = true;
            return true;
        }
    }
    return false;
}

// Leaves `type` untouched when the word is no object type. The texture and sampler names are
// compared with EqualNoCase, but "string" must match exactly.
bool ObjectType(const std::string& word, D3DXPARAMETER_TYPE& type) {
    static const std::pair<const char*, D3DXPARAMETER_TYPE> objects[] = {
        {"texture", D3DXPT_TEXTURE},         {"texture1d", D3DXPT_TEXTURE1D},
        {"texture2d", D3DXPT_TEXTURE2D},     {"texture3d", D3DXPT_TEXTURE3D},
        {"texturecube", D3DXPT_TEXTURECUBE}, {"sampler", D3DXPT_SAMPLER},
        {"sampler1d", D3DXPT_SAMPLER1D},     {"sampler2d", D3DXPT_SAMPLER2D},
        {"sampler3d", D3DXPT_SAMPLER3D},     {"samplercube", D3DXPT_SAMPLERCUBE}};
    for (const auto& [name, t] : objects) {
        if (EqualNoCase(word, name)) {
            type = t;
            return true;
        }
    }
    if (word == "string") {
        type = D3DXPT_STRING;
        return true;
    }
    return false;
}

// Packs one evaluated number into the 32-bit word kept for the parameter. Floats keep their bit
// pattern, so 1.0 becomes 0x3F800000, and a bool becomes 0 or 1 whatever the number was.
std::uint32_t ToWord(D3DXPARAMETER_TYPE type, double v) {
    if (type == D3DXPT_FLOAT) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    if (type == D3DXPT_BOOL) return v != 0.0 ? 1u : 0u;
    return LiteralToWord(v);
}

}  // namespace

// Returns an index, not a pointer, because `parameters` grows during the parse and a pointer into
// it could go stale. -1 means not found.
int EffectDefinition::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int EffectDefinition::FindShader(const std::string& name) const {
    for (std::size_t i = 0; i < shaders.size(); ++i)
        if (shaders[i].name == name) return static_cast<int>(i);
    return -1;
}

EffectParser::EffectParser(const PreprocessedSource& source, EffectDiagnostics& diagnostics)
    : m_lexer(source, diagnostics), m_diagnostics(diagnostics) {
    // Copied so that locations in the result can still be resolved without the preprocessed
    // source.
    m_effect.lines = source.lines;
}

void EffectParser::Fail(const std::string& message) { Fail(m_lexer.Peek(), message); }

// ParseInitializer and ParseFactor each hold one of these. Every recursive path through values
// passes one of the two, so the count bounds the stack depth for input such as a long run of "("
// or "{". Level 256 is still accepted.
EffectParser::Nesting::Nesting(EffectParser& parser) : m_parser(parser) {
    if (++m_parser.m_nesting > kMaxNesting) m_parser.Fail("value nested too deeply");
}

// Callers count on this not returning: ParseFactor ends with a call to it and has no value to
// return, and ExpectPunct would otherwise report twice.
void EffectParser::Fail(const EffectToken& at, const std::string& message) {
    m_diagnostics.Error(m_lexer.Where(at), message);
}

bool EffectParser::IsPunct(const char* p) {
    const EffectToken& t = m_lexer.Peek();
    // The kind is compared too, so that a string literal holding "{" is not taken for a brace.
    return t.kind == EffectToken::Punct && t.text == p;
}

bool EffectParser::AcceptPunct(const char* p) {
    if (!IsPunct(p)) return false;
    m_lexer.Next();
    return true;
}

void EffectParser::ExpectPunct(const char* p) {
    if (AcceptPunct(p)) return;
    const EffectToken& t = m_lexer.Peek();
    if (t.kind == EffectToken::End) Fail("unexpected end of file, expected '" + std::string(p) + "'");
    Fail("expected '" + std::string(p) + "' before '" + t.text + "'");
}

bool EffectParser::IsWord(const char* word) {
    const EffectToken& t = m_lexer.Peek();
    return t.kind == EffectToken::Identifier && t.text == word;
}

std::string EffectParser::ExpectIdentifier(const char* what) {
    const EffectToken& t = m_lexer.Peek();
    if (t.kind != EffectToken::Identifier) {
        if (t.kind == EffectToken::End) Fail(std::string("unexpected end of file, expected ") + what);
        Fail(std::string("expected ") + what + " before '" + t.text + "'");
    }
    return m_lexer.Next().text;
}

bool EffectParser::IsTypeName(const std::string& word) const {
    D3DXPARAMETER_TYPE t;
    UINT r, c;
    bool d, m;
    return SplitNumericType(word, t, r, c, d, m) || ObjectType(word, t) || word == "vector" ||
           word == "matrix";
}

EffectDefinition EffectParser::Parse() {
    for (;;) {
        // This refers to the lexer's lookahead slot, so its content changes with each token read.
        // It is used here only before anything else is consumed.
        const EffectToken& t = m_lexer.Peek();
        if (t.kind == EffectToken::End) break;
        if (AcceptPunct(";")) continue;
        if (t.kind != EffectToken::Identifier) Fail("unexpected '" + t.text + "'");
        if (EqualNoCase(t.text, "technique")) {
            ParseTechnique();
        } else if (t.text == "glsl") {
            ParseGlsl();
        } else if (t.text == "struct" || t.text == "typedef") {
            Fail("'" + t.text + "' is not supported in effect files");
        } else {
            ParseDeclaration();
        }
    }
    // Passes may name glsl blocks that come later in the file.
    for (TechniqueDefinition& technique : m_effect.techniques) {
        for (PassDefinition& pass : technique.passes) {
            for (StateAssignment& a : pass.states) {
                // The other kinds of value were settled when they were parsed; only shader names
                // had to wait.
                if (a.source != StateAssignment::Shader) continue;
                a.shader = m_effect.FindShader(a.shaderName);
                if (a.shader < 0)
                    m_diagnostics.Error(a.where, "'" + a.shaderName + "' is not a glsl block of this effect");
            }
        }
    }
    // The result is moved out, so a parser object serves for one Parse call.
    return std::move(m_effect);
}

// Returns false without consuming anything if the next token is no type, so callers can still name
// that token in their message. `rowMajor` affects matrices only.
bool EffectParser::TryParseType(Type& type, bool rowMajor) {
    const EffectToken& t = m_lexer.Peek();
    if (t.kind != EffectToken::Identifier) return false;
    // A copy is needed because Next replaces the token that `t` refers to, and the word is still
    // used afterwards.
    const std::string word = t.text;
    D3DXPARAMETER_TYPE base;
    UINT rows = 1, cols = 1;
    bool hasDims = false, isMatrix = false;
    if (SplitNumericType(word, base, rows, cols, hasDims, isMatrix)) {
        m_lexer.Next();
    } else if (word == "vector" || word == "matrix") {
        m_lexer.Next();
        isMatrix = word == "matrix";
        hasDims = true;
        // Without "<...>" a vector is four floats and a matrix is 4x4 floats.
        base = D3DXPT_FLOAT;
        rows = isMatrix ? 4 : 1;
        cols = 4;
        if (AcceptPunct("<")) {
            Type scalar;
            const EffectToken& s = m_lexer.Peek();
            // Reuses this function for the element type, then insists on a plain scalar:
            // "vector<float, 3>" passes, while "float1" or a texture is refused.
            if (!TryParseType(scalar, false) || scalar.parameterClass != D3DXPC_SCALAR)
                Fail(s, "expected a scalar type in '" + word + "<...>'");
            base = scalar.type;
            auto dimension = [&]() {
                ExpectPunct(",");
                const EffectToken n = m_lexer.Next();
                if (n.kind != EffectToken::Integer || n.number < 1 || n.number > 4)
                    Fail(n, "dimension must be 1 to 4");
                return static_cast<UINT>(n.number);
            };
            // A matrix gives rows before columns: "matrix<float, 3, 4>" has 3 rows and 4 columns.
            // A vector keeps its one row and reads just the column count.
            if (isMatrix) rows = dimension();
            cols = dimension();
            ExpectPunct(">");
        }
    } else if (ObjectType(word, base)) {
        m_lexer.Next();
        type.parameterClass = D3DXPC_OBJECT;
        type.type = base;
        type.rows = type.columns = 1;
        return true;
    } else {
        return false;
    }
    type.type = base;
    type.rows = rows;
    type.columns = cols;
    type.parameterClass = !hasDims  ? D3DXPC_SCALAR
                          : !isMatrix ? D3DXPC_VECTOR
                          : rowMajor  ? D3DXPC_MATRIX_ROWS
                                      : D3DXPC_MATRIX_COLUMNS;
    return true;
}

void EffectParser::ParseDeclaration() {
    DWORD flags = 0;
    bool rowMajor = false;
    // Modifiers may come in any order and may repeat. Of several row_major and column_major words,
    // the last one wins.
    while (m_lexer.Peek().kind == EffectToken::Identifier && IsModifier(m_lexer.Peek().text)) {
        const EffectToken m = m_lexer.Next();
        if (m.text == "static" || m.text == "inline")
            Fail(m, "'" + m.text + "' globals are not supported: declare constants in glsl code");
        if (m.text == "shared") flags |= D3DX_PARAMETER_SHARED;
        if (m.text == "row_major") rowMajor = true;
        if (m.text == "column_major") rowMajor = false;
    }
    Type type;
    const EffectToken& t = m_lexer.Peek();
    if (!TryParseType(type, rowMajor)) {
        // `t` still shows the offending word, since a failed TryParseType leaves the lookahead
        // alone.
        if (t.kind == EffectToken::Identifier) Fail("unknown type '" + t.text + "'");
        Fail("unexpected '" + t.text + "'");
    }
    if (m_lexer.Peek().kind == EffectToken::Identifier && m_lexer.Peek().text == "void")
        Fail("functions are not supported: write shader code in glsl blocks");
    // Type and flags are shared by the whole list, while array size, semantic, annotations and
    // initializer belong to each name: "float a, b[2] = 1;" declares a scalar and an array.
    for (;;) {
        ParseDeclarator(type, flags);
        if (AcceptPunct(";")) return;
        ExpectPunct(",");
    }
}

// Reads one name with its optional parts in fixed order: array size, semantic, annotations,
// initializer. The parameter is stored only at the end, so its own initializer cannot refer to it.
void EffectParser::ParseDeclarator(const Type& type, DWORD flags) {
    const EffectToken nameToken = m_lexer.Peek();
    const std::string name = ExpectIdentifier("a parameter name");
    // A parameter with such a name would be ambiguous where a value may be either a type
    // constructor or a parameter.
    if (IsTypeName(name) || IsModifier(name) || name == "technique" || name == "pass")
        Fail(nameToken, "'" + name + "' cannot be a parameter name");
    if (IsPunct("("))
        Fail("functions are not supported: write shader code in glsl blocks");
    if (m_effect.FindParameter(name) >= 0) Fail(nameToken, "redefinition of '" + name + "'");

    ParameterDefinition p;
    p.name = name;
    p.parameterClass = type.parameterClass;
    p.type = type.type;
    p.rows = type.rows;
    p.columns = type.columns;
    p.flags = flags;
    p.where = m_lexer.Where(nameToken);
    if (AcceptPunct("[")) {
        const EffectToken n = m_lexer.Next();
        // The range is checked on the double before the cast, so a huge literal cannot wrap into a
        // valid size. `elements` stays unset for a non-array, which keeps it distinct from an
        // array of one.
        if (n.kind != EffectToken::Integer || n.number < 1 || n.number > kMaxElements)
            Fail(n, "array size must be an integer from 1 to 65536");
        p.elements = static_cast<UINT>(n.number);
        ExpectPunct("]");
        if (IsPunct("[")) Fail("arrays of arrays are not supported");
        if (p.IsSampler()) Fail(nameToken, "arrays of samplers are not supported");
    }
    if (AcceptPunct(":")) {
        if (IsWord("register")) Fail("register bindings are not supported");
        p.semantic = ExpectIdentifier("a semantic");
    }
    // Only the number of annotations is kept.
    if (IsPunct("<")) p.annotations = ParseAnnotations();

    const UINT count = p.ElementCount();
    // Numeric types take 4 bytes per component, so a float4x4 array of 10 takes 4 * 16 * 10 = 640
    // bytes. Objects count 4 bytes per element.
    p.bytes = p.IsNumeric() ? 4 * p.ComponentsPerElement() * count : 4 * count;
    // The total is checked before `initial` is allocated. One float4x4 array of 65536 takes 4 MiB,
    // so sixteen just fit and a seventeenth is refused.
    m_parameterBytes += p.bytes;
    if (m_parameterBytes > kMaxParameterBytes)
        Fail(nameToken, "the parameters of the effect take more than 64 MiB");
    // Numeric parameters without an initializer start as zeros.
    if (p.IsNumeric()) p.initial.assign(static_cast<std::size_t>(p.ComponentsPerElement()) * count, 0);

    if (AcceptPunct("=")) {
        if (p.IsSampler()) {
            if (!IsWord("sampler_state")) Fail("a sampler is initialised with sampler_state { ... }");
            m_lexer.Next();
            ParseSamplerState(p);
        } else if (p.type == D3DXPT_STRING) {
            const EffectToken s = m_lexer.Next();
            if (s.kind != EffectToken::String) Fail(s, "expected a string");
            p.stringValue = s.text;
        } else if (p.IsTexture()) {
            Fail("a texture parameter takes no initializer");
        } else {
            const EffectToken at = m_lexer.Peek();
            const std::vector<double> values = ParseInitializer();
            // A single value is spread over all components and elements: "float4 c = 0.5" sets
            // four words. Otherwise the count must match exactly, so a float4 array of 2 needs 8
            // values, and "float3 c = {1, 2}" is an error.
            if (values.size() == 1) {
                std::fill(p.initial.begin(), p.initial.end(), ToWord(p.type, values[0]));
            } else if (values.size() == p.initial.size()) {
                for (std::size_t i = 0; i < values.size(); ++i) p.initial[i] = ToWord(p.type, values[i]);
            } else {
                Fail(at, "initializer of '" + name + "' has " + std::to_string(values.size()) +
                             " values, " + std::to_string(p.initial.size()) + " expected");
            }
        }
    }
    m_effect.parameters.push_back(std::move(p));
}

// Annotations are checked for syntax and counted, but their types, names and values are dropped.
// Each one needs a type, a name, a value and a closing semicolon.
UINT EffectParser::ParseAnnotations() {
    ExpectPunct("<");
    UINT count = 0;
    while (!AcceptPunct(">")) {
        Type type;
        const EffectToken at = m_lexer.Peek();
        if (!TryParseType(type, false)) {
            if (at.kind == EffectToken::End) Fail("unexpected end of file in annotations");
            Fail("expected an annotation type before '" + at.text + "'");
        }
        ExpectIdentifier("an annotation name");
        ExpectPunct("=");
        // ParseInitializer knows numbers only, so a string has to be taken here.
        if (m_lexer.Peek().kind == EffectToken::String) m_lexer.Next();
        else ParseInitializer();
        ExpectPunct(";");
        ++count;
    }
    return count;
}

void EffectParser::ParseSamplerState(ParameterDefinition& sampler) {
    ExpectPunct("{");
    while (!AcceptPunct("}")) {
        if (m_lexer.Peek().kind == EffectToken::End) Fail("unexpected end of file in sampler_state");
        StateAssignment a = ParseAssignment(true);
        // The texture is kept as a parameter index of its own, apart from the ordinary sampler
        // states. Assigning null stores -1, and a later assignment replaces an earlier one.
        if (a.state->space == StateSpace::Texture) {
            sampler.samplerTexture = a.source == StateAssignment::Parameter ? a.parameter : -1;
            continue;
        }
        sampler.samplerStates.push_back(std::move(a));
    }
}

void EffectParser::ParseTechnique() {
    TechniqueDefinition technique;
    technique.where = m_lexer.Where();
    m_lexer.Next();
    if (m_lexer.Peek().kind == EffectToken::Identifier) technique.name = m_lexer.Next().text;
    // Unnamed techniques are exempt, so an effect may hold several of them.
    for (const TechniqueDefinition& other : m_effect.techniques)
        if (!technique.name.empty() && other.name == technique.name)
            m_diagnostics.Error(technique.where, "redefinition of technique '" + technique.name + "'");
    if (IsPunct("<")) technique.annotations = ParseAnnotations();
    ExpectPunct("{");
    while (!AcceptPunct("}")) {
        const EffectToken& t = m_lexer.Peek();
        if (t.kind == EffectToken::End) Fail("unexpected end of file in technique");
        // A technique body holds passes and nothing else; state assignments belong inside a pass.
        if (t.kind != EffectToken::Identifier || !EqualNoCase(t.text, "pass"))
            Fail("expected 'pass' before '" + t.text + "'");
        PassDefinition pass;
        pass.where = m_lexer.Where();
        m_lexer.Next();
        if (m_lexer.Peek().kind == EffectToken::Identifier) pass.name = m_lexer.Next().text;
        if (IsPunct("<")) pass.annotations = ParseAnnotations();
        ExpectPunct("{");
        while (!AcceptPunct("}")) {
            if (m_lexer.Peek().kind == EffectToken::End) Fail("unexpected end of file in pass");
            pass.states.push_back(ParseAssignment(false));
        }
        technique.passes.push_back(std::move(pass));
    }
    m_effect.techniques.push_back(std::move(technique));
}

// A named block becomes a shader that passes can refer to, and an unnamed one goes to
// `sharedCode`. Names must be unique among the named blocks.
void EffectParser::ParseGlsl() {
    ShaderBlock block;
    block.where = m_lexer.Where();
    m_lexer.Next();
    if (m_lexer.Peek().kind == EffectToken::Identifier) {
        const EffectToken n = m_lexer.Next();
        if (m_effect.FindShader(n.text) >= 0) Fail(n, "redefinition of glsl block '" + n.text + "'");
        block.name = n.text;
    }
    // Taken while the brace is still the current token, so that an unterminated block is reported
    // where it opens.
    const SourceLocation open = m_lexer.Where();
    if (!IsPunct("{")) ExpectPunct("{");
    // RawBlock restarts from where the scan after this brace began. Reading or accepting another
    // token in between would cut off the start of the GLSL text.
    m_lexer.Next();
    block.code = m_lexer.RawBlock(block.firstLine, open);
    if (block.name.empty()) m_effect.sharedCode.push_back(std::move(block));
    else m_effect.shaders.push_back(std::move(block));
}

// Reads "name[index] = value;". Pass states and sampler_state entries are looked up in different
// tables, and the state found decides which values ParseStateValue accepts.
StateAssignment EffectParser::ParseAssignment(bool inSampler) {
    const EffectToken nameToken = m_lexer.Peek();
    const std::string name = ExpectIdentifier("a state name");
    StateAssignment a;
    a.where = m_lexer.Where(nameToken);
    a.state = inSampler ? FindSamplerState(name) : FindPassState(name);
    if (!a.state) Fail(nameToken, "unknown state '" + name + "'");
    if (AcceptPunct("[")) {
        // Only states that exist once per stage or sampler take an index, and none do inside
        // sampler_state, where the enclosing sampler is already the target.
        const bool indexed = !inSampler && (a.state->space == StateSpace::TextureStage ||
                                            a.state->space == StateSpace::Sampler ||
                                            a.state->space == StateSpace::Texture ||
                                            a.state->space == StateSpace::SamplerObject);
        const EffectToken n = m_lexer.Next();
        if (!indexed) Fail(n, "state '" + name + "' takes no index");
        // A negative index fails the kind test, because the lexer delivers "-" as a separate
        // token.
        if (n.kind != EffectToken::Integer || n.number > 15)
            Fail(n, "state index must be an integer from 0 to 15");
        a.index = static_cast<DWORD>(n.number);
        ExpectPunct("]");
    }
    ExpectPunct("=");
    ParseStateValue(a);
    ExpectPunct(";");
    return a;
}

// Tries the forms in order: bracketed parameter, null, shader name, texture or sampler name, bare
// parameter, literal. The order matters because one identifier could fit several of them. Expects
// `a.state` to be set.
void EffectParser::ParseStateValue(StateAssignment& a) {
    const StateInfo& state = *a.state;
    const EffectToken at = m_lexer.Peek();
    auto parameterOf = [&](const EffectToken& t) {
        const int p = m_effect.FindParameter(t.text);
        if (p < 0) Fail(t, "'" + t.text + "' is not a parameter");
        const ParameterDefinition& def = m_effect.parameters[p];
        // A colour state takes any numeric parameter with one row, from float to float4. Other
        // value states need a single component, and neither accepts arrays.
        const bool fits = state.kind == StateValueKind::Texture   ? def.IsTexture()
                          : state.kind == StateValueKind::Sampler ? def.IsSampler()
                          : state.kind == StateValueKind::Color
                              ? def.IsNumeric() && def.elements == 0 && def.rows == 1
                              : def.IsNumeric() && def.elements == 0 && def.ComponentsPerElement() == 1;
        if (!fits) Fail(t, "parameter '" + t.text + "' cannot be assigned to state '" + state.name + "'");
        a.source = StateAssignment::Parameter;
        a.parameter = p;
    };
    // <name> and (name) refer to parameters, as in D3DX effects.
    if (IsPunct("<") || (IsPunct("(") && state.kind != StateValueKind::Shader)) {
        const bool angle = IsPunct("<");
        m_lexer.Next();
        const EffectToken n = m_lexer.Peek();
        ExpectIdentifier("a parameter name");
        parameterOf(n);
        ExpectPunct(angle ? ">" : ")");
        return;
    }
    if (at.kind == EffectToken::Identifier && EqualNoCase(at.text, "null") &&
        (state.kind == StateValueKind::Shader || state.kind == StateValueKind::Texture ||
         state.kind == StateValueKind::Sampler)) {
        m_lexer.Next();
        a.source = StateAssignment::Null;
        return;
    }
    if (state.kind == StateValueKind::Shader) {
        if (IsWord("compile") || IsWord("asm"))
            Fail("'" + at.text + "' is not supported: name a glsl block of this effect");
        a.source = StateAssignment::Shader;
        // Kept as a name for now; Parse turns it into an index once all blocks are known.
        a.shaderName = ExpectIdentifier("a glsl block name");
        return;
    }
    if (state.kind == StateValueKind::Texture || state.kind == StateValueKind::Sampler) {
        ExpectIdentifier("a parameter name");
        parameterOf(at);
        return;
    }
    // A parameter named without brackets, unless the name is one of the state's values.
    DWORD named = 0;
    // The state's own value names win over a parameter of the same name, which then has to be
    // written in brackets. Type names are left for the literal path, where "float4(...)" is a
    // constructor.
    if (at.kind == EffectToken::Identifier && !FindStateValue(state, at.text, named) &&
        at.text != "true" && at.text != "false" && !IsTypeName(at.text)) {
        m_lexer.Next();
        parameterOf(at);
        return;
    }
    a.source = StateAssignment::Literal;
    for (;;) {
        const EffectToken t = m_lexer.Peek();
        DWORD value = 0;
        if (t.kind == EffectToken::Identifier && FindStateValue(state, t.text, value)) {
            m_lexer.Next();
            // Combining names with "|" is limited to states marked as flags: a second name on any
            // other state is an error.
            if (!a.literal.values.empty() && !state.flags)
                Fail(t, "state '" + std::string(state.name) + "' takes one value");
            if (a.literal.values.empty()) a.literal.values.push_back(0);
            // Merged as 32-bit words and stored back as a double, which holds any such word
            // exactly: 1 | 4 gives 5.
            a.literal.values[0] = static_cast<double>(LiteralToWord(a.literal.values[0]) | value);
        } else {
            const bool integral = t.kind == EffectToken::Integer ||
                                  (t.kind == EffectToken::Identifier && (t.text == "true" || t.text == "false"));
            const std::vector<double> v = ParseInitializer();
            if (!a.literal.values.empty()) {
                // Bits of a float or of a colour list have no useful meaning in an OR, so both
                // sides must be single integers.
                if (v.size() != 1 || !integral || !a.literal.integral)
                    Fail(t, "only integer values can be combined with '|'");
                a.literal.values[0] = static_cast<double>(LiteralToWord(a.literal.values[0]) | LiteralToWord(v[0]));
            } else {
                a.literal.values = v;
                a.literal.integral = integral && v.size() == 1;
            }
        }
        if (!AcceptPunct("|")) break;
    }
    const std::size_t count = a.literal.values.size();
    // Accepts 3 or 4 values for a colour and one for anything else. Two values are refused even
    // for a colour.
    if (count > 4 || (count > 1 && state.kind != StateValueKind::Color) || count == 2)
        Fail(at, "state '" + std::string(state.name) + "' takes one value" +
                     (state.kind == StateValueKind::Color ? " or a colour of 3 or 4" : ""));
}

// Returns one flat list whatever the nesting: "{{1, 2}, {3, 4}}" gives 1, 2, 3, 4. The shape is
// not compared with the type; the caller judges the total count. Without a brace, it reads a
// single expression.
std::vector<double> EffectParser::ParseInitializer() {
    const Nesting nesting(*this);
    if (!AcceptPunct("{")) return ParseExpression();
    std::vector<double> values;
    while (!AcceptPunct("}")) {
        const std::vector<double> v = ParseInitializer();
        values.insert(values.end(), v.begin(), v.end());
        // The limit is 65536 * 16 = 1048576 values, which is the largest array of 4x4 matrices. It
        // is checked at every level, before the lists can grow much further.
        if (values.size() > kMaxElements * 16) Fail("initializer too large");
        // Going back to the loop test after a comma lets a trailing comma pass, as in "{1, 2,}".
        if (AcceptPunct(",")) continue;
        ExpectPunct("}");
        break;
    }
    return values;
}

// Handles + and - from left to right, so 10 - 4 - 3 gives 3. Products are taken first because the
// operands come from ParseTerm. A vector passes through unchanged if no operator follows it.
std::vector<double> EffectParser::ParseExpression() {
    std::vector<double> left = ParseTerm();
    while (IsPunct("+") || IsPunct("-")) {
        const EffectToken op = m_lexer.Next();
        const std::vector<double> right = ParseTerm();
        if (left.size() != 1 || right.size() != 1) Fail(op, "arithmetic needs scalar values");
        left[0] = op.text == "+" ? left[0] + right[0] : left[0] - right[0];
    }
    return left;
}

// The same scheme for * and /, over factors. All arithmetic is in doubles, so 1 / 2 gives 0.5 even
// between integer literals.
std::vector<double> EffectParser::ParseTerm() {
    std::vector<double> left = ParseFactor();
    while (IsPunct("*") || IsPunct("/")) {
        const EffectToken op = m_lexer.Next();
        const std::vector<double> right = ParseFactor();
        if (left.size() != 1 || right.size() != 1) Fail(op, "arithmetic needs scalar values");
        // Tested before dividing, so that no infinity or NaN gets into the stored values.
        if (op.text == "/" && right[0] == 0.0) Fail(op, "division by zero");
        left[0] = op.text == "*" ? left[0] * right[0] : left[0] / right[0];
    }
    return left;
}

std::vector<double> EffectParser::ParseFactor() {
    const Nesting nesting(*this);
    // Consumed and copied at once, because the branches below read further tokens and still need
    // this one.
    const EffectToken t = m_lexer.Next();
    switch (t.kind) {
    case EffectToken::Integer:
    case EffectToken::Float:
        return {t.number};
    case EffectToken::Punct:
        if (t.text == "-" || t.text == "+") {
            // The sign applies to the next factor alone, so -2 * 3 is (-2) * 3. It reaches every
            // component: -float2(1, 2) gives -1, -2.
            std::vector<double> v = ParseFactor();
            if (t.text == "-")
                for (double& x : v) x = -x;
            return v;
        }
        if (t.text == "(") {
            std::vector<double> v = ParseExpression();
            ExpectPunct(")");
            return v;
        }
        break;
    case EffectToken::Identifier: {
        if (t.text == "true") return {1.0};
        if (t.text == "false") return {0.0};
        // Constructor arguments are joined into one list, so float4(float3(1, 2, 3), 1) gives 1,
        // 2, 3, 1. The number of values is not compared with the type name here; that is left to
        // whoever uses the list.
        if (IsTypeName(t.text) && IsPunct("(")) {
            m_lexer.Next();
            std::vector<double> values;
            while (!AcceptPunct(")")) {
                const std::vector<double> v = ParseExpression();
                values.insert(values.end(), v.begin(), v.end());
                if (AcceptPunct(",")) continue;
                ExpectPunct(")");
                break;
            }
            return values;
        }
        Fail(t, "'" + t.text + "' is not a constant");
    }
    case EffectToken::End:
        Fail(t, "unexpected end of file in a value");
    default:
        break;
    }
    Fail(t, "unexpected '" + t.text + "' in a value");
}

}  // namespace d3d9::d3dx
