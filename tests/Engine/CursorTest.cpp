/*
 * Checks cursor description files, the set of system cursors and the change between window and
 * full screen. Description tests write archives made by CursorFile into a temporary folder, which
 * the virtual file system serves as "Cursors/". Most cursor and window tests run on FakeWindows,
 * which replaces the window system while it lives and records calls for the test to compare. It is
 * declared before the objects that use it, so their destructors still reach it.
 */
#include <gtest/gtest.h>

#include <boost/archive/xml_oarchive.hpp>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/poly/Mounts.h"
#include "Engine/CursorDesc.h"
#include "Engine/SystemCursor.h"
#include "Engine/VideoMode.h"
#include "Engine/WindowModeSwitcher.h"
#include "EngineTestSupport.h"
#include "support/CursorFiles.h"
#include "Platform/win32/WindowInput.h"
#include "Platform/win32/WindowStyle.h"

namespace {

using namespace render;

// Builds a Boost XML archive of one cursor in which only the three animation values vary. Such an
// archive is read in sequence, so the elements must stay in the order in which CursorDesc
// serializes them.
std::string CursorFile(const std::string& frames, const std::string& speed,
                       const std::string& period) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
           "<Cursor class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
           "\t<Size>48</Size>\n\t<HotSpotX>3</HotSpotX>\n\t<HotSpotY>4</HotSpotY>\n"
           "\t<Texture>Cursors/wait.tga</Texture>\n"
           "\t<AnimationFrames>" + frames + "</AnimationFrames>\n"
           "\t<AnimationSpeed>" + speed + "</AnimationSpeed>\n"
           "\t<AnimationPeriod>" + period + "</AnimationPeriod>\n"
           "\t<LoopAnimation>1</LoopAnimation>\n"
           "</Cursor>\n</boost_serialization>\n";
}

class CursorDescriptions : public testing::Test {
protected:
    CursorDescriptions() {
        poly::CreateVFS();
        // The mount goes into the global file system, so CreateVFS comes first. The folder is
        // mounted before it holds a file; the tests write into it afterwards.
        poly::GetVFS().Mount(L"Cursors/", enginetest::Folder(dir / "Cursors"));
    }
    testsupport::TempDir dir;
};

TEST_F(CursorDescriptions, ReadFromCursorFiles) {
    dir.Write("Cursors/wait.cdsc", CursorFile("8", "0.1", "-1"));
    // A period of 0 is kept as it is, while the -1 in the file above is replaced by 8 * 0.1 = 0.8.
    dir.Write("Cursors/still.cdsc", CursorFile("1", "0.1", "0"));
    CursorDesc wait;
    LoadCursorDesc(wait, L"Cursors/wait.cdsc");
    EXPECT_EQ(wait.Size, 48);
    EXPECT_EQ(wait.HotSpotX, 3);
    EXPECT_EQ(wait.HotSpotY, 4);
    EXPECT_EQ(wait.Texture, L"Cursors/wait.tga");
    EXPECT_EQ(wait.AnimationFrames, 8);
    EXPECT_FLOAT_EQ(wait.AnimationPeriod, 0.8f);  // a negative period: frames x speed
    EXPECT_TRUE(wait.LoopAnimation);
    CursorDesc still;
    LoadCursorDesc(still, L"Cursors/still.cdsc");
    EXPECT_EQ(still.AnimationPeriod, 0.0f);

    // Writing gives the same items in the same order.
    std::ostringstream out;
    {
        // The archive writes its closing tag when it is destroyed, so it lives in a block of its
        // own that ends before the text is read.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("Cursor", wait);
    }
    const std::string written = out.str();
    std::size_t at = 0;
    for (const char* item : {"<Size>", "<HotSpotX>", "<HotSpotY>", "<Texture>", "<AnimationFrames>",
                             "<AnimationSpeed>", "<AnimationPeriod>", "<LoopAnimation>"}) {
        // Each search starts at the previous hit, so an item that is present but out of order is
        // not found and fails.
        const std::size_t found = written.find(item, at);
        ASSERT_NE(found, std::string::npos) << item;
        at = found;
    }
}

