#pragma once
// Damaged copies of a file for the readers' sweep tests: every truncation, every byte changed,
// every aligned 32-bit word set to a huge count, and for XML text every element cut after its
// name and every number replaced by NaN, infinity or 2^32-1. The address and undefined-behaviour
// builds try every case; the plain suite and the thread build try an even sample of each kind.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct DamagedCopy {
    std::string what;   // which damage, for the failure message ("byte 252 set to 0x39")
    std::string bytes;
};

// True in the address and undefined-behaviour builds, where the sweeps try every case.
bool FullSweeps();

// Cases of each kind the sampled sweeps try.
inline constexpr std::size_t SampledCasesPerKind = 64;

// One damage at a named place, for the regression cases: byte `at` set to `value`, or the
// aligned 32-bit word `word` (bytes 4×word..4×word+3, native order) set to `value`.
DamagedCopy ByteSet(const std::string& bytes, std::size_t at, char value);
DamagedCopy WordSet(const std::string& bytes, std::size_t word, std::uint32_t value);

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
// text, such as ini files, the numbers are set as in XML); past `denseLimit` places of a kind, an
// even sample of that many, for files too large to load that often in the sanitizer builds. The
// places are chosen before the bytes are copied: only the copies kept take memory.
std::vector<DamagedCopy> BinarySweep(const std::string& bytes, std::size_t denseLimit = 65536);
std::vector<DamagedCopy> XmlSweep(const std::string& text, std::size_t denseLimit = 65536);

// Keeps every case where FullSweeps(), an even sample of `SampledCasesPerKind` otherwise.
std::vector<DamagedCopy> Sample(std::vector<DamagedCopy> cases);

struct SweepLimits {
    std::chrono::milliseconds perCase{2000};   // a reader taking longer hangs on the damage
    // How far one case may raise the process's peak resident memory: a reader that makes what a
    // damaged count asks for, rather than what the bytes hold, passes it.
    std::size_t peakGrowth = std::size_t(256) << 20;
};

// The process's peak resident memory so far, in bytes.
std::size_t PeakResidentBytes();

// Runs `read`: true when it returns, false when it fails as a reader of the game's files fails on
// damage: with common::failure, with common::io_error for a file that cannot be read at all (an
// empty file cannot be mapped), or with the archive library's own refusal, which the archive
// files pass on (a bad header, XML text that is cut or does not parse). Anything else passes out.
bool ReadsOrFails(const std::function<void()>& read);

// Runs `load` on each case. `load` returns normally when the copy loads or fails in the reader's
// documented way (it catches that failure itself); anything else escaping it, or a case slower
// or hungrier than the limits, is recorded as a GoogleTest failure naming the case.
void RunSweep(const std::vector<DamagedCopy>& cases, const std::function<void(const std::string&)>& load,
              SweepLimits limits = {});

}  // namespace testsupport
