#pragma once
// What the effect parser makes of an effect file: the top-level parameters with their D3DX
// reflection and initial values, sampler_state blocks, techniques with their passes and state
// assignments, and the GLSL blocks that the passes name.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/EffectDiagnostics.h"
#include "Platform/d3d9/d3dx/EffectStateTables.h"
#include "Platform/d3d9/d3dx/EffectTypes.h"

namespace d3d9::d3dx {

// A constant written in a state assignment: up to four numbers (more for none of our states).
struct StateLiteral {
    std::vector<double> values;
    bool integral = true;  // integers, enumerated names and true/false
};

struct StateAssignment {
    const StateInfo* state = nullptr;
    win32::DWORD index = 0;  // stage or sampler of indexed states
    enum Source { Literal, Parameter, Shader, Null } source = Literal;
    StateLiteral literal;
    int parameter = -1;  // Parameter: the parameter index
    int shader = -1;     // Shader: the GLSL block index
    std::string shaderName;
    SourceLocation where;
};

struct ParameterDefinition {
    std::string name;
    std::string semantic;
    D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_VOID;
    win32::UINT rows = 0;
    win32::UINT columns = 0;
    win32::UINT elements = 0;  // 0 when the parameter is not an array
    win32::UINT annotations = 0;
    win32::DWORD flags = 0;
    win32::UINT bytes = 0;
    // Numeric values as 32-bit words (float bits, ints, BOOLs), row-major per element, elements
    // one after the other; empty for objects.
    std::vector<std::uint32_t> initial;
    std::string stringValue;
    // Samplers: the states of their sampler_state block; the Texture state names the texture.
    std::vector<StateAssignment> samplerStates;
    int samplerTexture = -1;
    SourceLocation where;

    win32::UINT ElementCount() const { return elements ? elements : 1; }
    win32::UINT ComponentsPerElement() const { return rows * columns; }
    bool IsNumeric() const {
        return type == D3DXPT_BOOL || type == D3DXPT_INT || type == D3DXPT_FLOAT;
    }
    bool IsTexture() const { return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE; }
    bool IsSampler() const { return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE; }
};

struct PassDefinition {
    std::string name;
    win32::UINT annotations = 0;
    std::vector<StateAssignment> states;  // in the order written, shaders included
    SourceLocation where;
};

struct TechniqueDefinition {
    std::string name;
    win32::UINT annotations = 0;
    std::vector<PassDefinition> passes;
    SourceLocation where;
};

// A block of GLSL text; `firstLine` is the index of its first line in the preprocessed source.
struct ShaderBlock {
    std::string name;  // empty for code shared by every shader of the file
    std::string code;
    int firstLine = 0;
    SourceLocation where;
};

struct EffectDefinition {
    std::vector<ParameterDefinition> parameters;
    std::vector<TechniqueDefinition> techniques;
    std::vector<ShaderBlock> shaders;     // named blocks, in file order
    std::vector<ShaderBlock> sharedCode;  // unnamed blocks, in file order
    std::vector<SourceLocation> lines;    // origin of every preprocessed line

    int FindParameter(const std::string& name) const;
    int FindShader(const std::string& name) const;
};

}  // namespace d3d9::d3dx
