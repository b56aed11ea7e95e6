#pragma once
// What the chats show of a line another player sent: one line, without line breaks or other
// control characters of its own, no longer than a line typed here.

#include <cstddef>
#include <string>

std::wstring ChatLineText(const std::wstring& text, std::size_t length);
