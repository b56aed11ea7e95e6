/*
 * Keeps the two clocks, the message ids, the map and the player's camera of a mission in step.
 * Camera changes take one of two paths. The player's moves save the pose, move, and go back to it
 * when ConstrainCamera rejects the result; views set from outside go through SettleView, which
 * falls back to the initial view instead. ViewNeedsUpdate ties the paths together: a change sets
 * it, and the target point is recomputed only when UpdateView next finds it set and a main view
 * exists. LoadMap has to succeed before there is a main view; until then the camera works on the
 * stored target point.
 */
#include "GameCommon/Mission.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Ray.h"
#include "Engine/sound/Listener.h"
#include "GameCommon/MessageTable.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ViewCache.h"

namespace {

// The initial view: tilted pi/6 from straight down, heading +z, 30 units from its centre.
constexpr float kHomeTilt = math::Pi * 0.16666667f;
// With the tilt measured from straight down, the eye stands about 26 units above the centre (30 *
// cos 30°) and 15 units to the side (30 * sin 30°).
constexpr float kHomeHeading = math::Pi / 2.0f;
constexpr float kHomeDistance = 30.0f;
// Where the initial view looks for the ground: straight down from high above the centre.
const math::vec3 kHomeProbe(0.0f, 1000.0f, 0.0f);

bool IsZero(const math::vec3& v) {
    return std::fabs(v.x) <= math::Epsilon && std::fabs(v.y) <= math::Epsilon && std::fabs(v.z) <= math::Epsilon;
}

}  // namespace

Mission& Mission::Instance() { return common::Singleton<Mission>::Instance(); }

// m_map has to be set before the body runs, because ResetCameraView reads the map's flags.
// MainView is still null here, so the camera gets the plain orbit about the origin and no terrain
// is probed.
Mission::Mission() : MissionTimer(false), m_map(&map::GameMap::Instance()), m_targetPoint(0.0f, 0.0f, 0.0f) {
    MainLight.Ambient = math::color4(0.3f, 0.3f, 0.3f, 1.0f);
    MainLight.Diffuse = math::color4(1.0f, 1.0f, 1.0f, 1.0f);
    MainLight.Specular = math::color4(0.0f, 0.0f, 0.0f, 1.0f);
    MainLight.SetDirection(math::vec3(0.0f, -0.71f, -0.71f));
    map::MapCameraSettings settings;
    settings.SetProjection(math::Pi / 4.0f, 1.0f, 800.0f);
    settings.SetSpeeds(50.0f, math::Pi / 2.0f, 50.0f);
    MainCamera.SetSettings(settings, 1.0f);
    ResetCameraView(false);
    MainCamera.SetDistanceBlend(0.0f);
    Fog.Start = 0.0f;
    Fog.End = 0.0f;
    Fog.Density = 0.05f;
    Fog.FogMode = render::FogParameters::Exponential;
    Fog.TableOrVertex = 1;
}

void Mission::UpdateTime() {
    managers::TimeManager::Instance().Update();
    MissionTimer.Update();
}

void Mission::StepTime(float dt) {
    managers::TimeManager::Instance().UpdateWithTime(dt);
    MissionTimer.StepFixed(dt);
    MissionTimer.Update();
}

void Mission::SetFixedStep(bool on) {
    managers::TimeManager::Instance().GetTimer().SetFixedMode(on);
    MissionTimer.SetFixedMode(on);
}

// An id already held stays if the table still has it, shared or not. With ids {1, 2} and a table
// of 2 (not shared) and 3 (shared), the result is {2, 3}. Inserting an id twice has no effect on
// the set.
void Mission::RefreshMessageIds() {
    const MessageTable& table = MessageTable::Instance();
    std::erase_if(MessageIDs, [&table](std::int32_t id) { return table.Find(id) == nullptr; });
    for (const MessageData& record : table.Records) {
        if (record.Share) {
            MessageIDs.insert(record.ID);
        }
    }
}

