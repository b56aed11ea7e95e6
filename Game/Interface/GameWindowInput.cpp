// The game window's input actions: the bindings it registers while active and while hovered, and
// what each action id does with the selection, the groups, the camera and the debug switches.

#include <algorithm>

#include "BaseComponents/Log.h"
#include "BaseComponents/Trace.h"
#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameObjectCast.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MinimapDialog.h"
#include "Game/Interface/StatisticDialog.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace {

// Connects input bindings to what the game window does. Activation registers the key bindings and
// hovering the mouse bindings, each remembered in its own Registration so that it can be removed
// without touching the other. ProcessInput then walks the queued actions and passes them to
// HandleAction, which checks the armed order, edge scrolling, camera lock and input lock as each
// action needs. A handled action leaves the list; others stay in it. The cursor methods at the end
// serve both the hover changes and the camera modes.
input::UserInput* Input() { return GameApplication::Instance().GetInput(); }

// The armed order whose button a hot key presses.
std::int32_t HotKeyOrder(std::int32_t id) {
    // The default stands for 203, the one id HandleAction passes here that has no case of its own.
    switch (id) {
        case 185: return GameWindow::ArmedMove;
        case 186: return GameWindow::ArmedFire;
        case 187: return GameWindow::ArmedAssault;
        case 188: return GameWindow::ArmedGroundAttack;
        case 189: return GameWindow::ArmedRotate;
        case 195: return GameWindow::ArmedMine;
        case 220: return GameWindow::ArmedBinoculars;
        case 196: return GameWindow::ArmedHealth;
        case 197: return GameWindow::ArmedRepair;
        case 202: return GameWindow::ArmedRefuel;
        default: return GameWindow::ArmedSupply;
    }
}

}  // namespace

// Bindings are removed by action id, so whoever adds one must also push its id into Ids. The list
// is emptied even when there is no input object, and a second call then does nothing.
void GameWindow::Registration::RemoveAll() {
    if (input::UserInput* input = Input(); input != nullptr) {
        for (const std::int32_t id : Ids) {
            input->RemoveBindings(id);
        }
    }
    Ids.clear();
}

void GameWindow::OnActivate() {
    debug::trace(L"GameWindow:: OnActivate\n");
    input::UserInput* input = Input();
    if (input == nullptr) {
        return;
    }
    // A second activation replaces the bindings rather than doubling them.
    RemoveKeyBindings();
    GameProfile& profile = GameApplication::Instance().GetProfile();
    const BindingTable scheme = SchemeBindings(profile.KeyboardSheme);
    for (const input::UserInput::ActionBinding& row : scheme) {
        m_keyBindings.Ids.push_back(row.ActionId);
    }
    input->AddBindings(scheme.data(), scheme.data() + scheme.size());
    // The player's own keys are added on top of the scheme's, and their ids join the same list so
    // that deactivation removes both kinds.
    for (const PlayerInput::PlayerAction& action : profile.PlayerDefinedKeys.Actions) {
        m_keyBindings.Ids.push_back(action.ActionId);
        input->AddBinding(action.ActionId, action.ActionString);
    }
}

void GameWindow::OnDeactivated() { RemoveKeyBindings(); }

void GameWindow::RemoveKeyBindings() { m_keyBindings.RemoveAll(); }

void GameWindow::SetHover(bool hover) {
    gui::Window::SetHover(hover);
    m_statisticsShowsNothing = false;
    // What lies under the pointer is no longer the window's to describe, with or without the
    // application's input.
    if (!hover) {
        m_hoverObjectInWindow = map::GetNullObject();
        if (StatisticDialog* statistics = GetStatisticsPanel()) {
            statistics->Update(m_hoverObjectInWindow);
        }
    }
    input::UserInput* input = Input();
    if (input == nullptr) {
        return;
    }
    // Removing first means that a repeated hover call doesn't register the mouse bindings twice.
    // It also does the whole removal when the pointer leaves.
    m_mouseBindings.RemoveAll();
    if (hover) {
        const BindingTable mouse = MouseBindings();
        for (const input::UserInput::ActionBinding& row : mouse) {
            m_mouseBindings.Ids.push_back(row.ActionId);
        }
        input->AddBindings(mouse.data(), mouse.data() + mouse.size());
        return;
    }
    // Reached only when the pointer has left: the cursor, edge scrolling, the unreachable mark and
    // the trench plan all belong to hovering and are dropped together.
    SelectCursor(0);
    ResetEdgeScrolling();
    RefreshCursor();
    m_pointUnreachable = false;
    DropTrenchPlan();
}

