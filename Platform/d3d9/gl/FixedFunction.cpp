/*
 * Runs Direct3D 9's fixed-function lighting and two texture stages in a single GLSL program that
 * branches on uniforms, so a state change needs new block contents and not a new shader.
 * FixedFunctionSource joins the text for one shader stage, while BuildFixedFunctionBlock and
 * BuildRasterBlock turn render states, matrices, lights and stage states into the float arrays
 * those uniforms read. Switches and codes cross as floats too: the shader tests switches against
 * 0.5 and casts or compares the codes. A change to a slot therefore has to be made in the C++
 * writer and the GLSL reader together.
 */
#include "Platform/d3d9/gl/FixedFunction.h"

#include <cmath>
#include <cstring>

#include "Platform/d3d9/gl/Program.h"

namespace d3d9::gl {

namespace {

// Must match FixedFunctionBlock member for member. With only mat4, vec4 and arrays of them, std140
// adds no padding, so the C++ struct of plain floats has the same offsets. row_major lets Direct3D
// matrices be copied in unchanged, and the shader then multiplies with the vector on the left.
const char* const kFixedBlockGlsl = R"(
layout(std140, row_major) uniform d3d9_FixedFunction {
    mat4 d3d9_WorldViewProj;
    mat4 d3d9_WorldView;
    mat4 d3d9_NormalMatrix;
    vec4 d3d9_Viewport;
    vec4 d3d9_Flags;
    vec4 d3d9_Flags2;
    vec4 d3d9_VertexColors;
    vec4 d3d9_MaterialSource;
    vec4 d3d9_MatDiffuse;
    vec4 d3d9_MatAmbient;
    vec4 d3d9_MatSpecular;
    vec4 d3d9_MatEmissive;
    vec4 d3d9_MatPower;
    vec4 d3d9_GlobalAmbient;
    vec4 d3d9_LightDiffuse[8];
    vec4 d3d9_LightSpecular[8];
    vec4 d3d9_LightAmbient[8];
    vec4 d3d9_LightPosition[8];
    vec4 d3d9_LightDirection[8];
    vec4 d3d9_LightAttenuation[8];
    vec4 d3d9_LightSpot[8];
    vec4 d3d9_TexCoordIndex;
    vec4 d3d9_StageColor[2];
    vec4 d3d9_StageAlpha[2];
    vec4 d3d9_TextureFactor;
};
)";

// Pre-transformed positions are turned back into clip space: with a reciprocal w of 0.5, clip w is
// 2, and x = 320 in a 640 wide viewport at 0 gives NDC 0. The pixel offset is multiplied by w so
// that it survives the perspective divide. Lighting runs in eye space and is skipped for
// pre-transformed vertices, which pass their colours through. Light type 3 is directional, 2 a
// spot and the rest are point lights. Attenuation 1, 0.5, 0 at distance 2 gives 1 / (1 + 0.5 * 2)
// = 0.5, and beyond the range it is 0.
const char* const kFixedVertexMain = R"(
layout(location = 0) in vec4 inPosition;
layout(location = 3) in vec4 inNormal;
layout(location = 4) in vec4 inPSize;
layout(location = 5) in vec4 inColor0;
layout(location = 6) in vec4 inColor1;
layout(location = 7) in vec4 inTexCoord0;
layout(location = 8) in vec4 inTexCoord1;
layout(location = 9) in vec4 inTexCoord2;
layout(location = 10) in vec4 inTexCoord3;
layout(location = 11) in vec4 inTexCoord4;
layout(location = 12) in vec4 inTexCoord5;
layout(location = 13) in vec4 inTexCoord6;
layout(location = 14) in vec4 inTexCoord7;

out vec4 d3d9_Diffuse;
out vec4 d3d9_Specular;
out vec4 d3d9_Tex0;
out vec4 d3d9_Tex1;

vec4 MaterialColor(float source, vec4 material) {
    if (d3d9_Flags.z > 0.5) {
        if (source == 1.0 && d3d9_VertexColors.x > 0.5)
            return inColor0;
        if (source == 2.0 && d3d9_VertexColors.y > 0.5)
            return inColor1;
    }
    return material;
}

void main() {
    vec3 eye;
    if (d3d9_Flags.x > 0.5) {
        // Pre-transformed: x, y in render-target pixels, z depth, w the reciprocal of clip w.
        float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;
        vec2 ndc = vec2((inPosition.x - d3d9_Viewport.x) / d3d9_Viewport.z * 2.0 - 1.0,
                        1.0 - (inPosition.y - d3d9_Viewport.y) / d3d9_Viewport.w * 2.0);
        gl_Position = vec4(ndc * w, inPosition.z * w, w);
        eye = vec3(0.0, 0.0, w);
    } else {
        gl_Position = inPosition * d3d9_WorldViewProj;
        eye = (inPosition * d3d9_WorldView).xyz;
    }
    gl_Position.xy += d3d9_PixelOffset.xy * gl_Position.w;

    if (d3d9_Flags.y > 0.5 && d3d9_Flags.x < 0.5) {
        vec3 n = (vec4(inNormal.xyz, 0.0) * d3d9_NormalMatrix).xyz;
        if (d3d9_Flags2.x > 0.5 && dot(n, n) > 0.0)
            n = normalize(n);
        vec4 matDiffuse = MaterialColor(d3d9_MaterialSource.x, d3d9_MatDiffuse);
        vec4 matSpecular = MaterialColor(d3d9_MaterialSource.y, d3d9_MatSpecular);
        vec4 matAmbient = MaterialColor(d3d9_MaterialSource.z, d3d9_MatAmbient);
        vec4 matEmissive = MaterialColor(d3d9_MaterialSource.w, d3d9_MatEmissive);
        vec3 ambient = d3d9_GlobalAmbient.rgb;
        vec3 diffuse = vec3(0.0);
        vec3 specular = vec3(0.0);
        int count = int(d3d9_Flags2.z);
        for (int i = 0; i < count; ++i) {
            float type = d3d9_LightPosition[i].w;
            vec3 toLight;
            float attenuation = 1.0;
            if (type == 3.0) {
                toLight = -normalize(d3d9_LightDirection[i].xyz);
            } else {
                vec3 d = d3d9_LightPosition[i].xyz - eye;
                float distance = length(d);
                toLight = distance > 0.0 ? d / distance : vec3(0.0, 0.0, -1.0);
                vec4 a = d3d9_LightAttenuation[i];
                float sum = a.y + a.z * distance + a.w * distance * distance;
                attenuation = distance > a.x ? 0.0 : (sum > 0.0 ? 1.0 / sum : 1.0);
                if (type == 2.0) {
                    vec4 spot = d3d9_LightSpot[i];
                    float rho = dot(normalize(d3d9_LightDirection[i].xyz), -toLight);
                    float cone = rho > spot.x ? 1.0
                               : rho <= spot.y ? 0.0
                               : pow(clamp((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0, 1.0), spot.z);
                    attenuation *= cone;
                }
            }
            ambient += d3d9_LightAmbient[i].rgb * attenuation;
            float lambert = max(dot(n, toLight), 0.0);
            diffuse += d3d9_LightDiffuse[i].rgb * lambert * attenuation;
            if (d3d9_Flags.w > 0.5 && lambert > 0.0) {
                vec3 toViewer = d3d9_Flags2.y > 0.5 ? normalize(-eye) : vec3(0.0, 0.0, -1.0);
                vec3 halfway = normalize(toLight + toViewer);
                specular += d3d9_LightSpecular[i].rgb * pow(max(dot(n, halfway), 0.0), d3d9_MatPower.x) * attenuation;
            }
        }
        d3d9_Diffuse = clamp(vec4(matAmbient.rgb * ambient + matDiffuse.rgb * diffuse + matEmissive.rgb,
                                  matDiffuse.a), 0.0, 1.0);
        d3d9_Specular = clamp(vec4(matSpecular.rgb * specular, matSpecular.a), 0.0, 1.0);
    } else {
        d3d9_Diffuse = inColor0;
        d3d9_Specular = inColor1;
    }

    vec4 sets[8] = vec4[8](inTexCoord0, inTexCoord1, inTexCoord2, inTexCoord3,
                           inTexCoord4, inTexCoord5, inTexCoord6, inTexCoord7);
    d3d9_Tex0 = sets[int(d3d9_TexCoordIndex.x) & 7];
    d3d9_Tex1 = sets[int(d3d9_TexCoordIndex.y) & 7];
    gl_PointSize = d3d9_VertexColors.z > 0.5 ? inPSize.x : d3d9_VertexColors.w;
}
)";

// Each stage feeds its clamped result to the next as current, which starts as the diffuse colour.
// The low four bits of an argument code pick the source, 16 inverts it and 32 then spreads its
// alpha; code 18 is thus 16 + 2, one minus the texture. Colour op 1 ends the loop, whereas alpha
// op 1 only keeps the current alpha. An unbound texture reads as white, so multiplying by it
// changes nothing. Specular is added after the stages and before d3d9_Finish.
const char* const kFixedFragmentMain = R"(
in vec4 d3d9_Diffuse;
in vec4 d3d9_Specular;
in vec4 d3d9_Tex0;
in vec4 d3d9_Tex1;
uniform sampler2D d3d9_Texture0;
uniform sampler2D d3d9_Texture1;
layout(location = 0) out vec4 d3d_FragColor;

vec4 Argument(float code, vec4 current, vec4 tex) {
    int a = int(code);
    int select = a & 15;
    vec4 v = select == 0 ? d3d9_Diffuse
           : select == 1 ? current
           : select == 2 ? tex
           : select == 3 ? d3d9_TextureFactor
           : select == 4 ? d3d9_Specular
           : vec4(0.0);
    if ((a & 16) != 0)
        v = vec4(1.0) - v;
    if ((a & 32) != 0)
        v = vec4(v.a);
    return v;
}

vec4 Operation(float code, vec4 a1, vec4 a2, vec4 a0, vec4 current, vec4 tex) {
    int op = int(code);
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return 2.0 * a1 * a2;
    if (op == 6) return 4.0 * a1 * a2;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - 0.5;
    if (op == 9) return 2.0 * (a1 + a2 - 0.5);
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, d3d9_Diffuse.a);
    if (op == 13) return mix(a2, a1, tex.a);
    if (op == 14) return mix(a2, a1, d3d9_TextureFactor.a);
    if (op == 15) return a1 + a2 * (1.0 - tex.a);
    if (op == 16) return mix(a2, a1, current.a);
    if (op == 18) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    if (op == 19) return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
    if (op == 20) return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    if (op == 21) return vec4((vec3(1.0) - a1.rgb) * a2.rgb + a1.a, a1.a);
    if (op == 24) return vec4(clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0));
    if (op == 25) return a0 + a1 * a2;
    if (op == 26) return mix(a2, a1, a0);
    return a1 * a2;
}

