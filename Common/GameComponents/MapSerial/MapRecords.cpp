// The archive records of the map file and of the map-level records inside patch files, compiled
// once for the XML and binary archives.

#include "GameComponents/MapSerial/MapRecords.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/DualMapSerialization.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/SimpleArraySerialization.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/TextureSerialization.h"

namespace map {

namespace {

using boost::serialization::make_nvp;

// Sane limits of what a map file may hold; a record claiming more is corrupt.
constexpr std::size_t kMaxGridPatches = std::size_t(1) << 16;
// 1 << 20 is 1,048,576, enough for a full patch of 1024 by 1024 cells.
constexpr std::size_t kMaxPatchCells = std::size_t(1) << 20;
constexpr std::size_t kMaxSplinePoints = std::size_t(1) << 20;
// A quadtree splits into four at each level, so a tree of depth MaxDepth has at most 4^MaxDepth
// leaves, written here as a shift by twice the depth.
constexpr std::size_t kMaxLeaves = std::size_t(1) << (2 * quadtree::MaxDepth);
// 16,777,216 values, a square of 4096 a side. LoadVectorInto applies it to the older height, water
// and distance tables.
constexpr std::size_t kMaxSamples = std::size_t(1) << 24;

// Used with if constexpr, so the reading branch is not compiled for a saving archive, which has no
// operator>>, nor the writing branch for a loading one.
template <class Archive>
constexpr bool IsLoading = Archive::is_loading::value;

// A vector of value types stored without their class information: the count, the item version,
// then the items' fields. Read piece by piece under a limit, as CheckedVector reads.
template <class T>
struct BareVector : boost::serialization::traits<BareVector<T>, boost::serialization::object_serializable,
                                                 boost::serialization::track_never> {
    // Keeps a reference to the vector, which must outlive this wrapper. The record name appears
    // only in the error text.
    BareVector(std::vector<T>& items, std::size_t limit, const wchar_t* record)
        : items(items), limit(limit), record(record) {}

    // Both branches must handle the same fields in the same order: count, item_version, then the
    // items. Binary archives store no names, so a reader finds a field by its position alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        if constexpr (IsLoading<Archive>) {
            boost::serialization::collection_size_type count;
            archive >> make_nvp("count", count);
            // Checked before any item is read, so a corrupt count fails here instead of driving
            // the loop below.
            if (static_cast<std::size_t>(count) > limit) {
                throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") %
                    static_cast<unsigned long long>(count) % record;
            }
            // The item version has to be consumed to reach the first item, but its value is not
            // used, because bare items have no versions of their own.
            boost::serialization::item_version_type itemVersion(0);
            archive >> make_nvp("item_version", itemVersion);
            items.clear();
            // The vector grows with the items that were really read, with no reservation from the
            // count. If the archive ends early, the items read so far stay in the vector.
            for (std::size_t i = 0; i < count; ++i) {
                T item{};
                // The wrapper needs a name of its own because make_nvp takes a non-const
                // reference. The value read through it lands in item, which is then appended.
                auto bare = math::Bare(item);
                archive >> make_nvp("item", bare);
                items.push_back(item);
            }
        } else {
            const boost::serialization::collection_size_type count(items.size());
            archive << make_nvp("count", count);
            // A fixed zero, written to fill the field that the loading branch expects between the
            // count and the items.
            const boost::serialization::item_version_type itemVersion(0);
            archive << make_nvp("item_version", itemVersion);
            for (T& item : items) {
                auto bare = math::Bare(item);
                archive << make_nvp("item", bare);
            }
        }
    }

    std::vector<T>& items;
    std::size_t limit;
    const wchar_t* record;
};

