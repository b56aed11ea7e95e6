// The pick and the selection: what lies under the pointer, and how clicks, the rubber-band box,
// double clicks and the control groups change the map's selection.

#include <algorithm>
#include <cmath>

#include "Game/Interface/GameWindow.h"
#include "Game/Interface/BehaviourDialog.h"
#include "Game/Interface/ButtonsDialog.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/StrategicMap.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace {

using Types = objects::GameObjectTypes;

// The box selects among the units, shells and effects, obstacles, bridges and houses.
constexpr std::int32_t kBoxFirstKind = 0;
constexpr std::int32_t kBoxLastKind = 4;

map::GameMap& Map() { return map::GameMap::Instance(); }

// Compares by address, so two handles match when they point to the same object.
bool HasMember(const std::vector<map::MapObjectPtr>& list, const map::MapObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const map::MapObjectPtr& member) { return member.get() == object; });
}

}  // namespace

// Turns a viewport pixel into a world ray from the eye. In a viewport 1000 wide, x = 750 becomes
// 0.5 and x = 500 becomes 0; dividing by the projection's scales gives the view direction at depth
// 1. The vertical term is negated because pixel rows grow downwards. The camera is not tested
// here, so callers must have one.
math::ray GameWindow::PickRay(float x, float y) const {
    const math::mat4x4& P = m_camera->Projection;
    const math::vec3 local((2.0f * x / m_viewportWidth - 1.0f) / P.m[0][0],
                           -(2.0f * y / m_viewportHeight - 1.0f) / P.m[1][1], 1.0f);
    math::mat4x4 toWorld;
    // The rigid inverse holds only for a view matrix made of rotation and translation. A scaled
    // view would need a full inverse.
    math::mat4x4::SetInverseRigidOf(toWorld, m_camera->View);
    return math::ray(m_camera->Eye, math::Normalize(math::TransformNormal(local, toWorld)));
}

void GameWindow::RefreshPick() {
    if (m_camera == nullptr) {
        return;
    }
    // An active box takes the place of the normal pick, so the hovered object and the cursor are
    // not refreshed during a drag.
    if (m_box.Active) {
        UpdateBoxSelection();
        return;
    }
    const math::ray ray = PickRay(m_mouseX, m_mouseY);
    m_pickedPointValid = Map().IntersectTerrain(ray, m_pickedPoint, 0);
    // A ray that misses the terrain ends the pick here. The hovered object and the cursor stay as
    // they were, and SelectSame refuses to work while the flag is false.
    if (!m_pickedPointValid) {
        return;
    }
    map::MapObjectPtr hit = Map().PickObject(ray);
    // An object that is not visible is handled like a miss, so hovering does not reveal it.
    if (!hit || !IsVisible(*hit)) {
        hit = map::GetNullObject();
    }
    SetHoverObject(hit);
    const bool underPointer = gui::WindowManager::Instance().GetHoverWindow() == this;
    // Over a panel the hover window is not this one, so this member keeps the last object pointed
    // at in the window itself. UpdatePanels feeds the statistics panel from it.
    if (underPointer) {
        m_hoverObjectInWindow = hit;
    }
    // A replay played back shows the standard cursor and takes no orders.
    if (network::Network::Instance().IsPlayingBack()) {
        SelectCursor(0);
        return;
    }
    m_pointUnreachable = false;
    if (underPointer && !Map().GetSelection().Empty()) {
        // Starts from unreachable and is cleared by the first selected unit that can stand at the
        // picked point, so one able unit among many is enough. A selection without units stays
        // unreachable. The flag has to be settled before UpdateCursor runs.
        m_pointUnreachable = true;
        for (const map::MapObjectPtr& object : Map().GetSelection()) {
            const auto* unit = dynamic_cast<const objects::Unit*>(object.get());
            if (object->GetKind() == Types::KindUnit && unit != nullptr && unit->IsPositionPassable(m_pickedPoint)) {
                m_pointUnreachable = false;
                break;
            }
        }
    }
    UpdateCursor();
}

