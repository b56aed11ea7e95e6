// The game window's orders: the armed order of the orders panel, the context order the selection
// offers for what lies under the pointer, the formation and scatter moves, the cursor that tells
// beforehand what a right click would do, and the marks that show where the orders went. Every
// order leaves as one record per object through the mission, which runs it a turn later on every
// peer; nothing here changes a game object.

#include <algorithm>
#include <exception>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/RandomNG.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/BonusPanel.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameObjectCast.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace {

using Types = objects::GameObjectTypes;

// Command ids of the orders the window gives itself.
enum Order : std::int32_t {
    // These values go out as the type of a command record and share one number space with the
    // CommandId of the context offers, which are compared with them directly.
    OrderMove = 12,
    OrderAssault = 13,
    OrderRotate = 14,
    OrderAttackObject = 15,
    OrderAttackPlace = 16,
    OrderBoard = 21,
    OrderMine = 25,
    OrderBoardToTrench = 34,
    // First of four consecutive ids: ExecuteArmedOrder adds the armed order's distance from
    // ArmedRefuel to it, so refuel, supply, health and repair must keep ids 28 to 31 in that
    // order.
    OrderRefuel = 28,
    OrderBinocularView = 36,
};


bool IsUnit(const map::MapObject& object) { return object.GetKind() == Types::KindUnit; }

// The kind is tested before the cast, so objects of other kinds cost no dynamic_cast; the result
// is null for them and for a unit of another class.
const objects::Unit* AsUnit(const map::MapObject& object) {
    return IsUnit(object) ? dynamic_cast<const objects::Unit*>(&object) : nullptr;
}

// The first gun reaches the point.
bool GunReaches(const map::MapObject& object, const math::vec3& point) {
    // Houses are not units and fail here, so the fire orders test for KindHouse before they ask
    // this.
    const objects::Unit* unit = AsUnit(object);
    return unit != nullptr && unit->IsOutsideGunDeadZone(point, 0);
}

const objects::Soldier* AsSoldier(const map::MapObject& object) {
    return IsUnit(object) ? dynamic_cast<const objects::Soldier*>(&object) : nullptr;
}

// An empty pointer takes the same way out as an object of another class, because dynamic_cast of
// null gives null.
objects::GameObjectPtr AsGameObject(const map::MapObjectPtr& object) {
    auto* found = dynamic_cast<objects::GameObject*>(object.get());
    return found != nullptr ? objects::GameObjectPtr(found) : managers::GetNullGameObject();
}

}  // namespace

// Gives the cursor index for an armed order, or -1 where there is none, which UpdateCursor takes
// as leaving the cursor alone. Refuel to binoculars use 19 to 23, the same pictures
// ContextOrderCursor gives for commands 28 to 31 and 36, so an order looks alike whether armed or
// offered.
std::int32_t GameWindow::ArmedOrderCursor(std::int32_t armed) {
    switch (armed) {
        case ArmedMove:
        case ArmedRotate:
        case ArmedMine: return 2;
        case ArmedFire:
        case ArmedBonusTarget: return 3;
        case ArmedAssault: return 4;
        case ArmedGroundAttack: return 5;
        case ArmedRefuel: return 19;
        case ArmedSupply: return 20;
        case ArmedHealth: return 21;
        case ArmedRepair: return 22;
        case ArmedBinoculars: return 23;
        default: return -1;
    }
}

// Several commands share a picture, and an id not listed falls back to 2, the cursor of an armed
// move. A new context command therefore needs a case here only if it is to look different from a
// move.
std::int32_t GameWindow::ContextOrderCursor(std::int32_t commandId) {
    switch (commandId) {
        case 15: return 3;
        case 16: return 5;
        case 18:
        case 19: return 16;
        case 21:
        case 22:
        case 23:
        case 35: return 17;
        case 28:
        case 33: return 19;
        case 29:
        case 32: return 20;
        case 30: return 21;
        case 31: return 22;
        case 36: return 23;
        default: return 2;
    }
}

