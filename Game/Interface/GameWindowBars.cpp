// The status bars over the selected objects and the one under the pointer, the group numbers
// beside them, and the rubber-band frame.

#include <algorithm>
#include <cmath>
#include <string>

#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"

namespace {

using Types = objects::GameObjectTypes;

// Turns an object's state into small coloured bars and draws them at its projected screen
// position. ReadBars copies the object into a plain BarSource, MakeBarRows decides from that copy
// alone which rows appear, and DrawStatusBars projects an anchor point and batches the rectangles.
// The first row of a non-empty list is the frame behind the others, and the drawing relies on
// that. DrawSelectionBars runs this for the selection and the hovered object, while
// DrawSelectionBox works independently from the drag corners.
constexpr std::int32_t kRowHeight = 2;
constexpr std::int32_t kHealthHeight = 3;
// A crew value of this is a full bar.
constexpr float kFullCrew = 10000.0f;
const wchar_t* const kGroupFont = L"arial_08";

// A zero or negative maximum yields 0 rather than a division by zero. Other results are clamped,
// so 120 of 100 still gives 1 and a bar can't outgrow its frame.
float Fraction(float value, float maximum) {
    return maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
}

// Each limit belongs to the better colour: 0.32 is red, 0.33 up to just under 0.5 is yellow, and
// 0.5 is green.
std::uint32_t HealthColour(float fraction) {
    if (fraction < 0.33f) {
        return GameWindow::HealthRed;
    }
    return fraction < 0.5f ? GameWindow::HealthYellow : GameWindow::HealthGreen;
}

// The frame over rows of the given total height, then the rows.
std::vector<GameWindow::BarRow> Framed(std::vector<GameWindow::BarRow> rows) {
    std::int32_t height = 0;
    for (const GameWindow::BarRow& row : rows) {
        height += row.Height;
    }
    // The sum is taken before the frame goes in, so the frame doesn't count itself. Rows of 2, 2,
    // 2 and 3 give a frame 9 high.
    rows.insert(rows.begin(), GameWindow::BarRow{GameWindow::FrameColour, 1.0f, height});
    return rows;
}

}  // namespace

GameWindow::BarSource GameWindow::ReadBars(const objects::GameObject& object) {
    BarSource source;
    source.Kind = object.GetKind();
    source.Seen = (object.GetFlags() & Types::Seen) != 0;
    source.Visible = IsVisible(object);
    source.Hostile = IsHostile(object);
    source.Sided = object.GetPlayer() && object.GetPlayer()->Id != 0;
    source.Health = object.Health;
    // Without a Desc the three maxima keep BarSource's defaults.
    if (object.Desc) {
        source.MaxHealth = object.GetMaxHealth();
        source.MaxFuel = object.GetMaxFuel();
        source.DescAmmo = object.GetMaxAmmo();
    }
    source.Fuel = object.Fuel;
    source.Ammo = object.Ammo;
    if (const auto* unit = dynamic_cast<const objects::Unit*>(&object)) {
        source.Ammo1 = unit->GetAmmo1();
        source.MaxAmmo1 = unit->GetMaxAmmo1();
        source.Ammo2 = unit->GetAmmo2();
        source.MaxAmmo2 = unit->GetMaxAmmo2();
        source.Crew = unit->GetExperience();
    }
    return source;
}

// The order of the tests sets the precedence: unseen objects get nothing, and hostile units, then
// units without a side, show health alone. An empty result means nothing is drawn.
std::vector<GameWindow::BarRow> GameWindow::MakeBarRows(const BarSource& s) {
    if (!s.Seen) {
        return {};
    }
    const float health = Fraction(s.Health, s.MaxHealth);
    if (s.Kind == Types::KindUnit) {
        if (s.Hostile) {
            return Framed({BarRow{HealthRed, health, kHealthHeight}});
        }
        if (!s.Sided) {
            return Framed({BarRow{HealthYellow, health, kHealthHeight}});
        }
        std::vector<BarRow> rows;
        // A maximum of 1 or more here replaces the two separate ammo rows with a single one; 30 of
        // 40 fills it to 0.75.
        if (s.DescAmmo >= 1) {
            rows.push_back({Ammo1Colour, Fraction(static_cast<float>(s.Ammo), static_cast<float>(s.DescAmmo)), kRowHeight});
        } else {
            if (s.MaxAmmo1 > 0) {
                rows.push_back({Ammo1Colour, Fraction(static_cast<float>(s.Ammo1), static_cast<float>(s.MaxAmmo1)), kRowHeight});
            }
            if (s.MaxAmmo2 > 0) {
                rows.push_back({Ammo2Colour, Fraction(static_cast<float>(s.Ammo2), static_cast<float>(s.MaxAmmo2)), kRowHeight});
            }
        }
        if (s.MaxFuel > 0.0f) {
            rows.push_back({FuelColour, Fraction(s.Fuel, s.MaxFuel), kRowHeight});
        }
        // Added without a condition, so a sided unit that isn't hostile has at least this row
        // inside its frame.
        rows.push_back({CrewColour, Fraction(s.Crew, kFullCrew), kRowHeight});
        if (s.MaxHealth > 0.0f) {
            rows.push_back({HealthColour(health), health, kHealthHeight});
        }
        return Framed(std::move(rows));
    }
    // Bridges and houses need Visible as well as Seen, whereas for units Seen is enough.
    if ((s.Kind == Types::KindBridge || s.Kind == Types::KindHouse) && s.Visible) {
        const std::uint32_t colour = s.Hostile ? HealthRed : (s.Sided ? HealthColour(health) : HealthYellow);
        return Framed({BarRow{colour, health, kHealthHeight}});
    }
    return {};
}

