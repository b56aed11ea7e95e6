/*
 * Shows the minimap's square view and turns clicks on it into camera moves and orders. Initialize
 * builds the projection, without which Draw and the clicks do nothing. Each frame then walks the
 * live objects, sends their positions through the projection to view points in 0..1, and lets
 * Pixel place those on the screen. The whole-map mode also refills the cell grid from scratch
 * every frame, while the local mode leaves it alone. Two timers advance the click marker's picture
 * and stamp the pings' start time, and drawing reads both. Depths come from the layer numbers that
 * AssignZOrder hands out.
 */
#include "Game/Interface/TacticalMapWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/KeptTextures.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MapViewDrawing.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/map/GameMap.h"

namespace {

using Types = objects::GameObjectTypes;

// The layers, nearest first.
enum Layer : int { LayerFront, LayerArrow, LayerCross, LayerDot, LayerMap, LayerBack };

// Both edges count as inside, so a coordinate of exactly 1.0 passes and reaches the grid's CellOf;
// a NaN fails the comparisons and is left out.
bool Inside(const gui::Point& p) { return p.X >= 0.0f && p.X <= 1.0f && p.Y >= 0.0f && p.Y <= 1.0f; }

bool IsVisible(const map::MapObject& object) { return GameWindow::IsVisible(object); }

bool IsDeadOrDying(const map::MapObject& object) { return (object.GetFlags() & (Types::Dead | Types::Dying)) != 0; }

// How an object shows on the map, by its relation to the current player.
struct Mark {
    enum Shape { None, Dot, Cross } Shape = None;
    std::uint32_t Colour = 0;
    // The grid's mark of its cell, 0 for none.
    std::uint32_t Cell = 0;
};

// The order of the tests decides: a strategic object is a cross even when it is the player's own,
// yet it still carries the cell mark of its side. A default Mark means nothing is drawn and no
// cell is tinted.
Mark MarkOf(const map::MapObject& object, bool wholeMap) {
    const std::uint32_t relation = object.GetFlags2();
    const bool own = (relation & Types::Own) != 0;
    const bool enemy = GameWindow::IsHostile(object);
    // Own is tested before enemy, so an object that is both counts as the player's.
    const std::uint32_t cell = own ? MapCellGrid::FirstMark : (enemy ? MapCellGrid::SecondMark : 0u);
    if ((object.GetFlags() & Types::Strategic) != 0) {
        // The whole map needs no death test here, because DrawWholeMapObjects drops dead and dying
        // objects before it calls MarkOf.
        if (!IsVisible(object) || (!wholeMap && IsDeadOrDying(object))) {
            return {};
        }
        return {Mark::Cross, TacticalMapWindow::StrategicColour, cell};
    }
    if (own) {
        return {Mark::Dot, TacticalMapWindow::OwnColour, cell};
    }
    if (enemy) {
        // An unseen enemy loses its cell mark along with its dot; otherwise the tinted grid would
        // give away where it stands.
        return IsVisible(object) ? Mark{Mark::Dot, TacticalMapWindow::EnemyColour, cell} : Mark{};
    }
    if (wholeMap) {
        return {Mark::Dot, TacticalMapWindow::OtherWholeMapColour, 0};
    }
    return IsDeadOrDying(object) ? Mark{} : Mark{Mark::Dot, TacticalMapWindow::OtherColour, 0};
}

// The point of the map's image that shows a ground point.
gui::Point ImagePoint(const math::vec3& p, float mapSize) {
    // The world's origin lies at the image's centre, and z is flipped because v grows downwards.
    // On a map 1024 wide, x = 256 and z = 256 give u = 0.75 and v = 0.25.
    return gui::Point(p.x / mapSize + 0.5f, 0.5f - p.z / mapSize);
}

}  // namespace

TacticalMapWindow::TacticalMapWindow()
    : m_mapEffect(std::make_unique<MiniMapEffectInstance>()),
      m_cellEffect(std::make_unique<StrategicMiniMapEffectInstance>()),
      m_markerEffect(std::make_unique<gui::TextureEffectSpecialAlphaInstance>()) {}

TacticalMapWindow::~TacticalMapWindow() = default;

