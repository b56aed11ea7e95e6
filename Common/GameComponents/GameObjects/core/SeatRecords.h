#pragma once
// The count that tells the carriers their records of the members at their seats may be out of
// date. A carrier keeps, for each member at a model locator, what the frame needs to draw him
// (Cargo's seat records), taken at the count it saw; every write of what a record holds raises
// the count: boarding and leaving, a member's drawn placement, pose, model, desc, effects and
// flags that make him drawn or riding. One count for every carrier: such writes are rare beside
// the frames, and a carrier only takes its members again at its next frame.
//
// Main thread only, as the drawing and the epoch step are.

#include <cstdint>

namespace objects {

class SeatRecords {
public:
    static std::uint64_t Revision() { return s_revision; }
    static void Changed() { ++s_revision; }

private:
    static inline std::uint64_t s_revision = 1;
};

}  // namespace objects
