// The Direct3D renderer's cursors on the headless device: still and animated cursors made from
// image files, the hardware cursor image and position, the animation by time, device loss, and
// the failures of loading.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/d3dRenderer/d3dAnimatedCursor.h"
#include "Engine/d3dRenderer/d3dCursor.h"
#include "Engine/d3dRenderer/d3dCursorSet.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace {

using namespace d3d9;
using render::CursorDesc;
using render::d3dRender::ComPtr;
using render::d3dRender::d3dAnimatedCursor;
using render::d3dRender::d3dCursor;
using render::d3dRender::d3dCursorSet;
using test::Arg;
using test::DeviceCall;

// Pixel (x, y) of cell c of a cursor image.
std::uint32_t CellPixel(int c, int x, int y) { return 0xFF000000u | std::uint32_t(c + 1) << 20 | x | y << 8; }

// The tests judge the cursors in two ways: by the pixels of their surfaces or of the back buffer,
// and by the calls the device recorded. Pixels differ by cell and by place within it, so a wrong
// cell, a shift or a scaling shows up as a mismatch.
class CursorSetTest : public enginetest::D3DRendererTest {
protected:
    CursorSetTest() {
        // At a frequency of 1000 `now` counts milliseconds: adding 300 moves the animations on by
        // 0.3 s. Time stands still until a test moves it.
        win32::SetPerformanceCounterSource([this] { return now; }, 1000);
        poly::GetVFS().Mount(L"Cursors/", enginetest::Folder(dir / "Cursors"));
    }
    // The clock source captured `this`, so it is taken out before the fixture is gone.
    ~CursorSetTest() override { win32::SetPerformanceCounterSource({}, 0); }

    // The software cursor test indexes the back buffer by this width, so the mode given to Start()
    // has to use the same numbers.
    static constexpr int kScreenWidth = 128, kScreenHeight = 96;

    void SetUp() override {
        Start(nullptr, enginetest::TestMode(42, kScreenWidth, kScreenHeight));
        cursors = renderer->GetCursorSet();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use `cursors`
        // without a check.
        ASSERT_NE(cursors, nullptr);
    }

    // A PNG file in "Cursors/" of width x height, cut into cells of `cell` pixels in rows.
    void WriteImage(const std::string& name, UINT width, UINT height, int cell) {
        ComPtr<IDirect3DSurface9> image;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, image.Put(),
                                                      nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
        // Cells count from left to right, then down. An image 96 wide in cells of 32 has 3
        // columns, and pixel (70, 5) belongs to cell 0 * 3 + 2 = 2, at (6, 5) within it.
        const int columns = int(width) / cell;
        // Pitch is in bytes and may be larger than width * 4, so a row starts at y * Pitch / 4
        // texels, not at y * width.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                static_cast<std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] =
                    CellPixel(int(y) / cell * columns + int(x) / cell, int(x) % cell, int(y) % cell);
        image->UnlockRect();
        ComPtr<ID3DXBuffer> file;
        // PNG is lossless, so the loaded cursors can be compared with CellPixel() exactly.
        ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(file.Put(), D3DXIFF_PNG, image.Get(), nullptr, nullptr), D3D_OK);
        // The size is passed along because image data holds zero bytes, where a plain C string
        // would end.
        dir.Write("Cursors/" + name, std::string(static_cast<const char*>(file->GetBufferPointer()),
                                                 file->GetBufferSize()));
    }

    // The hot spot is (3, 4) for every cursor, which is where the 3 and 4 in the expected device
    // calls come from. Speed and period stay 0 unless a test is about timing.
    static CursorDesc Desc(const wchar_t* image, int size, int frames, float speed = 0, float period = 0,
                           bool loop = false) {
        CursorDesc d;
        d.HotSpotX = 3;
        d.HotSpotY = 4;
        d.Size = size;
        d.Texture = image;
        d.AnimationSpeed = speed;
        d.AnimationPeriod = period;
        d.AnimationFrames = frames;
        d.LoopAnimation = loop;
        return d;
    }

    // Whether the surface holds cell `c` of the image, `size` pixels square.
    void ExpectCell(IDirect3DSurface9* surface, int c, int size) {
        ASSERT_NE(surface, nullptr);
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        EXPECT_EQ(desc.Width, UINT(size));
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        // Default-pool surfaces do not survive a device reset, which is why the cursors have to
        // release and rebuild them.
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Mismatches are counted, so that a wrong image gives one failure instead of up to 32 * 32
        // = 1024.
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                wrong += static_cast<const std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] != CellPixel(c, x, y);
        surface->UnlockRect();
        EXPECT_EQ(wrong, 0) << "cell " << c;
    }

    // The record expected when a cursor image is set: the hot spot, then the surface. With (0, 0,
    // nullptr) it is the record of the image being taken away.
    DeviceCall Properties(UINT x, UINT y, IDirect3DSurface9* surface) {
        return {"SetCursorProperties", {x, y, Arg(surface)}};
    }

    // Calls() hands over what was recorded since it was last asked, so reading here also empties
    // the record. The name filter lets through SetCursorProperties, SetCursorPosition and
    // ShowCursor, in the order they were made.
    std::vector<DeviceCall> CursorCalls() {
        std::vector<DeviceCall> found;
        for (DeviceCall& call : Calls())
            if (call.method.find("Cursor") != std::string::npos)
                found.push_back(std::move(call));
        return found;
    }

    testsupport::TempDir dir;
    std::int64_t now = 0;
    // Fetched from the renderer in SetUp(); the fixture does not delete it.
    d3dCursorSet* cursors = nullptr;
};

