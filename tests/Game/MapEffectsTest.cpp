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
#include "Engine/WarFogHelper.h"
#include "Game/Interface/MapCellGrid.h"
#include "Game/Interface/MapEffects.h"
#include "Game/Interface/MapViewDrawing.h"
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

// A fog of war over the whole map from a picture.
class PictureFog : public render::WarFogSource {
public:
    explicit PictureFog(render::TexturePtr picture) : m_picture(std::move(picture)) {}
    float GetMapSize() const override { return 64.0f; }
    render::TexturePtr GetWarFogTexture() const override { return m_picture; }

private:
    render::TexturePtr m_picture;
};

TEST_F(MapEffectsTest, CellsThatShowNoFogLookTheSameThroughTheClearEffect) {
    // A grey image; the fog dark (blue 0) in the picture's top half, which is the map's south
    // (the view's lower half), clear in the rest.
    testsupport::WritePng(dir.Path() / "image.png", std::vector<std::uint32_t>(16, 0xFF808080u), 4, 4);
    std::vector<std::uint32_t> fog(16, 0xFF0000FFu);
    std::fill(fog.begin(), fog.begin() + 8, 0xFF000000u);
    testsupport::WritePng(dir.Path() / "fog.png", fog, 4, 4);
    poly::GetVFS().Mount(L"Pictures/", enginetest::Folder(dir.Path()));
    const render::TexturePtr image(new render::Texture(L"Pictures/image.png"));
    PictureFog source(render::TexturePtr(new render::Texture(L"Pictures/fog.png")));
    renderer->SetWarFogSource(&source);

    // Of four cells, one own and one enemy: those two show no fog, the other two do.
    MapCellGrid grid;
    grid.Resize(2);
    grid.MarkFirst(0, 0);
    grid.MarkSecond(1, 1);
    StrategicMiniMapEffectInstance cells;
    StrategicClearCellsEffectInstance clear;
    cells.SetTexture(image);
    clear.SetTexture(image);
    const gui::Rect view(0, 0, float(kHeight), float(kHeight));
    mapview::DrawGridCells(view, grid, &cells, 0.5f);
    batcher.Flush();
    const std::vector<std::uint32_t> alone = DrawFrame();
    mapview::DrawGridCells(view, grid, &cells, 0.5f, &clear);
    batcher.Flush();
    const std::vector<std::uint32_t> split = DrawFrame();
    renderer->SetWarFogSource(nullptr);

    EXPECT_EQ(split, alone);
    // The fog darkens the unmarked cell of the lower left (0x80 to about 0x2D), and not the
    // marked one in the lower right (its red stays 0x80).
    const auto at = [&](int x, int y) { return alone[std::size_t(y * kWidth + x)]; };
    EXPECT_LT(at(12, 40) & 0xFFu, 0x40u);
    EXPECT_GT((at(36, 40) >> 16) & 0xFFu, 0x70u);
}

}  // namespace
