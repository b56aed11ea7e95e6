#pragma once
// The strategic map's view: the whole map tinted per grid cell where the player's units and the
// enemies he sees stand, the grid, the ungrouped units as dots, the control groups as numbered
// pictograms, the camera's view as a white outline, the click marker, and one button
// (UnitButton) for every visible strategic object (airfields, harbours, trains, ships). The
// player selects his own strategic object by its button and gives it orders with the right
// mouse button: move, fire at a target or a place, start the chosen aircraft or unload the
// chosen cargo. A double click centres the battlefield's camera there and returns to it. The
// units page pings the tracked objective every five seconds. On the objectives page the view
// shows the mission's briefing picture with an icon and the name of each objective where its
// script places it; a click on an icon chooses that objective on the screen.
//
// The view reads the objects' current state and their relation to the current player only;
// orders leave as Mission::PostCommand records, so nothing drawn here reaches the simulation.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"
#include "GUI/FixedButton.h"
#include "GUI/TextureEffect.h"
#include "GUI/Window.h"
#include "Game/Interface/MapCellGrid.h"
#include "Game/Interface/MapEffects.h"
#include "Game/Interface/MapViewProjection.h"
#include "Game/Interface/ObjectivePings.h"
#include "GameComponents/GameObjects/core/GameObject.h"

class GameWindow;
class StrategicMap;
class StrategicMapWindow;

// The button of one strategic object on the view.
class UnitButton : public gui::FixedButton {
public:
    UnitButton(const objects::GameObjectPtr& object, StrategicMapWindow* view);
    GUI_DECLARE_MESSAGE_MAP();

    // The object's name.
    std::wstring GetToolTip() const override;
    void OnPress() override;
    void SetHover(bool hover) override;
    // Own objects are selected; any other object selects nothing and the button goes up.
    void OnClick() override;
    // The right press, the mouse moves and the double click are the view's.
    void OnMouseMove(const gui::Message& message) override;
    void OnRButtonDown(const gui::Message& message) override;
    void OnLButtonDblClk(const gui::Message& message) override;
    // The frame on whole pixels: the button follows its object's projection to a fraction of a
    // pixel, and a picture drawn between pixels blurs its texels (and is drawn cut in up to nine
    // quads, so that no pixel samples the next frame's). Its rectangle stays where it was put.
    void Draw(float step) override;

    const objects::GameObjectPtr& GetObject() const { return m_object; }
    const math::vec3& GetPlacedPosition() const { return m_position; }
    void SetPlacedPosition(const math::vec3& position) { m_position = position; }
    std::int32_t Visible = 1;
    // The texel strip the button's frames were last cut from (-1: none yet).
    float StripX = -1.0f;
    float StripY = -1.0f;

private:
    objects::GameObjectPtr m_object;
    math::vec3 m_position;
    StrategicMapWindow* m_view;
};

class StrategicMapWindow : public gui::Window {
public:
    // The orders the pointer offers for the selected object.
    enum Offer : std::int32_t {
        OfferNone = 0,
        OfferMove = 1,
        OfferAttackObject = 2,
        OfferAttackPlace = 3,
        OfferStartPlanes = 4,
        OfferUnload = 5,
    };
    // The screen's order modes (its order buttons' numbers).
    enum Mode : std::int32_t {
        ModeContext = 0,
        ModeMove = 1,
        ModeFire = 2,
        ModeUnload = 4,
        ModeStartPlanes = 5,
    };
    // The commands the orders leave as.
    static constexpr std::int32_t MoveCommand = 12;
    static constexpr std::int32_t AttackObjectCommand = 15;
    static constexpr std::int32_t AttackPlaceCommand = 16;
    static constexpr std::int32_t StartPlaneCommand = 17;
    static constexpr std::int32_t UnloadCommand = 23;

