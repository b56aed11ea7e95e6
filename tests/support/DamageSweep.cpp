/*
 * Turns one good file image into many damaged ones and runs a loader over them, reporting
 * misbehaviour as GoogleTest failures. Each generator first lists the places it could damage,
 * thins that list, and only then copies the bytes for the places kept. The single-kind functions
 * keep all the places chosen, while the two sweeps join several kinds and cut each to a fixed
 * sample unless the build runs full sweeps. RunSweep takes the resulting list and checks every
 * case for escaped exceptions, time and peak memory.
 */
#include "DamageSweep.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"

namespace testsupport {

namespace {

// Positions 0..count-1, every one when dense, else `denseLimit` spread evenly.
std::vector<std::size_t> Positions(std::size_t count, std::size_t denseLimit) {
    std::vector<std::size_t> positions;
    // A count of zero also ends here, with an empty list.
    if (count <= denseLimit) {
        for (std::size_t i = 0; i < count; ++i) {
            positions.push_back(i);
        }
        return positions;
    }
    for (std::size_t i = 0; i < denseLimit; ++i) {
        // Multiplying before dividing spreads the rounding: 10 places with a limit of 4 give 0, 2,
        // 5 and 7. The first place is always taken, the last one not necessarily. A limit of zero
        // never enters the loop, so nothing is divided by it.
        positions.push_back(i * count / denseLimit);
    }
    return positions;
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Taken by value so that a temporary list hands over its strings; only the moves below touch the
// bytes.
void Append(std::vector<DamagedCopy>& to, std::vector<DamagedCopy> cases) {
    for (auto& c : cases) {
        to.push_back(std::move(c));
    }
}

}  // namespace

// The thread build looks for races, not for what damaged bytes do: it takes the sample too.
bool FullSweeps() {
#if defined(VHT_SANITIZED) && !defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

DamagedCopy ByteSet(const std::string& bytes, std::size_t at, char value) {
    // Going through unsigned char keeps a negative char from widening: 0x90 prints as 0x90, not as
    // 0xFFFFFF90.
    DamagedCopy c{"byte " + std::to_string(at) + " set to " + Hex(static_cast<unsigned char>(value)), bytes};
    // An offset past the end throws std::out_of_range instead of growing the copy.
    c.bytes.at(at) = value;
    return c;
}

DamagedCopy WordSet(const std::string& bytes, std::size_t word, std::uint32_t value) {
    DamagedCopy c{"word " + std::to_string(word) + " set to " + Hex(value), bytes};
    // Checking the word's last byte covers all four: word 2 asks for byte 11, then steps back to
    // byte 8. In a 10-byte file that word is incomplete, and at() throws. The copy by memcpy needs
    // no alignment of the string's buffer.
    std::memcpy(&c.bytes.at(word * 4 + 3) - 3, &value, 4);
    return c;
}

namespace {

// The copies of places `Positions(count, denseLimit)`, each thinned to an even `keep` of them
// before any bytes are copied: a large file's every cut or change, held at once, fills gigabytes.
template <class Make>
std::vector<DamagedCopy> MakeAt(std::size_t count, std::size_t denseLimit, std::size_t keep, Make make) {
    const std::vector<std::size_t> places = Positions(count, denseLimit);
    std::vector<DamagedCopy> cases;
    // Thins a second time, over the list of places rather than the file. With 100000 places, a
    // limit of 65536 and a keep of 64, every 1024th entry is taken, so the second case lands on
    // place 1562.
    for (std::size_t i : Positions(places.size(), keep)) {
        cases.push_back(make(places[i]));
    }
    return cases;
}

// As a limit it exceeds any real count, so Positions takes its dense branch and never multiplies
// by it.
constexpr std::size_t kEvery = static_cast<std::size_t>(-1);

std::vector<DamagedCopy> TruncationsKept(const std::string& bytes, std::size_t denseLimit, std::size_t keep) {
    return MakeAt(bytes.size(), denseLimit, keep, [&bytes](std::size_t length) {
        // Lengths run from 0 to one below the size: the empty copy is a case, the undamaged file
        // is not.
        return DamagedCopy{"cut to " + std::to_string(length) + " bytes", bytes.substr(0, length)};
    });
}

std::vector<DamagedCopy> ChangedBytesKept(const std::string& bytes, std::size_t denseLimit, std::size_t keep) {
    return MakeAt(bytes.size(), denseLimit, keep, [&bytes](std::size_t at) {
        DamagedCopy c{"byte " + std::to_string(at) + " complemented", bytes};
        // The complement differs from the original in every bit, so no case leaves the file
        // unchanged: 0x39 becomes 0xC6.
        c.bytes[at] = static_cast<char>(~static_cast<unsigned char>(c.bytes[at]));
        return c;
    });
}

constexpr std::uint32_t kHugeValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u};
constexpr std::size_t kHugeCount = std::size(kHugeValues);

std::vector<DamagedCopy> HugeWordsKept(const std::string& bytes, std::size_t denseLimit, std::size_t keep) {
    // Each word sampled takes every value, in order.
    const std::vector<std::size_t> words = Positions(bytes.size() / 4, denseLimit);
    // One index numbers the pairs of word and value: k = 7 means the third word chosen and the
    // second value. Because the thinning runs over pairs, a sampled word may keep only some of its
    // values. One to three bytes left after the last whole word are not touched.
    return MakeAt(words.size() * kHugeCount, kEvery, keep, [&](std::size_t k) {
        return WordSet(bytes, words[k / kHugeCount], kHugeValues[k % kHugeCount]);
    });
}

// One XML damage, found before it is made: the element cut after its name at [at, end), or the
// number at [at, end) set to `number`.
struct XmlPlace {
    std::size_t at;
    std::size_t end;
    const char* number;  // null for a cut
};

std::vector<DamagedCopy> XmlDamageKept(const std::string& text, std::size_t denseLimit, std::size_t keep) {
    std::vector<XmlPlace> places;
    // Comparing at + 1 with the size keeps the look-ahead in range and copes with empty text,
    // where size() - 1 would wrap. Closing tags, comments and the XML declaration are passed over,
    // since their "<" is not followed by a letter or underscore.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        // An element's name ends where its attributes, its ">" or its "/>" begin.
        if (text[at] != '<' || !(std::isalpha(static_cast<unsigned char>(text[at + 1])) || text[at + 1] == '_')) {
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                     text[end] == '-' || text[end] == '.' || text[end] == ':')) {
            ++end;
        }
        places.push_back({at, end, nullptr});
    }
    static const char* const numbers[] = {"nan", "inf", "4294967295"};
    for (std::size_t at = 0; at < text.size();) {
        // The character before must not belong to a word, so the 3 in "vec3" stays as it is; a
        // minus counts only with a digit behind it.
        const bool startsNumber =
            (std::isdigit(static_cast<unsigned char>(text[at])) ||
             (text[at] == '-' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))) &&
            (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'));
        if (!startsNumber) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        // Takes the longest run of number characters without checking its form: "-1.5e-3" is one
        // number, and so is "2024-01-02".
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                     text[end] == 'e' || text[end] == 'E' || text[end] == '-' || text[end] == '+')) {
            ++end;
        }
        for (const char* number : numbers) {
            places.push_back({at, end, number});
        }
        // Resuming after the run keeps its inner digits from being taken as further numbers.
        at = end;
    }
    // All cuts come first in the list, then the numbers in groups of three, so an even sample
    // draws on both roughly in proportion to their counts.
    return MakeAt(places.size(), denseLimit, keep, [&](std::size_t i) {
        const XmlPlace& place = places[i];
        if (place.number == nullptr) {
            return DamagedCopy{"element at " + std::to_string(place.at) + " cut after its name",
                               text.substr(0, place.end)};
        }
        return DamagedCopy{"number at " + std::to_string(place.at) + " set to " + place.number,
                           text.substr(0, place.at) + place.number + text.substr(place.end)};
    });
}

