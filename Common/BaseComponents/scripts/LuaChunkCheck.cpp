/*
 * Checks that the bytes of a compiled Lua chunk are laid out as their own counts and lengths
 * claim, without loading it. CheckChunk compares the fixed header, then a ChunkReader walks the
 * main function and, by recursion, the functions nested in it, in the order in which lua_dump
 * writes their parts. Each step tests the bytes left before it moves on. The first failure stores
 * its message and comes back as false through all the callers.
 */
#include "BaseComponents/scripts/LuaChunkCheck.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstring>

namespace scripts {
namespace {

// The header of lua_dump on this platform: signature, version 5.1, official format, little
// endian, then the sizes of int, size_t, an instruction and a number, and numbers as floats.
const unsigned char Header[] = {0x1B, 'L', 'u', 'a', 0x51, 0, 1, sizeof(int), sizeof(std::size_t), 4,
                                sizeof(lua_Number), 0};

class ChunkReader {
public:
    ChunkReader(const unsigned char* bytes, std::size_t size) : m_at(bytes), m_end(bytes + size) {}

    bool Function(int depth) {
        // The main function has depth 0. The bound keeps the chunk's data from deciding how much
        // C++ stack this recursion takes.
        if (depth > MaxChunkNesting) {
            return Fail("functions nested too deeply");
        }
        // Source, first and last line, then upvalue, parameter, vararg and stack counts.
        if (!String() || !Skip(2 * sizeof(int) + 4)) {
            return false;
        }
        if (!Array(4)) {  // code
            return false;
        }
        std::size_t constants = 0;
        // A constant can be as short as one byte, the type of a nil.
        if (!Count(1, constants)) {
            return false;
        }
        for (std::size_t i = 0; i < constants; ++i) {
            if (!Constant()) {
                return false;
            }
        }
        std::size_t functions = 0;
        // A nested function takes at least its empty source, lines, counts and five empty arrays.
        if (!Count(sizeof(std::size_t) + 2 * sizeof(int) + 4 + 5 * sizeof(int), functions)) {
            return false;
        }
        for (std::size_t i = 0; i < functions; ++i) {
            if (!Function(depth + 1)) {
                return false;
            }
        }
        // Debug data starts here; a stripped chunk has zero for this count and the two after it,
        // which passes.
        if (!Array(sizeof(int))) {  // line numbers
            return false;
        }
        std::size_t locals = 0;
        // A local takes at least its name's length and two ints: 16 bytes with an 8-byte size_t,
        // so a count of 7 needs 112 bytes left.
        if (!Count(sizeof(std::size_t) + 2 * sizeof(int), locals)) {
            return false;
        }
        for (std::size_t i = 0; i < locals; ++i) {
            if (!String() || !Skip(2 * sizeof(int))) {
                return false;
            }
        }
        std::size_t upvalues = 0;
        if (!Count(sizeof(std::size_t), upvalues)) {
            return false;
        }
        for (std::size_t i = 0; i < upvalues; ++i) {
            if (!String()) {
                return false;
            }
        }
        return true;
    }

    bool AtEnd() const { return m_at == m_end; }
    bool Skip(std::size_t n) {
        if (Left() < n) {
            return Fail("cut short");
        }
        m_at += n;
        return true;
    }
    const std::string& Problem() const { return m_problem; }

private:
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }

    bool Fail(const char* what) {
        m_problem = std::string("damaged compiled chunk: ") + what;
        return false;
    }

    // A count of elements of at least `elementSize` bytes each, all of which must follow.
    bool Count(std::size_t elementSize, std::size_t& count) {
        int n = 0;
        if (Left() < sizeof n) {
            return Fail("cut short");
        }
        // Copied out because the position need not be aligned for an int.
        std::memcpy(&n, m_at, sizeof n);
        m_at += sizeof n;
        // Dividing avoids a product that could overflow: with 39 bytes left and elements of 4, a
        // count of 9 passes and 10 does not. A count that passes also keeps the product in Array
        // within the bytes left.
        if (n < 0 || static_cast<std::size_t>(n) > Left() / elementSize) {
            return Fail("a count larger than its data");
        }
        count = static_cast<std::size_t>(n);
        return true;
    }

    bool Array(std::size_t elementSize) {
        std::size_t count = 0;
        return Count(elementSize, count) && Skip(count * elementSize);
    }

    bool String() {
        std::size_t length = 0;
        if (Left() < sizeof length) {
            return Fail("cut short");
        }
        std::memcpy(&length, m_at, sizeof length);
        m_at += sizeof length;
        // Compared before m_at moves, so that the pointer never passes m_end. Length 0, which
        // stands for an absent string, is accepted.
        if (length > Left()) {
            return Fail("a string longer than its data");
        }
        m_at += length;
        return true;
    }

    bool Constant() {
        if (Left() < 1) {
            return Fail("cut short");
        }
        const unsigned char type = *m_at++;
        switch (type) {
            case LUA_TNIL:
                return true;
            case LUA_TBOOLEAN:
                return Skip(1);
            case LUA_TNUMBER:
                return Skip(sizeof(lua_Number));
            case LUA_TSTRING:
                return String();
            default:
                return Fail("a constant of unknown type");
        }
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
    std::string m_problem;
};

}  // namespace

// `problem` is written only on failure. Empty input passes without a byte being read.
bool CheckChunk(const unsigned char* bytes, std::size_t size, std::string& problem) {
    if (size == 0) {
        return true;
    }
    // The size is tested first so that memcmp stays within the input.
    if (size < sizeof Header || std::memcmp(bytes, Header, sizeof Header) != 0) {
        problem = "not a compiled chunk of this platform";
        return false;
    }
    ChunkReader reader(bytes + sizeof Header, size - sizeof Header);
    if (!reader.Function(0)) {
        problem = reader.Problem();
        return false;
    }
    // The walk ends where the main function's own counts put it, so a chunk with anything appended
    // is refused.
    if (!reader.AtEnd()) {
        problem = "damaged compiled chunk: bytes after its end";
        return false;
    }
    return true;
}

}  // namespace scripts
