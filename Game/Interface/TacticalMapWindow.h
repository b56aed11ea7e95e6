#pragma once
// The map view of the minimap: a square of the map around the camera's target, turned with the
// camera, or the whole map with a grid whose cells are tinted where the player's units and the
// enemies he sees stand. The units are coloured dots, strategic objects crosses, the camera's
// view a white outline, and a ring pulses where the player last sent his selection. A left
// click centres the camera there; a right click gives the selection the armed ground attack,
// assault or mines there, else a move.
//
// The view reads each object's current state and its relation to the current player only:
// nothing drawn here reaches the simulation, and clicks leave as the game window's orders
// (Mission::PostCommand). Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Texture.h"
#include "Game/Interface/MapCellGrid.h"
#include "Game/Interface/MapEffects.h"
#include "Game/Interface/MapViewDrawing.h"
#include "Game/Interface/MapViewProjection.h"
#include "Game/Interface/ObjectivePings.h"
#include "GUI/TextureEffect.h"
#include "GUI/Window.h"

class GameWindow;

class TacticalMapWindow : public gui::Window {
public:
    // Units and crosses of the two views (0xAARRGGBB).
    static constexpr std::uint32_t OwnColour = 0xFF00FF00;
    static constexpr std::uint32_t EnemyColour = 0xFFFF0000;
    static constexpr std::uint32_t OtherColour = 0xFFFFFF00;
    static constexpr std::uint32_t OtherWholeMapColour = 0xFFBCBC00;
    static constexpr std::uint32_t StrategicColour = 0xFFCCCCCC;
    static constexpr std::uint32_t OutlineColour = 0xFFFFFFFF;
    static constexpr std::uint32_t BackgroundColour = 0xFF000000;
    // The grid's defaults: [StrategicMap] GridColor 0.2, 0.2, 0.2, 1 and PatternID.
    static constexpr std::uint32_t DefaultGridColour = 0xFF333333;
    static constexpr std::int32_t DefaultGridPattern = 6;
    // One cell of the grid for this many units of the map, at least one and at most MaxCells a
    // side.
    static constexpr float CellSize = 512.0f;
    static constexpr int MaxCells = 64;
    // The click marker: a picture of its 2 x 2 sheet every MarkerStep seconds, seven in all.
    static constexpr float MarkerStep = mapview::MarkerStep;
    static constexpr int MarkerLastFrame = mapview::MarkerLastFrame;
    static constexpr float MarkerHalfSize = mapview::MarkerHalfSize;
    static constexpr const wchar_t* GreenCircle = L"Cursors/circle_green.dds";
    static constexpr const wchar_t* RedCircle = L"Cursors/circle_red.dds";
    static constexpr const wchar_t* PingTexture = L"GUI/b_point.dds";
    static constexpr const wchar_t* ArrowTexture = L"GUI/arrows.dds";
    // The cursors over the view: the aim while a ground attack is armed, else the standard one.
    static constexpr std::int32_t AimCursor = 3;

    // The three effect instances; no projection yet.
    TacticalMapWindow();
    ~TacticalMapWindow() override;
    TacticalMapWindow(const TacticalMapWindow&) = delete;
    TacticalMapWindow& operator=(const TacticalMapWindow&) = delete;

    // For the running mission: the textures, the click marker's timer, a local projection of
    // the map, the grid of the map's size and the grid's look from VHT.ini [StrategicMap].
    void Initialize(GameWindow* gameWindow);
    // Non-zero shows the whole map.
    void SetWholeMap(std::int32_t wholeMap);
    std::int32_t GetWholeMap() const { return m_wholeMap; }

    // Six layers from `next` on, nearest first, then the window.
    int AssignZOrder(int next) override;
    // Nothing without a projection.
    void Draw(float step) override;
    // Clicks do nothing without a projection or while the mission's camera is locked.
    void OnLButtonDown(const gui::Message& message) override;
    void OnRButtonDown(const gui::Message& message) override;
    void OnMouseMove(const gui::Message& message) override;
    void OnTimer(const gui::Message& message) override;
    // The pings start now and every five seconds from now.
    void RestartPing();
    float GetPingStart() const { return m_pingStart; }
    // Where the last frame drew: the pings at the objectives, and the tracked objective's arrow
    // (its three corners, the tip first) when it lies outside.
    int GetDrawnPings() const { return m_drawnPings; }
    bool HasArrow() const { return m_hasArrow; }
    const std::array<gui::Point, 3>& GetArrow() const { return m_arrow; }

    const MapViewProjection* GetProjection() const { return m_projection.get(); }
    const MapCellGrid& GetGrid() const { return m_grid; }
    std::uint32_t GetGridColour() const { return m_gridColour; }
    std::int32_t GetGridPattern() const { return m_gridPattern; }
    // The click marker: its picture (-1 for none) and its screen position.
    std::int32_t GetMarkerFrame() const { return m_markerFrame; }
    gui::Point GetMarkerPosition() const { return gui::Point(m_markerX, m_markerY); }
    const render::TexturePtr& GetMarkerTexture() const { return m_markerTexture; }
    // The grid's side for a map of that size.
    static int GridSide(float mapSize);

private:
    // The view point of a message's screen position.
    gui::Point ViewPointOf(const gui::Message& message) const;
    bool TakesClicks() const;
    // A view point in screen pixels.
    gui::Point Pixel(const gui::Point& view) const;
    float Depth(int layer, float step) const { return static_cast<float>(m_layers[static_cast<std::size_t>(layer)]) * step; }
    void DrawMapImage(float step);
    void DrawLocalObjects(float step);
    void DrawWholeMapObjects(float step);
    void DrawGridCells(float step);
    void DrawOutline(float step);
    void DrawClickMarker(float step);
    void DrawObjectivePings(float step);
    void DrawTrackedArrow(float step);
    void DrawDot(const gui::Point& at, std::uint32_t colour, float step);
    void DrawCross(const gui::Point& at, float step);
    void ReadGridSettings();

    std::unique_ptr<MiniMapEffectInstance> m_mapEffect;
    std::unique_ptr<StrategicMiniMapEffectInstance> m_cellEffect;
    std::unique_ptr<gui::TextureEffectSpecialAlphaInstance> m_markerEffect;
    std::unique_ptr<MapViewProjection> m_projection;
    std::array<int, 6> m_layers{};
    std::int32_t m_wholeMap = 0;
    MapCellGrid m_grid;
    GameWindow* m_gameWindow = nullptr;
    render::TexturePtr m_markerTexture;
    render::TexturePtr m_greenCircle;
    render::TexturePtr m_redCircle;
    render::TexturePtr m_pingTexture;
    render::TexturePtr m_arrowTexture;
    int m_markerTimer = -1;
    int m_pingTimer = -1;
    float m_pingStart = -1.0f;
    mapview::ObjectivePositions m_positions;
    int m_drawnPings = 0;
    bool m_hasArrow = false;
    std::array<gui::Point, 3> m_arrow{};
    float m_markerX = 0.0f;
    float m_markerY = 0.0f;
    std::int32_t m_markerFrame = -1;
    std::uint32_t m_gridColour = DefaultGridColour;
    std::int32_t m_gridPattern = DefaultGridPattern;
};