void GameWindow::ProcessInput(std::list<input::GameAction>& actions) {
    AnnouncePlayersWhoLeft();
    // The base window sees the actions first, so the loop below works on what it leaves in the
    // list.
    gui::Window::ProcessInput(actions);
    const bool playback = network::Network::Instance().IsPlayingBack();
    for (auto it = actions.begin(); it != actions.end();) {
        const std::uint16_t id = it->ID;
        // A replay played back handles only Pause, the paths switch and Cancel.
        const bool replayed = id == 122 || id == 124 || id == 127;
        if ((!playback || replayed) && HandleAction(*it)) {
            // erase returns the element after the removed one, so the iterator must not be
            // advanced as well.
            it = actions.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns true for every id it knows, even when a lock or mode keeps the action from doing
// anything, so a refused key is still consumed. False is returned only for an unknown id.
bool GameWindow::HandleAction(const input::GameAction& action) {
    const std::int32_t id = action.ID;
    // Most selection, group and bookmark actions need this: no order waiting for its target and no
    // edge scroll under way.
    const bool free = m_armedOrder == 0 && !m_edgeScrolling;
    const bool cameraFree = !m_mission.CameraLocked;
    const bool unlocked = !m_inputLocked;
    const bool debug = GameApplication::Instance().IsDebugDrawing();
    // Group and bookmark rows run 1-9, then 0.
    const auto digit = [id](std::int32_t first) { return (id - first + 1) % GroupCount; };
    // Switches the bit over on each press, but only while debug drawing is on; otherwise the key
    // is consumed without effect.
    const auto flip = [this, debug](std::uint32_t bit) {
        if (debug) {
            m_objectDebugSwitches ^= bit;
        }
    };
    switch (id) {
        case 107:
        case 108:
            // The two ids share one method and differ only in the flag, which is true for 108. The
            // pairs 109/110 and 113/114 work the same way.
            if (free) {
                SelectSameTag(id == 108);
            }
            return true;
        case 109:
        case 110:
            if (free) {
                SelectSameClass(id == 110);
            }
            return true;
        case 111:
            // While an order is armed or the screen edge is scrolling, this action cancels instead
            // of changing the selection.
            if (m_armedOrder != 0 || m_edgeScrolling) {
                CancelArmedOrder();
            } else {
                ClickSelect();
            }
            return true;
        case 112:
            if (free) {
                ToggleClickSelect();
            }
            return true;
        case 113:
        case 114:
            if (free) {
                BeginBoxSelection(id == 114);
            }
            return true;
        case 115:
            // Unlike the start of a box, its end and its updates don't test edge scrolling, so a
            // drag that reaches the screen edge can still grow and be finished.
            if (m_armedOrder == 0) {
                EndBoxSelection();
            }
            return true;
        case 116:
            if (m_armedOrder == 0) {
                UpdateBoxSelection();
            }
            return true;
        case 117: OnRightClick(m_pickedPoint); return true;
        case 118:
            if (!m_edgeScrolling) {
                // With no order armed, a queued context order goes to the picked point, provided
                // the pick is valid.
                if (m_armedOrder != ArmedNone) {
                    ExecuteArmedOrderQueued();
                } else if (m_pickedPointValid) {
                    IssueContextOrder(m_pickedPoint, 1);
                }
            }
            return true;
        case 119: IssueScatterMove(m_pickedPoint); return true;
        case 206: IssueGroundAttack(m_pickedPoint, 0); return true;
        case 207: IssueRotate(m_pickedPoint, 0); return true;
        case 120: CancelArmedOrder(); return true;
        case 122: TogglePauseForAll(); return true;
        case 123:
            if (debug) {
                m_pathGridDrawing = !m_pathGridDrawing;
            }
            return true;
        case 124: flip(DebugSwitchPaths); return true;
        case 127: Cancel(); return true;
        case 168:
            // Drag panning is a small state machine on m_mouseMode: 168 enters mode 2 only from 0,
            // 169 pans only in mode 2, and 170 leaves only mode 2. It therefore can't cut short
            // the mode 1 set by 181. A mode other than 0 also holds back edge scrolling.
            if (cameraFree && m_mouseMode == 0) {
                m_mouseMode = 2;
            }
            return true;
        case 169:
            if (cameraFree && m_mouseMode == 2) {
                PanCamera(static_cast<float>(action.MPosX), static_cast<float>(action.MPosY),
                          static_cast<float>(action.AxisX), static_cast<float>(action.AxisY));
            }
            return true;
        case 170:
            if (cameraFree && m_mouseMode == 2) {
                m_mouseMode = 0;
            }
            return true;
        case 171:
        case 173:
        case 175:
        case 177:
            if (cameraFree && unlocked) {
                // Gives the same direction bits as the edge handler: 171 is 4, 173 is 8, 175 is 16
                // and 177 is 32.
                StartCameraScroll(4 << ((id - 171) / 2));
            }
            return true;
        case 172:
        case 174:
        case 176:
        case 178:
            if (cameraFree && unlocked) {
                // Each stop id is one above its start id, so 172 clears the 4 that 171 set and 178
                // clears the 32 of 177.
                StopCameraScroll(4 << ((id - 172) / 2));
            }
            return true;
        case 179:
            if (cameraFree) {
                // Two axes feed one zoom amount, the second reversed and at a third of its
                // strength: AxisZ 0 with AxisLY 30 gives -10.
                ZoomCamera(action.AxisZ - action.AxisLY / 3, CameraStep);
            }
            return true;
        case 180:
            if (cameraFree) {
                RotateCamera(action.AxisX, action.AxisY, CameraStep);
            }
            return true;
        case 181:
            if (cameraFree && unlocked) {
                // Mode 1 makes OnEdgeMouseMove reset and return early, so edge scrolling can't
                // start until 182 puts the mode back to 0.
                m_mouseMode = 1;
                SelectCursor(14);
                m_mission.UpdateView();
            }
            return true;
        case 182:
            if (cameraFree && unlocked) {
                m_mouseMode = 0;
                RefreshPick();
            }
            return true;
        case 185: case 186: case 187: case 188: case 189: case 195: case 220:
        case 196: case 197: case 202: case 203:
            // A hot key presses the panel's button rather than arming the order itself. Without a
            // panel, with input locked or with nothing selected, no button is pressed.
            if (ButtonsDialog* orders = GetOrdersPanel(); orders != nullptr && unlocked && !m_map.GetSelection().Empty()) {
                orders->PressOrder(HotKeyOrder(id));
            }
            // The order buttons that aim at the ground show their cursor at once.
            if (id < 196 || id == 220) {
                RefreshPick();
            }
            return true;
        case 194: case 201: case 198: case 200:
            // These act through the panel at once and, unlike the order keys above, don't test for
            // a selection here. Both 194 and 201 end in Unload(0).
            if (ButtonsDialog* orders = GetOrdersPanel(); orders != nullptr && unlocked) {
                if (id == 198) {
                    orders->SearchMines();
                } else if (id == 200) {
                    orders->StopAll();
                } else {
                    orders->Unload(0);
                }
            }
            RefreshPick();
            return true;
        case 218: case 219:
            if (ButtonsDialog* orders = GetOrdersPanel()) {
                orders->QueueFlag = id == 218 ? 1 : 0;
            }
            return true;
        case 199: return true;
        case 204:
            if (cameraFree) {
                // Pans from axis values without entering mouse mode 2. Both are negated, so the
                // ground moves against the axis.
                PanCamera(static_cast<float>(action.MPosX), static_cast<float>(action.MPosY),
                          static_cast<float>(-action.AxisLX), static_cast<float>(-action.AxisLY));
            }
            return true;
        case 205:
            if (cameraFree) {
                RotateCamera(-action.AxisLX, action.AxisLY, CameraStep);
            }
            return true;
        case 209:
            if (MinimapDialog* minimap = GetMinimap()) {
                minimap->ToggleWholeMap();
            }
            return true;
        case 210:
            if (debug && m_hoverObject) {
                // The cast gives null for a map object that isn't a game object, so such a hover
                // is ignored.
                if (GameObjectCast cast; objects::GameObject* object = cast(*m_hoverObject)) {
                    object->ScriptDebug();
                }
            }
            return true;
        case 211:
            if (debug) {
                GameObjectCast cast;
                for (const map::MapObjectPtr& selected : Selected()) {
                    if (objects::GameObject* object = cast(*selected)) {
                        object->ScriptDebug();
                    }
                }
            }
            return true;
        case 212: flip(DebugSwitchB); return true;
        case 213: flip(DebugSwitchX); return true;
        case 214: flip(DebugSwitchF); return true;
        case 215:
            if (debug) {
                debug::WriteLogLine(L"-=\\|/=- Sounds now playng -=\\|/=-");
                for (const std::wstring& line : sound::SoundManager::Instance().DumpSounds()) {
                    debug::WriteLogLine(line);
                }
            }
            return true;
        case 216: CenterOnSelection(); return true;
        default: break;
    }
    // The ten ids map to digits through the remainder: 128 gives 1, 136 gives 9, and 137 gives 10
    // % 10 = 0. The three ranges below use the same layout.
    if (id >= 128 && id <= 137) {
        if (free) {
            AssignGroup(digit(128));
        }
        return true;
    }
    // Recalling isn't held back by an armed order or edge scrolling, whereas assigning a group is.
    if (id >= 138 && id <= 147) {
        RecallGroup(digit(138));
        return true;
    }
    // The input lock isn't tested here because SaveCameraBookmark and RestoreCameraBookmark refuse
    // by themselves while it is on.
    if (id >= 148 && id <= 157) {
        if (free) {
            SaveCameraBookmark(digit(148));
        }
        return true;
    }
    if (id >= 158 && id <= 167) {
        if (free) {
            RestoreCameraBookmark(digit(158));
        }
        return true;
    }
    // Leaves the action in ProcessInput's list.
    return false;
}

// The id is remembered even when there is no renderer to show it.
void GameWindow::SelectCursor(std::int32_t id) {
    m_cursorId = id;
    if (render::g_renderer != nullptr) {
        render::g_renderer->GetSystemCursor().Select(id);
    }
}

// Over this window UpdateCursor decides. Elsewhere the cursor goes back to 0, except over the
// minimap, where it is left as it is.
void GameWindow::RefreshCursor() {
    if (gui::WindowManager::Instance().GetHoverWindow() == this) {
        UpdateCursor();
    } else if (!IsPointerOverMinimap()) {
        SelectCursor(0);
    }
}
