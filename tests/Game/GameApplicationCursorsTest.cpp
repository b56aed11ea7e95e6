#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "ApplicationTestSupport.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Platform/d3d9/d3dx/StbLibraries.h"
#include "Platform/win32/Cursor.h"
#include "Platform/win32/Icons.h"

namespace {

namespace fs = std::filesystem;

std::set<int> EveryCursorId() {
    std::set<int> ids;
    for (int id = 0; id < 24; ++id) {
        ids.insert(id);
    }
    return ids;
}

template <class Value>
std::set<int> IdsOf(const std::map<int, Value>& table) {
    std::set<int> ids;
    for (const auto& entry : table) {
        ids.insert(entry.first);
    }
    return ids;
}

// A picture as 0xAARRGGBB, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture ReadImage(const std::wstring& path) {
    const poly::PolyBuf file = poly::GetVFS().ReadFile(poly::PolyPath(path));
    Picture picture;
    int channels = 0;
    unsigned char* rgba =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.GetData()), static_cast<int>(file.GetSize()),
                              &picture.width, &picture.height, &channels, 4);
    if (!rgba) {
        ADD_FAILURE() << "unreadable image";
        return {};
    }
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const unsigned char* p = rgba + 4 * i;
        picture.pixels.push_back((std::uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2]);
    }
    stbi_image_free(rgba);
    return picture;
}

// The application started on the cursors the build drew and the descriptions the game ships,
// copied into its working folder.
class ApplicationCursors : public apptest::Application {
protected:
    void SetUp() override {
        Application::SetUp();
        fs::create_directories(dir / "Media");
        fs::copy(fs::path(VHT_SOURCE_DIR) / "Media/Cursors", dir / "Media/Cursors");
    }

    // The images of the loaded system cursors by id, as the window layer read their files.
    std::map<int, const win32::CursorImage*> SystemCursors() {
        std::map<int, const win32::CursorImage*> images;
        for (const auto& [id, handle] : Renderer().GetSystemCursor().GetCursors()) {
            const win32::IconObject* icon = win32::FindIcon(handle);
            images[id] = icon ? &icon->image : nullptr;
        }
        return images;
    }
};

TEST_F(ApplicationCursors, TheStartUpLoadsEverySystemCursorAndShowsThePointer) {
    Start();
    const std::map<int, const win32::CursorImage*> cursors = SystemCursors();
    EXPECT_EQ(IdsOf(cursors), EveryCursorId());
    EXPECT_EQ(Renderer().GetSystemCursor().GetCurrentId(), 0);
    EXPECT_EQ(win32::GetCursor(), Renderer().GetSystemCursor().GetCursors().at(0));
    // Only the playback modes draw cursors of their own.
    EXPECT_TRUE(Renderer().softwareCursors.empty());

    // Every cursor is a picture of its own.
    std::set<std::vector<std::uint32_t>> pictures;
    for (const auto& [id, image] : cursors) {
        ASSERT_NE(image, nullptr) << id;
        ASSERT_FALSE(image->frames.empty()) << id;
        pictures.insert(image->frames[0].pixels);
    }
    EXPECT_EQ(pictures.size(), cursors.size());
}

// The renderer's own cursor, drawn into played-back and captured frames, looks and points as
// the system cursor of its id does, step by step.
TEST_F(ApplicationCursors, PlaybackDrawsEveryCursorAsItsSystemCursorShowsIt) {
    Start("[Replay]\nType=4\n");
    const std::map<int, render::CursorDesc>& descriptions = Renderer().cursorDescriptions;
    ASSERT_EQ(IdsOf(descriptions), EveryCursorId());
    const std::map<int, const win32::CursorImage*> cursors = SystemCursors();
    ASSERT_EQ(IdsOf(cursors), EveryCursorId());

    int animated = 0;
    for (const auto& [id, description] : descriptions) {
        SCOPED_TRACE(testing::Message() << "cursor " << id);
        const win32::CursorImage& image = *cursors.at(id);
        const int size = description.Size;
        ASSERT_EQ(image.sequence.size(), std::size_t(description.AnimationFrames));
        if (description.AnimationFrames > 1) {
            ++animated;
            EXPECT_TRUE(description.LoopAnimation);
            // Rates count sixtieths of a second: within half of one of the description's speed.
            for (const std::uint32_t rate : image.rates) {
                EXPECT_NEAR(rate / 60.0, description.AnimationSpeed, 0.5 / 60);
            }
        }
        const Picture strip = ReadImage(description.Texture);
        ASSERT_EQ(strip.width, size * description.AnimationFrames);
        ASSERT_EQ(strip.height, size);
        for (std::size_t step = 0; step < image.sequence.size(); ++step) {
            const win32::CursorFrame& frame = image.frames.at(image.sequence[step]);
            ASSERT_EQ(frame.width, size);
            ASSERT_EQ(frame.height, size);
            EXPECT_EQ(frame.hotX, description.HotSpotX);
            EXPECT_EQ(frame.hotY, description.HotSpotY);
            int differing = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    differing += frame.pixels[std::size_t(y * size + x)] !=
                                 strip.pixels[std::size_t(y * strip.width + int(step) * size + x)];
                }
            }
            EXPECT_EQ(differing, 0) << "step " << step;
        }
    }
    EXPECT_EQ(animated, 1);
}

}  // namespace
