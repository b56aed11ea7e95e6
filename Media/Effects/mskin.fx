// Ordinary model subsets. Each vertex belongs to one frame of the model, and a frame follows the
// bone that carries it: the frame's entry of arrFrames names the bone's place in the palette, its
// damage (which blends the damage texture in) and whether it is shown (skin.fxh). Hidden frames
// drop out.
//
// Stream 0, the model mesh: inPosition xyz the point in the bone's space and w the frame's index
// in the model; inNormal; inTexCoord0.
// Stream 1 of the instanced techniques, one 84-byte record per object: inTexCoord1 to 4 the
// rows of (the first palette bone's transform x the world), whose last column carries the
// damage of the subset's frames 0 to 3; inTexCoord5 their visibility; inTexCoord6.x the
// subset's first frame.
#include "warfog.fxh"
#include "ground.fxh"
#include "skin.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vEyePos;        // xyz the camera; w the shadow depth bias, 0 without a shadow test
float4 vLightDir;      // xyz towards the ground; w the share of the sun that follows the normal
float4 cLightDiffuse;
float4 cLightAmbient;
texture tBaseTexture;
texture tDamageTexture;
float4 cMatDiffuse = {1, 1, 1, 1};
float4 cMatAmbient = {1, 1, 1, 1};

sampler2D sBase = sampler_state {
    Texture = <tBaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};
sampler2D sDamage = sampler_state {
    Texture = <tDamageTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};

// What the drawing techniques' pixel shader takes from a world point, linear in it and so
// computed per vertex: the fog's texture point and the shadow map's coordinates and depth.
#define SKIN_LIGHT_VARYINGS(world) \
    vFogUV = WAR_FOG_UV(world); \
    vShadowST = (world) * matShadowTexProj; \
    vShadowDepth = (world) * matLightViewProj

