// The shipped light tank's desc: its Lua table written and read back against a bare Lua C API loop
// that sets and reads as many fields, and loading it from its XML and binary files against
// reading their bytes.

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/UnitDesc.h"

namespace {

namespace fs = std::filesystem;

// Relative to the Descs directory that Data::media opens.
const wchar_t* const kTank = L"Units/Tanks/tank_light.dsc";

// Every value below the table on the top of the stack that is no table, nested tables included.
int CountLeaves(lua_State* L) {
    int leaves = 0;
    // A nil key starts the walk. Each lua_next swaps the key for the next key and its value, so
    // the table is at -2 at every test, and at the end it pops the key and pushes nothing, which
    // leaves the stack as it was found.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // A nested table is on the top at this point, as the recursive call needs, and counts only
        // by its contents: {a = 1, b = {c = 2, d = 3}} gives 1 + 2 = 3.
        leaves += lua_istable(L, -1) ? CountLeaves(L) : 1;
        // Only the value goes; lua_next needs the key to find the one after it.
        lua_pop(L, 1);
    }
    return leaves;
}

struct Data {
    Data() : media(new poly::PolyContext_Impl_CRT((fs::path(VHT_SOURCE_DIR) / "Media" / "Descs").wstring())) {
        descs::RegisterDescArchiveKeys();
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
        std::string pattern = (fs::temp_directory_path() / "vht-bench-unit-XXXXXX").string();
        root = mkdtemp(pattern.data());
        out = poly::PolyContext(new poly::PolyContext_Impl_CRT(root.wstring()));
        // Both files below are written from this one desc, so the two loads read the same content.
        tank = descs::ReadDescXml(kTank, media);
        descs::WriteDescXml(tank, L"tank.dsc", out);
        descs::WriteDescBinary(tank, L"tank.bin", out);
        scripts::LuaState state(true);
        dynamic_cast<objects::UnitDesc&>(*tank).ToLua(state, kTank);
        // Relies on ToLua leaving its table on the top of the stack.
        fields = CountLeaves(state.GetState());
    }
    ~Data() { fs::remove_all(root); }

    poly::PolyContext media;
    poly::PolyContext out;
    fs::path root;
    descs::DescPtr tank;
    int fields = 0;
};

Data& TheData() {
    static Data data;
    return data;
}

void BM_Lua_BareFields(benchmark::State& state) {
    const int fields = TheData().fields;
    // The keys are built ahead of the timed loop, so that it measures Lua and not string building.
    std::vector<std::string> keys;
    for (int i = 0; i < fields; ++i) {
        keys.push_back("Field" + std::to_string(i));
    }
    scripts::LuaState lua(true);
    lua_State* L = lua.GetState();
    for (auto _ : state) {
        // Room for every key at once, so the table never grows while it is filled.
        lua_createtable(L, 0, fields);
        for (int i = 0; i < fields; ++i) {
            lua_pushnumber(L, i);
            lua_setfield(L, -2, keys[i].c_str());
        }
        double sum = 0;
        for (int i = 0; i < fields; ++i) {
            lua_getfield(L, -1, keys[i].c_str());
            sum += lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
        // Drops the table, so each iteration starts from an empty stack.
        lua_settop(L, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["fields"] = fields;
}

void BM_Lua_TankToLuaFromLua(benchmark::State& state) {
    auto& tank = dynamic_cast<objects::UnitDesc&>(*TheData().tank);
    scripts::LuaState lua(true);
    for (auto _ : state) {
        tank.ToLua(lua, kTank);
        // Writes into the shared tank, so the next iteration's ToLua puts out what was read here.
        tank.FromLua(lua);
        lua.SetTop(0);
    }
    state.counters["fields"] = TheData().fields;
}

void ReadBytes(benchmark::State& state, const wchar_t* name) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TheData().out.ReadFile(poly::PolyPath(name)).GetSize());
    }
}

void BM_Load_XmlBytes(benchmark::State& state) { ReadBytes(state, L"tank.dsc"); }
void BM_Load_BinaryBytes(benchmark::State& state) { ReadBytes(state, L"tank.bin"); }

void BM_Load_Xml(benchmark::State& state) {
    for (auto _ : state) {
        // The returned pointer lasts only to the end of the statement, so letting it go is timed
        // too.
        benchmark::DoNotOptimize(descs::ReadDescXml(L"tank.dsc", TheData().out).get());
    }
}

void BM_Load_Binary(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(descs::ReadDescBinary(L"tank.bin", TheData().out).get());
    }
}

BENCHMARK(BM_Lua_BareFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lua_TankToLuaFromLua)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_XmlBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_Xml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_BinaryBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_Binary)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
