#pragma once
// A relief patch's terrain map: the layer map (one byte per texel, the code of the layer that
// covers it), the colour map (A8R8G8B8: a tint in RGB at half scale and a fourth value in alpha
// at a quarter scale), the table between the patch's layer codes and the map's layer ids, and
// the draw passes of up to three layers each that follow from it. Texels are n x n with
// n = PatchSize / TerrainDetail; the outermost ring lies outside the patch and only carries
// neighbouring values for filtering.
//
// The layer codes are kept in memory beside the layer-map texture and are the authority:
// queries read them, changes write them and then upload them. Codes are spaced by 8 (0, 8, 16
// ...) and a patch holds at most 31 layers. Texture failures are the renderer's TextureError.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BaseComponents/DualMap.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"

namespace map {

class ColorBrush;
class LayerBlendEffectInstance;
class LayerBrush;
class TerrainLayerContainer;

class TerrainMap {
public:
    using LayerTable = common::DualMap<std::int32_t, std::uint8_t>;
    using LayerEntry = LayerTable::Forward::value_type;

    static constexpr std::size_t kMaxLayers = 31;
    static constexpr std::uint32_t kNewColor = 0x40808080u;

    // The map's noise texture that roughens the borders between layers, and its scale in
    // layer-map texture coordinates.
    struct BlendParams {
        // A Width x Width V8U8 texture with its full mip chain: two signed normal deviates
        // (x 127) per texel from a fixed seed, each mip texel the truncated average of its four
        // parents; blend scale (n - 2) x Radius / (n x P). A failure, or a Width the renderer
        // cannot make, is logged and leaves no texture.
        void BuildTexture(float patchSize, std::int32_t texelsPerPatch);

        render::TexturePtr BlendTexture;
        float Radius = 1.0f;
        std::int32_t Width = 512;
        float BlendScale = 0.0f;
    };

    // A copy of the colour map for a paint stroke, owned by whoever asked for it: Marks starts
    // zero-filled, Colors holds the texels row by row (x + z x Width); both Width x Height.
    struct ColorArray {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint32_t> Marks;
        std::vector<std::uint32_t> Colors;
    };

    // The passes refer to the container's layers, which must outlive them.
    explicit TerrainMap(const TerrainLayerContainer& layers);
    ~TerrainMap();
    TerrainMap(const TerrainMap&) = delete;
    TerrainMap& operator=(const TerrainMap&) = delete;

    // A flat patch: new textures, the one layer under code 0, colour 0x40808080.
    void Reset(std::int32_t layerId);
    // Empties the table and deletes the passes; the textures stay.
    void Clear();

    // The layer id under a patch-local point; texels outside the map are clamped to its edge,
    // and a texel whose code the table does not know answers -1. Inline: ground queries ask it
    // for every point they look at.
    std::int32_t GetLayerIdAt(const math::vec3& p) const {
        if (m_codes.empty()) {
            return -1;
        }
        return m_idByCode[GetCode(TexelIndex(p.x, m_width), TexelIndex(p.z, m_height))];
    }
    // The id's code; a missing id is added and the passes rebuilt (true). A full table refuses
    // it: false, code 0 and a log line.
    bool GetLayerCode(std::int32_t id, std::uint8_t& code);
    bool UsesLayer(std::int32_t id) const { return m_layers.FindValue(id) != nullptr; }
    int GetLayerCount() const { return static_cast<int>(m_layers.Size()); }
    // The container's names in ascending id, "Invalid Layer %d" for ids it does not know.
    void GetLayerNames(std::vector<std::wstring>& names) const;
    // Texels with unknown codes take the lowest code (one log line each); layers no texel uses
    // leave the table. With an empty table nothing can be repaired and nothing changes.
    void ValidateLayers();
    // Passes of up to three known layers in ascending id; pass objects are reused in order.
    void RebuildLayerInstances();
    void CopyLayerTable(LayerTable& out) const;
    // Old id -> new id. Layers the mapping does not name leave the table, and their texels take
    // the new table's lowest code; an id the full table refuses keeps its texels' codes.
    bool RemapLayers(const std::map<std::int32_t, std::int32_t>& mapping);
    // Rewrites the brush's table to this patch's codes, adding its layers here (true when any
    // was added; the passes are then rebuilt). A layer the full table refuses leaves the
    // brush's table, so that the brush does not paint another layer's code.
    bool MergeLayerTable(LayerTable& brushLayers);
    // Over the texels of `area` (a box in world coordinates) on the patch at `origin`; true
    // when a texel changed. An area outside the patch calls no brush.
    bool PaintLayerMap(const math::vec3& origin, const math::box& area, LayerBrush& brush);
    // The same for the colour map; with a stroke record (of the colour map's size) every visited
    // texel is written and the result is true.
    bool PaintColorBlend(const math::vec3& origin, const math::box& area, ColorBrush& brush, ColorArray* stroke);

    // Snapshots in binary archives: "LayerMap" and "Layers"; "ColorsBlend". Loading replaces
    // what the snapshot holds and rebuilds the passes; a corrupt snapshot throws and changes
    // nothing.
    void SaveLayerData(std::string& out) const;
    void LoadLayerData(const std::string& data);
    void SaveColorData(std::string& out) const;
    void LoadColorData(const std::string& data);
    std::unique_ptr<ColorArray> CreateColorImage() const;

