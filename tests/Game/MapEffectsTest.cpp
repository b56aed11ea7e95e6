// The map views' effects on the Direct3D renderer on Mesa: one effect object per class while its
// instances live, batching by texture and mask, and the mask coloured from the first sixteen
// slots of its table.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/D3DRendererFixture.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/TextureDesc.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/MapEffects.h"
#include "support/LogCapture.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class MapEffectsTest : public enginetest::D3DRendererTest {
protected:
    MapEffectsTest() {
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        batcher.Init();
    }
    ~MapEffectsTest() override { batcher.Release(); }

    static render::TexturePtr Image() {
        return render::TexturePtr(new render::Texture(render::TextureDesc{
            render::TexturePlain, render::UsageDynamic, 4, 4, 1, 1, render::FormatA8R8G8B8}));
    }
    render::BasicManagedResource* Filed(const wchar_t* name) { return renderer->GetResourceRegistry()->Find(name); }

    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    testsupport::TempDir dir;
};

TEST_F(MapEffectsTest, EachClassHasOneEffectWhileItsInstancesLiveAndTheyBatchByTexture) {
    const wchar_t* const names[] = {L"GUIMM", L"GUISMM", L"GUISMMC", L"GUIRMC"};
    for (const wchar_t* name : names) {
        EXPECT_EQ(Filed(name), nullptr);
    }
    {
        // The four files compile without a word from the compiler.
        const testsupport::LogCapture log(dir.Path() / "log.txt");
        auto first = std::make_unique<MiniMapEffectInstance>();
        MiniMapEffectInstance second;
        StrategicMiniMapEffectInstance cells;
        StrategicClearCellsEffectInstance clearCells;
        RegionMaskColoringEffectInstance mask;
        EXPECT_EQ(first->GetEffect(), second.GetEffect());
        EXPECT_NE(first->GetEffect(), cells.GetEffect());
        EXPECT_NE(cells.GetEffect(), clearCells.GetEffect());
        const int keys[] = {1600, 1610, 1610, 1620};
        for (int i = 0; i < 4; ++i) {
            const auto* effect = dynamic_cast<const render::BasicEffect*>(Filed(names[i]));
            ASSERT_NE(effect, nullptr) << i;
            EXPECT_EQ(effect->GetOrderKey(), keys[i]);
        }
        // A second instance keeps the effect when the first goes.
        first.reset();
        EXPECT_EQ(Filed(L"GUIMM"), second.GetEffect().get());

        // Textures over one image batch together; a mask batches only with a set mask of the same
        // image.
        const render::TexturePtr image = Image();
        MiniMapEffectInstance other;
        EXPECT_TRUE(second.Equals(0, second));
        EXPECT_FALSE(second.Equals(0, other));
        second.SetTexture(image);
        other.SetTexture(Image());
        EXPECT_FALSE(second.Equals(0, other));
        other.SetTexture(image);
        EXPECT_TRUE(second.Equals(0, other));
        RegionMaskColoringEffectInstance otherMask;
        EXPECT_TRUE(mask.Equals(0, mask));
        EXPECT_FALSE(mask.Equals(0, otherMask));
        mask.SetMask(image);
        otherMask.SetMask(image);
        EXPECT_TRUE(mask.Equals(0, otherMask));
        EXPECT_FALSE(mask.Equals(0, second));
        EXPECT_EQ(log.Contents(), "");
    }
    for (const wchar_t* name : names) {
        EXPECT_EQ(Filed(name), nullptr);
    }
}

TEST_F(MapEffectsTest, AMaskIsColouredFromTheFirstSixteenOfItsThirtyTwoSlots) {
    // Four regions side by side: 0, 3, 15 and 16.
    const std::vector<std::uint32_t> texels = {0xFF000000, 0xFF030000, 0xFF0F0000, 0xFF100000};
    testsupport::WritePng(dir.Path() / "mask.png", texels, 4, 1);
    poly::GetVFS().Mount(L"Masks/", enginetest::Folder(dir.Path()));

    RegionMaskColoringEffectInstance mask;
    mask.SetMask(render::TexturePtr(new render::Texture(L"Masks/mask.png")));
    for (int slot = 0; slot < RegionMaskColoringEffectInstance::ColorSlots; ++slot) {
        EXPECT_EQ(mask.GetColor(slot).w, 0.0f) << slot;
    }
    mask.GetColor(0) = math::vec4(1, 0, 0, 1);
    mask.GetColor(3) = math::vec4(0, 1, 0, 1);
    mask.GetColor(15) = math::vec4(0, 0, 1, 1);
    mask.GetColor(16) = math::vec4(1, 1, 1, 1);
    mask.GetColor(31) = math::vec4(1, 0, 1, 1);
    EXPECT_EQ(&mask.GetColor(40), &mask.GetColor(31));

    gui::Buffer& run = *batcher.GetTexturedRun(&mask, 4, 6, geometry::PrimitiveTriangleList).Run;
    gui::TexturedVertex* v = run.AddQuad<gui::TexturedVertex>();
    v[0] = {0, 0, 0.5f, 0, 0};
    v[1] = {float(kWidth), 0, 0.5f, 1, 0};
    v[2] = {float(kWidth), float(kHeight), 0.5f, 1, 1};
    v[3] = {0, float(kHeight), 0.5f, 0, 1};
    batcher.Flush();
    const std::vector<std::uint32_t> pixels = DrawFrame();
    const auto at = [&](int x) { return pixels[std::size_t(kHeight / 2 * kWidth + x)]; };
    EXPECT_EQ(at(8), 0xFFFF0000u);
    EXPECT_EQ(at(24), 0xFF00FF00u);
    EXPECT_EQ(at(40), 0xFF0000FFu);
    // Region 16 is beyond the shader's table: it takes the last colour that reaches it.
    EXPECT_EQ(at(56), 0xFF0000FFu);
}

}  // namespace
