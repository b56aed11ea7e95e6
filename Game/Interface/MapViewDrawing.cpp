/*
 * Draws the parts that map views have in common by adding lines and quads to the window manager's
 * QuadBatcher. Grid lines and the outline are given as fractions of the rectangle r, while cells
 * and the click marker are worked out in screen units. No state is kept here: the marker's frame
 * belongs to the caller, and the outline refreshes the footprint stored in the projection.
 */
#include "Game/Interface/MapViewDrawing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BaseComponents/math/Polygon2D.h"
#include "Engine/TextureLock.h"
#include "GUI/QuadBatcher.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameSettings.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/MapViewProjection.h"

namespace mapview {

bool IsOpaque(const render::TexturePtr& texture) { return render::AlphaAtLeast(texture, 0xFF, false); }

void DrawGridLines(const gui::Rect& r, int n, int pattern, std::uint32_t colour, float z) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    // Starting at 1 leaves out the outer edge: n = 4 gives lines at 0.25, 0.5 and 0.75, and n of 1
    // or less gives none.
    for (int i = 1; i < n; ++i) {
        const float at = static_cast<float>(i) / static_cast<float>(n);
        batcher.AddLine(pattern, gui::Point(at, 0.001f), gui::Point(at, 0.999f), r, z, colour);
        batcher.AddLine(pattern, gui::Point(0.001f, at), gui::Point(0.999f, at), r, z, colour);
    }
}

void DrawGridCells(const gui::Rect& r, const MapCellGrid& grid, render::EffectInstance* cellEffect, float z,
                   render::EffectInstance* clearEffect) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const int n = grid.Side();
    const float side = static_cast<float>(n);
    // The width sets both sides of a cell, so r.Bottom plays no part. For n = 0 the quotient is
    // never used, as the loops do not run.
    const float w = (r.Right - r.Left) / side;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c = grid.CellColour(i, j);
            // The effect is chosen cell by cell: a tint of 0x0050FF64 has a top byte of 0 and goes
            // to clearEffect if one is given, while 0xFFFFFFFF stays with cellEffect.
            render::EffectInstance* effect = clearEffect != nullptr && (c >> 24) == 0 ? clearEffect : cellEffect;
            gui::Buffer& run = *batcher.GetTexturedColorRun(effect, 4, 6, geometry::PrimitiveTriangleList).Run;
            gui::TexturedColorVertex* v = run.AddQuad<gui::TexturedColorVertex>();
            const float x0 = r.Left + static_cast<float>(i) * w;
            const float y0 = r.Top + static_cast<float>(j) * w;
            const float u0 = static_cast<float>(i) / side;
            const float v0 = static_cast<float>(j) / side;
            const float u1 = static_cast<float>(i + 1) / side;
            const float v1 = static_cast<float>(j + 1) / side;
            v[0] = {x0, y0, z, c, u0, v0};
            v[1] = {x0 + w, y0, z, c, u1, v0};
            v[2] = {x0 + w, y0 + w, z, c, u1, v1};
            v[3] = {x0, y0 + w, z, c, u0, v1};
        }
    }
}

void DrawCameraOutline(MapViewProjection& projection, const gui::Rect& r, std::uint32_t colour, float z) {
    projection.ProjectFootprint();
    std::vector<math::vec2> polygon;
    for (const gui::Point& p : projection.GetFootprint()) {
        polygon.emplace_back(p.X, p.Y);
    }
    // The unit square's edges: y >= 0, x <= 1, y <= 1, x >= 0.
    math::ClipPolygon2D(polygon, math::vec2(0, 0), math::vec2(0, 1));
    // The second vector of each call points to the side that is kept: (-1, 0) at x = 1 keeps x <=
    // 1.
    math::ClipPolygon2D(polygon, math::vec2(1, 0), math::vec2(-1, 0));
    math::ClipPolygon2D(polygon, math::vec2(0, 1), math::vec2(0, -1));
    math::ClipPolygon2D(polygon, math::vec2(0, 0), math::vec2(1, 0));
    std::vector<gui::Point> points;
    for (const math::vec2& p : polygon) {
        points.emplace_back(p.x, p.y);
    }
    gui::WindowManager::Instance().GetQuadBatcher().AddPolyline(points, r, z, colour, true);
}

void ReadGridSettings(std::uint32_t& colour, std::int32_t& pattern, std::int32_t defaultPattern) {
    common::IniFile ini(GameApplication::Instance().GetIniPath());
    ini.section = L"StrategicMap";
    const float defaults[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float c[4];
    ReadSettingList(ini, L"GridColor", c, 4, defaults);
    colour = PackScreenLogColor(c[0], c[1], c[2], c[3]);
    ReadSetting(ini, L"PatternID", pattern, defaultPattern);
}

// Reads the frame without advancing it; the only change made is the reset to -1, which then stays
// until the caller sets another.
void DrawClickMarker(std::int32_t& frame, float x, float y, const render::TexturePtr& texture, float z) {
    if (frame == -1) {
        return;
    }
    if (frame > MarkerLastFrame) {
        frame = -1;
        return;
    }
    // Frames 4, 5 and 6 run back through pictures 2, 1 and 0. Picture 2 is column 0, row 1 of the
    // sheet, so its corner is at (0, 0.5).
    const int picture = frame > 3 ? MarkerLastFrame - frame : frame;
    const gui::Point uv0(0.5f * static_cast<float>(picture % 2), 0.5f * static_cast<float>(picture / 2));
    const gui::Point uv1(uv0.X + 0.5f, uv0.Y + 0.5f);
    const float h = MarkerHalfSize;
    gui::WindowManager::Instance().GetQuadBatcher().AddTexturedRect(gui::Rect(x - h, y - h, x + h, y + h), z, texture,
                                                                    uv0, uv1);
}

}  // namespace mapview
