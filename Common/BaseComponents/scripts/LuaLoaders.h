#pragma once
// The loaders that feed lua_load (text held by the game, dumped chunks, script files of the
// virtual file system) and the runner that loads and runs one of them. Private to the bridge.

#include <cstddef>
#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"

namespace scripts {

class BasicLoader {
public:
    BasicLoader(std::string chunkName, bool acceptsCompiled)
        : m_chunkName(std::move(chunkName)), m_acceptsCompiled(acceptsCompiled) {}
    virtual ~BasicLoader() = default;
    BasicLoader(const BasicLoader&) = delete;
    BasicLoader& operator=(const BasicLoader&) = delete;

    const std::string& ChunkName() const { return m_chunkName; }
    // Scripts never hand compiled chunks to the game: only loaders of the game's own saved
    // data accept them.
    bool AcceptsCompiled() const { return m_acceptsCompiled; }
    bool Refused() const { return m_refused; }

    // The next block, or null at the end. May throw.
    virtual const char* NextBlock(std::size_t& size) = 0;

    // The reader handed to lua_load: the loader itself is its data.
    static const char* Reader(lua_State* state, void* loader, std::size_t* size);

private:
    // NextBlock without exceptions: on failure the message is pushed and false returned.
    bool TryNextBlock(lua_State* state, const char*& block, std::size_t& size);

    std::string m_chunkName;
    bool m_acceptsCompiled;
    bool m_started = false;
    bool m_refused = false;
};

using LoaderPtr = std::unique_ptr<BasicLoader>;

// Loader factories. On failure they push a positioned message and return none.
LoaderPtr CreateStringLoader(lua_State* state, const char* text, std::size_t length);
LoaderPtr CreateStringLoader(lua_State* state, const std::wstring& text,
                             const std::wstring& chunkName);
LoaderPtr CreateChunkLoader(lua_State* state, const ByteArray& bytes,
                            const std::wstring& chunkName);

// Returns the lua_load status: the compiled function or the error message is on the top.
// The loader is destroyed in every case; `refused` tells a compiled chunk refused.
int LoadWithLoader(lua_State* state, LoaderPtr loader, bool* refused = nullptr);

// How a failure is reported: from inside Lua, or from the game, where nothing encloses the
// report in a protected call.
enum class ReportFrom { Script, Game };

// Loads and runs; on success the results are on the stack (returns true), otherwise the
// failure is reported and the report's one value is left.
bool RunLoader(lua_State* state, LoaderPtr loader, ReportFrom from);

// Reports the message on the top from the game's side: `_ALERT` runs in a protected call, and
// an `_ALERT` that fails itself is written to the program log instead of ending the process.
void ReportFromGame(lua_State* state);

}  // namespace scripts