int TacticalMapWindow::GridSide(float mapSize) {
    // A corrupt or huge map size must not make a grid of any size.
    const float n = std::floor(mapSize / CellSize + 0.5f);
    // The size is rounded to the nearest number of cells: 1300 gives 2.54 and so 3, 200 gives 0
    // and is raised to 1, 40000 gives 78 and is cut to 64. The limit is applied while the value is
    // still a float, since casting one beyond int's range is undefined; a NaN fails the test and
    // gives 1.
    return n >= 1.0f ? static_cast<int>(std::min(n, static_cast<float>(MaxCells))) : 1;
}

void TacticalMapWindow::Initialize(GameWindow* gameWindow) {
    m_gameWindow = gameWindow;
    m_markerTexture.reset();
    m_greenCircle = render::LoadKeptTexture(GreenCircle);
    m_redCircle = render::LoadKeptTexture(RedCircle);
    // A repeated Initialize must end the earlier timer first, or it would go on running with its
    // id lost. The ping timer below is treated alike.
    if (m_markerTimer != -1) {
        KillTimer(m_markerTimer);
    }
    m_markerTimer = SetTimer(MarkerStep);
    m_pingTexture = render::LoadKeptTexture(PingTexture);
    m_markerEffect->Texture = m_pingTexture;
    if (m_pingTimer != -1) {
        KillTimer(m_pingTimer);
    }
    m_pingTimer = SetTimer(mapview::PingInterval);
    // A start time left from an earlier run is dropped; the ping timer or RestartPing sets the
    // next one.
    m_pingStart = -1.0f;
    m_projection = std::make_unique<MapViewProjection>(MapViewProjection::ModeLocal);
    // Both effects take their image from the projection just made, so these calls have to follow
    // every replacement of it.
    m_mapEffect->SetTexture(m_projection->GetMapImage());
    m_cellEffect->SetTexture(m_projection->GetMapImage());
    m_arrowTexture = render::LoadKeptTexture(ArrowTexture);
    m_grid.Resize(GridSide(m_projection->GetMapSize()));
    // Brings m_wholeMap back in line with the new local projection, so a whole map chosen earlier
    // does not carry over.
    SetWholeMap(0);
    ReadGridSettings();
}

void TacticalMapWindow::ReadGridSettings() {
    mapview::ReadGridSettings(m_gridColour, m_gridPattern, DefaultGridPattern);
}

void TacticalMapWindow::SetWholeMap(std::int32_t wholeMap) {
    // The flag and the projection's Mode must change together: Draw picks its branch by the flag,
    // while points are converted under the Mode. Before Initialize the flag alone is kept.
    m_wholeMap = wholeMap;
    if (m_projection) {
        m_projection->Mode = wholeMap != 0 ? MapViewProjection::ModeWholeMap : MapViewProjection::ModeLocal;
    }
}

int TacticalMapWindow::AssignZOrder(int next) {
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        // The index is the Layer enumerator, so the array's size and the enum must agree. With
        // next = 10 the layers get 10 to 15 and the window itself starts from 16.
        m_layers[i] = next + static_cast<int>(i);
    }
    return gui::Window::AssignZOrder(next + static_cast<int>(m_layers.size()));
}

gui::Point TacticalMapWindow::Pixel(const gui::Point& view) const {
    const gui::Rect& r = GetScreenRect();
    // The offset is truncated, not the sum, which keeps marks on whole pixels from the window's
    // corner. With Left = 100, a width of 150 and X = 0.335, the offset 50.25 becomes 50 and the
    // result is 150.
    return gui::Point(r.Left + static_cast<float>(math::TruncateToInt32((r.Right - r.Left) * view.X)),
                      r.Top + static_cast<float>(math::TruncateToInt32((r.Bottom - r.Top) * view.Y)));
}

void TacticalMapWindow::Draw(float step) {
    if (!m_projection) {
        return;
    }
    // The whole map's cells cover a square view with the map's image: an opaque image leaves
    // nothing of the black back and the image under them to see.
    const gui::Rect& r = GetScreenRect();
    if (m_wholeMap == 0 || r.Width() != r.Height() || !m_projection->IsMapImageOpaque()) {
        gui::WindowManager::Instance().GetQuadBatcher().AddRect(r, Depth(LayerBack, step), BackgroundColour);
        DrawMapImage(step);
    }
    if (m_wholeMap != 0) {
        DrawWholeMapObjects(step);
    } else {
        DrawLocalObjects(step);
    }
    DrawOutline(step);
    DrawClickMarker(step);
    // This has to come before the arrow, which looks up its objective in the positions refreshed
    // here.
    DrawObjectivePings(step);
    DrawTrackedArrow(step);
}

