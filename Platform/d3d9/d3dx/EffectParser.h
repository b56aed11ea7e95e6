#pragma once
// Parses preprocessed effect source into an EffectDefinition: parameter declarations in HLSL
// type syntax, sampler_state blocks, techniques and passes with their state assignments, and
// GLSL blocks. The first error is recorded in the diagnostics and ends the parse.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/EffectDefinition.h"
#include "Platform/d3d9/d3dx/EffectLexer.h"

namespace d3d9::d3dx {

class EffectParser {
public:
    EffectParser(const PreprocessedSource& source, EffectDiagnostics& diagnostics);

    EffectDefinition Parse();

private:
    // Counts the depth of the recursive value parsers.
    class Nesting {
    public:
        explicit Nesting(EffectParser& parser);
        ~Nesting() { --m_parser.m_nesting; }

    private:
        EffectParser& m_parser;
    };

    struct Type {
        D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
        D3DXPARAMETER_TYPE type = D3DXPT_VOID;
        win32::UINT rows = 1;
        win32::UINT columns = 1;
    };
    [[noreturn]] void Fail(const std::string& message);
    [[noreturn]] void Fail(const EffectToken& at, const std::string& message);
    bool IsPunct(const char* p);
    bool AcceptPunct(const char* p);
    void ExpectPunct(const char* p);
    bool IsWord(const char* word);  // case-sensitive identifier test
    std::string ExpectIdentifier(const char* what);

    bool TryParseType(Type& type, bool rowMajor);
    void ParseDeclaration();
    void ParseDeclarator(const Type& type, win32::DWORD flags);
    win32::UINT ParseAnnotations();
    void ParseSamplerState(ParameterDefinition& sampler);
    void ParseTechnique();
    void ParseGlsl();
    StateAssignment ParseAssignment(bool inSampler);
    void ParseStateValue(StateAssignment& a);

    std::vector<double> ParseInitializer();
    std::vector<double> ParseExpression();
    std::vector<double> ParseTerm();
    std::vector<double> ParseFactor();
    bool IsTypeName(const std::string& word) const;

    EffectLexer m_lexer;
    EffectDiagnostics& m_diagnostics;
    EffectDefinition m_effect;
    int m_nesting = 0;
    std::uint64_t m_parameterBytes = 0;
};

}  // namespace d3d9::d3dx
