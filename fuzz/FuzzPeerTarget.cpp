// The body of the fuzz programs of the peer layer's own readers, which need only the platform
// library: the build names the reader (VHT_FUZZ_READER, from targets.txt).

#include <cstddef>
#include <cstdint>

#include "tests/support/FuzzPeerReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::VHT_FUZZ_READER(data, size);
    return 0;
}
