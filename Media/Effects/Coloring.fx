// Untextured geometry in one colour: debug drawing, selection marks and flat overlays.
#include "common.fxh"

float4 vColor = {1, 1, 1, 1};

glsl VS_Coloring {
    out vec4 vDiffuse;
    void main() {
        gl_Position = inPosition * matWorld * matViewProj;
        vDiffuse = vColor;
    }
}

technique TechColoring {
    pass P0 {
        DRAW_STATE_PASS_STATES;
        VertexShader = VS_Coloring;
        PixelShader = PS_DrawState;
    }
}

// The same for draws in the state PS_DrawOpaque serves (ColoringEffect::GetOpaqueTechnique).
technique TechColoringOpaque {
    pass P0 {
        DRAW_STATE_PASS_STATES;
        VertexShader = VS_Coloring;
        PixelShader = PS_DrawOpaque;
    }
}