void TacticalMapWindow::DrawObjectivePings(float step) {
    m_drawnPings = 0;
    // Refreshed ahead of the early return, so that the arrow has current positions even when no
    // ping picture is due.
    m_positions.Refresh();
    const int picture = mapview::PingPicture(m_pingStart, mapview::GameClockNow());
    if (picture < 0) {
        return;
    }
    for (const mapview::ObjectivePositions::Entry& entry : m_positions.Get()) {
        if (entry.Objective->State != scripts::MissionObjective::Active || !entry.HasPosition) {
            continue;
        }
        const gui::Point view = m_projection->WorldToView(entry.Position);
        if (view.X < 0.0f || view.X > 1.0f || view.Y < 0.0f || view.Y > 1.0f) {
            continue;
        }
        mapview::DrawPing(m_markerEffect.get(), Pixel(view), 16.0f, picture, Depth(LayerFront, step));
        ++m_drawnPings;
    }
}

void TacticalMapWindow::DrawTrackedArrow(float step) {
    // Cleared first, so each early return below reports no arrow; m_arrow then still holds the
    // corners of the last one drawn.
    m_hasArrow = false;
    if (m_gameWindow == nullptr) {
        return;
    }
    const scripts::MissionObjective* tracked = m_gameWindow->GetTrackedObjective().get();
    const mapview::ObjectivePositions::Entry* entry = m_positions.Find(tracked);
    if (tracked == nullptr || tracked->State != scripts::MissionObjective::Active || entry == nullptr ||
        !entry->HasPosition) {
        return;
    }
    const gui::Point view = m_projection->WorldToView(entry->Position);
    float a = view.X - 0.5f;
    float b = view.Y - 0.5f;
    // An objective strictly inside the view needs no arrow. One exactly on the border passes this
    // test as well as the ping's, so it can show both.
    if (std::fabs(a) < 0.5f && std::fabs(b) < 0.5f) {
        return;
    }
    const float length = std::sqrt(a * a + b * b);
    if (length <= math::Epsilon) {
        a = 0.0f;
        b = 0.0f;
    } else {
        a /= length;
        b /= length;
    }
    // Dividing by the larger component pushes the direction out to the border of the square. For a
    // view point of (1.5, 0.75) the offset is (1, 0.25), so ka = 1 and kb = 0.25: the tip sits on
    // the right edge, 0.625 of the way down.
    const float m = std::max(std::fabs(a), std::fabs(b));
    const gui::Rect& r = GetScreenRect();
    const float ka = m > 0.0f ? a / m : 0.0f;
    const float kb = m > 0.0f ? b / m : 0.0f;
    const gui::Point tip(r.Left + (ka + 1.0f) * (r.Right - r.Left) * 0.5f, r.Top + (kb + 1.0f) * (r.Bottom - r.Top) * 0.5f);
    // The two base corners lie 8 pixels back from the tip and 8 to either side. Pointing right,
    // with a = 1 and b = 0, they are (-8, -8) and (-8, +8) from the tip.
    m_arrow = {tip, gui::Point(tip.X - 8.0f * a + 8.0f * b, tip.Y - 8.0f * b - 8.0f * a),
               gui::Point(tip.X - 8.0f * a - 8.0f * b, tip.Y - 8.0f * b + 8.0f * a)};
    // The tip goes in the middle here, unlike in m_arrow, to pair it with the texture's centre in
    // uvs.
    const gui::Point points[3] = {m_arrow[1], m_arrow[0], m_arrow[2]};
    const gui::Point uvs[3] = {gui::Point(0.0f, 1.0f), gui::Point(0.5f, 0.5f), gui::Point(1.0f, 1.0f)};
    gui::WindowManager::Instance().GetQuadBatcher().AddTexturedTriangle(points, Depth(LayerArrow, step), m_arrowTexture,
                                                                        uvs);
    m_hasArrow = true;
}

void TacticalMapWindow::RestartPing() {
    if (m_pingTimer == -1) {
        return;
    }
    // Timer and start time are reset together, so the next timed ping comes a full interval after
    // this one. Before Initialize there is no timer and the call does nothing.
    ResetTimer(m_pingTimer, mapview::PingInterval);
    m_pingStart = mapview::GameClockNow();
}

