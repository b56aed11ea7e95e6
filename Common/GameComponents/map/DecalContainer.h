#pragma once
// The map's ground decals: the registry of decal descriptions (the ".dcd" files of "Decals/",
// by file name), the decals the map maker placed (read with their cut meshes from the map's
// "decals.dat"), the decals made during play (which saved games keep), the queue of play-time
// decals still to be cut from the ground, and for every patch leaf the decals filed on it, from
// which the render cache draws those of the visible leaves.
//
// Cutting is the costly part, so play-time decals wait in Pending: those whose leaf was in view
// when queued (urgent) ahead of the others, each part first in, first out. ProcessQueue works
// the queue off within TimeBudget seconds per call, measured with the performance counter, and
// not at all while Suspended (the game sets it in frames that run epochs). The map maker's
// decals stay until the map is cleared; of the play-time ones the newest MaxGameDecals stay, each
// new one past that retiring the oldest, so that the ground of a long battle costs a frame no
// more than a short one's. Nothing here reaches the simulation.
//
// Description names are registry keys and come from scripts, saved games and "decals.dat": a
// name is one file-name component (not empty, no separator, no "." or "..", no ':'), else
// GetDesc refuses it as it refuses a file that does not load.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalDesc.h"

namespace boost::archive {
class binary_oarchive;
}
namespace poly {
class BinaryOArchive;
class CheckedBinaryIArchive;
}

namespace map {

class GameMap;
class MapRenderCache;

// The operations taking a GameMap take the map that holds this container: they cut through
// GameMap::CutDecal and file through GameMap::FileDecal, which files into the map's Decals.
class DecalContainer {
public:
    struct Entry {
        Decal* Item;
        std::int32_t Leaf;  // patch-tree leaf index
    };
    using Queue = std::list<Entry>;

    // Empty and Suspended.
    DecalContainer();
    DecalContainer(const DecalContainer&) = delete;
    DecalContainer& operator=(const DecalContainer&) = delete;
    ~DecalContainer();

    // Every ".dcd" file of "Decals/" loaded into the registry (an entry already there stays);
    // a file that does not load is passed over without a message.
    void LoadDescs();
    // The registry's entry, loaded from its file when absent. A name that is no file-name
    // component, or whose file does not load, throws common::failure "Invalid decal desc %s"
    // and leaves no entry.
    const DecalDesc& GetDesc(const std::wstring& name);
    // A new play-time decal, not yet cut or queued; GetDesc's failure passes out.
    Decal* CreateDecal(const std::wstring& name, const math::vec3& position, float size, float rotation);
    void QueueDecal(Decal* decal, std::int32_t leaf, bool urgent);
    // The oldest play-time decals beyond MaxGameDecals leave the queue, their leaves and the
    // container; the map's render cache is rebuilt without those it drew.
    void RetireOldGameDecals(GameMap& map);
    void AddToLeaf(Decal* decal, std::int32_t leaf);
    void AppendLeafDecals(std::int32_t leaf, MapRenderCache& cache) const;
    // Cuts and files at once every queued decal whose leaf is in view; the rest stay queued,
    // in order, all of them non-urgent from now on.
    void FileVisibleDecals(GameMap& map);
    // Cuts and files queued decals from the front until the budget is spent (at least one per
    // call), handing those in view to `cache` (null: nothing is drawn yet). A call that has
    // handed over a decal ends at the first one out of view, which is filed and leaves the
    // queue all the same.
    void ProcessQueue(GameMap& map, MapRenderCache* cache);
    // The decals of the binary archive file `name` of `context`, with their meshes, filed on
    // their leaves; none when the file is not there. A decal whose description or record is
    // refused is skipped (with a log line) and the next read; a file that fails otherwise
    // leaves no map decal at all (with a log line).
    void LoadMapDecals(GameMap& map, const std::wstring& name, const poly::PolyContext& context);
    // Saved games: GameDecals as "Count", then "Desc" and "Decal" for each, the layout of
    // "decals.dat"; reading appends to GameDecals and files them, as LoadMapDecals does.
    void SaveGameDecals(boost::archive::binary_oarchive& archive) const;
    void SaveGameDecals(poly::BinaryOArchive& archive) const;
    void LoadGameDecals(GameMap& map, poly::CheckedBinaryIArchive& archive);
    // Empties everything and sets Suspended.
    void Clear();

    std::map<std::int32_t, common::GrowArray<Decal>> LeafDecals;  // not owning
    std::map<std::wstring, DecalDesc> Descs;
    std::vector<std::unique_ptr<Decal>> MapDecals;
    std::vector<std::unique_ptr<Decal>> GameDecals;
    Queue Pending;
    Queue::iterator Cursor;  // first non-urgent entry, or the end
    float TimeBudget = 0.0f;  // seconds per ProcessQueue call
    static constexpr std::size_t MaxGameDecals = 64;
    bool Suspended = true;

private:
    // Reads "Count" decals into `into`; on a failure outside a single decal, the decals read
    // by this call leave the leaves and `into` again, and the failure passes out.
    template <class Archive>
    void ReadDecals(GameMap& map, Archive& archive, std::vector<std::unique_ptr<Decal>>& into);
    void RemoveFromLeaves(std::vector<const Decal*> decals);
};

}  // namespace map
