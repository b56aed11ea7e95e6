/*
 * Draws random numbers from the one synchronous generator and records each draw in its history.
 * Each draw function writes its line, with the caller, object id, name, draw and argument, before
 * it takes the number.
 */
#include "GameComponents/GameObjects/SyncDraws.h"

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"

namespace objects {
namespace {

// The float nearest to 1/32767.
constexpr float kHalfScale = 3.0518509e-05f;

void AddLine(const wchar_t* who, std::int32_t id, const std::wstring& name, const wchar_t* draw,
             const std::wstring& argument) {
    // The argument brings its own leading space, so an empty one leaves nothing after the draw's
    // name.
    math::RandomNG::AddHistory((common::format(L"%s: Id %d (%s) %s%s") % who % id % name % draw % argument).str());
}

std::wstring FloatArgument(float a) { return (common::format(L" %f") % a).str(); }

}  // namespace

float DrawRandom(const wchar_t* who, std::int32_t id, const std::wstring& name, float a) {
    AddLine(who, id, name, L"Random", FloatArgument(a));
    return math::RandomNG::Synchronous().RandomSymmetric(a);
}

float DrawRandomHalf(const wchar_t* who, std::int32_t id, const std::wstring& name, float a) {
    AddLine(who, id, name, L"RandomHalf", FloatArgument(a));
    // Scales an integer draw: 16384 with a = 2 gives about 1.0.
    return static_cast<float>(math::RandomNG::Synchronous().Next(32767)) * a * kHalfScale;
}

std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name, std::int32_t n) {
    AddLine(who, id, name, L"RandomInt", (common::format(L" %d") % n).str());
    return math::RandomNG::Synchronous().Next(n);
}

std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name) {
    // Same draw as with n = 32767, but the history line shows no argument.
    AddLine(who, id, name, L"RandomInt", std::wstring());
    return math::RandomNG::Synchronous().Next(32767);
}

}  // namespace objects
