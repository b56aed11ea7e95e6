#pragma once
// The fog of war: which 8 x 8 unit cells of the map each player's units can see. Viewers are
// registered by object id and their changes are queued per viewer, one change each, both in id
// order, so that every peer applies them alike. The map does not know the players, so they are
// named by id.
//
// Each viewer owns a square stamp of the cells it sees, cast as lines of sight over the map's
// sight grid; a player's map counts, per cell, the stamps that see it. Changes reported during an
// epoch take effect at the start of the next one (ApplyChanges); a range grows or shrinks by one
// cell per epoch, the rest of such a change waiting in the deferred list.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"
#include "GameComponents/map/GridMap.h"

namespace map {

class MapObject;

// One registered viewer and the stamp it counts for its player.
struct LocalVisibilityMap {
    LocalVisibilityMap() = default;
    // A viewer of range 0 at a cell.
    LocalVisibilityMap(std::int32_t objectId, std::int32_t playerId, std::int32_t cellX,
                       std::int32_t cellZ, float eyeHeight, std::uint32_t flags)
        : ObjectId(objectId), PlayerId(playerId), CellX(cellX), CellZ(cellZ),
          EyeHeight(eyeHeight), Flags(flags) {}

    std::int32_t ObjectId = 0;
    std::int32_t PlayerId = 0;  // the owner when it registered
    std::int32_t CellX = 0;
    std::int32_t CellZ = 0;
    float EyeHeight = 0.0f;
    std::uint32_t Flags = 0;
    std::int32_t Range = 0;  // cells
    float NearDistance = 0.0f;
    std::int32_t Side = 1;    // 2 Range + 1
    std::int32_t Centre = 0;  // the stamp byte of the viewer's own cell
    float SectorFrom = 0.0f;
    float SectorTo = 0.0f;
    // Side x Side bytes, rows by z: 0 unseen, 1 seen, 4 view used up, 8 below the line of
    // sight, 9 the first cell behind a crest (seen).
    std::vector<std::uint8_t> Stamp = std::vector<std::uint8_t>(1, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> SectorRays;
};

class VisibilityTracker {
public:
    using Viewer = LocalVisibilityMap;

    // A viewer's flags hold its view level in bits 0-2 and these.
    static constexpr std::uint32_t ViewerQueued = 0x40;
    static constexpr std::uint32_t ViewerUncounted = 0x80;
    static constexpr std::uint32_t LevelBits = 0x7;
    // A change's flags hold a new view level in bits 0-2 and these.
    static constexpr std::uint32_t ChangeRemove = 0x20;
    static constexpr std::uint32_t ChangeCell = 0x40;
    static constexpr std::uint32_t ChangeRangeStep = 0x80;
    static constexpr std::uint32_t ChangeSector = 0x100;
    static constexpr std::uint32_t ChangeRecompute = 0x200;
    static constexpr std::uint32_t ChangeRangeNow = 0x400;

    struct Change {
        std::int32_t ObjectId = 0;
        std::uint32_t Flags = 0;
        std::int32_t CellX = 0;
        std::int32_t CellZ = 0;
        float EyeHeight = 0.0f;
        std::int32_t Range = 0;  // the target
        float NearDistance = 0.0f;
        float SectorFrom = 0.0f;
        float SectorTo = 0.0f;
    };

    // The ray end points of one range, listed once round the circle from (+r, 0) through
    // (0, +r), and the disc they bound.
    struct RangeTemplate {
        std::vector<std::pair<std::int32_t, std::int32_t>> Ends;
        std::vector<std::uint8_t> Mask;  // (2r + 1) squared, rows by z
    };

    struct PlayerMap {
        std::int32_t PlayerId = 0;
        std::vector<std::int32_t> Counters;  // S x S; a cell is seen while its counter is not 0
    };

    // Texel rectangle, exclusive at right and bottom.
    struct Rect {
        std::int32_t X0 = 0;
        std::int32_t Z0 = 0;
        std::int32_t X1 = 0;
        std::int32_t Z1 = 0;
        bool operator==(const Rect&) const = default;
    };

    // The line-of-sight classes of a cell.
    static constexpr std::uint8_t SeenCell = 1;
    static constexpr std::uint8_t UsedUpCell = 4;
    static constexpr std::uint8_t BelowSightCell = 8;

    // The fog texture's pixel format: 4-byte texels, of which the fog writes byte 0.
    static constexpr std::int32_t FogTextureFormat = 21;

    // Sizes the grid to the map settings' MapSize: N cells a side, S with the border.
    void SetMapSize();
    // The grid whose sight map the lines of sight read and whose changed cells it refreshes;
    // without one the map is flat and clear.
    void SetSightMap(GridMap* grid) { Sight = grid; }
    // The cell of a world x (column) or z (row): 1..N on the map, 0 and S - 1 the border; a
    // non-finite coordinate gives 0.
    std::int32_t CellOf(float c) const;

    // The path-grid cell (x, z) changed its sight: records the visibility cell holding it.
    void AddChangedCell(std::int32_t x, std::int32_t z);

    // An N x N texture of one level; nothing while the tracker has no cells.
    void CreateFogTexture();
    void ReleaseFogTexture();
    // Null while there is none.
    render::TexturePtr GetWarFogTexture() const { return FogTexture; }

    // Drops the player maps, the viewers, their queued and deferred changes and the changed
    // cells.
    void Clear();

    // Mission start: one empty map per player id, in the manager's order; the current
    // player's is shown.
    void InitPlayers(const std::vector<std::int32_t>& playerIds, std::int32_t currentPlayerId);
    // After every object has registered: every change at once, then the whole fog.
    void StartMission();
    // Before an epoch: the queued changes in id order; unfinished gradual ones are deferred.
    // Throws common::failure for a viewer whose player has no map.
    void ApplyChanges();
    // As ApplyChanges with every range set at once and nothing deferred.
    void ApplyAllChanges();
    // After an epoch: the deferred changes go back to the queue under what was queued since.
    void MergeDeferredChanges();
    // After an epoch: the viewers whose stamps cover a cell whose sight changed recompute.
    void CheckTerrainChanges();

