#include "BaseComponents/scripts/LuaLoaders.h"

#include <lua5.1/lua.hpp>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/scripts/LuaErrors.h"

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
    ChunkLoader(const unsigned char* bytes, std::size_t size, const std::wstring& chunkName)
        : BasicLoader(common::ToAnsi(chunkName), true), m_bytes(bytes), m_size(size), m_done(size == 0) {}

    const char* NextBlock(std::size_t& size) override {
        if (m_done) {
            return nullptr;
        }
        m_done = true;
        size = m_size;
        return reinterpret_cast<const char*>(m_bytes);
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_size;
    bool m_done;
};

class FileLoader : public BasicLoader {
public:
    FileLoader(std::string chunkName, poly::PolyStream stream)
        : BasicLoader(std::move(chunkName), false), m_stream(std::move(stream)) {}

    // Read errors either throw or end the chunk.
    const char* NextBlock(std::size_t& size) override {
        size = m_stream.Read(m_buffer, sizeof m_buffer);
        return size != 0 ? m_buffer : nullptr;
    }

private:
    poly::PolyStream m_stream;
    char m_buffer[16384];
};

// Opens the file in the global virtual file system.
LoaderPtr OpenFileLoader(const std::wstring& fileName, std::string chunkName) {
    const poly::PolyContext vfs = poly::GetVFS();
    if (!vfs) {
        throw common::failure(L"%s: there is no file system") % fileName;
    }
    return std::make_unique<FileLoader>(
        std::move(chunkName), vfs.OpenStream(poly::PolyPath(fileName), poly::PolyStream::OpenRead));
}

// Raises the refusal of a compiled chunk; no C++ object lives here.
int RaiseRefusal(lua_State* L, const char* chunkName) {
    if (chunkName[0] == '@' || chunkName[0] == '=') {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted", chunkName + 1);
    } else {
        lua_pushfstring(L, "[string \"%s\"]: precompiled chunks are not accepted", chunkName);
    }
    return lua_error(L);
}

// The reader of the base library's "load": the script's function returns the pieces.
struct FunctionReader {
    const char* chunkName;
    bool started;
};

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

// What a script-side loading function does once its C++ work is done.
enum class Next { Return, Raise, ReportMessage, ReportArgument };

// Loads from the factory's loader for "loadfile" and "loadstring".
Next LoadForScript(lua_State* L, LoaderPtr loader) {
    if (loader == nullptr) {
        return Next::Raise;
    }
    const LoadResult result = LoadWithLoader(L, std::move(loader));
    if (result.status == 0) {
        return Next::Return;
    }
    if (result.readFailed) {
        return Next::Raise;
    }
    return result.refused ? Next::ReportMessage : Next::ReportArgument;
}

int Finish(lua_State* L, Next next, int results) {
    switch (next) {
        case Next::Raise:
            return lua_error(L);
        case Next::ReportArgument:
            lua_pushstring(L, ArgumentErrorText);
            return ReportToAlert(L);
        case Next::ReportMessage:
            return ReportToAlert(L);
        case Next::Return:
            break;
    }
    return results;
}

bool HasStringArgument(lua_State* L) { return lua_type(L, 1) == LUA_TSTRING; }

using ArgumentLoaderFactory = LoaderPtr (*)(lua_State*, const char*, std::size_t);