// The frame count in the description picks the class: 1 makes a d3dCursor, 2 a d3dAnimatedCursor.
TEST_F(CursorSetTest, RegistersStillAndAnimatedCursorsUnderFreeIdsOnly) {
    enginetest::LogCapture log(dir / "log.txt");
    WriteImage("still.png", 32, 32, 32);
    EXPECT_TRUE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 1)));
    EXPECT_TRUE(cursors->Register(2, Desc(L"Cursors/still.png", 32, 2)));
    EXPECT_NE(dynamic_cast<d3dCursor*>(cursors->Find(1)), nullptr);
    EXPECT_NE(dynamic_cast<d3dAnimatedCursor*>(cursors->Find(2)), nullptr);
    // Three frames would make an animated cursor, so still finding a d3dCursor under id 1 shows
    // that the refused call replaced nothing.
    EXPECT_FALSE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 3)));
    EXPECT_NE(dynamic_cast<d3dCursor*>(cursors->Find(1)), nullptr);
    EXPECT_FALSE(cursors->Unregister(9));
    EXPECT_TRUE(cursors->Unregister(2));
    EXPECT_EQ(cursors->Find(2), nullptr);
    const std::string logged = log.Contents();
    EXPECT_NE(logged.find("CursorId 1 already registered\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("CursorId 9 already unregistered\n"), std::string::npos) << logged;
}

TEST_F(CursorSetTest, TheHardwareCursorIsTheImageOnASizeBySizeSurface) {
    WriteImage("still.png", 32, 32, 32);
    ASSERT_TRUE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 1)));
    // A smaller size takes the image's top-left corner, unscaled.
    ASSERT_TRUE(cursors->Register(2, Desc(L"Cursors/still.png", 16, 0)));
    auto* still = dynamic_cast<d3dCursor*>(cursors->Find(1));
    auto* small = dynamic_cast<d3dCursor*>(cursors->Find(2));
    ExpectCell(still->GetSurface(), 0, 32);
    // Texel (15, 15) has to be pixel (15, 15) of the image; scaling 32 down to 16 would put a
    // pixel from around (30, 30) there.
    ExpectCell(small->GetSurface(), 0, 16);

    // Drops the calls made so far, so that the list at the end starts with Select(1).
    Calls();
    // Select() returns the id that was current before the call, -1 when there was none.
    EXPECT_EQ(cursors->Select(1), -1);
    EXPECT_TRUE(cursors->HasCursor());
    cursors->Update(10, 20);
    cursors->Update(-1, 5);  // follows the animation only
    EXPECT_EQ(cursors->Select(1), 1);  // the current one: nothing happens
    // ShowCursor() returns the state before the call: hidden at first, then shown.
    EXPECT_FALSE(cursors->ShowCursor(true));
    EXPECT_TRUE(cursors->ShowCursor(false));
    // -1 deselects. The device is given a null surface, and the old id comes back.
    EXPECT_EQ(cursors->Select(-1), 1);
    EXPECT_FALSE(cursors->HasCursor());
    cursors->Update(30, 40);  // no cursor: nothing
    // Select(1), Update(10, 20), the two ShowCursor() calls and Select(-1) account for the five
    // records; the repeated Select(1) and the other two updates must leave none.
    EXPECT_EQ(CursorCalls(), (std::vector<DeviceCall>{Properties(3, 4, still->GetSurface()),
                                                      {"SetCursorPosition", {10, 20, 0}},
                                                      {"ShowCursor", {1}},
                                                      {"ShowCursor", {0}},
                                                      Properties(0, 0, nullptr)}));
}

