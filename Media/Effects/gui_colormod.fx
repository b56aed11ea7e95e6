// The interface's colour-modulated textures ("TCMGUI"): vertices of position, colour and one
// texture coordinate in screen pixels with a depth; "tTexture" tinted by the vertex colour.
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

glsl VS_ColorMod {
    out vec4 vColor;
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vColor = inColor0;
        vUV = inTexCoord0.xy;
    }
}

glsl PS_ColorMod {
    in vec4 vColor;
    in vec2 vUV;
    void main() {
        vec4 c = texture(sTexture, vUV) * vColor;
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = c;
    }
}

technique TechColorMod {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_ColorMod;
        PixelShader = PS_ColorMod;
    }
}