void Mission::LoadMap(const poly::PolyContext& folder) {
    // Cleared before the load, so that a failure leaves no pointer to a view of the previous map.
    MainView = nullptr;
    try {
        // Only the editor writes patches; the game's changes stay in the working folder.
        m_map->Load(folder, poly::GetVFS().GetContext(poly::PolyPath(L"./"), false));
    } catch (const std::exception& e) {
        // A common::exception carries its own wide text; the what() of other standard exceptions
        // is narrow and has to be converted.
        const auto* known = dynamic_cast<const common::exception*>(&e);
        const std::wstring reason = known != nullptr ? known->GetMessage() : common::FromAnsi(e.what(), std::strlen(e.what()));
        const std::wstring message = (common::format(L"Unable to load map (%s)") % reason).str();
        Report(message);
        throw common::exception(message);
    }
    MainView = &m_map->GetView(m_map->RegisterView(&MainCamera));
}

// ---- The camera ------------------------------------------------------------------------------

bool Mission::IsMapLoaded() const { return (m_map->Flags & map::GameMap::Loaded) != 0; }

// Does not recompute, so the constraints can call it in the middle of a move and get the target
// from before that move.
math::vec3 Mission::TargetPoint() const { return MainView != nullptr ? MainView->Target : m_targetPoint; }

// The move may change the camera only: SavePose and RestorePose bring back the pose, not other
// state the move touches.
template <class Move>
void Mission::GuardedMove(Move move) {
    MainCamera.SavePose();
    move();
    MainCamera.UpdateFrustum();
    KeepOrRestorePose();
}

// ConstrainCamera may shift the camera and still accept it, and that shift is kept. After a
// restore the frustum is rebuilt, since it still belongs to the rejected pose.
void Mission::KeepOrRestorePose() {
    if (!ConstrainCamera()) {
        MainCamera.RestorePose();
        MainCamera.UpdateFrustum();
    }
}

bool Mission::MoveCamera(std::int32_t s, std::int32_t f, float speed) {
    if (CameraLocked || (s == 0 && f == 0)) {
        return false;
    }
    // Strafe and forward step share one guard, so a rejected diagonal move is undone as a whole.
    // The method still returns true then.
    GuardedMove([&] {
        MainCamera.MoveFactor = 1.0f;
        MainCamera.Accelerating = true;
        if (s != 0) {
            MainCamera.Strafe(s > 0 ? map::MapCamera::MoveLeft : map::MapCamera::MoveRight, speed);
        }
        if (f != 0) {
            MainCamera.MoveForward(f > 0 ? map::MapCamera::MoveAhead : map::MapCamera::MoveBack, speed);
        }
        MainCamera.Mode = map::MapCamera::ModeFree;
    });
    MainCamera.Accelerating = false;
    MainCamera.MoveFactor = 0.0f;
    ViewNeedsUpdate = true;
    return true;
}

bool Mission::ZoomCamera(std::int32_t z, float speed) {
    if (CameraLocked || z == 0) {
        return false;
    }
    GuardedMove([&] {
        MainCamera.Zoom(z > 0 ? map::MapCamera::MoveAhead : map::MapCamera::MoveBack, speed);
        MainCamera.Mode = map::MapCamera::ModeFree;
    });
    // ViewNeedsUpdate is not set by the zoom itself, so the distance is measured to the target as
    // it stood, unless an earlier change or KeepCameraOverMap left the flag set.
    SyncZoomFactor();
    return true;
}

bool Mission::RotateCamera(std::int32_t yaw, std::int32_t pitch, float speed) {
    if (CameraLocked) {
        return false;
    }
    // Runs before the test for zero input, so even a call without a turn brings a pending target
    // point up to date.
    UpdateView();
    if (yaw == 0 && pitch == 0) {
        return false;
    }
    MainCamera.Mode = map::MapCamera::ModeFree;
    // Taken once, so that yaw and pitch turn about the same point even if the constraints shift
    // the camera in between. With a guard for each, a rejected pitch leaves an accepted yaw in
    // place.
    const math::vec3 centre = GetCameraTargetPoint();
    GuardedMove([&] {
        if (yaw != 0) {
            MainCamera.OrbitYaw(yaw < 0 ? map::MapCamera::MoveRight : map::MapCamera::MoveLeft, centre, speed);
        }
    });
    GuardedMove([&] {
        if (pitch != 0) {
            MainCamera.OrbitPitch(pitch < 0 ? 1 : 2, centre, speed);
        }
    });
    return true;
}

