#pragma once
// An animated cursor: its frames are Size x Size cells of one image, read row by row, left to
// right; the hardware image switches frame as time goes on, and the software image shows the
// frame's rectangle of the texture.

#include <vector>

#include "Engine/d3dRenderer/ComPtr.h"
#include "Engine/d3dRenderer/CursorAnimation.h"
#include "Engine/d3dRenderer/d3dBaseCursor.h"

namespace render::d3dRender {

class d3dAnimatedCursor : public d3dBaseCursor {
public:
    explicit d3dAnimatedCursor(const CursorDesc& description);

    // Releases every frame surface; the texture rectangles stay for software drawing.
    void ReleaseSurfaces() override;
    // Whenever it runs, at least one frame entry exists afterwards (its surface may be null).
    void Load(d3d9::IDirect3DDevice9* device) override;
    // Shows frame 0 and starts the animation at `time`.
    void Apply(float time) override;
    // Shows the frame of `time` when it is not the one shown; a loop that has run out starts its
    // next period.
    void Update(float time) override;
    CursorImage GetSoftwareImage(float elapsed) override;

    std::size_t GetFrameCount() const { return m_frames.size(); }
    d3d9::IDirect3DSurface9* GetFrame(std::size_t i) const { return m_frames[i].Get(); }
    float GetStartTime() const { return m_startTime; }

private:
    struct Rect {
        float Coords[4];
    };

    void StoreEmptyFrame();
    void Show(int frame);

    CursorAnimation m_animation;
    std::vector<ComPtr<d3d9::IDirect3DSurface9>> m_frames;
    std::vector<Rect> m_rects;
    float m_startTime = 0.0f;
    int m_shownFrame = -1;  // the frame the device shows, -1 when unknown
};

}  // namespace render::d3dRender
