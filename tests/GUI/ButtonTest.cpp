// The buttons through the window manager: clicks, releases outside, the fixed, repeating,
// multi-state and check kinds, double clicks, the disabled look, the captions and the texel cuts
// of their frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/ControlsSkin.h"
#include "GUI/Button.h"
#include "GUI/CheckControl.h"
#include "GUI/ControlHelpers.h"
#include "GUI/FixedButton.h"
#include "GUI/MultiButton.h"
#include "GUI/RepeatButton.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::Rect;
using gui::UVRect;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Event;
using guitest::Frame;
using guitest::LeftClick;
using guitest::Pointer;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;

Rect TexelsOf(const gui::skin::Area& a) {
    return Rect(float(a.Left), float(a.Top), float(a.Right), float(a.Bottom));
}

// The frames the five-frame rule cuts from a texel rectangle of the 128 x 128 skin.
UVRect SkinFrame(const gui::skin::Area& a, int count, int i) {
    const float w = float(a.Right - a.Left) / float(count);
    const float half = 0.5f / 128;
    return UVRect{(float(a.Left) + float(i) * w) / 128 + half, float(a.Top) / 128 + half,
                  (float(a.Left) + float(i + 1) * w) / 128 + half, float(a.Bottom) / 128 + half};
}

class ButtonTest : public guitest::ControlsTest {
protected:
    // A button at (10, 10)-(50, 30) of the parent, skinned with the button strip.
    template <class B>
    void Place(B& b, const Rect& r = {10, 10, 50, 30}) {
        b.SetTexture(skin);
        CreateChild(b, parent, r, kId);
        b.SetStateCoords(TexelsOf(gui::skin::kButton));
    }

    // The textured quads of a frame (the parent draws a plain coloured look).
    std::vector<DrawnQuad> Textured() {
        std::vector<DrawnQuad> quads;
        for (DrawnQuad& q : Draw()) {
            if (q.What == DrawnQuad::Textured) {
                quads.push_back(std::move(q));
            }
        }
        return quads;
    }

    // The texture coordinates that the frame drawn over the button reaches: the button is larger
    // than a frame, so from the frame's first texel centre to its last one's.
    UVRect DrawnCoords() {
        const std::vector<DrawnQuad> quads = Textured();
        EXPECT_EQ(guitest::CoveredBy(quads), Rect(10, 10, 50, 30));
        return guitest::ReachedBy(quads);
    }
    static UVRect DrawnFrame(int i) { return guitest::MagnifiedReach(SkinFrame(gui::skin::kButton, 5, i), 128, 128); }
};

TEST_F(ButtonTest, APlainButtonClicksOnlyWhenReleasedOverItAndLooksNormalAfterAReleaseOutside) {
    gui::Button button;
    Place(button);
    Press(20, 20);
    EXPECT_EQ(button.GetStateBits(), 3);
    EXPECT_EQ(Manager().GetCaptureWindow(), &button);
    EXPECT_EQ(DrawnCoords(), DrawnFrame(3));

    // Dragged out while held: the capture keeps the hover, the look stays pressed and hovered.
    Frame({Pointer(200, 150, 1, 0)});
    EXPECT_EQ(button.GetStateBits(), 3);
    Release(200, 150);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(button.GetStateBits(), 0);
    EXPECT_EQ(Manager().GetCaptureWindow(), nullptr);
    EXPECT_EQ(DrawnCoords(), DrawnFrame(0));

    Frame(LeftClick(30, 20));
    EXPECT_EQ(Taken(), (Strings{"27 0"}));
    EXPECT_EQ(button.GetStateBits(), 1);
    EXPECT_EQ(DrawnCoords(), DrawnFrame(1));
    // The press activated the parent and made the button its focus child, not the focus window.
    EXPECT_EQ(Manager().GetActiveWindow(), &parent);
    EXPECT_EQ(parent.GetFocusChild(), &button);
    EXPECT_EQ(Manager().GetFocusWindow(), nullptr);
}

