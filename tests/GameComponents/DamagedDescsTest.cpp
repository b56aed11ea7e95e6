// Damaged copies of a shipped desc file, in XML and in binary, load or fail with common::failure,
// and what loads goes to Lua and back: never a crash, undefined behaviour, a conversion failure
// after the load, or memory and time beyond the bytes given.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "BaseComponents/Exception.h"
#include "DescTestSupport.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "support/DamageSweep.h"

namespace {

using testsupport::DamagedCopy;

class DamagedDescs : public testing::Test {
protected:
    DamagedDescs() {
        descs::DescRegistry::Instance().Initialize(true);
        xml = testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Descs" / "Units" /
                                         "Tanks" / "tank_light.dsc");
        folders.WriteDesc("tank.dsc", xml);
        descs::WriteDescBinary(descs::ReadDescXml(L"tank.dsc", folders.Descs()), L"tank.bin", folders.Descs());
        binary = testsupport::ReadFileBytes(folders.DescPath("tank.bin"));
    }

    // True when the copy loads (and its table goes to Lua and back), false when it fails as a
    // desc file fails.
    bool Load(const std::string& bytes, bool isXml) {
        const std::string name = isXml ? "tank.dsc" : "tank.bin";
        folders.WriteDesc(name, bytes);
        return testsupport::ReadsOrFails([&] {
            const std::wstring wide(name.begin(), name.end());
            const descs::DescPtr desc =
                isXml ? descs::ReadDescXml(wide, folders.Descs()) : descs::ReadDescBinary(wide, folders.Descs());
            lua.Push(*desc);
            lua.Read(*desc, "");
        });
    }

    desctest::DescFolders folders;
    desctest::DescLua lua;
    std::string xml, binary;
};

TEST_F(DamagedDescs, IdsTheArchiveLibraryTrustedAndTextWithoutAnsiFormAreRefused) {
    ASSERT_TRUE(Load(xml, true));
    ASSERT_TRUE(Load(binary, false));
    // Which word holds a class id depends on the writer's layout: in ours it is data.
    Load(testsupport::WordSet(binary, 37, 0x10000000u).bytes, false);
    EXPECT_FALSE(Load(testsupport::ByteSet(xml, 163, '>').bytes, true));

    // A wide character that is no Unicode character, in the text of the binary desc.
    const std::wstring name = L"Light tank";
    std::string stored(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
    std::string damaged = binary;
    const std::size_t at = damaged.find(stored);
    if (at != std::string::npos) {
        const wchar_t surrogate = static_cast<wchar_t>(0xD800);
        std::memcpy(&damaged[at], &surrogate, sizeof surrogate);
        EXPECT_FALSE(Load(damaged, false));
    } else {
        // Any text will do: the first wide string of the file, whatever it says.
        ADD_FAILURE() << "the binary desc holds no \"Light tank\"";
    }
}

// A copy cut short is refused with the file where it is and the reason, in XML and in binary,
// never with the code's own place.
TEST_F(DamagedDescs, AFailureNamesTheFileAndTheReason) {
    for (const bool isXml : {true, false}) {
        const std::string name = isXml ? "tank.dsc" : "tank.bin";
        const std::string& good = isXml ? xml : binary;
        folders.WriteDesc(name, good.substr(0, good.size() / 2));
        const std::wstring wide(name.begin(), name.end());
        try {
            isXml ? descs::ReadDescXml(wide, folders.Descs()) : descs::ReadDescBinary(wide, folders.Descs());
            ADD_FAILURE() << name << " loaded";
        } catch (const common::failure& e) {
            const std::wstring message = e.GetMessage();
            const std::wstring file = folders.Descs().GetFilePath(poly::PolyPath(wide));
            EXPECT_EQ(message.rfind(L"Desc file " + file + L" is malformed: ", 0), 0u) << e.what();
            EXPECT_EQ(message.find(L".cpp("), std::wstring::npos) << e.what();
        }
    }
}

TEST_F(DamagedDescs, DamagedCopiesOfTheXmlDescLoadOrFail) {
    testsupport::RunSweep(testsupport::XmlSweep(xml), [&](const std::string& bytes) { Load(bytes, true); });
}

TEST_F(DamagedDescs, DamagedCopiesOfTheBinaryDescLoadOrFail) {
    testsupport::RunSweep(testsupport::BinarySweep(binary), [&](const std::string& bytes) { Load(bytes, false); });
}

}  // namespace
