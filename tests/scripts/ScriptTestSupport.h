#pragma once
// A script environment with the common functions whose `_ALERT` collects the reported messages,
// over a fresh file system: the test's folder as the working folder "./", its "Scripts" and
// "ScriptData" folders mounted under those names (the latter not made yet), and the host file
// system as "FS/", as at start-up. The synchronous generator starts from seed 1.

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>

#include "BaseComponents/LuaTestSupport.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "support/TempDir.h"

namespace scripttest {

inline poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"./", Folder(dir.Path()));
        poly::GetVFS().Mount(std::wstring(poly::HostMountName) + L"/",
                             poly::PolyContext(new poly::PolyContext_Impl_CRT(std::wstring())));
        std::filesystem::create_directories(dir / "Scripts");
        poly::GetVFS().Mount(L"Scripts", Folder(dir / "Scripts"));
        poly::GetVFS().Mount(L"ScriptData/", Folder(dir / "ScriptData"));
        math::RandomNG::Synchronous().SetSeed(1);
        math::RandomNG::ClearHistory();
        scripts::RegisterCommonFunctions(lua);
        lua.RegisterFunction(scripts::AlertFunctionName, luatest::CollectAlert);
    }

    // Runs the chunk, named "test".
    void Run(const std::string& code) { lua.DoString(std::wstring(code.begin(), code.end()), L"test"); }

    double Number(const char* global) {
        lua_getglobal(lua.GetState(), global);
        const double value = lua_tonumber(lua.GetState(), -1);
        lua_pop(lua.GetState(), 1);
        return value;
    }

    testsupport::TempDir dir;
    luatest::AlertedState lua;
};

}  // namespace scripttest
