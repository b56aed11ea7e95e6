/*
 * Hands each fuzz input unchanged to the mesh archive reader.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReadMeshArchive(data, size);
    return 0;
}
