// The marks on the ground under the units in view: a ring in the colour of the unit's player, by
// which the sides are told apart, and around a selected unit a second ring in the selection's
// green.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "Engine/Renderer.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/map/ViewCache.h"

namespace {

using Types = objects::GameObjectTypes;

constexpr int kSegments = 24;
// Just above the ground at the unit's feet, outside its outline.
constexpr float kLift = 0.15f;
constexpr float kOutside = 1.15f;
constexpr float kRingWidth = 0.35f;
constexpr float kSelectionGap = 0.25f;
const math::color4 kSelectionGreen(0.0f, 1.0f, 0.0f, 1.0f);
// The debug drawing's cull mode that keeps both faces.
constexpr int kNoCulling = 1;

// The segments' directions from the centre, made once.
const std::array<math::vec3, kSegments + 1>& SegmentDirections() {
    static const std::array<math::vec3, kSegments + 1> directions = [] {
        std::array<math::vec3, kSegments + 1> made;
        for (int i = 0; i <= kSegments; ++i) {
            const float a = math::TwoPi * static_cast<float>(i) / kSegments;
            made[static_cast<std::size_t>(i)] = math::vec3(std::cos(a), 0.0f, std::sin(a));
        }
        return made;
    }();
    return directions;
}

// The corners of the ring's two triangles a segment: its inner and outer point at each direction.
const std::array<std::uint16_t, kSegments * 6>& RingIndices() {
    static const std::array<std::uint16_t, kSegments * 6> indices = [] {
        std::array<std::uint16_t, kSegments * 6> made;
        for (std::size_t i = 0; i < kSegments; ++i) {
            const auto inner = static_cast<std::uint16_t>(2 * i);
            const std::uint16_t corners[6] = {inner, static_cast<std::uint16_t>(inner + 1),
                                              static_cast<std::uint16_t>(inner + 3), inner,
                                              static_cast<std::uint16_t>(inner + 3),
                                              static_cast<std::uint16_t>(inner + 2)};
            std::copy(std::begin(corners), std::end(corners), made.begin() + static_cast<std::ptrdiff_t>(6 * i));
        }
        return made;
    }();
    return indices;
}

// Two triangles a segment, drawn without culling: seen from above whichever way they wind. The
// mesh is indexed, each point made once for the two segments it joins, and kept for the next
// ring (the main thread's drawing only).
void DrawRing(render::Renderer& renderer, const math::vec3& centre, float inner, float outer,
              const math::color4& colour) {
    static geometry::Mesh ring = [] {
        geometry::Mesh made(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 2 * (kSegments + 1));
        made.Indices.Assign(RingIndices().data(), static_cast<std::int32_t>(RingIndices().size()));
        return made;
    }();
    const std::array<math::vec3, kSegments + 1>& directions = SegmentDirections();
    ring.Vertices.SetCount(0);
    for (const math::vec3& direction : directions) {
        const math::vec3 inside = centre + direction * inner;
        const math::vec3 outside = centre + direction * outer;
        ring.Vertices.Append(&inside);
        ring.Vertices.Append(&outside);
    }
    ring.ResetSubset();
    renderer.AuxDrawGeometryMesh(ring, colour, kNoCulling, math::mat4x4());
}

}  // namespace

math::color4 GameWindow::PlayerColour(const objects::Player& player) {
    const std::int32_t index = player.Color > 0 && player.Color < objects::Player::ColorCount
                                   ? player.Color
                                   : static_cast<std::int32_t>(objects::Player::ColorGray);
    math::color4 colour;
    colour.FromARGB(objects::Player::ColorValues[index]);
    return colour;
}

void GameWindow::DrawGroundMarks() const {
    render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr || m_mission.MainView == nullptr) {
        return;
    }
    for (const map::MapObjectPtr& entry : m_mission.MainView->Units) {
        const auto* unit = dynamic_cast<const objects::GameObject*>(entry.get());
        if (unit == nullptr || unit->GetKind() != Types::KindUnit || !unit->IsDrawable() ||
            (unit->Flags & (Types::Dead | Types::Dying | Types::Cargo)) != 0) {
            continue;
        }
        const objects::PlayerPtr player = unit->GetPlayer();
        if (!player || player->Id == 0) {
            continue;
        }
        const math::box bounds = unit->GetLocalBounds();
        const float inner = std::max(bounds.Size.x, bounds.Size.z) * kOutside;
        const math::vec3 centre(unit->RenderMatrix.m[3][0], unit->RenderMatrix.m[3][1] + kLift,
                                unit->RenderMatrix.m[3][2]);
        DrawRing(*renderer, centre, inner, inner + kRingWidth, PlayerColour(*player));
        if ((unit->Flags & Types::Selected) != 0) {
            const float selection = inner + kRingWidth + kSelectionGap;
            DrawRing(*renderer, centre, selection, selection + kRingWidth, kSelectionGreen);
        }
    }
}
