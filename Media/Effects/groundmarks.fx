// The rings on the ground under the units: flat geometry in world coordinates whose vertices
// carry their colour. Both faces are drawn opaque, tested against the depth and writing it.

float4x4 matViewProj : VIEWPROJECTION;

glsl VS_GroundMarks {
    out vec4 vDiffuse;
    void main() {
        gl_Position = inPosition * matViewProj;
        vDiffuse = inColor0;
    }
}

glsl PS_GroundMarks {
    in vec4 vDiffuse;
    void main() {
        d3d_FragColor = vec4(vDiffuse.rgb, 1.0);
    }
}

technique TechGroundMarks {
    pass P0 {
        CullMode = None;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        FogEnable = false;
        VertexShader = VS_GroundMarks;
        PixelShader = PS_GroundMarks;
    }
}
