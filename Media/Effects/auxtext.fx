// Screen text: glyph quads given in pixels (x, y, depth), each vertex with its colour and the
// glyph's texture coordinates. The font texture is white with the glyph coverage in alpha, so the
// vertex colour tints it and its alpha blends the glyph over the frame. The depth is tested as the
// interface's windows write theirs (nearer is smaller) but not written: the interface gives a
// window's text the depth of the nearest window of its tree, so that it shows over its own tree
// and under every window opened over it, whatever the order of drawing.

float4 TLParameters;  // 1 / width, 1 / height, (width - 1) / width, (height - 1) / height
texture tFontTexture;

sampler2D sFont = sampler_state {
    Texture = <tFontTexture>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

technique TechText {
    pass P0 {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        CullMode = None;
        FogEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = TextVS;
        PixelShader = TextPS;
    }
}

glsl TextVS {
    out vec4 vColor;
    out vec2 vUV;
    void main() {
        // Pixels to clip space, keeping the depth as the interface's effects do; the caller has
        // already put glyph edges half a pixel before the pixel centres, so every texel lands on
        // one pixel.
        gl_Position = vec4(inPosition.x * 2.0 * TLParameters.x - 1.0,
                           1.0 - inPosition.y * 2.0 * TLParameters.y, inPosition.z, 1.0);
        vColor = inColor0;
        vUV = inTexCoord0.xy;
    }
}

glsl TextPS {
    in vec4 vColor;
    in vec2 vUV;
    void main() { d3d_FragColor = texture(sFont, vUV) * vColor; }
}
