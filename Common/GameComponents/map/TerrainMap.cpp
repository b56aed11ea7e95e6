/*
 * Keeps a patch's ground painting: one layer code per texel in m_codes, mirrored in the layer-map
 * texture, a colour map, and the blend passes that draw both. m_layers ties layer ids to codes,
 * and m_idByCode is its direct lookup, refreshed by OnLayersChanged. Changed codes go to the
 * texture through UploadCodes, changed colours are examined by OnColorsChanged, and
 * RebuildLayerInstances makes the passes from the table. m_revision advances with changes to
 * codes, table and passes, so that results cached against it expire.
 */
#include "GameComponents/map/TerrainMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/TextureError.h"
#include "Engine/TextureLock.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/TerrainBrushes.h"
#include "GameComponents/map/TerrainLayerContainer.h"

namespace map {
namespace {

// Turns a code into the 0..1 value of an 8-bit channel: code 8 becomes about 0.0314.
constexpr float kInverse255 = 0.003921569f;

void LogRefusedLayer(std::int32_t id) {
    debug::WriteLogLine((common::format(L"Terrain map holds %d layers: layer %d not added") %
                         static_cast<std::int32_t>(TerrainMap::kMaxLayers) % id)
                            .str());
}

std::uint32_t* ColorTexel(const render::TextureLock& lock, std::int32_t x, std::int32_t z) {
    return reinterpret_cast<std::uint32_t*>(lock.Texel(x, z));
}

}  // namespace

TerrainMap::TerrainMap(const TerrainLayerContainer& layers) : m_container(&layers) {
    // -1 stands for no layer or no pass, so layer ids have to be non-negative: ValidateLayers
    // takes a negative one for an unknown code.
    m_idByCode.fill(-1);
    m_solidByCode.fill(-1);
    m_passByCode.fill(-1);
}

TerrainMap::~TerrainMap() = default;

// Copies the MapInfo values used by the texel arithmetic; a later change of MapInfo is not seen
// until this runs again.
void TerrainMap::TakeGeometry() {
    const MapInfo& info = MapInfo::Instance();
    m_k = info.TexCoordPerUnit;
    m_t = info.TexelSize;
    m_n = static_cast<float>(info.TexelsPerPatch);
    m_unitsPerTexel = info.UnitsPerTexCoord * info.TexelSize;
}

float TerrainMap::TexelCentre(float origin, std::int32_t i) const {
    // Texel 0 is centred half a texel before the patch's edge and texel 1 half a texel inside it:
    // with origin 100 and 2 units per texel they lie at 99 and 101.
    return origin + (static_cast<float>(i) - 0.5f) * m_unitsPerTexel;
}

// Widens the area by half a world unit on each side and maps its ends to texel indices, the upper
// ones exclusive. Size acts as a half extent. With m_k = 1/32, m_t = 1/64, m_n = 64 and origin 0,
// a centre of 10 and a size of 2 give (7.5/32 + 1/64) x 64 = 16 and (12.5/32 + 1/64) x 64 = 26.
TerrainMap::TexelRect TerrainMap::GetTexelRect(const math::vec3& origin, const math::box& area,
                                               std::int32_t width, std::int32_t height) const {
    const auto low = [this](float c, float e, float o, std::int32_t size) {
        return std::clamp(math::TruncateToInt32(((c - e - o - 0.5f) * m_k + m_t) * m_n), 0, size);
    };
    const auto high = [this](float c, float e, float o, std::int32_t size) {
        const std::int32_t i = math::TruncateToInt32(((c + e - o + 0.5f) * m_k + m_t) * m_n);
        // An end that falls on the last texel is raised to the full size, or the exclusive bound
        // would leave that texel out: of 64 texels, 63 becomes 64 while 62 stays.
        return i >= size - 1 ? size : std::max(i, 0);
    };
    TexelRect rect{low(area.Origin.x, area.Size.x, origin.x, width), low(area.Origin.z, area.Size.z, origin.z, height),
                   high(area.Origin.x, area.Size.x, origin.x, width),
                   high(area.Origin.z, area.Size.z, origin.z, height)};
    // A negative area size could put the low end past the high one; this turns such a rectangle
    // into an empty one.
    rect.x0 = std::min(rect.x0, rect.x1);
    rect.z0 = std::min(rect.z0, rect.z1);
    return rect;
}

void TerrainMap::CreateTextures() {
    TakeGeometry();
    const std::int32_t n = MapInfo::Instance().TexelsPerPatch;
    m_layerMap.reset(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, n, n, 1, 1, render::FormatX8}));
    m_colorMap.reset(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, n, n, 1, 1, render::FormatA8R8G8B8}));
    m_plainColor.reset();
    m_width = n;
    m_height = n;
    // The zero codes exist in memory only; the caller has to fill or upload them before the
    // texture agrees.
    m_codes.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
}