// Returns a copy in the selection's own order, so the callers walk a fixed list whose pointers
// hold the objects while records are posted.
std::vector<map::MapObjectPtr> GameWindow::Selected() {
    const map::ObjectSet& selection = map::GameMap::Instance().GetSelection();
    return std::vector<map::MapObjectPtr>(selection.begin(), selection.end());
}

math::vec3 GameWindow::Centroid(const std::vector<map::MapObjectPtr>& objects) {
    math::vec3 sum(0.0f, 0.0f, 0.0f);
    for (const map::MapObjectPtr& object : objects) {
        sum += object->CurrentState().Transformation.GetPosition();
    }
    // With nothing selected the zero sum is returned as it is, which avoids dividing by zero.
    return objects.empty() ? sum : sum * (1.0f / static_cast<float>(objects.size()));
}

// Builds the record behind most orders here. The meaning of argument and point depends on type: an
// attack or target order puts the target's id in argument, a trench boarding the trench's id, a
// ground attack 1, and moves 0. The point is a world position except for OrderAttackObject, where
// it lies in the target's frame, and OrderBoardToTrench, where it carries a place index.
void GameWindow::Post(std::int32_t type, std::int32_t objectId, std::int32_t argument, std::int32_t queue,
                      const math::vec3& point) {
    m_mission.PostCommand(objects::MakeCommandRecord(type, objectId, argument, queue, point));
}

// The marks are optional: without m_marks the orders still go out and simply leave no trace on the
// ground.
void GameWindow::AddMoveMark(const math::vec3& point) {
    if (m_marks) {
        m_marks->AddMoveMark(point);
    }
}

void GameWindow::AddTargetMark(const math::vec3& point) {
    if (m_marks) {
        m_marks->AddTargetMark(point);
    }
}

void GameWindow::ClearPathMarks() {
    if (m_marks) {
        m_marks->ClearPathMarks();
    }
}

void GameWindow::PostPointCommand(std::int32_t type, const map::MapObject& object, const math::vec3& point,
                                  std::int32_t queue) {
    Post(type, object.GetId(), 0, queue, point);
    // The command is posted for whatever object was passed, but only the player's own objects
    // leave a move mark.
    if (IsOwn(object)) {
        AddMoveMark(point);
    }
}

// Handles a selection of exactly one object, which goes to the point itself. The result says
// whether the selection was dealt with, not whether a command went out: a lone house gives true
// without a record, so the caller stops there too.
bool GameWindow::MoveLoneUnit(const std::vector<map::MapObjectPtr>& selected, std::int32_t type,
                              const math::vec3& point, std::int32_t queue) {
    if (selected.size() != 1) {
        return false;
    }
    if (IsUnit(*selected.front())) {
        PostPointCommand(type, *selected.front(), point, queue);
    }
    return true;
}

void GameWindow::IssueGroupMove(std::int32_t type, const math::vec3& point, std::int32_t queue) {
    if (m_inputLocked || m_pointUnreachable) {
        return;
    }
    const std::vector<map::MapObjectPtr> selected = Selected();
    if (MoveLoneUnit(selected, type, point, queue)) {
        return;
    }
    // Every unit gets the same shift, so the group keeps its shape around the clicked point. Units
    // at x 0 and 10 have their centre at 5; a click at x 20 gives an offset of 15 and sends them
    // to 15 and 25. Selected objects that are not units count in the centre but receive no move.
    const math::vec3 offset = point - Centroid(selected);
    for (const map::MapObjectPtr& object : selected) {
        if (IsUnit(*object)) {
            PostPointCommand(type, *object, object->CurrentState().Transformation.GetPosition() + offset, queue);
        }
    }
}

