// The map's image in the cells of a map view's grid ("GUISMM"): vertices of position, colour and
// one texture coordinate in screen pixels with a depth. The image is tinted by the vertex
// colour; the colour's alpha is how much of the fog of war shows, so that a cell where the
// player's units or seen enemies stand shows clear.
#include "guicommon.fxh"
#include "warfog.fxh"
#include "gui_cells.fxh"

glsl PS_Cells {
    in vec4 vColor;
    in vec2 vUV;
    void main() {
        vec4 c = texture(sTexture, vUV);
        GUI_DISCARD_CLEAR(c);
        float light = mix(1.0, WAR_FOG_LIGHT_MAP(vUV), vColor.a);
        d3d_FragColor = vec4(c.rgb * vColor.rgb * light, c.a);
    }
}

technique TechCells {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Cells;
        PixelShader = PS_Cells;
    }
}