bool Mission::PanCamera(const math::vec3& offset) {
    if (CameraLocked || IsZero(offset)) {
        return false;
    }
    GuardedMove([&] { MainCamera.SetViewVectors(MainCamera.Eye + offset, MainCamera.Dir, MainCamera.Up); });
    ViewNeedsUpdate = true;
    return true;
}

void Mission::LookAtPoint(const math::vec3& point) {
    const math::vec3 target = GetCameraTargetPoint();
    if (IsZero(point - target)) {
        return;
    }
    const float distance = (MainCamera.Eye - target).Length();
    // Backing off from the point along the view direction keeps angle and distance: for an eye 30
    // units from the old target, the new eye is point - Dir * 30.
    MainCamera.SetViewVectors(point - MainCamera.Dir * distance, MainCamera.Dir, MainCamera.Up);
    MainCamera.UpdateFrustum();
    SettleView();
}

void Mission::SetCameraView(const math::vec3& eye, const math::vec3& direction, const math::vec3& up) {
    MainCamera.SetView(eye, direction, up);
    MainCamera.UpdateFrustum();
    SettleView();
}

// The map prepares the view first, because RefitView's constraints query its terrain. The target
// point comes last, since RefitView may still move the eye.
void Mission::SettleView() {
    RefreshMainView(true);
    RefitView();
    if (MainView != nullptr) {
        m_map->UpdateCameraTarget(*MainView);
        ViewNeedsUpdate = false;
    }
}

void Mission::ResetCameraView(bool updateTarget) {
    MainCamera.SetOrbit(math::vec3(0.0f, 0.0f, 0.0f), kHomeTilt, kHomeHeading, kHomeDistance);
    MainCamera.UpdateFrustum();
    if (IsMapLoaded() && MainView != nullptr) {
        RefreshMainView(false);
        math::vec3 ground;
        // The orbit is centred on the ground found: a hit at (0, 12, 0) raises the whole view by
        // 12. If the ray misses, the orbit about the origin stays.
        if (m_map->IntersectTerrain(math::ray(kHomeProbe, math::AxisNegY), ground, 0)) {
            MainCamera.SetOrbit(ground, kHomeTilt, kHomeHeading, kHomeDistance);
            MainCamera.UpdateFrustum();
            ConstrainCamera();
        }
    }
    ViewNeedsUpdate = true;
    if (updateTarget) {
        UpdateView();
    }
}

void Mission::RefitView() {
    // A turn by nothing: the axes come out orthonormal and the pitch clamped.
    MainCamera.Yaw(1, 0.0f);
    if (ConstrainCamera()) {
        return;
    }
    // The initial view is the last resort, so the result of the second ConstrainCamera is not
    // looked at and nothing loops.
    ResetCameraView(true);
    RefreshMainView(false);
    ConstrainCamera();
}

// Without a main view the flag stays set, so the target is computed once a view exists.
void Mission::UpdateView() {
    if (ViewNeedsUpdate && MainView != nullptr) {
        m_map->UpdateCameraTarget(*MainView);
        ViewNeedsUpdate = false;
    }
}

math::vec3 Mission::GetCameraTargetPoint() {
    UpdateView();
    return TargetPoint();
}

// Stored in both places so that the point outlives the main view. A pending ViewNeedsUpdate still
// lets the map replace the view's copy at the next UpdateView.
void Mission::SetCameraTargetPoint(const math::vec3& point) {
    m_targetPoint = point;
    if (MainView != nullptr) {
        MainView->Target = point;
    }
}

void Mission::SyncZoomFactor() { MainCamera.SetZoomFromPoint(GetCameraTargetPoint()); }

void Mission::UpdateCameraLimits(bool constrain) {
    MainCamera.SetDistanceBlend(m_map->Distance.GetValue(GetCameraTargetPoint()));
    if (constrain) {
        ConstrainCamera();
    }
}

bool Mission::UpdateCameraMotion(float dt) {
    // The pose is saved before it is known whether the camera moves, because Update both moves it
    // and tells.
    MainCamera.SavePose();
    if (!MainCamera.Update(dt)) {
        return false;
    }
    MainCamera.Mode = map::MapCamera::ModeFree;
    MainCamera.UpdateFrustum();
    KeepOrRestorePose();
    ViewNeedsUpdate = true;
    return true;
}

