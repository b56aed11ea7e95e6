#pragma once
// A cursor of the Direct3D renderer, made from its description: the device's hardware cursor
// image (made by Load, released with the device's default-pool objects) and the texture and
// texture rectangle for drawing it in software.

#include <cstdint>
#include <string>

#include "Engine/CursorDesc.h"
#include "Engine/Texture.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

struct CursorImage {
    TexturePtr Texture;
    float TexCoords[4] = {};  // U0, V0, U1, V1
};

class d3dBaseCursor {
public:
    // Copies the description and makes the texture of its image; no surface exists yet.
    explicit d3dBaseCursor(const CursorDesc& description);
    virtual ~d3dBaseCursor() = default;
    d3dBaseCursor(const d3dBaseCursor&) = delete;
    d3dBaseCursor& operator=(const d3dBaseCursor&) = delete;

    virtual void ReleaseSurfaces() = 0;
    // Makes the hardware image on `device`; failures are logged, never thrown.
    virtual void Load(d3d9::IDirect3DDevice9* device) = 0;
    // Makes this the device's cursor image, the animation starting at `time` (seconds).
    virtual void Apply(float time) = 0;
    // Follows the animation to `time`.
    virtual void Update(float time) = 0;
    // What to draw `elapsed` seconds into the animation.
    virtual CursorImage GetSoftwareImage(float elapsed) = 0;

    std::int32_t HotSpotX;
    std::int32_t HotSpotY;
    std::int32_t Size;
    std::wstring ImageName;
    float AnimationSpeed;
    float AnimationPeriod;
    std::int32_t AnimationFrames;
    bool LoopAnimation;

protected:
    TexturePtr m_texture;
    d3d9::IDirect3DDevice9* m_device = nullptr;
};

}  // namespace render::d3dRender
