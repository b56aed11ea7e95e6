// The spline meshes that lie on the relief (roads, rails, riverbeds): their vertices are
// inPosition the world point, inNormal and inTexCoord0, textured with tBaseTexture under the
// sun, its shadow (vLightDir.w the depth bias) and the war fog.
#include "warfog.fxh"
#include "ground.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vLightDir;       // xyz towards the ground
float4 cLightDiffuse;
float4 cLightAmbient;
texture tBaseTexture;

sampler2D sBase = sampler_state {
    Texture = <tBaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};

glsl VS_Spline {
    out vec3 vWorld;
    out vec3 vNormal;
    out vec2 vUV;
    void main() {
        vWorld = inPosition.xyz;
        vNormal = inNormal.xyz;
        vUV = inTexCoord0.xy;
        gl_Position = vec4(inPosition.xyz, 1.0) * matViewProj;
    }
}

glsl PS_Spline {
    in vec3 vWorld;
    in vec3 vNormal;
    in vec2 vUV;
    SUN_LIGHT_FUNCTION
    void main() {
        vec4 base = texture(sBase, vUV);
        if (base.a < 0.5)
            discard;
        float sun = clamp(dot(normalize(vNormal), -vLightDir.xyz), 0.0, 1.0) * SunLight(vWorld, vLightDir.w);
        vec3 light = cLightAmbient.rgb + cLightDiffuse.rgb * sun;
        d3d_FragColor = vec4(base.rgb * light * WAR_FOG_LIGHT(vWorld), 1.0);
    }
}

// The depth pass discards what the colour pass discards (the base texture's alpha under 0.5).
glsl PS_SplineDepth {
    in vec2 vUV;
    void main() {
        if (texture(sBase, vUV).a < 0.5)
            discard;
        d3d_FragColor = vec4(0.0);
    }
}

// Drawn after the opaque models as the terrain's layers are (see ground.fxh): the depth alone
// strictly nearer, then the colour with LessEqual on the pixels the depth pass took.
technique TechDefault {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = Less;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        FogEnable = false;
        ColorWriteEnable = 0;
        GROUND_DEPTH_STENCIL;
        VertexShader = VS_Spline;
        PixelShader = PS_SplineDepth;
    }
    pass P1 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        FogEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        GROUND_COLOUR_STENCIL;
        VertexShader = VS_Spline;
        PixelShader = PS_Spline;
    }
}
