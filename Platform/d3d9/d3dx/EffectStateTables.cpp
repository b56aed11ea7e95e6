#include "Platform/d3d9/d3dx/EffectStateTables.h"

#include <cctype>

namespace d3d9::d3dx {

namespace {

using win32::DWORD;
using K = StateValueKind;
using S = StateSpace;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const EnumValue kBlend[] = {{"Zero", 1},         {"One", 2},           {"SrcColor", 3},
                            {"InvSrcColor", 4},  {"SrcAlpha", 5},      {"InvSrcAlpha", 6},
                            {"DestAlpha", 7},    {"InvDestAlpha", 8},  {"DestColor", 9},
                            {"InvDestColor", 10}, {"SrcAlphaSat", 11}, {"BothSrcAlpha", 12},
                            {"BothInvSrcAlpha", 13}, {"BlendFactor", 14}, {"InvBlendFactor", 15},
                            {nullptr, 0}};
const EnumValue kBlendOp[] = {{"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4},
                              {"Max", 5}, {nullptr, 0}};
const EnumValue kCull[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}, {nullptr, 0}};
const EnumValue kCmp[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},
                          {"LessEqual", 4}, {"Greater", 5}, {"NotEqual", 6},
                          {"GreaterEqual", 7}, {"Always", 8}, {nullptr, 0}};
const EnumValue kFill[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}, {nullptr, 0}};
const EnumValue kShade[] = {{"Flat", 1}, {"Gouraud", 2}, {"Phong", 3}, {nullptr, 0}};
const EnumValue kStencilOp[] = {{"Keep", 1},    {"Zero", 2},   {"Replace", 3},
                                {"IncrSat", 4}, {"DecrSat", 5}, {"Invert", 6},
                                {"Incr", 7},    {"Decr", 8},   {nullptr, 0}};
const EnumValue kFog[] = {{"None", 0}, {"Exp", 1}, {"Exp2", 2}, {"Linear", 3}, {nullptr, 0}};
const EnumValue kZBuffer[] = {{"False", 0}, {"True", 1}, {"UseW", 2}, {nullptr, 0}};
const EnumValue kMaterialSource[] = {{"Material", 0}, {"Color1", 1}, {"Color2", 2}, {nullptr, 0}};
const EnumValue kColorWrite[] = {{"Red", 1}, {"Green", 2}, {"Blue", 4}, {"Alpha", 8}, {nullptr, 0}};
const EnumValue kVertexBlend[] = {{"Disable", 0}, {"1Weights", 1}, {"2Weights", 2},
                                  {"3Weights", 3}, {"Tweening", 255}, {"0Weights", 256},
                                  {nullptr, 0}};
const EnumValue kAddress[] = {{"Wrap", 1},   {"Mirror", 2},     {"Clamp", 3},
                              {"Border", 4}, {"MirrorOnce", 5}, {nullptr, 0}};
const EnumValue kFilter[] = {{"None", 0},          {"Point", 1},        {"Linear", 2},
                             {"Anisotropic", 3},   {"PyramidalQuad", 6}, {"GaussianQuad", 7},
                             {nullptr, 0}};
const EnumValue kTextureOp[] = {
    {"Disable", 1},   {"SelectArg1", 2},   {"SelectArg2", 3},   {"Modulate", 4},
    {"Modulate2x", 5}, {"Modulate4x", 6}, {"Add", 7},          {"AddSigned", 8},
    {"AddSigned2x", 9}, {"Subtract", 10}, {"AddSmooth", 11},   {"BlendDiffuseAlpha", 12},
    {"BlendTextureAlpha", 13}, {"BlendFactorAlpha", 14}, {"BlendTextureAlphaPM", 15},
    {"BlendCurrentAlpha", 16}, {"PreModulate", 17}, {"ModulateAlpha_AddColor", 18},
    {"ModulateColor_AddAlpha", 19}, {"ModulateInvAlpha_AddColor", 20},
    {"ModulateInvColor_AddAlpha", 21}, {"BumpEnvMap", 22}, {"BumpEnvMapLuminance", 23},
    {"DotProduct3", 24}, {"MultiplyAdd", 25}, {"Lerp", 26}, {nullptr, 0}};
const EnumValue kTextureArg[] = {{"Diffuse", 0},  {"Current", 1},    {"Texture", 2},
                                 {"TFactor", 3},  {"Specular", 4},   {"Temp", 5},
                                 {"Constant", 6}, {"Complement", 0x10}, {"AlphaReplicate", 0x20},
                                 {nullptr, 0}};
const EnumValue kTransformFlags[] = {{"Disable", 0}, {"Count1", 1}, {"Count2", 2}, {"Count3", 3},
                                     {"Count4", 4},  {"Projected", 256}, {nullptr, 0}};