void GameWindow::IssueScatterMove(const math::vec3& point) {
    if (m_inputLocked || m_pointUnreachable || m_armedOrder != ArmedNone) {
        return;
    }
    const std::vector<map::MapObjectPtr> selected = Selected();
    if (MoveLoneUnit(selected, OrderMove, point, 0)) {
        return;
    }
    // The spread grows by 1.5 for each selected object and stops at 10: four objects scatter
    // within 6, seven would reach 10.5 and get 10.
    const float radius = std::min(1.5f * static_cast<float>(selected.size()), 10.0f);
    math::RandomNG& random = math::RandomNG::Local();
    for (const map::MapObjectPtr& object : selected) {
        if (!IsUnit(*object)) {
            continue;
        }
        // The z offset's draw comes first.
        const float r1 = static_cast<float>(random.Next(32767));
        const float r2 = static_cast<float>(random.Next(32767));
        // Each draw is mapped from 0..32767 to -1..1 and scaled by the radius. With a radius of 6,
        // a draw of 0 moves the target by -6 and one near the middle leaves it about on the point.
        // The offsets are independent, so the targets fill a square, not a circle. Height is taken
        // from the point unchanged.
        const math::vec3 target(point.x + (r2 * 2.0f / 32767.0f - 1.0f) * radius, point.y,
                                point.z + (r1 * 2.0f / 32767.0f - 1.0f) * radius);
        PostPointCommand(OrderMove, *object, target, 0);
    }
}

// The battlefield's entry to the ground attack, which needs a valid pick; the minimap brings its
// own point and calls PostGroundAttack directly.
void GameWindow::IssueGroundAttack(const math::vec3& point, std::int32_t queue) {
    if (m_pickedPointValid) {
        PostGroundAttack(point, queue);
    }
}

void GameWindow::PostGroundAttack(const math::vec3& point, std::int32_t queue) {
    for (const map::MapObjectPtr& object : Selected()) {
        // A house is ordered to fire without the gun test; a unit whose first gun cannot bear on
        // the point gets no record and adds no mark.
        if (object->GetKind() == Types::KindHouse || GunReaches(*object, point)) {
            Post(OrderAttackPlace, object->GetId(), 1, queue, point);
            AddTargetMark(point);
        }
    }
}

// Finds the object an order may name as its target. The result is empty without a camera, when the
// ray meets nothing, for an object with id 0, and when the object lies behind the picked ground
// point. Callers check m_pickedPointValid first, since the distance test uses m_pickedPoint.
map::MapObjectPtr GameWindow::PickTarget() const {
    if (m_camera == nullptr) {
        return {};
    }
    const math::ray ray = PickRay(m_mouseX, m_mouseY);
    map::MapObjectPtr target = m_map.PickObject(ray);
    if (!target || target->GetId() == 0) {
        return {};
    }
    // Only what lies before the ground the pointer is on.
    math::vec3 hit;
    // Squared distances order the same way as distances, so no square root is needed to see which
    // hit is nearer to the ray's origin.
    if (!target->IntersectRay(ray, hit) ||
        math::DistanceSq(hit, ray.Origin) > math::DistanceSq(m_pickedPoint, ray.Origin)) {
        return {};
    }
    return target;
}

void GameWindow::IssueAttack(std::int32_t queue) {
    if (!m_pickedPointValid) {
        return;
    }
    const map::MapObjectPtr target = PickTarget();
    if (!target) {
        return;
    }
    // The aim point in the target's own frame, so that it moves with the target.
    const math::vec3 aim = math::TransformCoord(m_pickedPoint, target->CurrentState().Transformation.Inverse);
    for (const map::MapObjectPtr& object : Selected()) {
        if (object->GetKind() == Types::KindHouse) {
            // Houses fire at the world point instead of the object, so their record has no target
            // id and its aim does not follow a moving target.
            Post(OrderAttackPlace, object->GetId(), 1, queue, m_pickedPoint);
            AddTargetMark(m_pickedPoint);
        } else if (GunReaches(*object, m_pickedPoint)) {
            Post(OrderAttackObject, object->GetId(), target->GetId(), queue, aim);
        }
    }
}

void GameWindow::IssueRotate(const math::vec3& point, std::int32_t queue) {
    for (const map::MapObjectPtr& object : Selected()) {
        if (IsUnit(*object)) {
            Post(OrderRotate, object->GetId(), 0, queue, point);
        }
    }
}

