// The interface's textured rectangles and triangles ("TGUI", and "TAGUI" drawn later): vertices
// of position and one texture coordinate in screen pixels with a depth, showing "tTexture".
#include "guicommon.fxh"

texture tTexture;

sampler2D sTexture = sampler_state {
    Texture = <tTexture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

glsl VS_Textured {
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vUV = inTexCoord0.xy;
    }
}

glsl PS_Textured {
    in vec2 vUV;
    void main() {
        vec4 c = texture(sTexture, vUV);
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = c;
    }
}

technique TechTextured {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Textured;
        PixelShader = PS_Textured;
    }
}