TEST_F(CursorDescriptions, MissingAndMalformedFilesThrow) {
    dir.Write("Cursors/broken.cdsc", "<?xml version=\"1.0\"?><nothing/>");
    CursorDesc desc;
    // A missing file has its own exception type; for a file that is no cursor archive the next
    // check accepts whatever is thrown.
    EXPECT_THROW(LoadCursorDesc(desc, L"Cursors/none.cdsc"), common::io_error);
    EXPECT_ANY_THROW(LoadCursorDesc(desc, L"Cursors/broken.cdsc"));
}

TEST(ShippedCursors, EveryDescriptionLoadsAndNamesAnImage) {
    poly::MountStandardFolders(std::wstring(VHT_SOURCE_DIR L"/"));
    const poly::PolyContext cursors = poly::GetVFS().GetContext(L"Cursors/");
    int count = 0;
    for (auto it = cursors.EnumEntries(), end = poly::PolyContext::EnumEnd(); it != end; ++it) {
        const std::wstring& name = it->name;
        // The length test comes first: for a name under five characters size() - 5 wraps around
        // and substr would throw.
        if (name.size() < 5 || name.substr(name.size() - 5) != L".cdsc") {
            continue;
        }
        CursorDesc desc;
        LoadCursorDesc(desc, L"Cursors/" + name);
        EXPECT_TRUE(poly::GetVFS().FileExists(desc.Texture)) << std::string(name.begin(), name.end());
        EXPECT_GE(desc.AnimationFrames, 1);
        ++count;
    }
    // Guards against a loop that finds no descriptions and so passes without checking anything.
    EXPECT_GE(count, 3);
}

TEST(VideoMode, Defaults) {
    const VideoMode mode;
    EXPECT_EQ(mode, VideoMode(0, 0, 1, 51, 0, true, 51, 60));
    EXPECT_FALSE(mode.VSync);
}

// A window system that writes down what it is asked.
class FakeWindows : public win32::WindowSystem {
public:
    // Installs itself for its whole lifetime and puts the earlier system back at the end, so
    // nested instances must end in reverse order.
    FakeWindows() { previous = win32::SetWindowSystem(this); }
    ~FakeWindows() override { win32::SetWindowSystem(previous); }

    win32::LONG_PTR GetWindowLongPtrW(win32::HWND, int index) override { return longs[index]; }
    win32::LONG_PTR SetWindowLongPtrW(win32::HWND, int index, win32::LONG_PTR value) override {
        const win32::LONG_PTR old = longs[index];
        longs[index] = value;
        return old;
    }
    win32::HMENU GetMenu(win32::HWND) override { return nullptr; }
    win32::BOOL GetWindowRect(win32::HWND, win32::RECT* rect) override {
        *rect = this->rect;
        return win32::TRUE;
    }
    // Logs the request but leaves `rect` alone, so GetWindowRect goes on answering the original
    // 800 x 600 window.
    win32::BOOL SetWindowPos(win32::HWND, win32::HWND after, int x, int y, int cx, int cy,
                             win32::UINT) override {
        positions.push_back({after, x, y, cx, cy});
        return win32::TRUE;
    }
    win32::BOOL ShowWindow(win32::HWND, int command) override {
        shows.push_back(command);
        return win32::TRUE;
    }
    int GetSystemMetrics(int index) override { return index == win32::SM_CXSCREEN ? 1280 : 1024; }
    // Judges by the name's ending alone. Handles count up from 101, clear of the small numbers the
    // tests pass to Add.
    win32::HCURSOR LoadCursorFromFileW(const wchar_t* name) override {
        return std::wstring(name).ends_with(L".ani") ? Handle(++loaded) : nullptr;
    }
    win32::BOOL DestroyCursor(win32::HCURSOR cursor) override {
        destroyed.push_back(cursor);
        return win32::TRUE;
    }
    win32::HCURSOR SetCursor(win32::HCURSOR cursor) override {
        set.push_back(cursor);
        return nullptr;
    }
    int ShowCursor(win32::BOOL show) override {
        showCursor.push_back(show);
        return 0;
    }

