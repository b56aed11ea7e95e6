/*
 * Answers zone lookups by id, name and sector from one ordered set and two derived indexes. The
 * indexes hold ids rather than pointers, so a sector lookup ends in a search of the set. Both go
 * stale when the set changes and have to be rebuilt then.
 */
#include "GameComponents/map/ZoneContainer.h"

#include <algorithm>

#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

namespace {

// The sector table never outgrows the deepest object tree.
constexpr std::int32_t kMaxSectorsPerSide = 1 << quadtree::MaxDepth;

}  // namespace

const Zone* ZoneContainer::FindZone(std::int32_t id) const {
    const auto zone = Zones.find(id);
    return zone != Zones.end() ? &*zone : nullptr;
}

std::int32_t ZoneContainer::GetZoneId(const std::wstring& name) const {
    const auto entry = m_names.find(name);
    return entry != m_names.end() ? entry->second : -1;
}

const Zone* ZoneContainer::ZoneAtLeaf(std::int32_t leaf) const {
    // A negative entry marks a sector that no zone lists.
    if (leaf < 0 || static_cast<std::size_t>(leaf) >= m_sectors.size() || m_sectors[leaf] < 0) {
        return nullptr;
    }
    return FindZone(m_sectors[leaf]);
}

void ZoneContainer::RebuildNameIndex() {
    m_names.clear();
    for (const Zone& zone : Zones) {
        // The set runs in ascending Id and emplace keeps an existing entry, so the lowest Id wins.
        m_names.emplace(zone.Name, zone.Id);
    }
}

void ZoneContainer::RebuildSectorTable() {
    const std::int32_t n = std::clamp(
        math::TruncateToInt32(MapInfo::Instance().MapSize / ObjectQuadTree::SectorSize), 0,
        kMaxSectorsPerSide);
    // The table is square: 4 sectors per side give 16 entries.
    m_sectors.assign(static_cast<std::size_t>(n) * n, -1);
    for (const Zone& zone : Zones) {
        for (const std::int32_t leaf : zone.Leaves) {
            if (leaf >= 0 && static_cast<std::size_t>(leaf) < m_sectors.size()) {
                // Plain assignment lets later zones, those of higher Id, overwrite earlier ones.
                m_sectors[leaf] = zone.Id;
            }
        }
    }
}

void ZoneContainer::Clear() {
    Zones.clear();
    m_names.clear();
    m_sectors.clear();
    NextFreeId = 0;
}

}  // namespace map
