// The Direct3D renderer's texture table and its default objects: files loaded once by their
// host path, the textures it keeps for screens made again, loading failures as texture errors,
// reloads, and a start without the colouring effect.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/KeptTextures.h"
#include "Engine/TextureError.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Engine/d3dTexture/d3dTexture.h"
#include "Platform/win32/DebugOutput.h"
#include "Platform/win32/MessageBox.h"

namespace {

using namespace render;

class ResourceTablesTest : public enginetest::D3DRendererTest {
protected:
    // A 4 x 4 BMP of one colour at `name` in the test's folder, written through the device.
    void WriteImage(const std::wstring& name, std::uint32_t color) {
        TexturePtr made(new Texture(TextureDesc{TexturePlain, UsageDynamic, 4, 4, 1, 1, FormatA8R8G8B8}));
        LockedLevel level;
        made->GetImpl()->Lock(level, 2, TextureLayer{});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<char*>(level.Data) + y * level.Pitch)[x] = color;
        made->GetImpl()->Unlock(level);
        made->GetImpl()->Update(true);
        made->GetImpl()->Save(name, 0, folder);
    }

    std::uint32_t FirstTexel(const TexturePtr& texture) {
        LockedLevel level;
        texture->GetImpl()->Lock(level, 1, TextureLayer{});
        const std::uint32_t texel = *static_cast<const std::uint32_t*>(level.Data);
        texture->GetImpl()->Unlock(level);
        return texel;
    }

    testsupport::TempDir dir;
    poly::PolyContext folder = enginetest::Folder(dir.Path());
};

TEST_F(ResourceTablesTest, AFileIsLoadedOnceAndFoundByItsHostPath) {
    Start();
    WriteImage(L"grass.bmp", 0xFF30A030u);
    const TextureDataPtr data(new _StaticTextureData(std::wstring(L"grass.bmp")));
    const TextureImplPtr first = renderer->LoadTexture(L"grass.bmp", data, folder);
    ASSERT_TRUE(first);
    EXPECT_EQ(renderer->GetTextureRegistry()->Find(folder->GetFilePath(poly::PolyPath(L"grass.bmp"))), first.get());
    std::filesystem::remove(dir / "grass.bmp");  // a second load does not read it
    EXPECT_EQ(renderer->LoadTexture(L"grass.bmp", data, folder), first);
}

TEST_F(ResourceTablesTest, AKeptTextureOutlivesItsUsersUntilTheDeviceGoesAndAFailedOneIsNotKept) {
    Start();
    poly::GetVFS().Mount(L"Textures/", folder);
    WriteImage(L"mask.bmp", 0xFF102030u);
    const Texture* first = LoadKeptTexture(L"Textures/mask.bmp").get();
    ASSERT_TRUE(first->GetImpl());
    const auto made = renderer->GetCreations().textures;
    std::filesystem::remove(dir / "mask.bmp");  // kept: not read again
    TexturePtr again = LoadKeptTexture(L"Textures/mask.bmp");
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(FirstTexel(again), 0xFF102030u);
    EXPECT_EQ(renderer->GetCreations().textures, made);
    again.reset();

    // A file that is not there yet gives a texture without an implementation, and is read once it is.
    EXPECT_FALSE(LoadKeptTexture(L"Textures/late.bmp")->GetImpl());
    WriteImage(L"late.bmp", 0xFF405060u);
    EXPECT_EQ(FirstTexel(LoadKeptTexture(L"Textures/late.bmp")), 0xFF405060u);

    // The renderer lets the kept ones go with its device: the next one reads the file again.
    delete renderer;
    renderer = nullptr;
    render::g_renderer = nullptr;
    Start();
    WriteImage(L"mask.bmp", 0xFF708090u);
    EXPECT_EQ(FirstTexel(LoadKeptTexture(L"Textures/mask.bmp")), 0xFF708090u);
}

TEST_F(ResourceTablesTest, LoadingFailuresAreTextureErrorsAndNothingIsFiled) {
    Start();
    dir.Write("broken.png", "not an image");
    struct Case {
        const wchar_t* name;
        std::int32_t code, result;
    };
    // A file error becomes code 1; the texture layer's own decoding error passes on as it is.
    const Case cases[] = {{L"missing.bmp", TextureError::ReadError, TextureError::E_Fail},
                          {L"broken.png", TextureError::LoadingError, static_cast<std::int32_t>(d3d9::D3DXERR_INVALIDDATA)}};
    for (const Case& c : cases) {
        const TextureDataPtr data(new _StaticTextureData(std::wstring(c.name)));
        try {
            renderer->LoadTexture(c.name, data, folder);
            ADD_FAILURE() << "no failure";
        } catch (const TextureError& e) {
            EXPECT_EQ(e.Code, c.code);
            EXPECT_EQ(e.Result, c.result);
        }
    }
    EXPECT_TRUE(renderer->GetTextureRegistry()->Named.empty());
}

TEST_F(ResourceTablesTest, ReloadingReadsStaticFilesAgainAndLeavesDynamicTexturesAlone) {
    Start();
    poly::GetVFS().Mount(L"Textures/", folder);
    WriteImage(L"wall.bmp", 0xFF102030u);
    const TexturePtr wall(new Texture(L"Textures/wall.bmp"));
    ASSERT_TRUE(wall->GetImpl());
    EXPECT_EQ(FirstTexel(wall), 0xFF102030u);
    WriteImage(L"wall.bmp", 0xFF405060u);
    renderer->ReloadTexture(wall);
    EXPECT_EQ(FirstTexel(wall), 0xFF405060u);

    const TexturePtr dynamic(new Texture(TextureDesc{TexturePlain, UsageDynamic, 2, 2, 1, 1, FormatA8R8G8B8}));
    const TextureImplPtr before = dynamic->GetImpl();
    renderer->ReloadTexture(dynamic);  // nothing to read: no failure
    EXPECT_EQ(dynamic->GetImpl(), before);
}

TEST_F(ResourceTablesTest, StartingWithoutTheColouringEffectFailsOnceWithItsMessage) {
    UseEffectsFolder(dir / "Effects");
    std::filesystem::remove(dir / "Effects/Coloring.fx");
    std::vector<win32::MessageBoxRecord> boxes;
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& r) { boxes.push_back(r); });
    std::wstring traced;
    win32::SetDebugOutputSink([&](const std::wstring& text) { traced += text; });
    try {
        Start();
        ADD_FAILURE() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/Engine/d3dRenderer(1105): Error Initialization Default Effects");
    }
    win32::SetDebugOutputSink({});
    win32::SetMessageBoxObserver({});
    EXPECT_NE(traced.find(L"can't load coloring effect"), std::wstring::npos);
    std::vector<std::wstring> found;
    for (const win32::MessageBoxRecord& box : boxes)
        if (box.text == L"Coloring effect not found") found.push_back(box.caption);
    EXPECT_EQ(found, std::vector<std::wstring>{L""});
}

}  // namespace
