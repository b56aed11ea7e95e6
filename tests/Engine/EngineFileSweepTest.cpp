// Damaged copies of the shipped cursor descriptions and fonts: each loads, or fails with a
// common::failure (an empty file: the file layer's error) that names the file, never crashing or
// reading outside the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BaseComponents/Exception.h"
#include "DamageSweep.h"
#include "Engine/CursorDesc.h"
#include "Engine/font/Font.h"
#include "EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Shipped(const char* name) { return testsupport::ReadFileBytes(fs::path(VHT_SOURCE_DIR) / "Media" / name); }

class EngineFileSweep : public enginetest::ConsoleFixture {
protected:
    // The reader's failure names the file it read.
    static void ExpectNamed(const common::exception& e, const std::wstring& name) {
        EXPECT_NE(e.GetMessage().find(name), std::wstring::npos) << e.what();
    }
};

TEST_F(EngineFileSweep, DamagedCursorDescriptionsLoadOrNameTheFile) {
    poly::GetVFS().Mount(L"Cursors/", enginetest::Folder(dir / "Cursors"));
    testsupport::RunSweep(testsupport::XmlSweep(Shipped("Cursors/aim_active3.cdsc")), [&](const std::string& bytes) {
        dir.Write("Cursors/sweep.cdsc", bytes);
        try {
            render::CursorDesc description;
            render::LoadCursorDesc(description, L"Cursors/sweep.cdsc");
        } catch (const common::exception& e) {
            ExpectNamed(e, L"sweep.cdsc");
        }
    });
}

// Each copy of the font is read whole, so each kind tries fewer positions.
TEST_F(EngineFileSweep, DamagedFontsLoadOrNameTheFile) {
    testsupport::RunSweep(testsupport::BinarySweep(Shipped("Fonts/Sans_10.fnt"), 512), [&](const std::string& bytes) {
        dir.Write("Fonts/Sweep.fnt", bytes);
        try {
            const render::Font font(L"Sweep");
            float extent[2];
            font.MeasureText(L"Sweep \x0416\x4E2D", extent);
        } catch (const common::exception& e) {
            ExpectNamed(e, L"Sweep.fnt");
        }
    });
}

}  // namespace
