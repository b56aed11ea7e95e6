#include "Platform/d3d9/d3dx/EffectStateTables.h"

#include <cctype>

#include "Platform/d3d9/States.h"

namespace d3d9::d3dx {

namespace {

using win32::DWORD;
using K = StateValueKind;
using S = StateSpace;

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
    {"ZEnable", S::Render, D3DRS_ZENABLE, K::Dword, kZBuffer, "D3DZB_", false},
    {"FillMode", S::Render, D3DRS_FILLMODE, K::Dword, kFill, "D3DFILL_", false},
    {"ShadeMode", S::Render, D3DRS_SHADEMODE, K::Dword, kShade, "D3DSHADE_", false},
    {"ZWriteEnable", S::Render, D3DRS_ZWRITEENABLE, K::Bool, nullptr, nullptr, false},
    {"AlphaTestEnable", S::Render, D3DRS_ALPHATESTENABLE, K::Bool, nullptr, nullptr, false},
    {"LastPixel", S::Render, D3DRS_LASTPIXEL, K::Bool, nullptr, nullptr, false},
    {"SrcBlend", S::Render, D3DRS_SRCBLEND, K::Dword, kBlend, "D3DBLEND_", false},
    {"DestBlend", S::Render, D3DRS_DESTBLEND, K::Dword, kBlend, "D3DBLEND_", false},
    {"CullMode", S::Render, D3DRS_CULLMODE, K::Dword, kCull, "D3DCULL_", false},
    {"ZFunc", S::Render, D3DRS_ZFUNC, K::Dword, kCmp, "D3DCMP_", false},
    {"AlphaRef", S::Render, D3DRS_ALPHAREF, K::Dword, nullptr, nullptr, false},
    {"AlphaFunc", S::Render, D3DRS_ALPHAFUNC, K::Dword, kCmp, "D3DCMP_", false},
    {"DitherEnable", S::Render, D3DRS_DITHERENABLE, K::Bool, nullptr, nullptr, false},
    {"AlphaBlendEnable", S::Render, D3DRS_ALPHABLENDENABLE, K::Bool, nullptr, nullptr, false},
    {"FogEnable", S::Render, D3DRS_FOGENABLE, K::Bool, nullptr, nullptr, false},
    {"SpecularEnable", S::Render, D3DRS_SPECULARENABLE, K::Bool, nullptr, nullptr, false},
    {"FogColor", S::Render, D3DRS_FOGCOLOR, K::Color, nullptr, nullptr, false},
    {"FogTableMode", S::Render, D3DRS_FOGTABLEMODE, K::Dword, kFog, "D3DFOG_", false},
    {"FogStart", S::Render, D3DRS_FOGSTART, K::Float, nullptr, nullptr, false},
    {"FogEnd", S::Render, D3DRS_FOGEND, K::Float, nullptr, nullptr, false},
    {"FogDensity", S::Render, D3DRS_FOGDENSITY, K::Float, nullptr, nullptr, false},
    {"RangeFogEnable", S::Render, D3DRS_RANGEFOGENABLE, K::Bool, nullptr, nullptr, false},
    {"StencilEnable", S::Render, D3DRS_STENCILENABLE, K::Bool, nullptr, nullptr, false},
    {"StencilFail", S::Render, D3DRS_STENCILFAIL, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilZFail", S::Render, D3DRS_STENCILZFAIL, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilPass", S::Render, D3DRS_STENCILPASS, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"StencilFunc", S::Render, D3DRS_STENCILFUNC, K::Dword, kCmp, "D3DCMP_", false},
    {"StencilRef", S::Render, D3DRS_STENCILREF, K::Dword, nullptr, nullptr, false},
    {"StencilMask", S::Render, D3DRS_STENCILMASK, K::Dword, nullptr, nullptr, false},
    {"StencilWriteMask", S::Render, D3DRS_STENCILWRITEMASK, K::Dword, nullptr, nullptr, false},
    {"TextureFactor", S::Render, D3DRS_TEXTUREFACTOR, K::Color, nullptr, nullptr, false},
    {"Wrap0", S::Render, D3DRS_WRAP0, K::Dword, nullptr, nullptr, false},
    {"Wrap1", S::Render, D3DRS_WRAP1, K::Dword, nullptr, nullptr, false},
    {"Wrap2", S::Render, D3DRS_WRAP2, K::Dword, nullptr, nullptr, false},
    {"Wrap3", S::Render, D3DRS_WRAP3, K::Dword, nullptr, nullptr, false},
    {"Wrap4", S::Render, D3DRS_WRAP4, K::Dword, nullptr, nullptr, false},
    {"Wrap5", S::Render, D3DRS_WRAP5, K::Dword, nullptr, nullptr, false},
    {"Wrap6", S::Render, D3DRS_WRAP6, K::Dword, nullptr, nullptr, false},
    {"Wrap7", S::Render, D3DRS_WRAP7, K::Dword, nullptr, nullptr, false},
    {"Clipping", S::Render, D3DRS_CLIPPING, K::Bool, nullptr, nullptr, false},
    {"Lighting", S::Render, D3DRS_LIGHTING, K::Bool, nullptr, nullptr, false},
    {"Ambient", S::Render, D3DRS_AMBIENT, K::Color, nullptr, nullptr, false},
    {"FogVertexMode", S::Render, D3DRS_FOGVERTEXMODE, K::Dword, kFog, "D3DFOG_", false},
    {"ColorVertex", S::Render, D3DRS_COLORVERTEX, K::Bool, nullptr, nullptr, false},
    {"LocalViewer", S::Render, D3DRS_LOCALVIEWER, K::Bool, nullptr, nullptr, false},
    {"NormalizeNormals", S::Render, D3DRS_NORMALIZENORMALS, K::Bool, nullptr, nullptr, false},
    {"DiffuseMaterialSource", S::Render, D3DRS_DIFFUSEMATERIALSOURCE, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"SpecularMaterialSource", S::Render, D3DRS_SPECULARMATERIALSOURCE, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"AmbientMaterialSource", S::Render, D3DRS_AMBIENTMATERIALSOURCE, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"EmissiveMaterialSource", S::Render, D3DRS_EMISSIVEMATERIALSOURCE, K::Dword, kMaterialSource, "D3DMCS_", false},
    {"VertexBlend", S::Render, D3DRS_VERTEXBLEND, K::Dword, kVertexBlend, "D3DVBF_", false},
    {"ClipPlaneEnable", S::Render, D3DRS_CLIPPLANEENABLE, K::Dword, nullptr, nullptr, false},
    {"PointSize", S::Render, D3DRS_POINTSIZE, K::Float, nullptr, nullptr, false},
    {"PointSize_Min", S::Render, D3DRS_POINTSIZE_MIN, K::Float, nullptr, nullptr, false},
    {"PointSpriteEnable", S::Render, D3DRS_POINTSPRITEENABLE, K::Bool, nullptr, nullptr, false},
    {"PointScaleEnable", S::Render, D3DRS_POINTSCALEENABLE, K::Bool, nullptr, nullptr, false},
    {"PointScale_A", S::Render, D3DRS_POINTSCALE_A, K::Float, nullptr, nullptr, false},
    {"PointScale_B", S::Render, D3DRS_POINTSCALE_B, K::Float, nullptr, nullptr, false},
    {"PointScale_C", S::Render, D3DRS_POINTSCALE_C, K::Float, nullptr, nullptr, false},
    {"MultiSampleAntialias", S::Render, D3DRS_MULTISAMPLEANTIALIAS, K::Bool, nullptr, nullptr, false},
    {"MultiSampleMask", S::Render, D3DRS_MULTISAMPLEMASK, K::Dword, nullptr, nullptr, false},
    {"PatchEdgeStyle", S::Render, D3DRS_PATCHEDGESTYLE, K::Dword, nullptr, nullptr, false},
    {"DebugMonitorToken", S::Render, D3DRS_DEBUGMONITORTOKEN, K::Dword, nullptr, nullptr, false},
    {"PointSize_Max", S::Render, D3DRS_POINTSIZE_MAX, K::Float, nullptr, nullptr, false},
    {"IndexedVertexBlendEnable", S::Render, D3DRS_INDEXEDVERTEXBLENDENABLE, K::Bool, nullptr, nullptr, false},
    {"ColorWriteEnable", S::Render, D3DRS_COLORWRITEENABLE, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"TweenFactor", S::Render, D3DRS_TWEENFACTOR, K::Float, nullptr, nullptr, false},
    {"BlendOp", S::Render, D3DRS_BLENDOP, K::Dword, kBlendOp, "D3DBLENDOP_", false},
    {"PositionDegree", S::Render, D3DRS_POSITIONDEGREE, K::Dword, nullptr, nullptr, false},
    {"NormalDegree", S::Render, D3DRS_NORMALDEGREE, K::Dword, nullptr, nullptr, false},
    {"ScissorTestEnable", S::Render, D3DRS_SCISSORTESTENABLE, K::Bool, nullptr, nullptr, false},
    {"SlopeScaleDepthBias", S::Render, D3DRS_SLOPESCALEDEPTHBIAS, K::Float, nullptr, nullptr, false},
    {"AntialiasedLineEnable", S::Render, D3DRS_ANTIALIASEDLINEENABLE, K::Bool, nullptr, nullptr, false},
    {"MinTessellationLevel", S::Render, D3DRS_MINTESSELLATIONLEVEL, K::Float, nullptr, nullptr, false},
    {"MaxTessellationLevel", S::Render, D3DRS_MAXTESSELLATIONLEVEL, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_X", S::Render, D3DRS_ADAPTIVETESS_X, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_Y", S::Render, D3DRS_ADAPTIVETESS_Y, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_Z", S::Render, D3DRS_ADAPTIVETESS_Z, K::Float, nullptr, nullptr, false},
    {"AdaptiveTess_W", S::Render, D3DRS_ADAPTIVETESS_W, K::Float, nullptr, nullptr, false},
    {"EnableAdaptiveTessellation", S::Render, D3DRS_ENABLEADAPTIVETESSELLATION, K::Bool, nullptr, nullptr, false},
    {"TwoSidedStencilMode", S::Render, D3DRS_TWOSIDEDSTENCILMODE, K::Bool, nullptr, nullptr, false},
    {"CCW_StencilFail", S::Render, D3DRS_CCW_STENCILFAIL, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilZFail", S::Render, D3DRS_CCW_STENCILZFAIL, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilPass", S::Render, D3DRS_CCW_STENCILPASS, K::Dword, kStencilOp, "D3DSTENCILOP_", false},
    {"CCW_StencilFunc", S::Render, D3DRS_CCW_STENCILFUNC, K::Dword, kCmp, "D3DCMP_", false},
    {"ColorWriteEnable1", S::Render, D3DRS_COLORWRITEENABLE1, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"ColorWriteEnable2", S::Render, D3DRS_COLORWRITEENABLE2, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"ColorWriteEnable3", S::Render, D3DRS_COLORWRITEENABLE3, K::Dword, kColorWrite, "D3DCOLORWRITEENABLE_", true},
    {"BlendFactor", S::Render, D3DRS_BLENDFACTOR, K::Color, nullptr, nullptr, false},
    {"SRGBWriteEnable", S::Render, D3DRS_SRGBWRITEENABLE, K::Bool, nullptr, nullptr, false},
    {"DepthBias", S::Render, D3DRS_DEPTHBIAS, K::Float, nullptr, nullptr, false},
    {"Wrap8", S::Render, D3DRS_WRAP8, K::Dword, nullptr, nullptr, false},
    {"Wrap9", S::Render, D3DRS_WRAP9, K::Dword, nullptr, nullptr, false},
    {"Wrap10", S::Render, D3DRS_WRAP10, K::Dword, nullptr, nullptr, false},
    {"Wrap11", S::Render, D3DRS_WRAP11, K::Dword, nullptr, nullptr, false},
    {"Wrap12", S::Render, D3DRS_WRAP12, K::Dword, nullptr, nullptr, false},
    {"Wrap13", S::Render, D3DRS_WRAP13, K::Dword, nullptr, nullptr, false},
    {"Wrap14", S::Render, D3DRS_WRAP14, K::Dword, nullptr, nullptr, false},
    {"Wrap15", S::Render, D3DRS_WRAP15, K::Dword, nullptr, nullptr, false},
    {"SeparateAlphaBlendEnable", S::Render, D3DRS_SEPARATEALPHABLENDENABLE, K::Bool, nullptr, nullptr, false},
    {"SrcBlendAlpha", S::Render, D3DRS_SRCBLENDALPHA, K::Dword, kBlend, "D3DBLEND_", false},
    {"DestBlendAlpha", S::Render, D3DRS_DESTBLENDALPHA, K::Dword, kBlend, "D3DBLEND_", false},
    {"BlendOpAlpha", S::Render, D3DRS_BLENDOPALPHA, K::Dword, kBlendOp, "D3DBLENDOP_", false},
};

// Texture-stage states (D3DTEXTURESTAGESTATETYPE values), indexed by stage in passes.
const StateInfo kStageStates[] = {
    {"ColorOp", S::TextureStage, D3DTSS_COLOROP, K::Dword, kTextureOp, "D3DTOP_", false},
    {"ColorArg1", S::TextureStage, D3DTSS_COLORARG1, K::Dword, kTextureArg, "D3DTA_", true},
    {"ColorArg2", S::TextureStage, D3DTSS_COLORARG2, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaOp", S::TextureStage, D3DTSS_ALPHAOP, K::Dword, kTextureOp, "D3DTOP_", false},
    {"AlphaArg1", S::TextureStage, D3DTSS_ALPHAARG1, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaArg2", S::TextureStage, D3DTSS_ALPHAARG2, K::Dword, kTextureArg, "D3DTA_", true},
    {"BumpEnvMat00", S::TextureStage, D3DTSS_BUMPENVMAT00, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat01", S::TextureStage, D3DTSS_BUMPENVMAT01, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat10", S::TextureStage, D3DTSS_BUMPENVMAT10, K::Float, nullptr, nullptr, false},
    {"BumpEnvMat11", S::TextureStage, D3DTSS_BUMPENVMAT11, K::Float, nullptr, nullptr, false},
    {"TexCoordIndex", S::TextureStage, D3DTSS_TEXCOORDINDEX, K::Dword, nullptr, nullptr, false},
    {"BumpEnvLScale", S::TextureStage, D3DTSS_BUMPENVLSCALE, K::Float, nullptr, nullptr, false},
    {"BumpEnvLOffset", S::TextureStage, D3DTSS_BUMPENVLOFFSET, K::Float, nullptr, nullptr, false},
    {"TextureTransformFlags", S::TextureStage, D3DTSS_TEXTURETRANSFORMFLAGS, K::Dword, kTransformFlags, "D3DTTFF_", true},
    {"ColorArg0", S::TextureStage, D3DTSS_COLORARG0, K::Dword, kTextureArg, "D3DTA_", true},
    {"AlphaArg0", S::TextureStage, D3DTSS_ALPHAARG0, K::Dword, kTextureArg, "D3DTA_", true},
    {"ResultArg", S::TextureStage, D3DTSS_RESULTARG, K::Dword, kTextureArg, "D3DTA_", true},
    {"Constant", S::TextureStage, D3DTSS_CONSTANT, K::Color, nullptr, nullptr, false},
};

// Sampler states (D3DSAMPLERSTATETYPE values).
const StateInfo kSamplerStates[] = {
    {"AddressU", S::Sampler, D3DSAMP_ADDRESSU, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"AddressV", S::Sampler, D3DSAMP_ADDRESSV, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"AddressW", S::Sampler, D3DSAMP_ADDRESSW, K::Dword, kAddress, "D3DTADDRESS_", false},
    {"BorderColor", S::Sampler, D3DSAMP_BORDERCOLOR, K::Color, nullptr, nullptr, false},
    {"MagFilter", S::Sampler, D3DSAMP_MAGFILTER, K::Dword, kFilter, "D3DTEXF_", false},
    {"MinFilter", S::Sampler, D3DSAMP_MINFILTER, K::Dword, kFilter, "D3DTEXF_", false},
    {"MipFilter", S::Sampler, D3DSAMP_MIPFILTER, K::Dword, kFilter, "D3DTEXF_", false},
    {"MipMapLodBias", S::Sampler, D3DSAMP_MIPMAPLODBIAS, K::Float, nullptr, nullptr, false},
    {"MaxMipLevel", S::Sampler, D3DSAMP_MAXMIPLEVEL, K::Dword, nullptr, nullptr, false},
    {"MaxAnisotropy", S::Sampler, D3DSAMP_MAXANISOTROPY, K::Dword, nullptr, nullptr, false},
    {"SRGBTexture", S::Sampler, D3DSAMP_SRGBTEXTURE, K::Bool, nullptr, nullptr, false},
    {"ElementIndex", S::Sampler, D3DSAMP_ELEMENTINDEX, K::Dword, nullptr, nullptr, false},
    {"DMapOffset", S::Sampler, D3DSAMP_DMAPOFFSET, K::Dword, nullptr, nullptr, false},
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

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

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
