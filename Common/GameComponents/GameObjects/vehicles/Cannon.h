#pragma once
// A towed gun: a unit without an engine. Its crew drags it over short distances when there are
// enough of them, a towing unit takes it further with the crew riding along, it switches between
// a march and a battle configuration by two model animations, its recoil kicks the drawn gun
// back, and when it is knocked out its crew plays a death animation before the ruin replaces it.
// The crew's state (idle, aiming, reverse, ready, dead) follows the first gun.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/vehicles/CannonState.h"
#include "GameComponents/descs/CannonDesc.h"

namespace objects {

class Cannon final
    : public GameObjectLeaf<Cannon, Unit, CannonState, CannonSaveState, CannonDesc, TypeCannon> {
    using Leaf = GameObjectLeaf<Cannon, Unit, CannonState, CannonSaveState, CannonDesc, TypeCannon>;

public:
    // A recoil lasts this many epochs.
    static constexpr std::int32_t RecoilEpochs = 5;
    // OrderProgress while the crew drags the gun: the transport mode's bit, which holds the
    // automatic target search.
    static constexpr std::uint32_t OP_Dragging = OP_TransportMode;

    Cannon() = default;
    Cannon(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the gun and its save record known to the archives.
    static void ExportArchive();

    // The unit's, then the configuration it was saved in: battle for one saved deploying,
    // march for one saved packing. The crew starts idle.
    void RestoreFromSaveState() override;
    void StoreSaveState() override;
    // The crew's death animation starts and the gun's part shows destroyed; the gun dies when
    // the animation has ended (Live). A second hit only logs.
    void Die(bool createRuin) override;
    void Live(std::int32_t epoch) override;
    // On one point: a gun alone stays upright, a towed one follows the cell's slope and shakes
    // while its tower moves.
    void FixPlacement() override;
    // The crew drags the gun, within its first gun's direct dead zone, while they are at least
    // MinDragging.
    void ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) override;
    // The unit's; a gun its crew cannot drag is not movable.
    void ReinitializeFromDesc() override;
    // Redrawn while a recoil runs.
    void DoUpdateAnimation(float t) override;
    // The recoil: the gun tilts and kicks back along its own axes.
    void InterpolateRenderTransformation(float t) override;
    GameObjectContextCommandDescPtr GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                          const math::vec3& point) override;
    void GetOrderCommandDescs(OrderCommandDescList& list) override;
    // Any soldier may man a gun.
    bool CanBeCrew(GameObjectPtr object) const override;
    void PlayMarchToBattleAnimation() override;
    void PlayBattleToMarchAnimation() override;
    // The barrel at its stock angle; otherwise it turns a step towards it.
    bool CanCrewDismount() override;
    // Alone and at a tenth of its shells or fewer: a runner to the nearest stand with
    // ammunition within three bounding radii of its post.
    void SelectAutoService() override;
    // The runner sent out to the supplier; the gun does not move.
    void BeginService(const GameObjectPtr& partner, ResultCallback callback) override;
    // The gun is always where it needs to be: the supplier counts as reached.
    bool CheckServiceRange() override;
    // Reached: a portion each epoch until full or the supplier is gone; 5: the end.
    void OnServiceEvent(std::int32_t code) override;
    // The order to take shells from an ammunition supplier within three bounding radii: a
    // runner goes out, a portion comes each epoch until the gun is full, and the runner returns
    // (or is let go when the gun is dying) once it is full, cancelled or the supplier is gone.
    void SupplyFrom(GameObjectCommand& command, GameObjectPtr source) override;

    // Hitched behind the tower: turned away from it at the joined connectors, its crew riding
    // on the tower as passengers, in march configuration.
    void HitchTo(const UnitPtr& tower);
    // 0 .. 4 (4 also plays the dead animation); any other value is logged and not stored.
    void SetCrewState(std::int32_t state);
    // The crew's state from the first gun's, each state raised once until a reverse.
    void SyncCrewWithGun();
    std::int32_t GetCrewState() const { return NextStateRecord.CrewState; }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    enum Latch { LatchIdle, LatchAiming, LatchReverse, LatchReady, LatchCount };

    void SetCrewSpeed(float speed);
    void ShowMarch(bool march);
    void SetFinalPose(std::int32_t animation);
    void EndDrag(GameObjectCommand& command);
    // The supplier let go and the runner called back (let go when the gun is dying).
    void EndSupply();

    bool Latches[LatchCount] = {false, false, false, false};
};

}  // namespace objects
