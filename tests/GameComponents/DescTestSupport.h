#pragma once
// The descs' tests: a fresh file system whose "Descs/" and "Scripts" are folders of a temporary
// folder, and a desc class of the tests' own whose record is the base record, the name of a desc
// it asks the registry for while it loads (how descs come to name each other) and a label that
// its Lua table carries.

#include <filesystem>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/descs/BasicDesc.h"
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

// The text of a fixture file of tests/data/descs.
std::string Fixture(const std::string& name);

}  // namespace desctest