// Packs the first byte of each texel into rows without padding. It changes nothing in the map, so
// SetTextures can call it before replacing anything.
TerrainMap::Codes TerrainMap::ReadCodes(const render::TexturePtr& layerMap) {
    if (!layerMap || !layerMap->GetImpl()) {
        throw common::failure(COMMON_HERE, L"Terrain map without a layer-map texture");
    }
    const render::TextureLock lock(layerMap, render::LockRead);
    if (lock.BPP() < 1 || lock.Width() <= 0 || lock.Height() <= 0 || !lock.Level().Data) {
        throw common::failure(COMMON_HERE, L"Terrain layer map of %d x %d texels with %d bytes each cannot be read") %
            lock.Width() % lock.Height() % lock.BPP();
    }
    Codes codes;
    codes.Width = lock.Width();
    codes.Height = lock.Height();
    codes.Bytes.resize(static_cast<std::size_t>(codes.Width) * static_cast<std::size_t>(codes.Height));
    for (std::int32_t z = 0; z < codes.Height; ++z) {
        for (std::int32_t x = 0; x < codes.Width; ++x) {
            codes.Bytes[static_cast<std::size_t>(z) * static_cast<std::size_t>(codes.Width) +
                        static_cast<std::size_t>(x)] = *lock.Texel(x, z);
        }
    }
    return codes;
}

// Size and bytes are replaced together, because the index z x width + x depends on both.
void TerrainMap::AdoptCodes(Codes codes) {
    m_width = codes.Width;
    m_height = codes.Height;
    m_codes = std::move(codes.Bytes);
    ++m_revision;
}

// Scans the texels once per revision and keeps the answer. Marking the codes first leaves 256 pass
// lookups instead of one per texel. A layer missing from the container has no pass, so a texel
// with its code makes this true.
bool TerrainMap::HoldsCodeWithoutPass() const {
    if (m_codeWithoutPassRevision == m_revision) {
        return m_codeWithoutPass;
    }
    std::array<bool, 256> seen{};
    for (std::uint8_t code : m_codes) {
        seen[code] = true;
    }
    m_codeWithoutPass = false;
    for (std::size_t code = 0; code < seen.size(); ++code) {
        m_codeWithoutPass = m_codeWithoutPass || (seen[code] && m_passByCode[code] < 0);
    }
    m_codeWithoutPassRevision = m_revision;
    return m_codeWithoutPass;
}

LayerBlendEffectInstance* TerrainMap::GetSolidPass(std::uint8_t code) const {
    const std::int16_t at = m_solidByCode[code];
    return at < 0 ? nullptr : m_solidPasses[static_cast<std::size_t>(at)].get();
}

