// Ground decals: textured marks cut out of the relief and laid 0.05 above it. Their vertices
// (44 bytes): inPosition the world point, inNormal the ground's normal, inTexCoord0 the point on
// the decal's image, inTexCoord1.xyz the tangent along the decal's width. TechDrawSimple draws
// the image lit by the ground's normal; TechDrawBump also turns the normal by the decal's normal
// map (tangent space, x along the tangent) and adds a highlight towards the eye in vEyePos.
// vLightDir.w is the shadow depth bias. The image's alpha blends the decal over the ground.
#include "warfog.fxh"
#include "ground.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vLightDir;       // xyz towards the ground
float4 cLightDiffuse;
float4 cLightAmbient;
float3 vEyePos;
texture tBaseTexture;
texture tBumpTexture;

sampler2D sBase = sampler_state {
    Texture = <tBaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Clamp; AddressV = Clamp;
};
sampler2D sBump = sampler_state {
    Texture = <tBumpTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Clamp; AddressV = Clamp;
};

glsl VS_Decal {
    out vec3 vWorld;
    out vec3 vNormal;
    out vec3 vTangent;
    out vec2 vUV;
    void main() {
        vWorld = inPosition.xyz;
        vNormal = inNormal.xyz;
        vTangent = inTexCoord1.xyz;
        vUV = inTexCoord0.xy;
        gl_Position = vec4(inPosition.xyz, 1.0) * matViewProj;
    }
}

#define DECAL_LIGHT(normal, extra) \
    float sun = clamp(dot(normal, -vLightDir.xyz), 0.0, 1.0) * SunLight(vWorld, vLightDir.w); \
    vec3 light = cLightAmbient.rgb + cLightDiffuse.rgb * sun; \
    d3d_FragColor = vec4((base.rgb * light + (extra) * sun) * WAR_FOG_LIGHT(vWorld), base.a)

glsl PS_Simple {
    in vec3 vWorld;
    in vec3 vNormal;
    in vec3 vTangent;
    in vec2 vUV;
    SUN_LIGHT_FUNCTION
    void main() {
        vec4 base = texture(sBase, vUV);
        DECAL_LIGHT(normalize(vNormal), vec3(0.0));
    }
}

glsl PS_Bump {
    in vec3 vWorld;
    in vec3 vNormal;
    in vec3 vTangent;
    in vec2 vUV;
    SUN_LIGHT_FUNCTION
    void main() {
        vec4 base = texture(sBase, vUV);
        vec3 n = normalize(vNormal);
        vec3 t = length(vTangent) > 0.0 ? normalize(vTangent) : vec3(1.0, 0.0, 0.0);
        vec3 b = cross(n, t);
        vec3 m = texture(sBump, vUV).xyz * 2.0 - 1.0;
        vec3 normal = normalize(t * m.x + b * m.y + n * m.z);
        vec3 halfway = normalize(normalize(vEyePos - vWorld) - vLightDir.xyz);
        float highlight = pow(clamp(dot(normal, halfway), 0.0, 1.0), 16.0) * 0.25;
        DECAL_LIGHT(normal, vec3(highlight));
    }
}

#define DECAL_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = false; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = true; \
    SrcBlend = SrcAlpha; \
    DestBlend = InvSrcAlpha; \
    AlphaTestEnable = false; \
    FogEnable = false; \
    GROUND_COLOUR_STENCIL

technique TechDrawSimple {
    pass P0 { DECAL_PASS_STATES; VertexShader = VS_Decal; PixelShader = PS_Simple; }
}
technique TechDrawBump {
    pass P0 { DECAL_PASS_STATES; VertexShader = VS_Decal; PixelShader = PS_Bump; }
}