TEST_F(ButtonTest, ADoubleClickIsNotification1WithoutASecondPress) {
    gui::Button button;
    Place(button);
    Frame(LeftClick(20, 20));
    Frame({Event(GameAction::KeyPressed, input::key::DBLCLICK0, 20, 20),
           Event(GameAction::KeyReleased, input::key::MBTN0, 20, 20)});
    EXPECT_EQ(Taken(), (Strings{"27 0", "27 1"}));
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(ButtonTest, DisablingDrawsTheDisabledFrameAndDropsThePressedBitWhileEnablingKeepsTheBits) {
    gui::FixedButton button;
    Place(button);
    button.Check(false);
    Frame({Pointer(20, 20, 1, 0)});
    EXPECT_EQ(button.GetStateBits(), 3);

    button.Enable(false);
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_EQ(button.GetStateBits(), 1);  // only the hover comes back
    EXPECT_EQ(DrawnCoords(), DrawnFrame(4));
    button.Enable(true);
    EXPECT_FALSE(button.IsDisabled());
    EXPECT_EQ(button.GetStateBits(), 1);
    EXPECT_EQ(DrawnCoords(), DrawnFrame(1));

    // SetState forces a look; its hover bit is the manager's to give.
    Frame({Pointer(200, 150, 1, 0)});
    button.SetState(3);
    EXPECT_EQ(button.GetStateBits(), 2);
}

TEST_F(ButtonTest, AFixedButtonTogglesOnClicksAndADownButtonPressedAndReleasedOutsideStaysDownSilently) {
    gui::FixedButton button;
    Place(button);
    Frame(LeftClick(20, 20));
    EXPECT_EQ(Taken(), (Strings{"27 4", "27 2"}));
    EXPECT_TRUE(button.IsPressed());

    Press(20, 20);
    EXPECT_FALSE(button.IsPressed());  // the press toggled it up
    Release(200, 150);
    EXPECT_TRUE(Taken().empty());
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(DrawnCoords(), DrawnFrame(2));

    Frame(LeftClick(20, 20));
    EXPECT_EQ(Taken(), (Strings{"27 4", "27 3"}));
    EXPECT_FALSE(button.IsPressed());

    // Check and Uncheck do nothing when the button already is so, and notify when asked.
    button.Uncheck(true);
    button.Check(false);
    button.Check(true);
    EXPECT_TRUE(Taken().empty());
    button.Uncheck(true);
    EXPECT_EQ(Taken(), (Strings{"27 4"}));
}

TEST_F(ButtonTest, AHeldRepeatButtonNotifiesAtThePressAfterThreeIntervalsAndThenEveryIntervalAlsoOffTheButton) {
    gui::RepeatButton button(0.2f);
    Place(button);
    std::vector<int> at;  // tenths of a second of each notification
    const auto tick = [&](int tenth) {
        for (const std::string& entry : Taken()) {
            EXPECT_EQ(entry, "27 0");
            at.push_back(tenth);
        }
    };
    Press(20, 20);
    tick(0);
    Run(0.7f, tick);
    Frame({Pointer(250, 150, 1, 0)});  // off the button, still held
    Run(0.55f, [&](int tenth) { tick(7 + tenth); });
    EXPECT_EQ(at, (std::vector<int>{0, 6, 8, 10, 12}));
    Release(250, 150);
    Run(1.0f, [](int) {});
    EXPECT_TRUE(Taken().empty());
    EXPECT_TRUE(button.GetTimerIds().empty());
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(ButtonTest, WhenAnotherWindowTakesTheCaptureLeavingStopsTheRepeatsAndEnteringRestartsThemAtOnce) {
    gui::RepeatButton button(0.2f);
    Place(button);
    gui::Window other;
    CreateChild(other, parent, {100, 100, 150, 150}, 9);
    Press(20, 20);
    Taken();
    other.SetCapture();
    other.ReleaseCapture();
    Frame({Pointer(120, 120, 1, 0)});  // the hover leaves the pressed button
    Run(1.0f, [](int) {});
    EXPECT_TRUE(Taken().empty());
    Frame({Pointer(20, 20, 1, 0)});
    EXPECT_EQ(Taken(), (Strings{"27 0"}));
    Run(0.25f, [](int) {});
    EXPECT_EQ(Taken(), (Strings{"27 0"}));
}

TEST_F(ButtonTest, AMultiStateButtonCyclesItsStatesBroadcastingEachValueAndDrawsOnlyTheCurrentImage) {
    gui::MultiButton button;
    Place(button, {10, 10, 60, 40});
    // No states: nothing drawn, and a click is a bare notification 0.
    EXPECT_TRUE(Textured().empty());
    Frame(LeftClick(20, 20));
    EXPECT_EQ(Taken(), (Strings{"27 0"}));

    gui::MultiButton::Image images[3];
    for (int i = 0; i < 3; ++i) {
        images[i].SetImage(skin, Rect(0, float(16 * i), 80, float(16 * i + 16)));
        EXPECT_EQ(button.AddState(7 + i, images[i]), i);
    }
    EXPECT_FLOAT_EQ(images[1].Width, 16.0f);
    Frame({Pointer(250, 150, 1, 0)});
    std::vector<DrawnQuad> quads = Textured();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].R, Rect(10, 10, 26, 26));  // one frame at the client area's corner
    EXPECT_EQ(quads[0].UV, images[0].Frames[0]);

    for (const int expected : {8, 9, 7}) {
        Frame(LeftClick(20, 20));
        EXPECT_EQ(Taken(), (Strings{"27 0", "26 " + std::to_string(expected)}));
        EXPECT_EQ(button.GetCurrentValue(), expected);
    }
    // Disabled, it still draws the normal frame of its current state.
    Frame({Pointer(250, 150, 1, 0)});
    button.Enable(false);
    quads = Textured();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].UV, images[0].Frames[0]);
}