TEST_F(CursorSetTest, SelectionKeepsTheCursorForUnknownIdsAndUnregisteringTheCurrentClearsIt) {
    WriteImage("still.png", 32, 32, 32);
    ASSERT_TRUE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 1)));
    ASSERT_TRUE(cursors->Register(2, Desc(L"Cursors/still.png", 32, 1)));
    // Kept to compare with the recorded call, because the cursor can no longer be looked up once
    // it is unregistered.
    IDirect3DSurface9* one = dynamic_cast<d3dCursor*>(cursors->Find(1))->GetSurface();
    EXPECT_EQ(cursors->Select(1), -1);
    Calls();
    EXPECT_EQ(cursors->Select(7), 1);  // unknown: the current one is applied again
    EXPECT_EQ(cursors->GetCurrentId(), 1);
    EXPECT_TRUE(cursors->Unregister(2));  // not the current one: the device is not told
    EXPECT_TRUE(cursors->Unregister(1));
    EXPECT_FALSE(cursors->HasCursor());
    EXPECT_EQ(cursors->GetCurrentId(), -1);
    // The first record comes from Select(7), the second from Unregister(1). Selecting the current
    // id itself would have sent nothing.
    EXPECT_EQ(CursorCalls(), (std::vector<DeviceCall>{Properties(3, 4, one), Properties(0, 0, nullptr)}));
}

// The frame is the time since the start divided by the speed, here 0.25 s a frame, and is held at
// the last cell: 0.6 s gives frame 2, and 0.9 s would give 3 but stays at 2.
TEST_F(CursorSetTest, AnAnimatedCursorCutsItsAtlasAndShowsItsFramesByTime) {
    // 96 x 32 in cells of 32: three frames, though five are asked for.
    WriteImage("anim.png", 96, 32, 32);
    ASSERT_TRUE(cursors->Register(1, Desc(L"Cursors/anim.png", 32, 5, 0.25f, 1.0f, true)));
    ASSERT_TRUE(cursors->Register(2, Desc(L"Cursors/anim.png", 32, 5, 0.25f, 1.0f, false)));
    auto* looping = dynamic_cast<d3dAnimatedCursor*>(cursors->Find(1));
    auto* once = dynamic_cast<d3dAnimatedCursor*>(cursors->Find(2));
    ASSERT_EQ(looping->GetFrameCount(), 3u);
    for (int c = 0; c < 3; ++c)
        ExpectCell(looping->GetFrame(std::size_t(c)), c, 32);

    // The software image: each frame's cell aimed at texel centres.
    const render::d3dRender::CursorImage second = looping->GetSoftwareImage(0.3f);
    // 0.3 s / 0.25 s is frame 1, whose cell starts at pixel 32 of 96. Both edges move by half a
    // texel: 0.5 / 96 = 1 / 192 across and 0.5 / 32 = 1 / 64 down.
    EXPECT_FLOAT_EQ(second.TexCoords[0], 32.0f / 96 + 1.0f / 192);
    EXPECT_FLOAT_EQ(second.TexCoords[1], 1.0f / 64);
    EXPECT_FLOAT_EQ(second.TexCoords[2], 64.0f / 96 + 1.0f / 192);
    EXPECT_FLOAT_EQ(second.TexCoords[3], 1.0f + 1.0f / 64);
    // 5.0 s loops to a whole period, 1.0 s: past the frames, the last one.
    EXPECT_FLOAT_EQ(looping->GetSoftwareImage(5.0f).TexCoords[0], 64.0f / 96 + 1.0f / 192);
    // Without looping, 5.0 s / 0.25 s = 20 is held at the last frame, 2, the same rectangle the
    // loop arrives at.
    EXPECT_FLOAT_EQ(once->GetSoftwareImage(5.0f).TexCoords[0], 64.0f / 96 + 1.0f / 192);

    // Times count from the start of the run, not from the step before.
    struct Step {
        std::int64_t ms;
        int frame;  // -1: the device is not told
    };
    // The clock is set before Select(), because the animation starts at the time of selection, and
    // frame 0 is sent at once. After that each step sees only the calls of its own Update().
    const auto run = [&](int id, d3dAnimatedCursor* cursor, std::int64_t start, const std::vector<Step>& steps) {
        now = start;
        cursors->Select(id);
        EXPECT_EQ(CursorCalls(), (std::vector<DeviceCall>{Properties(3, 4, cursor->GetFrame(0))})) << id;
        for (const Step& s : steps) {
            now = start + s.ms;
            cursors->Update(-1, 0);
            // Left empty for -1: an update within the same frame must not send the image again.
            std::vector<DeviceCall> expected;
            if (s.frame >= 0)
                expected.push_back(Properties(3, 4, cursor->GetFrame(std::size_t(s.frame))));
            EXPECT_EQ(CursorCalls(), expected) << id << " at " << s.ms << " ms";
        }
    };
    Calls();
    // Looping: 1.1 s after the start shows frame 0 again and the loop restarts at 1.0 s.
    run(1, looping, 1000, {{100, -1}, {300, 1}, {600, 2}, {900, -1}, {1100, 0}, {1200, -1}, {1350, 1}});
    // The start moves by one whole period, from 1.0 s to 2.0 s, not to the 2.1 s at which the
    // update noticed it. The 0.1 s beyond the period therefore counts towards the next round.
    EXPECT_NEAR(looping->GetStartTime(), 2.0f, 1e-3f);
    // Not looping: the last frame stays.
    run(2, once, 10000, {{300, 1}, {600, 2}, {1100, -1}, {5000, -1}});
    // Selecting an unknown id restarts the current animation at frame 0.
    now = 20000;
    cursors->Select(9);
    // Frame 2 was showing, so sending frame 0 proves the restart.
    EXPECT_EQ(CursorCalls(), (std::vector<DeviceCall>{Properties(3, 4, once->GetFrame(0))}));
}

