// One epoch of a supply transaction: fuel, repair, ammunition and healing passed from a supplier
// (a supply unit or a stand) to the unit it serves, at the supplier's rate and the receiver's
// price. A supplier whose rate is nothing ends a transaction at once: there is nothing to pass
// on, and a price over a rate of nothing has no count of epochs.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {

namespace {

// The supplier's acknowledge events, for a supplier that is a unit; a stand speaks none.
const UnitDesc* SpeakingDesc(const GameObject& supplier) {
    return supplier.Kind == GameObject::KindUnit ? dynamic_cast<const UnitDesc*>(supplier.Desc.get()) : nullptr;
}

using Sounds = decltype(UnitDesc::AcknowledgeSound);

void Say(const GameObject& supplier, std::wstring Sounds::*event, std::wstring& message) {
    if (const UnitDesc* desc = SpeakingDesc(supplier)) {
        message = desc->AcknowledgeSound.*event;
    }
}

bool NoRate(const GameObject& supplier) { return supplier.Desc->SupplyingRate <= math::Epsilon; }

// One kind of ammunition: its price and the epochs a round takes at the rate.
struct AmmoLoad {
    std::int32_t Epochs;  // 0: every epoch
    std::int32_t Amount;
    std::int32_t Price;
};

AmmoLoad LoadFor(std::int32_t cost, float rate) {
    const std::int32_t n = math::TruncateToInt32(static_cast<float>(cost) / rate);
    const std::int32_t amount = n > 0 ? 1 : math::TruncateToInt32(rate);
    return {n, amount, n > 0 ? cost : amount};
}

// The countdown of one kind; true when the round is due.
bool RoundDue(std::int32_t& countdown, bool& restart, std::int32_t epochs) {
    if (restart) {
        countdown = epochs;
        restart = false;
    }
    return --countdown <= 0;
}

}  // namespace

bool Unit::RefuelStep(Unit& receiver, GameObject& supplier, std::wstring& message) {
    message.clear();
    if (receiver.Fuel >= receiver.GetMaxFuel()) {
        Say(supplier, &Sounds::EndSupply, message);
        return true;
    }
    if (NoRate(supplier)) {
        return true;
    }
    const float rate = supplier.Desc->SupplyingRate;
    const float left = supplier.Fuel - rate;
    if (const UnitDesc* desc = SpeakingDesc(supplier)) {
        if (static_cast<float>(desc->CriticalSupplying) > left + math::Epsilon) {
            message = desc->AcknowledgeSound.LowFuel;
            return true;
        }
    } else if (left < 0.0f) {
        return true;
    }
    supplier.ConsumeFuel(rate);
    receiver.AddFuel(rate);
    return false;
}

bool Unit::RepairStep(Unit& receiver, GameObject& supplier, std::wstring& message) {
    message.clear();
    if (receiver.GetMaxHealth() <= receiver.Health + math::Epsilon || NoRate(supplier)) {
        return true;
    }
    const std::int32_t cost = receiver.GetUnitDesc().SupplyRepairCost;
    const float rate = supplier.Desc->SupplyingRate;
    const std::int32_t n = math::TruncateToInt32(static_cast<float>(cost) / rate);
    const float amount = n > 0 ? 1.0f : rate;
    if (supplier.RestartRepair) {
        supplier.RepairCountdown = n;
        supplier.RestartRepair = false;
    }
    if (--supplier.RepairCountdown > 0) {
        return false;
    }
    if (supplier.Ammo < cost) {
        Say(supplier, &Sounds::OutOfAmmo, message);
        return true;
    }
    supplier.ConsumeAmmo(cost);
    receiver.Health = std::min(receiver.GetMaxHealth(), receiver.Health + amount);
    receiver.Flags |= StatusChanged;
    receiver.RepairDamageParts(amount);
    supplier.RestartRepair = true;
    return false;
}

bool Unit::SupplyStep(Unit& receiver, GameObject& supplier, std::wstring& message) {
    message.clear();
    const UnitDesc& desc = receiver.GetUnitDesc();
    // A supply unit is re-stocked: its stock stands for kind 1.
    const bool stock = desc.SupplyType == SupplyType::Supplier;
    const std::int32_t a1 = stock ? receiver.Ammo : receiver.GetAmmo1();
    const std::int32_t a2 = receiver.GetAmmo2();
    const std::int32_t max1 = stock ? desc.Ammo : receiver.GetMaxAmmo1();
    const std::int32_t max2 = receiver.GetMaxAmmo2();
    if (a1 >= max1 && a2 >= max2) {
        Say(supplier, &Sounds::EndSupply, message);
        return true;
    }
    if (NoRate(supplier)) {
        return true;
    }
    const float rate = supplier.Desc->SupplyingRate;
    // Pays for the round when it is due; false when the stock cannot.
    const auto pay = [&](const AmmoLoad& load, std::int32_t& countdown, bool& restart, bool& due) {
        due = RoundDue(countdown, restart, load.Epochs);
        if (!due) {
            return true;
        }
        if (supplier.Ammo < load.Price) {
            Say(supplier, &Sounds::OutOfAmmo, message);
            return false;
        }
        supplier.ConsumeAmmo(load.Price);
        restart = true;
        return true;
    };
    if (a1 < max1) {
        supplier.StockShort = desc.SupplyAmmo1Cost * max1 > supplier.Ammo;
        const AmmoLoad load = LoadFor(desc.SupplyAmmo1Cost, rate);
        bool due = false;
        if (!pay(load, supplier.Ammo1Countdown, supplier.RestartAmmo1, due)) {
            return true;
        }
        if (due) {
            if (stock) {
                receiver.AddAmmo(load.Amount);
            } else {
                receiver.Armament.Ammunition1 = std::min(a1 + load.Amount, max1);
                receiver.Flags |= StatusChanged;
            }
        }
    } else {
        supplier.StockShort = true;
    }
    if (a2 < max2 && supplier.StockShort) {
        const AmmoLoad load = LoadFor(desc.SupplyAmmo2Cost, rate);
        bool due = false;
        if (!pay(load, supplier.Ammo2Countdown, supplier.RestartAmmo2, due)) {
            return true;
        }
        if (due) {
            receiver.Armament.Ammunition2 = std::min(a2 + load.Amount, max2);
            receiver.Flags |= StatusChanged;
        }
    }
    return false;
}

bool Unit::HealStep(GameObject& receiver, std::wstring& message) {
    message.clear();
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    if (receiver.Health >= receiver.GetMaxHealth()) {
        message = sounds.EndSupply;
        return true;
    }
    if (NoRate(*this)) {
        return true;
    }
    const float rate = Desc->SupplyingRate;
    const std::int32_t left = GetAmmo2() - math::TruncateToInt32(rate);
    if (left <= 0) {
        message = sounds.OutOfAmmo;
        return true;
    }
    Armament.Ammunition2 = left;
    receiver.Health = std::min(receiver.GetMaxHealth(), receiver.Health + rate);
    receiver.Flags |= StatusChanged;
    return false;
}

}  // namespace objects
