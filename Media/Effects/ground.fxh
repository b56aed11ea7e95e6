// What the effects that receive the sun's shadow share (the ground, decals, spline meshes, models). The
// shadow map keeps the depth seen from the sun (the terrain's TechShadowGen and the skinned
// effects' shadow techniques write it); matShadowTexProj takes a world point to its texture
// coordinates and matLightViewProj to its depth.

float4x4 matLightViewProj;
float4x4 matShadowTexProj;
texture tShadowMap;

sampler2D sShadow = sampler_state {
    Texture = <tShadowMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};

// For a glsl block: SunLight(world, bias) is 0 in the sun's shadow and 1 elsewhere. A bias of 0
// (no shadow camera fitted yet) tests nothing; points outside the shadow map are in the sun.
// SunLightAt(st, depth, bias) is the same from the point's shadow-map coordinates (world x
// matShadowTexProj) and light depth (world x matLightViewProj); both are linear in the world
// point, so a vertex shader may compute them and hand them on for interpolation.
#define SUN_LIGHT_FUNCTION \
    float SunLightAt(vec4 st, vec4 depth, float bias) { \
        if (bias <= 0.0) \
            return 1.0; \
        if (st.w <= 0.0 || depth.w <= 0.0) \
            return 1.0; \
        vec2 uv = st.xy / st.w; \
        if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) \
            return 1.0; \
        return texture(sShadow, uv).r < depth.z / depth.w - bias ? 0.0 : 1.0; \
    } \
    float SunLight(vec3 world, float bias) { \
        return SunLightAt(vec4(world, 1.0) * matShadowTexProj, vec4(world, 1.0) * matLightViewProj, bias); \
    }

// The stencil states of the ground drawn after the opaque models (terrain layers, spline meshes,
// decals). A depth pass takes a pixel only where it comes strictly nearer than the buffer's depth
// and marks it with 1; a colour pass (LessEqual) and a decal draw on marked pixels only. The
// frame's ground clears the stencil to 0 first; each effect's End turns the stencil off again.
#define GROUND_STENCIL_COMMON \
    StencilEnable = true; \
    TwoSidedStencilMode = false; \
    StencilRef = 1; \
    StencilMask = 255; \
    StencilFail = Keep; \
    StencilZFail = Keep
#define GROUND_DEPTH_STENCIL \
    GROUND_STENCIL_COMMON; \
    StencilWriteMask = 255; \
    StencilFunc = Always; \
    StencilPass = Replace
#define GROUND_COLOUR_STENCIL \
    GROUND_STENCIL_COMMON; \
    StencilWriteMask = 0; \
    StencilFunc = Equal; \
    StencilPass = Keep
