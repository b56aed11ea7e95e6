#pragma once
// The draws of objects and players. Neither keeps a generator: every draw comes from the
// synchronous one after a history line naming the drawer ("<who>Id %d (%s) <draw> <argument>",
// `who` being the drawer's head with its separator, as "Player: "), so that the histories of two
// peers can be compared line by line.

#include <cstdint>
#include <string>

namespace objects {

// In [-a, a).
float DrawRandom(const wchar_t* who, std::int32_t id, const std::wstring& name, float a);
// In [0, a).
float DrawRandomHalf(const wchar_t* who, std::int32_t id, const std::wstring& name, float a);
// In [0, n).
std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name, std::int32_t n);
// In [0, 32767), the line naming no argument.
std::int32_t DrawRandomInt(const wchar_t* who, std::int32_t id, const std::wstring& name);

}  // namespace objects
