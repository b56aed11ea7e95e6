#pragma once
// The game map's side of the war fog, as the renderer's hook sees it: a map size and a texture
// set by the test, and where the map is seen.

#include "Engine/WarFogHelper.h"

namespace testsupport {

class WarFogSourceStub final : public render::WarFogSource {
public:
    float GetMapSize() const override { return MapSize; }
    render::TexturePtr GetWarFogTexture() const override { return Texture; }
    // Everywhere with SeenThroughout, else in the boxes that lie inside the clear one.
    bool IsSeenThroughout(float x0, float z0, float x1, float z1) const override {
        return SeenThroughout || (x0 >= Clear[0] && z0 >= Clear[1] && x1 <= Clear[2] && z1 <= Clear[3]);
    }

    float MapSize = 1024.0f;
    render::TexturePtr Texture;
    bool SeenThroughout = false;
    float Clear[4] = {0.0f, 0.0f, -1.0f, -1.0f};  // x0, z0, x1, z1
};

}  // namespace testsupport
