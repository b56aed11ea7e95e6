#pragma once
// The drawing the map views share: the whole map's grid lines, its tinted cells, the camera's
// view as an outline and the click marker's passing ring. Each writes into the interface's
// batcher over the view's screen rectangle at the depth given. Main thread only.

#include <cstdint>

#include "Engine/Texture.h"
#include "GUI/Rect.h"
#include "Game/Interface/MapCellGrid.h"

class MapViewProjection;
namespace render {
class EffectInstance;
}

namespace mapview {

// The click marker: a picture of its 2 x 2 sheet every MarkerStep seconds, seven in all, out
// through pictures 0 to 3 and back.
inline constexpr float MarkerStep = 0.15f;
inline constexpr int MarkerLastFrame = 6;
inline constexpr float MarkerHalfSize = 7.0f;

// Whether every texel of the picture is opaque, as its format or its pixels tell: false for a
// picture without pixels yet or whose pixels cannot be read.
bool IsOpaque(const render::TexturePtr& texture);

// The n - 1 inner lines of each direction, from 0.001 to 0.999 of the view.
void DrawGridLines(const gui::Rect& r, int n, int pattern, std::uint32_t colour, float z);
// Every cell a quad of the cell effect, tinted by its marks; square cells of the view's width.
// Given `clearEffect`, the cells whose tint has an alpha of 0 (no fog shows) are its quads.
void DrawGridCells(const gui::Rect& r, const MapCellGrid& grid, render::EffectInstance* cellEffect, float z,
                   render::EffectInstance* clearEffect = nullptr);
// The camera's ground footprint, clipped to the view.
void DrawCameraOutline(MapViewProjection& projection, const gui::Rect& r, std::uint32_t colour, float z);
// The marker's picture of `frame` centred on (x, y); a frame past the last becomes -1 and
// nothing is drawn, nor for -1.
// The grid's look from VHT.ini [StrategicMap]: "GridColor" (red, green, blue, alpha from 0 to
// 1; default 0.2, 0.2, 0.2, 1) and "PatternID".
void ReadGridSettings(std::uint32_t& colour, std::int32_t& pattern, std::int32_t defaultPattern);
void DrawClickMarker(std::int32_t& frame, float x, float y, const render::TexturePtr& texture, float z);

}  // namespace mapview
