/*
 * Writes the source of one shader by scanning its block and the effect's shared code for
 * identifiers, declaring the parameters and vertex inputs whose names turn up, and appending the
 * code under #line directives. The scan decides the rest: a name it does not meet is neither
 * declared nor listed among the result's uniforms or samplers. After compilation the log goes
 * through MapGlslLog, which turns the source numbers of those directives back into file names.
 */
#include "Platform/d3d9/d3dx/GlslGenerator.h"

#include <cctype>
#include <set>
#include <sstream>

#include "Platform/d3d9/Shaders.h"

namespace d3d9::d3dx {

namespace {

// The scan does not know comments, so a name that stands in one counts as used too and merely gets
// a declaration. Numbers are skipped together with their letters: the "x1F" of 0x1F or the "f" of
// 1.0f is not taken for a name. `into` comes by value so that one set can be moved through several
// blocks.
std::set<std::string> Identifiers(const std::string& code, std::set<std::string> into = {}) {
    for (std::size_t i = 0; i < code.size();) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isalpha(c) || c == '_') {
            const std::size_t start = i;
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_')) ++i;
            into.insert(code.substr(start, i - start));
        } else if (std::isdigit(c)) {
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '.')) ++i;
        } else {
            ++i;
        }
    }
    return into;
}

// An untyped sampler takes its dimension from the texture parameter it refers to. Whatever is
// neither cube nor volume ends as sampler2D, an untyped sampler without a texture included.
std::string SamplerType(const EffectDefinition& effect, const ParameterDefinition& p) {
    D3DXPARAMETER_TYPE t = p.type;
    if (t == D3DXPT_SAMPLER && p.samplerTexture >= 0) {
        const D3DXPARAMETER_TYPE texture = effect.parameters[p.samplerTexture].type;
        t = texture == D3DXPT_TEXTURECUBE ? D3DXPT_SAMPLERCUBE
            : texture == D3DXPT_TEXTURE3D ? D3DXPT_SAMPLER3D
                                          : D3DXPT_SAMPLER2D;
    }
    return t == D3DXPT_SAMPLERCUBE ? "samplerCube" : t == D3DXPT_SAMPLER3D ? "sampler3D" : "sampler2D";
}

// The error for an int or bool matrix does not stop the generation: a type name is still returned.
std::string UniformType(const ParameterDefinition& p, EffectDiagnostics& diagnostics) {
    const bool matrix = p.parameterClass == D3DXPC_MATRIX_ROWS || p.parameterClass == D3DXPC_MATRIX_COLUMNS;
    if (p.type != D3DXPT_FLOAT && matrix)
        diagnostics.Error(p.where, "'" + p.name + "': glsl has no int or bool matrices");
    const std::string prefix = p.type == D3DXPT_FLOAT ? "" : p.type == D3DXPT_INT ? "i" : "b";
    // A float2x4 becomes "mat4x2" and a 1 x 3 matrix "vec3". A 1 x 1 matrix fails this test and is
    // declared as a scalar below.
    if (matrix && p.rows * p.columns > 1) {
        if (p.rows == 1 || p.columns == 1)
            return "vec" + std::to_string(p.rows * p.columns);
        // Direct3D's floatRxC multiplies a row vector of R components: GLSL's matCxR.
        return p.rows == p.columns ? "mat" + std::to_string(p.rows)
                                   : "mat" + std::to_string(p.columns) + "x" + std::to_string(p.rows);
    }
    if (p.columns == 1) return p.type == D3DXPT_FLOAT ? "float" : p.type == D3DXPT_INT ? "int" : "bool";
    return prefix + "vec" + std::to_string(p.columns);
}

