// The terrain of a relief patch, drawn in passes of up to three layers (TechLayerBlend; a pass of
// one or two layers may draw with TechLayerBlend1 or TechLayerBlend2, which read only those
// layers' textures and draw the same; each of the three has a PlainTint twin), and its depth in
// the sun's shadow map (TechShadowGen). TechLayerSolid (and its PlainTint twin) draws the layer
// of slot 0 without looking the layer map up: for triangles where every texel the lookup can
// reach holds that layer's code, it draws what the passes draw.
//
// Relief vertices: inPosition the world point, inNormal, inTexCoord0 the point's coordinates on
// the patch's layer map (whose outermost texels lie outside the patch). tDiffuseMap is that
// layer map: each texel holds the code of the layer covering it, read as code / 255, and
// vLayers holds code / 255 of the pass's three layers (1 for a slot without a layer, which no
// code matches). A pass draws the texels of its layers and leaves the others to the other
// passes; the noise of tBlendMap moves the lookup by up to vParams.w (the blend radius in
// layer-map units), so that the borders between layers fray instead of following the texels.
// A layer's texture lies on the ground through matLayerN (scale and turn of world x and z).
// tColorMap tints the ground: RGB at half scale (0x80 leaves the colour as it is), alpha at a
// quarter scale (0x40 leaves the brightness); a patch whose colour map holds one colour in every
// texel may draw with the PlainTint techniques, which take that colour from vTint instead of
// reading the map. vParams.z is the shadow depth bias. Each technique has an "InSight" twin
// that leaves the fog's read out, for draws where every fog texel it could read is fully seen:
// the fog then leaves the colour as it is.
//
// The ground is drawn after the opaque models, each technique in two passes. The first lays the
// depth alone, strictly nearer than what the buffer holds (a model's depth, or the ground's from
// an earlier draw), discarding what the colour pass discards, and marks each pixel it takes with 1
// in the stencil (cleared to 0 before the frame's ground). The second draws the colour with
// LessEqual on marked pixels only: a pixel the ground never came strictly nearer on keeps the
// model, ties included, and among the ground's own draws the last of the nearest wins, as when
// the ground was drawn before the models in one pass. The decals draw on marked pixels only.
#include "warfog.fxh"
#include "ground.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float3 vLayers = {1, 1, 1};
float3 vLightDir;       // towards the ground
float3 cLightDiffuse;
float3 cLightAmbient;
float4 vParams;
float4 vTint = {0.5, 0.5, 0.5, 0.25};
float4x4 matLayer0;
float4x4 matLayer1;
float4x4 matLayer2;
texture tDiffuseMap;
texture tBlendMap;
texture tLayerTex0;
texture tLayerTex1;
texture tLayerTex2;
texture tColorMap;

sampler2D sLayerMap = sampler_state {
    Texture = <tDiffuseMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};
// The noise is read from its nearest level: a blend of two levels of a noise only moves the
// frayed borders by a part of a layer-map texel where the levels change, and doubles the read.
sampler2D sBlend = sampler_state {
    Texture = <tBlendMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = Point;
    AddressU = Wrap; AddressV = Wrap;
};
sampler2D sLayer0 = sampler_state {
    Texture = <tLayerTex0>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};
sampler2D sLayer1 = sampler_state {
    Texture = <tLayerTex1>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};
sampler2D sLayer2 = sampler_state {
    Texture = <tLayerTex2>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};
sampler2D sColorMap = sampler_state {
    Texture = <tColorMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};

// Whatever is linear in the world point is computed per vertex and interpolated: the layers'
// texture points, the noise's, the fog's and the shadow map's.
glsl VS_LayerBlend {
    out vec3 vNormal;
    out vec2 vMapUV;
    out vec2 vNoiseUV;
    out vec2 vFogUV;
    out vec4 vDetailUV01;
    out vec2 vDetailUV2;
    out vec4 vShadowST;
    out vec4 vShadowDepth;
    void main() {
        vec4 world = vec4(inPosition.xyz, 1.0);
        vNormal = inNormal.xyz;
        vMapUV = inTexCoord0.xy;
        vNoiseUV = world.xz * 0.125;
        vFogUV = WAR_FOG_UV(world);
        vDetailUV01 = vec4((world * matLayer0).xz, (world * matLayer1).xz);
        vDetailUV2 = (world * matLayer2).xz;
        vShadowST = world * matShadowTexProj;
        vShadowDepth = world * matLightViewProj;
        gl_Position = world * matViewProj;
    }
}

// The pixel shaders of passes of one, two and three layers: the rasteriser pays for every branch
// a shader holds, whichever its pixels take, so a pass reads only the detail textures of the
// layers it has. They share the rest: the texel's layer code and what is done with the detail,
// TINT being the colour map's value at the pixel.
// The layer code a pixel looks up, moved by the noise, and how far it lies from each slot's: the
// depth passes and the colour passes decide their discards from the same expressions.
#define LAYER_LOOKUP \
    const float kMatch = 4.0 / 255.0; \
    vec3 LayersApart() { \
        vec2 noise = texture(sBlend, vNoiseUV).xy; \
        float code = texture(sLayerMap, vMapUV + noise * vParams.w).r; \
        return abs(vec3(code) - vLayers); \
    }

