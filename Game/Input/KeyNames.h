#pragma once
// The names of the 280 key codes as binding texts write them.

#include <cstdint>
#include <string_view>

namespace input {

// "res" for reserved codes and for codes outside 0..279.
const wchar_t* KeyName(std::uint16_t code);

// The first code whose name equals `name` exactly (so "res" gives 0); -1 when there is none.
int FindKeyCode(std::wstring_view name);

}  // namespace input
