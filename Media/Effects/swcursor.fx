// The software cursor: the unit quad (x and y from 0 to 1) stretched over a screen rectangle in
// pixels, showing a rectangle of the cursor's texture.

float4 TLParameters;  // 1 / width, 1 / height, (width - 1) / width, (height - 1) / height
float4 vPosition;     // left, top, right, bottom in pixels
float4 vTexCoords;    // U0, V0, U1, V1
texture tTexture;

sampler2D sCursor = sampler_state {
    Texture = <tTexture>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

technique TechCursor {
    pass P0 {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        FogEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = CursorVS;
        PixelShader = CursorPS;
    }
}

glsl CursorVS {
    out vec2 vUV;
    void main() {
        // A quarter pixel before the rectangle's edges: each pixel centre then samples the same
        // texel whether the texture rectangle starts at a texel's edge or at its centre.
        vec2 pixel = mix(vPosition.xy, vPosition.zw, inPosition.xy) - vec2(0.25);
        gl_Position = vec4(pixel.x * 2.0 * TLParameters.x - 1.0, 1.0 - pixel.y * 2.0 * TLParameters.y,
                           0.0, 1.0);
        vUV = mix(vTexCoords.xy, vTexCoords.zw, inPosition.xy);
    }
}

glsl CursorPS {
    in vec2 vUV;
    void main() { d3d_FragColor = texture(sCursor, vUV); }
}
