#include "BaseComponents/scripts/LuaLoaders.h"

#include <lua5.1/lua.hpp>

#include <new>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaBridge.h"

namespace scripts {
namespace {

// Lua's mark of a compiled chunk.
constexpr char CompiledChunkMark = LUA_SIGNATURE[0];

class StringLoader : public BasicLoader {
public:
    // Over text that outlives the load (a Lua string on the stack).
    StringLoader(const char* text, std::size_t length)
        : BasicLoader("?", false), m_text(text), m_length(length), m_done(length == 0) {}
    // Over the game's wide text, converted once.
    StringLoader(const std::wstring& text, const std::wstring& chunkName)
        : BasicLoader(common::ToAnsi(chunkName), false), m_owned(common::ToAnsi(text)),
          m_text(m_owned.data()), m_length(m_owned.size()), m_done(m_length == 0) {}

    const char* NextBlock(std::size_t& size) override {
        if (m_done) {
            return nullptr;
        }
        m_done = true;
        size = m_length;
        return m_text;
    }

private:
    std::string m_owned;
    const char* m_text;
    std::size_t m_length;
    bool m_done;
};

class ChunkLoader : public BasicLoader {
public:
    ChunkLoader(const ByteArray& bytes, const std::wstring& chunkName)
        : BasicLoader(common::ToAnsi(chunkName), true), m_bytes(bytes), m_done(bytes.empty()) {}

    const char* NextBlock(std::size_t& size) override {
        if (m_done) {
            return nullptr;
        }
        m_done = true;
        size = m_bytes.size();
        return reinterpret_cast<const char*>(m_bytes.data());
    }

private:
    const ByteArray& m_bytes;
    bool m_done;
};

// The writer of lua_dump: appends every block to the array; a failed allocation stops the dump.
int WriteChunk(lua_State* /*state*/, const void* block, std::size_t size, void* bytes) {
    if (size == 0) {
        return 0;
    }
    try {
        static_cast<ByteArray*>(bytes)->append(static_cast<const unsigned char*>(block), size);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

// The reader of the base library's "load": the script's function returns the pieces.
struct FunctionReader {
    const char* chunkName;
    bool started;
};

// Raises the refusal of a compiled chunk; no C++ object lives here.
int RaiseRefusal(lua_State* L, const char* chunkName) {
    if (chunkName[0] == '@' || chunkName[0] == '=') {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted", chunkName + 1);
    } else {
        lua_pushfstring(L, "[string \"%s\"]: precompiled chunks are not accepted", chunkName);
    }
    return lua_error(L);
}

const char* ReadFromFunction(lua_State* L, void* data, std::size_t* size) {
    auto* reader = static_cast<FunctionReader*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, 3);  // keeps the piece alive while Lua reads it
    const char* block = lua_tolstring(L, 3, size);
    if (!reader->started && *size != 0) {
        reader->started = true;
        if (block[0] == CompiledChunkMark) {
            RaiseRefusal(L, reader->chunkName);
        }
    }
    return block;
}

// "loadstring" (text): the compiled chunk, or nothing after a report.
int ScriptLoadString(lua_State* L) {
    if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TSTRING) {
        lua_pushstring(L, ArgumentErrorText);
        return LuaState::ReportError(L);
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    bool refused = false;
    if (LoadWithLoader(L, CreateStringLoader(L, text, length), &refused) == 0) {
        return 1;
    }
    if (!refused) {
        lua_pushstring(L, ArgumentErrorText);
    }
    return LuaState::ReportError(L);
}

// The base library's "load" (function, chunk name), refusing compiled chunks.
int ScriptLoad(lua_State* L) {
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    FunctionReader reader{chunkName, false};
    if (lua_load(L, ReadFromFunction, &reader, chunkName) == 0) {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushcfunction(L, function);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

}  // namespace

const char* BasicLoader::Reader(lua_State* L, void* data, std::size_t* size) {
    const char* block = nullptr;
    *size = 0;
    BasicLoader* loader = static_cast<BasicLoader*>(data);
    if (!loader->TryNextBlock(L, block, *size)) {
        lua_error(L);
    }
    if (loader->Refused()) {
        RaiseRefusal(L, loader->ChunkName().c_str());
    }
    return block;
}

bool BasicLoader::TryNextBlock(lua_State* L, const char*& block, std::size_t& size) {
    try {
        block = NextBlock(size);
    } catch (...) {
        PushPositionedError(L, 1);
        return false;
    }
    if (!m_started && block != nullptr && size != 0) {
        m_started = true;
        m_refused = !m_acceptsCompiled && block[0] == CompiledChunkMark;
    }
    return true;
}

LoaderPtr CreateStringLoader(lua_State* /*state*/, const char* text, std::size_t length) {
    return std::make_unique<StringLoader>(text, length);
}

LoaderPtr CreateStringLoader(lua_State* L, const std::wstring& text,
                             const std::wstring& chunkName) {
    try {
        return std::make_unique<StringLoader>(text, chunkName);
    } catch (...) {
        PushPositionedError(L, 1);
        return nullptr;
    }
}

LoaderPtr CreateChunkLoader(lua_State* L, const ByteArray& bytes, const std::wstring& chunkName) {
    try {
        return std::make_unique<ChunkLoader>(bytes, chunkName);
    } catch (...) {
        PushPositionedError(L, 1);
        return nullptr;
    }
}

// lua_load runs the reader inside its own protected parser, so an error raised by the reader
// comes back here as a status and the loader is destroyed normally.
int LoadWithLoader(lua_State* L, LoaderPtr loader, bool* refused) {
    const int status = lua_load(L, &BasicLoader::Reader, loader.get(), loader->ChunkName().c_str());
    if (refused != nullptr) {
        *refused = loader->Refused();
    }
    return status;
}

bool RunLoader(lua_State* L, LoaderPtr loader, ReportFrom from) {
    if (loader != nullptr && LoadWithLoader(L, std::move(loader)) == 0 &&
        lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
        return true;
    }
    if (from == ReportFrom::Game) {
        ReportFromGame(L);
    } else {
        LuaState::ReportError(L);
    }
    return false;
}

void ReportFromGame(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, AlertFunctionName);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, top);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            try {
                debug::WriteLogLine(L"_ALERT failed: " + common::FromAnsi(text, length));
            } catch (const std::exception&) {
                debug::WriteLogLine(L"_ALERT failed");
            }
        }
        lua_settop(L, top);
        lua_pushnil(L);
        lua_replace(L, top);
    }
    lua_settop(L, top);
}

