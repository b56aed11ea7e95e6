#pragma once
// A tank: the tracked unit whose drawn hull sits on the ground by its four pivot locators, rocks
// about its own axis when it starts off, brakes or fires, and floats at its waterline when it is
// amphibious. Its movement, fire, cargo and orders are the unit's.
//
// The hull drawing below serves the tank, the vehicle and the towed gun: it touches only the
// next state's render placement, the drawn matrix and the local generator, never what the
// simulation reads.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/TankDesc.h"

namespace objects {

// ---- The hull drawing shared by the ground families.

// Above the lowest graphics detail: only then do rocks, jitter and shakes draw.
bool IsDetailedDrawing();
// The rock SetMovingState starts: half `brakePower` on braking from speed, `startPower` on
// moving off from rest; none when the state does not change.
void StartMoveRock(Unit& unit, const UnitState& next, std::int32_t movingState, float brakePower,
                   float startPower);
// A rock has started and the next state's epoch lies within `epochs` of its start.
bool IsRocking(const Unit& unit, std::int32_t epochs);
// The drawn placement between the two states' render placements at t.
struct DrawnPlacement {
    math::vec3 Position;
    math::vec3 Normal;
    float Angle = 0.0f;
};
DrawnPlacement InterpolateDrawn(const Unit& unit, float t);
// While a rock of `epochs` runs (and the drawing is detailed): the normal tilted by it, and
// the seconds since it began. False, nothing changed, otherwise.
bool ApplyRock(const Unit& unit, std::int32_t epochs, math::vec3& normal, float& elapsed);
// The drawing matrix (and the model's world matrix) at the position, normal and heading.
void SetDrawnMatrix(Unit& unit, const math::vec3& position, const math::vec3& normal, float angle);

// The logic placement at the ground's height and normal: moved only past 0.03 in height,
// turned only past 0.0001 in the normals' dot product.
void SettlePlacement(Transformation& placement, float height, const math::vec3& normal);

// How a hull meets the ground.
struct HullGround {
    // The terrain shake of the vehicle: each pivot's height moves by up to Power x the
    // terrain's roughness (0: none).
    float JitterPower = 0.0f;
    // The render height of a unit on a carrier: the cell height, or the height it had before,
    // instead of the pivots' mean (the vehicle's).
    bool KeepCarrierHeight = false;
};
// The placement on the terrain while it is pending: the logic placement on the cell's height
// and normal (or afloat), the render placement on the four pivots.
void FixHullPlacement(Unit& unit, const HullGround& ground);
// The same on a carrier's plane (a point and its unit normal), the render matrix kept in the
// carrier's frame.
void PlaceHullRelative(Unit& unit, const HullGround& ground, const math::ray& plane,
                       const math::mat4x4& carrierInverse);

// ---- The tank family.

struct TankState : UnitState {};
struct TankSaveState : UnitSaveState {};

class Tank final : public GameObjectLeaf<Tank, Unit, TankState, TankSaveState, TankDesc, TypeTank> {
    using Leaf = GameObjectLeaf<Tank, Unit, TankState, TankSaveState, TankDesc, TypeTank>;

public:
    // A rock lasts this many epochs.
    static constexpr std::int32_t RockEpochs = 15;

    Tank() = default;
    Tank(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the tank and its save record known to the archives.
    static void ExportArchive();

    // An amphibian afloat sinks (a second blow while it goes down does nothing) and leaves its
    // ruin on the bottom; on land the unit's death, with the ruin when asked.
    void Die(bool createRuin) override;
    void FixPlacement() override;
    void PlaceRelative(const math::ray& plane, const math::mat4x4& carrierInverse) override;
    // Redrawn while a rock runs.
    void DoUpdateAnimation(float t) override;
    void InterpolateRenderTransformation(float t) override;
    // The unit's, without a rock.
    bool FrameStepRepeats() const override;
    // A hard brake or a start from rest rocks the hull.
    void SetMovingState(UnitState& state, std::int32_t movingState) override;

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