#define LAYER_BLEND_PIXEL(TINT, FOG) \
    in vec3 vNormal; \
    in vec2 vMapUV; \
    in vec2 vNoiseUV; \
    in vec2 vFogUV; \
    in vec4 vDetailUV01; \
    in vec2 vDetailUV2; \
    in vec4 vShadowST; \
    in vec4 vShadowDepth; \
    SUN_LIGHT_FUNCTION \
    LAYER_LOOKUP \
    vec4 Shade(vec4 detail) { \
        vec4 tint = TINT; \
        vec3 albedo = detail.rgb * tint.rgb * 2.0 * (tint.a * 4.0); \
        float sun = clamp(dot(normalize(vNormal), -vLightDir), 0.0, 1.0) * SunLightAt(vShadowST, vShadowDepth, vParams.z); \
        vec3 light = cLightAmbient + cLightDiffuse * sun; \
        return vec4(albedo * light * FOG, 1.0); \
    }
#define TINT_READ texture(sColorMap, vMapUV)
#define TINT_PLAIN vTint
#define FOG_READ WAR_FOG_LIGHT_AT(vFogUV)
#define FOG_CLEAR 1.0

// Codes lie 8 / 255 apart: a texel belongs to a slot within half of that (kMatch).
#define LAYER_BLEND_MAIN3 \
    void main() { \
        vec3 apart = LayersApart(); \
        vec4 detail; \
        if (apart.x < kMatch) \
            detail = texture(sLayer0, vDetailUV01.xy); \
        else if (apart.y < kMatch) \
            detail = texture(sLayer1, vDetailUV01.zw); \
        else if (apart.z < kMatch) \
            detail = texture(sLayer2, vDetailUV2); \
        else \
            discard; \
        d3d_FragColor = Shade(detail); \
    }

#define LAYER_BLEND_MAIN1 \
    void main() { \
        vec3 apart = LayersApart(); \
        vec4 detail; \
        if (apart.x < kMatch) \
            detail = texture(sLayer0, vDetailUV01.xy); \
        else \
            discard; \
        d3d_FragColor = Shade(detail); \
    }

#define LAYER_BLEND_MAIN2 \
    void main() { \
        vec3 apart = LayersApart(); \
        vec4 detail; \
        if (apart.x < kMatch) \
            detail = texture(sLayer0, vDetailUV01.xy); \
        else if (apart.y < kMatch) \
            detail = texture(sLayer1, vDetailUV01.zw); \
        else \
            discard; \
        d3d_FragColor = Shade(detail); \
    }

// Each pixel shader with the fog read (NAME) and without it (NAME##InSight).
#define LAYER_PIXEL_SHADERS(NAME, TINT, MAIN) \
    glsl NAME { LAYER_BLEND_PIXEL(TINT, FOG_READ) MAIN } \
    glsl NAME##InSight { LAYER_BLEND_PIXEL(TINT, FOG_CLEAR) MAIN }

#define LAYER_SOLID_MAIN \
    void main() { \
        d3d_FragColor = Shade(texture(sLayer0, vDetailUV01.xy)); \
    }

LAYER_PIXEL_SHADERS(PS_LayerBlend, TINT_READ, LAYER_BLEND_MAIN3)
LAYER_PIXEL_SHADERS(PS_LayerBlend1, TINT_READ, LAYER_BLEND_MAIN1)
LAYER_PIXEL_SHADERS(PS_LayerBlend2, TINT_READ, LAYER_BLEND_MAIN2)
LAYER_PIXEL_SHADERS(PS_LayerSolid, TINT_READ, LAYER_SOLID_MAIN)
LAYER_PIXEL_SHADERS(PS_LayerSolidPlainTint, TINT_PLAIN, LAYER_SOLID_MAIN)
LAYER_PIXEL_SHADERS(PS_LayerBlendPlainTint, TINT_PLAIN, LAYER_BLEND_MAIN3)
LAYER_PIXEL_SHADERS(PS_LayerBlend1PlainTint, TINT_PLAIN, LAYER_BLEND_MAIN1)
LAYER_PIXEL_SHADERS(PS_LayerBlend2PlainTint, TINT_PLAIN, LAYER_BLEND_MAIN2)

// The depth passes: a pixel is discarded exactly where the colour pass of the same slots
// discards it (no slot's code within kMatch).
#define LAYER_DEPTH_PIXEL \
    in vec2 vMapUV; \
    in vec2 vNoiseUV; \
    LAYER_LOOKUP