// Loads from the loader that `create` makes of the string argument 1: the compiled chunk, or
// nothing after a report.
int LoadFromArgument(lua_State* L, ArgumentLoaderFactory create) {
    if (!HasStringArgument(L)) {
        return Finish(L, Next::ReportArgument, 0);
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    // The loader must be gone before Finish may raise.
    const Next next = LoadForScript(L, create(L, text, length));
    return Finish(L, next, 1);
}

// "loadstring" (text).
int ScriptLoadString(lua_State* L) {
    return LoadFromArgument(L, static_cast<ArgumentLoaderFactory>(CreateStringLoader));
}

// "loadfile" (name).
int ScriptLoadFile(lua_State* L) { return LoadFromArgument(L, CreateFileLoader); }

// Opens and runs the file of "dofile"; `height` is where its results begin.
Next RunForScript(lua_State* L, int& height) {
    std::size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    LoaderPtr loader = CreateFileLoader(L, name, length);
    if (loader == nullptr) {
        return Next::Raise;
    }
    lua_pop(L, 1);
    height = lua_gettop(L);
    switch (RunLoader(L, std::move(loader))) {
        case RunStatus::Ran:
            return Next::Return;
        case RunStatus::ReadFailed:
            return Next::Raise;
        case RunStatus::Failed:
            break;
    }
    return Next::ReportMessage;
}

// "dofile" (name): the chunk's results, or the one value that the report leaves.
int ScriptDoFile(lua_State* L) {
    if (!HasStringArgument(L)) {
        return Finish(L, Next::ReportArgument, 0);
    }
    int height = 0;
    const Next next = RunForScript(L, height);
    if (next == Next::Raise) {
        return lua_error(L);
    }
    if (next == Next::ReportMessage) {
        ReportToAlert(L);
    }
    return lua_gettop(L) - height;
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

enum class Search { Found, NotFound, Failed };

bool FileExists(const poly::PolyContext& vfs, const std::string& fileName) {
    try {
        return vfs && vfs.FileExists(poly::PolyPath(common::FromAnsi(fileName.data(), fileName.size())));
    } catch (const std::exception&) {
        return false;  // a name the file system refuses names no module
    }
}

// Looks for the module along the templates of `path`, each a name of the virtual file system
// with "?" standing for the module name (its points turned into slashes). Pushes the loaded
// chunk, the list of names tried, or the error message.
Search SearchModule(lua_State* L, const std::string& module, const std::string& path) {
    std::string name = module;
    for (char& c : name) {
        if (c == '.') {
            c = '/';
        }
    }
    const poly::PolyContext vfs = poly::GetVFS();
    std::string tried;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(';', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string fileName = path.substr(begin, end - begin);
        begin = end + 1;
        if (fileName.empty()) {
            continue;
        }
        for (std::size_t at = fileName.find('?'); at != std::string::npos;
             at = fileName.find('?', at + name.size())) {
            fileName.replace(at, 1, name);
        }
        if (!FileExists(vfs, fileName)) {
            tried += "\n\tno file '" + fileName + "'";
            continue;
        }
        LoaderPtr loader = CreateFileLoader(L, fileName.data(), fileName.size());
        if (loader != nullptr && LoadWithLoader(L, std::move(loader)).status == 0) {
            return Search::Found;
        }
        const char* reason = lua_tostring(L, -1);
        const std::string message = "error loading module '" + module + "' from file '" +
                                    fileName + "':\n\t" + (reason != nullptr ? reason : "?");
        lua_pop(L, 1);
        lua_pushlstring(L, message.data(), message.size());
        return Search::Failed;
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return Search::NotFound;
}

Search SearchModuleFor(lua_State* L, const char* module, const char* path) {
    try {
        return SearchModule(L, module, path);
    } catch (...) {
        PushPositionedError(L, 1);
        return Search::Failed;
    }
}

// The one searcher of `require`: Lua text through the virtual file system. Upvalue 1 is the
// package table.
int ModuleSearcher(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (path == nullptr) {
        return luaL_error(L, "'package.path' must be a string");
    }
    if (SearchModuleFor(L, module, path) == Search::Failed) {
        return lua_error(L);
    }
    return 1;
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushcfunction(L, function);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

template <class Make>
LoaderPtr Create(lua_State* L, Make make) {
    try {
        return make();
    } catch (...) {
        PushPositionedError(L, 1);
        return nullptr;
    }
}

}  // namespace

// Runs inside lua_load's protected parser and holds no C++ object, so it may raise.
const char* BasicLoader::Reader(lua_State* L, void* data, std::size_t* size) {
    const char* block = nullptr;
    *size = 0;
    BasicLoader* loader = static_cast<BasicLoader*>(data);
    if (!loader->TryNextBlock(block, *size)) {
        RaisePositionedError(L, 1, loader->FailureText());
    }
    if (loader->refused) {
        RaiseRefusal(L, loader->ChunkName().c_str());
    }
    return block;
}

bool BasicLoader::TryNextBlock(const char*& block, std::size_t& size) {
    try {
        block = NextBlock(size);
    } catch (...) {
        readFailed = true;
        m_described = DescribeCurrentException(m_failure);
        return false;
    }
    if (!m_started && block != nullptr && size != 0) {
        m_started = true;
        refused = !m_acceptsCompiled && block[0] == CompiledChunkMark;
    }
    return true;
}

LoaderPtr CreateStringLoader(lua_State* L, const char* text, std::size_t length) {
    return Create(L, [&] { return std::make_unique<StringLoader>(text, length); });
}

LoaderPtr CreateStringLoader(lua_State* L, const std::wstring& text,
                             const std::wstring& chunkName) {
    return Create(L, [&] { return std::make_unique<StringLoader>(text, chunkName); });
}

LoaderPtr CreateChunkLoader(lua_State* L, const unsigned char* bytes, std::size_t size,
                            const std::wstring& chunkName) {
    return Create(L, [&] { return std::make_unique<ChunkLoader>(bytes, size, chunkName); });
}

LoaderPtr CreateFileLoader(lua_State* L, const char* fileName, std::size_t length) {
    return Create(L, [&] {
        return OpenFileLoader(common::FromAnsi(fileName, length),
                              "@" + std::string(fileName, length));
    });
}

LoaderPtr CreateFileLoaderW(lua_State* L, const std::wstring& fileName) {
    return Create(L, [&] { return OpenFileLoader(fileName, "@" + common::ToAnsi(fileName)); });
}

// lua_load runs the reader inside its own protected parser, so an error raised by the reader
// comes back here as a status and the loader is destroyed normally.
LoadResult LoadWithLoader(lua_State* L, LoaderPtr loader) {
    const int status =
        lua_load(L, &BasicLoader::Reader, loader.get(), loader->ChunkName().c_str());
    return LoadResult{status, loader->refused, loader->readFailed};
}

RunStatus RunLoader(lua_State* L, LoaderPtr loader) {
    if (loader == nullptr) {
        return RunStatus::Failed;
    }
    const LoadResult result = LoadWithLoader(L, std::move(loader));
    if (result.status != 0) {
        return result.readFailed ? RunStatus::ReadFailed : RunStatus::Failed;
    }
    return lua_pcall(L, 0, LUA_MULTRET, 0) == 0 ? RunStatus::Ran : RunStatus::Failed;
}

void InstallScriptLoaders(lua_State* L, const char* modulePath) {
    SetGlobalFunction(L, "dofile", ScriptDoFile);
    SetGlobalFunction(L, "loadfile", ScriptLoadFile);
    SetGlobalFunction(L, "loadstring", ScriptLoadString);
    SetGlobalFunction(L, "load", ScriptLoad);

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    const int package = lua_gettop(L);
    lua_pushnil(L);
    lua_setfield(L, package, "loadlib");
    lua_pushnil(L);
    lua_setfield(L, package, "cpath");
    lua_pushstring(L, modulePath);
    lua_setfield(L, package, "path");
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, ModuleSearcher, 1);
    lua_rawseti(L, -2, 1);
    lua_setfield(L, package, "loaders");
    lua_pop(L, 1);
}

}  // namespace scripts