// A std::vector<std::vector<Cell>> with the class information boost gives it, read with a limit
// on both counts.
struct CellPatches
    : boost::serialization::traits<
          CellPatches, boost::serialization::implementation_level<std::vector<std::vector<Cell>>>::value,
          boost::serialization::tracking_level<std::vector<std::vector<Cell>>>::value,
          boost::serialization::version<std::vector<std::vector<Cell>>>::value> {
    explicit CellPatches(std::vector<std::vector<Cell>>& patches) : patches(patches) {}

    // Read only: it uses operator>> throughout. Saving passes the plain nested vector to the
    // archive, and the traits copied from that vector above make this reader expect the same class
    // information.
    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        boost::serialization::collection_size_type count;
        archive >> make_nvp("count", count);
        if (static_cast<std::size_t>(count) > kMaxGridPatches) {
            throw common::failure(COMMON_HERE, L"Invalid grid of %d patches") % static_cast<unsigned long long>(count);
        }
        // Stays 0 for archives of library version 3 or less, which have no item_version field.
        // Reading it from them would consume the start of the first patch.
        boost::serialization::item_version_type itemVersion(0);
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) {
            archive >> make_nvp("item_version", itemVersion);
        }
        patches.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // Each patch is read into its own vector under its own limit and moved into the grid
            // only when complete, so a failing patch is not appended half filled.
            std::vector<Cell> cells;
            common::CheckedVector<Cell> checked(cells, kMaxPatchCells, L"a grid patch");
            archive >> make_nvp("item", checked);
            patches.push_back(std::move(cells));
        }
    }

    std::vector<std::vector<Cell>>& patches;
};

// An older record's std::vector copied into an array.
template <class T, class Archive>
void LoadVectorInto(Archive& archive, const char* name, common::SimpleArray<T>& array, const wchar_t* record) {
    std::vector<T> items;
    common::CheckedVector<T> checked(items, kMaxSamples, record);
    archive >> make_nvp(name, checked);
    // The narrowing to 32 bits loses nothing while the size stays within the kMaxSamples limit of
    // 2^24 passed above. The array must have its final size before the copy, since std::copy does
    // not grow it.
    array.Resize(static_cast<std::uint32_t>(items.size()));
    std::copy(items.begin(), items.end(), array.begin());
}

// Metres (or a fraction) of an older cell record in the units of the current one.
std::int16_t Centimetres(float metres) {
    // For example 1.25 metres becomes 125. A 16-bit result has room for about 327 metres either
    // way.
    return static_cast<std::int16_t>(math::TruncateToInt32(metres * 100.0));
}

// A fraction of 0.5 becomes 50, and 1.0 becomes 100, which fits the byte.
std::uint8_t Percent(float fraction) {
    return static_cast<std::uint8_t>(math::TruncateToInt32(fraction * 100.0));
}

// Reads cell versions 0 to 3, whose heights are floats and whose coordinates are 32-bit. Version 0
// has InclineCosine but neither HumanPassability nor Normal, version 1 adds HumanPassability,
// version 2 adds Normal, and version 3 drops InclineCosine. Values that need converting go through
// locals and reach the cell at the end.
template <class Archive>
void LoadOldCell(Archive& archive, Cell& cell, unsigned int version) {
    std::int32_t x = 0, y = 0;
    float minHeight = 0.0f, maxHeight = 0.0f, waterDepth = 0.0f, transparency = 0.0f;
    archive >> make_nvp("X", x);
    archive >> make_nvp("Y", y);
    archive >> make_nvp("MinHeight", minHeight);
    archive >> make_nvp("MaxHeight", maxHeight);
    archive >> make_nvp("WaterDepth", waterDepth);
    // The value has no place in the current cell, but it must still be read so that Transparency
    // is found where it lies.
    if (version < 3) {
        float inclineCosine = 0.0f;
        archive >> make_nvp("InclineCosine", inclineCosine);
    }
    archive >> make_nvp("Transparency", transparency);
    // The single Passability of the oldest records is the vehicle value of the current cell. Where
    // no human value is stored, people get the same one.
    archive >> make_nvp("Passability", cell.VehiclePassability);
    if (version >= 1) {
        archive >> make_nvp("HumanPassability", cell.HumanPassability);
    } else {
        cell.HumanPassability = cell.VehiclePassability;
    }
    // The default for versions 0 and 1, a normal pointing straight up the y axis. Later versions
    // overwrite it through the wrapper below.
    cell.Normal = math::vec3(0.0f, 1.0f, 0.0f);
    if (version >= 2) {
        auto normal = math::Bare(cell.Normal);
        archive >> make_nvp("Normal", normal);
    }
    archive >> make_nvp("TerrainType", cell.TerrainTypeDecalCount);
    cell.X = static_cast<std::int16_t>(x);
    cell.Y = static_cast<std::int16_t>(y);
    cell.MinHeight = Centimetres(minHeight);
    cell.MaxHeight = Centimetres(maxHeight);
    cell.WaterDepth = Centimetres(waterDepth);
    // Older records carry no object height, so it is set explicitly and no earlier value stays in
    // the cell.
    cell.ObjectHeight = 0;
    cell.Transparency = Percent(transparency);
}

