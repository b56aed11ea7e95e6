// Geometry whose vertices carry their own colours: the line batch of the map's debug pass.
#include "common.fxh"

glsl VS_VertexColor {
    out vec4 vDiffuse;
    void main() {
        gl_Position = inPosition * matWorld * matViewProj;
        vDiffuse = inColor0;
    }
}

technique TechVertexColor {
    pass P0 {
        DRAW_STATE_PASS_STATES;
        VertexShader = VS_VertexColor;
        PixelShader = PS_DrawState;
    }
}