// Tells whether point reads in the rectangle, widened by reach, meet a single code. On false,
// `code` is left alone.
bool TerrainMap::ReadsOneCode(float u0, float v0, float u1, float v1, float reach, std::uint8_t& code) const {
    // The negated comparisons also refuse NaN, and isfinite refuses infinite input, so the
    // conversion to integers below stays defined.
    if (m_codes.empty() || !(u0 <= u1) || !(v0 <= v1) || !(reach >= 0.0f) ||
        !std::isfinite(u1 - u0 + v1 - v0 + reach)) {
        return false;
    }
    // A point read takes texel floor(u x size), clamped.
    const auto texel = [](float u, std::int32_t size, std::int32_t margin) {
        // Clamping before the cast keeps a huge coordinate from overflowing the integer. The
        // limits leave room for the margin: -2 + 1 still clamps to texel 0, and size + 1 - 1 to
        // the last one.
        const float at = std::clamp(std::floor(u * static_cast<float>(size)), -2.0f, static_cast<float>(size) + 1.0f);
        return std::clamp(static_cast<std::int32_t>(at) + margin, 0, size - 1);
    };
    // The margin takes in one more texel on each side: at width 64, u0 = 0.25 without reach is
    // texel 16, and the scan starts at 15.
    const std::int32_t x0 = texel(u0 - reach, m_width, -1);
    const std::int32_t x1 = texel(u1 + reach, m_width, 1);
    const std::int32_t z0 = texel(v0 - reach, m_height, -1);
    const std::int32_t z1 = texel(v1 + reach, m_height, 1);
    const std::uint8_t first = GetCode(x0, z0);
    for (std::int32_t z = z0; z <= z1; ++z) {
        const std::uint8_t* row = &m_codes[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width)];
        for (std::int32_t x = x0; x <= x1; ++x) {
            if (row[x] != first) {
                return false;
            }
        }
    }
    code = first;
    return true;
}

void TerrainMap::UploadCodes() {
    // Advanced before the lock, so cached answers expire even if locking throws.
    ++m_revision;
    const render::TextureLock lock(m_layerMap, render::LockWrite);
    // Texture and codes may differ in size, so only their overlap is copied, row by row because
    // texture rows may be padded.
    const std::int32_t width = std::min(lock.Width(), m_width);
    const std::int32_t height = std::min(lock.Height(), m_height);
    for (std::int32_t z = 0; z < height; ++z) {
        std::memcpy(lock.Texel(0, z), &m_codes[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width)],
                    static_cast<std::size_t>(width));
    }
}

void TerrainMap::OnLayersChanged() {
    ++m_revision;
    // Cleared first so that codes of erased layers go back to -1. The passes are not touched here.
    m_idByCode.fill(-1);
    for (const auto& [code, id] : m_layers.ByValue()) {
        m_idByCode[code] = id;
    }
}

void TerrainMap::SetTextures(render::TexturePtr layerMap, render::TexturePtr colorMap) {
    // Read before anything is replaced: if this throws, the map keeps its present textures and
    // codes. Passes receive the new textures when RebuildLayerInstances next runs.
    Codes codes = ReadCodes(layerMap);
    TakeGeometry();
    m_layerMap = std::move(layerMap);
    m_colorMap = std::move(colorMap);
    AdoptCodes(std::move(codes));
    OnColorsChanged();
}

// Takes the table as given, without comparing it with the texels or rebuilding passes;
// ValidateLayers does both.
void TerrainMap::SetLayerTable(const LayerTable& layers) {
    m_layers = layers;
    OnLayersChanged();
}

// The order matters: the emptied table makes AddLayer give code 0, and the textures have to exist
// before they are filled and handed to the passes.
void TerrainMap::Reset(std::int32_t layerId) {
    Clear();
    CreateTextures();
    const LayerEntry* entry = AddLayer(layerId);
    FillLayerMap(entry->second);
    FillColorMap(kNewColor);
    RebuildLayerInstances();
}

void TerrainMap::Clear() {
    m_layers.Clear();
    OnLayersChanged();
    m_passes.clear();
    DropSolidPasses();
}

void TerrainMap::DropSolidPasses() {
    // The two tables hold indices into the pass lists, so they are reset along with the solid
    // passes.
    m_solidPasses.clear();
    m_solidByCode.fill(-1);
    m_passByCode.fill(-1);
}

void TerrainMap::FinishPass(LayerBlendEffectInstance& pass, int layers) const {
    pass.SetLayerCount(layers);
    pass.SetDiffuseMap(m_layerMap);
    pass.SetColorMap(m_colorMap);
    pass.SetPlainTint(m_plainColor);
}

