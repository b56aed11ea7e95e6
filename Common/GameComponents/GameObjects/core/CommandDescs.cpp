/*
 * Builds the network records for a click on a context offer and supplies the fallbacks for command
 * overloads that a descriptor class does not override. MakeNetCommands filters the selection and
 * asks the descriptor for one record per unit; the descriptor's MakeNetCommand then fills it
 * through MakeCommandRecord. The fallbacks for creating commands all end in NotRealized, which
 * throws.
 */
#include "GameComponents/GameObjects/core/CommandDescs.h"

#include "BaseComponents/Exception.h"

namespace objects {
namespace {

[[noreturn]] void NotRealized(const wchar_t* text, int line) {
    // The path is fixed and the line is the caller's literal, so the reported location does not
    // follow edits made here.
    throw common::failure(
        common::SourceLocation(std::wstring(L"common/gamecomponents/gameobjects/GameObjectCommandDesc"), line), text);
}

}  // namespace

GameObjectCommandPtr GameObjectContextCommandDesc::CreateCommandAt(const math::vec3&) const {
    NotRealized(L"CreateCommand is not realized (ContextMulti)!", 53);
}

// Carries no target, hence the argument -1. MakeNetCommands takes this overload only when it
// spreads a group.
network::NetCommand GameObjectContextCommandDesc::MakeNetCommand(std::int32_t objectId, const math::vec3& position,
                                                                 std::int32_t queue) const {
    return MakeCommandRecord(CommandId, objectId, -1, queue, position);
}

GameObjectCommandPtr GameObjectOrderCommandDesc::CreateCommand(const GameObjectPtr&, const math::vec3&) const {
    NotRealized(L"CreateCommand is not realized (Position on Object!", 87);
}

GameObjectCommandPtr GameObjectOrderCommandDesc::CreateCommand(const math::vec3&) const {
    NotRealized(L"CreateCommand is not realized (Position, MultiPosition)!", 84);
}

GameObjectCommandPtr GameObjectOrderCommandDesc::CreateCommand(const GameObjectPtr&) const {
    NotRealized(L"CreateCommand is not realized (Object)!", 81);
}

GameObjectCommandPtr GameObjectOrderCommandDesc::CreateCommand() const {
    NotRealized(L"CreateCommand is not realized (State)!", 78);
}

network::NetCommand MakeCommandRecord(std::int32_t type, std::int32_t objectId, std::int32_t argument,
                                      std::int32_t queue, const math::vec3& position) {
    network::NetCommand record;
    record.Type = type;
    record.ObjectId = objectId;
    record.Argument = argument;
    // Only the flag's low byte travels.
    record.Queue = queue & 0xff;
    record.X = position.x;
    record.Y = position.y;
    record.Z = position.z;
    return record;
}

std::vector<network::NetCommand> MakeNetCommands(const GameObjectContextCommandDesc& desc,
                                                 const std::vector<GameObjectPtr>& selected,
                                                 const math::vec3& point, std::int32_t queue) {
    std::vector<network::NetCommand> records;
    // A single unit gets the offer's own record, so the point is read only when spreading.
    const bool spread = selected.size() > 1 && desc.DescKind == GameObjectCommandDesc::KindMultiPosition;
    math::vec3 offset;
    if (spread) {
        math::vec3 sum;
        for (const GameObjectPtr& unit : selected) {
            sum += unit->CurrentState().Transformation.GetPosition();
        }
        const float count = static_cast<float>(selected.size());
        // The mean covers the whole selection, including objects the loop below skips. Units at x
        // 0 and 10 with a click at x 100 give an offset of 95, so they are sent to 95 and 105.
        offset = point - math::vec3(sum.x / count, sum.y / count, sum.z / count);
    }
    for (const GameObjectPtr& unit : selected) {
        if (unit->Kind != GameObject::KindUnit || (unit->Flags2 & GameObject::Own) == 0) {
            continue;
        }
        records.push_back(spread ? desc.MakeNetCommand(unit->Id, unit->CurrentState().Transformation.GetPosition() + offset,
                                                       queue)
                                 : desc.MakeNetCommand(unit->Id, queue));
    }
    return records;
}

}  // namespace objects
