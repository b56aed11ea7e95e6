#pragma once
// The program's linear congruential generator. Its whole state is one 32-bit seed, so every
// peer that starts from the same seed draws the same sequence. With logging on, every draw also
// goes into a process-wide history that is dumped into the log when two peers disagree.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>

namespace math {

class RandomNG {
public:
    constexpr explicit RandomNG(std::int32_t seed = 1, bool log = false)
        : m_seed(seed), m_log(log) {}

    // The synchronous generator that every simulation draw uses and peers compare, and the
    // local one for draws that need not agree between peers (screens, effects).
    static RandomNG& Synchronous();
    static RandomNG& Local();

    // An integer in [0, min(n, 32768) - 1]. A limit of 0 or less gives 0 (and still draws).
    std::int32_t Next(std::int32_t n);
    // (Next(32767) x (2 / 32767) - 1) x range: in [-range, range).
    float RandomSymmetric(float range);
    // Next(32767) x range / 32767: in [0, range].
    float RandomHalf(float range);

    std::int32_t GetSeed() const { return m_seed; }
    void SetSeed(std::int32_t seed) { m_seed = seed; }
    bool IsLogging() const { return m_log; }
    void SetLogging(bool log) { m_log = log; }

    static void AddHistory(std::wstring line);
    static const std::vector<std::wstring>& History();
    // Writes the history to the log between marker lines and empties it.
    static void DumpHistory();
    static void ClearHistory();

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("Seed", m_seed);
    }

private:
    std::int32_t m_seed;
    bool m_log;
};

// Draws from the C runtime's generator, never compared between peers.
float RandomUnit();                // [0, 1]
float RandomSymmetric(float x);    // [-x, x]
float RandomGaussian();            // standard normal

// Two standard normal deviates from the generator's 15-bit draws, for noise that must come out
// the same from the same seed.
void RandomGaussianPair(RandomNG& generator, float& first, float& second);

}  // namespace math
