// Shared by the interface's effects: screen-space vertices in pixels with a depth, and the pass
// states of the interface. Windows are told apart by their depth (nearer is smaller), so every
// interface effect tests and writes depth; translucent pixels blend over what lies behind.

float4 TLParameters;  // 1 / width, 1 / height, (width - 1) / width, (height - 1) / height

// Pixels to clip space, keeping the depth; the device puts pixel centres where Direct3D does.
#define GUI_SCREEN_TO_CLIP(p) \
    vec4((p).x * 2.0 * TLParameters.x - 1.0, 1.0 - (p).y * 2.0 * TLParameters.y, (p).z, 1.0)

// A texel with no coverage at all leaves the depth alone, so that what lies behind the
// transparent parts of a window's image still shows when it is drawn later.
#define GUI_DISCARD_CLEAR(c) \
    if ((c).a <= 0.0) discard

#define GUI_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = true; \
    SrcBlend = SrcAlpha; \
    DestBlend = InvSrcAlpha; \
    AlphaTestEnable = false; \
    FogEnable = false