void main() {
    vec4 current = d3d9_Diffuse;
    vec2 coord0 = d3d9_TexCoordIndex.w > 1.5 ? gl_PointCoord : d3d9_Tex0.xy;
    vec4 textures[2];
    textures[0] = d3d9_TexCoordIndex.z > 0.5 ? texture(d3d9_Texture0, coord0) : vec4(1.0);
    textures[1] = mod(d3d9_TexCoordIndex.w, 2.0) > 0.5 ? texture(d3d9_Texture1, d3d9_Tex1.xy) : vec4(1.0);
    for (int s = 0; s < 2; ++s) {
        vec4 c = d3d9_StageColor[s];
        if (c.x == 1.0)
            break;
        vec4 tex = textures[s];
        vec4 color = Operation(c.x, Argument(c.y, current, tex), Argument(c.z, current, tex),
                               Argument(c.w, current, tex), current, tex);
        vec4 a = d3d9_StageAlpha[s];
        float alpha = a.x == 1.0 ? current.a
                    : Operation(a.x, Argument(a.y, current, tex), Argument(a.z, current, tex),
                                Argument(a.w, current, tex), current, tex).a;
        current = clamp(vec4(color.rgb, alpha), 0.0, 1.0);
    }
    if (d3d9_Flags.w > 0.5)
        current.rgb = clamp(current.rgb + d3d9_Specular.rgb, 0.0, 1.0);
    d3d_FragColor = d3d9_Finish(current);
}
)";