void TacticalMapWindow::DrawMapImage(float step) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const gui::Rect& r = GetScreenRect();
    const float z = Depth(LayerMap, step);
    if (m_wholeMap != 0) {
        // The whole image is shown upright, so the corners' texture coordinates are fixed; the two
        // triangles share the diagonal from top right to bottom left.
        const gui::Point first[3] = {{r.Right, r.Top}, {r.Left, r.Bottom}, {r.Left, r.Top}};
        const gui::Point firstUv[3] = {{1, 0}, {0, 1}, {0, 0}};
        const gui::Point second[3] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
        const gui::Point secondUv[3] = {{1, 0}, {1, 1}, {0, 1}};
        batcher.AddTexturedTriangle(first, z, m_projection->GetMapImage(), firstUv);
        batcher.AddTexturedTriangle(second, z, m_projection->GetMapImage(), secondUv);
        return;
    }
    // The view's corners, top-left first, clockwise.
    const gui::Point corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const gui::Point screen[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    gui::TexturedVertex* v = batcher.ReserveTexturedQuad(m_mapEffect.get());
    for (int i = 0; i < 4; ++i) {
        // The screen corners stay put and the texture coordinates move: each corner is traced to
        // its ground point and from there to the image. That is how the picture follows and turns
        // with the camera.
        const gui::Point uv = ImagePoint(m_projection->ViewToGround(corners[i].X, corners[i].Y), m_projection->GetMapSize());
        v[i] = {screen[i].X, screen[i].Y, z, uv.X, uv.Y};
    }
}

void TacticalMapWindow::DrawDot(const gui::Point& at, std::uint32_t colour, float step) {
    // A square of 2 by 2 pixels around the point: (50, 40) covers 49 to 51 and 39 to 41.
    gui::WindowManager::Instance().GetQuadBatcher().AddRect(gui::Rect(at.X - 1, at.Y - 1, at.X + 1, at.Y + 1),
                                                            Depth(LayerDot, step), colour);
}

void TacticalMapWindow::DrawCross(const gui::Point& at, float step) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const float z = Depth(LayerCross, step);
    // An upright bar of 2 by 6 pixels and a level one of 6 by 2 overlap at the point.
    batcher.AddRect(gui::Rect(at.X - 1, at.Y - 3, at.X + 1, at.Y + 3), z, StrategicColour);
    batcher.AddRect(gui::Rect(at.X - 3, at.Y - 1, at.X + 3, at.Y + 1), z, StrategicColour);
}

void TacticalMapWindow::DrawLocalObjects(float step) {
    map::GameMap::Instance().ObjectIndex.ForKinds(Types::KindUnit, Types::KindUnit, [&](const map::MapObject* object) {
        const gui::Point view = m_projection->WorldToView(object->CurrentState().Transformation.GetPosition());
        if (!Inside(view)) {
            return;
        }
        // Without the whole-map flag MarkOf itself sorts out the dead strategic and neutral
        // objects; an empty mark matches neither branch below.
        const Mark mark = MarkOf(*object, false);
        if (mark.Shape == Mark::Dot) {
            DrawDot(Pixel(view), mark.Colour, step);
        } else if (mark.Shape == Mark::Cross) {
            DrawCross(Pixel(view), step);
        }
    });
}

void TacticalMapWindow::DrawWholeMapObjects(float step) {
    mapview::DrawGridLines(GetScreenRect(), m_grid.Side(), m_gridPattern, m_gridColour, Depth(LayerFront, step));
    // Marks are gathered anew each frame; without this, cells would stay tinted after the units
    // had left them.
    m_grid.Clear();
    map::GameMap::Instance().ObjectIndex.ForKinds(Types::KindUnit, Types::KindUnit, [&](const map::MapObject* object) {
        if (IsDeadOrDying(*object)) {
            return;
        }
        const gui::Point view = m_projection->WorldToView(object->CurrentState().Transformation.GetPosition());
        if (!Inside(view)) {
            return;
        }
        const Mark mark = MarkOf(*object, true);
        // The cell is marked apart from the shape, so a strategic object with a side tints its
        // cell as a unit does.
        if (mark.Cell == MapCellGrid::FirstMark) {
            m_grid.MarkFirst(m_grid.CellOf(view.X), m_grid.CellOf(view.Y));
        } else if (mark.Cell == MapCellGrid::SecondMark) {
            m_grid.MarkSecond(m_grid.CellOf(view.X), m_grid.CellOf(view.Y));
        }
        if (mark.Shape == Mark::Dot) {
            DrawDot(Pixel(view), mark.Colour, step);
        } else if (mark.Shape == Mark::Cross) {
            DrawCross(Pixel(view), step);
        }
    });
    // Waits for the end of the walk, when the grid holds the marks of all objects.
    DrawGridCells(step);
}

