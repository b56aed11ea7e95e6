// The marks on the ground under the units in view: a ring in the colour of the unit's player, by
// which the sides are told apart, and around a selected unit a second ring in the selection's
// green. The window's ground-mark container draws them.

#include <algorithm>
#include <cstdint>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/GroundMarks.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/map/ViewCache.h"

namespace {

using Types = objects::GameObjectTypes;

// Just above the ground at the unit's feet, outside its outline.
constexpr float kLift = 0.15f;
constexpr float kOutside = 1.15f;
constexpr float kRingWidth = 0.35f;
constexpr float kSelectionGap = 0.25f;
constexpr std::uint32_t kSelectionGreen = 0xff00ff00;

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
    if (!m_groundMarks || m_mission.MainView == nullptr) {
        return;
    }
    GroundMarkContainer& rings = *m_groundMarks;
    rings.ClearRings();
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
        // The player's colours are whole bytes: the word is the one they were read from.
        rings.AddRing({centre, inner, inner + kRingWidth, PlayerColour(*player).ToARGB()});
        if ((unit->Flags & Types::Selected) != 0) {
            const float selection = inner + kRingWidth + kSelectionGap;
            rings.AddRing({centre, selection, selection + kRingWidth, kSelectionGreen});
        }
    }
    rings.Render();
}
