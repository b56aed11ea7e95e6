// Damaged copies of a shipped effect file, compiled as far as it goes without a device: each
// compiles or ends in the compiler's own error, never crashing or hanging.

#include <gtest/gtest.h>

#include <filesystem>

#include "DamageSweep.h"
#include "support/FuzzReaders.h"
#include "support/TempDir.h"

namespace {

TEST(EffectFileSweep, DamagedEffectsCompileOrEndInTheCompilersError) {
    const std::string shipped =
        testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Effects" / "guisimple.fx");
    testsupport::RunSweep(testsupport::XmlSweep(shipped), [](const std::string& text) {
        try {
            fuzz::CompileEffectWithoutDevice(text);
        } catch (const d3d9::d3dx::EffectCompileError&) {
        }
    });
}

}  // namespace
