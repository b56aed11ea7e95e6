// Damaged copies of the shipped models, binary and XML, load or fail with common::failure through
// the model loader: never a crash, undefined behaviour, an object of another class, or memory and
// time beyond the bytes given. The damage the archive library trusted is kept case by case.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/models/ModelSerial.h"
#include "ModelTestSupport.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

using testsupport::ByteSet;
using testsupport::DamagedCopy;
using testsupport::WordSet;

std::string Shipped(const std::string& name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Models" / name);
}

// The loader over a "Models/" folder of the test's own, beside the shipped model textures.
class DamagedModels : public modeltest::ModelFixture {
protected:
    DamagedModels() {
        poly::GetVFS().Mount(L"Models/", poly::PolyContext(new poly::PolyContext_Impl_CRT(m_dir.Path().wstring() + L"/")));
    }

    // True when the copy loads, false when it fails as a model file fails.
    bool Load(const std::wstring& name, const std::string& bytes) {
        m_dir.Write(std::filesystem::path(name).string(), bytes);
        models::ModelPtr model;
        return testsupport::ReadsOrFails([&] { models::LoadModel(model, name); });
    }

    void Sweep(const std::wstring& name, const std::vector<DamagedCopy>& cases) {
        testsupport::RunSweep(cases, [&](const std::string& bytes) { Load(name, bytes); });
    }

private:
    testsupport::TempDir m_dir;
};

TEST_F(DamagedModels, IdsAndReferencesTheArchiveLibraryTrustedAreRefused) {
    const std::string soldier = Shipped("units/soldier.mdl");
    const std::string house = Shipped("buildings/house_small.mdl");
    const std::string tank = Shipped("units/tank_small.xmdl");
    ASSERT_TRUE(Load(L"units/soldier.mdl", soldier));
    ASSERT_TRUE(Load(L"buildings/house_small.mdl", house));
    ASSERT_TRUE(Load(L"units/tank_small.xmdl", tank));

    const struct {
        const wchar_t* name;
        DamagedCopy copy;
    } cases[] = {
        {L"units/soldier.mdl", WordSet(soldier, 43, 0xFFFFFFFFu)},      // the root bone's class id
        {L"buildings/house_small.mdl", WordSet(house, 43, 0xFFFFFFFFu)},
        {L"buildings/house_small.mdl", ByteSet(house, 3556, 0)},        // a texture's reference
        {L"units/soldier.mdl", WordSet(soldier, 184, 0xFFFFFFFFu)},     // a pointer to nothing
        {L"units/tank_small.xmdl", ByteSet(tank, 252, '9')},            // class_id="9"
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(c.name, c.copy.bytes)) << c.copy.what;
    }
}

TEST_F(DamagedModels, TextThatIsNoBase64WhereBinaryDataIsStoredIsAFailure) {
    std::string tank = Shipped("units/tank_small.xmdl");
    const std::size_t data = tank.find("<Vertices>\n");
    ASSERT_NE(data, std::string::npos);
    tank[data + 11] = '*';
    EXPECT_FALSE(Load(L"units/tank_small.xmdl", tank));
}

TEST_F(DamagedModels, DamagedCopiesOfTheBinaryModelLoadOrFail) {
    Sweep(L"buildings/house_small.mdl", testsupport::BinarySweep(Shipped("buildings/house_small.mdl")));
}

TEST_F(DamagedModels, DamagedCopiesOfTheXmlModelLoadOrFail) {
    Sweep(L"units/tank_small.xmdl", testsupport::XmlSweep(Shipped("units/tank_small.xmdl")));
}

}  // namespace
