/*
 * Keeps one set of objects in two orders: ByKind, cut into runs by the KindStart offsets, and ById
 * with the parallel id array m_ids. Insert and Remove change all four together, after Locate has
 * found the place in the kind's run by binary search. ByKind holds plain pointers, which stay
 * valid because ById holds a reference to the same objects.
 */
#include "GameComponents/map/ObjectBuckets.h"

#include <algorithm>

namespace map {

namespace {

template <class It>
It LowerBoundById(It first, It last, std::int32_t id) {
    return std::lower_bound(first, last, id,
                            [](const auto& object, std::int32_t wanted) {
                                return object->GetId() < wanted;
                            });
}

}  // namespace

// Compares addresses, not just ids: another object with the same kind and id counts as not
// indexed, though `p` then points at the one already there.
bool ObjectBuckets::Locate(const MapObject& object, std::size_t& p) const {
    const std::int32_t kind = object.GetKind();
    if (kind < 0 || kind >= KindCount) {
        return false;
    }
    const auto first = ByKind.begin() + KindStart[kind];
    const auto last = ByKind.begin() + KindStart[kind + 1];
    const auto at = LowerBoundById(first, last, object.GetId());
    p = static_cast<std::size_t>(at - ByKind.begin());
    return at != last && *at == &object;
}

bool ObjectBuckets::Insert(const MapObjectPtr& object) {
    std::size_t p = 0;
    const std::int32_t kind = object->GetKind();
    if (kind < 0 || kind >= KindCount || Locate(*object, p)) {
        return false;
    }
    ByKind.insert(ByKind.begin() + static_cast<std::ptrdiff_t>(p), object.get());
    // Later runs move up by one while the object's own run keeps its start: inserting kind 2
    // raises KindStart[3] to KindStart[7], the last being the total.
    for (std::int32_t k = kind + 1; k <= KindCount; ++k) {
        ++KindStart[k];
    }
    const std::int32_t id = object->GetId();
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    // ById goes first, as its position is computed from `at`, which the insertion into m_ids
    // invalidates.
    ById.insert(ById.begin() + (at - m_ids.begin()), object);
    m_ids.insert(at, id);
    return true;
}

bool ObjectBuckets::Remove(const MapObjectPtr& object) {
    std::size_t p = 0;
    if (!Locate(*object, p)) {
        return false;
    }
    ByKind.erase(ByKind.begin() + static_cast<std::ptrdiff_t>(p));
    for (std::int32_t k = object->GetKind() + 1; k <= KindCount; ++k) {
        --KindStart[k];
    }
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), object->GetId());
    ById.erase(ById.begin() + (at - m_ids.begin()));
    m_ids.erase(at);
    return true;
}

// Ids below 1 are answered without a search, so an object indexed under such an id is not found
// here.
MapObjectPtr ObjectBuckets::Find(std::int32_t id) const {
    if (id < 1) {
        return GetNullObject();
    }
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (at == m_ids.end() || *at != id) {
        return GetNullObject();
    }
    return ById[static_cast<std::size_t>(at - m_ids.begin())];
}

// Names have no index, so this walks the objects one by one.
MapObjectPtr ObjectBuckets::FindByName(const std::wstring& name) const {
    for (MapObject* object : ByKind) {
        if (object->GetName() == name) {
            return MapObjectPtr(object);
        }
    }
    return GetNullObject();
}

void ObjectBuckets::Clear() {
    ByKind.clear();
    ById.clear();
    m_ids.clear();
    // The offsets must fall to zero with the vectors, or ForKinds would index into an empty
    // ByKind.
    std::fill(std::begin(KindStart), std::end(KindStart), 0);
}

}  // namespace map