// Gives the id the lowest free multiple of 8, relying on ByValue running in ascending code order.
// With 0, 8 and 24 taken, the walk meets 24 where it expects 16 and stops, so 16 is given. Returns
// null when the table is full. Passes are left to the caller, so that several layers can be added
// before one rebuild.
const TerrainMap::LayerEntry* TerrainMap::AddLayer(std::int32_t id) {
    if (m_layers.Size() >= kMaxLayers) {
        return nullptr;
    }
    std::int32_t candidate = 0;
    for (const auto& [code, owner] : m_layers.ByValue()) {
        if (code != candidate) {
            break;
        }
        candidate += 8;
    }
    m_layers.Set(id, static_cast<std::uint8_t>(candidate));
    OnLayersChanged();
    return &*m_layers.ByKey().find(id);
}

// The result says whether a layer was added, not whether the id has a code: a known id gives its
// code and false, a refused one gives code 0 and false.
bool TerrainMap::GetLayerCode(std::int32_t id, std::uint8_t& code) {
    if (const std::uint8_t* found = m_layers.FindValue(id)) {
        code = *found;
        return false;
    }
    const LayerEntry* entry = AddLayer(id);
    if (!entry) {
        LogRefusedLayer(id);
        code = 0;
        return false;
    }
    code = entry->second;
    RebuildLayerInstances();
    return true;
}

void TerrainMap::GetLayerNames(std::vector<std::wstring>& names) const {
    names.clear();
    for (const auto& [id, code] : m_layers.ByKey()) {
        const TerrainLayer* layer = m_container->FindLayer(id);
        names.push_back(layer ? layer->Name : (common::format(L"Invalid Layer %d") % id).str());
    }
}

// Moves texels with unknown codes to the lowest layer, then erases the layers that no texel uses.
// With codes 0 and 8 in the table and texels of 8 and 40, the 40 becomes 0 and both layers stay;
// without the 40, the layer of code 0 goes.
void TerrainMap::ValidateLayers() {
    if (m_layers.Empty()) {
        RebuildLayerInstances();
        return;
    }
    const std::uint8_t lowest = m_layers.ByValue().begin()->first;
    const std::int32_t lowestId = m_layers.ByValue().begin()->second;
    std::set<std::uint8_t> used;
    bool repaired = false;
    for (std::uint8_t& code : m_codes) {
        if (m_idByCode[code] < 0) {
            debug::WriteLogLine((common::format(L"Invalid layer changed to layer %d") % lowestId).str());
            code = lowest;
            repaired = true;
        }
        // Recorded after the repair, so a layer that received repaired texels counts as used.
        used.insert(code);
    }
    if (repaired) {
        UploadCodes();
    }
    // Gathered first, since erasing during the walk over ByValue would disturb the iteration.
    std::vector<std::int32_t> unused;
    for (const auto& [code, id] : m_layers.ByValue()) {
        if (!used.count(code)) {
            unused.push_back(id);
        }
    }
    for (std::int32_t id : unused) {
        m_layers.Erase(id);
    }
    OnLayersChanged();
    RebuildLayerInstances();
}

// Makes one solid pass for each layer and also packs the layers in threes into blend passes, in id
// order: seven layers give passes of 3, 3 and 1. Layers unknown to the container are skipped and
// keep index -1. Blend pass objects are reused where they exist; solid ones are made anew.
void TerrainMap::RebuildLayerInstances() {
    ++m_revision;
    std::size_t cursor = 0;
    int slot = 0;
    DropSolidPasses();
    for (const auto& [id, code] : m_layers.ByKey()) {
        const TerrainLayer* layer = m_container->FindLayer(id);
        if (!layer) {
            continue;
        }
        auto& solid = m_solidPasses.emplace_back(std::make_unique<LayerBlendEffectInstance>());
        solid->SetLayer(0, layer, static_cast<float>(code) * kInverse255);
        solid->SetSolid(true);
        FinishPass(*solid, 1);
        m_solidByCode[code] = static_cast<std::int16_t>(m_solidPasses.size() - 1);
        // Recorded before the cursor moves on, so the third layer of a pass still points at that
        // pass.
        m_passByCode[code] = static_cast<std::int16_t>(cursor);
        if (slot == 0 && cursor == m_passes.size()) {
            m_passes.push_back(std::make_unique<LayerBlendEffectInstance>());
        }
        LayerBlendEffectInstance& pass = *m_passes[cursor];
        pass.SetLayer(slot, layer, static_cast<float>(code) * kInverse255);
        if (++slot == 3) {
            FinishPass(pass, 3);
            ++cursor;
            slot = 0;
        }
    }
    if (slot > 0) {
        // Closes a last pass holding one or two layers; its count keeps slots left from earlier
        // use out of it.
        FinishPass(*m_passes[cursor], slot);
        ++cursor;
    }
    // Drops passes left over from a longer table.
    m_passes.resize(cursor);
}