void GameWindow::ClickSelect() {
    if (m_inputLocked) {
        return;
    }
    if (m_hoverObject && IsSelectable(*m_hoverObject)) {
        // A selectable object that may not be selected now leaves the selection as it is. Clearing
        // is kept for clicks on nothing selectable.
        if (MayBeSelected(*m_hoverObject)) {
            Map().SelectOnly(m_hoverObject);
            UpdateSelectionPanels();
        }
        return;
    }
    Map().ClearSelection();
    UpdateSelectionPanels();
}

// Unlike ClickSelect, a click on nothing selectable keeps the current selection.
void GameWindow::ToggleClickSelect() {
    if (m_inputLocked) {
        return;
    }
    if (m_hoverObject && IsSelectable(*m_hoverObject) && MayBeSelected(*m_hoverObject)) {
        Map().ToggleSelection(m_hoverObject);
    }
    UpdateSelectionPanels();
}

void GameWindow::BeginBoxSelection(bool adds) {
    if (m_inputLocked) {
        return;
    }
    OnLButtonDown(gui::Message());
    m_box.X0 = m_box.X1 = static_cast<std::int32_t>(m_mouseX);
    m_box.Y0 = m_box.Y1 = static_cast<std::int32_t>(m_mouseY);
    m_box.Active = true;
    m_boxAdds = adds;
    // The snapshot is taken even when the box does not add, because CancelBoxSelection restores it
    // too.
    m_boxStartSelection = Selected();
}

math::frustrum GameWindow::BoxVolume(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    // Sorting the corners makes the drag's direction irrelevant: from (300, 200) to (100, 50)
    // gives left 100, right 300, top 50 and bottom 200. Unsorted corners would turn the volume
    // inside out.
    const float left = static_cast<float>(std::min(x0, x1));
    const float right = static_cast<float>(std::max(x0, x1));
    const float top = static_cast<float>(std::min(y0, y1));
    const float bottom = static_cast<float>(std::max(y0, y1));
    math::frustrum volume;
    volume.UpdateFromCornerRays(m_camera->Eye, PickRay(left, top).Direction, PickRay(right, top).Direction,
                                PickRay(left, bottom).Direction, PickRay(right, bottom).Direction,
                                m_camera->ZNear, m_camera->ZFar);
    return volume;
}

void GameWindow::UpdateBoxSelection() {
    if (m_inputLocked || !m_box.Active || m_camera == nullptr) {
        return;
    }
    m_box.X1 = static_cast<std::int32_t>(m_mouseX);
    m_box.Y1 = static_cast<std::int32_t>(m_mouseY);
    // The moving corner is already stored, but a box below the minimum does not touch the
    // selection, so a small jitter of the mouse during a click selects nothing by box.
    if (!m_box.Spans(BoxMinimum)) {
        return;
    }
    m_box.Volume = BoxVolume(m_box.X0, m_box.Y0, m_box.X1, m_box.Y1);
    map::ObjectSet inside;
    Map().QueryObjectsInFrustum(m_box.Volume, inside, kBoxFirstKind, kBoxLastKind);
    m_box.Objects.clear();
    for (const map::MapObjectPtr& object : inside) {
        // The query returns whatever lies in the volume. Only the player's own selectable objects
        // go on.
        if (IsSelectable(*object) && IsOwn(*object)) {
            m_box.Objects.push_back(object);
        }
    }
    // The selection is built afresh from the snapshot at each update, so an object that leaves the
    // box drops out again. Starting with A and covering B and C gives A, B, C; shrinking the box
    // to B gives A, B.
    if (m_boxAdds) {
        // What the drag began with stays; the box's units join it.
        Map().SetSelection(m_boxStartSelection);
        Map().AddToSelection(m_box.Objects);
    } else {
        Map().SetSelection(m_box.Objects);
    }
    UpdateSelectionPanels();
}

