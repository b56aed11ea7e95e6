#pragma once
// Checks a compiled Lua 5.1 chunk (as lua_dump writes it on this platform) against its own size
// before lua_load sees it: the loader allocates and fills every count a chunk declares before it
// reads the elements, and recurses into nested functions without a limit.

#include <cstddef>
#include <string>

namespace scripts {

// Nested functions deeper than this are refused; Lua's own compiler stops well before.
constexpr int MaxChunkNesting = 200;

// Whether every count fits in the bytes that follow it, the header is this platform's and the
// nesting stays within MaxChunkNesting; else `problem` says what is wrong. An empty chunk passes.
bool CheckChunk(const unsigned char* bytes, std::size_t size, std::string& problem);

}  // namespace scripts
