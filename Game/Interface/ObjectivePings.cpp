/*
 * Times and draws the animated objective pings and collects the positions of the current player's
 * objectives. PingPicture turns a start time and the clock into a picture number, which DrawPing
 * uses to cut its part from the marker's strip. ObjectivePositions is a snapshot that is only as
 * fresh as the last Refresh.
 */
#include "Game/Interface/ObjectivePings.h"

#include <cmath>

#include "GUI/Buffer.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"

namespace mapview {

int PingPicture(float& start, float now) {
    if (start == -1.0f) {
        return -1;
    }
    // The half rounds to the nearest picture: 2.6 pictures' time shows picture 3. The negated test
    // below also catches a NaN, and an ended ping stays ended because start becomes -1.
    const float elapsed = (now - start) * PingPicturesPerSecond + 0.5f;
    // A clock that went back, or one far ahead, draws nothing rather than a picture off the strip.
    if (!(elapsed >= 0.0f) || elapsed >= static_cast<float>(PingPictures)) {
        start = -1.0f;
        return -1;
    }
    return static_cast<int>(elapsed);
}

float GameClockNow() { return managers::TimeManager::Instance().GetTime(); }

void DrawPing(render::EffectInstance* marker, const gui::Point& at, float half, int picture, float z) {
    gui::TexturedVertex* v = gui::WindowManager::Instance().GetQuadBatcher().ReserveTexturedQuad(marker);
    if (v == nullptr) {
        return;
    }
    // On a strip of 8, picture 2 would span u from 0.25 to 0.375.
    const float u0 = static_cast<float>(picture) / static_cast<float>(PingStripLength);
    const float u1 = static_cast<float>(picture + 1) / static_cast<float>(PingStripLength);
    v[0] = {at.X - half, at.Y - half, z, u0, 0.0f};
    v[1] = {at.X + half, at.Y - half, z, u1, 0.0f};
    v[2] = {at.X + half, at.Y + half, z, u1, 1.0f};
    v[3] = {at.X - half, at.Y + half, z, u0, 1.0f};
}

void ObjectivePositions::Refresh() {
    m_entries.clear();
    const objects::PlayerPtr player = managers::GetCurrentPlayer();
    if (!player) {
        return;
    }
    for (const scripts::MissionObjectivePtr& objective : player->MissionObjectives) {
        if (!objective || objective->State == scripts::MissionObjective::Disabled) {
            continue;
        }
        Entry entry;
        // A plain pointer that does not keep the objective alive, so refresh after the player's
        // objectives change.
        entry.Objective = objective.get();
        entry.HasPosition = objective->GetPosition(entry.Position);
        m_entries.push_back(entry);
    }
}

const ObjectivePositions::Entry* ObjectivePositions::Find(const scripts::MissionObjective* objective) const {
    for (const Entry& entry : m_entries) {
        if (entry.Objective == objective) {
            // Points into m_entries and is valid only until the next Refresh.
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace mapview
