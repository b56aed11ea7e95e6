// The map's image in a map view ("GUIMM"): vertices of position and one texture coordinate in
// screen pixels with a depth; the texture coordinate is the point of the map's image, which the
// fog of war darkens where the player does not see.
#include "guicommon.fxh"
#include "warfog.fxh"

texture tTexture;

sampler2D sTexture = sampler_state {
    Texture = <tTexture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

glsl VS_Map {
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vUV = inTexCoord0.xy;
    }
}

glsl PS_Map {
    in vec2 vUV;
    void main() {
        vec4 c = texture(sTexture, vUV);
        GUI_DISCARD_CLEAR(c);
        d3d_FragColor = vec4(c.rgb * WAR_FOG_LIGHT_MAP(vUV), c.a);
    }
}

technique TechMap {
    pass P0 {
        GUI_PASS_STATES;
        VertexShader = VS_Map;
        PixelShader = PS_Map;
    }
}
