// The one body of every fuzz program: the build names the reader (VHT_FUZZ_READER, from
// targets.txt).

#include <cstddef>
#include <cstdint>

#include "tests/support/FuzzGameReaders.h"
#include "tests/support/FuzzNetworkReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::VHT_FUZZ_READER(data, size);
    return 0;
}