void TacticalMapWindow::DrawGridCells(float step) {
    // Square cells: the view is square.
    mapview::DrawGridCells(GetScreenRect(), m_grid, m_cellEffect.get(), Depth(LayerDot, step));
}

void TacticalMapWindow::DrawOutline(float step) {
    mapview::DrawCameraOutline(*m_projection, GetScreenRect(), OutlineColour, Depth(LayerFront, step));
}

void TacticalMapWindow::DrawClickMarker(float step) {
    // The marker belongs to an order, so it is hidden while nothing is selected.
    if (map::GameMap::Instance().GetSelection().Empty()) {
        return;
    }
    mapview::DrawClickMarker(m_markerFrame, m_markerX, m_markerY, m_markerTexture, Depth(LayerFront, step));
}

bool TacticalMapWindow::TakesClicks() const { return m_projection && !Mission::Instance().CameraLocked; }

gui::Point TacticalMapWindow::ViewPointOf(const gui::Message& message) const {
    const gui::DefMouseData* mouse = message.Get<gui::DefMouseData>();
    const gui::Point at = mouse != nullptr ? ScreenToClient(gui::Point(mouse->X, mouse->Y)) : gui::Point();
    const gui::Rect client = GetClientRect();
    // The client position as a fraction of the client size: (50, 150) in a 200 by 200 area gives
    // (0.25, 0.75).
    return gui::Point(at.X / client.Width(), at.Y / client.Height());
}

void TacticalMapWindow::OnLButtonDown(const gui::Message& message) {
    if (TakesClicks()) {
        const gui::Point view = ViewPointOf(message);
        m_projection->CenterCameraAt(view.X, view.Y);
    }
}

void TacticalMapWindow::OnRButtonDown(const gui::Message& message) {
    if (!TakesClicks() || m_gameWindow == nullptr) {
        return;
    }
    const gui::Point view = ViewPointOf(message);
    const math::vec3 point = m_projection->ViewToWorld(view.X, view.Y);
    const gui::DefMouseData* mouse = message.Get<gui::DefMouseData>();
    const std::int32_t queue = mouse != nullptr && (mouse->Flags & gui::ModShift) != 0 ? 1 : 0;
    const std::int32_t armed = m_gameWindow->GetArmedOrder();
    switch (armed) {
        case GameWindow::ArmedGroundAttack: m_gameWindow->MinimapGroundAttack(point, queue); break;
        case GameWindow::ArmedAssault: m_gameWindow->MinimapAssault(point, queue); break;
        case GameWindow::ArmedMine: m_gameWindow->MinimapMine(point, queue); break;
        default: m_gameWindow->IssueGroupMove(12, point, queue); break;
    }
    // Repeats the three cases of the switch; an order added to the switch alone would show the
    // green circle.
    const bool attack = armed == GameWindow::ArmedGroundAttack || armed == GameWindow::ArmedAssault ||
                        armed == GameWindow::ArmedMine;
    m_markerTexture = attack ? m_redCircle : m_greenCircle;
    if (mouse != nullptr) {
        // Kept in screen pixels as the mouse gave them, so the marker stays at the click while the
        // map moves beneath it.
        m_markerX = mouse->X;
        m_markerY = mouse->Y;
    }
    // The marker timer is not restarted, so the first picture may last less than one MarkerStep.
    m_markerFrame = 0;
}

void TacticalMapWindow::OnMouseMove(const gui::Message& /*message*/) {
    if (m_gameWindow != nullptr) {
        // Assault and mines, though armed orders too, keep cursor 0.
        m_gameWindow->SelectCursor(m_gameWindow->GetArmedOrder() == GameWindow::ArmedGroundAttack ? AimCursor : 0);
    }
}

void TacticalMapWindow::OnTimer(const gui::Message& message) {
    const gui::DefTimerData* timer = message.Get<gui::DefTimerData>();
    if (timer == nullptr) {
        return;
    }
    // At -1 no marker has been started, and the timer must not start one; a right click does that
    // by setting 0.
    if (timer->TimerId == m_markerTimer && m_markerFrame != -1) {
        ++m_markerFrame;
    }
    if (timer->TimerId == m_pingTimer) {
        m_pingStart = mapview::GameClockNow();
    }
}
