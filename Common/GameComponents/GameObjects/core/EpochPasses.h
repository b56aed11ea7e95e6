#pragma once
// The epoch step's two passes over a run of the map's objects, every one a game object: first
// each applies its changes, then each lives the epoch (a towed unit lives its tractor first,
// which then lives no second time). The objects lie in records of their own, so a pass over
// thousands of them would wait on memory at every object: each pass asks for the front of the
// object some places ahead, and for the states of the one half as far ahead (its front is in
// the cache by then), before it visits the current one. The prefetches are hints only: the
// visits, their order and what they do stay as they are.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/map/MapObject.h"

namespace objects {

namespace epochpasses {

// How far ahead a pass asks for an object's front, and for its states.
constexpr std::ptrdiff_t kFrontAhead = 8;
constexpr std::ptrdiff_t kStatesAhead = kFrontAhead / 2;
// The front the passes read: the flags, the queues, the lived epoch and the published motion
// (GameObject.h keeps them together in the object's first two lines).
constexpr std::size_t kFrontBytes = 128;
// The state records a pass asks for at most, from the current state on.
constexpr std::size_t kMaxStateBytes = 1024;

// Inline always: the compiler finds that a function which only prefetches has no effect, and
// drops a call of it that it has not inlined yet.
[[gnu::always_inline]] inline void PrefetchBytes(const void* at, std::size_t bytes) {
    const char* const begin = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(begin + offset);
    }
    __builtin_prefetch(begin + bytes - 1);
}

// Visits [begin, end) in order with the objects ahead asked for; states(object) names the
// part of the states the visit reads, as (address, bytes).
template <class States, class Visit>
void ForEachAhead(map::MapObject* const* begin, map::MapObject* const* end, const States& states,
                  const Visit& visit) {
    for (map::MapObject* const* at = begin; at != end; ++at) {
        const std::ptrdiff_t left = end - at;
        if (left > kFrontAhead) {
            PrefetchBytes(static_cast<const GameObject*>(at[kFrontAhead]), kFrontBytes);
        }
        if (left > kStatesAhead) {
            const auto [address, bytes] = states(static_cast<const GameObject&>(*at[kStatesAhead]));
            PrefetchBytes(address, bytes);
        }
        visit(static_cast<GameObject&>(**at));
    }
}

// The passes' parts of the states below are objects of types of their own rather than
// functions: a function passed to ForEachAhead is a pointer, which its loop would call for
// every object where it keeps the loop out of line.

// What ApplyChanges reads of the states: both of them, from the current one on (the leaf keeps
// them side by side), found where the family template placed them.
struct AppliedStatesOf {
    std::pair<const void*, std::size_t> operator()(const GameObject& object) const {
        const GameObjectState* const placedCurrent = object.PlacedCurrentState();
        const GameObjectState* const placedNext = object.PlacedNextState();
        const char* const current =
            reinterpret_cast<const char*>(placedCurrent != nullptr ? placedCurrent : &object.CurrentState());
        const char* const next =
            reinterpret_cast<const char*>(placedNext != nullptr ? placedNext : &object.NextState());
        const std::ptrdiff_t span = next - current + static_cast<std::ptrdiff_t>(sizeof(GameObjectState));
        const std::size_t bytes = span > 0 && static_cast<std::size_t>(span) <= kMaxStateBytes
                                      ? static_cast<std::size_t>(span)
                                      : sizeof(GameObjectState);
        return {current, bytes};
    }
};
inline constexpr AppliedStatesOf AppliedStates{};

// What Live reads besides the front: the next state's epoch, which every Live stamps. Asking for
// both states here measured slower, and so did asking for the queues' front commands.
struct LivedStatesOf {
    std::pair<const void*, std::size_t> operator()(const GameObject& object) const {
        const GameObjectState* const next = object.PlacedNextState();
        return {&(next != nullptr ? *next : object.NextState()).Epoch, sizeof(std::int32_t)};
    }
};
inline constexpr LivedStatesOf LivedStates{};

}  // namespace epochpasses

// Every object's ApplyChanges: it copies its next state over its current one, both of which
// are asked for.
inline void ApplyChangesPass(map::MapObject* const* begin, map::MapObject* const* end) {
    epochpasses::ForEachAhead(begin, end, epochpasses::AppliedStates,
                              [](GameObject& object) { object.ApplyChanges(); });
}

// Every object's Live of the epoch that has not lived it yet, with what LivedStates names asked
// for ahead.
inline void LivePass(map::MapObject* const* begin, map::MapObject* const* end, std::int32_t epoch) {
    epochpasses::ForEachAhead(
        begin, end, epochpasses::LivedStates,
        [epoch](GameObject& object) {
            if (!object.HasLived(epoch)) {
                object.Live(epoch);
            }
        });
}

}  // namespace objects
