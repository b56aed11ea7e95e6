#pragma once
// The fog of war of the effects that draw objects and particles on the map: the map's war-fog
// texture in "WarFogTexture" and the reciprocal of the map size in "InvMapSize". Effects mix the
// helper in beside BasicEffect, bind it in their constructor and set it in their Begin. The map
// sits above the renderer, so both values come through the renderer's WarFogSource hook; while
// no map has filled it the map is 1024 units wide and has no war-fog texture.

#include <cstdint>
#include <string>

#include "Engine/EffectImpl.h"
#include "Engine/Texture.h"

namespace render {

class PassKey;

// The game map stands behind this: it fills the renderer's hook (Renderer::SetWarFogSource)
// with its settings' map size and its visibility tracker's texture, and clears it before it
// goes away.
class WarFogSource {
public:
    virtual float GetMapSize() const = 0;
    // Null when the tracker has none.
    virtual TexturePtr GetWarFogTexture() const = 0;
    // Whether every texel of that texture that a draw can read at points inside [x0, x1] x
    // [z0, z1] (world x and z) holds the fully seen value, so that the fog leaves those pixels
    // as they are. A source that cannot tell says no.
    virtual bool IsSeenThroughout(float /*x0*/, float /*z0*/, float /*x1*/, float /*z1*/) const { return false; }
    // Writes the map size, the texture and what its texels hold into a pass's key; a source
    // that cannot tell when the texels change says no.
    virtual bool AddToKey(PassKey& /*key*/) const { return false; }

protected:
    ~WarFogSource() = default;
};

class WarFogHelper {
public:
    static constexpr float kDefaultMapSize = 1024.0f;

    // Looks up both parameters; a missing one throws render::EffectException.
    void BindParameters(const EffectImplPtr& effect);
    // Outside the shadow pass: 1 / map size, and the war-fog texture (none without one).
    void SetParameters(const EffectImplPtr& effect) const;
    // Unbinds the war-fog texture (the shadow passes).
    void ClearTexture(const EffectImplPtr& effect) const;
    // Whether a draw whose points all lie inside that box of the map finds the fog clear at
    // every pixel, so that it may draw with a technique that leaves the fog's read out: always
    // without a war-fog texture (the read gives white), else as the source tells.
    static bool IsInSight(float x0, float z0, float x1, float z1);
    // The index of the technique's twin that leaves the fog's read out (its name and "InSight"),
    // or -1 where the effect has none: those draws keep the read.
    static int FindInSightTwin(const EffectImplPtr& effect, const std::wstring& technique);
    // What SetParameters would set, for a pass's key; false when the source cannot tell.
    static bool AddToKey(PassKey& key);

    std::int32_t InvMapSize = -1;
    std::int32_t WarFogTexture = -1;
};

}  // namespace render