void InstallScriptLoaders(lua_State* L) {
    SetGlobalFunction(L, "loadstring", ScriptLoadString);
    SetGlobalFunction(L, "load", ScriptLoad);
    // The base library's versions read host files.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushnil(L);
    lua_setfield(L, -2, "cpath");
    lua_pushstring(L, ScriptModulePath);
    lua_setfield(L, -2, "path");
    lua_newtable(L);
    lua_setfield(L, -2, "loaders");
    lua_pop(L, 1);
}

// Game-side entry points.

void LuaState::DoString(const std::wstring& code, const std::wstring& chunkName) {
    lua_State* const thread = m_state;
    RunLoader(thread, CreateStringLoader(thread, code, chunkName), ReportFrom::Game);
    m_state = thread;
}

void LuaState::LoadChunk(const ByteArray& bytes, const std::wstring& chunkName) {
    LoaderPtr loader = CreateChunkLoader(m_state, bytes, chunkName);
    if (loader != nullptr) {
        LoadWithLoader(m_state, std::move(loader));
    }
}

void LuaState::DumpFunction(ByteArray& out, int index) {
    ByteArray bytes;
    if (lua_isfunction(m_state, index) && !lua_iscfunction(m_state, index)) {
        if (lua_dump(m_state, WriteChunk, &bytes) != 0) {
            throw std::bad_alloc();
        }
    }
    out.swap(bytes);
}

}  // namespace scripts