// Copies the rows in memory order, which suits the row_major block; `out` needs room for 16
// floats.
void Store(const D3DMATRIX& m, float* out) { std::memcpy(out, &m, sizeof(float) * 16); }

// Values are not clamped here, so light colours above 1 reach the shader, which clamps only the
// lit sum.
void Store(const D3DCOLORVALUE& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Row vector times matrix, writing three components only. With w = 1 the translation row m[3] is
// added, for positions; with w = 0 it drops out, for directions. The fourth element of `out` is
// left to the caller.
void Transform(const D3DVECTOR& v, float w, const D3DMATRIX& m, float* out) {
    for (int c = 0; c < 3; ++c)
        out[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + w * m.m[3][c];
}

// The inverse transpose of the upper 3 x 3 of `m`, as a 4 x 4 matrix.
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    // The letters name the 3 x 3 part row by row: a b c, d e f, g h i.
    const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Starting from identity leaves the fourth row and column harmless, and gives a matrix that
    // flattens space (determinant near 0) a usable result instead of a division by zero.
    D3DMATRIX r = IdentityMatrix();
    if (std::fabs(det) < 1e-30f)
        return r;
    // Scaling x by 2 shows why normals need their own matrix: det is 2 and _11 becomes (1 * 1 - 0)
    // * 0.5 = 0.5, so normals shrink along x where positions stretch and stay perpendicular to the
    // surface. They may lose unit length; the shader renormalizes only if D3DRS_NORMALIZENORMALS
    // is set.
    float s = 1.0f / det;
    // Inverse transpose = cofactor matrix / det.
    r._11 = (e * i - f * h) * s;
    r._12 = -(d * i - f * g) * s;
    r._13 = (d * h - e * g) * s;
    r._21 = -(b * i - c * h) * s;
    r._22 = (a * i - c * g) * s;
    r._23 = -(a * h - b * g) * s;
    r._31 = (b * f - c * e) * s;
    r._32 = -(a * f - c * d) * s;
    r._33 = (a * e - b * d) * s;
    return r;
}

}  // namespace

