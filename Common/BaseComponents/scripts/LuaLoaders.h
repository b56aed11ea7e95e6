#pragma once
// The loaders that feed lua_load (text held by the game, dumped chunks, script files of the
// virtual file system), the runner that loads and runs one of them, and the loading functions
// of the script side, which the state installs. Private to the bridge.
//
// Lua raises errors with longjmp: the functions here never raise. They leave the message on
// the stack and return, and the Lua C functions that call them raise or report only once every
// C++ object has left scope.

#include <cstddef>
#include <memory>
#include <string>

struct lua_State;

namespace scripts {

class BasicLoader {
public:
    BasicLoader(std::string chunkName, bool acceptsCompiled)
        : m_chunkName(std::move(chunkName)), m_acceptsCompiled(acceptsCompiled) {}
    virtual ~BasicLoader() = default;
    BasicLoader(const BasicLoader&) = delete;
    BasicLoader& operator=(const BasicLoader&) = delete;

    const std::string& ChunkName() const { return m_chunkName; }

    // The next block, or null at the end. May throw.
    virtual const char* NextBlock(std::size_t& size) = 0;

    // The reader handed to lua_load: the loader itself is its data.
    static const char* Reader(lua_State* state, void* loader, std::size_t* size);

    bool refused = false;     // a compiled chunk was refused
    bool readFailed = false;  // the source threw while Lua read it

private:
    // NextBlock without exceptions: on failure what was thrown is described and false returned.
    bool TryNextBlock(const char*& block, std::size_t& size);
    const char* FailureText() const { return m_described ? m_failure.c_str() : "Unknown exception"; }

    std::string m_chunkName;
    // What the source threw, kept for the Lua error that the reader raises after the handler.
    std::string m_failure;
    bool m_described = false;
    // Scripts never hand compiled chunks to the game: only the loader of the game's own saved
    // data accepts them.
    bool m_acceptsCompiled;
    bool m_started = false;
};

using LoaderPtr = std::unique_ptr<BasicLoader>;

// Loader factories. On failure they push a positioned message (the position at level 1, then
// the exception's message) and return none.
LoaderPtr CreateStringLoader(lua_State* state, const char* text, std::size_t length);
LoaderPtr CreateStringLoader(lua_State* state, const std::wstring& text,
                             const std::wstring& chunkName);
// A compiled chunk of the game's own saved data; the bytes must outlive the loader.
LoaderPtr CreateChunkLoader(lua_State* state, const unsigned char* bytes, std::size_t size,
                            const std::wstring& chunkName);
// Script files of the global virtual file system, named "@" and the file name.
LoaderPtr CreateFileLoader(lua_State* state, const char* fileName, std::size_t length);
LoaderPtr CreateFileLoaderW(lua_State* state, const std::wstring& fileName);

struct LoadResult {
    int status;       // of lua_load: the function or the message is on the top
    bool refused;     // a compiled chunk was refused
    bool readFailed;  // the source threw while Lua read it
};

// Loads; the loader is destroyed in every case.
LoadResult LoadWithLoader(lua_State* state, LoaderPtr loader);

enum class RunStatus {
    Ran,         // the chunk's results are on the stack
    Failed,      // no loader, a compile or run-time error: the message is on the top
    ReadFailed,  // the source threw while Lua read it: the message is on the top
};

// Loads and runs (no loader: the factory's message is on the top). Nothing is reported yet.
RunStatus RunLoader(lua_State* state, LoaderPtr loader);

// Sets up the state-side loaders: "dofile", "loadfile", "loadstring", "load" and the one
// searcher of `require`, whose `package.path` starts as `modulePath`; removes native module
// loading.
void InstallScriptLoaders(lua_State* state, const char* modulePath);

}  // namespace scripts
