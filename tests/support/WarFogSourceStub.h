#pragma once
// The game map's side of the war fog, as the renderer's hook sees it: a map size and a texture
// set by the test.

#include "Engine/WarFogHelper.h"

namespace testsupport {

class WarFogSourceStub final : public render::WarFogSource {
public:
    float GetMapSize() const override { return MapSize; }
    render::TexturePtr GetWarFogTexture() const override { return Texture; }

    float MapSize = 1024.0f;
    render::TexturePtr Texture;
};

}  // namespace testsupport
