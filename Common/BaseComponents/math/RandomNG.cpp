/*
 * Supplies random numbers from two separate sources. RandomNG objects each advance their own seed,
 * so their draws can be repeated; the free functions without a generator argument draw from
 * win32::rand15. Both sources feed the same polar method for normal deviates. Draws of a logging
 * generator also go into one history, which DumpHistory writes out and empties.
 */
#include "BaseComponents/math/RandomNG.h"

#include <cmath>
#include <ostream>
#include <utility>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Platform/win32/Rand.h"

namespace math {
namespace {

// Constant-initialised, so they exist before any code runs and outlive every service that is
// created at run time.
constinit RandomNG g_generators[2] = {RandomNG(1), RandomNG(1)};
// Shared by all generators: if several log, their lines stand mixed in draw order.
constinit std::vector<std::wstring> g_history;

// The float nearest to 1/32767.
constexpr float RandScale = 3.0518509e-05f;

float Rand15Unit() { return static_cast<float>(win32::rand15()) * RandScale; }

// Holds the second deviate of a pair until the next RandomGaussian call; value counts only while
// full is true.
struct GaussianCache {
    bool full = false;
    float value = 0.0f;
};
constinit GaussianCache g_gaussian;

// Two standard normal deviates by the polar method from uniform draws in [0, 1].
template <class Uniform>
void PolarPair(Uniform uniform, float& first, float& second) {
    float u, v, s;
    // Keeps only points inside the unit circle and off its centre, since the root and logarithm
    // below need 0 < s < 1. The number of draws per pair therefore varies, but the same seed
    // repeats it. u must be drawn before v to keep the sequence.
    do {
        u = uniform() * 2.0f - 1.0f;
        v = uniform() * 2.0f - 1.0f;
        s = v * v + u * u;
    } while (s >= 1.0f || s == 0.0f);
    const float m = std::sqrt(-2.0f * std::log(s) / s);
    first = m * u;
    second = m * v;
}

}  // namespace

RandomNG& RandomNG::Synchronous() { return g_generators[0]; }

RandomNG& RandomNG::Local() { return g_generators[1]; }

std::int32_t RandomNG::Next(std::int32_t n) {
    // Unsigned arithmetic wraps on overflow, where signed would be undefined. From seed 1 the new
    // seed is 2745024, its upper bits give r = 41, and Next(10) returns 1.
    const std::uint32_t seed = static_cast<std::uint32_t>(m_seed) * 214013u + 2531011u;
    m_seed = static_cast<std::int32_t>(seed);
    const std::int32_t r = static_cast<std::int32_t>((seed >> 16) & 0x7FFF);
    const std::int32_t result = n > 0 ? r % n : 0;
    if (m_log) {
        // The seed logged is the one after the draw, not the one that led to it.
        AddHistory((common::format(L"Seed %d Result %d") % m_seed % result).str());
    }
    return result;
}

float RandomNG::RandomSymmetric(float range) {
    return (static_cast<float>(Next(32767)) * (2.0f / 32767.0f) - 1.0f) * range;
}

float RandomNG::RandomHalf(float range) {
    return static_cast<float>(Next(32767)) * range / 32767.0f;
}

void RandomNG::AddHistory(std::wstring line) { g_history.push_back(std::move(line)); }

const std::vector<std::wstring>& RandomNG::History() { return g_history; }

void RandomNG::DumpHistory() {
    std::wostream& log = debug::LogFile::Instance().Stream();
    log << L"Last turn rands:\n===" << std::endl;
    for (const std::wstring& line : g_history) {
        log << line << std::endl;
    }
    log << L"===" << std::endl;
    ClearHistory();
}

void RandomNG::ClearHistory() { g_history.clear(); }

float RandomUnit() { return Rand15Unit(); }

float RandomSymmetric(float x) { return (Rand15Unit() - 0.5f) * x * 2.0f; }

float RandomGaussian() {
    // Every second call returns the stored deviate without drawing.
    if (g_gaussian.full) {
        g_gaussian.full = false;
        return g_gaussian.value;
    }
    float first = 0.0f;
    PolarPair(Rand15Unit, first, g_gaussian.value);
    g_gaussian.full = true;
    return first;
}

void RandomGaussianPair(RandomNG& generator, float& first, float& second) {
    // A limit of 32768 leaves the 15-bit draw unchanged by the modulo.
    PolarPair([&generator] { return static_cast<float>(generator.Next(32768)) * RandScale; }, first, second);
}

}  // namespace math
