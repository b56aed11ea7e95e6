// The cells of a map view's grid that show no fog ("GUISMMC"): those whose vertex colour has an
// alpha of 0, which "GUISMM" draws with a light of exactly 1. The same picture, without reading
// the fog of war.
#include "guicommon.fxh"
#include "gui_cells.fxh"

glsl PS_ClearCells {
    in vec4 vColor;
    in vec2 vUV;
    void main() {
        vec4 c = texture(sTexture, vUV);
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = vec4(c.rgb * vColor.rgb, c.a);
    }
}

technique TechClearCells {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Cells;
        PixelShader = PS_ClearCells;
    }
}