void TerrainMap::CopyLayerTable(LayerTable& out) const {
    out.Assign(m_layers.ByKey());
}

// Builds a new table from the targets whose source layer some texel uses, then translates the
// texels. Sources may merge: if 5 and 6 both map to 9, the texels of both take the code of 9.
bool TerrainMap::RemapLayers(const std::map<std::int32_t, std::int32_t>& mapping) {
    // Copied because the old codes are still looked up after the table is cleared.
    const LayerTable old = m_layers;
    m_layers.Clear();
    const std::set<std::uint8_t> used(m_codes.begin(), m_codes.end());
    std::map<std::uint8_t, std::uint8_t> translation;
    for (const auto& [from, to] : mapping) {
        const std::uint8_t* oldCode = old.FindValue(from);
        if (!oldCode || !used.count(*oldCode)) {
            continue;
        }
        const std::uint8_t* newCode = m_layers.FindValue(to);
        if (!newCode) {
            const LayerEntry* entry = AddLayer(to);
            if (!entry) {
                LogRefusedLayer(to);
                translation[*oldCode] = *oldCode;
                continue;
            }
            newCode = &entry->second;
        }
        translation[*oldCode] = *newCode;
    }
    // Needed although AddLayer does the same: if no layer was added, the lookup would still show
    // the table from before the clearing.
    OnLayersChanged();
    // A texel of a dropped layer must not keep a code that a later layer may be given.
    const bool anyLayer = !m_layers.Empty();
    const std::uint8_t fallback = anyLayer ? m_layers.ByValue().begin()->first : 0;
    // Each texel is translated once, from its old code. Going mapping by mapping would move texels
    // twice when codes 0 and 8 change places.
    for (std::uint8_t& code : m_codes) {
        const auto found = translation.find(code);
        if (found != translation.end()) {
            code = found->second;
        } else if (anyLayer) {
            code = fallback;
        }
    }
    if (!m_codes.empty()) {
        UploadCodes();
    }
    RebuildLayerInstances();
    return true;
}

// Rewrites the brush's table to this map's codes and adds the layers missing here; refused ids
// drop out of the brush's table. If the brush has id 4 as code 0 and the map has it as 16, the
// brush ends up with 16.
bool TerrainMap::MergeLayerTable(LayerTable& brushLayers) {
    bool added = false;
    // Collected apart because brushLayers is still being walked.
    std::vector<LayerEntry> merged;
    for (const auto& [id, brushCode] : brushLayers.ByKey()) {
        if (const std::uint8_t* code = m_layers.FindValue(id)) {
            merged.emplace_back(id, *code);
            continue;
        }
        const LayerEntry* entry = AddLayer(id);
        if (!entry) {
            LogRefusedLayer(id);
            continue;
        }
        added = true;
        merged.push_back(*entry);
    }
    brushLayers.Assign(merged);
    if (added) {
        RebuildLayerInstances();
    }
    return added;
}

