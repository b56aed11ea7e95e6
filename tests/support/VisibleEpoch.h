#pragma once
// One epoch with the fog of war's calls around it, in the order the mission loop makes them:
// the queued viewer changes before the epoch, the deferred ones and the changed terrain after.
// Every test or demo that runs epochs runs them through this.

#include <utility>

#include "GameComponents/map/VisibilityTracker.h"

namespace testsupport {

template <class Epoch>
void RunVisibleEpoch(map::VisibilityTracker& tracker, Epoch&& epoch) {
    tracker.ApplyChanges();
    std::forward<Epoch>(epoch)();
    tracker.MergeDeferredChanges();
    tracker.CheckTerrainChanges();
}

// An epoch in which no object lives: only the tracker's own steps.
inline void RunVisibleEpoch(map::VisibilityTracker& tracker) {
    RunVisibleEpoch(tracker, [] {});
}

}  // namespace testsupport
