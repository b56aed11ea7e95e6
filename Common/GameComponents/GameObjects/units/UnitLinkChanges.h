#pragma once
// A count of the changes made to the units' parent and child links, for what is worked out from
// a chain of linked units and kept: a result taken at one count holds while the count stays.
// Every write of a unit's Parent or Child counts one (the link setters do; code that writes the
// links directly calls NoteUnitLinksChanged). The count is shared by every game in the process,
// so a change in one only makes the others work their results out again.

#include <atomic>
#include <cstdint>

namespace objects {

inline std::atomic<std::uint64_t> UnitLinkChangeCount{1};

inline std::uint64_t UnitLinkChanges() { return UnitLinkChangeCount.load(std::memory_order_relaxed); }
inline void NoteUnitLinksChanged() { UnitLinkChangeCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace objects