// Sends one record to each selected soldier that passes the given test. The test is a pointer to a
// Soldier method, so mines and binoculars share this loop; the null check must come before the
// call through it.
void GameWindow::IssueSoldierOrder(std::int32_t type, bool (objects::Soldier::*can)() const, const math::vec3& point,
                                   std::int32_t queue) {
    for (const map::MapObjectPtr& object : Selected()) {
        if (const objects::Soldier* soldier = AsSoldier(*object); soldier != nullptr && (soldier->*can)()) {
            Post(type, object->GetId(), 0, queue, point);
        }
    }
}

void GameWindow::IssueMine(const math::vec3& point, std::int32_t queue) {
    if (m_pickedPointValid) {
        IssueSoldierOrder(OrderMine, &objects::Soldier::CanPlaceMines, point, queue);
    }
}

void GameWindow::IssueBinocularView(const math::vec3& point, std::int32_t queue) {
    if (m_pickedPointValid) {
        IssueSoldierOrder(OrderBinocularView, &objects::Soldier::HasBinocular, point, queue);
    }
}

// The minimap supplies the point itself, so m_pickedPointValid, which speaks of the battlefield
// under the pointer, is not asked.
void GameWindow::MinimapGroundAttack(const math::vec3& point, std::int32_t queue) {
    PostGroundAttack(point, queue);
    FinishMinimapOrder(ArmedGroundAttack, queue);
}

// IssueGroupMove applies its own tests for locked input and an unreachable point; the order on the
// panel is finished afterwards in either case.
void GameWindow::MinimapAssault(const math::vec3& point, std::int32_t queue) {
    IssueGroupMove(OrderAssault, point, queue);
    FinishMinimapOrder(ArmedAssault, queue);
}

void GameWindow::MinimapMine(const math::vec3& point, std::int32_t queue) {
    IssueSoldierOrder(OrderMine, &objects::Soldier::CanPlaceMines, point, queue);
    FinishMinimapOrder(ArmedMine, queue);
}

void GameWindow::FinishMinimapOrder(std::int32_t armed, std::int32_t queue) {
    // A queued order stays armed, so further points can be added with the same button still down.
    if (queue != 0) {
        return;
    }
    if (ButtonsDialog* orders = GetOrdersPanel()) {
        orders->UncheckOrder(armed);
    }
    // Clears the armed order only if it is the one just given, so another order armed meanwhile is
    // kept. UpdateCursor comes last because it chooses the cursor from m_armedOrder.
    if (m_armedOrder == armed) {
        m_armedOrder = ArmedNone;
    }
    UpdateCursor();
}

// Sends the selected units to act on the object under the pointer. The record carries both the
// target's id and the picked world point; without a valid pick or a target nothing is posted.
void GameWindow::IssueTargetOrder(std::int32_t id, std::int32_t queue) {
    if (!m_pickedPointValid) {
        return;
    }
    const map::MapObjectPtr target = PickTarget();
    if (!target) {
        return;
    }
    for (const map::MapObjectPtr& object : Selected()) {
        if (IsUnit(*object)) {
            Post(id, object->GetId(), target->GetId(), queue, m_pickedPoint);
        }
    }
}

void GameWindow::IssueContextOrder(const math::vec3& point, std::int32_t queue) {
    // An armed order takes precedence over the offer, and without an offer from UpdateCursor a
    // right click has nothing to issue.
    if (m_armedOrder != ArmedNone || m_inputLocked || !m_contextOrder) {
        return;
    }
    // The offer stays while its records are built, whatever they change.
    const objects::GameObjectContextCommandDescPtr order = m_contextOrder;
    const std::vector<map::MapObjectPtr> selected = Selected();
    const bool formation = selected.size() > 1 && order->DescKind == objects::GameObjectCommandDesc::KindMultiPosition;
    const math::vec3 offset = formation ? point - Centroid(selected) : math::vec3(0.0f, 0.0f, 0.0f);
    // CheckContextOrder leaves places in the planner only for an offered trench boarding, so a
    // filled plan means that each soldier gets its own place instead of the offer's common
    // command.
    if (!m_trenchPlanner.Positions.empty()) {
        IssueTrenchBoarding(queue);
        return;
    }
    for (const map::MapObjectPtr& object : selected) {
        if (!IsUnit(*object) || !IsOwn(*object)) {
            continue;
        }
        // Only a multi-position order for more than one object spreads out as a group move does.
        // Otherwise the offer builds the record without a separate place, and a move mark is set
        // at the clicked point if the order is of that kind.
        if (formation) {
            const math::vec3 place = object->CurrentState().Transformation.GetPosition() + offset;
            m_mission.PostCommand(order->MakeNetCommand(object->GetId(), place, queue));
            AddMoveMark(place);
        } else {
            m_mission.PostCommand(order->MakeNetCommand(object->GetId(), queue));
            if (order->DescKind == objects::GameObjectCommandDesc::KindMultiPosition) {
                AddMoveMark(point);
            }
        }
    }
    // The target mark is set once for the whole selection, after the loop, because all records aim
    // at the same point.
    if (order->CommandId == OrderAttackPlace) {
        AddTargetMark(point);
    }
}

