// Progress bars: positions reported as a progress display (drawing the interface at once when
// in range), the filled part of each kind in both directions, empty ranges, and the bar's place
// from its offsets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BaseComponents/Progress.h"
#include "GUI/ColorProgressBar.h"
#include "GUI/MaskedProgressBar.h"
#include "GUI/TextureProgressBar.h"
#include "GuiTestSupport.h"

namespace {

using gui::Rect;
using guitest::CreateChild;
using guitest::DrawnQuad;

constexpr int kId = guitest::NotificationLog::kChildId;

class ProgressBarTest : public guitest::ControlsTest {
protected:
    // A bar at (20, 30) 200 x 20, the whole of it filled at the maximum.
    void Place(gui::BaseProgressBar& bar, std::uint32_t style = 0) {
        bar.SetTexture(skin);
        CreateChild(bar, parent, {20, 30, 220, 50}, kId, style);
        bar.SetCoords(Rect(0, 120, 64, 128), Rect(0, 112, 64, 120));
        bar.SetOffset(0, 0);
    }

    // The quads of one kind of what was queued, leaving out the parent's plain look.
    std::vector<DrawnQuad> Of(DrawnQuad::Kind kind, const std::vector<DrawnQuad>& quads) {
        std::vector<DrawnQuad> found;
        for (const DrawnQuad& q : quads) {
            if (q.What == kind && q.R != parent.GetScreenRect()) {
                found.push_back(q);
            }
        }
        return found;
    }
    std::vector<DrawnQuad> DrawnOf(DrawnQuad::Kind kind) { return Of(kind, Draw()); }

    // The width of the bar's coloured quad.
    float FilledWidth() {
        const std::vector<DrawnQuad> quads = DrawnOf(DrawnQuad::Coloured);
        EXPECT_EQ(quads.size(), 1u);
        return quads.size() == 1 ? quads[0].R.Width() : -1.0f;
    }
};

TEST_F(ProgressBarTest, APositionInTheRangeDrawsTheInterfaceAtOnceAndOneOutsideItIsRefusedAtTheNearerBound) {
    gui::ColorProgressBar bar;
    Place(bar);
    common::BasicProgress& progress = bar;
    renderer.queued.clear();
    EXPECT_FALSE(progress.SetPosition(150));
    EXPECT_TRUE(renderer.queued.empty());
    EXPECT_EQ(bar.GetValue(), 100);
    EXPECT_EQ(FilledWidth(), 200);

    renderer.queued.clear();
    EXPECT_TRUE(progress.SetPosition(50));
    EXPECT_FALSE(renderer.queued.empty());
    const std::vector<DrawnQuad> drawn = Of(DrawnQuad::Coloured, guitest::QuadsOf(renderer.queued));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].R, Rect(20, 30, 120, 50));

    EXPECT_FALSE(progress.SetPosition(-4));
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_FALSE(progress.SetPosition(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(bar.GetValue(), 0);

    // As the current progress, the bar takes what loaders report.
    {
        common::CurrentProgress::Scope scope(&bar);
        common::CurrentProgress::Instance().SetText(L"Loading");
        EXPECT_TRUE(common::CurrentProgress::Instance().SetPosition(25));
        double minimum = -1;
        double maximum = -1;
        common::CurrentProgress::Instance().GetRange(minimum, maximum);
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, 100);
    }
    EXPECT_EQ(bar.GetProgressText(), L"Loading");
    EXPECT_EQ(bar.GetValue(), 25);
    progress.Reset();
    EXPECT_EQ(bar.GetValue(), 0);
}

TEST_F(ProgressBarTest, TheFilledWidthIsTruncatedAndANewRangeOrAnEmptyOneEmptiesTheBar) {
    gui::ColorProgressBar bar;
    Place(bar);
    bar.SetColor(render::ColorValue{0, 0, 1, 1});
    struct Case {
        double minimum, maximum;
        float value;
        float width;
    };
    for (const Case& c : {Case{0, 100, 33.3f, 66}, Case{0, 100, 100, 200}, Case{10, 20, 15, 100}, Case{5, 5, 5, 0}}) {
        bar.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(bar.GetValue(), float(c.minimum));
        EXPECT_EQ(FilledWidth(), 0) << c.minimum << ".." << c.maximum;
        bar.SetValue(c.value);
        EXPECT_EQ(FilledWidth(), c.width) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    EXPECT_EQ(DrawnOf(DrawnQuad::Coloured)[0].Color, 0xFF0000FFu);
    bar.SetRange(0, 10);
    bar.SetValue(12);
    EXPECT_EQ(bar.GetValue(), 10);
}

TEST_F(ProgressBarTest, ABottomToTopBarFillsItsLowestPartAndStretchesTheUpperPartOfItsCut) {
    gui::TextureProgressBar bar;
    Place(bar, gui::BaseProgressBar::BottomToTop);
    bar.SetValue(25);
    const std::vector<DrawnQuad> quads = DrawnOf(DrawnQuad::Textured);
    // The background first, then the fill over the lowest quarter; both are larger than their
    // texels and come in nine pieces, which reach the centres of their last texels.
    ASSERT_EQ(quads.size(), 18u);
    const std::vector<DrawnQuad> back(quads.begin(), quads.begin() + 9);
    const std::vector<DrawnQuad> fill(quads.begin() + 9, quads.end());
    EXPECT_EQ(guitest::CoveredBy(back), Rect(20, 30, 220, 50));
    EXPECT_FLOAT_EQ(guitest::ReachedBy(back).V0, 112.5f / 128);
    EXPECT_EQ(guitest::CoveredBy(fill), Rect(20, 45, 220, 50));
    EXPECT_FLOAT_EQ(guitest::ReachedBy(fill).V0, 120.5f / 128);
    EXPECT_FLOAT_EQ(guitest::ReachedBy(fill).V1, 120.5f / 128 + 8.0f / 128 * 0.25f - 1.0f / 128);
    EXPECT_FLOAT_EQ(guitest::ReachedBy(fill).U1, 64.5f / 128 - 1.0f / 128);
}

TEST_F(ProgressBarTest, AMaskedBarIsOneQuadOfItsTextureModulatedByItsColour) {
    gui::MaskedProgressBar bar;
    Place(bar);
    bar.SetOffset(4, 2);
    EXPECT_EQ(bar.GetBarRect(), Rect(4, 2, 196, 18));
    bar.SetColor(render::ColorValue{0, 1, 0, 1});
    bar.SetValue(50);
    const std::vector<DrawnQuad> quads = DrawnOf(DrawnQuad::Modulated);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].R, Rect(24, 32, 24 + 96, 48));
    EXPECT_EQ(quads[0].Color, 0xFF00FF00u);
    EXPECT_EQ(quads[0].Texture, skin);
    EXPECT_FLOAT_EQ(quads[0].UV.U1, 0.5f / 128 + 32.0f / 128);
    EXPECT_TRUE(DrawnOf(DrawnQuad::Textured).empty());  // no background

    // A bar that takes over a template's placement lays its bar out from the template's offsets.
    gui::MaskedProgressBar member;
    member.Assign(&bar);
    parent.ReplaceChild(kId, &member);
    EXPECT_EQ(member.GetBarRect(), Rect(4, 2, 196, 18));
    EXPECT_EQ(member.GetValue(), 0);
    member.SetValue(100);
    const std::vector<DrawnQuad> replaced = DrawnOf(DrawnQuad::Modulated);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].R, Rect(24, 32, 216, 48));
    EXPECT_EQ(replaced[0].Texture, skin);
}

}  // namespace
