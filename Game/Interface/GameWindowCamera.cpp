// The game window's camera control: the camera records it posts for keys, the wheel, the mouse
// and the screen edges, and the ten camera bookmarks.

#include "BaseComponents/math/Plane.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "Network/Network.h"

namespace {

// Turns camera input into command records posted to the mission, and refreshes the pick afterwards
// because what lies under the pointer may have changed. Scrolling is a start and stop pair keyed
// by direction bits, while zoom, rotation and pan post one record per call. Edge scrolling
// compares the pointer's edge with the directions last sent and posts only the difference.
// Bookmarks bypass the records: they copy the main camera's vectors and later set them directly on
// the mission.
constexpr std::int32_t kScroll = 1;
constexpr std::int32_t kZoom = 3;
constexpr std::int32_t kRotate = 4;
constexpr std::int32_t kPan = 6;

// The ground plane the pan drags, at height 0.
const math::plane kGroundPlane(math::vec3(0.0f, 0.0f, 0.0f), math::vec3(0.0f, 1.0f, 0.0f));

}  // namespace

// The direction bits last posted by the edge handler. Being static, it is shared by all game
// windows.
std::int32_t GameWindow::s_sentEdgeDirections = 0;

void GameWindow::PostCameraRecord(std::int32_t type, std::int32_t objectId, std::int32_t argument, float x, float y,
                                  float z) {
    m_mission.PostCommand(objects::MakeCommandRecord(type, objectId, argument, 0, math::vec3(x, y, z)));
}

// The argument 1 starts the given directions and 0 in StopCameraScroll ends them. Neither method
// tests the input lock; the key actions and the edge handler do so before calling.
void GameWindow::StartCameraScroll(std::int32_t bits) {
    PostCameraRecord(kScroll, bits, 1, 0, 0, 0);
    RefreshPick();
}

void GameWindow::StopCameraScroll(std::int32_t bits) {
    PostCameraRecord(kScroll, bits, 0, 0, 0, 0);
    RefreshPick();
}

void GameWindow::ZoomCamera(std::int32_t amount, float step) {
    if (m_inputLocked) {
        return;
    }
    PostCameraRecord(kZoom, 0, amount, step, 0, 0);
    m_mission.UpdateView();
    m_mission.UpdateView();
    RefreshPick();
}

void GameWindow::RotateCamera(std::int32_t horizontal, std::int32_t vertical, float step) {
    if (m_inputLocked) {
        return;
    }
    // The record has no fields of its own for rotation, so the object id slot carries the
    // horizontal amount and x carries the step.
    PostCameraRecord(kRotate, horizontal, vertical, step, 0, 0);
    RefreshPick();
}

void GameWindow::PanCamera(float x, float y, float dx, float dy) {
    if (m_inputLocked || m_camera == nullptr) {
        return;
    }
    const gui::Point client = ScreenToClient(gui::Point(x, y));
    math::vec3 first;
    math::vec3 second;
    // Both rays must meet the ground plane, otherwise there is no distance to pan by and nothing
    // is posted. The second ray goes through the point the pointer came from.
    if (!kGroundPlane.IntersectRay(first, PickRay(client.X, client.Y)) ||
        !kGroundPlane.IntersectRay(second, PickRay(client.X - dx, client.Y - dy))) {
        return;
    }
    // Old ground point minus new one, so the ground follows the pointer. A drag from ground x 10
    // to 12 moves the camera by -2.
    const math::vec3 move = second - first;
    PostCameraRecord(kPan, 0, 0, move.x, move.y, move.z);
    RefreshPick();
}

void GameWindow::SaveCameraBookmark(std::int32_t n) {
    if (m_inputLocked || n < 0 || n >= GroupCount) {
        return;
    }
    const map::MapCamera& camera = m_mission.MainCamera;
    // Overwrites an earlier bookmark in the slot. The final true marks it Valid, which
    // RestoreCameraBookmark requires.
    m_bookmarks[static_cast<std::size_t>(n)] = CameraBookmark{camera.Eye, camera.Dir, camera.Up, true};
    RefreshPick();
}

void GameWindow::RestoreCameraBookmark(std::int32_t n) {
    // The range tests must stay ahead of the Valid test, which already indexes the array with n.
    if (m_inputLocked || n < 0 || n >= GroupCount || !m_bookmarks[static_cast<std::size_t>(n)].Valid) {
        return;
    }
    const CameraBookmark& mark = m_bookmarks[static_cast<std::size_t>(n)];
    m_mission.SetCameraView(mark.Eye, mark.Direction, mark.Up);
    RefreshPick();
}

