#include "GameComponents/GameObjects/core/SyncDraws.h"

#include <cstdint>
#include <string>
#include <utility>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"

namespace objects {
namespace {

// The float nearest to 1/32767.
constexpr float kHalfScale = 3.0518509e-05f;

// The decimal digits of n, as "%d" writes them, put after the line.
void AppendInt(std::wstring& line, std::int32_t n) {
    wchar_t digits[12];
    wchar_t* end = digits + 12;
    wchar_t* at = end;
    std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    do {
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (n < 0) {
        *--at = L'-';
    }
    line.append(at, end);
}

// "<who>Id <id> (<name>) <draw>", put together without a format: the fire control draws for
// every soldier of every house, and each draw leaves its line. The argument follows.
std::wstring Head(const wchar_t* who, std::int32_t id, const std::wstring& name, const wchar_t* draw) {
    std::wstring line;
    line.reserve(48 + name.size());
    line.append(who).append(L"Id ");
    AppendInt(line, id);
    line.append(L" (").append(name).append(L") ").append(draw);
    return line;
}

std::wstring FloatArgument(float a) { return (common::format(L" %f") % a).str(); }

}  // namespace

float DrawRandom(const wchar_t* who, std::int32_t id, const std::wstring& name, float a) {
    math::RandomNG::AddHistory(Head(who, id, name, L"Random") + FloatArgument(a));
    return math::RandomNG::Synchronous().RandomSymmetric(a);
}

float DrawRandomHalf(const wchar_t* who, std::int32_t id, const std::wstring& name, float a) {
    math::RandomNG::AddHistory(Head(who, id, name, L"RandomHalf") + FloatArgument(a));
    return static_cast<float>(math::RandomNG::Synchronous().Next(32767)) * a * kHalfScale;
}

std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name, std::int32_t n) {
    std::wstring line = Head(who, id, name, L"RandomInt ");
    AppendInt(line, n);
    math::RandomNG::AddHistory(std::move(line));
    return math::RandomNG::Synchronous().Next(n);
}

std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name) {
    math::RandomNG::AddHistory(Head(who, id, name, L"RandomInt"));
    return math::RandomNG::Synchronous().Next(32767);
}

}  // namespace objects