TEST_F(CursorSetTest, ALostDeviceTakesTheSurfacesAndTheResetMakesThemAgain) {
    WriteImage("still.png", 32, 32, 32);
    WriteImage("anim.png", 64, 32, 32);
    ASSERT_TRUE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 1)));
    ASSERT_TRUE(cursors->Register(2, Desc(L"Cursors/anim.png", 32, 2, 0.5f, 1.0f, true)));
    auto* still = dynamic_cast<d3dCursor*>(cursors->Find(1));
    auto* animated = dynamic_cast<d3dAnimatedCursor*>(cursors->Find(2));
    cursors->Select(2);

    // Direct3D 9 refuses to reset a device while default-pool resources exist, so the cursors must
    // let go of their surfaces here.
    renderer->OnDeviceLost();
    EXPECT_EQ(still->GetSurface(), nullptr);
    EXPECT_EQ(animated->GetFrameCount(), 0u);
    // Registered while the device is lost: made at the reset.
    ASSERT_TRUE(cursors->Register(3, Desc(L"Cursors/still.png", 32, 1)));
    EXPECT_EQ(dynamic_cast<d3dCursor*>(cursors->Find(3))->GetSurface(), nullptr);
    // 0.6 s / 0.5 s is frame 1, at pixel 32 of 64, moved by half a texel, 0.5 / 64 = 1 / 128.
    // Texture coordinates need no surface, so they can be had while the device is lost.
    EXPECT_FLOAT_EQ(animated->GetSoftwareImage(0.6f).TexCoords[0], 32.0f / 64 + 1.0f / 128);  // rectangles stay
    cursors->Update(-1, 0);  // no frames: nothing to show

    Calls();
    ASSERT_TRUE(renderer->OnDeviceReset());
    ExpectCell(still->GetSurface(), 0, 32);
    ExpectCell(dynamic_cast<d3dCursor*>(cursors->Find(3))->GetSurface(), 0, 32);
    ASSERT_EQ(animated->GetFrameCount(), 2u);
    ExpectCell(animated->GetFrame(1), 1, 32);
    // Of the three cursors only the current one, 2, is sent to the device again, with its frame 0.
    EXPECT_EQ(CursorCalls(), (std::vector<DeviceCall>{Properties(3, 4, animated->GetFrame(0))}));
}