// Runs the armed order at once, with queue 0, and then disarms it. The attack, ground attack and
// mine helpers check the pick themselves; the other cases check it here. An order without a valid
// pick posts nothing but is still disarmed, except for a bonus target, which returns early.
void GameWindow::ExecuteArmedOrder(const math::vec3& point) {
    if (m_inputLocked) {
        return;
    }
    const bool valid = m_pickedPointValid;
    switch (m_armedOrder) {
        case ArmedMove:
        case ArmedAssault:
            if (valid) {
                IssueGroupMove(m_armedOrder == ArmedMove ? OrderMove : OrderAssault, point, 0);
            }
            break;
        case ArmedFire: IssueAttack(0); break;
        case ArmedGroundAttack: IssueGroundAttack(point, 0); break;
        case ArmedRotate:
            if (valid) {
                IssueRotate(point, 0);
            }
            break;
        case ArmedMine: IssueMine(point, 0); break;
        case ArmedRefuel:
        case ArmedSupply:
        case ArmedHealth:
        case ArmedRepair:
            if (valid) {
                // The armed value picks the command by its distance from ArmedRefuel: refuel adds
                // 0 and gives 28, repair adds 3 and gives 31. The two enums must keep these four
                // in the same consecutive order.
                IssueTargetOrder(OrderRefuel + (m_armedOrder - ArmedRefuel), 0);
            }
            break;
        case ArmedBinoculars:
            if (valid) {
                IssueBinocularView(point, 0);
            }
            break;
        case ArmedBonusTarget:
            if (valid) {
                if (BonusPanel* bonuses = GetBonusPanel()) {
                    bonuses->ApplyTarget(point);
                }
            }
            // This case skips DisarmOrder, so the window itself does not end the bonus order here.
            // The pick is refreshed if it is still armed.
            UpdateCursor();
            if (m_armedOrder != ArmedNone) {
                RefreshPick();
            }
            return;
        default:
            if (m_armedOrder != ArmedNone) {
                RefreshPick();
            }
            return;
    }
    // Disarming precedes the cursor update; otherwise UpdateCursor would still see the armed order
    // and show its cursor.
    DisarmOrder();
    UpdateCursor();
    if (m_armedOrder != ArmedNone) {
        RefreshPick();
    }
}

void GameWindow::DisarmOrder() {
    // The order's button goes up, which disarms it.
    if (ButtonsDialog* orders = GetOrdersPanel()) {
        // The panel needs the old value to find the button, so this comes before the member is
        // cleared.
        orders->UncheckOrder(m_armedOrder);
    }
    m_armedOrder = ArmedNone;
}

// Move, assault, fire and ground attack go out with queue 1 and stay armed, so that a chain of
// points can be given.
void GameWindow::ExecuteArmedOrderQueued() {
    if (m_inputLocked) {
        return;
    }
    switch (m_armedOrder) {
        case ArmedMove:
        case ArmedAssault:
            if (m_pickedPointValid) {
                IssueGroupMove(m_armedOrder == ArmedMove ? OrderMove : OrderAssault, m_pickedPoint, 1);
            }
            return;
        case ArmedFire:
            if (m_pickedPointValid) {
                IssueAttack(1);
            }
            return;
        case ArmedGroundAttack:
            if (m_pickedPointValid) {
                IssueGroundAttack(m_pickedPoint, 1);
            }
            return;
        // The remaining orders have no queued form here: they run with queue 0 through
        // ExecuteArmedOrder and follow its rules for disarming.
        default: ExecuteArmedOrder(m_pickedPoint); return;
    }
}

