#pragma once
// One server of the network game list: the name its session announces and the instance GUID
// that tells two sessions of one name apart.

#include <array>
#include <cstdint>
#include <string>

struct ServerEntry {
    std::wstring Name;
    // The session's instance GUID as four 32-bit words.
    std::array<std::uint32_t, 4> Guid{};

    // The name is compared exactly, letter case included.
    bool operator==(const ServerEntry& other) const = default;
};
