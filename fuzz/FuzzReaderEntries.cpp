// The game's readers for the fuzz programs, compiled once: an entry for each reader of
// targets.txt (the list the build writes into FuzzReaderList.h), which each program calls.

#include <cstddef>
#include <cstdint>

#include "tests/support/FuzzGameReaders.h"
#include "tests/support/FuzzNetworkReaders.h"

#define VHT_FUZZ_READER_ENTRY(reader)                                  \
    void Enter##reader(const std::uint8_t* data, std::size_t size) { \
        fuzz::reader(data, size);                                      \
    }

namespace fuzzentries {
#include "fuzz/FuzzReaderList.h"
}
