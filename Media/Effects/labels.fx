// Order marks: camera-facing quads two units across, on the ground where an order was given.
// Every mark arrives as four vertices at its position: inTexCoord0.xy is the quad's corner, x in
// -1 or 1 along vBillBrdRight and y in -a or a along vBillBrdUp, where a shrinks towards 0 as the
// view tilts towards the ground so that the circle reads as lying on it; inTexCoord1.xy is the
// corner's place in the mark's picture. The marks blend over the scene, hidden behind what
// stands before them, and leave the depth buffer alone.

float4x4 mViewProj : VIEWPROJECTION;
float4 vBillBrdUp = {0, 1, 0, 0};
float4 vBillBrdRight = {1, 0, 0, 0};
float4 vEyePos;  // the eye, and as w the pixels per unit of view height at distance 1
texture tTexture;

sampler2D sMark = sampler_state {
    Texture = <tTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};

glsl VS_Marks {
    out vec2 vUV;
    void main() {
        // Half the quad's edge: corners at +-1 make it two units across.
        vec3 world = inPosition.xyz + inTexCoord0.x * 1.0 * vBillBrdRight.xyz + inTexCoord0.y * 1.0 * vBillBrdUp.xyz;
        vUV = inTexCoord1.xy;
        gl_Position = vec4(world, 1.0) * mViewProj;
    }
}

glsl PS_Marks {
    in vec2 vUV;
    void main() { d3d_FragColor = texture(sMark, vUV); }
}

technique TechMarks {
    pass P0 {
        CullMode = None;
        FogEnable = false;
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = VS_Marks;
        PixelShader = PS_Marks;
    }
}