// Appends `code`, which starts at preprocessed line `firstLine`, with a #line directive wherever
// its lines do not follow each other in the original files.
void AppendCode(std::string& out, const EffectDefinition& effect, const std::string& code,
                int firstLine) {
    std::istringstream in(code);
    std::string line;
    // No line comes from file -1, so the first line appended gets a directive.
    SourceLocation expected{-1, -1};
    for (int i = 0; std::getline(in, line); ++i) {
        const std::size_t index = static_cast<std::size_t>(firstLine + i);
        const SourceLocation origin =
            index < effect.lines.size() ? effect.lines[index] : SourceLocation{0, 0};
        if (origin.file != expected.file || origin.line != expected.line)
            out += "#line " + std::to_string(origin.line) + " " + std::to_string(origin.file) + "\n";
        out += line + "\n";
        expected = SourceLocation{origin.file, origin.line + 1};
    }
}

}  // namespace

GlslShader GenerateGlsl(const EffectDefinition& effect, int shader, ShaderStage stage,
                        int fileCount, EffectDiagnostics& diagnostics) {
    const ShaderBlock& block = effect.shaders[shader];
    std::set<std::string> used = Identifiers(block.code);
    // Shared code is appended to the shader as a whole, so the names it uses need declarations
    // even if the block never calls it.
    for (const ShaderBlock& shared : effect.sharedCode) used = Identifiers(shared.code, std::move(used));

    GlslShader result;
    std::string& out = result.source;
    // #version has to come before everything else. The declarations get a source number one past
    // the effect's files, which MapGlslLog reports as "generated declarations".
    out = "#version 330 core\n#line 1 " + std::to_string(fileCount) + "\n";
    for (std::size_t i = 0; i < effect.parameters.size(); ++i) {
        const ParameterDefinition& p = effect.parameters[i];
        if (!used.count(p.name) || !(p.IsNumeric() || p.IsSampler())) continue;
        const std::string type = p.IsSampler() ? SamplerType(effect, p) : UniformType(p, diagnostics);
        out += "uniform " + type + " " + p.name;
        if (p.elements) out += "[" + std::to_string(p.elements) + "]";
        out += ";\n";
        (p.IsSampler() ? result.samplers : result.uniforms).push_back(static_cast<int>(i));
    }
    if (stage == ShaderStage::Vertex) {
        // An input is fixed to the slot's location in the text itself, so no attribute has to be
        // bound before linking.
        for (const VertexAttributeSlot& slot : VertexAttributeSlots()) {
            if (!used.count(slot.glslName)) continue;
            out += "layout(location = " + std::to_string(slot.location) + ") in vec4 " +
                   slot.glslName + ";\n";
        }
    }
    // Shared code goes first because GLSL wants functions and types declared before their use.
    for (const ShaderBlock& shared : effect.sharedCode) AppendCode(out, effect, shared.code, shared.firstLine);
    AppendCode(out, effect, block.code, block.firstLine);
    return result;
}

// With "a.fx" as file 0, "0:12(5): error" becomes "a.fx(12,5): error". A line that does not match
// the whole pattern is passed on unchanged.
std::string MapGlslLog(const std::string& log, const EffectDiagnostics& diagnostics) {
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line)) {
        // "0:12(5): error: ..." as Mesa writes it.
        std::size_t i = 0;
        // Reads digits at `i` and moves past them. More than nine digits are refused, so std::stol
        // cannot overflow a 32-bit long.
        auto number = [&](long& v) {
            const std::size_t start = i;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            if (i == start || i - start > 9) return false;
            v = std::stol(line.substr(start, i - start));
            return true;
        };
        long file = 0, row = 0, column = 0;
        // The order of the tests matters: each one moves `i` on for the next, and after a full
        // match `i` stands just behind the ')', where the rest of the message starts.
        if (number(file) && i < line.size() && line[i++] == ':' && number(row) && i < line.size() &&
            line[i++] == '(' && number(column) && i < line.size() && line[i++] == ')') {
            const std::string name = file < diagnostics.FileCount()
                                         ? diagnostics.FileName(static_cast<int>(file))
                                         : std::string("generated declarations");
            line = name + "(" + std::to_string(row) + "," + std::to_string(column) + ")" + line.substr(i);
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace d3d9::d3dx
