#pragma once
// The built-in program that stands in for Direct3D's fixed-function pipeline, and the uniform
// blocks the device feeds it (and every other program) from its states.

#include <string>
#include <vector>

#include "Platform/d3d9/States.h"
#include "Platform/d3d9/Types.h"
#include "Platform/d3d9/gl/Gl.h"

namespace d3d9::gl {

// std140 image of d3d9_Raster (Program.cpp).
struct RasterBlock {
    float pixelOffset[4];
    float alphaTest[4];
    float fogColor[4];
    float fog[4];
    float fogSource[4];
};

constexpr int kFixedLights = 8;

// std140 image of d3d9_FixedFunction; matrices are row-major (the block is declared row_major).
struct FixedFunctionBlock {
    float worldViewProj[16];
    float worldView[16];
    float normalMatrix[16];
    float viewport[4];
    float flags[4];         // pre-transformed, lighting, colour vertex, specular
    float flags2[4];        // normalize normals, local viewer, light count, point sprite
    float vertexColors[4];  // has colour 0, has colour 1, has point size, point size
    float materialSource[4];
    float matDiffuse[4];
    float matAmbient[4];
    float matSpecular[4];
    float matEmissive[4];
    float matPower[4];
    float globalAmbient[4];
    float lightDiffuse[kFixedLights][4];
    float lightSpecular[kFixedLights][4];
    float lightAmbient[kFixedLights][4];
    float lightPosition[kFixedLights][4];
    float lightDirection[kFixedLights][4];
    float lightAttenuation[kFixedLights][4];
    float lightSpot[kFixedLights][4];
    float texCoordIndex[4];  // coordinate set of stages 0 and 1; z, w: texture present
    float stageColor[2][4];  // op, arg1, arg2, arg0
    float stageAlpha[2][4];
    float textureFactor[4];
};

// What the fixed-function block is made from.
struct FixedFunctionInputs {
    const D3DMATRIX* world;
    const D3DMATRIX* view;
    const D3DMATRIX* projection;
    const DWORD* renderStates;
    const DWORD (*stageStates)[33];
    const D3DMATERIAL9* material;
    std::vector<const D3DLIGHT9*> lights;  // the enabled ones, at most kFixedLights
    const D3DVIEWPORT9* viewport;
    bool pretransformed, hasColor0, hasColor1, hasPointSize;
    bool hasTexture[2];  // a 2-D texture is bound to the stage
};

void BuildFixedFunctionBlock(const FixedFunctionInputs& inputs, FixedFunctionBlock* block);
void BuildRasterBlock(const DWORD* renderStates, const D3DVIEWPORT9& viewport, const D3DMATRIX& projection,
                      RasterBlock* block);

// The built-in program's sources.
std::string FixedFunctionSource(GLenum stage);

// a * b in Direct3D's row-vector convention (first a, then b).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DMATRIX IdentityMatrix();

// A D3DCOLOR as red, green, blue and alpha in 0..1.
void ColorToRgba(D3DCOLOR color, float* rgba);

}  // namespace d3d9::gl