// The grid's layout must describe its cells: every lookup indexes them by it.
void CheckGrid(const GridCells& grid) {
    // Negative sizes are clamped to zero before the conversion to size_t, which would otherwise
    // turn them into huge numbers. They are rejected by the test below.
    const std::size_t full = static_cast<std::size_t>(std::max(grid.PatchSize, 0)) * std::max(grid.PatchSize, 0);
    // The order of the tests matters: the signs are checked before PatchCount is converted and
    // squared, and CellSize > 0 before it is used as a divisor. An empty grid with a zero layout
    // passes, because 0 stored patches equal 0 * 0 and the cell size is then not examined.
    bool valid = grid.PatchCount >= 0 && grid.PatchSize >= 0 && grid.Dimension >= 0 &&
                 grid.Cells.size() == static_cast<std::size_t>(grid.PatchCount) * static_cast<std::size_t>(grid.PatchCount) &&
                 (grid.Cells.empty() || (grid.CellSize > 0 && GridMap::VMCellSize % grid.CellSize == 0));
    for (const std::vector<Cell>& cells : grid.Cells) {
        // A patch holds either a full square of cells or at most one. With a PatchSize of 64 the
        // accepted counts are 0, 1 and 4096.
        valid = valid && (cells.size() <= 1 || cells.size() == full);
    }
    if (!valid) {
        throw common::failure(COMMON_HERE, L"Invalid path grid: %d patches of %d cells, %d stored, cells of %d") %
            grid.PatchCount % grid.PatchSize % grid.Cells.size() % grid.CellSize;
    }
}

}  // namespace

// operator& reads or writes depending on the archive, so one list serves both directions. The
// order of the lines is the file format, and moving one breaks existing binary files.
template <class Archive>
void serialize(Archive& archive, MapInfoData& data, unsigned int version) {
    common::CheckRecordVersion<MapInfoData>(version, L"MapInfoData");
    archive& make_nvp("MinHeight", data.MinHeight);
    archive& make_nvp("MaxHeight", data.MaxHeight);
    archive& make_nvp("MapSize", data.MapSize);
    archive& make_nvp("PatchSize", data.PatchSize);
    archive& make_nvp("ReliefDetail", data.ReliefDetail);
    archive& make_nvp("TerrainDetail", data.TerrainDetail);
    archive& make_nvp("SeaLevel", data.SeaLevel);
    archive& make_nvp("DefGroundLevel", data.DefGroundLevel);
    archive& make_nvp("InitialPatchType", data.InitialPatchType);
}

template <class Archive>
void serialize(Archive& archive, MapInfo& info, unsigned int version) {
    common::CheckRecordVersion<MapInfo>(version, L"MapInfo");
    if constexpr (IsLoading<Archive>) {
        // Read into a local first, so a failed read or a bad InitialPatchType leaves info
        // untouched.
        MapInfoData data;
        archive >> make_nvp("MapInfoData", data);
        // No patch kind answers other values, and a map whose new patches have no kind cannot
        // be played.
        if (data.InitialPatchType != 0 && data.InitialPatchType != 1) {
            throw common::failure(COMMON_HERE, L"Invalid InitialPatchType %d") % data.InitialPatchType;
        }
        // Copies just the MapInfoData part of info, which is what the handler below puts back if
        // Recompute throws.
        const MapInfoData previous = info;
        static_cast<MapInfoData&>(info) = data;
        try {
            info.Recompute();
        } catch (...) {
            static_cast<MapInfoData&>(info) = previous;
            throw;
        }
    } else {
        // Only the stored settings are written. Loading calls Recompute after assigning them, so
        // what it produces needs no place in the file.
        archive << make_nvp("MapInfoData", static_cast<const MapInfoData&>(info));
    }
}