TEST_F(ButtonTest, ACheckControlCyclesItsLooksForwardsWithTheLeftButtonAndBackwardsWithTheRight) {
    gui::CheckControl check;
    check.SetTexture(skin);
    CreateChild(check, parent, {10, 10, 26, 26}, kId);
    // Without looks clicks change nothing.
    Frame(LeftClick(15, 15));
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(check.GetCheck(), -1);

    check.SetLookCount(3);
    for (int i = 0; i < 3; ++i) {
        check.SetLookCoords(i, TexelsOf(gui::skin::kCheckLooks[i]));
    }
    check.SetLookCoords(-1, TexelsOf(gui::skin::kCheckMixed));
    check.SetLookCoords(3, TexelsOf(gui::skin::kButton));  // beyond the looks: ignored
    EXPECT_EQ(check.GetLook(2).Frames[1], SkinFrame(gui::skin::kCheckLooks[2], 3, 1));

    Frame({Pointer(250, 150, 1, 0)});
    std::vector<DrawnQuad> quads = Textured();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].UV, SkinFrame(gui::skin::kCheckMixed, 3, 0));

    struct Case {
        std::uint16_t button;
        int expected;
    };
    for (const Case& c : {Case{input::key::MBTN0, 0}, Case{input::key::MBTN0 + 1, 2}, Case{input::key::MBTN0 + 1, 1},
                          Case{input::key::MBTN0, 2}, Case{input::key::MBTN0, 0}}) {
        Frame({Pointer(15, 15, 1, 0), Event(GameAction::KeyPressed, c.button, 15, 15),
               Event(GameAction::KeyReleased, c.button, 15, 15)});
        EXPECT_EQ(check.GetCheck(), c.expected);
        Strings expected{"27 4"};
        if (c.button != input::key::MBTN0) {
            expected.insert(expected.begin(), "25");  // the right press is still a context menu
        }
        EXPECT_EQ(Taken(), expected);
    }
    // Hovered, then disabled.
    EXPECT_EQ(Textured()[0].UV, SkinFrame(gui::skin::kCheckLooks[0], 3, 1));
    check.SetEnabled(false);
    EXPECT_EQ(Textured()[0].UV, SkinFrame(gui::skin::kCheckLooks[0], 3, 2));

    // A release off the control only gives the capture back.
    check.SetEnabled(true);
    Frame({Event(GameAction::KeyPressed, input::key::MBTN0, 15, 15), Pointer(250, 150, 1, 0),
           Event(GameAction::KeyReleased, input::key::MBTN0, 250, 150)});
    EXPECT_EQ(check.GetCheck(), 0);
    EXPECT_EQ(Manager().GetCaptureWindow(), nullptr);
    EXPECT_TRUE(Taken().empty());

    check.SetCheck(3);  // the number of looks: ignored
    EXPECT_EQ(check.GetCheck(), 0);
    check.SetCheck(2);
    EXPECT_EQ(check.GetCheck(), 2);
    check.SetCheck(-5);
    EXPECT_EQ(check.GetCheck(), -1);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ButtonTest, FramesAreCutWithHalfTexelOffsetsAndATextureWithoutAnImageKeepsThePreviousCoordinates) {
    gui::Button button;
    Place(button);
    const UVRect first = button.GetStateRecord(2).Coords;
    EXPECT_FLOAT_EQ(first.U0, 32.5f / 128);
    EXPECT_FLOAT_EQ(first.U1, 48.5f / 128);
    EXPECT_FLOAT_EQ(first.V1, 16.5f / 128);

    // A strip 30 texels wide: frames of 6, not rounded.
    button.SetStateCoords(Rect(2, 4, 32, 10));
    EXPECT_FLOAT_EQ(button.GetStateRecord(4).Coords.U0, (2 + 24 + 0.5f) / 128);

    button.SetTexture(render::TexturePtr(new render::Texture()));
    button.SetStateCoords(TexelsOf(gui::skin::kButton));
    EXPECT_FLOAT_EQ(button.GetStateRecord(4).Coords.U0, (2 + 24 + 0.5f) / 128);

    gui::CheckControl check;
    check.SetLookCount(1);
    check.SetLookCoords(0, Rect(0, 0, 48, 16));
    EXPECT_EQ(check.GetLook(0).Frames[2], UVRect{});
    gui::MultiButton::Image image;
    image.Frames[0].U0 = 0.25f;
    image.SetImage(render::TexturePtr(new render::Texture()), Rect(0, 0, 50, 10));
    EXPECT_FLOAT_EQ(image.Frames[0].U0, 0.25f);
    EXPECT_FLOAT_EQ(image.Width, 10.0f);
}