void GameWindow::CancelArmedOrder() {
    if (m_inputLocked) {
        return;
    }
    // The tests are on ranges, so the numeric order of the Armed values decides which orders can
    // be cancelled here; a value added inside a range becomes cancellable too.
    if ((m_armedOrder >= ArmedMove && m_armedOrder <= ArmedRotate) ||
        (m_armedOrder >= ArmedMine && m_armedOrder <= ArmedBinoculars)) {
        DisarmOrder();
        RefreshPick();
    }
}

void GameWindow::OnRightClick(const math::vec3& point) {
    // While edge scrolling, an armed order is held back: the click goes to IssueContextOrder,
    // which returns at once because an order is armed. The order stays armed for a later click.
    if (m_armedOrder != ArmedNone && !m_edgeScrolling) {
        ExecuteArmedOrder(point);
    } else {
        IssueContextOrder(point, 0);
    }
}

// Says whether the best offer can be carried out and prepares the trench plan it needs. Offers
// that do not board a trench under the pointer pass and clear any earlier plan. A boarding is
// refused when there is no camera, the ray misses the trench or no place is found.
bool GameWindow::CheckContextOrder(const objects::GameObjectContextCommandDesc& order) {
    // Offers are made for the object under the pointer; a soldier's offer for a trench names
    // the trench boarding itself.
    const bool boarding = order.CommandId == OrderBoard || order.CommandId == OrderBoardToTrench;
    auto* trench = boarding && m_hoverObject && m_hoverObject->GetLeafId() == objects::TypeTrench
                       ? dynamic_cast<objects::Trench*>(m_hoverObject.get())
                       : nullptr;
    if (trench == nullptr) {
        DropTrenchPlan();
        return true;
    }
    if (m_camera == nullptr || !m_trenchPlanner.Plan(*trench, PickRay(m_mouseX, m_mouseY))) {
        DropTrenchPlan();
        return false;
    }
    // The plan is made anew on each cursor update, so the old path marks go before the new places
    // are marked.
    ClearPathMarks();
    if (m_marks) {
        for (const objects::TrenchPlace& place : m_trenchPlanner.Positions) {
            m_marks->AddPathMark(place.Position + math::vec3(0.0f, 0.1f, 0.0f));
        }
    }
    return true;
}

// The plan and its path marks belong together and are dropped together, so no mark shows a place
// that a click would not use.
void GameWindow::DropTrenchPlan() {
    m_trenchPlanner.Reset();
    ClearPathMarks();
}

void GameWindow::TrenchPlanner::Reset() {
    Count = 0;
    Positions.clear();
    Trench.reset();
    HitPoint = math::vec3(0.0f, 0.0f, 0.0f);
}

// Plans places for the selected soldiers around the point where the ray meets the trench. It
// starts from an empty plan, so a miss leaves nothing of the previous one. True means at least one
// place was found, which may be fewer than Count.
bool GameWindow::TrenchPlanner::Plan(objects::Trench& trench, const math::ray& ray) {
    Reset();
    math::vec3 hit;
    if (!trench.HitSegments(ray, hit)) {
        return false;
    }
    Trench = objects::GameObjectPtr(&trench);
    HitPoint = hit;
    std::vector<objects::Soldier*> soldiers;
    for (const map::MapObjectPtr& object : map::GameMap::Instance().GetSelection()) {
        if (object->GetLeafId() == objects::TypeSoldier) {
            if (auto* soldier = dynamic_cast<objects::Soldier*>(object.get())) {
                soldiers.push_back(soldier);
            }
        }
    }
    Count = static_cast<std::int32_t>(soldiers.size());
    // The soldiers' own places count as free while they are planned again.
    for (objects::Soldier* soldier : soldiers) {
        // The hold lasts only for the PlanPositions call and is lifted from the same list right
        // after it. An early return between the two loops would leave soldiers marked as held.
        soldier->SetTrenchHold(true);
    }
    Positions = trench.PlanPositions(hit, Count);
    for (objects::Soldier* soldier : soldiers) {
        soldier->SetTrenchHold(false);
    }
    return !Positions.empty();
}

