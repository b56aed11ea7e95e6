/*
 * Checks texture memory from the bare data up to the handles the game uses. The first tests build
 * dynamic texture data directly and follow its mip levels, its surfaces and the lock state each
 * surface keeps, together with the row copy between two locked levels. The later ones go through
 * Texture handles on a console renderer, where a handle refers to shared data and gets an
 * implementation chosen by its description or file. A lock fills a record that points at the
 * pixels, and for dynamic data the same record goes back to Unlock to release it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/vector.hpp>

#include <sstream>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Engine/ConsoleTexture/StaticConsoleTextureImpl.h"
#include "Engine/TextureSerialization.h"
#include "Engine/Texture.h"
#include "Engine/TextureError.h"
#include "EngineTestSupport.h"

namespace {

using namespace render;

// The numbers follow the tests below: type 1 has one surface per level, 2 has its depth in
// surfaces and 3 has six faces. Usage 1 is dynamic, 2 a render target and 4 a shadow map. Zero
// mips asks for the full chain.
TextureDesc Desc(std::int32_t type, std::int32_t usage, std::int32_t width, std::int32_t height,
                 std::int32_t depth, std::int32_t mips, FormatId format) {
    TextureDesc d;
    d.Type = type;
    d.Usage = usage;
    d.Width = width;
    d.Height = height;
    d.Depth = depth;
    d.MipLevels = mips;
    d.Format = format;
    return d;
}

TEST(DynamicTextureData, BuildsTheLevelsOfEachType) {
    struct Case {
        TextureDesc desc;
        std::vector<std::vector<int>> levels;  // width, height, surfaces
    };
    // Each level halves the one before, with every side stopping at 1: 256 x 64 needs nine levels
    // to reach 1 x 1. A volume halves its depth too, so its surfaces go 4, 2, 1. A cube takes its
    // width for both sides.
    const Case cases[] = {
        {Desc(1, 1, 256, 64, 1, 0, 1),
         {{256, 64, 1}, {128, 32, 1}, {64, 16, 1}, {32, 8, 1}, {16, 4, 1},
          {8, 2, 1}, {4, 1, 1}, {2, 1, 1}, {1, 1, 1}}},
        {Desc(1, 1, 256, 256, 1, 3, 1), {{256, 256, 1}, {128, 128, 1}, {64, 64, 1}}},
        {Desc(3, 1, 64, 32, 1, 0, 1),
         {{64, 64, 6}, {32, 32, 6}, {16, 16, 6}, {8, 8, 6}, {4, 4, 6}, {2, 2, 6}, {1, 1, 6}}},
        {Desc(2, 1, 4, 2, 4, 0, 1), {{4, 2, 4}, {2, 1, 2}, {1, 1, 1}}},
        {Desc(0, 1, 64, 64, 1, 0, 1), {}},
        // A size below 1 never reaches 1 x 1: nothing is built rather than looping for ever.
        {Desc(1, 1, 0, 64, 1, 0, 1), {}},
    };
    for (const Case& c : cases) {
        _DynamicTextureData data(c.desc);
        ASSERT_EQ(data.Levels.size(), c.levels.size()) << c.desc.Width << "x" << c.desc.Height;
        // The description is rewritten with the number of levels built, so a request for 0 mips
        // does not stay 0 unless nothing was built.
        EXPECT_EQ(data.Description.MipLevels, static_cast<int>(c.levels.size()));
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            const TextureMipLevelData& level = data.Levels[i];
            EXPECT_EQ(level.Width, c.levels[i][0]);
            EXPECT_EQ(level.Height, c.levels[i][1]);
            EXPECT_EQ(static_cast<int>(level.Surfaces.size()), c.levels[i][2]);
            EXPECT_EQ(level.Pitch, level.Width * 4);
            EXPECT_EQ(level.Surfaces[0].Size, level.Width * level.Height * 4);
            EXPECT_TRUE(level.Surfaces[0].Modified);
        }
    }
    // The cube's height of 32 is replaced in the description as well, not only in its levels.
    EXPECT_EQ(_DynamicTextureData(Desc(3, 1, 64, 32, 1, 0, 1)).Description.Height, 64);
}

TEST(DynamicTextureData, FormatsWithoutAPixelSizeGetNoMemory) {
    for (FormatId format : {46, 51, 20}) {
        // The level itself still exists, with its surface empty. Code that walks the levels must
        // therefore expect a null Data with Size 0.
        const _DynamicTextureData data(Desc(1, 1, 8, 8, 1, 1, format));
        ASSERT_EQ(data.Levels.size(), 1u);
        EXPECT_EQ(data.Levels[0].Surfaces[0].Size, 0) << format;
        EXPECT_EQ(data.Levels[0].Surfaces[0].Data, nullptr) << format;
    }
}

TEST(DynamicTextureData, LockProtocol) {
    _DynamicTextureData data(Desc(1, 1, 4, 4, 1, 1, 1));
    const TextureLayer layer;
    auto lock = [&](std::int32_t mode) {
        LockedLevel record;
        data.Lock(record, mode, layer);
        return record;
    };
    // Returns 0 when no conflict arises, and the lock just taken then stays held because its
    // record is dropped. It is meant for modes that are expected to be refused.
    auto conflictCode = [&](std::int32_t mode) {
        try {
            lock(mode);
        } catch (const TextureError& e) {
            return e.Code;
        }
        return 0;
    };

    const LockedLevel first = lock(LockRead);
    const LockedLevel second = lock(LockRead);  // reads nest
    EXPECT_EQ(conflictCode(LockWrite), 8);
    // Each read lock needs its own unlock. A writer is kept out until the last reader has gone.
    data.Unlock(first);
    EXPECT_EQ(conflictCode(LockWrite), 8);  // one reader left
    data.Unlock(second);

    LockedLevel write = lock(LockWrite);
    EXPECT_EQ(conflictCode(LockRead), 8);
    EXPECT_EQ(conflictCode(LockWrite), 8);
    EXPECT_EQ(write.Width, 4);
    EXPECT_EQ(write.Pitch, 16);
    // The record points straight into the surface's memory, so writes through it take effect at
    // once, before the unlock.
    EXPECT_EQ(write.Data, data.Levels[0].Surfaces[0].Data.get());
    // A new surface starts out Modified, so the flag is lowered first. Otherwise the check after
    // the unlock would pass without the record having any effect.
    data.Levels[0].Surfaces[0].Modified = false;
    write.Modified = true;
    data.Unlock(write);
    EXPECT_TRUE(data.Levels[0].Surfaces[0].Modified);
    EXPECT_EQ(data.Levels[0].Surfaces[0].LockState, 0u);
    data.Unlock(write);  // an unlock too many changes nothing

    LockedLevel again = lock(LockWrite);  // any mode locks after the last unlock
    // The surface was still Modified from the previous write and is not after this one. A write
    // lock alone does not mark it: whoever writes must leave the record's flag raised, or the
    // change goes unnoticed.
    again.Modified = false;
    data.Unlock(again);
    EXPECT_FALSE(data.Levels[0].Surfaces[0].Modified);

    LockedLevel rect;
    // The arguments are left, top, right, bottom, with right and bottom exclusive: 3 - 1 and 4 - 2
    // give a 2 x 2 area. Its data starts 1 x 4 + 2 x 16 = 36 bytes in.
    data.LockRect(rect, LockRead, 1, 2, 3, 4, layer);
    EXPECT_EQ(rect.Width, 2);
    EXPECT_EQ(rect.Height, 2);
    EXPECT_EQ(static_cast<std::uint8_t*>(rect.Data),
              data.Levels[0].Surfaces[0].Data.get() + 1 * 4 + 2 * 16);
    data.Unlock(rect);

    // A layer that names no surface is refused instead of reaching outside the levels.
    TextureLayer beyond;
    // The texture has one level, so index 1 is the first one past the end.
    beyond.Level = 1;
    LockedLevel none;
    EXPECT_THROW(data.Lock(none, LockRead, beyond), TextureError);
}

TEST(DynamicTextureData, RectangleLocksOutsideTheLevelAreRefusedAndLeaveNoLock) {
    _DynamicTextureData data(Desc(1, 1, 8, 8, 1, 2, 1));
    LockedLevel locked;
    for (const enginetest::LockRectCase& c : enginetest::kRectsOutsideTheLevel) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        TextureLayer layer;
        layer.Level = c.level;
        try {
            data.LockRect(locked, LockWrite, c.left, c.top, c.right, c.bottom, layer);
            ADD_FAILURE() << "locked";
        } catch (const TextureError& e) {
            // Bad rectangles are reported with the same code as bad lock modes, so a caller cannot
            // tell the two apart by it.
            EXPECT_EQ(e.Code, TextureError::InvalidLockMode);
        }
        // Checked after each refusal: a lock left behind would make the next case on that level
        // fail for the wrong reason.
        EXPECT_EQ(data.Levels[std::size_t(c.level)].Surfaces[0].LockState, 0u);
    }
    // Edges equal to the level's size are still valid, because right and bottom are exclusive. The
    // start is 4 x 4 + 4 x 32 = 144 bytes in.
    data.LockRect(locked, LockWrite, 4, 4, 8, 8, TextureLayer());  // the whole bottom-right quarter
    EXPECT_EQ(locked.Width, 4);
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.Data), data.Levels[0].Surfaces[0].Data.get() + 4 * 4 + 4 * 32);
    data.Unlock(locked);
    EXPECT_EQ(data.Levels[0].Surfaces[0].LockState, 0u);
}

TEST(DynamicTextureData, CubeFacesLockSeparately) {
    _DynamicTextureData data(Desc(3, 1, 4, 4, 1, 1, 1));
    TextureLayer face2;
    face2.Face = 2;
    LockedLevel a;
    LockedLevel b;
    data.Lock(a, LockWrite, face2);
    // Both write locks are held at once. If the faces shared one lock state, this second call
    // would throw. A default layer means face 0.
    data.Lock(b, LockWrite, TextureLayer());
    EXPECT_EQ(a.Data, data.Levels[0].Surfaces[2].Data.get());
    EXPECT_EQ(a.Face, 2);
}

TEST(CopyLockedPixels, CopiesTheSmallerPixelSizeRowByRow) {
    std::vector<std::uint8_t> source(3 * 2 * 4);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i);
    }
    // The fill value does not occur in the source, so a byte the copy missed would show up.
    std::vector<std::uint8_t> target(2 * 2 * 3, 0xEE);
    LockedLevel from;
    from.Width = 3;
    from.Height = 2;
    from.BPP = 4;
    from.Pitch = 12;
    from.Data = source.data();
    LockedLevel to;
    to.Width = 2;
    to.Height = 2;
    to.BPP = 3;
    to.Pitch = 6;
    to.Data = target.data();
    // The target comes first. Width, height and pixel size are all the target's here, so the third
    // source column and every fourth byte are dropped. The second row starts at byte 12, the
    // source pitch, not right after the last byte copied.
    CopyLockedPixels(to, from);
    const std::vector<std::uint8_t> expected = {0, 1, 2, 4, 5, 6, 12, 13, 14, 16, 17, 18};
    EXPECT_EQ(target, expected);
}

// The fixture supplies `dir`, the temporary folder whose files the tests mount into the virtual
// file system.
class TextureHandles : public enginetest::ConsoleFixture {};

TEST_F(TextureHandles, EmptyNamesShareTheDefaultDataAndStayUnrealized) {
    const TexturePtr a(new Texture(L""));
    const TexturePtr b(new Texture());
    // Handles without a name hold one common data object, so a change made through one would be
    // seen by the others.
    EXPECT_EQ(a->Data, DefaultTextureData());
    EXPECT_EQ(b->Data, DefaultTextureData());
    EXPECT_FALSE(a->GetImpl());
    a->Realize(true);
    EXPECT_FALSE(a->GetImpl());

    // Reserved arguments and unknown usages leave a handle without data.
    const int reserved = 0;
    // Construction does not throw in these cases. Data is null instead, so code that accepts such
    // handles must test it before use.
    EXPECT_FALSE(TexturePtr(new Texture(L"x.dds", &reserved))->Data);
    EXPECT_FALSE(TexturePtr(new Texture(L"x.dds", poly::GetVFS(), 1))->Data);
    EXPECT_FALSE(TexturePtr(new Texture(Desc(1, 3, 4, 4, 1, 1, 1)))->Data);
}

TEST_F(TextureHandles, FileTexturesAreLoadedOnceAndShareDataAndImplementation) {
    // The content is no real image. The console implementation does not decode it but keeps the
    // file's bytes as a single 1 x 1 pixel of 1234 bytes, as the record below shows.
    dir.Write("Textures/grass.tga", std::string(1234, 'g'));
    poly::GetVFS().Mount(L"Textures/", enginetest::Folder(dir / "Textures"));

    const TexturePtr first(new Texture(L"Textures/grass.tga"));
    ASSERT_TRUE(first->GetImpl());
    // The data of a file texture says nothing of its size: the implementation does.
    EXPECT_EQ(first->Data->GetDescription().Type, TextureProxy);
    const TextureDesc loaded = first->GetImpl()->GetDescription();
    EXPECT_EQ(loaded.Format, StaticConsoleTextureImpl::FormatFileImage);

    LockedLevel record;
    first->GetImpl()->Lock(record, LockRead, TextureLayer());
    EXPECT_EQ(record.Format, 52);
    EXPECT_EQ(record.Width, 1);
    EXPECT_EQ(record.Height, 1);
    EXPECT_EQ(record.BPP, 1234);
    EXPECT_EQ(record.Pitch, 1234);

    // The second load reads no file: it is found by its host path.
    std::filesystem::remove(dir / "Textures/grass.tga");
    const TexturePtr second(new Texture(L"Textures/grass.tga"));
    EXPECT_EQ(second->GetImpl(), first->GetImpl());
    EXPECT_EQ(second->Data, first->Data);

    const TexturePtr missing(new Texture(L"Textures/none.tga"));
    // A missing file raises no error. The handle keeps its data, and only the null implementation
    // tells that the load failed.
    EXPECT_TRUE(missing->Data);
    EXPECT_FALSE(missing->GetImpl());
}

TEST_F(TextureHandles, ArchivedTexturesRealizeOntoTheRenderersCachedFile) {
    dir.Write("Textures/grass.tga", "tga");
    poly::GetVFS().Mount(L"Textures/", enginetest::Folder(dir / "Textures"));
    // Two handles over one data object, stored once and referenced once.
    std::vector<TexturePtr> saved{TexturePtr(new Texture(L"Textures/grass.tga")), TexturePtr(new Texture())};
    // The second handle started on the default data and now shares the first one's, so the archive
    // meets the same object twice.
    saved[1]->Data = saved[0]->Data;
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << saved;
    }
    // This handle keeps the texture and its implementation alive when `saved` is cleared, so the
    // load has something to find.
    const TexturePtr cached = saved[0];
    saved.clear();

    std::istringstream in(out.str());
    std::vector<TexturePtr> loaded;
    {
        poly::CheckedBinaryIArchive archive(in);
        archive >> loaded;
    }
    ASSERT_EQ(loaded.size(), 2u);
    for (const TexturePtr& texture : loaded) {
        EXPECT_EQ(texture->GetImpl(), cached->GetImpl());
        // The loaded handles end up on the cached texture's data object, not on a copy made by the
        // archive.
        EXPECT_EQ(texture->Data, cached->Data);
    }
}

TEST_F(TextureHandles, DescribedTexturesGetTheirKindOfImplementation) {
    const TexturePtr plain(new Texture(Desc(1, 0, 16, 8, 1, 0, 1)));
    ASSERT_TRUE(plain->GetImpl());
    auto* pixels = dynamic_cast<StaticConsoleTextureImpl*>(plain->GetImpl().get());
    ASSERT_NE(pixels, nullptr);
    // 16 x 8 pixels of 4 bytes make 512. Although 0 mips were asked for, the static implementation
    // has just one level, unlike the dynamic one below with four: 8, 4, 2 and 1.
    EXPECT_EQ(pixels->GetSize(), 512u);
    EXPECT_EQ(pixels->GetDescription().MipLevels, 1);
    LockedLevel record;
    pixels->Lock(record, LockWrite, TextureLayer());
    EXPECT_EQ(record.Pitch, 64);
    const std::vector<std::uint8_t> zeros(512, 0);
    EXPECT_EQ(std::memcmp(pixels->GetPixels(), zeros.data(), 512), 0);

    // Compressed formats take their block sizes, undefined ones none, never a negative size.
    const TexturePtr dxt1(new Texture(Desc(1, 0, 16, 8, 1, 0, 46)));
    const TexturePtr dxt5(new Texture(Desc(1, 0, 16, 8, 1, 0, 50)));
    const TexturePtr undefined(new Texture(Desc(1, 0, 16, 8, 1, 0, 51)));
    // 16 x 8 pixels are 4 x 2 blocks of 4 x 4, or eight blocks: 64 bytes at 8 per block and 128 at
    // 16. The pitch of a compressed level covers one row of blocks, not one row of pixels.
    EXPECT_EQ(dynamic_cast<StaticConsoleTextureImpl&>(*dxt1->GetImpl()).GetSize(), 64u);
    EXPECT_EQ(dynamic_cast<StaticConsoleTextureImpl&>(*dxt5->GetImpl()).GetSize(), 128u);
    EXPECT_EQ(dynamic_cast<StaticConsoleTextureImpl&>(*undefined->GetImpl()).GetSize(), 0u);
    dxt5->GetImpl()->Lock(record, LockRead, TextureLayer());
    EXPECT_EQ(record.Pitch, 4 * 16);

    const TexturePtr dynamic(new Texture(Desc(1, 1, 8, 8, 1, 0, 1)));
    ASSERT_TRUE(dynamic->GetImpl());
    EXPECT_EQ(dynamic->GetImpl()->GetDescription().MipLevels, 4);
    dynamic->GetImpl()->Lock(record, LockWrite, TextureLayer());
    // The write lock above is still held, so the conflict shows that the implementation keeps the
    // same lock rules as the data.
    EXPECT_THROW(dynamic->GetImpl()->Lock(record, LockRead, TextureLayer()), TextureError);

    const TexturePtr target(new Texture(Desc(1, 2, 32, 32, 51, 1, 1)));
    ASSERT_TRUE(target->GetImpl());
    EXPECT_TRUE(target->Data->IsRenderTarget());
    EXPECT_FALSE(target->Data->IsShadowMap());
    // A render target has an implementation but no pixels to lock, so callers must ask
    // IsRenderTarget rather than rely on GetImpl being set.
    EXPECT_THROW(target->GetImpl()->Lock(record, LockRead, TextureLayer()), common::failure);
    EXPECT_TRUE(TexturePtr(new Texture(Desc(1, 4, 32, 32, 51, 1, 1)))->Data->IsShadowMap());

    // A proxy of no name realizes to nothing.
    const TexturePtr proxy(new Texture(Desc(0, 0, 4, 4, 1, 1, 1)));
    EXPECT_FALSE(proxy->GetImpl());
}

}  // namespace
