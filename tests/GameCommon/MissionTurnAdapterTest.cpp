// The network layer's adapter to the mission: the camera state a replay records and applies,
// and the end of a playback reaching the screen on top.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/ConsoleRenderer.h"
#include "GUI/Dialog.h"
#include "GUI/Message.h"
#include "GUI/Window.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameCommon/NetGameAdapter.h"
#include "GameComponents/managers/TimeManager.h"
#include "Network/GameAdapter.h"

namespace {

using network::CameraState;

// Checks how the adapter between network layer and mission handles a replay's camera and its end.
// The first tests set the clock's epoch, hand the adapter camera states and read from the
// mission's camera whether it stayed, jumped or began a flight. The last one opens real windows on
// a console renderer and looks at which of them hears that the playback ended. Camera and clock
// are shared by the process, so the fixture starts from a known view and puts the epoch and the
// free mode back.
CameraState State(const math::vec3& eye, const math::vec3& dir, const math::vec3& up) {
    CameraState state;
    for (int i = 0; i < 3; ++i) {
        state.Eye[i] = (&eye.x)[i];
        state.Dir[i] = (&dir.x)[i];
        state.Up[i] = (&up.x)[i];
    }
    return state;
}

class Adapter : public ::testing::Test {
protected:
    Adapter() {
        // Nothing left of earlier moves: only a flight moves the camera here.
        camera.Commands.clear();
        camera.StopMovement();
        camera.StopFollow();
        camera.JumpTo(kEye, kDir, kUp);
        // Read back from the camera, since the exact comparisons need its own rounding of the
        // vectors.
        dir = camera.Dir;
        up = camera.Up;
        saved = clock.ProcessedEpoch;
    }
    ~Adapter() override {
        clock.ProcessedEpoch = saved;
        camera.Mode = map::MapCamera::ModeFree;
    }

    const math::vec3 kEye{10, 50, -20};
    // Direction and up are at right angles, (0, -1, 1) and (0, 1, 1) giving a dot product of 0, so
    // the camera has no need to correct either.
    const math::vec3 kDir = math::Normalize(math::vec3(0, -1, 1));
    const math::vec3 kUp = math::Normalize(math::vec3(0, 1, 1));
    NetGameAdapter& adapter = NetGameAdapter::Instance();
    map::MapCamera& camera = Mission::Instance().MainCamera;
    managers::TimeManager& clock = managers::TimeManager::Instance();
    // The camera's own directions: normalised once more.
    math::vec3 dir;
    math::vec3 up;
    std::int32_t saved = 0;
};

TEST_F(Adapter, TheCameraStateIsEyeDirectionAndUpInThirtySixBytes) {
    CameraState state;
    adapter.GetCameraState(state);
    const float expected[9] = {kEye.x, kEye.y, kEye.z, dir.x, dir.y, dir.z, up.x, up.y, up.z};
    // Nine floats of four bytes make 36. Equal sizes also rule out padding, so memcmp below
    // compares values only, bit for bit.
    static_assert(sizeof state == sizeof expected);
    EXPECT_EQ(std::memcmp(&state, expected, sizeof expected), 0);
}

TEST_F(Adapter, AppliedStatesAreIgnoredEarlyJumpedToFarAwayAndEasedToNearby) {
    const math::vec3 toward = math::Normalize(math::vec3(1, -1, 0));
    const math::vec3 above = math::Normalize(math::vec3(1, 1, 0));
    // The two eyes close in on the limit: 10.5 away is a jump, exactly 10 is still eased.
    const math::vec3 far = kEye + math::vec3(10.5f, 0, 0);
    const math::vec3 near = kEye + math::vec3(0, 0, 10.0f);
    // The first 30 epochs.
    clock.ProcessedEpoch = 30;
    adapter.ApplyCameraState(State(far, toward, above));
    EXPECT_EQ(camera.Eye, kEye);
    EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree);