void GameWindow::IssueTrenchBoarding(std::int32_t queue) {
    for (const map::MapObjectPtr& object : Selected()) {
        // When there are fewer places than soldiers, the soldiers left over get no order.
        if (m_trenchPlanner.Positions.empty()) {
            break;
        }
        if (object->GetLeafId() != objects::TypeSoldier) {
            continue;
        }
        // Each place is taken off the end of the plan as it is handed out, so no two soldiers are
        // sent to the same one.
        const objects::TrenchPlace place = m_trenchPlanner.Positions.back();
        m_trenchPlanner.Positions.pop_back();
        const auto index = static_cast<float>(place.PositionIndex);
        // The record has no field for a place index, so it travels in the point, repeated in all
        // three components: place 3 goes out as (3, 3, 3).
        Post(OrderBoardToTrench, object->GetId(), place.TrenchId, queue, math::vec3(index, index, index));
        AddMoveMark(place.Position);
    }
    // The places are used up or void now; the next boarding needs a new plan from UpdateCursor.
    DropTrenchPlan();
}

// Chooses the cursor and, when no order is armed, also the offer in m_contextOrder that a right
// click will issue, so it must run again when the pointer, the selection or the armed order
// changes. An armed order comes first, then the selection's best offer, then the plain cursors.
void GameWindow::UpdateCursor() {
    if (!m_pickedPointValid || m_inputLocked || gui::WindowManager::Instance().GetHoverWindow() != this ||
        m_mouseMode != 0 || m_edgeScrolling) {
        return;
    }
    if (m_armedOrder != ArmedNone) {
        if (const std::int32_t cursor = ArmedOrderCursor(m_armedOrder); cursor >= 0) {
            SelectCursor(cursor);
        }
        DropTrenchPlan();
        return;
    }
    // The old offer goes before the search, so that a click cannot issue one made for an object
    // the pointer has left.
    m_contextOrder.reset();
    if (!m_map.GetSelection().Empty()) {
        const objects::GameObjectPtr target = m_camera != nullptr ? AsGameObject(m_hoverObject) : objects::GameObjectPtr();
        if (target) {
            const math::ray ray = PickRay(m_mouseX, m_mouseY);
            objects::GameObjectContextCommandDescPtr best;
            GameObjectCast asGame;
            for (const map::MapObjectPtr& object : m_map.GetSelection()) {
                objects::GameObject* game = asGame(*object);
                if (game == nullptr) {
                    continue;
                }
                // Every selected object may make an offer for the target, and the highest priority
                // wins: with 2, 5 and 5 the second object's offer is kept.
                objects::GameObjectContextCommandDescPtr offer = game->GetContextCommandDesc(target, ray, m_pickedPoint);
                // The first of equal priorities stays.
                if (offer && (!best || offer->Priority > best->Priority)) {
                    best = std::move(offer);
                }
            }
            // Only the winner is checked, because the check replaces the trench plan and its
            // marks.
            if (best && CheckContextOrder(*best)) {
                m_contextOrder = best;
                SelectCursor(ContextOrderCursor(best->CommandId));
                return;
            }
        }
        // No offer: no places stay marked in a trench the pointer has left.
        DropTrenchPlan();
        SelectCursor(15);
        return;
    }
    // With nothing selected there is no order to show; the cursor only tells a visible hostile
    // object from everything else.
    const bool enemy = m_hoverObject && m_hoverObject->GetId() != 0 && IsHostile(*m_hoverObject) &&
                       IsVisible(*m_hoverObject);
    SelectCursor(enemy ? 1 : 0);
}
