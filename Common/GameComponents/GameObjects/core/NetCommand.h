#pragma once
// One player command as it crosses the turn queue, the network and replays: the same 28 bytes in
// memory, in turn packets and in recordings (little-endian, no padding). Types 1 to 6 are camera
// actions that never leave the machine; 7 and above are commands to the object `ObjectId`.
// The fields a type does not use are 0, but for the argument of a record the interface makes for
// a point, which is -1 (no target). The commands they become are CommandRecords.h's.

#include <cstdint>
#include <type_traits>

namespace network {

struct NetCommand {
    std::int32_t Type = 0;
    std::int32_t ObjectId = 0;
    std::int32_t Argument = 0;
    // Non-zero: appended behind the object's queued commands; zero: replaces them.
    std::int32_t Queue = 0;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    friend bool operator==(const NetCommand&, const NetCommand&) = default;
};

static_assert(sizeof(NetCommand) == 28, "the record travels and is stored byte for byte");
static_assert(std::is_trivially_copyable_v<NetCommand>);

// Records of types up to this one act on the local camera and interface only.
inline constexpr std::int32_t LastCameraCommand = 6;

}  // namespace network
