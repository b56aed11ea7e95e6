/*
 * Passes calls of the network layer on to the mission, its main camera and the window on top.
 * Commands go straight through with their sender, while camera states are copied between plain
 * float arrays and vectors, and incoming ones are checked before they touch the camera.
 */
#include "GameCommon/NetGameAdapter.h"

#include <cmath>

#include "BaseComponents/Singleton.h"
#include "BaseComponents/math/Constants.h"
#include "GUI/Dialog.h"
#include "GUI/Message.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/TimeManager.h"

namespace {

// Camera states of the first epochs are not applied: the mission is still settling its view.
constexpr std::int32_t kSettlingEpochs = 30;
constexpr float kJumpDistance = 10.0f;
constexpr float kEaseSeconds = 0.1f;
constexpr int kNotify = 27;

// Infinity is refused as well as NaN. With `direction` set, the squared length is compared with
// the squared epsilon, which needs no square root; an eye may lie at the origin, so it skips that
// test.
bool IsUsable(const float (&v)[3], bool direction) {
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        return false;
    }
    return !direction || v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > math::Epsilon * math::Epsilon;
}

math::vec3 ToVector(const float (&v)[3]) { return math::vec3(v[0], v[1], v[2]); }

void FromVector(const math::vec3& v, float (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

NetGameAdapter& NetGameAdapter::Instance() { return common::Singleton<NetGameAdapter>::Instance(); }

NetGameAdapter::~NetGameAdapter() {
    // Another adapter may have been registered since; only this one's own registration is cleared.
    if (network::GetGameAdapter() == this) {
        network::SetGameAdapter(nullptr);
    }
}

bool NetGameAdapter::ExecuteCommand(const network::NetCommand& command, std::int32_t sender) {
    return Mission::Instance().ExecuteNetCommand(command, sender);
}

void NetGameAdapter::OnReplayEnd() {
    const std::vector<gui::Window*>& windows = gui::WindowManager::Instance().GetTopLevelWindows();
    if (windows.empty()) {
        return;
    }
    gui::Window* top = windows.front();
    // A dialog takes the end of the playback itself, so no notification is sent for it.
    if (auto* dialog = dynamic_cast<gui::Dialog*>(top)) {
        dialog->OnOK();
        return;
    }
    gui::Message message;
    message.Type = kNotify;
    message.Code = ReplayEndedCode;
    message.Id = top->GetId();
    top->GetTopLevel()->SendMessage(message);
}

void NetGameAdapter::GetCameraState(network::CameraState& state) {
    const map::MapCamera& camera = Mission::Instance().MainCamera;
    FromVector(camera.Eye, state.Eye);
    FromVector(camera.Dir, state.Dir);
    FromVector(camera.Up, state.Up);
}

void NetGameAdapter::ApplyCameraState(const network::CameraState& state) {
    // Epoch 30 is still ignored; 31 is the first whose state is applied.
    if (managers::TimeManager::Instance().ProcessedEpoch <= kSettlingEpochs) {
        return;
    }
    // All three vectors are checked before the camera changes, so a bad state never leaves it half
    // moved.
    if (!IsUsable(state.Eye, false) || !IsUsable(state.Dir, true) || !IsUsable(state.Up, true)) {
        return;
    }
    map::MapCamera& camera = Mission::Instance().MainCamera;
    const math::vec3 eye = ToVector(state.Eye);
    // An eye 12 units off jumps; one exactly 10 off still glides there over 0.1 seconds.
    if ((eye - camera.Eye).Length() > kJumpDistance) {
        camera.JumpTo(eye, ToVector(state.Dir), ToVector(state.Up));
    } else {
        camera.FlyTo(eye, ToVector(state.Dir), ToVector(state.Up), kEaseSeconds);
    }
}