    static constexpr std::uint32_t OwnColour = 0xFF00FF00;
    static constexpr std::uint32_t EnemyColour = 0xFFFF0000;
    static constexpr std::uint32_t OtherColour = 0xFFBCBC00;
    static constexpr std::uint32_t OutlineColour = 0xFFFFFFFF;
    static constexpr std::int32_t DefaultGridPattern = 6;
    static constexpr const wchar_t* PictogramTexture = L"pictos.dds";
    static constexpr const wchar_t* ObjectiveTexture = L"objectives.dds";
    // Objective icons: 32 x 32, a column pair of 64 texels per state, the selected one beside.
    static constexpr float ObjectiveIconSize = 32.0f;
    static constexpr float TrackedPingHalf = 24.0f;
    static constexpr std::uint32_t ObjectiveNameColour = 0xFFFFFFFF;
    static constexpr const wchar_t* PauseFont = L"arial_20";
    static constexpr std::uint32_t PauseColour = 0x80FFFF00;
    static constexpr int PauseTextId = 2000;
    // Unit buttons and group icons of the two resource sets.
    static constexpr int ButtonSizes[2] = {24, 32};
    static constexpr int GroupIconSizes[2] = {16, 20};

    StrategicMapWindow();
    ~StrategicMapWindow() override;
    StrategicMapWindow(const StrategicMapWindow&) = delete;
    StrategicMapWindow& operator=(const StrategicMapWindow&) = delete;
    GUI_DECLARE_MESSAGE_MAP();

    // For the mission of the game window: the textures, the click marker's timer, the sizes of
    // the resource set, the whole-map projection, the grid and its look from VHT.ini.
    void Initialize(GameWindow* gameWindow, StrategicMap* screen);
    // A button for every visible strategic object, moved as the object moves; buttons of
    // objects no longer strategic go. Every frame while the screen is shown.
    void UpdateUnitButtons();
    // Each button shown by its visible flag on the units page, all hidden on the objectives page.
    void ShowUnitButtons();
    // The button (or none) selected: every other one goes up; the selected unit is its object
    // when it is down, and the screen shows it.
    void SelectUnitButton(UnitButton* button);
    void SetHoveredButton(UnitButton* button);
    UnitButton* FindUnitButton(const objects::GameObject* object) const;
    // The buttons of dead or dying objects go.
    void RemoveDeadButtons();

    // z, then the window and its buttons, then four layers behind them.
    int AssignZOrder(int next) override;
    void OnMove() override;
    void Draw(float step) override;
    void OnMouseMove(const gui::Message& message) override;
    void SetHover(bool hover) override;
    void OnLButtonDown(const gui::Message& message) override;
    void OnRButtonDown(const gui::Message& message) override;
    void OnLButtonDblClk(const gui::Message& message);
    void OnTimer(const gui::Message& message) override;

    // The objective's 32 x 32 icon centred where its script places it, in screen pixels; false
    // without a position or outside the view.
    bool GetObjectiveRect(scripts::MissionObjective& objective, gui::Rect& out) const;
    // The texel rectangle's uvs of an objective's icon in the objective texture: a state outside
    // the five has none (false), an icon id past the texture's rows takes row 0.
    bool ObjectiveIconUV(std::int32_t state, std::int32_t iconId, bool selected, gui::Point& uv0,
                         gui::Point& uv1) const;
    float GetPingStart() const { return m_pingStart; }
    int GetPingTimer() const { return m_pingTimer; }
    // The icons the last objectives page drew.
    int GetDrawnObjectiveIcons() const { return m_drawnIcons; }
    const render::TexturePtr& GetObjectiveTexture() const { return m_objectives; }
    // Whether the last units page pinged the tracked objective.
    bool DrewTrackedPing() const { return m_drewTrackedPing; }

    // The marker's texture, around the screen point, from its first picture.
    void StartClickMarker(const render::TexturePtr& texture, float x, float y);