glsl PS_DepthBlend {
    LAYER_DEPTH_PIXEL
    void main() {
        vec3 apart = LayersApart();
        if (!(apart.x < kMatch) && !(apart.y < kMatch) && !(apart.z < kMatch))
            discard;
        d3d_FragColor = vec4(0.0);
    }
}

glsl PS_DepthBlend1 {
    LAYER_DEPTH_PIXEL
    void main() {
        vec3 apart = LayersApart();
        if (!(apart.x < kMatch))
            discard;
        d3d_FragColor = vec4(0.0);
    }
}

glsl PS_DepthBlend2 {
    LAYER_DEPTH_PIXEL
    void main() {
        vec3 apart = LayersApart();
        if (!(apart.x < kMatch) && !(apart.y < kMatch))
            discard;
        d3d_FragColor = vec4(0.0);
    }
}

glsl PS_DepthSolid {
    void main() {
        d3d_FragColor = vec4(0.0);
    }
}

glsl VS_ShadowGen {
    void main() {
        gl_Position = vec4(inPosition.xyz, 1.0) * matLightViewProj;
    }
}

glsl PS_ShadowGen {
    void main() {
        d3d_FragColor = vec4(gl_FragCoord.z);
    }
}

// The stencil states of the ground's two passes (GROUND_DEPTH_STENCIL, GROUND_COLOUR_STENCIL)
// come from ground.fxh.
#define LAYER_DEPTH_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = Less; \
    AlphaBlendEnable = false; \
    AlphaTestEnable = false; \
    FogEnable = false; \
    ColorWriteEnable = 0; \
    GROUND_DEPTH_STENCIL; \
    VertexShader = VS_LayerBlend

#define LAYER_BLEND_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = false; \
    AlphaTestEnable = false; \
    FogEnable = false; \
    ColorWriteEnable = Red | Green | Blue | Alpha; \
    GROUND_COLOUR_STENCIL; \
    VertexShader = VS_LayerBlend

// Each technique and its "InSight" twin, which draws its colour without the fog read.
#define LAYER_TECHNIQUE(NAME, DEPTH, COLOUR) \
    technique NAME { \
        pass P0 { LAYER_DEPTH_PASS_STATES; PixelShader = DEPTH; } \
        pass P1 { LAYER_BLEND_PASS_STATES; PixelShader = COLOUR; } \
    } \
    technique NAME##InSight { \
        pass P0 { LAYER_DEPTH_PASS_STATES; PixelShader = DEPTH; } \
        pass P1 { LAYER_BLEND_PASS_STATES; PixelShader = COLOUR##InSight; } \
    }

// Where every texel of the layer map holds a code that one pass draws, the passes of a triangle
// together draw each of its pixels once, so its depth passes lay the whole triangle without
// looking the layer map up (PS_DepthSolid). A map holding a code no pass draws leaves those
// texels' ground undrawn: its passes draw with the "Cut" techniques, whose depth passes discard
// what their colour passes do.
LAYER_TECHNIQUE(TechLayerBlend, PS_DepthSolid, PS_LayerBlend)
LAYER_TECHNIQUE(TechLayerBlend1, PS_DepthSolid, PS_LayerBlend1)
LAYER_TECHNIQUE(TechLayerBlend2, PS_DepthSolid, PS_LayerBlend2)
LAYER_TECHNIQUE(TechLayerBlendPlainTint, PS_DepthSolid, PS_LayerBlendPlainTint)
LAYER_TECHNIQUE(TechLayerBlend1PlainTint, PS_DepthSolid, PS_LayerBlend1PlainTint)
LAYER_TECHNIQUE(TechLayerBlend2PlainTint, PS_DepthSolid, PS_LayerBlend2PlainTint)
LAYER_TECHNIQUE(TechLayerBlendCut, PS_DepthBlend, PS_LayerBlend)
LAYER_TECHNIQUE(TechLayerBlend1Cut, PS_DepthBlend1, PS_LayerBlend1)
LAYER_TECHNIQUE(TechLayerBlend2Cut, PS_DepthBlend2, PS_LayerBlend2)
LAYER_TECHNIQUE(TechLayerBlendPlainTintCut, PS_DepthBlend, PS_LayerBlendPlainTint)
LAYER_TECHNIQUE(TechLayerBlend1PlainTintCut, PS_DepthBlend1, PS_LayerBlend1PlainTint)
LAYER_TECHNIQUE(TechLayerBlend2PlainTintCut, PS_DepthBlend2, PS_LayerBlend2PlainTint)
LAYER_TECHNIQUE(TechLayerSolid, PS_DepthSolid, PS_LayerSolid)
LAYER_TECHNIQUE(TechLayerSolidPlainTint, PS_DepthSolid, PS_LayerSolidPlainTint)

technique TechShadowGen {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        FogEnable = false;
        VertexShader = VS_ShadowGen;
        PixelShader = PS_ShadowGen;
    }
}
