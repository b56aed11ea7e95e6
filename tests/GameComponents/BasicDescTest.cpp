// The base of every desc: its older records, its Lua tables and their methods Release and Save.

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>
#include <typeinfo>

#include "BaseComponents/Exception.h"
#include "BaseComponents/LuaTestSupport.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/TankDesc.h"

namespace {

using desctest::DescFolders;
using desctest::Fixture;
using desctest::ProbeDesc;
using luatest::Alerts;
using luatest::AlertedState;

// Records of versions 0 to 2 carry script data, which is read and dropped.
TEST(BasicDesc, OlderRecordsLoadAndDropTheirScriptData) {
    DescFolders folders;
    for (const char* name : {"probe_v0.xml", "probe_v0_empty.xml", "probe_v1.xml", "probe_v2.xml"}) {
        SCOPED_TRACE(name);
        folders.WriteDesc(name, Fixture(name));
        const descs::DescPtr desc = descs::ReadDescXml(std::wstring(name, name + std::strlen(name)),
                                                       folders.Descs());
        ASSERT_EQ(typeid(*desc), typeid(ProbeDesc));
        EXPECT_EQ(desc->RefCount(), 1);
    }
    // Written back, the record is empty and of the current version.
    const descs::DescPtr desc = descs::ReadDescXml(L"probe_v1.xml", folders.Descs());
    descs::WriteDescXml(desc, L"again.dsc", folders.Descs());
    const std::string again = testsupport::ReadFileBytes(folders.DescPath("again.dsc"));
    EXPECT_NE(again.find("<BasicDesc class_id=\"1\" tracking_level=\"0\" version=\"3\"></BasicDesc>"),
              std::string::npos);
    EXPECT_EQ(again.find("LuaData"), std::string::npos);
    // Script data cut short is the archive's failure, and the desc made for it is gone.
    const std::string v0 = Fixture("probe_v0.xml");
    folders.WriteDesc("cut.xml", v0.substr(0, v0.find("<first>b</first>")));
    EXPECT_ANY_THROW(descs::ReadDescXml(L"cut.xml", folders.Descs()));
    EXPECT_EQ(ProbeDesc::live, 1);
    // Script data stored as a reference to an object of another class read before (here the desc
    // itself) is damage: the archive refuses it, and no desc is left.
    const std::string empty = Fixture("probe_v0_empty.xml");
    const std::string null = "<LuaData class_id=\"-1\"></LuaData>";
    folders.WriteDesc("reference.xml",
                      empty.substr(0, empty.find(null)) +
                          "<LuaData class_id=\"2\" tracking_level=\"1\" version=\"0\" "
                          "object_id_reference=\"_0\"></LuaData>" +
                          empty.substr(empty.find(null) + null.size()));
    EXPECT_THROW(descs::ReadDescXml(L"reference.xml", folders.Descs()), common::failure);
    EXPECT_EQ(ProbeDesc::live, 1);
}

// A desc, a state with the collecting _ALERT, and a registry on the test's folders.
class DescLua : public testing::Test {
protected:
    DescLua() {
        registry.Initialize(true);
        static_cast<ProbeDesc&>(*probe).Label = L"first";
        descs::WriteDescXml(probe, L"probe.dsc", folders.Descs());
    }

    // The desc's PushLua table as the global `t`.
    void PushTable(const descs::DescPtr& desc, const std::wstring& fileName) {
        EXPECT_EQ(desc->PushLua(state, fileName), 1);
        state.SetGlobal("t");
    }

