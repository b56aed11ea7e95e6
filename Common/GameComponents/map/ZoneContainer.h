#pragma once
// The mission's zones, ordered by Id, with the two indexes derived from them after every load:
// names to ids, and for each sector the id of the zone holding it. Nothing changes the zones at
// run time.

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameComponents/map/Zone.h"

namespace map {

class ZoneContainer {
public:
    struct ById {
        using is_transparent = void;
        bool operator()(const Zone& a, const Zone& b) const { return a.Id < b.Id; }
        bool operator()(const Zone& a, std::int32_t id) const { return a.Id < id; }
        bool operator()(std::int32_t id, const Zone& b) const { return id < b.Id; }
    };
    using ZoneSet = std::set<Zone, ById>;

    // No more zones than this are read from a record.
    static constexpr std::int32_t MaxZones = 1 << 16;

    // Null when no zone has the id.
    const Zone* FindZone(std::int32_t id) const;
    // -1 for an unknown name.
    std::int32_t GetZoneId(const std::wstring& name) const;
    // The zone whose Leaves hold the sector; null for none, or a leaf outside the table.
    const Zone* ZoneAtLeaf(std::int32_t leaf) const;
    // A name shared by zones names the one of lower Id.
    void RebuildNameIndex();
    // Sized from the map settings' MapSize, which must be read first; a sector listed by two
    // zones belongs to the higher Id.
    void RebuildSectorTable();
    void Clear();

    // "NextFreeId", "Zones"; reading rebuilds both indexes.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::int32_t NextFreeId = 0;  // kept and archived; the game never hands out ids
    ZoneSet Zones;

private:
    std::map<std::wstring, std::int32_t> m_names;
    std::vector<std::int32_t> m_sectors;
};

}  // namespace map

BOOST_CLASS_VERSION(map::ZoneContainer, 0)
