// The sea and the lakes: two bump layers perturb the surface normal; the water's
// colour comes from the gradient by the angle of view, mixed with the sky's reflection (not at
// low detail), lit by the sun and darkened in the sun's shadow.
#include "ground.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vLightDir;       // towards the ground
float4 cLightDiffuse;
float4 cLightAmbient;
float4 vEyePos;         // xyz the camera, w the shadow depth bias
float4 vBumpSpeed;      // xy and zw: offsets of the two bump layers
float4 vParams;         // yz: bump scales (texture repeats per map unit)

textureCUBE tCubeEnvMap;
texture tGradientTex;
texture tBumpTex;

samplerCUBE sCubeEnvMap = sampler_state {
    Texture = <tCubeEnvMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
};
sampler2D sGradient = sampler_state {
    Texture = <tGradientTex>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};
sampler2D sBump = sampler_state {
    Texture = <tBumpTex>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Wrap; AddressV = Wrap;
};

glsl VS_Water {
    out vec3 vWorld;
    void main() {
        vWorld = inPosition.xyz;
        gl_Position = vec4(inPosition.xyz, 1.0) * matViewProj;
    }
}

glsl PS_Water {
    in vec3 vWorld;
    SUN_LIGHT_FUNCTION
    void main() {
        // Bump textures hold signed offsets (V8U8 gradients at normal and high detail).
        vec2 uv0 = vWorld.xz * vParams.y + vBumpSpeed.xy;
        vec2 uv1 = vWorld.xz * vParams.z + vBumpSpeed.zw;
        vec2 bump = (texture(sBump, uv0).xy + texture(sBump, uv1).xy) * 0.5;
        vec3 normal = normalize(vec3(bump.x, 1.0, bump.y));
        vec3 toEye = normalize(vEyePos.xyz - vWorld);
        float facing = clamp(dot(toEye, normal), 0.0, 1.0);
        vec4 water = texture(sGradient, vec2(facing, 0.5));
#ifndef GRAPH_DETAIL_LOW
        vec3 reflected = reflect(-toEye, normal);
        vec4 sky = texture(sCubeEnvMap, reflected);
        water.rgb = mix(sky.rgb, water.rgb, 0.35 + 0.65 * facing);
#endif
        float lit = SunLight(vWorld, vEyePos.w);
        float diffuse = clamp(dot(normal, -vLightDir.xyz), 0.0, 1.0) * lit;
        d3d_FragColor = vec4(water.rgb * (cLightAmbient.rgb + cLightDiffuse.rgb * diffuse), water.a);
    }
}

technique TechDefault {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        VertexShader = VS_Water;
        PixelShader = PS_Water;
    }
}
