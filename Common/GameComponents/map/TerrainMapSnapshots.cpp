// The terrain map's undo snapshots: binary archives in a byte string.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>

#include "BaseComponents/DualMapSerialization.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Engine/TextureSerialization.h"
#include "GameComponents/map/TerrainMap.h"

namespace map {
namespace {

using boost::serialization::make_nvp;

// Runs the writer over an in-memory stream and assigns the bytes to out only at the end, so a
// throwing writer leaves out as it was.
template <class Write>
void Save(std::string& out, Write write) {
    std::ostringstream stream;
    {
        // The inner scope destroys the archive before the bytes are taken, so anything its
        // destructor still flushes is included.
        boost::archive::binary_oarchive archive(stream);
        write(archive);
    }
    out = stream.str();
}

}  // namespace

void TerrainMap::SaveLayerData(std::string& out) const {
    Save(out, [this](boost::archive::binary_oarchive& archive) {
        archive << make_nvp("LayerMap", m_layerMap);
        archive << make_nvp("Layers", m_layers);
    });
}

void TerrainMap::LoadLayerData(const std::string& data) {
    std::istringstream stream(data);
    poly::CheckedBinaryIArchive archive(stream);
    render::TexturePtr layerMap;
    LayerTable layers;
    archive >> make_nvp("LayerMap", layerMap);
    archive >> make_nvp("Layers", layers);
    // Throws when the texels cannot be read, so it runs while the loaded data is still in locals
    // and the map is unchanged.
    Codes codes = ReadCodes(layerMap);
    m_layerMap = std::move(layerMap);
    AdoptCodes(std::move(codes));
    SetLayerTable(layers);
    // Comes last because the passes are built from the layer table and the maps just replaced.
    RebuildLayerInstances();
}

void TerrainMap::SaveColorData(std::string& out) const {
    Save(out, [this](boost::archive::binary_oarchive& archive) { archive << make_nvp("ColorsBlend", m_colorMap); });
}

void TerrainMap::LoadColorData(const std::string& data) {
    std::istringstream stream(data);
    poly::CheckedBinaryIArchive archive(stream);
    render::TexturePtr colorMap;
    archive >> make_nvp("ColorsBlend", colorMap);
    // Refuses a null pointer or a texture without an implementation before the current colour map
    // is given up.
    if (!colorMap || !colorMap->GetImpl()) {
        throw common::failure(COMMON_HERE, L"Terrain colour snapshot without a texture");
    }
    m_colorMap = std::move(colorMap);
    OnColorsChanged();
    RebuildLayerInstances();
}

}  // namespace map
