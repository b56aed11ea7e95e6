// The interface's patterned lines ("PLGUI"): lines of position, colour and one texture
// coordinate in screen pixels with a depth. "tTexture" holds the patterns, one band of rows
// each, repeating along u every texture width; the vertex colour tints the pattern.
#include "guicommon.fxh"

texture tTexture;

sampler2D sPattern = sampler_state {
    Texture = <tTexture>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Clamp;
};

glsl VS_Pattern {
    out vec4 vColor;
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vColor = inColor0;
        vUV = inTexCoord0.xy;
    }
}

glsl PS_Pattern {
    in vec4 vColor;
    in vec2 vUV;
    void main() {
        vec4 c = texture(sPattern, vUV) * vColor;
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = c;
    }
}

technique TechPattern {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Pattern;
        PixelShader = PS_Pattern;
    }
}