bool TerrainMap::PaintLayerMap(const math::vec3& origin, const math::box& area, LayerBrush& brush) {
    if (m_codes.empty()) {
        return false;
    }
    const TexelRect rect = GetTexelRect(origin, area, m_width, m_height);
    if (rect.Empty()) {
        return false;
    }
    if (brush.HasRegion()) {
        brush.SetRegion(TexelCentre(origin.x, rect.x0), TexelCentre(origin.z, rect.z0), TexelCentre(origin.x, rect.x1),
                        TexelCentre(origin.z, rect.z1));
    }
    // Has to come before the first PaintTexel, so that the brush picks its codes from a table that
    // already matches this map.
    bool changed = MergeLayerTable(brush.Layers);
    bool painted = false;
    for (std::int32_t x = rect.x0; x < rect.x1; ++x) {
        for (std::int32_t z = rect.z0; z < rect.z1; ++z) {
            std::uint8_t& texel = m_codes[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width) +
                                          static_cast<std::size_t>(x)];
            // The brush changes a copy while the texel keeps its old code, so the comparison below
            // finds real changes and a stroke without any uploads nothing.
            std::uint8_t code = texel;
            brush.PaintTexel(code, &texel, TexelCentre(origin.x, x), TexelCentre(origin.z, z));
            if (code != texel) {
                texel = code;
                painted = true;
            }
        }
    }
    if (painted) {
        UploadCodes();
    }
    return changed || painted;
}

bool TerrainMap::PaintColorBlend(const math::vec3& origin, const math::box& area, ColorBrush& brush,
                                 ColorArray* stroke) {
    // PaintColors has released its write lock on returning, so OnColorsChanged can lock the same
    // texture for reading.
    const bool changed = PaintColors(origin, area, brush, stroke);
    if (changed) {
        OnColorsChanged();
    }
    return changed;
}

bool TerrainMap::PaintColors(const math::vec3& origin, const math::box& area, ColorBrush& brush, ColorArray* stroke) {
    const render::TextureLock lock(m_colorMap, render::LockWrite);
    const TexelRect rect = GetTexelRect(origin, area, lock.Width(), lock.Height());
    if (rect.Empty()) {
        return false;
    }
    // The stroke's arrays are indexed by the colour map's texel position, so both sizes have to
    // agree.
    if (stroke && (stroke->Width != lock.Width() || stroke->Height != lock.Height())) {
        throw common::failure(COMMON_HERE, L"Colour stroke of %d x %d texels for a colour map of %d x %d") %
            stroke->Width % stroke->Height % lock.Width() % lock.Height();
    }
    bool changed = false;
    for (std::int32_t z = rect.z0; z < rect.z1; ++z) {
        for (std::int32_t x = rect.x0; x < rect.x1; ++x) {
            std::uint32_t* texel = ColorTexel(lock, x, z);
            std::uint32_t color = *texel;
            const float wx = TexelCentre(origin.x, x);
            const float wz = TexelCentre(origin.z, z);
            if (stroke) {
                const std::size_t at =
                    static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * static_cast<std::size_t>(stroke->Width);
                brush.PaintColor(color, texel, wx, wz, &stroke->Marks[at], &stroke->Colors[at]);
                *texel = color;
                // With a stroke record, each visited texel counts as changed, even if its colour
                // stays the same.
                changed = true;
            } else {
                // Made anew for each texel, so nothing the brush writes there carries over to the
                // next.
                std::uint32_t zero = 0;
                brush.PaintColor(color, texel, wx, wz, &zero, texel);
                if (color != *texel) {
                    *texel = color;
                    changed = true;
                }
            }
        }
    }
    return changed;
}

// Copies the present colours with all marks at zero, row by row, which matches the x + z x Width
// index in PaintColors.
std::unique_ptr<TerrainMap::ColorArray> TerrainMap::CreateColorImage() const {
    const render::TextureLock lock(m_colorMap, render::LockRead);
    auto image = std::make_unique<ColorArray>();
    image->Width = lock.Width();
    image->Height = lock.Height();
    const std::size_t count = static_cast<std::size_t>(lock.Width()) * static_cast<std::size_t>(lock.Height());
    image->Marks.assign(count, 0);
    image->Colors.reserve(count);
    for (std::int32_t z = 0; z < lock.Height(); ++z) {
        for (std::int32_t x = 0; x < lock.Width(); ++x) {
            image->Colors.push_back(*ColorTexel(lock, x, z));
        }
    }
    return image;
}

