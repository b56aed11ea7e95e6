// Particles. Every particle arrives as four equal vertices of a quad: inPosition.xyz its centre
// in the world, inColor0 its colour, and inTexCoord0 = (corner 0 to 3, image number, size,
// angle). The vertex shader spreads each corner from the centre along vBillBrdRight and
// vBillBrdUp (the camera's axes, or fixed ones for flat and upright quads), turned by the angle;
// the quad's edge is the size.
//
// Image numbers pick a cell of the texture: 0 the whole texture, 1 to 4 the cells of a 2 x 2
// atlas, 5 to vParams.z (20) the cells of a 4 x 4 atlas, left to right and top to bottom;
// numbers from vParams.w (21) on show the last cell.
//
// vParams.x and y are the technique's blend factors as D3DBLEND values (5 source alpha, 6 its
// inverse, 2 one, 1 zero). The pass blends One and InvSrcAlpha, and the pixel shader applies
// the two factors itself: it scales the colour by the source factor and writes 1 - the
// destination factor as alpha, so that one pass serves every technique.
#include "warfog.fxh"

float4x4 matViewProj : VIEWPROJECTION;
float4 vParams = {5, 6, 20, 21};
float4 vBillBrdUp = {0, 1, 0, 0};
float4 vBillBrdRight = {1, 0, 0, 0};
texture tPartTex;

sampler2D sPart = sampler_state {
    Texture = <tPartTex>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear;
    AddressU = Clamp; AddressV = Clamp;
};

glsl {
    // A blend factor that depends on the source alpha only.
    float BlendFactor(float factor, float alpha) {
        int f = int(factor + 0.5);
        return f == 1 ? 0.0 : f == 2 ? 1.0 : f == 6 ? 1.0 - alpha : alpha;
    }
}

glsl VS_Particles {
    out vec2 vUV;
    out vec4 vColor;
    out vec3 vWorld;
    void main() {
        int corner = int(inTexCoord0.x + 0.5);
        vec2 offset = vec2(corner < 2 ? -1.0 : 1.0, (corner == 1 || corner == 2) ? 1.0 : -1.0);
        float c = cos(inTexCoord0.w);
        float s = sin(inTexCoord0.w);
        vec2 turned = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
        vWorld = inPosition.xyz + (turned.x * vBillBrdRight.xyz + turned.y * vBillBrdUp.xyz) * (inTexCoord0.z * 0.5);

        vec2 uv = vec2(offset.x * 0.5 + 0.5, 0.5 - offset.y * 0.5);
        float image = floor(inTexCoord0.y + 0.001);
        if (image >= vParams.w)
            image = vParams.z;
        if (image >= 5.0) {
            float cell = image - 5.0;
            uv = (vec2(mod(cell, 4.0), floor(cell / 4.0)) + uv) * 0.25;
        } else if (image >= 1.0) {
            float cell = image - 1.0;
            uv = (vec2(mod(cell, 2.0), floor(cell / 2.0)) + uv) * 0.5;
        }
        vUV = uv;
        vColor = inColor0;
        gl_Position = vec4(vWorld, 1.0) * matViewProj;
    }
}

glsl PS_Particles {
    in vec2 vUV;
    in vec4 vColor;
    in vec3 vWorld;
    void main() {
        vec4 c = texture(sPart, vUV) * vColor;
        c.rgb *= WAR_FOG_LIGHT(vWorld);
        d3d_FragColor = vec4(c.rgb * BlendFactor(vParams.x, c.a), 1.0 - BlendFactor(vParams.y, c.a));
    }
}

technique TechParticles {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        VertexShader = VS_Particles;
        PixelShader = PS_Particles;
    }
}
