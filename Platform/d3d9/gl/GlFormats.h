#pragma once
// How each Direct3D format lives in GL, and what the device can do with it. CheckDeviceFormat
// answers from this table, and every texture, surface and read-back uses it.

#include "Platform/d3d9/Types.h"
#include "Platform/d3d9/gl/Gl.h"

namespace d3d9::gl {

enum FormatSupport : DWORD {
    kSupportTexture = 1 << 0,
    kSupportCube = 1 << 1,
    kSupportVolume = 1 << 2,
    kSupportRenderTarget = 1 << 3,
    kSupportDepthStencil = 1 << 4,
    kSupportFilter = 1 << 5,
    kSupportDisplay = 1 << 6,   // a back-buffer and display-mode format
    kSupportLockable = 1 << 7,  // depth formats whose surfaces can be locked
};

struct GlFormat {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum dataFormat;  // 0 for compressed formats
    GLenum dataType;
    GLint swizzle[4];   // GL_RED ... GL_ALPHA, GL_ZERO, GL_ONE
    DWORD support;
    bool ignoresAlpha;  // X formats: alpha reads as 1 and is never written
};

// Null for formats the device does not support.
const GlFormat* FindGlFormat(D3DFORMAT format);

// The table answer of CheckDeviceFormat (without the test switches).
HRESULT CheckFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);

bool IsDisplayFormat(D3DFORMAT format);

}  // namespace d3d9::gl
