// Shared by the colouring effects: the camera, the world matrix and the drawing state.
//
// vParams carries the renderer's debug-drawing state:
//   x  cull mode as D3DCULL: 1 none, 2 clockwise, 3 counter-clockwise triangles are dropped
//      (lines and points count as clockwise, front-facing primitives);
//   y  depth test: 0 draws over whatever is there;
//   z  depth write (only with the test); one pass writes the depth of what it draws either way;
//   w  alpha blending: 0 draws opaque whatever the colour's alpha.

float4x4 matWorld : WORLD;
float4x4 matViewProj : VIEWPROJECTION;
float4 vParams = {3, 1, 1, 0};

// The colour arrives from the vertex shader in vDiffuse.
glsl PS_DrawState {
    in vec4 vDiffuse;
    void main() {
        int cull = int(vParams.x + 0.5);
        if ((cull == 2 && gl_FrontFacing) || (cull == 3 && !gl_FrontFacing))
            discard;
        d3d_FragColor = vec4(vDiffuse.rgb, vParams.w > 0.5 ? vDiffuse.a : 1.0);
        gl_FragDepth = vParams.y > 0.5 ? gl_FragCoord.z : 0.0;
    }
}

// What PS_DrawState draws for triangles without culling, tested against the depth and opaque
// (vParams 1, 1, z, 0): the same colour and depth from the interpolated depth the device tests
// and writes itself, so that pixels behind what is drawn are rejected before the shader runs.
glsl PS_DrawOpaque {
    in vec4 vDiffuse;
    void main() {
        d3d_FragColor = vec4(vDiffuse.rgb, 1.0);
    }
}

// The pass states both effects share; culling, depth and blending follow vParams in the shader.
#define DRAW_STATE_PASS_STATES \
    CullMode = None; \
    ZEnable = true; \
    ZWriteEnable = true; \
    ZFunc = LessEqual; \
    AlphaBlendEnable = true; \
    SrcBlend = SrcAlpha; \
    DestBlend = InvSrcAlpha; \
    AlphaTestEnable = false; \
    FogEnable = false