void GameWindow::SetEdgeScrollingEnabled(bool enabled) {
    m_edgeScrollingEnabled = enabled;
    // Disabling clears the edge state at once; enabling takes effect with the next pointer move.
    if (!enabled) {
        ResetEdgeScrolling();
    }
}

void GameWindow::ResetEdgeScrolling() {
    m_edgeScrolling = false;
    m_scrollX = m_scrollY = 0;
    RefreshCursor();
}

void GameWindow::OnEdgeMouseMove(float screenX, float screenY) {
    if (network::Network::Instance().IsPlayingBack()) {
        return;
    }
    const gui::Point point = ScreenToClient(gui::Point(screenX, screenY));
    const float x = point.X;
    const float y = point.Y;
    // Compared with the previous event, then stored before the early return below, so moves that
    // are refused still update the last position.
    const bool moved = x != m_lastEdgeX || y != m_lastEdgeY;
    m_lastEdgeX = x;
    m_lastEdgeY = y;
    if (m_mouseMode != 0 || !moved || !m_edgeScrollingEnabled || m_inputLocked) {
        ResetEdgeScrolling();
        return;
    }
    const gui::Rect area = GameApplication::Instance().GetClientArea();
    const float left = area.Left;
    const float top = area.Top;
    const float right = area.Right;
    const float bottom = area.Bottom;
    const bool nearTop = y < top + EdgeCorner;
    const bool nearBottom = y > bottom - EdgeCorner;
    const bool nearLeft = x < left + EdgeCorner;
    const bool nearRight = x > right - EdgeCorner;
    // {directions, cursor} of the edge the pointer rests on.
    std::int32_t directions = 0;
    std::int32_t cursor = 0;
    const auto corner = [&](bool first, std::int32_t d1, std::int32_t c1, bool second, std::int32_t d2,
                            std::int32_t c2, std::int32_t d, std::int32_t c) {
        // The first corner wins over the second, and the plain edge is used when the pointer is
        // near neither.
        directions = first ? d1 : second ? d2 : d;
        cursor = first ? c1 : second ? c2 : c;
    };
    // Bit 4 is left, 8 right, 16 top and 32 bottom, so the upper right corner is 8 + 16 = 24. The
    // side strips are tested before the top and bottom ones, but a corner gives the same pair from
    // either.
    if (x > right - EdgeWidth && x <= right) {
        corner(nearTop, 24, 10, nearBottom, 40, 11, 8, 9);
    } else if (x >= left && x < left + EdgeWidth) {
        corner(nearTop, 20, 12, nearBottom, 36, 13, 4, 8);
    } else if (y >= top && y < top + EdgeWidth) {
        corner(nearLeft, 20, 12, nearRight, 24, 10, 16, 6);
    } else if (y > bottom - EdgeWidth && y <= bottom) {
        corner(nearLeft, 36, 13, nearRight, 40, 11, 32, 7);
    }
    if (directions == 0) {
        ResetEdgeScrolling();
    } else {
        m_edgeScrolling = true;
        m_scrollX = (directions & 4) != 0 ? 1 : (directions & 8) != 0 ? -1 : 0;
        m_scrollY = (directions & 16) != 0 ? 1 : (directions & 32) != 0 ? -1 : 0;
        SelectCursor(cursor);
    }
    if (directions != s_sentEdgeDirections) {
        if (directions != 0) {
            StartCameraScroll(directions);
        }
        // Only directions no longer wanted are stopped. Going from 24 to 8 starts 8 and stops 24 &
        // ~8 = 16, so the sideways scroll carries on.
        if (const std::int32_t dropped = s_sentEdgeDirections & ~directions; dropped != 0) {
            StopCameraScroll(dropped);
        }
        s_sentEdgeDirections = directions;
    }
}

void GameWindow::MouseMoveSlot::Register(bool shown) {
    gui::WindowManager* manager = gui::WindowManager::Live();
    if (manager == nullptr) {
        return;
    }
    if (shown) {
        manager->SetSpecialMouseMoveHandler(Handler);
    } else if (manager->GetSpecialMouseMoveHandler() == Handler) {
        manager->SetSpecialMouseMoveHandler(nullptr);
    }
}
