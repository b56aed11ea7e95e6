// The loading screen as the loaders see it through the current progress, on the device-less
// renderer that counts presented frames, with the pictures of a Media/GUI/Loaders/ folder of
// the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BaseComponents/Progress.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/TextureData.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Platform/win32/Time.h"
#include "ProfileDialogsTestSupport.h"

namespace {

class ProgressBarMorphTest : public dialogtest::ProfileDialogTest {
protected:
    ProgressBarMorphTest() {
        std::filesystem::create_directories(loaders);
        poly::GetVFS().Mount(L"Media/", Folder(dir / "Media"));
        common::StringTable::Instance().Open((std::filesystem::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
    }

    // Created over the whole screen, as the root screen makes it.
    void Create() {
        ASSERT_TRUE(morph.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                                         gui::Rect(0, 0, 1024, 768), nullptr, 0}));
    }
    void CopyShippedPicture(const std::string& shipped, const std::string& as) const {
        std::filesystem::copy_file(std::filesystem::path(VHT_SOURCE_DIR) / "Media/GUI/Loaders" / shipped, loaders / as);
    }

    const std::filesystem::path loaders = dir / "Media/GUI/Loaders";
    ProgressBarMorph morph;
};

TEST_F(ProgressBarMorphTest, LoadersGetFiveToNinetyPercentAndReportsAboveTheCapWaitForItToGoOff) {
    Create();
    common::CurrentProgress::Scope scope(&morph);
    morph.SetRange(0, 20);
    morph.Reset();
    double first = 0;
    double last = 0;
    common::CurrentProgress::Instance().GetRange(first, last);
    EXPECT_DOUBLE_EQ(first, 1.0);
    EXPECT_DOUBLE_EQ(last, 18.0);

    const struct {
        double position;
        bool capOn;
        float fraction;
    } reports[] = {{0, true, 0.0f},   {10, true, 0.5f},   {19, true, 0.9f},   {25, true, 0.9f},
                   {19, false, 0.95f}, {20, false, 1.0f}, {30, false, 1.0f}, {-5, false, 0.0f}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.position);
        morph.SetCapOn(r.capOn);
        EXPECT_TRUE(common::CurrentProgress::Instance().SetPosition(r.position));
        EXPECT_FLOAT_EQ(morph.GetFraction(), r.fraction);
    }
    // A new load starts capped again.
    morph.SetRange(0, 20);
    EXPECT_TRUE(morph.IsCapOn());
    morph.SetPosition(20);
    EXPECT_FLOAT_EQ(morph.GetFraction(), 0.9f);
}

// A loader of many objects reports once per object: the screen presents the first report, a
// full bar, and one frame in each 50 ms of the rest, on a clock of the test's own.
TEST_F(ProgressBarMorphTest, AManyObjectLoadPresentsTheFirstReportAFullBarAndOneFrameEvery50Ms) {
    std::int64_t now = 5000;
    win32::SetPerformanceCounterSource([&now] { return now; }, 1000);
    Create();
    common::CurrentProgress::Scope scope(&morph);
    const struct {
        int reports;
        std::int64_t msApart;
        int presents;  // the reports below the full bar
    } loads[] = {{1000, 1, 20}, {400, 0, 1}, {30, 60, 30}, {10, 49, 5}};
    for (const auto& load : loads) {
        SCOPED_TRACE(testing::Message() << load.reports << " reports " << load.msApart << " ms apart");
        morph.SetRange(0, 20);
        morph.Reset();
        const int before = renderer.presents;
        for (int i = 0; i < load.reports; ++i) {
            common::CurrentProgress::Instance().SetPosition(18.0 * i / load.reports);
            now += load.msApart;
        }
        EXPECT_EQ(renderer.presents - before, load.presents);
        EXPECT_NEAR(morph.GetFraction(), 0.9f * (load.reports - 1) / load.reports, 1e-3);
        // A full bar shows every time (the wait for the other players presents it while it lasts).
        morph.SetCapOn(false);
        morph.SetPosition(20);
        morph.SetPosition(20);
        EXPECT_EQ(renderer.presents - before, load.presents + 2);
    }
    win32::SetPerformanceCounterSource(nullptr, 0);
}

// The share is measured from the minimum and held to the bar; an empty range shows nothing.
TEST_F(ProgressBarMorphTest, TheFillIsTheShareOfTheRangeAboveItsMinimumHeldToTheBar) {
    Create();
    const struct {
        double minimum, maximum, position;
        float fraction;
    } cases[] = {{10, 30, 20, 0.5f}, {10, 30, 5, 0.0f}, {10, 30, 40, 0.9f}, {5, 5, 5, 0.0f}, {5, 5, 9, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.position);
        morph.SetRange(c.minimum, c.maximum);
        EXPECT_TRUE(morph.SetPosition(c.position));
        EXPECT_FLOAT_EQ(morph.GetFraction(), c.fraction);
    }
}

TEST_F(ProgressBarMorphTest, WithoutARegisteredDisplayReportsAreIgnored) {
    Create();
    morph.SetRange(0, 20);
    common::CurrentProgress& progress = common::CurrentProgress::Instance();
    ASSERT_EQ(progress.Get(), nullptr);
    EXPECT_TRUE(progress.SetPosition(10));
    double first = 0;
    double last = 0;
    progress.GetRange(first, last);
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(last, 100.0);
    EXPECT_EQ(renderer.presents, 0);
    EXPECT_FLOAT_EQ(morph.GetFraction(), 0.0f);
}

TEST_F(ProgressBarMorphTest, ThePictureIsOneOfTheJpgFilesAndTheScreenDrawsWithoutOne) {
    std::ofstream(loaders / "notes.txt") << "not a picture";
    std::filesystem::create_directories(loaders / "folder.jpg");
    {
        // No picture; the bar and text still draw and present.
        ProgressBarMorph none;
        ASSERT_TRUE(none.Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                                        gui::Rect(0, 0, 1024, 768), nullptr, 0}));
        EXPECT_FALSE(none.GetPicture());
        none.SetRange(0, 20);
        none.SetPosition(10);
        EXPECT_EQ(renderer.presents, 1);
        EXPECT_EQ(none.GetShownText(), L"Loading...");
        none.ShowWaitingText();
        EXPECT_EQ(none.GetShownText(), L"Waiting for the other players...");
    }
    CopyShippedPicture("river.jpg", "a.jpg");
    CopyShippedPicture("dusk.jpg", "B.JPG");
    const std::int32_t synchronousSeed = math::RandomNG::Synchronous().GetSeed();
    Create();
    ASSERT_TRUE(morph.GetPicture());
    const std::wstring name = morph.GetPicture()->Data->GetName();
    EXPECT_TRUE(name == L"Media/GUI/Loaders/a.jpg" || name == L"Media/GUI/Loaders/B.JPG") << name.size();
    // Network games compare the synchronous sequence: the screen draws from the other one.
    EXPECT_EQ(math::RandomNG::Synchronous().GetSeed(), synchronousSeed);
}

}  // namespace