    // The format of a written file: "xml", "binary" or "none".
    std::string Written(const std::string& name) const {
        const std::filesystem::path path = folders.DescPath(name);
        if (!std::filesystem::exists(path)) {
            return "none";
        }
        const std::string bytes = testsupport::ReadFileBytes(path);
        std::filesystem::remove(path);
        return bytes.rfind("<?xml", 0) == 0 ? "xml" : "binary";
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    descs::DescPtr probe{new ProbeDesc};
    AlertedState state;
};

TEST_F(DescLua, ToLuaMakesTheBaseTableWithoutMethods) {
    const descs::DescPtr tank = descs::CreateDesc<objects::TankDesc>();
    // The base's own table: derived classes add their keys to it.
    EXPECT_EQ(tank->descs::BasicDesc::ToLua(state, L"not/its/file.dsc"), 1);
    ASSERT_EQ(state.GetTop(), 1);
    EXPECT_EQ(tank->RefCount(), 2);  // the userdata holds one
    state.SetGlobal("t");
    EXPECT_EQ(state.Eval("local keys = {} for k in pairs(t) do keys[#keys + 1] = k end "
                         "table.sort(keys) result = table.concat(keys, ' ') .. ' ' .. "
                         "t.DescFileName .. ' ' .. t.Class .. ' ' .. type(t.Pointer) .. ' ' .. "
                         "tostring(getmetatable(t))"),
              "Class DescFileName Pointer not/its/file.dsc Tank userdata nil");
    state.GetGlobal("t");
    state.GetField("Pointer", -1);
    EXPECT_EQ(state.GetClassName(-1), L"Desc");
    EXPECT_EQ(state.ToObject(-1).get(), tank.get());
    state.SetTop(0);
    state.Eval("t = nil");
    state.CollectGarbage();
    EXPECT_EQ(tank->RefCount(), 1);
}

TEST_F(DescLua, PushLuaSharesOneMetatablePerState) {
    PushTable(probe, L"probe.dsc");
    EXPECT_EQ(probe->PushLua(state, L"other.dsc"), 1);
    state.SetGlobal("u");
    EXPECT_EQ(state.Eval("local m = getmetatable(t) result = tostring(m == getmetatable(u)) .. ' ' "
                         ".. tostring(m.__index == m) .. ' ' .. type(m.Release) .. ' ' .. "
                         "type(m.Save) .. ' ' .. t.Label"),
              "true true function function first");
    state.GetRegistryFieldW(L"BasicDesc");
    state.GetGlobal("t");
    lua_getmetatable(state.GetState(), -1);
    EXPECT_TRUE(state.RawEqual(-1, -3));
}

TEST_F(DescLua, ReleaseDropsTheCacheEntryAndEmptiesTheTable) {
    const descs::DescPtr cached = registry.GetDesc(L"probe.dsc");
    PushTable(cached, L"probe.dsc");
    EXPECT_EQ(state.Eval("result = tostring(t:Release()) .. ' ' .. tostring(t.DescFileName) .. "
                         "tostring(t.Pointer) .. tostring(t.Class) .. ' ' .. select('#', t:Release())"),
              "true nilnilnil 0");
    // The next request reads the file again; the old desc lives on while it is held.
    EXPECT_NE(registry.GetDesc(L"probe.dsc"), cached);

    // A file name that is no string drops nothing but empties the table all the same.
    const descs::DescPtr second = registry.GetDesc(L"probe.dsc");
    PushTable(second, L"probe.dsc");
    EXPECT_EQ(state.Eval("t.DescFileName = 5 result = tostring(t:Release()) .. tostring(t.Pointer)"),
              "truenil");
    EXPECT_EQ(registry.GetDesc(L"probe.dsc"), second);

    // Only desc tables.
    EXPECT_EQ(state.Eval("local m = getmetatable(t) result = select('#', m.Release(7)) .. "
                         "select('#', m.Release({Pointer = 1})) .. select('#', m.Release())"),
              "000");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(DescLua, SaveWritesToTheNameOrTheTablesFileInTheChosenForm) {
    const struct {
        const char* call;
        const char* file;
        const char* form;
    } cases[] = {
        {"t:Save()", "probe.dsc", "xml"},
        {"t:Save('')", "probe.dsc", "xml"},
        {"t:Save(nil, true)", "probe.dsc", "binary"},
        {"t:Save(5)", "probe.dsc", "xml"},  // a number is no name
        {"t:Save('b.dsc', 1)", "b.dsc", "binary"},  // any true value selects binary
        {"t:Save('sub/c.dsc', false)", "sub/c.dsc", "xml"},
    };
    std::filesystem::create_directories(folders.DescPath("sub"));
    registry.Initialize(false);  // the registry's own format has no say
    PushTable(probe, L"probe.dsc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(state.Eval(std::string("result = select('#', ") + c.call + ")"), "0");
        EXPECT_EQ(Written(c.file), c.form);
    }
    // The table's values go into the desc, the one every holder sees, and then to the file.
    state.Eval("t.Label = 'changed' t:Save('d.dsc')");
    EXPECT_EQ(static_cast<ProbeDesc&>(*probe).Label, L"changed");
    EXPECT_EQ(static_cast<ProbeDesc&>(*descs::ReadDescXml(L"d.dsc", folders.Descs())).Label, L"changed");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(DescLua, SaveWithoutANameOrDescWritesNothing) {
    PushTable(probe, L"probe.dsc");
    std::filesystem::remove(folders.DescPath("probe.dsc"));
    EXPECT_EQ(state.Eval("local m = getmetatable(t) result = select('#', m.Save()) .. "
                         "select('#', m.Save(7)) .. select('#', m.Save({Pointer = 1}, 'x.dsc'))"),
              "000");
    EXPECT_EQ(state.Eval("t.DescFileName = nil result = select('#', t:Save())"), "0");
    EXPECT_EQ(state.Eval("t.DescFileName = 'probe.dsc' t:Release() result = select('#', t:Save('y.dsc'))"),
              "0");
    EXPECT_EQ(Written("probe.dsc"), "none");
    EXPECT_EQ(Written("x.dsc"), "none");
    EXPECT_EQ(Written("y.dsc"), "none");
    EXPECT_TRUE(Alerts().empty());
}

// Save writes relative ".dsc" names inside the desc folder only; a failure reaches the script
// as the error text of the bridge's trampoline.
TEST_F(DescLua, SaveRefusesNamesOutsideTheDescFolder) {
    PushTable(probe, L"probe.dsc");
    state.Eval("t.Label = 'refused'");
    for (const char* name : {"../x.dsc", "a/../../x.dsc", "/tmp/x.dsc", "\\\\x.dsc", "C:x.dsc",
                             "./x.dsc", "x.txt", "x.dsc/.."}) {
        SCOPED_TRACE(name);
        Alerts().clear();
        EXPECT_EQ(state.Eval(std::string("result = select('#', t:Save([[") + name + "]]))"), "0");
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts()[0].rfind("BasicDesc:Save: Error in Lua(", 0), 0u) << Alerts()[0];
        EXPECT_EQ(Alerts()[0].back(), ')');
    }
    EXPECT_EQ(static_cast<ProbeDesc&>(*probe).Label, L"first");
    EXPECT_FALSE(std::filesystem::exists(folders.dir / "x.dsc"));
    EXPECT_FALSE(std::filesystem::exists(folders.DescPath("x.txt")));

    // A write that fails has changed the desc in memory already.
    Alerts().clear();
    state.Eval("t:Save('missing/folder/x.dsc')");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("missing/folder"), std::string::npos) << Alerts()[0];
    EXPECT_EQ(static_cast<ProbeDesc&>(*probe).Label, L"refused");
}

}  // namespace