// How many cases of a kind a sweep keeps.
std::size_t Kept() { return FullSweeps() ? kEvery : SampledCasesPerKind; }

}  // namespace

std::vector<DamagedCopy> Truncations(const std::string& bytes, std::size_t denseLimit) {
    return TruncationsKept(bytes, denseLimit, kEvery);
}

std::vector<DamagedCopy> ChangedBytes(const std::string& bytes, std::size_t denseLimit) {
    return ChangedBytesKept(bytes, denseLimit, kEvery);
}

std::vector<DamagedCopy> HugeWords(const std::string& bytes, std::size_t denseLimit) {
    return HugeWordsKept(bytes, denseLimit, kEvery);
}

std::vector<DamagedCopy> XmlDamage(const std::string& text) { return XmlDamageKept(text, kEvery, kEvery); }

std::vector<DamagedCopy> Sample(std::vector<DamagedCopy> cases) {
    if (FullSweeps() || cases.size() <= SampledCasesPerKind) {
        return cases;
    }
    std::vector<DamagedCopy> sample;
    for (std::size_t i = 0; i < SampledCasesPerKind; ++i) {
        // There are more cases than samples here, so the indices are distinct and no case is moved
        // from twice: of 200 cases, the first three taken are 0, 3 and 6.
        sample.push_back(std::move(cases[i * cases.size() / SampledCasesPerKind]));
    }
    return sample;
}

std::vector<DamagedCopy> BinarySweep(const std::string& bytes, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    Append(cases, TruncationsKept(bytes, denseLimit, Kept()));
    Append(cases, ChangedBytesKept(bytes, denseLimit, Kept()));
    Append(cases, HugeWordsKept(bytes, denseLimit, Kept()));
    return cases;
}

std::vector<DamagedCopy> XmlSweep(const std::string& text, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    Append(cases, TruncationsKept(text, denseLimit, Kept()));
    Append(cases, ChangedBytesKept(text, denseLimit, Kept()));
    Append(cases, XmlDamageKept(text, denseLimit, Kept()));
    return cases;
}

bool ReadsOrFails(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const common::failure&) {
        return false;
    } catch (const common::io_error&) {
        return false;
    } catch (const boost::archive::archive_exception&) {
        return false;
    }
}

std::size_t PeakResidentBytes() {
    // Zeroed first, so a failed getrusage reads as 0 bytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts it in KiB
}

void RunSweep(const std::vector<DamagedCopy>& cases, const std::function<void(const std::string&)>& load,
              SweepLimits limits) {
    for (const DamagedCopy& c : cases) {
        // The peak is a high-water mark that never falls, so a case shows growth only where it
        // passes everything the process used before. It is read again for each case, to charge
        // growth to the case that caused it.
        const std::size_t peak = PeakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        try {
            load(c.bytes);
        } catch (const std::exception& e) {
            // ADD_FAILURE and the EXPECT checks below record and carry on, so one bad case does
            // not hide those after it.
            ADD_FAILURE() << c.what << ": escaped the reader's failure path: " << e.what();
        } catch (...) {
            ADD_FAILURE() << c.what << ": escaped the reader's failure path with an unknown exception";
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LE(took, limits.perCase) << c.what << ": took "
                                        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                        << " ms";
        const std::size_t growth = PeakResidentBytes() - peak;
        EXPECT_LE(growth, limits.peakGrowth) << c.what << ": raised the peak memory by " << (growth >> 20) << " MiB";
    }
}

}  // namespace testsupport
