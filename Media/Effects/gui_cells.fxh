// What both effects of a map view's cells share ("GUISMM", "GUISMMC"): the map's image and the
// vertex shader of vertices of position, colour and one texture coordinate in screen pixels
// with a depth.
texture tTexture;

sampler2D sTexture = sampler_state {
    Texture = <tTexture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

glsl VS_Cells {
    out vec4 vColor;
    out vec2 vUV;
    void main() {
        gl_Position = GUI_SCREEN_TO_CLIP(inPosition);
        vColor = inColor0;
        vUV = inTexCoord0.xy;
    }
}