// Fields added by later versions stand at the end behind a version test. A new field belongs after
// Paths with a new version number, and its older-version case must decide what a loaded map gets
// instead.
template <class Archive>
void serialize(Archive& archive, GameMap& gameMap, unsigned int version) {
    common::CheckRecordVersion<GameMap>(version, L"GameMap");
    archive& make_nvp("BlendParameters", gameMap.BlendParameters);
    // The file holds a 32-bit number while the member is a byte, so the value passes through a
    // local. On saving, the assignment back changes nothing.
    std::int32_t terrainLOD = gameMap.TerrainLOD;
    archive& make_nvp("TerrainLOD", terrainLOD);
    gameMap.TerrainLOD = static_cast<std::uint8_t>(terrainLOD);
    archive& make_nvp("Layers", gameMap.Layers);
    archive& make_nvp("QuadTree", gameMap.PatchTree);
    // For a record older than this the member is skipped and keeps the value it already had. The
    // same holds for Prepared and Distance below.
    if (version >= 1) {
        archive& make_nvp("WaterDesc", gameMap.Water);
    }
    if (version >= 2) {
        archive& make_nvp("Prepared", gameMap.Prepared);
    }
    if (version >= 3) {
        archive& make_nvp("Distance", gameMap.Distance);
    }
    if (version >= 4) {
        // Goes through an array because that is the stored form. On saving it is filled from
        // PatchTypes, and the assign afterwards puts the same bytes back. On loading the stored
        // array replaces the copied contents and then becomes PatchTypes.
        common::SimpleArray<std::uint8_t> types(static_cast<std::uint32_t>(gameMap.PatchTypes.size()));
        std::copy(gameMap.PatchTypes.begin(), gameMap.PatchTypes.end(), types.begin());
        archive& make_nvp("PatchTypes", types);
        gameMap.PatchTypes.assign(types.begin(), types.end());
    } else if constexpr (IsLoading<Archive>) {
        // Without this, loading an older record into a map already in use would leave it the patch
        // types of the previous one.
        gameMap.PatchTypes.clear();
    }
    if (version >= 5) {
        archive& make_nvp("Paths", gameMap.Paths);
        if constexpr (IsLoading<Archive>) {
            // The flag follows the record in both directions: cleared when a grid was read, set
            // when the record is too old to have one. Clearing it matters when the same object
            // earlier loaded an older map.
            gameMap.Flags &= ~GameMap::NoPathGrid;
        }
    } else if constexpr (IsLoading<Archive>) {
        gameMap.Paths.Clear();
        gameMap.Flags |= GameMap::NoPathGrid;
    }
}

template <class Archive>
void serialize(Archive& archive, TerrainMap::BlendParams& params, unsigned int version) {
    common::CheckRecordVersion<TerrainMap::BlendParams>(version, L"BlendParams");
    archive& make_nvp("Radius", params.Radius);
    archive& make_nvp("Width", params.Width);
}

template <class Archive>
void serialize(Archive& archive, TerrainLayerContainer& layers, unsigned int version) {
    common::CheckRecordVersion<TerrainLayerContainer>(version, L"TerrainLayerContainer");
    archive& make_nvp("Layers", layers.Layers);
    archive& make_nvp("MaxLayerId", layers.MaxLayerId);
    // The index is rebuilt once the whole list has been read, since loading replaces Layers
    // without going through the container's other methods.
    if constexpr (IsLoading<Archive>) {
        layers.RebuildIndex();
    }
}

template <class Archive>
void serialize(Archive& archive, TerrainLayer& layer, unsigned int version) {
    common::CheckRecordVersion<TerrainLayer>(version, L"TerrainLayer");
    archive& make_nvp("LayerId", layer.LayerId);
    archive& make_nvp("Name", layer.Name);
    // Version 0 has a Visible flag that the layer no longer keeps. It is read into a local and
    // dropped so that DetailTexture is read from the right position.
    if (version == 0) {
        bool visible = true;
        archive& make_nvp("Visible", visible);
    }
    archive& make_nvp("DetailTexture", layer.DetailTexture);
    archive& make_nvp("Scale", layer.Scale);
    archive& make_nvp("Rotation", layer.Rotation);
    archive& make_nvp("TerrainId", layer.TerrainId);
    // The matrix is not stored. It is refreshed here, after Scale and Rotation have been read.
    if constexpr (IsLoading<Archive>) {
        layer.UpdateMatrix();
    }
}

template <class Archive>
void serialize(Archive& archive, DistanceModifier& distance, unsigned int version) {
    common::CheckRecordVersion<DistanceModifier>(version, L"DistanceModifier");
    if constexpr (IsLoading<Archive>) {
        // Version 0 holds a std::vector, later ones a SimpleArray. The two differ in the archive,
        // so the old form needs its own reader and an early return.
        if (version == 0) {
            LoadVectorInto(archive, "Data", distance.Data, L"a distance table");
            return;
        }
    }
    archive& make_nvp("Data", distance.Data);
}