    // The same state as at epoch 30, so only the epoch can make the difference.
    clock.ProcessedEpoch = 31;
    adapter.ApplyCameraState(State(far, toward, above));
    EXPECT_EQ(camera.Eye, far);
    EXPECT_NEAR(math::Dot(camera.Dir, toward), 1.0f, 1e-5f);
    EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree);

    // Distance counts from where the camera is now. From the far eye the near one would be about
    // 14.5 away, and the camera would jump again.
    camera.JumpTo(kEye, kDir, kUp);
    adapter.ApplyCameraState(State(near, toward, above));
    EXPECT_EQ(camera.Mode, map::MapCamera::ModeFlight);
    EXPECT_EQ(camera.FlightEye, near);
    EXPECT_FLOAT_EQ(camera.FlightDuration, 0.1f);
    // Applying the state only starts the flight; the eye moves with the next Update, and one of
    // 0.1 covers the whole duration.
    EXPECT_EQ(camera.Eye, kEye);
    camera.Update(0.1f);
    EXPECT_NEAR((camera.Eye - near).Length(), 0.0f, 1e-4f);
}

TEST_F(Adapter, AStateWithValuesThatAreNoNumbersOrDirectionsOfNoLengthIsIgnored) {
    clock.ProcessedEpoch = 100;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Far enough to jump at once, and epoch 100 is past the early ones. Each state has just one
    // bad vector, so that alone can be why it is ignored.
    const math::vec3 far = kEye + math::vec3(100, 0, 0);
    const std::vector<CameraState> states = {
        State(math::vec3(nan, 0, 0), kDir, kUp),
        State(math::vec3(0, inf, 0), kDir, kUp),
        State(far, math::vec3(0, 0, nan), kUp),
        State(far, kDir, math::vec3(-inf, 0, 0)),
        State(far, math::vec3(0, 0, 0), kUp),
        State(far, kDir, math::vec3(0, 0, 0)),
    };
    for (std::size_t i = 0; i < states.size(); ++i) {
        adapter.ApplyCameraState(states[i]);
        EXPECT_EQ(camera.Eye, kEye) << i;
        EXPECT_EQ(camera.Dir, dir) << i;
        EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree) << i;
    }
}

// A screen that keeps the notifications it is sent.
class Screen : public gui::Window {
public:
    // Destroyed here, while the object is still a Screen, and not later in the base class.
    ~Screen() override { Destroy(); }
    GUI_DECLARE_MESSAGE_MAP();
    void OnReplayEnded(const gui::Message& message) { received.push_back(message); }
    std::vector<gui::Message> received;
};

// The 7 is the window id given to Create in the test; a notification with another id would not
// reach the handler.
GUI_BEGIN_MESSAGE_MAP(Screen, gui::Window)
    GUI_ON_MESSAGE(Screen, gui::MsgNotify, NetGameAdapter::ReplayEndedCode, 7, OnReplayEnded),
GUI_END_MESSAGE_MAP()

class PanelDialog : public gui::Dialog {
public:
    PanelDialog() : gui::Dialog(nullptr) {}
    ~PanelDialog() override { Destroy(); }
};

TEST(ReplayEnd, ADialogOnTopEndsWithOkElseTheTopWindowTellsItsScreen) {
    render::ConsoleRenderer renderer;
    render::g_renderer = &renderer;
    NetGameAdapter& adapter = NetGameAdapter::Instance();
    {
        // The inner block ends both windows before the last call, which needs a screen with none.
        Screen screen;
        screen.Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible, gui::Rect{0, 0, 100, 100}, nullptr, 7});
        ASSERT_EQ(gui::WindowManager::Instance().GetTopLevelWindows().front(), &screen);
        adapter.OnReplayEnd();
        ASSERT_EQ(screen.received.size(), 1u);
        EXPECT_EQ(screen.received[0].Type, gui::MsgNotify);
        // Written as a number, so a change of ReplayEndedCode shows up here.
        EXPECT_EQ(screen.received[0].Code, 1001);
        EXPECT_EQ(screen.received[0].Id, 7);

        PanelDialog dialog;
        dialog.Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible, gui::Rect{10, 10, 50, 50}, nullptr, 3});
        ASSERT_EQ(gui::WindowManager::Instance().GetTopLevelWindows().front(), &dialog);
        adapter.OnReplayEnd();
        EXPECT_EQ(dialog.GetResult(), gui::Dialog::ResultOk);
        // Still the one message from before: the dialog on top took the end of the replay, and the
        // screen below heard nothing.
        EXPECT_EQ(screen.received.size(), 1u);
    }
    // No window at all: nothing to tell.
    adapter.OnReplayEnd();
    render::g_renderer = nullptr;
}

}  // namespace