// Direct3D 9 render states (D3DRENDERSTATETYPE values).
const StateInfo kRenderStates[] = {
    {"ZEnable", S::Render, 7, K::Dword, kZBuffer, "D3DZB_", false},
    {"FillMode", S::Render, 8, K::Dword, kFill, "D3DFILL_", false},
    {"ShadeMode", S::Render, 9, K::Dword, kShade, "D3DSHADE_", false},
    {"ZWriteEnable", S::Render, 14, K::Bool, nullptr, nullptr, false},
    {"AlphaTestEnable", S::Render, 15, K::Bool, nullptr, nullptr, false},
    {"LastPixel", S::Render, 16, K::Bool, nullptr, nullptr, false},
    {"SrcBlend", S::Render, 19, K::Dword, kBlend, "D3DBLEND_", false},
    {"DestBlend", S::Render, 20, K::Dword, kBlend, "D3DBLEND_", false},
    {"CullMode", S::Render, 22, K::Dword, kCull, "D3DCULL_", false},
    {"ZFunc", S::Render, 23, K::Dword, kCmp, "D3DCMP_", false},
    {"AlphaRef", S::Render, 24, K::Dword, nullptr, nullptr, false},
    {"AlphaFunc", S::Render, 25, K::Dword, kCmp, "D3DCMP_", false},
    {"DitherEnable", S::Render, 26, K::Bool, nullptr, nullptr, false},
    {"AlphaBlendEnable", S::Render, 27, K::Bool, nullptr, nullptr, false},
    {"FogEnable", S::Render, 28, K::Bool, nullptr, nullptr, false},
    {"SpecularEnable", S::Render, 29, K::Bool, nullptr, nullptr, false},
    {"FogColor", S::Render, 34, K::Color, nullptr, nullptr, false},
    {"FogTableMode", S::Render, 35, K::Dword, kFog, "D3DFOG_", false},
    {"FogStart", S::Render, 36, K::Float, nullptr, nullptr, false},
    {"FogEnd", S::Render, 37, K::Float, nullptr, nullptr, false},
    {"FogDensity", S::Render, 38, K::Float, nullptr, nullptr, false},
    {"RangeFogEnable", S::Render, 48, K::Bool, nullptr, nullptr, false},
    {"StencilEnable", S::Render, 52, K::Bool, nullptr, nullptr, false},
    {"StencilFail", S::Render, 53, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilZFail", S::Render, 54, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilPass", S::Render, 55, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilFunc", S::Render, 56, K::Dword, kCmp, "D3DCMP_", false},
    {"StencilRef", S::Render, 57, K::Dword, nullptr, nullptr, false},
    {"StencilMask", S::Render, 58, K::Dword, nullptr, nullptr, false},
    {"StencilWriteMask", S::Render, 59, K::Dword, nullptr, nullptr, false},
    {"TextureFactor", S::Render, 60, K::Color, nullptr, nullptr, false},
    {"Wrap0", S::Render, 128, K::Dword, nullptr, nullptr, false},
    {"Wrap1", S::Render, 129, K::Dword, nullptr, nullptr, false},
    {"Wrap2", S::Render, 130, K::Dword, nullptr, nullptr, false},
    {"Wrap3", S::Render, 131, K::Dword, nullptr, nullptr, false},
    {"Wrap4", S::Render, 132, K::Dword, nullptr, nullptr, false},
    {"Wrap5", S::Render, 133, K::Dword, nullptr, nullptr, false},
    {"Wrap6", S::Render, 134, K::Dword, nullptr, nullptr, false},
    {"Wrap7", S::Render, 135, K::Dword, nullptr, nullptr, false},
    {"Clipping", S::Render, 136, K::Bool, nullptr, nullptr, false},
    {"Lighting", S::Render, 137, K::Bool, nullptr, nullptr, false},
    {"Ambient", S::Render, 139, K::Color, nullptr, nullptr, false},
    {"FogVertexMode", S::Render, 140, K::Dword, kFog, "D3DFOG_", false},
    {"ColorVertex", S::Render, 141, K::Bool, nullptr, nullptr, false},
    {"LocalViewer", S::Render, 142, K::Bool, nullptr, nullptr, false},
    {"NormalizeNormals", S::Render, 143, K::Bool, nullptr, nullptr, false},
    {"DiffuseMaterialSource", S::Render, 145, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"SpecularMaterialSource", S::Render, 146, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"AmbientMaterialSource", S::Render, 147, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"EmissiveMaterialSource", S::Render, 148, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"VertexBlend", S::Render, 151, K::Dword, kVertexBlend, "D3DVBF_", false},
    {"ClipPlaneEnable", S::Render, 152, K::Dword, nullptr, nullptr, false},
    {"PointSize", S::Render, 154, K::Float, nullptr, nullptr, false},
    {"PointSize_Min", S::Render, 155, K::Float, nullptr, nullptr, false},
    {"PointSpriteEnable", S::Render, 156, K::Bool, nullptr, nullptr, false},
    {"PointScaleEnable", S::Render, 157, K::Bool, nullptr, nullptr, false},
    {"PointScale_A", S::Render, 158, K::Float, nullptr, nullptr, false},
    {"PointScale_B", S::Render, 159, K::Float, nullptr, nullptr, false},
    {"PointScale_C", S::Render, 160, K::Float, nullptr, nullptr, false},
    {"MultiSampleAntialias", S::Render, 161, K::Bool, nullptr, nullptr, false},
    {"MultiSampleMask", S::Render, 162, K::Dword, nullptr, nullptr, false},
    {"PatchEdgeStyle", S::Render, 163, K::Dword, nullptr, nullptr, false},
    {"DebugMonitorToken", S::Render, 165, K::Dword, nullptr, nullptr, false},
    {"PointSize_Max", S::Render, 166, K::Float, nullptr, nullptr, false},
    {"IndexedVertexBlendEnable", S::Render, 167, K::Bool, nullptr, nullptr, false},
    {"ColorWriteEnable", S::Render, 168, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"TweenFactor", S::Render, 170, K::Float, nullptr, nullptr, false},
    {"BlendOp", S::Render, 171, K::Dword, kBlendOp, "D3DBLENDOP_", false},
    {"PositionDegree", S::Render, 172, K::Dword, nullptr, nullptr, false},
    {"NormalDegree", S::Render, 173, K::Dword, nullptr, nullptr, false},
    {"ScissorTestEnable", S::Render, 174, K::Bool, nullptr, nullptr, false},
    {"SlopeScaleDepthBias", S::Render, 175, K::Float, nullptr, nullptr, false},
    {"AntialiasedLineEnable", S::Render, 176, K::Bool, nullptr, nullptr, false},
    {"MinTessellationLevel", S::Render, 178, K::Float, nullptr, nullptr, false},
    {"MaxTessellationLevel", S::Render, 179, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_X", S::Render, 180, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_Y", S::Render, 181, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_Z", S::Render, 182, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_W", S::Render, 183, K::Float, nullptr, nullptr, false},
    {"EnableAdaptiveTessellation", S::Render, 184, K::Bool, nullptr, nullptr, false},
    {"TwoSidedStencilMode", S::Render, 185, K::Bool, nullptr, nullptr, false},
    {"CCW_StencilFail", S::Render, 186, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilZFail", S::Render, 187, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilPass", S::Render, 188, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilFunc", S::Render, 189, K::Dword, kCmp, "D3DCMP_", false},
    {"ColorWriteEnable1", S::Render, 190, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"ColorWriteEnable2", S::Render, 191, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"ColorWriteEnable3", S::Render, 192, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"BlendFactor", S::Render, 193, K::Color, nullptr, nullptr, false},
    {"SRGBWriteEnable", S::Render, 194, K::Bool, nullptr, nullptr, false},
    {"DepthBias", S::Render, 195, K::Float, nullptr, nullptr, false},
    {"Wrap8", S::Render, 198, K::Dword, nullptr, nullptr, false},
    {"Wrap9", S::Render, 199, K::Dword, nullptr, nullptr, false},
    {"Wrap10", S::Render, 200, K::Dword, nullptr, nullptr, false},
    {"Wrap11", S::Render, 201, K::Dword, nullptr, nullptr, false},
    {"Wrap12", S::Render, 202, K::Dword, nullptr, nullptr, false},
    {"Wrap13", S::Render, 203, K::Dword, nullptr, nullptr, false},
    {"Wrap14", S::Render, 204, K::Dword, nullptr, nullptr, false},
    {"Wrap15", S::Render, 205, K::Dword, nullptr, nullptr, false},
    {"SeparateAlphaBlendEnable", S::Render, 206, K::Bool, nullptr, nullptr, false},
    {"SrcBlendAlpha", S::Render, 207, K::Dword, kBlend, "D3DBLEND_", false},
    {"DestBlendAlpha", S::Render, 208, K::Dword, kBlend, "D3DBLEND_", false},
    {"BlendOpAlpha", S::Render, 209, K::Dword, kBlendOp, "D3DBLENDOP_", false},
};

// Texture-stage states (D3DTEXTURESTAGESTATETYPE values), indexed by stage in passes.
const StateInfo kStageStates[] = {
    {"ColorOp", S::TextureStage, 1, K::Dword, kTextureOp, "D3DTOP_", false},
    {"ColorArg1", S::TextureStage, 2, K::Dword, kTextureArg, "D3DTA_", true},
    {"ColorArg2", S::TextureStage, 3, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaOp", S::TextureStage, 4, K::Dword, kTextureOp, "D3DTOP_", false},
    {"AlphaArg1", S::TextureStage, 5, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaArg2", S::TextureStage, 6, K::Dword, kTextureArg, "D3DTA_", true},
    {"BumpEnvMat00", S::TextureStage, 7, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat01", S::TextureStage, 8, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat10", S::TextureStage, 9, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat11", S::TextureStage, 10, K::Float, nullptr, nullptr, false},
    {"TexCoordIndex", S::TextureStage, 11, K::Dword, nullptr, nullptr, false},
    {"BumpEnvLScale", S::TextureStage, 22, K::Float, nullptr, nullptr, false},
    {"BumpEnvLOffset", S::TextureStage, 23, K::Float, nullptr, nullptr, false},
    {"TextureTransformFlags", S::TextureStage, 24, K::Dword, kTransformFlags, "D3DTTFF_", true},
    {"ColorArg0", S::TextureStage, 26, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaArg0", S::TextureStage, 27, K::Dword, kTextureArg, "D3DTA_", true},
    {"ResultArg", S::TextureStage, 28, K::Dword, kTextureArg, "D3DTA_", true},
    {"Constant", S::TextureStage, 32, K::Color, nullptr, nullptr, false},
};

// Sampler states (D3DSAMPLERSTATETYPE values).
const StateInfo kSamplerStates[] = {
    {"AddressU", S::Sampler, 1, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"AddressV", S::Sampler, 2, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"AddressW", S::Sampler, 3, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"BorderColor", S::Sampler, 4, K::Color, nullptr, nullptr, false},
    {"MagFilter", S::Sampler, 5, K::Dword, kFilter, "D3DTEXF_", false},
    {"MinFilter", S::Sampler, 6, K::Dword, kFilter, "D3DTEXF_", false},
    {"MipFilter", S::Sampler, 7, K::Dword, kFilter, "D3DTEXF_", false},
    {"MipMapLodBias", S::Sampler, 8, K::Float, nullptr, nullptr, false},
    {"MaxMipLevel", S::Sampler, 9, K::Dword, nullptr, nullptr, false},
    {"MaxAnisotropy", S::Sampler, 10, K::Dword, nullptr, nullptr, false},
    {"SRGBTexture", S::Sampler, 11, K::Bool, nullptr, nullptr, false},
    {"ElementIndex", S::Sampler, 12, K::Dword, nullptr, nullptr, false},
    {"DMapOffset", S::Sampler, 13, K::Dword, nullptr, nullptr, false},
};

const StateInfo kTextureState = {"Texture", S::Texture, 0, K::Texture, nullptr, nullptr, false};
const StateInfo kOtherPassStates[] = {
    kTextureState,
    {"Sampler", S::SamplerObject, 0, K::Sampler, nullptr, nullptr, false},
    {"VertexShader", S::VertexShader, 0, K::Shader, nullptr, nullptr, false},
    {"PixelShader", S::PixelShader, 0, K::Shader, nullptr, nullptr, false},
};

template <std::size_t N>
const StateInfo* Find(const StateInfo (&table)[N], std::string_view name) {
    for (const StateInfo& s : table)
        if (EqualNoCase(s.name, name)) return &s;
    return nullptr;
}

}  // namespace

const StateInfo* FindPassState(std::string_view name) {
    if (const StateInfo* s = Find(kRenderStates, name)) return s;
    if (const StateInfo* s = Find(kStageStates, name)) return s;
    if (const StateInfo* s = Find(kSamplerStates, name)) return s;
    return Find(kOtherPassStates, name);
}

const StateInfo* FindSamplerState(std::string_view name) {
    if (EqualNoCase(name, kTextureState.name)) return &kTextureState;
    return Find(kSamplerStates, name);
}

bool FindStateValue(const StateInfo& state, std::string_view name, DWORD& value) {
    if (!state.values) return false;
    if (state.prefix) {
        const std::string_view prefix(state.prefix);
        if (name.size() > prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix))
            name.remove_prefix(prefix.size());
    }
    for (const EnumValue* v = state.values; v->name; ++v) {
        if (EqualNoCase(v->name, name)) {
            value = v->value;
            return true;
        }
    }
    return false;
}

}  // namespace d3d9::d3dx
