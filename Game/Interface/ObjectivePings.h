#pragma once
// What the map views share to show the mission objectives: the pulse of the ping (a strip of 32
// pictures played at 20 a second, 23 of them, restarted every 5 seconds of game time by the
// view's timer), the ping's quad, and each objective's position for the frame. A position comes
// from the objective's script ("OnGetPosition"): a view asks once per objective and frame and
// draws from that answer. Nothing here reaches the simulation. Main thread only.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GUI/Rect.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"

namespace render {
class EffectInstance;
}

namespace mapview {

inline constexpr float PingInterval = 5.0f;
inline constexpr float PingPicturesPerSecond = 20.0f;
inline constexpr int PingPictures = 23;
inline constexpr int PingStripLength = 32;

// The ping's picture now; -1 for none (no start, or past its last picture, which ends it).
int PingPicture(float& start, float now);
// The game clock's time in seconds, as the ping timers read it.
float GameClockNow();
// The picture of the ping strip centred on the point, `half` pixels each way.
void DrawPing(render::EffectInstance* marker, const gui::Point& at, float half, int picture, float z);

// The current player's objectives with their positions of one frame.
class ObjectivePositions {
public:
    struct Entry {
        scripts::MissionObjective* Objective = nullptr;
        bool HasPosition = false;
        math::vec3 Position;
    };
    // Asks every objective of the current player that is not disabled for its position (a
    // disabled one is not asked).
    void Refresh();
    const std::vector<Entry>& Get() const { return m_entries; }
    // The objective's entry of this frame; null when it is not among them.
    const Entry* Find(const scripts::MissionObjective* objective) const;

private:
    std::vector<Entry> m_entries;
};

}  // namespace mapview
