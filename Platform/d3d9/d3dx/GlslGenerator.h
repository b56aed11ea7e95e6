#pragma once
// Turns a GLSL block of an effect into the source of one vertex or pixel shader: the parameters
// its code uses become uniforms, its samplers sampler uniforms, and (vertex shaders) the vertex
// inputs it reads are declared at the device's attribute locations. #line directives keep the
// effect file's lines, so that the shader compiler's messages can be mapped back to them.

#include <string>
#include <vector>

#include "Platform/d3d9/d3dx/EffectDefinition.h"

namespace d3d9::d3dx {

enum class ShaderStage { Vertex, Pixel };

struct GlslShader {
    std::string source;
    std::vector<int> uniforms;  // numeric parameters declared, in parameter order
    std::vector<int> samplers;  // sampler parameters declared, in parameter order
};

// `fileCount` is the number of source files of the effect: the declarations the generator writes
// carry that source number in their #line directive.
GlslShader GenerateGlsl(const EffectDefinition& effect, int shader, ShaderStage stage,
                        int fileCount, EffectDiagnostics& diagnostics);

// Rewrites the "source:line(column): " prefixes of a shader compiler's log into
// "file(line,column): " with the effect's file names.
std::string MapGlslLog(const std::string& log, const EffectDiagnostics& diagnostics);

}  // namespace d3d9::d3dx