TEST_F(CursorSetTest, ASoftwareCursorIsDrawnIntoTheFrameAtItsHotSpot) {
    WriteImage("still.png", 32, 32, 32);
    WriteImage("anim.png", 96, 32, 32);
    ASSERT_TRUE(cursors->Register(1, Desc(L"Cursors/still.png", 32, 1)));
    ASSERT_TRUE(cursors->Register(2, Desc(L"Cursors/anim.png", 32, 3, 0.25f, 1.0f, true)));
    // The cursor's image drawn with its hot spot (3, 4) at (x, y), over black.
    const auto frame = [&](int id, float x, float y, float time) {
        // Alpha is cleared to 1, so pixels the cursor does not touch read 0xFF000000, as
        // expectCell assumes.
        renderer->ClearView(render::Renderer::ClearColor, render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        cursors->DrawSoftwareCursor(id, x, y, time);
        renderer->RenderFrame();
        return BackBufferPixels();
    };
    const auto expectCell = [&](const std::vector<std::uint32_t>& pixels, int cell, int left, int top) {
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // The whole view is checked, so drawing outside the cursor's square counts as
                // wrong too. A square at (-100, -100) ends at -68, off the view, and so asks for
                // black everywhere.
                const bool inside = x >= left && x < left + 32 && y >= top && y < top + 32;
                const std::uint32_t expected = inside ? CellPixel(cell, x - left, y - top) : 0xFF000000u;
                wrong += pixels[std::size_t(y) * kScreenWidth + x] != expected;
            }
        EXPECT_EQ(wrong, 0) << "cell " << cell << " at " << left << "," << top;
    };
    // The image's corner is the position less the hot spot: 50 - 3 = 47 and 40 - 4 = 36.
    expectCell(frame(1, 50, 40, 0.0f), 0, 47, 36);
    // The first draw of an id starts its animation: 0.3 s later the second frame.
    expectCell(frame(2, 20, 10, 10.0f), 0, 17, 6);
    expectCell(frame(2, 21, 10, 10.3f), 1, 18, 6);
    // 1.1 s after the start at 10.0 the loop is 0.1 s into its second round, so frame 0 is back.
    expectCell(frame(2, 21, 10, 11.1f), 0, 18, 6);
    // An id not registered draws nothing; the next registered one starts again.
    expectCell(frame(5, 21, 10, 12.0f), -1, -100, -100);
    // Had the animation run on from 10.0, 2.6 s would be 0.6 s into a round and show frame 2.
    // Frame 0 shows that drawing the unknown id made it start over.
    expectCell(frame(2, 21, 10, 12.6f), 0, 18, 6);
}

// A failed load does not fail Register(): the id is taken and the cursor exists without an image,
// so the callers can select and update it as usual.
TEST_F(CursorSetTest, LoadingFailuresAreLoggedAndLeaveEmptyImages) {
    enginetest::LogCapture log(dir / "log.txt");
    WriteImage("small.png", 16, 16, 16);
    // This file opens but does not decode, which is reported differently from a missing one.
    dir.Write("Cursors/broken.png", "not an image");
    struct Case {
        CursorDesc desc;
        const char* logged;
    } cases[] = {
        {Desc(L"Cursors/missing.png", 32, 1), "Can't load cursor: Cursors/missing.png ("},
        {Desc(L"Cursors/broken.png", 32, 1), "can't initialize surface for cursor Cursors/broken.png\n"},
        {Desc(L"Cursors/small.png", 0, 1), "can't create surface for cursor Cursors/small.png\n"},
        {Desc(L"Cursors/missing.png", 32, 4), "can't open animated cursor texture Cursors/missing.png\n"},
        {Desc(L"Cursors/small.png", 32, 4), "Can't create surface for 0 frame Cursors/small.png cursor (8876086c)\n"},
        {Desc(L"Cursors/small.png", -8, 4), "Can't create surface for 0 frame Cursors/small.png cursor (8876086c)\n"},
    };
    int id = 0;
    for (const Case& c : cases) {
        // Ids stay registered from case to case and Register() refuses a used one, so each case
        // takes the next.
        ++id;
        EXPECT_TRUE(cursors->Register(id, c.desc));
        const std::string logged = log.Contents();
        EXPECT_NE(logged.find(c.logged), std::string::npos) << c.logged << " in\n" << logged;
        if (auto* still = dynamic_cast<d3dCursor*>(cursors->Find(id))) {
            EXPECT_EQ(still->GetSurface(), nullptr) << id;
        } else {
            auto* animated = dynamic_cast<d3dAnimatedCursor*>(cursors->Find(id));
            // An animated cursor that failed has one frame with no surface, not zero frames as
            // after a device loss. A 16-pixel image, for instance, holds 16 / 32 = 0 whole cells,
            // yet the count is 1.
            ASSERT_EQ(animated->GetFrameCount(), 1u) << id;
            EXPECT_EQ(animated->GetFrame(0), nullptr) << id;
        }
        // Showing it sets no image and logs nothing more.
        cursors->Select(id);
        // The descriptions leave speed and period at 0, so this update also covers an animation
        // with no frame time.
        now += 500;
        cursors->Update(1, 1);
        EXPECT_EQ(log.Contents(), logged);
    }
}

}  // namespace