TEST_F(ButtonTest, TheCaptionIsPlacedByTheAlignmentBitsInsideTheParentsClientArea) {
    parent.SetInsets(Rect(5, 6, 0, 0));
    parent.UpdateLayout();
    const gui::Size text = gui::MeasureText(L"Go", L"Default");
    struct Case {
        std::uint32_t style;
        float x, y;  // the offset in the button
    };
    for (const Case& c : {Case{gui::AlignLeft | gui::AlignTop, 0, 0},
                          Case{gui::AlignRight | gui::AlignBottom, 40 - text.CX, 20 - text.CY},
                          Case{0, (40 - text.CX) / 2, (20 - text.CY) / 2}}) {
        gui::Button button;
        button.SetText(L"Go");
        button.Create({gui::WindowChild | gui::WindowVisible | c.style, {10, 10, 50, 30}, &parent, kId});
        EXPECT_EQ(button.GetCaptionPosition(), gui::Point(15 + c.x, 16 + c.y)) << std::hex << c.style;
    }
    // The caption is drawn in "Default" in the colour of the state.
    gui::Button button;
    Place(button);
    button.SetText(L"Go");
    button.OnTextChanged();
    button.SetStateColor(0, render::ColorValue{1, 0, 0, 1});
    Draw();
    const auto& queue = renderer.GetFontCache().GetFont(L"Default").Queue;
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].Text, L"Go");
    EXPECT_EQ(queue[0].Color, 0xFFFF0000u);
    EXPECT_EQ(queue[0].X, button.GetCaptionPosition().X);
}

}  // namespace