glsl VS_Draw {
    out vec3 vNormal;
    out vec2 vUV;
    out float vDamage;
    out vec2 vFogUV;
    out vec4 vShadowST;
    out vec4 vShadowDepth;
    void main() {
        vec4 frame = SKIN_FRAME;
        mat4 placement = SKIN_PLACEMENT(frame);
        vec4 world = vec4((vec4(inPosition.xyz, 1.0) * placement).xyz, 1.0);
        vNormal = (vec4(inNormal.xyz, 0.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        vDamage = frame.y;
        SKIN_LIGHT_VARYINGS(world);
        gl_Position = frame.z > 0.5 ? world * matViewProj : HIDDEN_POSITION;
    }
}

glsl VS_DrawInst {
    out vec3 vNormal;
    out vec2 vUV;
    out float vDamage;
    out vec2 vFogUV;
    out vec4 vShadowST;
    out vec4 vShadowDepth;
    void main() {
        int f = clamp(int(inPosition.w - inTexCoord6.x + 0.5), 0, 3);
        mat4 placement = transpose(mat4(inTexCoord1, inTexCoord2, inTexCoord3, inTexCoord4));
        vec4 world = vec4((vec4(inPosition.xyz, 1.0) * placement).xyz, 1.0);
        vNormal = (vec4(inNormal.xyz, 0.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        vDamage = placement[3][f];
        SKIN_LIGHT_VARYINGS(world);
        gl_Position = inTexCoord5[f] > 0.5 ? world * matViewProj : HIDDEN_POSITION;
    }
}

glsl VS_Shadow {
    out vec2 vUV;
    void main() {
        vec4 frame = SKIN_FRAME;
        mat4 placement = SKIN_PLACEMENT(frame);
        vec4 world = vec4((vec4(inPosition.xyz, 1.0) * placement).xyz, 1.0);
        vUV = inTexCoord0.xy;
        gl_Position = frame.z > 0.5 ? world * matLightViewProj : HIDDEN_POSITION;
    }
}

glsl VS_ShadowInst {
    out vec2 vUV;
    void main() {
        int f = clamp(int(inPosition.w - inTexCoord6.x + 0.5), 0, 3);
        mat4 placement = transpose(mat4(inTexCoord1, inTexCoord2, inTexCoord3, inTexCoord4));
        vec4 world = vec4((vec4(inPosition.xyz, 1.0) * placement).xyz, 1.0);
        vUV = inTexCoord0.xy;
        gl_Position = inTexCoord5[f] > 0.5 ? world * matLightViewProj : HIDDEN_POSITION;
    }
}

// The main of the drawing's pixel shaders (their inputs and SUN_LIGHT_FUNCTION come before it):
// ALPHA_TEST drops the base texture's texels under one half; an opaque subset leaves it out, so
// that the depth test and write come before the shader. DAMAGE is the damage texture's colour
// at the pixel: a subset whose damage texture is white everywhere has it as a constant, which
// the rasteriser then does not read. FOG is the fog's share at the pixel: each pixel shader has
// an "InSight" twin that leaves the read out, for the draws of objects standing where every fog
// texel they could read is fully seen (the fog then leaves the colour as it is).
#define SKIN_DRAW_PIXEL(ALPHA_TEST, DAMAGE, FOG) \
    void main() { \
        vec4 base = texture(sBase, vUV); \
        ALPHA_TEST \
        float lit = SunLightAt(vShadowST, vShadowDepth, vEyePos.w); \
        float facing = clamp(dot(normalize(vNormal), -vLightDir.xyz), 0.0, 1.0); \
        float sun = mix(1.0, facing, vLightDir.w) * lit; \
        vec3 damaged = base.rgb * DAMAGE * 0.35; \
        vec3 albedo = mix(base.rgb, damaged, clamp(vDamage, 0.0, 1.0)); \
        vec3 light = cMatAmbient.rgb * cLightAmbient.rgb + cMatDiffuse.rgb * cLightDiffuse.rgb * sun; \
        d3d_FragColor = vec4(albedo * light * FOG, base.a * cMatDiffuse.a); \
    }

#define SKIN_DRAW_INPUTS \
    in vec3 vNormal; \
    in vec2 vUV; \
    in float vDamage; \
    in vec2 vFogUV; \
    in vec4 vShadowST; \
    in vec4 vShadowDepth; \
    SUN_LIGHT_FUNCTION

#define SKIN_ALPHA_TEST if (base.a < 0.5) discard;
#define SKIN_DAMAGE_TEXEL texture(sDamage, vUV).rgb
#define SKIN_WHITE_DAMAGE vec3(1.0)

#define SKIN_FOG_READ WAR_FOG_LIGHT_AT(vFogUV)
#define SKIN_DRAW_SHADERS(NAME, ALPHA_TEST, DAMAGE) \
    glsl NAME { SKIN_DRAW_INPUTS SKIN_DRAW_PIXEL(ALPHA_TEST, DAMAGE, SKIN_FOG_READ) } \
    glsl NAME##InSight { SKIN_DRAW_INPUTS SKIN_DRAW_PIXEL(ALPHA_TEST, DAMAGE, 1.0) }

SKIN_DRAW_SHADERS(PS_Draw, SKIN_ALPHA_TEST, SKIN_DAMAGE_TEXEL)
SKIN_DRAW_SHADERS(PS_DrawOpaque, , SKIN_DAMAGE_TEXEL)
SKIN_DRAW_SHADERS(PS_DrawWhiteDamage, SKIN_ALPHA_TEST, SKIN_WHITE_DAMAGE)
SKIN_DRAW_SHADERS(PS_DrawOpaqueWhiteDamage, , SKIN_WHITE_DAMAGE)

// The shadow map keeps the depth seen from the sun.
glsl PS_Shadow {
    in vec2 vUV;
    void main() {
        if (texture(sBase, vUV).a < 0.5)
            discard;
        d3d_FragColor = vec4(gl_FragCoord.z);
    }
}

// The same for subsets whose base texture has no texel the alpha test above would drop: no
// texture read, and the depth test comes before the shader.
glsl PS_ShadowOpaque {
    void main() {
        d3d_FragColor = vec4(gl_FragCoord.z);
    }
}

#define SKIN_PASS_STATES \
    CullMode = CCW; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = false; \
    AlphaTestEnable = false; \
    FogEnable = false

// A drawing technique and its "InSight" twin.
#define SKIN_DRAW_TECHNIQUE(NAME, VS, PS) \
    technique NAME { pass P0 { SKIN_PASS_STATES; VertexShader = VS; PixelShader = PS; } } \
    technique NAME##InSight { pass P0 { SKIN_PASS_STATES; VertexShader = VS; PixelShader = PS##InSight; } }

technique TechShadow {
    pass P0 { SKIN_PASS_STATES; VertexShader = VS_Shadow; PixelShader = PS_Shadow; }
}
SKIN_DRAW_TECHNIQUE(TechDraw, VS_Draw, PS_Draw)
technique TechShadowInst {
    pass P0 { SKIN_PASS_STATES; VertexShader = VS_ShadowInst; PixelShader = PS_Shadow; }
}
technique TechShadowOpaque {
    pass P0 { SKIN_PASS_STATES; VertexShader = VS_Shadow; PixelShader = PS_ShadowOpaque; }
}
technique TechShadowOpaqueInst {
    pass P0 { SKIN_PASS_STATES; VertexShader = VS_ShadowInst; PixelShader = PS_ShadowOpaque; }
}
SKIN_DRAW_TECHNIQUE(TechDrawInst, VS_DrawInst, PS_Draw)
SKIN_DRAW_TECHNIQUE(TechDrawOpaque, VS_Draw, PS_DrawOpaque)
SKIN_DRAW_TECHNIQUE(TechDrawOpaqueInst, VS_DrawInst, PS_DrawOpaque)
SKIN_DRAW_TECHNIQUE(TechDrawWhiteDamage, VS_Draw, PS_DrawWhiteDamage)
SKIN_DRAW_TECHNIQUE(TechDrawWhiteDamageInst, VS_DrawInst, PS_DrawWhiteDamage)
SKIN_DRAW_TECHNIQUE(TechDrawOpaqueWhiteDamage, VS_Draw, PS_DrawOpaqueWhiteDamage)
SKIN_DRAW_TECHNIQUE(TechDrawOpaqueWhiteDamageInst, VS_DrawInst, PS_DrawOpaqueWhiteDamage)