    // ---- State read by the screen and the tests -----------------------------------------------
    const objects::GameObjectPtr& GetSelectedUnit() const { return m_selected; }
    const objects::GameObjectPtr& GetHoveredUnit() const { return m_hovered; }
    std::int32_t GetOffer() const { return m_offer; }
    const std::vector<std::unique_ptr<UnitButton>>& GetUnitButtons() const { return m_buttons; }
    const MapViewProjection* GetProjection() const { return m_projection.get(); }
    // The mission's briefing picture drawn under the objectives page.
    const render::TexturePtr& GetBriefingPicture() const { return m_briefingPicture; }
    const MapCellGrid& GetGrid() const { return m_grid; }
    int GetButtonSize() const { return m_buttonSize; }
    int GetGroupIconSize() const { return m_groupIconSize; }
    std::int32_t GetMarkerFrame() const { return m_markerFrame; }
    const render::TexturePtr& GetMarkerTexture() const { return m_markerTexture; }
    const gui::Rect& GetMarkerRect() const { return m_markerRect; }
    const render::TexturePtr& GetPictograms() const { return m_pictograms; }
    // Where the last frame drew the control groups: one icon per group member that had room,
    // a green dot for each other member.
    struct GroupMarks {
        int Icons = 0;
        int Dots = 0;
    };
    const GroupMarks& GetGroupMarks() const { return m_groupMarks; }
    // The offer for the selected unit at the world point with the hovered unit and the mode.
    std::int32_t ComputeOffer() const;
    // The cursor of an offer.
    static std::int32_t OfferCursor(std::int32_t offer);

private:
    enum Layer : int { Z0, Z1, Z2, Z3, Z4 };
    float Depth(Layer layer, float step) const { return static_cast<float>(m_layers[layer]) * step; }
    // A view point in screen pixels.
    gui::Point Pixel(const gui::Point& view) const;
    // The view point of the client point.
    gui::Point ViewPoint(const gui::Point& client) const;
    // The mouse point and its world point from a message's screen position.
    void TakeMousePoint(const gui::Message& message);
    void RefreshOffer(bool hovered);
    // The button's texture cut from the pictogram row of its object's desc and its relation.
    void SetPictogram(UnitButton& button) const;
    // Shown by the strict test 0 < u < 1, 0 < v < 1.
    static bool StrictlyInside(const gui::Point& view);
    void PlaceButton(UnitButton& button, const gui::Point& view);
    void DrawUnits(float step);
    void DrawGroups(float step);
    void DrawPauseText(float step) const;
    void DrawTrackedPing(float step);
    void DrawObjectivesPage(float step);
    // The icon's rectangle around a world position; false outside the view.
    bool ObjectiveRectAt(const math::vec3& position, gui::Rect& out) const;
    void SelectCursor(std::int32_t id) const;
    bool IsBriefing() const;

    gui::Point m_mouse;
    math::vec3 m_world;
    std::unique_ptr<StrategicMiniMapEffectInstance> m_cellEffect;
    std::unique_ptr<StrategicClearCellsEffectInstance> m_clearCellEffect;
    std::unique_ptr<gui::TextureEffectSpecialAlphaInstance> m_markerEffect;
    std::unique_ptr<MapViewProjection> m_projection;
    std::array<int, 5> m_layers{};
    MapCellGrid m_grid;
    GameWindow* m_gameWindow = nullptr;
    StrategicMap* m_screen = nullptr;
    float m_width = 1.0f;
    float m_height = 1.0f;
    float m_inverseWidth = 1.0f;
    float m_inverseHeight = 1.0f;
    gui::Rect m_markerRect;
    std::int32_t m_markerFrame = -1;
    render::TexturePtr m_markerTexture;
    render::TexturePtr m_greenCircle;
    render::TexturePtr m_redCircle;
    render::TexturePtr m_pingTexture;
    int m_markerTimer = -1;
    int m_pingTimer = -1;
    float m_pingStart = -1.0f;
    mapview::ObjectivePositions m_positions;
    int m_drawnIcons = 0;
    bool m_drewTrackedPing = false;
    std::uint32_t m_gridColour = 0xFF333333;
    float m_cellStep = 1.0f;
    float m_pixelStep = 1.0f;
    std::int32_t m_gridPattern = DefaultGridPattern;
    std::vector<std::unique_ptr<UnitButton>> m_buttons;
    // The buttons by their objects, for the per-frame update.
    std::unordered_map<const objects::GameObject*, UnitButton*> m_buttonOf;
    // The button's entry and the button gone.
    void DestroyButton(std::size_t i);
    int m_buttonSize = 24;
    int m_buttonHalf = 12;
    int m_groupIconSize = 16;
    int m_groupIconHalf = 8;
    render::TexturePtr m_pictograms;
    render::TexturePtr m_objectives;
    render::TexturePtr m_briefingPicture;
    objects::GameObjectPtr m_selected;
    objects::GameObjectPtr m_hovered;
    std::int32_t m_offer = OfferNone;
    std::wstring m_pauseText;
    GroupMarks m_groupMarks;
};
