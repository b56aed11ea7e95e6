#pragma once
// The mapping between the map's ground and a map view of the game window's interface. View
// coordinates (u, v) run from 0 to 1 across the view, u to the right and v downwards. The whole
// map shows the map's square with north at the top; the local view shows a square of LocalSize
// units around the camera's target point, turned with the camera. The projection also keeps the
// map's image, which the views draw under their marks.
//
// The camera is the mission's; its ground axes are its right vector and its view direction laid
// flat, or its up vector laid flat when it looks straight down. Main thread only.

#include <array>
#include <cstdint>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"
#include "GUI/Point.h"

class Mission;

class MapViewProjection {
public:
    enum ViewMode : std::int32_t { ModeLocal = 0, ModeWholeMap = 1 };
    static constexpr float DefaultLocalSize = 512.0f;

    // The running mission, the map's size and its image.
    explicit MapViewProjection(std::int32_t mode);
    MapViewProjection(const MapViewProjection&) = delete;
    MapViewProjection& operator=(const MapViewProjection&) = delete;

    // The height is ignored and nothing is clamped: points outside the view lie outside 0..1.
    // A local view whose camera has no ground axes shows nothing: every point lies outside.
    gui::Point WorldToView(const math::vec3& point) const;
    // On the map's surface there. A local point beyond the camera's border inside the map edge,
    // or any point of a camera without ground axes, gives the camera's target point.
    math::vec3 ViewToWorld(float u, float v) const;
    // The ground under the view point with no height and no bound: where the view's corners lie.
    math::vec3 ViewToGround(float u, float v) const;
    // The camera looks at the ground under the view point (a camera record of the mission).
    void CenterCameraAt(float u, float v) const;
    // The camera's ground footprint, in view coordinates.
    void ProjectFootprint();
    const std::array<gui::Point, 4>& GetFootprint() const { return m_footprint; }
    const render::TexturePtr& GetMapImage() const { return m_mapImage; }
    // Whether the map's image is opaque (mapview::IsOpaque), read once it has its pixels.
    bool IsMapImageOpaque() const;
    float GetMapSize() const { return m_mapSize; }

    std::int32_t Mode;
    float LocalSize = DefaultLocalSize;

private:
    // The camera's target point and its ground axes (x and z), unit long; none when both its
    // view direction and its up vector are vertical.
    struct LocalFrame {
        math::vec3 Target;
        float Rx = 0.0f, Rz = 0.0f, Fx = 0.0f, Fz = 0.0f;
        bool HasAxes = false;
    };
    LocalFrame Frame() const;
    math::vec3 GroundOf(const LocalFrame& frame, float u, float v) const;

    Mission& m_mission;
    float m_mapSize;
    std::array<gui::Point, 4> m_footprint{};
    render::TexturePtr m_mapImage;
    enum class Opacity : std::int8_t { Unread, Opaque, Translucent };
    mutable Opacity m_mapImageOpacity = Opacity::Unread;
};