bool Mission::RefreshMainView(bool streamPatches) {
    if (MainView == nullptr) {
        return false;
    }
    const bool changed = m_map->PrepareView(*MainView);
    if (changed) {
        map::FitShadowToVisibleArea(MainLight, *MainView);
        UpdateListener();
    }
    // Independent of `changed`, so patches go on streaming while the camera stands still.
    if (streamPatches) {
        m_map->Update();
    }
    return changed;
}

void Mission::UpdateListener() {
    if (IsLoaded()) {
        sound::Listener::Instance().Place(MainCamera.Eye, MainCamera.Dir, MainCamera.Up);
    }
}

// Unconstrained overrides the other bits. Only a view that misses the ground is rejected; the
// distance step corrects the pose but never refuses it, and it works from the eye as
// KeepCameraOverMap left it.
bool Mission::ConstrainCamera() {
    const std::int32_t bounds = MainCamera.Settings.Bounds;
    if ((bounds & map::MapCameraSettings::Unconstrained) != 0) {
        return true;
    }
    const bool missed = (bounds & map::MapCameraSettings::CheckBounds) != 0 && KeepCameraOverMap();
    if ((bounds & map::MapCameraSettings::CheckDistance) != 0) {
        KeepCameraDistance((bounds & map::MapCameraSettings::SmoothDistanceBit) != 0);
    }
    return !missed;
}

bool Mission::KeepCameraOverMap() {
    if (!IsMapLoaded()) {
        // No map to keep the camera over yet.
        return false;
    }
    // Both corners move in: the view point keeps the border from every edge.
    math::box inner = map::MapInfo::Instance().MapBox;
    const float border = MainCamera.Settings.BorderSize;
    // A border wider than the map gives size 0 instead of a negative one: size 5 less border 8
    // becomes 0.
    inner.Size.x = std::fmax(inner.Size.x - border, 0.0f);
    inner.Size.z = std::fmax(inner.Size.z - border, 0.0f);
    // A camera looking at or above the horizon sees no ground, even from below the plane,
    // where an orbit's pitch puts the eye.
    const math::plane ground(TargetPoint(), math::AxisY, math::AsGiven);
    math::vec3 hit;
    if (MainCamera.Dir.y >= -math::Epsilon || !ground.IntersectRay(hit, math::ray(MainCamera.Eye, MainCamera.Dir))) {
        return true;
    }
    const math::vec2 outside = inner.OffsetOutsideXZ(math::vec2(hit.x, hit.z));
    if (std::fabs(outside.x) <= math::Epsilon && std::fabs(outside.y) <= math::Epsilon) {
        return false;
    }
    // The plane is level and the direction kept, so the hit point moves exactly as far as the eye:
    // a hit 6 units past the +x edge gives outside.x = 6 and moves both back by 6.
    MainCamera.SetViewVectors(MainCamera.Eye - math::vec3(outside.x, 0.0f, outside.y), MainCamera.Dir, MainCamera.Up);
    MainCamera.UpdateFrustum();
    ViewNeedsUpdate = true;
    return false;
}

// Does nothing when the view ray misses the terrain, as there is no distance to hold.
void Mission::KeepCameraDistance(bool smooth) {
    math::vec3 hit;
    if (!m_map->IntersectTerrain(math::ray(MainCamera.Eye, MainCamera.Dir), hit, 0)) {
        return;
    }
    const float distance = (hit - MainCamera.Eye).Length();
    float wanted = distance;
    if (distance < MainCamera.NearDistance) {
        wanted = MainCamera.NearDistance;
    } else if (distance > MainCamera.FarDistance) {
        wanted = MainCamera.FarDistance;
    } else if (smooth) {
        wanted = MainCamera.SmoothDistance(distance);
    } else {
        return;
    }
    // A positive difference backs the eye away, a negative one brings it closer. With a near limit
    // of 10 and a distance of 6 it retreats 4; with a far limit of 80 and a distance of 100 it
    // advances 20. This relies on Dir having unit length.
    MainCamera.SetViewVectors(MainCamera.Eye - MainCamera.Dir * (wanted - distance), MainCamera.Dir, MainCamera.Up);
    MainCamera.UpdateFrustum();
}
