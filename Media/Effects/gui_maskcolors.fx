// A mask coloured by regions ("GUIRMC"): vertices of position and one texture coordinate in
// screen pixels with a depth. The red channel of each texel of "tMask" numbers its region
// (0 to 15, in steps of 1/255); the region's colour of "cColors" is drawn, its alpha scaled by
// the mask's, so that the mask's clear texels stay clear.
#include "guicommon.fxh"

texture tMask;
float4 cColors[16];

sampler2D sMask = sampler_state {
    Texture = <tMask>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

glsl VS_Mask {
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vUV = inTexCoord0.xy;
    }
}

glsl PS_Mask {
    in vec2 vUV;
    void main() {
        vec4 m = texture(sMask, vUV);
        int region = clamp(int(m.r * 255.0 + 0.5), 0, 15);
        vec4 c = vec4(cColors[region].rgb, cColors[region].a * m.a);
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = c;
    }
}

technique TechMask {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Mask;
        PixelShader = PS_Mask;
    }
}