bool GameWindow::ProjectToView(const math::vec3& point, float& x, float& y) const {
    const auto* camera = dynamic_cast<const map::MapCamera*>(m_camera);
    if (camera == nullptr) {
        return false;
    }
    // The projection divides by w: TransformCoord does not.
    math::vec4 clip(point, 1.0f);
    clip.Transform(camera->ViewProjection);
    // Testing w before the divisions below rejects points behind the camera, and the z range
    // rejects those outside the near and far planes. On failure x and y are left as they were.
    if (clip.w <= math::Epsilon || clip.z < 0.0f || clip.z > clip.w) {
        return false;
    }
    // Maps -1..1 to pixels, with y flipped because screen rows grow downwards. An x of 0.5 after
    // the division lands at 768 in a viewport 1024 wide.
    x = (clip.x / clip.w + 1.0f) * 0.5f * m_viewportWidth;
    y = (1.0f - clip.y / clip.w) * 0.5f * m_viewportHeight;
    return true;
}

void GameWindow::DrawStatusBars(const map::MapObject& mapObject, float depth) {
    const auto* object = dynamic_cast<const objects::GameObject*>(&mapObject);
    const auto* camera = dynamic_cast<const map::MapCamera*>(m_camera);
    if (object == nullptr || camera == nullptr || !object->Desc) {
        return;
    }
    const std::vector<BarRow> rows = MakeBarRows(ReadBars(*object));
    if (rows.empty()) {
        return;
    }
    // Units carry their bars above their tops; bridges and houses at their positions.
    const math::vec3 position(object->RenderMatrix.m[3][0], object->RenderMatrix.m[3][1],
                              object->RenderMatrix.m[3][2]);
    const math::vec3 anchorPoint = object->GetKind() == Types::KindUnit ? object->GetTopPosition() : position;
    float x = 0.0f;
    float y = 0.0f;
    if (!ProjectToView(anchorPoint, x, y)) {
        return;
    }
    const float distance = (position - camera->Eye).Length();
    // Only the width shrinks with distance; row heights stay fixed. With a HealthBarSize of 500, a
    // near distance of 1 and a distance of 10, the half width is 5 and the bar spans 10.
    const float scale = distance > math::Epsilon ? camera->NearDistance / distance : 1.0f;
    const float a = static_cast<float>(object->Desc->HealthBarSize) * 0.1f * scale;

    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const BarRow& frame = rows.front();
    const gui::Rect frameRect(x - a, y, x + a, y + static_cast<float>(frame.Height));
    batcher.AddRect(frameRect, depth, FrameColour);
    float top = y;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const BarRow& row = rows[i];
        // An empty row draws no rectangle, yet top still advances, so the rows below keep their
        // places.
        if (row.Fraction > 0.0f) {
            batcher.AddRect(gui::Rect(x - a, top, x - a + 2.0f * a * row.Fraction, top + static_cast<float>(row.Height)),
                            depth, row.Colour);
        }
        top += static_cast<float>(row.Height);
    }
    const std::int32_t group = GetGroupNumber(*object);
    if (group >= 0 && object->GetKind() == Types::KindUnit && !IsHostile(*object) && render::g_renderer != nullptr) {
        const std::wstring text = std::to_wstring(group);
        int width = 0;
        int height = 0;
        render::g_renderer->MeasureText(text, kGroupFont, width, height);
        // The text's lower right corner sits on the frame's upper right one, floored to whole
        // pixels.
        render::g_renderer->DrawText(text, kGroupFont,
                                     math::vec3(std::floor(frameRect.Right - static_cast<float>(width)),
                                                std::floor(frameRect.Top - static_cast<float>(height)),
                                                gui::WindowManager::Instance().TextDepth(depth)),
                                     GroupNumberColour);
    }
}

void GameWindow::DrawSelectionBars(float depth) {
    for (const map::MapObjectPtr& object : map::GameMap::Instance().GetSelection()) {
        DrawStatusBars(*object, depth);
    }
    // The loop above covers the selection, so a hovered object with the Selected flag is skipped
    // to avoid drawing its bars twice.
    if (m_hoverObject && m_hoverObject->GetId() != 0 && (m_hoverObject->GetFlags() & Types::Selected) == 0) {
        DrawStatusBars(*m_hoverObject, depth);
    }
}

void GameWindow::DrawSelectionBox(float depth) const {
    if (!m_box.Active || !m_box.Spans(BoxMinimum)) {
        return;
    }
    // A drag may run in any direction, so the corners are sorted: X0 of 300 and X1 of 100 give a
    // left of 100 and a right of 300.
    const gui::Rect r(static_cast<float>(std::min(m_box.X0, m_box.X1)), static_cast<float>(std::min(m_box.Y0, m_box.Y1)),
                      static_cast<float>(std::max(m_box.X0, m_box.X1)), static_cast<float>(std::max(m_box.Y0, m_box.Y1)));
    gui::WindowManager::Instance().GetQuadBatcher().AddFrame(r, depth, BoxColour);
}
