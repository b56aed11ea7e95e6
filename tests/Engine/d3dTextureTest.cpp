/*
 * Checks the Direct3D textures from the bottom up: the allocators that own the device objects,
 * then the implementations that a Texture creates through the renderer. Pixels are written to the
 * CPU-side data or straight to the device and read back through locks, which shows when an upload
 * took place. Failures are checked by the code of the TextureError they throw. The tests also take
 * device objects away and bring them back, by refusing formats, losing the device or deleting the
 * renderer. Each test starts the renderer first, because the allocators work on its device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/Texture.h"
#include "Engine/TextureError.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Engine/d3dTexture/d3dTexture.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using namespace render;
using namespace render::d3dRender;

class TextureTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override { Start(); }

    // The code of the TextureError `body` throws; -1 when it throws none.
    template <class Body>
    static int ErrorCode(Body body) {
        // Only a TextureError is caught; any other exception passes through and fails the test. As
        // -1 means that nothing was thrown, it is also the value to expect from a call that should
        // succeed.
        try {
            body();
        } catch (const TextureError& error) {
            return error.Code;
        }
        return -1;
    }

    // The 32-bit pixel (x, y) of a device part, read through the allocator.
    static std::uint32_t DevicePixel(_TextureAllocator& allocator, const TextureLayer& layer, int x = 0, int y = 0) {
        LockedLevel locked;
        allocator.Lock(locked, LockRead, layer);
        std::uint32_t pixel;
        // Rows lie Pitch bytes apart, which may be more than Width * 4. With a pitch of 32, pixel
        // (7, 3) is at byte 3 * 32 + 7 * 4 = 124.
        std::memcpy(&pixel, static_cast<std::uint8_t*>(locked.Data) + y * locked.Pitch + x * 4, 4);
        allocator.Unlock(layer);
        return pixel;
    }

    // Writes pixel by pixel for 32-bit formats and leaves any padding at the end of a row
    // untouched.
    static void Fill(const LockedLevel& locked, std::uint32_t pixel) {
        for (int y = 0; y < locked.Height; ++y)
            for (int x = 0; x < locked.Width; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.Data) + y * locked.Pitch + x * 4, &pixel, 4);
    }

    // Writes the device's copy directly, past any CPU-side data. A test can so leave a mark that
    // shows whether a later upload overwrote it.
    static void FillDevice(_TextureAllocator& allocator, const TextureLayer& layer, std::uint32_t pixel) {
        LockedLevel locked;
        allocator.Lock(locked, LockWrite, layer);
        Fill(locked, pixel);
        allocator.Unlock(layer);
    }

    static void FillData(_DynamicTextureData& data, const TextureLayer& layer, std::uint32_t pixel) {
        LockedLevel locked;
        data.Lock(locked, LockWrite, layer);
        Fill(locked, pixel);
        // Has to be set before the unlock, which hands it on to the surface; an unforced upload
        // passes over surfaces that are not marked.
        locked.Modified = true;
        data.Unlock(locked);
    }

    static TextureLayer Layer(int level, int slice = 0, int face = 0) {
        TextureLayer layer;
        layer.Level = level;
        layer.Slice = slice;
        layer.Face = face;
        return layer;
    }
};

// Follows one part's lock word through its states: free, read by several, written by one.
TEST_F(TextureTest, LockWordsAllowReadersTogetherAndOneWriterAlone) {
    _PlainAllocator allocator(device);
    allocator.Create(TextureDesc{TexturePlain, UsageStatic, 8, 8, 1, 2, FormatA8R8G8B8});
    const TextureLayer level0 = Layer(0);
    LockedLevel a, b, c;
    allocator.Lock(a, LockRead, level0);
    allocator.Lock(b, LockRead, level0);
    EXPECT_EQ(a.Width, 8);
    EXPECT_EQ(a.BPP, 4);
    EXPECT_EQ(a.Format, FormatA8R8G8B8);
    // Eight pixels of 4 bytes need 32 bytes; the device may make its rows longer.
    EXPECT_GE(a.Pitch, 32);
    EXPECT_EQ(ErrorCode([&] { allocator.Lock(c, LockWrite, level0); }), TextureError::MultiLock);
    // Unlock returns the lock word as it is after the release. One of two readers is left here, so
    // a writer is still refused; only at 0 may it lock.
    EXPECT_EQ(LockWord::Count(allocator.Unlock(level0)), 1);
    EXPECT_EQ(ErrorCode([&] { allocator.Lock(c, LockWrite, level0); }), TextureError::MultiLock);
    EXPECT_EQ(allocator.Unlock(level0), 0u);
    allocator.Lock(c, LockWrite, level0);
    EXPECT_EQ(LockWord::Mode(allocator.Unlock(level0)), 0);

    // A written part refuses readers; other levels are locked apart.
    allocator.Lock(c, LockWrite, level0);
    EXPECT_EQ(ErrorCode([&] { allocator.Lock(a, LockRead, level0); }), TextureError::MultiLock);
    // The rectangle is left, top, right, bottom with the last two exclusive, so 1, 1, 3, 4 is 2
    // wide and 3 high. Level 1 of an 8 x 8 texture is 4 x 4, so the rectangle reaches exactly to
    // its lower edge.
    allocator.LockRect(a, LockRead, 1, 1, 3, 4, Layer(1));
    EXPECT_EQ(a.Width, 2);
    EXPECT_EQ(a.Height, 3);
    allocator.Unlock(Layer(1));
    allocator.Unlock(level0);

    // Unlocking what is not locked changes nothing; a level the texture lacks is refused.
    EXPECT_EQ(allocator.Unlock(level0), 0u);
    // Would be refused if the surplus unlock before it had left the lock word at anything but
    // free.
    allocator.Lock(a, LockWrite, level0);
    allocator.Unlock(level0);
    EXPECT_EQ(ErrorCode([&] { allocator.Lock(a, LockRead, Layer(5)); }), TextureError::DeviceLockFailed);
    // A negative level is refused with the same code as one beyond the last.
    EXPECT_EQ(ErrorCode([&] { allocator.Lock(a, LockRead, Layer(-1)); }), TextureError::DeviceLockFailed);
}

TEST_F(TextureTest, RectangleLocksOutsideTheLevelAreRefusedAndLeaveNoLock) {
    _PlainAllocator allocator(device);
    allocator.Create(TextureDesc{TexturePlain, UsageStatic, 8, 8, 1, 2, FormatA8R8G8B8});
    LockedLevel locked;
    for (const enginetest::LockRectCase& c : enginetest::kRectsOutsideTheLevel) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        EXPECT_EQ(ErrorCode([&] { allocator.LockRect(locked, LockWrite, c.left, c.top, c.right, c.bottom,
                                                     Layer(c.level)); }),
                  TextureError::DeviceLockFailed);
    }
    // Also proves that the refused locks left nothing behind: a lock word still taken by one of
    // them would make this write lock fail with MultiLock.
    allocator.LockRect(locked, LockWrite, 4, 4, 8, 8, Layer(0));  // the whole bottom-right quarter
    EXPECT_EQ(locked.Width, 4);
    EXPECT_EQ(allocator.Unlock(Layer(0)), 0u);
}

TEST_F(TextureTest, CubeAndVolumePartsHaveLockWordsOfTheirOwn) {
    _CubeAllocator cube(device);
    cube.Create(TextureDesc{TextureCube, UsageStatic, 4, 4, 1, 1, FormatA8R8G8B8});
    LockedLevel a, b;
    // Faces 2 and 3 are written at the same time, which one lock word per level would not allow.
    // Faces run from 0 to 5, so asking for face 6 further down is a device failure and not a lock
    // conflict.
    cube.Lock(a, LockWrite, Layer(0, 0, 2));
    cube.Lock(b, LockWrite, Layer(0, 0, 3));
    EXPECT_EQ(ErrorCode([&] { cube.Lock(b, LockRead, Layer(0, 0, 2)); }), TextureError::MultiLock);
    EXPECT_EQ(ErrorCode([&] { cube.Lock(b, LockRead, Layer(0, 0, 6)); }), TextureError::DeviceLockFailed);
    cube.Unlock(Layer(0, 0, 2));
    cube.Unlock(Layer(0, 0, 3));

    _VolumeAllocator volume(device);
    volume.Create(TextureDesc{TextureVolume, UsageStatic, 4, 4, 4, 2, FormatA8R8G8B8});
    EXPECT_EQ(volume.Describe(UsageStatic), (TextureDesc{TextureVolume, UsageStatic, 4, 4, 4, 2, FormatA8R8G8B8}));
    // Level 1 halves the depth as well as the width: 4 slices become 2, so slice 1 is the last one
    // and slice 2 is refused.
    volume.Lock(a, LockRead, Layer(1, 1));
    EXPECT_EQ(a.Width, 2);
    EXPECT_EQ(ErrorCode([&] { volume.Lock(b, LockRead, Layer(1, 2)); }), TextureError::DeviceLockFailed);
    volume.Unlock(Layer(1, 1));
}

// Direct3D keeps a system memory copy of managed textures, so they survive a lost device. Render
// targets must live in the default pool and have to be released before a reset and created again
// after it.
TEST_F(TextureTest, PoolsFollowTheUsage) {
    const struct {
        std::int32_t type, usage;
        D3DPOOL pool;
    } cases[] = {
        {TexturePlain, UsageStatic, D3DPOOL_MANAGED},
        {TexturePlain, UsageDynamic, D3DPOOL_MANAGED},
        {TexturePlain, UsageRenderTarget, D3DPOOL_DEFAULT},
        {TextureCube, UsageRenderTarget, D3DPOOL_DEFAULT},
        {TextureCube, UsageStatic, D3DPOOL_MANAGED},
    };
    for (const auto& c : cases) {
        D3DSURFACE_DESC desc{};
        if (c.type == TexturePlain) {
            _PlainAllocator allocator(device);
            allocator.Create(TextureDesc{c.type, c.usage, 8, 8, 1, 1, FormatA8R8G8B8});
            allocator.GetTexture()->GetLevelDesc(0, &desc);
        } else {
            _CubeAllocator allocator(device);
            allocator.Create(TextureDesc{c.type, c.usage, 8, 8, 1, 1, FormatA8R8G8B8});
            allocator.GetTexture()->GetLevelDesc(0, &desc);
        }
        EXPECT_EQ(desc.Pool, c.pool) << c.type << " " << c.usage;
        // The flag must be there for render targets and absent for the other usages, so both sides
        // are compared as booleans.
        EXPECT_EQ((desc.Usage & D3DUSAGE_RENDERTARGET) != 0, c.usage == UsageRenderTarget);
    }
    // Volumes describe themselves with a structure of their own, so they are checked outside the
    // loop.
    _VolumeAllocator volume(device);
    volume.Create(TextureDesc{TextureVolume, UsageStatic, 4, 4, 2, 1, FormatA8R8G8B8});
    D3DVOLUME_DESC desc{};
    volume.GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
}

TEST_F(TextureTest, CreationFailuresCarryTheirCodes) {
    _PlainAllocator allocator(device);
    test::RefuseFormat(D3DFMT_A4R4G4B4);
    EXPECT_EQ(ErrorCode([&] { allocator.Create(TextureDesc{TexturePlain, UsageStatic, 8, 8, 1, 1, 9}); }),
              TextureError::NotSupported);
    // A refused format leaves the allocator empty, with no half-made texture.
    EXPECT_EQ(allocator.GetBaseTexture(), nullptr);
    // A width of 0 fails in the creation itself and is told apart from a format the device lacks.
    EXPECT_EQ(ErrorCode([&] { allocator.Create(TextureDesc{TexturePlain, UsageStatic, 0, 8, 1, 1, 1}); }),
              TextureError::CreateFailed);

    // The same bytes fail with LoadingError from memory and from a file, while a file that cannot
    // be read gives ReadError. The code thus separates a missing file from a damaged one.
    const std::string garbage = "not an image";
    poly::PolyBuf buffer(new poly::PolyBuf_Impl_HeapMem(garbage.size()));
    std::memcpy(buffer.GetData(), garbage.data(), garbage.size());
    EXPECT_EQ(ErrorCode([&] { allocator.CreateFromMemory(buffer); }), TextureError::LoadingError);

    testsupport::TempDir dir;
    EXPECT_EQ(ErrorCode([&] { allocator.LoadFromFile(enginetest::Folder(dir.Path()), L"missing.dds"); }),
              TextureError::ReadError);
    dir.Write("bad.dds", garbage);
    EXPECT_EQ(ErrorCode([&] { allocator.LoadFromFile(enginetest::Folder(dir.Path()), L"bad.dds"); }),
              TextureError::LoadingError);

    DepthSurfaceAllocator depth(device);
    test::RefuseFormat(D3DFMT_D16);
    EXPECT_EQ(ErrorCode([&] { depth.Create(TextureDesc{TexturePlain, UsageDepthStencil, 8, 8, 1, 1, 37}); }),
              TextureError::NotSupported);
    EXPECT_EQ(depth.GetSurface(), nullptr);
    // The allocator stays usable after the refusal: another format works, and the description
    // repeats what was asked for.
    depth.Create(TextureDesc{TexturePlain, UsageDepthStencil, 8, 4, 1, 1, 42});
    EXPECT_EQ(depth.Describe(UsageDepthStencil), (TextureDesc{TexturePlain, UsageDepthStencil, 8, 4, 1, 1, 42}));
}

TEST_F(TextureTest, TwoDimensionalDataFillsEverySliceAndEveryFace) {
    // The data has one level with a single surface, which is to serve as the source for all slices
    // and faces below.
    TextureDataPtr plainData(new _DynamicTextureData(TextureDesc{TexturePlain, UsageDynamic, 4, 4, 1, 1, 1}));
    auto& data = static_cast<_DynamicTextureData&>(*plainData);
    FillData(data, Layer(0), 0xFF336699u);

    _VolumeAllocator volume(device);
    volume.Create(TextureDesc{TextureVolume, UsageStatic, 4, 4, 3, 1, FormatA8R8G8B8});
    volume.Upload(data, false);
    for (int slice = 0; slice < 3; ++slice)
        EXPECT_EQ(DevicePixel(volume, Layer(0, slice), 3, 3), 0xFF336699u) << slice;
    // The mark belongs to the data and not to its target. Uploading to the volume has cleared it,
    // so the unforced upload to the cube finds nothing to send and only the forced one fills the
    // faces.
    EXPECT_FALSE(data.Levels[0].Surfaces[0].Modified);

    _CubeAllocator cube(device);
    cube.Create(TextureDesc{TextureCube, UsageStatic, 4, 4, 1, 1, FormatA8R8G8B8});
    cube.Upload(data, false);  // nothing modified any more
    EXPECT_NE(DevicePixel(cube, Layer(0, 0, 5)), 0xFF336699u);
    cube.Upload(data, true);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(DevicePixel(cube, Layer(0, 0, face)), 0xFF336699u) << face;
}

TEST_F(TextureTest, DynamicTexturesUploadPendingChangesWhenBound) {
    // A level count of 0 asks for the full chain: 8, 4, 2 and 1 pixels wide, which makes the four
    // levels checked below.
    TexturePtr texture(new Texture(TextureDesc{TexturePlain, UsageDynamic, 8, 8, 1, 0, FormatA8R8G8B8}));
    auto* impl = dynamic_cast<d3dDynamicTextureImpl<_PlainAllocator>*>(texture->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    auto& data = static_cast<_DynamicTextureData&>(*texture->Data);
    ASSERT_EQ(data.Levels.size(), 4u);
    EXPECT_EQ(impl->GetDescription().MipLevels, 4);

    for (int level = 0; level < 4; ++level) {
        LockedLevel locked;
        impl->Lock(locked, LockWrite, Layer(level));
        // Each level gets a byte of its own, so a level uploaded to the wrong place shows. Level 2
        // is filled with 0x42 and reads back as 0x42424242, which is 0x01010101 * 0x42.
        std::memset(locked.Data, 0x40 + level, std::size_t(locked.Pitch) * locked.Height);
        locked.Modified = true;
        impl->Unlock(locked);
    }
    // A later unlock without changes keeps the earlier ones pending.
    LockedLevel reading;
    impl->Lock(reading, LockRead, Layer(0));
    impl->Unlock(reading);
    EXPECT_TRUE(impl->IsDirty());

    // Asking for the API texture is what uploads the pending changes, so the texture is dirty
    // before this call and no longer after it.
    ASSERT_NE(impl->GetApiTexture(), nullptr);
    EXPECT_FALSE(impl->IsDirty());
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(DevicePixel(impl->GetAllocator(), Layer(level)), 0x01010101u * std::uint32_t(0x40 + level));

    // Nothing pending: binding again uploads nothing.
    FillDevice(impl->GetAllocator(), Layer(2), 0x12345678u);
    impl->GetApiTexture();
    EXPECT_EQ(DevicePixel(impl->GetAllocator(), Layer(2)), 0x12345678u);
    impl->Update(false);
    EXPECT_EQ(DevicePixel(impl->GetAllocator(), Layer(2)), 0x12345678u);
    // Forced, every level goes up again.
    impl->Update(true);
    EXPECT_EQ(DevicePixel(impl->GetAllocator(), Layer(2)), 0x42424242u);
}

TEST_F(TextureTest, DynamicCubeFromAFileImageRebuildsItsDataFromTheDevice) {
    _CubeAllocator source(device);
    source.Create(TextureDesc{TextureCube, UsageStatic, 4, 4, 1, 2, FormatA8R8G8B8});
    // Each face and level gets its own colour, so a mixed-up order shows: face 3, level 1 is
    // 0xFF000031.
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 2; ++level)
            FillDevice(source, Layer(level, 0, face), 0xFF000000u | std::uint32_t(face * 16 + level));
    // A DDS file holds all six faces with their levels, so the whole cube goes through one buffer.
    ComPtr<ID3DXBuffer> file;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(file.Put(), D3DXIFF_DDS, source.GetBaseTexture(), nullptr), D3D_OK);
    poly::PolyBuf image(new poly::PolyBuf_Impl_HeapMem(file->GetBufferSize()));
    std::memcpy(image.GetData(), file->GetBufferPointer(), file->GetBufferSize());

    // Starts without a description or levels; both are filled in when the image is loaded.
    TextureDataPtr data(new _DynamicTextureData());
    d3dTextureImplPtr impl = NewTextureImpl(*renderer, TextureCube, UsageDynamic, data, poly::PolyContext());
    impl->CreateFromImage(image);
    auto& cpu = static_cast<_DynamicTextureData&>(*data);
    EXPECT_EQ(cpu.Description, (TextureDesc{TextureCube, UsageDynamic, 4, 4, 1, 2, FormatA8R8G8B8}));
    ASSERT_EQ(cpu.Levels.size(), 2u);
    for (int level = 0; level < 2; ++level) {
        ASSERT_EQ(cpu.Levels[level].Surfaces.size(), 6u);
        for (int face = 0; face < 6; ++face) {
            std::uint32_t pixel;
            std::memcpy(&pixel, cpu.Levels[level].Surfaces[face].Data.get(), 4);
            EXPECT_EQ(pixel, 0xFF000000u | std::uint32_t(face * 16 + level)) << face << " " << level;
            // These pixels came from the device, so they are not pending; marked ones would be
            // sent up again unchanged at the next bind.
            EXPECT_FALSE(cpu.Levels[level].Surfaces[face].Modified);
        }
    }
    EXPECT_EQ(impl->GetDescription(), cpu.Description);
}

TEST_F(TextureTest, StaticTexturesLockTheDeviceAndDescribeWithUsageZero) {
    TexturePtr texture(new Texture(TextureDesc{TexturePlain, UsageStatic, 16, 8, 1, 1, FormatA8R8G8B8}));
    auto* impl = dynamic_cast<d3dBaseTextureImpl*>(texture->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetDescription(), (TextureDesc{TexturePlain, UsageStatic, 16, 8, 1, 1, FormatA8R8G8B8}));
    EXPECT_FALSE(impl->IsRenderTarget());
    EXPECT_FALSE(impl->IsNamed());
    EXPECT_EQ(impl->GetDepthSurface(Layer(0)), nullptr);
    LockedLevel locked;
    // The lock reaches the device texture itself, so the bytes can be read through its surface
    // below without an Update in between.
    impl->Lock(locked, LockWrite, Layer(0));
    std::memset(locked.Data, 0x7F, std::size_t(locked.Pitch) * locked.Height);
    impl->Unlock(locked);
    ComPtr<IDirect3DSurface9> surface(impl->GetSurface(Layer(0)));
    ASSERT_TRUE(surface);
    D3DLOCKED_RECT rect{};
    ASSERT_EQ(surface->LockRect(&rect, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<std::uint8_t*>(rect.pBits), 0x7F);
    surface->UnlockRect();
    try {
        // Asking a plain static texture for a viewport throws a common::failure instead of
        // returning null.
        impl->GetRenderViewport();
        ADD_FAILURE() << "a viewport";
    } catch (const common::failure& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Common/Engine/d3dTexture(70): Viewport not supported");
    }
    EXPECT_EQ(renderer->GetBindableTexture(texture), impl->GetApiTexture());
}

TEST_F(TextureTest, FileTexturesAreNamedByTheirHostPathAndSaveThemselves) {
    testsupport::TempDir dir;
    _PlainAllocator source(device);
    source.Create(TextureDesc{TexturePlain, UsageStatic, 8, 4, 1, 1, FormatA8R8G8B8});
    FillDevice(source, Layer(0), 0xFF20A040u);
    // The file is made from a device texture, so the size, format and colour to expect after
    // loading are known.
    SaveTexture(source.GetBaseTexture(), L"picture.dds", 3, enginetest::Folder(dir.Path()));
    ASSERT_TRUE(std::filesystem::exists(dir / "picture.dds"));

    const poly::PolyContext folder = enginetest::Folder(dir.Path());
    TextureDataPtr data(new _StaticTextureData(L"picture.dds"));
    d3dTextureImplPtr impl = NewTextureImpl(*renderer, TexturePlain, UsageStatic, data, folder);
    impl->CreateFromImage(folder.ReadFile(poly::PolyPath(L"picture.dds")));
    EXPECT_TRUE(impl->IsNamed());
    // The name is the full host path, made from the folder and the name in the data, while
    // GetDataName still gives the name relative to the folder.
    EXPECT_EQ(impl->GetName(), folder.GetFilePath(poly::PolyPath(L"picture.dds")));
    EXPECT_EQ(static_cast<d3dStaticTextureImpl<_PlainAllocator>&>(*impl).GetDataName(), L"picture.dds");
    const TextureDesc loaded = impl->GetDescription();
    EXPECT_EQ(loaded.Width, 8);
    EXPECT_EQ(loaded.Height, 4);
    EXPECT_EQ(loaded.Format, FormatA8R8G8B8);
    EXPECT_EQ(loaded.Usage, UsageStatic);
    // Pixel (7, 3) is the last one of the 8 x 4 image, so reading it shows that the rows were
    // filled to the end.
    EXPECT_EQ(DevicePixel(static_cast<d3dStaticTextureImpl<_PlainAllocator>&>(*impl).GetAllocator(), Layer(0), 7, 3),
              0xFF20A040u);

    impl->Save(L"copy.png", 2, folder);
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.png"));
    // A type and usage that have no implementation give null and do not throw, so a caller has to
    // test the result.
    EXPECT_EQ(NewTextureImpl(*renderer, TextureVolume, UsageRenderTarget, data, folder), nullptr);
    EXPECT_EQ(NewTextureImpl(*renderer, TextureProxy, UsageStatic, data, folder), nullptr);
    EXPECT_EQ(NewTextureImpl(*renderer, TexturePlain, UsageDepthStencil, data, folder), nullptr);
}

TEST_F(TextureTest, RenderTargetWithoutDepthMakesColourOnly) {
    std::wstring traced;
    win32::SetDebugOutputSink([&](const std::wstring& text) { traced += text; });
    // For a render target the fifth value, elsewhere the depth in slices, is the format of the
    // depth buffer; undefined means that none is made.
    TexturePtr texture(new Texture(TextureDesc{TexturePlain, UsageRenderTarget, 32, 16, FormatUndefined, 1, 1}));
    auto* impl = dynamic_cast<d3dRenderTargetImpl<_PlainAllocator>*>(texture->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->IsRenderTarget());
    EXPECT_EQ(impl->GetDepthTexture(), nullptr);
    EXPECT_EQ(impl->GetDepthSurface(Layer(0)), nullptr);
    // The description is that of the colour texture and says UsageStatic, so IsRenderTarget and
    // not the usage tells what this is.
    EXPECT_EQ(impl->GetDescription(), (TextureDesc{TexturePlain, UsageStatic, 32, 16, 1, 1, FormatA8R8G8B8}));
    EXPECT_EQ(impl->GetRenderViewport()->Width, 32u);
    // Drops what was traced while the texture was created, so that only the output of Describe is
    // compared.
    traced.clear();
    impl->Describe();
    EXPECT_EQ(traced, L"Direct3D RenderTarget Impl allocators\nDirect3D Plain (Standard) Texture Allocator\n"
                      L"(Format=A8R8G8B8 (32 bits))\n");
    // The sink writes into a local string, so it has to be removed before the test returns.
    win32::SetDebugOutputSink({});
    LockedLevel locked;
    try {
        // A render target refuses the lock with a common::failure, not with a TextureError.
        impl->Lock(locked, LockRead, Layer(0));
        ADD_FAILURE() << "a render target was locked";
    } catch (const common::failure& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Common/Engine/d3dTexture(563): Improper layer to lock");
    }
}

TEST_F(TextureTest, RenderTargetDepthIsATextureOrASurface) {
    TexturePtr texture(new Texture(TextureDesc{TexturePlain, UsageRenderTarget, 16, 16, 42, 1, 1}));
    auto* impl = dynamic_cast<d3dRenderTargetImpl<_PlainAllocator>*>(texture->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    // The device decides whether the depth is a texture or a surface, so the check follows the
    // renderer's own answer for this format. GetDepthSurface has to work in both cases.
    EXPECT_EQ(impl->IsDepthSurface(), !renderer->IsDepthTextureFormatSupported(42));
    EXPECT_EQ(impl->GetDepthTexture() == nullptr, impl->IsDepthSurface());
    ComPtr<IDirect3DSurface9> depth(impl->GetDepthSurface(Layer(0)));
    ASSERT_TRUE(depth);
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(desc.Width, 16u);

    // A colour format the device cannot render to, or a depth format it lacks, makes nothing.
    EXPECT_EQ(ErrorCode([&] { texture->Impl->Create(TextureDesc{TexturePlain, UsageRenderTarget, 16, 16, 51, 1, 46}); }),
              -1);  // the data's own description is the one used
    // Refusing a format does not touch objects that already exist; they are released and restored
    // so that the refusal takes effect.
    test::RefuseFormat(D3DFMT_D24S8);
    EXPECT_EQ(ErrorCode([&] { impl->ReleaseDeviceObjects(); impl->RestoreDeviceObjects(); }),
              TextureError::NotSupported);
    // When the depth cannot be made, no colour texture is offered either.
    EXPECT_EQ(impl->GetApiTexture(), nullptr);
}

TEST_F(TextureTest, ShadowMapsPickTheFormatsTheDeviceHas) {
    // Each case refuses one more format than the one before.
    struct Case {
        const char* what;
        D3DFORMAT refused;
        D3DFORMAT sampled;
        D3DFORMAT color;
        bool readFromDepth;
        FormatId reported;  // asked as the depth format; GetDescription's format
    };
    const Case cases[] = {
        {"a float depth texture, sampled", D3DFMT_UNKNOWN, D3DFMT_D32F_LOCKABLE, D3DFMT_R32F, true, FormatUndefined},
        {"a float colour with a depth surface", D3DFMT_D32F_LOCKABLE, D3DFMT_R32F, D3DFMT_R32F, false,
         FormatUndefined},
        {"without R32F targets the D24X8 depth texture", D3DFMT_R32F, D3DFMT_D24X8, D3DFMT_A8R8G8B8, true, 38},
    };
    // The refusals add up from one pass to the next: the third map is made on a device with
    // neither the lockable float depth format nor R32F.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused != D3DFMT_UNKNOWN)
            test::RefuseFormat(c.refused);
        // The depth format asked for is the one reported for a map sampled from its depth.
        const TextureDesc asked{TexturePlain, UsageShadowMap, 64, 64, c.reported, 1, FormatUndefined};
        TexturePtr map(new Texture(asked));
        auto* impl = dynamic_cast<d3dShadowMapImpl<_PlainAllocator>*>(map->GetImpl().get());
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->IsReadFromDepth(), c.readFromDepth);
        EXPECT_EQ(impl->IsDepthSurface(), !c.readFromDepth);
        if (c.readFromDepth) {
            // A map sampled from its depth hands out the depth texture itself for binding.
            // Otherwise the colour texture is sampled, and the depth is just a surface.
            EXPECT_EQ(impl->GetApiTexture(), impl->GetDepthTexture());
        }
        D3DSURFACE_DESC desc{};
        static_cast<IDirect3DTexture9*>(impl->GetApiTexture())->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, c.sampled);
        // There is a colour surface even when the depth is sampled, as Direct3D 9 needs a render
        // target beside the depth buffer.
        IDirect3DSurface9* color = impl->GetRenderSurface(Layer(0));
        ASSERT_NE(color, nullptr);
        color->GetDesc(&desc);
        // GetRenderSurface returns a counted reference, which the caller has to release.
        color->Release();
        EXPECT_EQ(desc.Format, c.color);
        // The format asked for in the fifth place comes back in the last one, and the fifth then
        // reads 1.
        EXPECT_EQ(impl->GetDescription(), (TextureDesc{TexturePlain, UsageShadowMap, 64, 64, 1, 1, c.reported}));
        // The colour surface is reached through GetRenderSurface only; GetSurface gives null for a
        // shadow map.
        EXPECT_EQ(impl->GetSurface(Layer(0)), nullptr);
    }

    // Neither: {0, 7}.
    const TextureDesc asked{TexturePlain, UsageShadowMap, 64, 64, FormatUndefined, 1, FormatUndefined};
    // The map is made while D24X8 is still there and rebuilt after that is refused too, so the
    // error comes from RestoreDeviceObjects and not from the constructor.
    TexturePtr map(new Texture(asked));
    auto* impl = dynamic_cast<d3dShadowMapImpl<_PlainAllocator>*>(map->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    test::RefuseFormat(D3DFMT_D24X8);
    try {
        impl->ReleaseDeviceObjects();
        impl->RestoreDeviceObjects();
        ADD_FAILURE() << "a shadow map without formats";
    } catch (const TextureError& error) {
        // No Direct3D error code goes with this failure; only Code tells the reason.
        EXPECT_EQ(error.Result, 0);
        EXPECT_EQ(error.Code, TextureError::NotSupported);
    }
}

TEST_F(TextureTest, NullTextureIsOneWhitePixelAndGoesWithTheDevice) {
    ASSERT_NE(g_nullApiTexture, nullptr);
    auto* nullTexture = static_cast<IDirect3DTexture9*>(g_nullApiTexture);
    D3DSURFACE_DESC desc{};
    nullTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT rect{};
    ASSERT_EQ(nullTexture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), D3D_OK);
    // White leaves a colour unchanged when the two are multiplied, so drawing without a texture
    // shows the plain colour.
    EXPECT_EQ(*static_cast<std::uint32_t*>(rect.pBits), 0xFFFFFFFFu);
    nullTexture->UnlockRect(0);
    EXPECT_EQ(renderer->GetBindableTexture(TexturePtr()), g_nullApiTexture);
    // A texture without an implementation is treated like no texture at all.
    EXPECT_EQ(renderer->GetBindableTexture(TexturePtr(new Texture())), g_nullApiTexture);

    renderer->OnDeviceLost();
    EXPECT_EQ(g_nullApiTexture, nullptr);
    // Between loss and reset there is no white pixel to fall back on, so the result is null.
    EXPECT_EQ(renderer->GetBindableTexture(TexturePtr()), nullptr);
    renderer->OnDeviceReset();
    ASSERT_NE(g_nullApiTexture, nullptr);
    // The texture was made again, so the pointer taken before the loss must not be used any more.
    nullTexture = static_cast<IDirect3DTexture9*>(g_nullApiTexture);
    ASSERT_EQ(nullTexture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<std::uint32_t*>(rect.pBits), 0xFFFFFFFFu);
    nullTexture->UnlockRect(0);

    delete renderer;
    // Both pointers are cleared at once, so that nothing reaches the deleted renderer through
    // them.
    renderer = nullptr;
    render::g_renderer = nullptr;
    EXPECT_EQ(g_nullApiTexture, nullptr);
}

TEST_F(TextureTest, ImplementationsLeaveTheTextureTableAndOutliveTheRenderer) {
    TexturePtr texture(new Texture(TextureDesc{TexturePlain, UsageRenderTarget, 8, 8, FormatUndefined, 1, 1}));
    // The count is taken as it stands instead of being assumed, and the checks below compare only
    // the change against it.
    const std::size_t registered = renderer->GetTextureRegistry()->Unnamed.size();
    ASSERT_GE(registered, 1u);
    TexturePtr other(new Texture(TextureDesc{TexturePlain, UsageStatic, 8, 8, 1, 1, 1}));
    EXPECT_EQ(renderer->GetTextureRegistry()->Unnamed.size(), registered + 1);
    // Dropping the last reference destroys the implementation, which takes its own entry out of
    // the table.
    other.reset();
    EXPECT_EQ(renderer->GetTextureRegistry()->Unnamed.size(), registered);
    delete renderer;
    renderer = nullptr;
    render::g_renderer = nullptr;
    texture.reset();  // its table is detached: nothing is written into the renderer that is gone
}

}  // namespace