// D3DCOLOR packs alpha in the top byte, then red, green and blue, while the shader wants alpha
// last. 0x80FF4000 becomes 1.0, 0.251, 0.0, 0.502.
void ColorToRgba(D3DCOLOR color, float* rgba) {
    rgba[0] = float((color >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((color >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(color & 0xFF) / 255.0f;
    rgba[3] = float((color >> 24) & 0xFF) / 255.0f;
}

D3DMATRIX IdentityMatrix() {
    // The braces zero the elements off the diagonal, which are not assigned afterwards.
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    // Built in a local, so assigning the result over `a` or `b` is fine.
    D3DMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col] +
                            a.m[row][3] * b.m[3][col];
    return r;
}

// Order matters: #version has to come first, and GLSL needs names declared before use, so the
// shared blocks precede the main text and the finishing code precedes the fragment main that calls
// d3d9_Finish. A stage other than GL_VERTEX_SHADER yields the fragment source.
std::string FixedFunctionSource(GLenum stage) {
    std::string source = "#version 330 core\n";
    source += kRasterGlsl;
    source += kFixedBlockGlsl;
    if (stage == GL_VERTEX_SHADER) {
        source += kFixedVertexMain;
    } else {
        source += kFinishGlsl;
        source += kFixedFragmentMain;
    }
    return source;
}

// Starts from an all-zero block, so alphaTest and the fog mode stay 0 when their enabling state is
// off. An empty viewport gives a zero offset rather than a division by zero.
void BuildRasterBlock(const DWORD* rs, const D3DVIEWPORT9& viewport, const D3DMATRIX& projection,
                      RasterBlock* block) {
    *block = RasterBlock{};
    // Half a pixel to Direct3D's pixel centres. Upward a 256th of a pixel less: GL breaks ties on the
    // other horizontal edge than Direct3D, which draws pixels whose centre lies on a top edge.
    block->pixelOffset[0] = viewport.Width ? 1.0f / float(viewport.Width) : 0.0f;
    // NDC spans 2 over the viewport, so half a pixel is 1 / Height. Taking 1/128 off that half
    // removes 1/256 of a whole pixel; at a height of 480 the result is about -0.002067 instead of
    // -0.002083.
    block->pixelOffset[1] = viewport.Height ? -(1.0f - 1.0f / 128.0f) / float(viewport.Height) : 0.0f;
    if (rs[D3DRS_ALPHATESTENABLE]) {
        // Comparison codes run from 1 to 8 (D3DCMP_ALWAYS); a value outside that range becomes 8,
        // which passes every pixel. The reference stays on the 0..255 scale.
        block->alphaTest[0] = float(rs[D3DRS_ALPHAFUNC] >= 1 && rs[D3DRS_ALPHAFUNC] <= 8 ? rs[D3DRS_ALPHAFUNC] : 8);
        block->alphaTest[1] = float(rs[D3DRS_ALPHAREF] & 0xFF);
    }
    ColorToRgba(rs[D3DRS_FOGCOLOR], block->fogColor);
    // Table fog wins over vertex fog when both are set. The modes run from 0 (none) to 3
    // (D3DFOG_LINEAR), and a larger number is stored as 0.
    if (rs[D3DRS_FOGENABLE]) {
        DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        block->fog[0] = float(mode <= D3DFOG_LINEAR ? mode : 0);
    }
    // Direct3D passes these floats as raw bits in a DWORD, so they are reinterpreted; a numeric
    // cast would turn 1.0 into 1065353216.
    block->fog[1] = DwordToFloat(rs[D3DRS_FOGSTART]);
    block->fog[2] = DwordToFloat(rs[D3DRS_FOGEND]);
    block->fog[3] = DwordToFloat(rs[D3DRS_FOGDENSITY]);
    // Direct3D fogs by eye distance with a perspective ("w-friendly") projection, else by depth;
    // vertex fog always uses the eye distance.
    bool perspective = projection._34 != 0.0f;
    block->fogSource[0] = (perspective || rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE) ? 1.0f : 0.0f;
}

// The pointers in `in`, including each light counted, are dereferenced unchecked and must be
// valid. The block is not cleared first: light entries past the count keep their old contents,
// which the shader does not read because its loop stops at flags2[2].
void BuildFixedFunctionBlock(const FixedFunctionInputs& in, FixedFunctionBlock* block) {
    const DWORD* rs = in.renderStates;
    // Kept separate from the full product because lighting needs positions and normals in eye
    // space, before projection.
    D3DMATRIX worldView = Multiply(*in.world, *in.view);
    Store(Multiply(worldView, *in.projection), block->worldViewProj);
    Store(worldView, block->worldView);
    Store(NormalMatrix(worldView), block->normalMatrix);
    block->viewport[0] = float(in.viewport->X);
    block->viewport[1] = float(in.viewport->Y);
    // The shader divides by width and height for pre-transformed vertices, so an empty viewport
    // counts as one pixel.
    block->viewport[2] = float(std::max<DWORD>(in.viewport->Width, 1));
    block->viewport[3] = float(std::max<DWORD>(in.viewport->Height, 1));
    block->flags[0] = in.pretransformed ? 1.0f : 0.0f;
    block->flags[1] = rs[D3DRS_LIGHTING] ? 1.0f : 0.0f;
    block->flags[2] = rs[D3DRS_COLORVERTEX] ? 1.0f : 0.0f;
    block->flags[3] = rs[D3DRS_SPECULARENABLE] ? 1.0f : 0.0f;
    block->flags2[0] = rs[D3DRS_NORMALIZENORMALS] ? 1.0f : 0.0f;
    block->flags2[1] = rs[D3DRS_LOCALVIEWER] ? 1.0f : 0.0f;
    // The count must agree with the loop that fills the light arrays below; both stop at
    // kFixedLights, the size of the GLSL arrays.
    block->flags2[2] = float(std::min<size_t>(in.lights.size(), kFixedLights));
    block->flags2[3] = rs[D3DRS_POINTSPRITEENABLE] ? 1.0f : 0.0f;
    block->vertexColors[0] = in.hasColor0 ? 1.0f : 0.0f;
    block->vertexColors[1] = in.hasColor1 ? 1.0f : 0.0f;
    block->vertexColors[2] = in.hasPointSize ? 1.0f : 0.0f;
    // The shader uses this size only when the vertices carry none of their own. The minimum is
    // applied last, so it wins if it exceeds the maximum: size 10 with limits 1 and 8 gives 8.
    float pointSize = DwordToFloat(rs[D3DRS_POINTSIZE]);
    float minSize = DwordToFloat(rs[D3DRS_POINTSIZE_MIN]), maxSize = DwordToFloat(rs[D3DRS_POINTSIZE_MAX]);
    block->vertexColors[3] = std::fmax(std::fmin(pointSize, maxSize), minSize);
    // Source codes are 0 for the material, 1 for vertex colour 0 and 2 for colour 1. The shader
    // falls back to the material when D3DRS_COLORVERTEX is off or the vertices lack that colour.
    block->materialSource[0] = float(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
    block->materialSource[1] = float(rs[D3DRS_SPECULARMATERIALSOURCE]);
    block->materialSource[2] = float(rs[D3DRS_AMBIENTMATERIALSOURCE]);
    block->materialSource[3] = float(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    Store(in.material->Diffuse, block->matDiffuse);
    Store(in.material->Ambient, block->matAmbient);
    Store(in.material->Specular, block->matSpecular);
    Store(in.material->Emissive, block->matEmissive);
    block->matPower[0] = in.material->Power;
    ColorToRgba(rs[D3DRS_AMBIENT], block->globalAmbient);
    for (size_t i = 0; i < in.lights.size() && i < size_t(kFixedLights); ++i) {
        const D3DLIGHT9& light = *in.lights[i];
        Store(light.Diffuse, block->lightDiffuse[i]);
        Store(light.Specular, block->lightSpecular[i]);
        Store(light.Ambient, block->lightAmbient[i]);
        // Lights are given in world space, so only the view matrix applies; this puts them in the
        // same eye space as the lit vertices.
        Transform(light.Position, 1.0f, *in.view, block->lightPosition[i]);
        // Has to follow Transform's three components; the free w slot carries the light type the
        // shader branches on.
        block->lightPosition[i][3] = float(light.Type);
        Transform(light.Direction, 0.0f, *in.view, block->lightDirection[i]);
        block->lightAttenuation[i][0] = light.Range;
        block->lightAttenuation[i][1] = light.Attenuation0;
        block->lightAttenuation[i][2] = light.Attenuation1;
        block->lightAttenuation[i][3] = light.Attenuation2;
        // Theta and Phi are full cone angles, and the shader compares the cosine of the angle from
        // the axis, hence the halves. A Theta of 60 degrees stores cos 30 = 0.866: inside that
        // cone the light is full, beyond Phi's it is zero, and between them Falloff shapes the
        // curve.
        block->lightSpot[i][0] = std::cos(light.Theta * 0.5f);
        block->lightSpot[i][1] = std::cos(light.Phi * 0.5f);
        block->lightSpot[i][2] = light.Falloff;
    }
    // The mask keeps the set number within 0..7, the bounds of the shader's array of eight
    // coordinate sets.
    block->texCoordIndex[0] = float(in.stageStates[0][D3DTSS_TEXCOORDINDEX] & 7);
    block->texCoordIndex[1] = float(in.stageStates[1][D3DTSS_TEXCOORDINDEX] & 7);
    // z: stage 0 has a texture; w: bit 0 stage 1 has a texture, +2 point sprites replace stage 0's coordinates.
    block->texCoordIndex[2] = in.hasTexture[0] ? 1.0f : 0.0f;
    // Both facts share one float: 3 means a stage 1 texture plus point sprites. The shader reads
    // the sprite part as w > 1.5 and the texture part as mod(w, 2).
    block->texCoordIndex[3] = (in.hasTexture[1] ? 1.0f : 0.0f) + (rs[D3DRS_POINTSPRITEENABLE] ? 2.0f : 0.0f);
    // Stage 0 has to be written first, because the test for stage 1 reads back stageColor[0][0].
    for (int s = 0; s < 2; ++s) {
        const DWORD* stage = in.stageStates[s];
        // A stage after a disabled one is disabled too.
        bool disabled = stage[D3DTSS_COLOROP] == D3DTOP_DISABLE || (s == 1 && block->stageColor[0][0] == 1.0f);
        // 1 is D3DTOP_DISABLE, at which the fragment loop stops; the other slots of a disabled
        // stage are filled but not read.
        block->stageColor[s][0] = disabled ? 1.0f : float(stage[D3DTSS_COLOROP]);
        block->stageColor[s][1] = float(stage[D3DTSS_COLORARG1]);
        block->stageColor[s][2] = float(stage[D3DTSS_COLORARG2]);
        block->stageColor[s][3] = float(stage[D3DTSS_COLORARG0]);
        block->stageAlpha[s][0] = float(stage[D3DTSS_ALPHAOP]);
        block->stageAlpha[s][1] = float(stage[D3DTSS_ALPHAARG1]);
        block->stageAlpha[s][2] = float(stage[D3DTSS_ALPHAARG2]);
        block->stageAlpha[s][3] = float(stage[D3DTSS_ALPHAARG0]);
    }
    ColorToRgba(rs[D3DRS_TEXTUREFACTOR], block->textureFactor);
}

}  // namespace d3d9::gl
