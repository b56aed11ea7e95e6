#pragma once
// Small system helpers: the current directory, offsetting runs of 16-bit indices, and binding a
// thread to the process's first processor.

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

std::wstring GetCurrentDirectory();

// destination[i] = min(source[i] + offset, 65535); the two may be the same array.
void AddSaturated16(std::uint16_t* destination, const std::uint16_t* source,
                    std::uint16_t offset, std::size_t count);

// Binds the calling thread to the lowest processor of the process affinity mask, so that the
// main thread and the input thread share one processor. Nothing on a single processor or when
// the mask cannot be read.
void BindToFirstProcessor();

}  // namespace common