    static win32::HCURSOR Handle(std::intptr_t n) { return reinterpret_cast<win32::HCURSOR>(n); }

    struct Position {
        win32::HWND after;
        int x, y, cx, cy;
        bool operator==(const Position&) const = default;
    };
    std::map<int, win32::LONG_PTR> longs;
    win32::RECT rect{100, 50, 900, 650};
    std::vector<Position> positions;
    std::vector<int> shows;
    std::intptr_t loaded = 100;
    std::vector<win32::HCURSOR> destroyed;
    std::vector<win32::HCURSOR> set;
    std::vector<win32::BOOL> showCursor;
    win32::WindowSystem* previous = nullptr;
};

TEST(SystemCursor, SelectAddRemoveAndShow) {
    FakeWindows windows;
    const auto h = FakeWindows::Handle;
    {
        SystemCursor cursors;
        EXPECT_FALSE(cursors.Add(5, nullptr));
        EXPECT_TRUE(cursors.Add(5, h(1)));
        // Adding under a used id replaces the cursor, and the set, which owns its handles,
        // destroys the old one.
        EXPECT_TRUE(cursors.Add(5, h(2)));
        EXPECT_EQ(windows.destroyed, (std::vector<win32::HCURSOR>{h(1)}));
        EXPECT_TRUE(cursors.Add(3, h(3)));

        EXPECT_EQ(cursors.Select(3), -1);
        EXPECT_EQ(windows.set, (std::vector<win32::HCURSOR>{h(3)}));
        EXPECT_EQ(cursors.Select(3), 3);  // the current id: nothing is called
        EXPECT_EQ(cursors.Select(9), 3);  // unknown: nothing changes
        EXPECT_EQ(windows.set.size(), 1u);
        cursors.Apply();
        EXPECT_EQ(windows.set.back(), h(3));
        EXPECT_EQ(cursors.Select(-1), 3);
        cursors.Apply();  // nothing selected: nothing applied
        // One call came from Select(3) and one from the first Apply; deselecting and the second
        // Apply add none.
        EXPECT_EQ(windows.set.size(), 2u);

        cursors.Select(5);
        EXPECT_TRUE(cursors.Remove(3));  // another id: the selection stays
        EXPECT_EQ(cursors.GetCurrentId(), 5);
        EXPECT_TRUE(cursors.Remove(5));
        EXPECT_EQ(cursors.GetCurrentId(), -1);
        EXPECT_FALSE(cursors.Remove(5));

        EXPECT_TRUE(cursors.Show(false));
        EXPECT_FALSE(cursors.Show(false));
        // The second hide is not passed on. Win32 counts show and hide calls, so a repeated hide
        // would take an extra show to undo.
        EXPECT_EQ(windows.showCursor, (std::vector<win32::BOOL>{win32::FALSE}));

        EXPECT_TRUE(cursors.Load(0, L"Media/Cursors/standart.ani"));
        EXPECT_FALSE(cursors.Load(1, L"Media/Cursors/missing.cur"));
        EXPECT_EQ(cursors.GetCursors().size(), 1u);
    }
    // The set destroys what it still holds.
    EXPECT_EQ(windows.destroyed.back(), h(101));
}

TEST(SystemCursor, ReplacingTheSelectedCursorKeepsAValidSelection) {
    FakeWindows windows;
    const auto h = FakeWindows::Handle;
    SystemCursor cursors;
    cursors.Add(2, h(1));
    cursors.Select(2);
    // The id stays selected while its handle changes from h(1) to h(2). Apply must use the new
    // one, as h(1) is already destroyed.
    cursors.Add(2, h(2));
    cursors.Apply();
    EXPECT_EQ(windows.set.back(), h(2));
    cursors.Add(2, h(2));  // the same handle again is not destroyed under itself
    EXPECT_EQ(windows.destroyed, (std::vector<win32::HCURSOR>{h(1)}));
}