    // Registers the object as a viewer of its owner, its view growing from nothing to `viewRange`
    // a cell per epoch. A neutral object (player 0) is not registered; a viewer whose removal is
    // still pending registers again, under its present owner. Throws common::failure when a new
    // viewer's id already has a change queued, or the old owner has no map.
    void AddObject(const MapObject& object, std::uint32_t viewLevel, float viewRange,
                   float nearDistance, const math::vec3& position, float eyeOffset);
    // The viewer goes at the next application, or after shrinking to nothing when gradual.
    void RemoveObject(const MapObject& object, bool gradual);
    // The object's viewer, if it has one, moves to the cell of `position` at the next
    // application of changes, its eye `eyeOffset` above the position; moving back to its own
    // cell cancels that. Height alone queues nothing.
    void UpdateObjectCell(const MapObject& object, const math::vec3& position, float eyeOffset);
    void SetObjectViewRange(const MapObject& object, float viewRange, float nearDistance,
                            bool gradual);
    // Levels: 1 the whole disc, 2 lines of sight all round, 4 only within the sector.
    void SetObjectViewLevel(const MapObject& object, std::uint32_t level);
    // The sector (level 4) of half angle `halfAngle` about `direction`, in radians.
    void SetObjectViewSector(const MapObject& object, float direction, float halfAngle);

    // Whether the player sees the position's cell; false outside the grid or for a player
    // without a map.
    bool IsVisible(const math::vec3& position, std::int32_t playerId) const;
    // The class of the cell of `to` seen from `from` (eye at from's height): 1 seen, 4 view used
    // up, 8 below the line of sight, 9 just behind a crest. The cells are clamped into the grid.
    std::int32_t CheckLineOfSight(const math::vec3& from, const math::vec3& to) const;
    // Shows the player's map (none for a player without one) and redraws the fog.
    void SetCurrentPlayer(std::int32_t playerId);

    // Adds the stamp's seen cells to the counters, or takes them away.
    void AddStamp(const Viewer& viewer, PlayerMap& playerMap);
    void RemoveStamp(const Viewer& viewer, PlayerMap& playerMap);
    // Casts the viewer's stamp at its cell; false (and the viewer marked uncounted) when the
    // stamp square misses the grid.
    bool ComputeStamp(Viewer& viewer);
    void SelectSectorRays(Viewer& viewer);
    const RangeTemplate& GetRangeTemplate(std::int32_t r);

    // Queues a texel rectangle to redraw, merged with a listed one it overlaps by more than a
    // cell both ways.
    void AddDirtyRect(const Rect& rect);
    // Every texel of the shown map; empties the dirty list.
    void RebuildFogTexture();
    // Whether every fog texel that the filtered reads of points inside [x0, x1] x [z0, z1] (world
    // x and z) can reach held 255, fully seen, when the texture was last written: a draw whose
    // points all lie there reads the fog as clear at every pixel. False before the texture's
    // first writing and for a box that is not finite.
    bool IsSeenThroughout(float x0, float z0, float x1, float z1) const;
    // The dirty rectangles only; empties the list.
    void UpdateFogTexture();

    // Null when the object has no viewer / no change queued.
    Viewer* FindViewer(std::int32_t objectId);
    Change* FindChange(std::int32_t objectId);
    PlayerMap* FindPlayerMap(std::int32_t playerId);
    const PlayerMap* GetShownMap() const { return Shown; }

    std::map<std::int32_t, RangeTemplate> RangeTemplates;
    GridMap::VMCellSet ChangedCells;
    std::vector<Change> Changes;   // ascending by object id, one per viewer at most
    std::vector<Change> Deferred;  // in the order deferred
    std::int32_t N = 0;
    std::int32_t S = 0;
    float H = 0.0f;
    std::vector<Viewer> Viewers;  // ascending by object id
    render::TexturePtr FogTexture;
    std::map<std::int32_t, PlayerMap> PlayerMaps;
    std::vector<Rect> DirtyRects;

private:
    // The viewer's change, queued empty when it has none.
    Change& QueueChange(Viewer& viewer);
    // Drops the viewer's change once nothing is left in it.
    void DropIfEmpty(Viewer& viewer);
    // The viewer of an object still registered: none once its removal is queued.
    Viewer* FindLiveViewer(const MapObject& object);
    bool RemovalPending(std::int32_t objectId);
    void Apply(bool allAtOnce);
    void SetRange(Viewer& viewer, std::int32_t r);
    void CastRays(Viewer& viewer, bool fits);
    void ChangeStamp(const Viewer& viewer, PlayerMap& playerMap, std::int32_t sign);
    GridMap::VMCell SightAt(std::int32_t x, std::int32_t z) const;
    // Writes the rectangle's texels and keeps their bytes in WrittenFog.
    void WriteFog(const Rect& rect, std::uint8_t* texels, std::int32_t pitch, std::int32_t bpp);
    template <class Write>
    void WithFogTexels(Write write);

    GridMap* Sight = nullptr;
    PlayerMap* Shown = nullptr;
    // N x N, rows by z: the fog byte of each texel as last written to the texture (0 before).
    std::vector<std::uint8_t> WrittenFog;
    // (N + 1) x (N + 1) running counts of WrittenFog's texels under 255, made again on the first
    // question after a writing.
    mutable std::vector<std::int32_t> UnseenSums;
    mutable bool SumsStale = true;
};

}  // namespace map