    // The id's entry after giving it the smallest free code of 0, 8, 16 ...; null when the
    // table is full. Does not rebuild the passes.
    const LayerEntry* AddLayer(std::int32_t id);
    void FillLayerMap(std::uint8_t code);
    void FillColorMap(std::uint32_t color);

    // Conversions of older records. Version 0 kept one A8R8G8B8 texture (set as the layer map)
    // whose alpha held the codes: both textures are made anew, the colours 0xFFFFFFFF.
    void UpgradeFromVersion0();
    // Alpha shifted right by 2 (versions below 2), RGB right by 1 (below 3).
    void UpgradeColorAlpha();
    void UpgradeColorRange();

    // What a record reader hands over: the textures (the layer codes are read from the layer
    // map) and the table.
    void SetTextures(render::TexturePtr layerMap, render::TexturePtr colorMap);
    void SetLayerTable(const LayerTable& layers);

    const render::TexturePtr& GetLayerMap() const { return m_layerMap; }
    const render::TexturePtr& GetColorMap() const { return m_colorMap; }
    const LayerTable& GetLayers() const { return m_layers; }
    const std::vector<std::unique_ptr<LayerBlendEffectInstance>>& GetPasses() const { return m_passes; }
    // The solid pass of the layer with this code (its layer alone, drawn without looking the
    // layer map up); null when no layer of the passes has it.
    LayerBlendEffectInstance* GetSolidPass(std::uint8_t code) const;
    // The place in GetPasses of the pass that draws the layer with this code; -1 for none.
    std::int32_t GetPassOf(std::uint8_t code) const { return m_passByCode[code]; }
    // True when a texel of the layer map holds a code that no pass draws (its ground is left
    // undrawn); looked at again after every change the revision counts.
    bool HoldsCodeWithoutPass() const;
    // Whether every texel that a point read of the layer map (clamped at its edges) can reach
    // from a texture point in [u0, u1] x [v0, v1] moved by up to `reach` along each axis holds
    // one code, which is then set; a texel of margin on every side holds the rounding.
    bool ReadsOneCode(float u0, float v0, float u1, float v1, float reach, std::uint8_t& code) const;
    // Moves on with every change of the codes, the layer table or the passes.
    std::uint32_t GetRevision() const { return m_revision; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    // The code of texel (x, z) as kept in memory.
    std::uint8_t GetCode(std::int32_t x, std::int32_t z) const {
        return m_codes[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    }

private:
    struct TexelRect {
        std::int32_t x0, z0, x1, z1;
        bool Empty() const { return x0 == x1 || z0 == z1; }
    };

    // The map parameters' texel factors, taken when textures are made or adopted.
    void TakeGeometry();
    TexelRect GetTexelRect(const math::vec3& origin, const math::box& area, std::int32_t width,
                           std::int32_t height) const;
    float TexelCentre(float origin, std::int32_t i) const;
    std::int32_t TexelIndex(float u, std::int32_t size) const {
        return std::clamp(math::TruncateToInt32((u * m_k + m_t) * m_n), 0, size - 1);
    }
    void CreateTextures();
    struct Codes {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint8_t> Bytes;
    };
    // The codes of a layer-map texture (throws for one whose texels cannot be read); taking them
    // as this map's; writing this map's into its texture.
    static Codes ReadCodes(const render::TexturePtr& layerMap);
    void AdoptCodes(Codes codes);
    void UploadCodes();
    // The code -> id lookup after every change of the table.
    void OnLayersChanged();
    // After every change of the colour map: whether all its texels hold one colour, told to the
    // passes, which then draw with that colour instead of reading the map.
    void OnColorsChanged();
    bool PaintColors(const math::vec3& origin, const math::box& area, ColorBrush& brush, ColorArray* stroke);
    // No solid pass, and no layer code's pass known.
    void DropSolidPasses();
    // The last settings of a pass of `layers` layers: its count and the maps and the tint it reads.
    void FinishPass(LayerBlendEffectInstance& pass, int layers) const;
    template <class F>
    void ForEachColor(F f);

    const TerrainLayerContainer* m_container;
    render::TexturePtr m_layerMap;
    render::TexturePtr m_colorMap;
    std::optional<std::uint32_t> m_plainColor;  // the colour of every texel of m_colorMap, if one
    LayerTable m_layers;
    std::vector<std::unique_ptr<LayerBlendEffectInstance>> m_passes;
    std::vector<std::unique_ptr<LayerBlendEffectInstance>> m_solidPasses;
    std::array<std::int16_t, 256> m_solidByCode;
    std::array<std::int16_t, 256> m_passByCode;
    std::uint32_t m_revision = 0;
    // HoldsCodeWithoutPass's answer and the revision it was found at.
    mutable bool m_codeWithoutPass = false;
    mutable std::optional<std::uint32_t> m_codeWithoutPassRevision;
    std::vector<std::uint8_t> m_codes;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::array<std::int32_t, 256> m_idByCode;
    float m_k = 0.0f;  // texel coordinate per unit: (n - 2) / (P x n)
    float m_t = 0.0f;  // 1 / n
    float m_n = 0.0f;
    float m_unitsPerTexel = 0.0f;
};

}  // namespace map