// Keeps the selection that the last UpdateBoxSelection made and only ends the drag.
void GameWindow::EndBoxSelection() {
    if (m_inputLocked) {
        return;
    }
    m_box.Reset();
    ReleaseMouseCapture();
    UpdateSelectionPanels();
}

void GameWindow::CancelBoxSelection() {
    if (!m_box.Active || !m_box.Spans(BoxMinimum)) {
        return;
    }
    Map().SetSelectedFlags(false);
    // Brings back the selection from before the drag. The box is reset last, since the guard above
    // needs its corners.
    Map().SetSelection(m_boxStartSelection);
    UpdateSelectionPanels();
    m_box.Reset();
}

// Shared body of the double-click selections; same decides which units match the clicked one. It
// picks again at the pointer instead of using m_hoverObject, and goes on only from one of the
// player's own units.
template <class Same>
void GameWindow::SelectSame(bool adds, const Same& same) {
    if (m_inputLocked || !m_pickedPointValid || m_camera == nullptr) {
        return;
    }
    const map::MapObjectPtr clicked = Map().PickObject(PickRay(m_mouseX, m_mouseY));
    if (!clicked || clicked->GetKind() != Types::KindUnit || !IsOwn(*clicked)) {
        return;
    }
    map::ObjectSet inView;
    // The camera serves as the volume, so the choice is limited to units in view.
    Map().QueryObjectsInFrustum(*m_camera, inView, Types::KindUnit, Types::KindUnit);
    std::vector<map::MapObjectPtr> kept;
    for (const map::MapObjectPtr& object : inView) {
        if (IsSelectable(*object) && object->GetPlayerId() == clicked->GetPlayerId() && same(*clicked, *object)) {
            kept.push_back(object);
        }
    }
    if (adds) {
        Map().AddToSelection(kept);
    } else {
        Map().SetSelection(kept);
    }
    UpdateSelectionPanels();
}

void GameWindow::SelectSameTag(bool adds) {
    SelectSame(adds, [](const map::MapObject& clicked, const map::MapObject& other) {
        const auto* a = dynamic_cast<const objects::GameObject*>(&clicked);
        const auto* b = dynamic_cast<const objects::GameObject*>(&other);
        // Units without a description match nothing, not even themselves.
        return a != nullptr && b != nullptr && a->Desc && b->Desc && a->Desc->Tag == b->Desc->Tag;
    });
}

void GameWindow::SelectSameClass(bool adds) {
    SelectSame(adds, [](const map::MapObject& clicked, const map::MapObject& other) {
        return clicked.GetLeafId() == other.GetLeafId();
    });
}

// Changes the member list alone. The entry in m_groupNumbers is left to the caller, and number
// must be a valid group, as it is not checked here.
void GameWindow::RemoveFromGroup(std::int32_t number, const map::MapObject& object) {
    auto& members = m_groups[static_cast<std::size_t>(number)].Members;
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&object](const map::MapObjectPtr& member) { return member.get() == &object; }),
                  members.end());
}

// Membership is kept twice, as lists in m_groups and as numbers by object id in m_groupNumbers,
// and both must change together. An object belongs to one group at a time. If group 3 holds A and
// B, and B and C are assigned to it, A loses its number and the list becomes B, C.
void GameWindow::AssignGroup(std::int32_t number) {
    if (m_inputLocked || number < 0 || number >= GroupCount || Map().GetSelection().Empty()) {
        return;
    }
    const std::vector<map::MapObjectPtr> selection = Selected();
    for (const map::MapObjectPtr& object : selection) {
        const std::int32_t old = GetGroupNumber(*object);
        // A negative number means no group. Leaving the old list first keeps an object moved from
        // group 2 to group 5 from being recalled by both.
        if (old >= 0) {
            RemoveFromGroup(old, *object);
        }
        m_groupNumbers[object->GetId()] = number;
    }
    Group& group = m_groups[static_cast<std::size_t>(number)];
    for (const map::MapObjectPtr& member : group.Members) {
        if (!HasMember(selection, member.get())) {
            m_groupNumbers.erase(member->GetId());
        }
    }
    group.Members = selection;
}

