// What a unit does on its own each epoch, by its order state: the table the order step runs
// after the front order, and the step itself with the two search countdowns.

#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

// A unit free, sent somewhere or assaulting looks for targets by itself.
const Unit::ActivityHandler Unit::ActivityHandlers[OrderStateCount] = {
    &Unit::UpdateIdle,
    &Unit::DoNothing,
    &Unit::DoNothing,
    &Unit::DoNothing,
    &Unit::UpdateChangingDislocation,
    &Unit::UpdateAssault,
    &Unit::DoNothing,
    &Unit::DoNothing,
    &Unit::DoNothing,
    &Unit::DoNothing,
    &Unit::DoNothing,
};

void Unit::UpdateIdle() {
    SelectAutoTarget();
    SelectAutoService();
}

// A unit sent elsewhere gives up the service it was running.
void Unit::UpdateChangingDislocation() {
    NotifyServiceCallback(5);
    SelectAutoTarget();
}

void Unit::UpdateAssault() { SelectAutoTarget(); }

void Unit::ProcessOrderQueue() {
    GameObject::ProcessOrderQueue();
    if (MicroAITimer > 0) {
        --MicroAITimer;
    }
    if (SupplyTimer > 0) {
        --SupplyTimer;
    }
    if (AutoTarget && (AutoTarget->Flags & (Dead | Dying)) != 0) {
        AutoTarget.reset();
    }
    if (OrderState >= 0 && OrderState < OrderStateCount) {
        (this->*ActivityHandlers[OrderState])();
    }
    // A search runs in the epoch its countdown expires, then waits a whole period again.
    if (MicroAITimer == 0) {
        MicroAITimer = GetUnitDesc().MicroAITimeout;
    }
    if (SupplyTimer == 0) {
        SupplyTimer = SupplyPeriod;
    }
    UpdateSupplyLevel();
}

}  // namespace objects
