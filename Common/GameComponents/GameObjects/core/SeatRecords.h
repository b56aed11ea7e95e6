#pragma once
// The count that tells the frame what it kept of the objects may be out of date. A carrier keeps,
// for each member at a model locator, what the frame needs to draw him (Cargo's seat records),
// taken at the count it saw; a unit whose frame step left it at rest runs no step until the
// count moves (Unit::UpdateAnimationNow). Every write of what those read raises the count:
// boarding and leaving, a drawn placement, a pose, a model, a desc, effects started, retired or
// traced anew, flags that make a member drawn or riding, and each object's epoch (its state
// applied and its Live), its placements set outside the epoch (SetCurrentTransformation,
// SetTransformation, a hull placed). One count for every object: such writes come between the
// frames, the epoch's once an epoch, and what a frame kept is only taken again at its next frame.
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