template <class Archive>
void serialize(Archive& archive, GridMap& grid, unsigned int version) {
    common::CheckRecordVersion<GridMap>(version, L"GridMap");
    archive& make_nvp("MapSize", grid.MapSize);
    archive& make_nvp("MaxCellSize", grid.MaxCellSize);
    archive& make_nvp("Grid", grid.Grid);
    if constexpr (IsLoading<Archive>) {
        if (grid.MapSize < 0) {
            throw common::failure(COMMON_HERE, L"Invalid path grid over %d units") % grid.MapSize;
        }
        // Derived rather than stored, with integer division: a MapSize of 1024 gives 512. It is
        // set before the sight data is dealt with.
        grid.HalfSize = grid.MapSize / 2;
        // Sight data is stored from version 3 on. For older records it is set up and built here,
        // which has to wait until Grid has been read and has passed CheckGrid in its own loader.
        if (version >= 3) {
            archive >> make_nvp("VMData", grid.VMData);
        } else {
            grid.InitVMData();
            grid.BuildVMData();
        }
    } else {
        archive << make_nvp("VMData", grid.VMData);
    }
}

template <class Archive>
void serialize(Archive& archive, GridCells& grid, unsigned int version) {
    common::CheckRecordVersion<GridCells>(version, L"Grid");
    if constexpr (IsLoading<Archive>) {
        // Everything is read into locals, so an archive that fails midway leaves the grid as it
        // was. CellPatches fills this vector, which is moved into the grid afterwards.
        std::vector<std::vector<Cell>> cells;
        CellPatches patches(cells);
        archive >> make_nvp("Cells", patches);
        std::int32_t patchCount = 0;
        std::int32_t patchSize = 0;
        std::int32_t dimension = 0;
        std::int32_t cellSize = 0;
        if (version >= 1) {
            archive >> make_nvp("PatchCount", patchCount);
            archive >> make_nvp("PatchSize", patchSize);
        }
        archive >> make_nvp("Dimension", dimension);
        archive >> make_nvp("CellSize", cellSize);
        if (version == 0) {
            // The layout follows from the cells: a square of patches over the dimension.
            while (static_cast<std::size_t>(patchCount + 1) * static_cast<std::size_t>(patchCount + 1) <= cells.size()) {
                ++patchCount;
            }
            // A grid without patches gets a patch size of 0, which also avoids dividing by zero.
            patchSize = patchCount > 0 ? dimension / patchCount : 0;
        }
        // Called while the old cells are still in place, before they are replaced.
        grid.ForgetDynamicCells();
        grid.Cells = std::move(cells);
        grid.PatchCount = patchCount;
        grid.PatchSize = patchSize;
        grid.Dimension = dimension;
        grid.CellSize = cellSize;
        // CheckGrid works on the grid itself, so the fields are already assigned when it throws.
        // The grid is then emptied, with a zero layout that agrees with having no cells, and the
        // error passes on. The previous contents are not restored.
        try {
            CheckGrid(grid);
        } catch (...) {
            grid.Cells.clear();
            grid.PatchCount = grid.PatchSize = grid.Dimension = grid.CellSize = 0;
            throw;
        }
    } else {
        // Written as a plain nested vector. CellPatches must keep reading exactly the layout that
        // boost gives this type.
        archive << make_nvp("Cells", grid.Cells);
        archive << make_nvp("PatchCount", grid.PatchCount);
        archive << make_nvp("PatchSize", grid.PatchSize);
        archive << make_nvp("Dimension", grid.Dimension);
        archive << make_nvp("CellSize", grid.CellSize);
    }
}

