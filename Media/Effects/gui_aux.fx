// The interface's coloured geometry ("VCGUI"): rectangles and outlines whose vertices carry
// their colour, in screen pixels with a depth.
#include "guicommon.fxh"

glsl VS_Color {
    out vec4 vColor;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vColor = inColor0;
    }
}

glsl PS_Color {
    in vec4 vColor;
    void main() {
        GUI_DISCARD_CLEAR(vColor);
        d3d_FragColor = vColor;
    }
}

technique TechColor {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Color;
        PixelShader = PS_Color;
    }
}
