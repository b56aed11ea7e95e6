/*
 * Keeps the state of the mission view: the current window, the selection box, the object under the
 * mouse, group numbers, and the marks drawn with the scene. Mouse messages update the client
 * position and the capture, and the hover setters move the highlight flag from one map object to
 * the next. The static tests read an object's flags to decide what may be selected or seen.
 * Destruction follows a fixed order, in which references to map objects are given up before the
 * mission is cleared.
 */
#include "Game/Interface/GameWindow.h"

#include <cstdlib>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringTable.h"
#include "Engine/KeptTextures.h"
#include "Engine/Renderer.h"
#include "Game/Interface/GroundMarks.h"
#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/MapEffects.h"
#include "Game/Interface/MissionResultDialog.h"
#include "Game/Interface/VisualConfirm.h"
#include "Game/GameApplication/GameApplication.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/map/GameMap.h"

namespace {

using Types = objects::GameObjectTypes;

// Set at the end of the constructor, so Current() does not return a window that is still being
// built.
GameWindow* g_current = nullptr;

// Every kind of object the selection may hold: not the null object, alive, selectable by its
// owner, drawn and not riding as cargo.
constexpr std::uint32_t kSelectableFlag = Types::OwnSelectable;
// One of these bits is enough for IsSelectable to refuse an object, while the same bits are among
// those that make IsVisible accept it.
constexpr std::uint32_t kUnselectableFlags = Types::Drawable | Types::Cargo;
constexpr std::uint32_t kVisibleFlags = Types::Visible | Types::Drawable | Types::Cargo;

// Marks drawn with the scene, or null, logged, when they cannot be made.
template <class Marks>
std::unique_ptr<Marks> MakeSceneMarks(const wchar_t* what) {
    try {
        return std::make_unique<Marks>();
    } catch (const std::exception& error) {
        debug::WriteLogLine(std::wstring(what) + L" could not be made: " + common::ToWide(error.what()));
        return nullptr;
    }
}

}  // namespace

void GameWindow::SelectionBox::Reset() {
    X0 = X1 = Y0 = Y1 = 0;
    Objects.clear();
    Active = false;
}

// Both sides must reach the limit, whichever way the mouse was dragged. With a limit of 5, a box
// from (10, 5) to (30, 8) is 20 wide but only 3 high and does not count.
bool GameWindow::SelectionBox::Spans(std::int32_t pixels) const {
    return std::abs(X0 - X1) >= pixels && std::abs(Y0 - Y1) >= pixels;
}

GameWindow::GameWindow()
    : m_mission(Mission::Instance()),
      m_map(map::GameMap::Instance()),
      m_hoverObject(map::GetNullObject()),
      m_hoverObjectInWindow(map::GetNullObject()),
      m_pauseText(common::StringTable::Instance().GetString(PauseTextId)) {
    m_box.Reset();
    s_sentEdgeDirections = 0;
    // The marks draw with the scene: without a renderer there are none, and marks that cannot
    // be made leave the orders unmarked and the units unringed rather than the mission unplayable.
    if (render::g_renderer != nullptr) {
        m_marks = MakeSceneMarks<VisualConfirmContainer>(L"The order marks");
        m_groundMarks = MakeSceneMarks<GroundMarkContainer>(L"The ground marks");
        // A mask that is missing leaves the diagram clear: the texture logs its own failure.
        m_damageEffect = std::make_unique<RegionMaskColoringEffectInstance>();
        m_damageEffect->SetMask(render::LoadKeptTexture(DamageMaskName));
    }
    g_current = this;
}

GameWindow::~GameWindow() {
    m_damageEffect.reset();
    // The recordings of the mission are finished before its world goes.
    GameApplication::Instance().OnMissionEnded();
    m_box.Reset();
    // Id 0 is the shared null object, which is not given the highlight and so needs none removed.
    if (m_hoverObject && m_hoverObject->GetId() != 0) {
        m_hoverObject->SetFlags(Types::Highlighted, false);
    }
    // These references, the groups and the pending order go before m_mission.Clear(), so that this
    // window holds on to no object of a world being taken down.
    m_hoverObject.reset();
    m_hoverObjectInWindow.reset();
    m_groups = {};
    m_groupNumbers.clear();
    m_boxStartSelection.clear();
    m_contextOrder.reset();
    m_mission.Clear();
    m_marks.reset();
    m_groundMarks.reset();
    m_trenchPlanner.Reset();
    DestroyPanels();
    // A window created later may already have taken the place; its entry must survive the end of
    // this one.
    if (g_current == this) {
        g_current = nullptr;
    }
}

GameWindow* GameWindow::Current() { return g_current; }

