#pragma once
// Damaged copies of a file for the readers' sweep tests: every truncation, every byte changed,
// every aligned 32-bit word set to a huge count, and for XML text every element cut after its
// name and every number replaced by NaN, infinity or 2^32-1. The sanitizer builds try every
// case; the plain suite tries an even sample of each kind, so that it stays fast.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct DamagedCopy {
    std::string what;   // which damage, for the failure message ("byte 252 set to 0x39")
    std::string bytes;
};

// True in the sanitizer builds, where the sweeps try every case.
bool FullSweeps();

// Cases of each kind the plain suite tries (the sanitizer builds try them all).
inline constexpr std::size_t SampledCasesPerKind = 64;

// Cuts at every length below the file's (an even sample of them past `denseLimit` lengths).
std::vector<DamagedCopy> Truncations(const std::string& bytes, std::size_t denseLimit = 65536);
// Every byte replaced by its complement.
std::vector<DamagedCopy> ChangedBytes(const std::string& bytes, std::size_t denseLimit = 65536);
// Every aligned 32-bit word set to 0xFFFFFFFF, 0x7FFFFFFF and 0x10000000.
std::vector<DamagedCopy> HugeWords(const std::string& bytes, std::size_t denseLimit = 65536);
// XML text: every element cut right after its name, every number set to "nan", "inf" and
// "4294967295".
std::vector<DamagedCopy> XmlDamage(const std::string& text);

// The binary kinds together, and the XML kinds with truncations and changed bytes (for other
// text, such as ini files, the numbers are set as in XML). A reader that takes long over each
// copy of a large file lowers `denseLimit`, the positions each kind tries.
std::vector<DamagedCopy> BinarySweep(const std::string& bytes, std::size_t denseLimit = 65536);
std::vector<DamagedCopy> XmlSweep(const std::string& text, std::size_t denseLimit = 65536);

// Keeps every case in the sanitizer builds, an even sample of `SampledCasesPerKind` otherwise.
std::vector<DamagedCopy> Sample(std::vector<DamagedCopy> cases);

struct SweepLimits {
    std::chrono::milliseconds perCase{2000};   // a reader taking longer hangs on the damage
};

// Runs `load` on each case. `load` returns normally when the copy loads or fails in the reader's
// documented way (it catches that failure itself); anything else escaping it, or a case slower
// than the limit, is recorded as a GoogleTest failure naming the case.
void RunSweep(const std::vector<DamagedCopy>& cases, const std::function<void(const std::string&)>& load,
              SweepLimits limits = {});

}  // namespace testsupport