float GameWindow::GameTime() const { return Mission::Instance().MissionTimer.ScaledSeconds; }

// Looks at the mean position, so objects at x = 10, 20 and 60 give 30. The test for an empty list
// also prevents a division by zero.
void GameWindow::LookAtCentre(const std::vector<map::MapObjectPtr>& objects) {
    if (objects.empty()) {
        return;
    }
    math::vec3 centre(0.0f, 0.0f, 0.0f);
    for (const map::MapObjectPtr& object : objects) {
        centre += object->CurrentState().Transformation.GetPosition();
    }
    centre = centre * (1.0f / static_cast<float>(objects.size()));
    // The mean height is the starting value, and the surface height under the centre replaces it
    // where GetSurfaceHeight supplies one.
    float height = centre.y;
    Map().GetSurfaceHeight(centre, height);
    centre.y = height;
    Mission::Instance().LookAtPoint(centre);
}

void GameWindow::RecallGroup(std::int32_t number) {
    if (m_inputLocked || number < 0 || number >= GroupCount) {
        return;
    }
    Group& group = m_groups[static_cast<std::size_t>(number)];
    if (group.Members.empty()) {
        return;
    }
    // An armed order does not pass to the group: the panel disarms it, stopping the old selection.
    if (m_armedOrder != ArmedNone) {
        if (ButtonsDialog* orders = GetOrdersPanel()) {
            orders->StopAll();
        }
    }
    Map().SetSelection(group.Members);
    UpdateSelectionPanels();
    const float now = GameTime();
    // A second recall within RecallCentreTime also moves the camera. LastRecall is renewed at
    // every recall, so further quick ones keep centring. The clock is the mission's scaled time,
    // not real time.
    if (now - group.LastRecall < RecallCentreTime) {
        LookAtCentre(group.Members);
    }
    group.LastRecall = now;
}

void GameWindow::CenterOnSelection() {
    if (m_inputLocked || Map().GetSelection().Empty()) {
        return;
    }
    LookAtCentre(Selected());
}

void GameWindow::PruneSelection() {
    bool pruned = false;
    for (const map::MapObjectPtr& object : Selected()) {
        if (!IsSelectable(*object)) {
            Map().Select(object, 3);
            pruned = true;
        }
    }
    if (Map().GetSelection().Empty()) {
        ButtonsDialog* orders = GetOrdersPanel();
        if (orders != nullptr && !m_inputLocked) {
            orders->StopAll();
        }
        // An armed bonus target outlives an empty selection; any other armed order is dropped with
        // the last selected object.
        if (m_armedOrder != ArmedBonusTarget) {
            m_armedOrder = ArmedNone;
        }
    }
    // UpdateSelectionPanels refreshes the orders panel as well, so the other branch is needed only
    // when nothing was pruned.
    if (pruned) {
        UpdateSelectionPanels();
    } else {
        UpdateOrdersPanel();
    }
}

void GameWindow::PruneGroups() {
    if (StrategicMap* strategic = GetStrategicMap()) {
        strategic->RemoveDeadButtons();
    }
    for (std::int32_t n = 0; n < GroupCount; ++n) {
        auto& members = m_groups[static_cast<std::size_t>(n)].Members;
        // The test also erases the object's number, which keeps m_groupNumbers in step with the
        // list. Objects that now belong to another player leave just as dead ones do.
        const auto gone = [this](const map::MapObjectPtr& member) {
            if (IsDeadOrDying(*member) || !IsOwn(*member)) {
                m_groupNumbers.erase(member->GetId());
                return true;
            }
            return false;
        };
        members.erase(std::remove_if(members.begin(), members.end(), gone), members.end());
    }
    UpdateOrdersPanel();
}