template <class Archive>
void serialize(Archive& archive, SightMap& data, unsigned int version) {
    common::CheckRecordVersion<SightMap>(version, L"VMData");
    // Ties the build to the cell layout that stored maps rely on. A change to VMCell stops the
    // compiler here instead of changing the file format unnoticed.
    static_assert(sizeof(GridMap::VMCell) == 8 && std::is_trivially_copyable_v<GridMap::VMCell>);
    common::SimpleArray<GridMap::VMCell> cells;
    if constexpr (IsLoading<Archive>) {
        std::int32_t size = 0;
        archive >> make_nvp("Size", size);
        archive >> make_nvp("Data", cells);
        // The map is square, so a Size of 3 needs exactly 9 cells. The product is taken in 64 bits
        // because 65536 * 65536 no longer fits in 32. The sign is tested too, since -3 squared is
        // also 9.
        if (size < 0 || static_cast<std::int64_t>(size) * size != cells.GetSize()) {
            throw common::failure(COMMON_HERE, L"Invalid sight map of %d cells a side holding %d") % size %
                cells.GetSize();
        }
        // Assigned only after the check, so a rejected record leaves the existing sight map
        // unchanged.
        data.Size = size;
        data.Data.assign(cells.begin(), cells.end());
    } else {
        cells.Resize(static_cast<std::uint32_t>(data.Data.size()));
        std::copy(data.Data.begin(), data.Data.end(), cells.begin());
        archive << make_nvp("Size", data.Size);
        archive << make_nvp("Data", cells);
    }
}

template <class Archive>
void serialize(Archive& archive, Cell& cell, unsigned int version) {
    common::CheckRecordVersion<Cell>(version, L"Cell");
    if constexpr (IsLoading<Archive>) {
        // Versions before 4 have other types and another field order, so they take a separate path
        // and return before the current field list.
        if (version < 4) {
            LoadOldCell(archive, cell, version);
            return;
        }
    }
    // Coordinates are stored as unsigned 16-bit values and cast back after the archive call. A
    // coordinate of -1 is written as 65535 and comes back as -1, and on saving the cell keeps its
    // value.
    std::uint16_t x = static_cast<std::uint16_t>(cell.X);
    std::uint16_t y = static_cast<std::uint16_t>(cell.Y);
    archive& make_nvp("X", x);
    archive& make_nvp("Y", y);
    cell.X = static_cast<std::int16_t>(x);
    cell.Y = static_cast<std::int16_t>(y);
    archive& make_nvp("MinHeight", cell.MinHeight);
    archive& make_nvp("MaxHeight", cell.MaxHeight);
    // Stores the normal without class information, as BareVector does for its items. Loading
    // writes through this wrapper into cell.Normal.
    auto normal = math::Bare(cell.Normal);
    archive& make_nvp("Normal", normal);
    archive& make_nvp("WaterDepth", cell.WaterDepth);
    archive& make_nvp("ObjectHeight", cell.ObjectHeight);
    archive& make_nvp("Transparency", cell.Transparency);
    archive& make_nvp("VehiclePassability", cell.VehiclePassability);
    archive& make_nvp("HumanPassability", cell.HumanPassability);
    archive& make_nvp("TerrainTypeDecalCount", cell.TerrainTypeDecalCount);
}

template <class Archive>
void serialize(Archive& archive, HeightMap& heights, unsigned int version) {
    common::CheckRecordVersion<HeightMap>(version, L"HeightMap");
    if constexpr (IsLoading<Archive>) {
        // Each table has its own history: Data changed from a vector to an array at version 2,
        // while ReliefVariance was absent in version 0, a vector in version 1 and an array from 2
        // on. Water lies between them and handles its own version.
        if (version < 2) {
            LoadVectorInto(archive, "Data", heights.Data, L"a height map");
        } else {
            archive >> make_nvp("Data", heights.Data);
        }
        archive >> make_nvp("Water", heights.Water);
        if (version == 1) {
            LoadVectorInto(archive, "ReliefVariance", heights.ReliefVariance, L"a height map");
        } else if (version == 0) {
            // Sized for the patch's inner samples; the patch reader computes it from the heights.
            const std::int32_t inner = std::max(MapInfo::Instance().SamplesPerSide - 2, 0);
            heights.ReliefVariance.Free();
            heights.ReliefVariance.Resize(static_cast<std::uint32_t>(inner) * static_cast<std::uint32_t>(inner));
        } else {
            archive >> make_nvp("ReliefVariance", heights.ReliefVariance);
        }
    } else {
        archive << make_nvp("Data", heights.Data);
        archive << make_nvp("Water", heights.Water);
        archive << make_nvp("ReliefVariance", heights.ReliefVariance);
    }
}

