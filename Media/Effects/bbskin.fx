// Billboard model subsets (foliage, flat sprites): each vertex is a corner of a quad turned to
// the camera (to the sun in the shadow pass) along vBillBrdRight and vBillBrdUp around a centre
// that follows the bone of its frame, as in mskin.fx. The tops sway a little with the game time.
//
// Stream 0, the billboard mesh: inPosition xyz the quad's centre in the bone's space and w the
// frame's index in the model; inNormal; inPSize the quad's half size; inColor0 a tint;
// inTexCoord0 the texture coordinates; inTexCoord1 the corner (-1 or 1 right, -1 or 1 up).
// Stream 1 of the instanced techniques, one 84-byte record per object: inTexCoord2 to 5 the
// rows of (the first palette bone's transform x the world); inTexCoord6 the visibility of the
// subset's frames 0 to 3; inTexCoord7.x the subset's first frame.
#include "warfog.fxh"
#include "ground.fxh"
#include "skin.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vBillBrdUp;     // xyz the up axis; w the shadow depth bias, 0 without a shadow test
float4 vBillBrdRight;  // xyz the right axis; w the game time in seconds
float4 vLightDir;      // xyz towards the ground; w the share of the sun that follows the normal
float4 cLightDiffuse;
float4 cLightAmbient;
texture tBaseTexture;
float4 cMatDiffuse = {1, 1, 1, 1};
float4 cMatAmbient = {1, 1, 1, 1};

sampler2D sBase = sampler_state {
    Texture = <tBaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Clamp; AddressV = Clamp;
};

// The corner of the quad around a placed centre; the top corners sway with the time.
#define BILLBOARD_CORNER(centre) \
    ((centre) + (inTexCoord1.x * vBillBrdRight.xyz + inTexCoord1.y * vBillBrdUp.xyz) * inPSize.x + \
     vBillBrdRight.xyz * (sin(vBillBrdRight.w * 1.3 + (centre).x * 0.1) * 0.03 * inPSize.x * max(inTexCoord1.y, 0.0)))

glsl VS_Draw {
    out vec3 vWorld;
    out vec3 vNormal;
    out vec2 vUV;
    out vec4 vTint;
    void main() {
        vec4 frame = SKIN_FRAME;
        mat4 placement = SKIN_PLACEMENT(frame);
        vec3 centre = (vec4(inPosition.xyz, 1.0) * placement).xyz;
        vWorld = BILLBOARD_CORNER(centre);
        vNormal = (vec4(inNormal.xyz, 0.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        vTint = inColor0;
        gl_Position = frame.z > 0.5 ? vec4(vWorld, 1.0) * matViewProj : HIDDEN_POSITION;
    }
}

glsl VS_DrawInst {
    out vec3 vWorld;
    out vec3 vNormal;
    out vec2 vUV;
    out vec4 vTint;
    void main() {
        int f = clamp(int(inPosition.w - inTexCoord7.x + 0.5), 0, 3);
        mat4 placement = transpose(mat4(inTexCoord2, inTexCoord3, inTexCoord4, inTexCoord5));
        vec3 centre = (vec4(inPosition.xyz, 1.0) * placement).xyz;
        vWorld = BILLBOARD_CORNER(centre);
        vNormal = (vec4(inNormal.xyz, 0.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        vTint = inColor0;
        gl_Position = inTexCoord6[f] > 0.5 ? vec4(vWorld, 1.0) * matViewProj : HIDDEN_POSITION;
    }
}

glsl VS_Shadow {
    out vec2 vUV;
    void main() {
        vec4 frame = SKIN_FRAME;
        mat4 placement = SKIN_PLACEMENT(frame);
        vec3 centre = (vec4(inPosition.xyz, 1.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        gl_Position = frame.z > 0.5 ? vec4(BILLBOARD_CORNER(centre), 1.0) * matLightViewProj : HIDDEN_POSITION;
    }
}

glsl VS_ShadowInst {
    out vec2 vUV;
    void main() {
        int f = clamp(int(inPosition.w - inTexCoord7.x + 0.5), 0, 3);
        mat4 placement = transpose(mat4(inTexCoord2, inTexCoord3, inTexCoord4, inTexCoord5));
        vec3 centre = (vec4(inPosition.xyz, 1.0) * placement).xyz;
        vUV = inTexCoord0.xy;
        gl_Position = inTexCoord6[f] > 0.5 ? vec4(BILLBOARD_CORNER(centre), 1.0) * matLightViewProj : HIDDEN_POSITION;
    }
}

glsl PS_Draw {
    in vec3 vWorld;
    in vec3 vNormal;
    in vec2 vUV;
    in vec4 vTint;
    SUN_LIGHT_FUNCTION
    void main() {
        vec4 base = texture(sBase, vUV) * vTint;
        if (base.a < 0.5)
            discard;
        float lit = SunLight(vWorld, vBillBrdUp.w);
        float facing = clamp(dot(normalize(vNormal), -vLightDir.xyz), 0.0, 1.0);
        float sun = mix(1.0, facing, vLightDir.w) * lit;
        vec3 light = cMatAmbient.rgb * cLightAmbient.rgb + cMatDiffuse.rgb * cLightDiffuse.rgb * sun;
        d3d_FragColor = vec4(base.rgb * light * WAR_FOG_LIGHT(vWorld), base.a * cMatDiffuse.a);
    }
}

glsl PS_Shadow {
    in vec2 vUV;
    void main() {
        if (texture(sBase, vUV).a < 0.5)
            discard;
        d3d_FragColor = vec4(gl_FragCoord.z);
    }
}

// Quads face the camera: nothing to cull.
#define BILLBOARD_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = false; \
    AlphaTestEnable = false; \
    FogEnable = false

technique TechShadow {
    pass P0 { BILLBOARD_PASS_STATES; VertexShader = VS_Shadow; PixelShader = PS_Shadow; }
}
technique TechDraw {
    pass P0 { BILLBOARD_PASS_STATES; VertexShader = VS_Draw; PixelShader = PS_Draw; }
}
technique TechShadowInst {
    pass P0 { BILLBOARD_PASS_STATES; VertexShader = VS_ShadowInst; PixelShader = PS_Shadow; }
}
technique TechDrawInst {
    pass P0 { BILLBOARD_PASS_STATES; VertexShader = VS_DrawInst; PixelShader = PS_Draw; }
}