bool GameWindow::IsSelectable(const map::MapObject& object) {
    return object.GetId() != 0 && (object.GetFlags2() & Types::Alive) != 0 &&
           (object.GetFlags() & kSelectableFlag) != 0 && (object.GetFlags() & kUnselectableFlags) == 0;
}

bool GameWindow::IsOwn(const map::MapObject& object) { return (object.GetFlags2() & Types::Own) != 0; }

bool GameWindow::IsHostile(const map::MapObject& object) { return (object.GetFlags2() & Types::Hostile) != 0; }

bool GameWindow::IsVisible(const map::MapObject& object) {
    return (object.GetFlags() & kVisibleFlags) != 0 && (object.GetFlags() & Types::Removed) == 0;
}

// -1 means that the object belongs to no group.
std::int32_t GameWindow::GetGroupNumber(const map::MapObject& object) const {
    const auto found = m_groupNumbers.find(object.GetId());
    return found == m_groupNumbers.end() ? -1 : found->second;
}

bool GameWindow::MayBeSelected(const map::MapObject& object) {
    const std::int32_t player = object.GetPlayerId();
    // Objects of player 0 pass for everyone, other objects only for the current player.
    return player == 0 || player == managers::GetCurrentPlayer()->Id;
}

void GameWindow::SetView(const math::BaseCamera* camera, float width, float height) {
    m_camera = camera;
    // A width or height of zero or less becomes 1, so the stored size can be divided by.
    m_viewportWidth = width > 0.0f ? width : 1.0f;
    m_viewportHeight = height > 0.0f ? height : 1.0f;
}

void GameWindow::SetMousePosition(float x, float y) {
    const gui::Point client = ScreenToClient(gui::Point(x, y));
    // Compared before the new position is stored, and in client coordinates; two equal positions
    // in a row clear the flag again.
    m_mouseMoved = client.X != m_mouseX || client.Y != m_mouseY;
    m_mouseX = client.X;
    m_mouseY = client.Y;
}

void GameWindow::OnLButtonDown(const gui::Message& /*message*/) {
    gui::WindowManager& manager = gui::WindowManager::Instance();
    // Another window holding the capture is told of the loss before this one takes it; a repeated
    // press while this window holds it skips the notice.
    if (gui::Window* holder = manager.GetCaptureWindow(); holder != nullptr && holder != this) {
        holder->OnCaptureLost();
    }
    SetCapture();
    SetFocus();
}

void GameWindow::OnMouseMove(const gui::Message& message) {
    if (const auto* mouse = message.Get<gui::DefMouseData>()) {
        SetMousePosition(mouse->X, mouse->Y);
    }
}

void GameWindow::ReleaseMouseCapture() {
    gui::WindowManager& manager = gui::WindowManager::Instance();
    // Capture held by another window is left alone. The hover window is worked out afterwards in
    // either case, from the last known position.
    if (manager.GetCaptureWindow() == this) {
        ReleaseCapture();
    }
    manager.UpdateHover(manager.GetLastMousePosition());
}

// Moves the highlight along with the hover: off the old object, then onto the new one. Setting the
// same object again changes nothing, and null or the null object simply ends the highlight.
void GameWindow::SetHoverObject(const map::MapObjectPtr& object) {
    if (object.get() != m_hoverObject.get()) {
        if (m_hoverObject && m_hoverObject->GetId() != 0) {
            m_hoverObject->SetFlags(Types::Highlighted, false);
        }
        if (object && object->GetId() != 0) {
            object->SetFlags(Types::Highlighted, true);
        }
        m_hoverObject = object;
    }
}

void GameWindow::SetHoverObjectInWindow(const map::MapObjectPtr& object) {
    SetHoverObject(object);
    // Null is replaced by the null object here, whereas m_hoverObject may really become null,
    // which is why its users test the pointer before the id.
    m_hoverObjectInWindow = object ? object : map::GetNullObject();
}

void GameWindow::NotifyTopLevel(int code) {
    gui::Message message;
    message.Type = gui::MsgNotify;
    message.Code = code;
    message.Id = ControlId;
    GetTopLevel()->SendMessage(message);
}

void GameWindow::Cancel() {
    CancelBoxSelection();
    // ShowChat(false) also drops the focus, activates this window and updates the hover window.
    if (GetChat() != nullptr) {
        ShowChat(false);
    } else {
        KillKeyboardFocus();
        gui::WindowManager& manager = gui::WindowManager::Instance();
        manager.UpdateHover(manager.GetLastMousePosition());
    }
    // Sent last, when the box, the chat and the focus are already settled, so the top-level window
    // reacts to the finished state.
    NotifyTopLevel(NotifyCancel);
}
