#pragma once
// The fog of war: which 8 x 8 unit cells of the map each player's units can see. Viewers are
// registered by object id and their changes are queued per viewer, one change each, both in id
// order, so that every peer applies them alike. The map does not know the players, so they are
// named by id.
//
// What is here is what the game map calls: sizing to the map, the cells whose sight changed,
// the fog texture as a drawing resource, emptying, and a moved object's new cell.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"
#include "GameComponents/map/GridMap.h"

namespace map {

class MapObject;

class VisibilityTracker {
public:
    // A viewer's flags hold its view level in bits 0-2 and this: a change is queued.
    static constexpr std::uint32_t ViewerQueued = 0x40;
    // A change's bit for a new cell and eye height.
    static constexpr std::uint32_t ChangeCell = 0x40;

    struct Viewer {
        std::int32_t ObjectId = 0;
        std::int32_t PlayerId = 0;
        std::int32_t CellX = 0;
        std::int32_t CellZ = 0;
        float EyeHeight = 0.0f;
        std::uint32_t Flags = 0;
    };

    struct Change {
        std::int32_t ObjectId = 0;
        std::uint32_t Flags = 0;
        std::int32_t CellX = 0;
        std::int32_t CellZ = 0;
        float EyeHeight = 0.0f;
    };

    // The fog texture's pixel format: one byte per texel.
    static constexpr std::int32_t FogTextureFormat = 21;

    // Sizes the grid to the map settings' MapSize: N cells a side, S with the border.
    void SetMapSize();
    // The cell of a world x (column) or z (row): 1..N on the map, 0 and S - 1 the border.
    std::int32_t CellOf(float c) const;

    // The path-grid cell (x, z) changed its sight: records the visibility cell holding it.
    void AddChangedCell(std::int32_t x, std::int32_t z);

    // An N x N texture of one level; nothing while the tracker has no cells.
    void CreateFogTexture();
    void ReleaseFogTexture();
    // Null while there is none.
    render::TexturePtr GetWarFogTexture() const { return FogTexture; }

    // Drops the viewers, their queued changes and the changed cells.
    void Clear();

    // The object's viewer, if it has one, moves to the cell of `position` at the next
    // application of changes, its eye `eyeOffset` above the position; moving back to its own
    // cell cancels that. Height alone queues nothing.
    void UpdateObjectCell(const MapObject& object, const math::vec3& position, float eyeOffset);

    // Null when the object has no viewer / no change queued.
    Viewer* FindViewer(std::int32_t objectId);
    Change* FindChange(std::int32_t objectId);

    std::vector<Viewer> Viewers;  // ascending by object id
    std::vector<Change> Changes;  // ascending by object id, one per viewer at most
    GridMap::VMCellSet ChangedCells;
    std::int32_t N = 0;
    std::int32_t S = 0;
    float H = 0.0f;
    render::TexturePtr FogTexture;

private:
    // The viewer's change, queued empty when it has none.
    Change& QueueChange(Viewer& viewer);
    // Drops the viewer's change once nothing is left in it.
    void DropIfEmpty(Viewer& viewer);
};

}  // namespace map
