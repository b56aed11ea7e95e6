// The one body of every fuzz program: the build names the reader (VHT_FUZZ_READER, from
// targets.txt), whose entry the readers' library (FuzzReaderEntries.cpp) holds.

#include <cstddef>
#include <cstdint>

#define VHT_FUZZ_ENTRY_OF(reader) Enter##reader
#define VHT_FUZZ_ENTRY(reader) VHT_FUZZ_ENTRY_OF(reader)

namespace fuzzentries {
void VHT_FUZZ_ENTRY(VHT_FUZZ_READER)(const std::uint8_t* data, std::size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzentries::VHT_FUZZ_ENTRY(VHT_FUZZ_READER)(data, size);
    return 0;
}
