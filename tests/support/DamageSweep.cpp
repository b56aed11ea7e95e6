#include "DamageSweep.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"

namespace testsupport {

namespace {

// Positions 0..count-1, every one when dense, else `denseLimit` spread evenly.
std::vector<std::size_t> Positions(std::size_t count, std::size_t denseLimit) {
    std::vector<std::size_t> positions;
    if (count <= denseLimit) {
        for (std::size_t i = 0; i < count; ++i) {
            positions.push_back(i);
        }
        return positions;
    }
    for (std::size_t i = 0; i < denseLimit; ++i) {
        positions.push_back(i * count / denseLimit);
    }
    return positions;
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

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
    DamagedCopy c{"byte " + std::to_string(at) + " set to " + Hex(static_cast<unsigned char>(value)), bytes};
    c.bytes.at(at) = value;
    return c;
}

DamagedCopy WordSet(const std::string& bytes, std::size_t word, std::uint32_t value) {
    DamagedCopy c{"word " + std::to_string(word) + " set to " + Hex(value), bytes};
    std::memcpy(&c.bytes.at(word * 4 + 3) - 3, &value, 4);
    return c;
}

std::vector<DamagedCopy> Truncations(const std::string& bytes, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    for (std::size_t length : Positions(bytes.size(), denseLimit)) {
        cases.push_back({"cut to " + std::to_string(length) + " bytes", bytes.substr(0, length)});
    }
    return cases;
}

std::vector<DamagedCopy> ChangedBytes(const std::string& bytes, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    for (std::size_t at : Positions(bytes.size(), denseLimit)) {
        DamagedCopy c{"byte " + std::to_string(at) + " complemented", bytes};
        c.bytes[at] = static_cast<char>(~static_cast<unsigned char>(c.bytes[at]));
        cases.push_back(std::move(c));
    }
    return cases;
}

std::vector<DamagedCopy> HugeWords(const std::string& bytes, std::size_t denseLimit) {
    static constexpr std::uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u};
    std::vector<DamagedCopy> cases;
    for (std::size_t word : Positions(bytes.size() / 4, denseLimit)) {
        for (std::uint32_t value : values) {
            cases.push_back(WordSet(bytes, word, value));
        }
    }
    return cases;
}

std::vector<DamagedCopy> XmlDamage(const std::string& text) {
    std::vector<DamagedCopy> cases;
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
        cases.push_back({"element at " + std::to_string(at) + " cut after its name", text.substr(0, end)});
    }
    static const char* const numbers[] = {"nan", "inf", "4294967295"};
    for (std::size_t at = 0; at < text.size();) {
        const bool startsNumber =
            (std::isdigit(static_cast<unsigned char>(text[at])) ||
             (text[at] == '-' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))) &&
            (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'));
        if (!startsNumber) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                     text[end] == 'e' || text[end] == 'E' || text[end] == '-' || text[end] == '+')) {
            ++end;
        }
        for (const char* number : numbers) {
            cases.push_back({"number at " + std::to_string(at) + " set to " + number,
                             text.substr(0, at) + number + text.substr(end)});
        }
        at = end;
    }
    return cases;
}

std::vector<DamagedCopy> Sample(std::vector<DamagedCopy> cases) {
    if (FullSweeps() || cases.size() <= SampledCasesPerKind) {
        return cases;
    }
    std::vector<DamagedCopy> sample;
    for (std::size_t i = 0; i < SampledCasesPerKind; ++i) {
        sample.push_back(std::move(cases[i * cases.size() / SampledCasesPerKind]));
    }
    return sample;
}

std::vector<DamagedCopy> BinarySweep(const std::string& bytes, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    Append(cases, Sample(Truncations(bytes, denseLimit)));
    Append(cases, Sample(ChangedBytes(bytes, denseLimit)));
    Append(cases, Sample(HugeWords(bytes, denseLimit)));
    return cases;
}

std::vector<DamagedCopy> XmlSweep(const std::string& text, std::size_t denseLimit) {
    std::vector<DamagedCopy> cases;
    Append(cases, Sample(Truncations(text, denseLimit)));
    Append(cases, Sample(ChangedBytes(text, denseLimit)));
    Append(cases, Sample(XmlDamage(text)));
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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts it in KiB
}

void RunSweep(const std::vector<DamagedCopy>& cases, const std::function<void(const std::string&)>& load,
              SweepLimits limits) {
    for (const DamagedCopy& c : cases) {
        const std::size_t peak = PeakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        try {
            load(c.bytes);
        } catch (const std::exception& e) {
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