// Through the window layer, which reads the whole cursor file.
TEST(SystemCursor, LoadsOnlyCursorFiles) {
    testsupport::TempDir dir;
    const testsupport::Bytes ani = testsupport::AnimatedCursor();
    // The names all end in .ani, so content decides: `a` holds real cursor bytes, `b` plain text,
    // and `c` is not written at all.
    dir.Write("a.ani", std::string(ani.begin(), ani.end()));
    dir.Write("b.ani", "not a cursor");
    SystemCursor cursors;
    EXPECT_TRUE(cursors.Load(1, (dir / "a.ani").wstring()));
    EXPECT_FALSE(cursors.Load(2, (dir / "b.ani").wstring()));
    EXPECT_FALSE(cursors.Load(3, (dir / "c.ani").wstring()));
    EXPECT_EQ(cursors.Select(1), -1);
}

TEST(WindowModeSwitcher, SwitchesBetweenPopupAndSavedWindow) {
    FakeWindows windows;
    const win32::HWND hwnd = reinterpret_cast<win32::HWND>(0x10);
    const win32::WNDPROC procedure = [](win32::HWND, win32::UINT, win32::WPARAM,
                                        win32::LPARAM) -> win32::LRESULT { return 0; };
    windows.longs[win32::GWL_STYLE] = win32::WS_OVERLAPPEDWINDOW | win32::WS_VISIBLE;
    windows.longs[win32::GWL_EXSTYLE] = 0x100;
    windows.longs[win32::GWLP_WNDPROC] = reinterpret_cast<win32::LONG_PTR>(procedure);

    WindowModeSwitcher switcher(hwnd, true);
    EXPECT_EQ(switcher.GetFullscreenProcedure(), procedure);
    switcher.RestoreWindowed();  // already windowed: nothing
    EXPECT_EQ(windows.longs[win32::GWL_STYLE], win32::WS_OVERLAPPEDWINDOW | win32::WS_VISIBLE);

    // Focus is dropped first, so that HasFocus below can only be true if the switch itself took
    // it.
    win32::SetFocus(nullptr);
    switcher.SwitchToFullscreen();
    EXPECT_FALSE(switcher.IsWindowed());
    EXPECT_EQ(static_cast<win32::DWORD>(windows.longs[win32::GWL_STYLE]), 0x90080000u);
    EXPECT_TRUE(switcher.HasFocus());
    // A marker value: if the second switch wrote the style again, it would be lost. It also shows
    // that RestoreWindowed puts back the saved style and does not build on the current one.
    windows.longs[win32::GWL_STYLE] = 0x1234;
    switcher.SwitchToFullscreen();  // already full screen: nothing
    EXPECT_EQ(windows.longs[win32::GWL_STYLE], 0x1234);
    switcher.Place();
    EXPECT_EQ(windows.positions.back(),
              (FakeWindows::Position{win32::HWND_TOPMOST, 0, 0, 1280, 1024}));

    switcher.RestoreWindowed();
    EXPECT_TRUE(switcher.IsWindowed());
    EXPECT_EQ(windows.longs[win32::GWL_STYLE], win32::WS_OVERLAPPEDWINDOW | win32::WS_VISIBLE);
    EXPECT_EQ(windows.longs[win32::GWL_EXSTYLE], 0x100);
    switcher.Place();
    // Place follows the current mode. Full screen took 1280 x 1024 from the metrics; windowed
    // takes the saved rectangle, 900 - 100 = 800 wide and 650 - 50 = 600 high, and gives up the
    // topmost position.
    EXPECT_EQ(windows.positions.back(),
              (FakeWindows::Position{win32::HWND_NOTOPMOST, 100, 50, 800, 600}));
    switcher.Hide();
    EXPECT_EQ(windows.shows, (std::vector<int>{win32::SW_HIDE}));
    win32::SetFocus(nullptr);
    EXPECT_FALSE(switcher.HasFocus());
}

}  // namespace
