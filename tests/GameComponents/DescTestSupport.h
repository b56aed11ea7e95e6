#pragma once
// The descs' tests: a fresh file system whose "Descs/" and "Scripts" are folders of a temporary
// folder, and a desc class of the tests' own whose record is the base record, the name of a desc
// it asks the registry for while it loads (how descs come to name each other) and a label that
// its Lua table carries.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/LuaTestSupport.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/descs/BasicDesc.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/models/Model.h"
#include "support/TempDir.h"

namespace desctest {

class ProbeDesc : public descs::BasicDesc {
public:
    ProbeDesc() { ++live; }
    ~ProbeDesc() override { --live; }

    const std::wstring& GetClassName() const override;
    // The base keys, then "Label".
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;

    std::wstring Next;
    std::wstring Label;
    static inline int live = 0;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

// A new file system with "./" on the temporary folder and "Descs/" and "Scripts" on its
// folders "Descs" and "Scripts"; the registry's folders are those once Initialize runs.
class DescFolders {
public:
    DescFolders();

    // Writes a file below the desc folder.
    void WriteDesc(const std::string& name, const std::string& bytes) const;
    void WriteScript(const std::string& name, const std::string& bytes) const;
    std::filesystem::path DescPath(const std::string& name) const { return dir / "Descs" / name; }
    // The desc folder as the tests' own context.
    poly::PolyContext Descs() const;

    testsupport::TempDir dir;
};

// A model of the tests' own, with locators, frame groups, damage zones and animation sets of the
// names given, in that order, held by the model cache under its name.
models::ModelPtr CacheModel(const std::wstring& name, const std::vector<std::wstring>& locators,
                            const std::vector<std::wstring>& groups = {},
                            const std::vector<std::wstring>& zones = {},
                            const std::vector<std::wstring>& animations = {});

// Writes the desc in XML and checks that reading it back, in either form, and writing it again
// gives the same text; returns that text.
std::string ExpectRoundTrip(const descs::DescPtr& desc, const DescFolders& folders);

// The desc file of the folders' desc folder, read in XML, as a desc of class T; null when it is of
// another class.
template <class T>
common::counted_ptr<T> ReadAs(const DescFolders& folders, const std::wstring& name) {
    const descs::DescPtr desc = descs::ReadDescXml(name, folders.Descs());
    return common::counted_ptr<T>(dynamic_cast<T*>(desc.get()));
}

// The text of a fixture file of tests/data/descs.
std::string Fixture(const std::string& name);
// The golden file of that name for what a test wrote; with VHT_UPDATE_GOLDEN set in the
// environment the written text becomes the golden file first.
std::string Golden(const std::string& name, const std::string& written);
// The same for a golden file anywhere in the source tree.
std::string GoldenFile(const std::filesystem::path& path, const std::string& written);

// A desc's Lua table as the global `t`; Read runs code on it and reads it back as the desc's
// Save does, checking that the reading leaves the stack as it found it.
class DescLua {
public:
    template <class Desc>
    void Push(Desc& desc) {
        ASSERT_EQ(desc.ToLua(state, L"unit.dsc"), 1);
        state.SetGlobal("t");
    }
    template <class Desc>
    void Read(Desc& desc, const std::string& code) {
        state.Eval(code);
        state.GetGlobal("t");
        desc.FromLua(state);
        EXPECT_EQ(state.GetTop(), 1);
        state.SetTop(0);
    }

    luatest::AlertedState state;
};

}  // namespace desctest