template <class Archive>
void serialize(Archive& archive, HeightMap::WaterVariance& water, unsigned int version) {
    common::CheckRecordVersion<HeightMap::WaterVariance>(version, L"WaterVariance");
    if constexpr (IsLoading<Archive>) {
        // Version 0 has just WaterMap, and WaterSplitInfo is then left as it was. Version 1 has
        // both as vectors, and from version 2 both are arrays read by the common lines below.
        if (version < 2) {
            LoadVectorInto(archive, "WaterMap", water.WaterMap, L"a water map");
            if (version == 1) {
                LoadVectorInto(archive, "WaterSplitInfo", water.WaterSplitInfo, L"a water map");
            }
            return;
        }
    }
    archive& make_nvp("WaterMap", water.WaterMap);
    archive& make_nvp("WaterSplitInfo", water.WaterSplitInfo);
}

template <class Archive>
void serialize(Archive& archive, TerrainMap& terrainMap, unsigned int version) {
    common::CheckRecordVersion<TerrainMap>(version, L"TerrainMap");
    if constexpr (IsLoading<Archive>) {
        // Textures and layers are collected in locals. A read error or a missing colour map
        // therefore throws before terrainMap is changed.
        render::TexturePtr layerMap;
        render::TexturePtr colorMap;
        archive >> make_nvp("TerrainMap", layerMap);
        if (version >= 1) {
            archive >> make_nvp("ColorMap", colorMap);
        }
        // Painting and drawing reach the colour map without asking whether there is one.
        if (version >= 1 && !colorMap) {
            // Version 0 is exempt because its record has no ColorMap field. It goes on with a null
            // pointer here and is handled by UpgradeFromVersion0 below.
            throw common::failure(COMMON_HERE, L"Terrain map without a colour map");
        }
        TerrainMap::LayerTable layers;
        if (version >= 4) {
            archive >> make_nvp("Layers", layers);
        } else {
            // Before version 4 the file holds only the forward half of the table. LoadForward
            // builds the full table from it, so the code below sees one form.
            TerrainMap::LayerTable::Forward old;
            archive >> make_nvp("Layers", old);
            layers.LoadForward(std::move(old));
        }
        // The textures must be set before the upgrades, which take no arguments and work on what
        // the terrain map holds.
        terrainMap.SetTextures(std::move(layerMap), std::move(colorMap));
        // The upgrades run in order from the oldest, each bringing the map one step nearer the
        // current form. Version 0 goes through all three, version 1 through the alpha and range
        // steps, version 2 through the range step alone, and later versions through none.
        if (version == 0) {
            terrainMap.UpgradeFromVersion0();
        }
        if (version < 2) {
            terrainMap.UpgradeColorAlpha();
        }
        if (version < 3) {
            terrainMap.UpgradeColorRange();
        }
        // The table goes in before the rebuild, because the layer instances are not stored and
        // have to be made again from the loaded state.
        terrainMap.SetLayerTable(layers);
        terrainMap.RebuildLayerInstances();
    } else {
        archive << make_nvp("TerrainMap", terrainMap.GetLayerMap());
        archive << make_nvp("ColorMap", terrainMap.GetColorMap());
        archive << make_nvp("Layers", terrainMap.GetLayers());
    }
}

template <class Archive>
void serialize(Archive& archive, GameSpline& spline, unsigned int version) {
    common::CheckRecordVersion<GameSpline>(version, L"GameSpline");
    archive& make_nvp("Id", spline.Id);
    // The points carry no class information, so they go through BareVector, which refuses more
    // than kMaxSplinePoints while loading. The wrapper works directly on spline.Points.
    BareVector<math::vec3> points(spline.Points, kMaxSplinePoints, L"a spline");
    archive& make_nvp("Points", points);
}

template <class Archive>
void serialize(Archive& archive, GameSplineContainer& splines, unsigned int version) {
    common::CheckRecordVersion<GameSplineContainer>(version, L"GameSplineContainer");
    if constexpr (IsLoading<Archive>) {
        // The old splines go before the read begins, so a read that fails afterwards does not
        // bring them back.
        splines.GameSplines.clear();
    }
    archive& make_nvp("GameSplines", splines.GameSplines);
}

}  // namespace map

