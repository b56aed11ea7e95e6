/*
 * Converts between ground positions and view coordinates, in a fixed whole-map form and a local
 * form that turns with the camera. WorldToView and GroundOf are the two directions; ViewToGround
 * and ViewToWorld wrap GroundOf, the latter adding bounds and surface height. Local conversions
 * build a fresh Frame() each time, so they follow the camera. The mission is held by reference and
 * must outlive the projection, while the map size is copied at construction.
 */
#include "Game/Interface/MapViewProjection.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "Game/Interface/MapViewDrawing.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ViewCache.h"

namespace {

constexpr std::int32_t kLookAtRecord = 5;

// The ground part of v, unit long; false when it is vertical.
bool GroundAxis(const math::vec3& v, float& x, float& z) {
    // The vector (3, 9, 4) has a ground length of 5 and gives 0.6 and 0.8. On failure x and z stay
    // untouched, so Frame() can try another vector.
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length <= math::Epsilon) {
        return false;
    }
    x = v.x / length;
    z = v.z / length;
    return true;
}

}  // namespace

MapViewProjection::MapViewProjection(std::int32_t mode)
    : Mode(mode),
      m_mission(Mission::Instance()),
      m_mapSize(map::MapInfo::Instance().MapSize),
      m_mapImage(map::GameMap::Instance().LoadMinimapTexture()) {}

bool MapViewProjection::IsMapImageOpaque() const {
    // Until the image has its implementation the answer is false and nothing is stored, so a later
    // call tries again; after one reading the result is kept.
    if (m_mapImageOpacity == Opacity::Unread && m_mapImage && m_mapImage->GetImpl()) {
        m_mapImageOpacity = mapview::IsOpaque(m_mapImage) ? Opacity::Opaque : Opacity::Translucent;
    }
    return m_mapImageOpacity == Opacity::Opaque;
}

MapViewProjection::LocalFrame MapViewProjection::Frame() const {
    LocalFrame frame;
    frame.Target = m_mission.GetCameraTargetPoint();
    const map::MapCamera& camera = m_mission.MainCamera;
    // Looking straight down the view direction has no ground part; the top of the screen is then
    // the up vector's, as the compass takes it.
    frame.HasAxes = GroundAxis(camera.Right, frame.Rx, frame.Rz) &&
                    (GroundAxis(camera.Dir, frame.Fx, frame.Fz) || GroundAxis(camera.Up, frame.Fx, frame.Fz));
    return frame;
}

gui::Point MapViewProjection::WorldToView(const math::vec3& point) const {
    const float s = m_mapSize;
    if (Mode == ModeWholeMap) {
        // North is at larger z but smaller v, hence the reversed sign: on a map of 1000, x = 250
        // and z = 250 give (0.75, 0.25).
        return gui::Point((point.x + s / 2) / s, (s / 2 - point.z) / s);
    }
    const LocalFrame f = Frame();
    if (!f.HasAxes) {
        return gui::Point(-1.0f, -1.0f);
    }
    const float dx = point.x - f.Target.x;
    const float dz = point.z - f.Target.z;
    // Offsets from the target are projected on the axes: with LocalSize 512, a point 128 units
    // straight ahead lands at v = 0.5 - 0.25 = 0.25.
    return gui::Point(0.5f + (f.Rx * dx + f.Rz * dz) / ((f.Rx * f.Rx + f.Rz * f.Rz) * LocalSize),
                      0.5f - (f.Fx * dx + f.Fz * dz) / ((f.Fx * f.Fx + f.Fz * f.Fz) * LocalSize));
}

math::vec3 MapViewProjection::GroundOf(const LocalFrame& f, float u, float v) const {
    if (Mode == ModeWholeMap) {
        return math::vec3(u * m_mapSize - m_mapSize / 2, 0.0f, m_mapSize / 2 - v * m_mapSize);
    }
    const float a = (u - 0.5f) * LocalSize;
    const float b = (0.5f - v) * LocalSize;
    return math::vec3(f.Rx * a + f.Fx * b + f.Target.x, 0.0f, f.Rz * a + f.Fz * b + f.Target.z);
}

math::vec3 MapViewProjection::ViewToGround(float u, float v) const {
    return GroundOf(Mode == ModeWholeMap ? LocalFrame{} : Frame(), u, v);
}

math::vec3 MapViewProjection::ViewToWorld(float u, float v) const {
    math::vec3 p;
    if (Mode == ModeWholeMap) {
        p = GroundOf(LocalFrame{}, u, v);
    } else {
        const LocalFrame f = Frame();
        if (!f.HasAxes) {
            return f.Target;
        }
        p = GroundOf(f, u, v);
        // With a map of 1000 and a border of 100, inner is 400, so x = 450 falls back to the
        // target. The whole-map branch has no such test.
        const float inner = m_mapSize / 2 - m_mission.MainCamera.Settings.BorderSize;
        if (std::fabs(p.x) > inner || std::fabs(p.z) > inner) {
            return f.Target;
        }
    }
    float height = 0.0f;
    if (map::GameMap::Instance().GetSurfaceHeight(p, height)) {
        p.y = height;
    }
    return p;
}

void MapViewProjection::CenterCameraAt(float u, float v) const {
    m_mission.PostCommand(objects::MakeCommandRecord(kLookAtRecord, 0, 0, 0, ViewToWorld(u, v)));
}

void MapViewProjection::ProjectFootprint() {
    // With no main view the footprint keeps its last corners.
    if (m_mission.MainView == nullptr) {
        return;
    }
    const std::vector<math::vec3>& corners = m_mission.MainView->Area.Corners;
    for (std::size_t i = 0; i < m_footprint.size() && i < corners.size(); ++i) {
        m_footprint[i] = WorldToView(corners[i]);
    }
}
