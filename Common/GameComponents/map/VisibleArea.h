#pragma once
// The ground footprint of a view's camera: where nine rays along the edges of its view frustum
// meet the terrain (or the sea plane), and the four frustum-edge rays cut with the plane at the
// footprint's mean height. The view recomputes it whenever its camera changed; the mission then
// fits the sun's shadow box around it (FitShadowToVisibleArea), so that the shadow map covers
// the ground the player sees. Presentation only: it follows the patches in memory.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"

namespace render {
class DirLight;
}

namespace map {

class GameMap;

class VisibleArea {
public:
    static constexpr std::size_t RayCount = 9;
    static constexpr std::size_t CornerCount = 4;

    // Rays from the origin along +x, points and corners at the origin.
    VisibleArea();

    // Rays 0-3 are the camera's far corner rays (top-left, top-right, bottom-right,
    // bottom-left), 4 and 5 split the top edge in thirds, 6 the bottom, 7 the right and 8 the
    // left edge in halves. A ray that misses the terrain takes its sea-plane hit and counts
    // nothing toward the mean height; one that misses both lies at the origin.
    void Update(GameMap& map, const math::BaseCamera& camera);
    // Fits the light's shadow box around the points taken at both heights: 10 wider and higher
    // than they reach across the light, exactly as deep as they reach along it.
    void FitLight(render::DirLight& light, float lowest, float highest) const;
    // Writes `count` rays from ray a's origin, evenly between the directions of rays a and b,
    // from index `first` on; the next free index.
    std::int32_t SubdivideEdge(std::int32_t first, std::int32_t a, std::int32_t b, std::int32_t count);

    std::vector<math::ray> Rays;
    std::vector<math::vec3> Points;
    std::vector<math::vec3> Corners;
};

}  // namespace map
