/*
 * Turns one network record into the event that gives its object a command, or into a null event
 * when the record is dropped. BuildNetCommand first checks the type, the object, its owner and the
 * coordinates, and then lets MakeCommand resolve the target and construct the command. MakeCommand
 * relies on those checks, since it repeats none of them. It reports a missing target by returning
 * null and, where a log line is due, setting the reason.
 */
#include "GameComponents/GameObjects/core/CommandRecords.h"

#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Every object on the game's map is a game object; the null object for an id it does not know.
GameObjectPtr FindObject(std::int32_t id) {
    const map::MapObjectPtr found = map::GameMap::Instance().GetObject(id);
    return found ? GameObjectPtr(static_cast<GameObject*>(found.get())) : managers::GetNullGameObject();
}

// Id 0 counts as missing just like an empty pointer, so the null object FindObject falls back to
// must have Id 0 to be rejected.
bool IsReal(const GameObjectPtr& object) { return object && object->Id != 0; }

// The origin goes in as the last argument, so a class built here needs a constructor that ends
// with it.
template <class C, class... Payload>
GameObjectCommandPtr Make(Payload&&... payload) {
    return GameObjectCommandPtr(new C(std::forward<Payload>(payload)..., GameObjectCommand::OriginPlayer));
}

// The command of the record for the object; null with the reason set when the record names a
// target that does not exist, and null without one for type 23's missing cargo member.
GameObjectCommandPtr MakeCommand(const network::NetCommand& record, GameObject& object, const wchar_t*& reason) {
    const math::vec3 position(record.X, record.Y, record.Z);
    // For these two types the argument is handed to the commanded object's GetCargoMember; for the
    // others that need a target it is an id looked up on the map.
    const bool fromCargo = record.Type == 17 || record.Type == 23;
    // Type 18 with a negative argument, such as the -1 of a record without a target, skips the
    // lookup and connects with an empty target, as type 19 does.
    const bool needsTarget = fromCargo || record.Type == 15 || record.Type == 21 || record.Type == 22 ||
                             (record.Type >= 28 && record.Type <= 34) || (record.Type == 18 && record.Argument >= 0);
    GameObjectPtr target;
    if (needsTarget) {
        target = fromCargo ? object.GetCargoMember(record.Argument) : FindObject(record.Argument);
        if (!IsReal(target)) {
            if (record.Type != 23) {
                reason = L"target not found";
            }
            return {};
        }
    }
    switch (record.Type) {
        case 7: return Make<StopAllCommand>();
        case 8: return Make<ChangeMovingBehaviourCommand>(record.Argument);
        case 9: return Make<ChangeFiringBehaviourCommand>(record.Argument);
        case 10: return Make<ChangeSoldierBehaviourCommand>(record.Argument);
        case 11: return Make<ChangeMovingStyleCommand>(record.Argument);
        case 12: return Make<ChangeDislocationCommand>(position, 0.0f);
        case 13: return Make<AssaultCommand>(position, 0.0f);
        case 14: return Make<RotateCommand>(position);
        // The record's point is not the attacked object's.
        case 15: return Make<AttackObjectCommand>(target, math::vec3());
        case 16: return Make<AttackPlaceCommand>(position);
        case 17: return Make<StartPlane>(target, position);
        case 18: return Make<ConnectCommand>(target);
        case 19: return Make<ConnectCommand>(GameObjectPtr());
        case 20: return Make<DisconnectCommand>(position);
        case 21: return Make<BoardCommand>(target);
        case 22: return Make<LoadCommand>(target);
        case 23: return Make<UnloadCommand>(target);
        case 24: return Make<UnloadAllCommand>();
        case 25: return Make<MineCommand>(position);
        case 26: return Make<MineSearchCommand>();
        case 27: return Make<DemineCommand>();
        case 28: return Make<RefuelCommand>(target);
        case 29: return Make<SupplyCommand>(target);
        case 30: return Make<HealCommand>(target);
        case 31: return Make<RepairCommand>(target);
        case 32: return Make<SupplyFromCommand>(target);
        case 33: return Make<RefuelFromCommand>(target);
        // The trench position travels as a number in x, truncated toward zero.
        case 34: return Make<BoardToTrenchCommand>(target, static_cast<std::int32_t>(record.X));
        case 35: return Make<UnloadToCommand>(position);
        // Only type 36 arrives here, because the caller bounds the type to 7 to 36 and 7 to 35
        // have their own cases. Raising LastObjectCommand without adding a case would build this
        // command for the new type.
        default: return Make<BinocularViewCommand>(position);
    }
}

}  // namespace

GameObjectEventPtr BuildNetCommand(const network::NetCommand& record, std::int32_t senderPlayerId) {
    const auto drop = [&record](const wchar_t* reason) {
        debug::LogFormatLine(common::format(L"NetCmd %d for object %i dropped: %s") % record.Type %
                             record.ObjectId % reason);
        return GameObjectEventPtr();
    };
    if (record.Type < FirstObjectCommand || record.Type > LastObjectCommand) {
        return drop(L"unknown type");
    }
    const GameObjectPtr object = FindObject(record.ObjectId);
    if (!IsReal(object)) {
        return drop(L"object not found");
    }
    if (object->PlayerId != senderPlayerId) {
        return drop(L"object not the sender's");
    }
    // Applies to every type, including those whose command ignores the point.
    if (!std::isfinite(record.X) || !std::isfinite(record.Y) || !std::isfinite(record.Z)) {
        return drop(L"position not finite");
    }
    // Converting a float outside the integer's range is undefined in C++, so MakeCommand's cast
    // depends on this check. The upper bound is exclusive because 2147483647 has no exact float. A
    // value of 2.9 passes and becomes 2.
    if (record.Type == 34 && !(record.X >= -2147483648.0f && record.X < 2147483648.0f)) {
        return drop(L"trench position out of range");
    }
    const wchar_t* reason = nullptr;
    const GameObjectCommandPtr command = MakeCommand(record, *object, reason);
    if (!command) {
        return reason != nullptr ? drop(reason) : GameObjectEventPtr();
    }
    return GameObjectEventPtr(new GameObjectEvent(
        object, command, record.Queue != 0 ? GameObjectCommand::ModeAppend : GameObjectCommand::ModeReplace));
}

}  // namespace objects