namespace quadtree {

// Stores just the vertical extent of each leaf's box, its origin and size along y, packed as x and
// y of a vec2. The horizontal extent is not in the file, and the leaves are not created here, so
// the tree must be built before loading.
template <class Archive>
void serialize(Archive& archive, QuadTree<map::MapLeaf>& tree, unsigned int version) {
    common::CheckRecordVersion<QuadTree<map::MapLeaf>>(version, L"QuadTree");
    std::vector<math::vec2> boxes;
    if constexpr (!Archive::is_loading::value) {
        // Entries are identified only by their position, so loading relies on the tree numbering
        // its leaves the same way as when it was saved.
        for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
            const math::box& box = tree.GetLeaf(i).Box;
            boxes.emplace_back(box.Origin.y, box.Size.y);
        }
    }
    map::BareVector<math::vec2> stored(boxes, map::kMaxLeaves, L"a patch tree");
    archive& boost::serialization::make_nvp("Boxes", stored);
    if constexpr (Archive::is_loading::value) {
        // The stored count and the tree's leaf count may differ. With 16 entries and 4 leaves the
        // first 4 are applied and the rest ignored. With fewer entries than leaves, the remaining
        // boxes keep their extents.
        const std::size_t count = std::min(boxes.size(), static_cast<std::size_t>(tree.LeafCount()));
        for (std::size_t i = 0; i < count; ++i) {
            math::box& box = tree.GetLeaf(static_cast<std::int32_t>(i)).Box;
            box.Origin.y = boxes[i].x;
            box.Size.y = boxes[i].y;
        }
    }
}

}  // namespace quadtree

namespace render {

template <class Archive>
void serialize(Archive& archive, WaterDesc& water, unsigned int version) {
    common::CheckRecordVersion<WaterDesc>(version, L"WaterDesc");
    using boost::serialization::make_nvp;
    archive& make_nvp("Gradient", water.Gradient);
    archive& make_nvp("Bump", water.Bump);
    archive& make_nvp("Reflection", water.Reflection);
    // Named wrappers, since make_nvp cannot bind to a temporary. They store the values without
    // class information, and loading writes through them into the water description.
    auto speeds = math::Bare(water.BumpSpeeds);
    auto scales = math::Bare(water.BumpScales);
    archive& make_nvp("BumpSpeeds", speeds);
    archive& make_nvp("BumpScales", scales);
}

}  // namespace render

// The serialize templates are defined in this source file, so other sources can link only to the
// instances made here. A new record type needs a line in this list, or its users fail at link
// time.
#define MAP_RECORD_INSTANCES(Archive)                                                             \
    template void map::serialize(Archive&, map::MapInfoData&, unsigned int);                     \
    template void map::serialize(Archive&, map::MapInfo&, unsigned int);                         \
    template void map::serialize(Archive&, map::GameMap&, unsigned int);                         \
    template void map::serialize(Archive&, map::TerrainMap::BlendParams&, unsigned int);         \
    template void map::serialize(Archive&, map::TerrainLayerContainer&, unsigned int);           \
    template void map::serialize(Archive&, map::TerrainLayer&, unsigned int);                    \
    template void map::serialize(Archive&, map::DistanceModifier&, unsigned int);                \
    template void map::serialize(Archive&, map::GridMap&, unsigned int);                         \
    template void map::serialize(Archive&, map::GridCells&, unsigned int);                   \
    template void map::serialize(Archive&, map::SightMap&, unsigned int);                 \
    template void map::serialize(Archive&, map::Cell&, unsigned int);                            \
    template void map::serialize(Archive&, map::HeightMap&, unsigned int);                       \
    template void map::serialize(Archive&, map::HeightMap::WaterVariance&, unsigned int);        \
    template void map::serialize(Archive&, map::TerrainMap&, unsigned int);                      \
    template void map::serialize(Archive&, map::GameSpline&, unsigned int);                      \
    template void map::serialize(Archive&, map::GameSplineContainer&, unsigned int);             \
    template void quadtree::serialize(Archive&, quadtree::QuadTree<map::MapLeaf>&, unsigned int); \
    template void render::serialize(Archive&, render::WaterDesc&, unsigned int);

// One line for each concrete archive class. The derived archives need their own lines beside the
// boost ones, because serialize receives the archive under its most derived type. A new archive
// class has to be added here as well.
MAP_RECORD_INSTANCES(boost::archive::xml_oarchive)
MAP_RECORD_INSTANCES(boost::archive::xml_iarchive)
MAP_RECORD_INSTANCES(poly::CheckedXmlIArchive)
MAP_RECORD_INSTANCES(boost::archive::binary_oarchive)
MAP_RECORD_INSTANCES(poly::BinaryOArchive)
MAP_RECORD_INSTANCES(poly::CheckedBinaryIArchive)

#undef MAP_RECORD_INSTANCES
