#pragma once
// The sorted index of map objects behind every object set of the map and the object manager's
// registry. Objects lie in one vector in runs by kind, each run ascending by id, so that every
// walk over a range of kinds visits objects in the same order on every peer; a second vector
// by id alone holds the references that keep indexed objects alive, and an array of their ids
// beside it answers lookups.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameComponents/map/MapObject.h"

namespace map {

class ObjectBuckets {
public:
    // Indexed objects are of kinds 0..6.
    static constexpr std::int32_t KindCount = 7;
    // In the queries' kind ranges: from the first or to the last kind.
    static constexpr std::int32_t AllKinds = 9;

    // A kind a query's range may start or end at.
    static bool IsRangeKind(std::int32_t kind) { return (kind >= 0 && kind < KindCount) || kind == AllKinds; }

    // A copy indexes the same objects and holds references of its own.
    ObjectBuckets() = default;

    // False when the object is indexed already, or is of no indexed kind (the null object).
    bool Insert(const MapObjectPtr& object);
    // False when the object is not indexed.
    bool Remove(const MapObjectPtr& object);
    // The object with that id, else the null object.
    MapObjectPtr Find(std::int32_t id) const;
    // The first object with exactly that name in kind-then-id order, else the null object.
    MapObjectPtr FindByName(const std::wstring& name) const;
    void Clear();

    std::size_t Size() const { return ById.size(); }
    // Whether the object is indexed, and where in ByKind.
    bool Holds(const MapObject& object, std::size_t& p) const { return Locate(object, p); }
    // Visits the objects of kinds first..last in the index's order.
    template <class Visit>
    void ForKinds(std::int32_t first, std::int32_t last, const Visit& visit) const {
        for (std::int32_t i = KindStart[first]; i < KindStart[last + 1]; ++i) {
            visit(ByKind[static_cast<std::size_t>(i)]);
        }
    }

    // The run of ByKind holding kinds first..last (both IsRangeKind).
    std::pair<std::size_t, std::size_t> KindRun(std::int32_t first, std::int32_t last) const {
        const std::int32_t from = first == AllKinds ? 0 : KindStart[first];
        const std::int32_t to = last == AllKinds ? KindStart[KindCount] : KindStart[last + 1];
        return {static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(from, to))};
    }

    // KindStart[k] is the index in ByKind of kind k's first object; KindStart[7] is the number
    // of objects. First, beside what a sector keeps in front of its index (ObjectLeaf).
    std::int32_t KindStart[KindCount + 1] = {};
    std::vector<MapObject*> ByKind;  // runs by kind, each ascending by id
    std::vector<MapObjectPtr> ById;  // ascending by id

private:
    // ById's ids in its order (an indexed object's id is fixed), which lookups search without
    // reaching into an object.
    std::vector<std::int32_t> m_ids;

    // Whether the object is indexed; `p` is where it is or would go in its kind's run. False
    // for an object of no indexed kind, leaving `p` alone.
    bool Locate(const MapObject& object, std::size_t& p) const;
};

}  // namespace map