void TerrainMap::FillLayerMap(std::uint8_t code) {
    std::fill(m_codes.begin(), m_codes.end(), code);
    UploadCodes();
}

template <class F>
void TerrainMap::ForEachColor(F f) {
    {
        // The inner scope ends this write lock before OnColorsChanged locks the texture again to
        // read it.
        const render::TextureLock lock(m_colorMap, render::LockWrite);
        for (std::int32_t z = 0; z < lock.Height(); ++z) {
            for (std::int32_t x = 0; x < lock.Width(); ++x) {
                std::uint32_t* texel = ColorTexel(lock, x, z);
                *texel = f(*texel);
            }
        }
    }
    OnColorsChanged();
}

// Looks for a single colour shared by the whole map and passes it on as the plain tint. The scan
// stops at the first texel that differs.
void TerrainMap::OnColorsChanged() {
    m_plainColor.reset();
    if (m_colorMap && m_colorMap->GetImpl()) {
        try {
            const render::TextureLock lock(m_colorMap, render::LockRead);
            // ColorTexel reads 32 bits, so texels of another size are not examined and the map
            // counts as not plain.
            bool plain = lock.BPP() == 4 && lock.Level().Data && lock.Width() > 0 && lock.Height() > 0;
            const std::uint32_t first = plain ? *ColorTexel(lock, 0, 0) : 0;
            for (std::int32_t z = 0; plain && z < lock.Height(); ++z) {
                for (std::int32_t x = 0; x < lock.Width(); ++x) {
                    if (*ColorTexel(lock, x, z) != first) {
                        plain = false;
                        break;
                    }
                }
            }
            if (plain) {
                m_plainColor = first;
            }
        } catch (const render::TextureError&) {
            // A map that cannot be read back is drawn by reading it, as every painted one is.
            m_plainColor.reset();
        }
    }
    // The passes are told in either case: an empty value takes back a plain tint set earlier.
    for (const auto& pass : m_passes) {
        pass->SetPlainTint(m_plainColor);
    }
    for (const auto& pass : m_solidPasses) {
        pass->SetPlainTint(m_plainColor);
    }
}

void TerrainMap::FillColorMap(std::uint32_t color) {
    ForEachColor([color](std::uint32_t) { return color; });
}

void TerrainMap::UpgradeFromVersion0() {
    // Keeps the old texture alive while CreateTextures replaces m_layerMap.
    const render::TexturePtr old = m_layerMap;
    CreateTextures();
    FillColorMap(0xFFFFFFFFu);
    const render::TextureLock from(old, render::LockRead);
    if (from.BPP() < 4 || !from.Level().Data) {
        throw common::failure(COMMON_HERE, L"Terrain map of version 0 without 32-bit texels");
    }
    // Only the overlap is copied; codes beyond it stay 0 from CreateTextures.
    const std::int32_t width = std::min(from.Width(), m_width);
    const std::int32_t height = std::min(from.Height(), m_height);
    for (std::int32_t z = 0; z < height; ++z) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The code is the fourth byte in memory, the top byte of a little-endian 32-bit texel:
            // 0x10FFFFFF gives 0x10.
            m_codes[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] =
                from.Texel(x, z)[3];
        }
    }
    UploadCodes();
}

void TerrainMap::UpgradeColorAlpha() {
    // Quarters alpha and keeps the colour: 0xFF804020 becomes 0x3F804020. A second run would
    // quarter it again.
    ForEachColor([](std::uint32_t c) { return (c & 0x00FFFFFFu) | (((c >> 24) >> 2) << 24); });
}

void TerrainMap::UpgradeColorRange() {
    // Halves red, green and blue in one shift and keeps alpha. The mask clears each channel's
    // lowest bit, which would otherwise slide into the top of the channel below: 0xFF8041FF
    // becomes 0xFF40207F.
    ForEachColor([](std::uint32_t c) { return (c & 0xFF000000u) | ((c & 0x00FEFEFEu) >> 1); });
}

}  // namespace map
