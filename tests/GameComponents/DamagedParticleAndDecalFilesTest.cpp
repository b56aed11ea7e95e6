// Damaged copies of a shipped particle file and of a shipped decal description load or fail with
// common::failure: never a crash, undefined behaviour, or memory and time beyond the bytes given.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/Renderer.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/partsys/ParticleSystem.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Shipped(const std::string& file) {
    return testsupport::ReadFileBytes(fs::path(VHT_SOURCE_DIR) / "Media" / file);
}

// A file system whose "Particles/" and "Decals/" are folders of the test's own, and a renderer
// for the textures the descriptions name.
class DamagedParticleAndDecalFiles : public testing::Test {
protected:
    DamagedParticleAndDecalFiles() {
        poly::CreateVFS();
        for (const char* folder : {"Particles", "Decals"}) {
            fs::create_directories(dir / folder);
            poly::GetVFS().Mount(std::wstring(folder, folder + std::strlen(folder)) + L"/",
                                 poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / folder).wstring() + L"/")));
        }
        render::g_renderer = &renderer;
    }
    ~DamagedParticleAndDecalFiles() override { render::g_renderer = nullptr; }

    testsupport::TempDir dir;
    render::ConsoleRenderer renderer;
};

TEST_F(DamagedParticleAndDecalFiles, DamagedCopiesOfAParticleFileLoadOrFail) {
    testsupport::RunSweep(testsupport::BinarySweep(Shipped("Particles/explosion.psy")), [&](const std::string& bytes) {
        dir.Write("Particles/explosion.psy", bytes);
        testsupport::ReadsOrFails([] { partsys::ParticleSystem system(L"explosion.psy"); });
    });
}

TEST_F(DamagedParticleAndDecalFiles, DamagedCopiesOfADecalDescriptionLoadOrFail) {
    testsupport::RunSweep(testsupport::XmlSweep(Shipped("Decals/crater.dcd")), [&](const std::string& bytes) {
        dir.Write("Decals/crater.dcd", bytes);
        testsupport::ReadsOrFails([] { map::DecalDesc().Load(L"crater.dcd"); });
    });
    // One cut short is refused with the file where it is and the reason, not the code's place.
    const std::string good = Shipped("Decals/crater.dcd");
    dir.Write("Decals/crater.dcd", good.substr(0, good.size() / 2));
    try {
        map::DecalDesc().Load(L"crater.dcd");
        ADD_FAILURE() << "a cut description loaded";
    } catch (const common::failure& e) {
        const std::wstring file = poly::GetVFS().GetFilePath(poly::PolyPath(L"Decals/crater.dcd"));
        EXPECT_EQ(e.GetMessage().rfind(L"Decal description " + file + L" is malformed: ", 0), 0u) << e.what();
        EXPECT_EQ(e.GetMessage().find(L".cpp("), std::wstring::npos) << e.what();
    }
}

}  // namespace
