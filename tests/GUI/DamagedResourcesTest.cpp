// Damaged copies of a shipped interface resource and of the id map read or fail with
// common::failure: never a crash, undefined behaviour, or memory and time beyond the bytes given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GUI/ResourceFile.h"
#include "GUI/ResourceManager.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

std::string Shipped(const std::string& name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "GUI" / "mainMenu" / name);
}

class DamagedResources : public testing::Test {
protected:
    // `read` runs on the copy, written as `name` into a folder of the test's own.
    void Sweep(const std::string& name, void (*read)(const std::wstring&, const poly::PolyContext&)) {
        const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
        const std::wstring wide(name.begin(), name.end());
        testsupport::RunSweep(testsupport::XmlSweep(Shipped(name)), [&](const std::string& bytes) {
            dir.Write(name, bytes);
            testsupport::ReadsOrFails([&] { read(wide, folder); });
        });
    }

    testsupport::TempDir dir;
};

TEST_F(DamagedResources, DamagedCopiesOfADialogReadOrFail) {
    Sweep("MessageBox.xml", [](const std::wstring& name, const poly::PolyContext& folder) {
        gui::ReadResourceFile(name, folder);
    });
}

TEST_F(DamagedResources, DamagedCopiesOfTheIdMapReadOrFail) {
    Sweep("IDmap.xml", [](const std::wstring& name, const poly::PolyContext& folder) {
        gui::detail::ResourceIDMap map;
        gui::ReadIdMap(map, name, folder);
    });
}

}  // namespace
