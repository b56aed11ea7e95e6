#pragma once
// The window a mission runs in: it covers the root screen's client area, starts the mission
// behind the loading screen, keeps the camera moving, draws the battlefield through the mission's
// camera with its particles, finds what lies under the pointer (the pick) and lets the player
// select own objects by click, Shift-click, a rubber-band box, a double click on a unit type and
// the ten control groups, and it draws the status bars of the selected objects and of the one
// under the pointer over the battlefield. It owns the in-game panels (the minimap and the orders
// panel, each in its two forms, the statistics, behaviour, icon and bonus panels, on wide
// screens the tile frame, the chat line, and the strategic map, which it shows in the
// battlefield's place), which it makes when the mission loads, places, updates, shows and
// destroys. It watches the mission's named events for the mission's end, whose result it shows,
// and for movie sequences. It tells its top-level window (the root screen) of the mission's
// progress through notifications with its control id. In a network game it shows the other
// players' chat lines, pauses with them, tells of the players who leave and ends the mission
// when the server goes.
//
// The network layer's callbacks (text, pause, peer list) reach the window through the layer's
// DeliverEvents on the main thread, so they share the window's state without locks.
//
// The selection itself is the game map's (map::GameMap); this window only decides what joins or
// leaves it. Main thread only.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Texture.h"
#include "GUI/Buffer.h"
#include "GUI/SpecialMouseMoveHandler.h"
#include "GUI/Window.h"
#include "Game/Input/UserInput.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/map/MapObject.h"

class BehaviourDialog;
class BonusPanel;
class ButtonsDialog;
class GameChatDialog;
class GroundMarkContainer;
class IconPanel;
class InGamePanel;
class MinimapDialog;
class MissionResultDialog;
class RegionMaskColoringEffectInstance;
class StatisticDialog;
class StrategicMap;
class TileFrame;
class VisualConfirmContainer;

class Mission;

namespace gui {
class TextureEffectSpecialAlphaInstance;
}
namespace map {
class GameMap;
}
namespace objects {
class GameObject;
class Player;
class Soldier;
}

class GameWindow : public gui::Window, public gui::SpecialMouseMoveHandler {
public:
    // The rubber-band box, in client pixels: x0, y0 where the drag began, x1, y1 where the
    // pointer is.
    struct SelectionBox {
        std::int32_t X0 = 0;
        std::int32_t X1 = 0;
        std::int32_t Y0 = 0;
        std::int32_t Y1 = 0;
        // The volume the box spans from the camera, kept from its last update.
        math::frustrum Volume;
        std::vector<map::MapObjectPtr> Objects;
        bool Active = false;

        void Reset();
        // Both sides at least `pixels` long.
        bool Spans(std::int32_t pixels) const;
    };

    // A control group and the game time of its last recall.
    struct Group {
        std::vector<map::MapObjectPtr> Members;
        float LastRecall = -1000.0f;
    };
    static constexpr std::int32_t GroupCount = 10;
    // A second recall of a group within this many game seconds centres the camera on it.
    static constexpr float RecallCentreTime = 0.4f;
    // A drag shorter than this on either side selects nothing.
    static constexpr std::int32_t BoxMinimum = 6;

    // One row of an object's status bars: its colour (ARGB), the filled fraction (0..1) and its
    // height in pixels.
    struct BarRow {
        std::uint32_t Colour = 0;
        float Fraction = 0.0f;
        std::int32_t Height = 2;
    };
    // What the status bars show of an object, read from it by ReadBars.
    struct BarSource {
        std::int32_t Kind = -1;
        bool Seen = false;
        bool Visible = false;
        bool Hostile = false;
        bool Sided = false;  // its owner's id is non-zero
        float Health = 0.0f;
        float MaxHealth = 0.0f;
        std::int32_t DescAmmo = 0;  // the descriptor's "Ammo"
        std::int32_t Ammo = 0;
        std::int32_t Ammo1 = 0;
        std::int32_t MaxAmmo1 = 0;
        std::int32_t Ammo2 = 0;
        std::int32_t MaxAmmo2 = 0;
        float Fuel = 0.0f;
        float MaxFuel = 0.0f;
        float Crew = 0.0f;  // the crew value, 0..10000
    };
    // Bar colours (ARGB).
    static constexpr std::uint32_t FrameColour = 0xff808080;
    static constexpr std::uint32_t HealthRed = 0xffbc0000;
    static constexpr std::uint32_t HealthYellow = 0xffbcbc00;
    static constexpr std::uint32_t HealthGreen = 0xff00bc00;
    static constexpr std::uint32_t CrewColour = 0xffff00ff;
    static constexpr std::uint32_t FuelColour = 0xffff7305;
    static constexpr std::uint32_t Ammo2Colour = 0xffffff00;
    static constexpr std::uint32_t Ammo1Colour = 0xffffd802;
    static constexpr std::uint32_t GroupNumberColour = 0xffffffff;
    static constexpr std::uint32_t BoxColour = 0xff00ff00;

    // The control id of the window's notifications to its top-level window, and their codes.
    static constexpr int ControlId = 500;
    enum Notification : int {
        NotifyCancel = 1000,          // the player pressed Cancel: the game menu, paused
        NotifyGameEnded = 1001,       // leave to the menu
        NotifyMissionOver = 1002,     // a campaign goes on to its next mission
        NotifyRestart = 1003,         // restart the mission
        NotifyMapLoaded = 1004,
        NotifyInterfaceReady = 1005,
        NotifyPlayersLoaded = 1006,
    };

    // The frames whose durations the camera's movement is averaged over.
    static constexpr std::size_t FrameTimeCount = 40;
    // The interface textures of the soldier icons, the cargo and the bonuses, in this order.
    static constexpr std::size_t IconTextureCount = 3;
    static const wchar_t* const IconTextureNames[IconTextureCount];
    // The string table's "Pause".
    static constexpr int PauseTextId = 2000;
    // The string table's "Waiting for %s...", shown instead once players have held a turn back
    // for WaitingTextDelayMs.
    static constexpr int WaitingTextId = 2003;
    static constexpr int WaitingTextDelayMs = 2000;
    static constexpr const wchar_t* PauseFont = L"arial_20";
    static constexpr std::uint32_t PauseColour = 0x80ffff00;
    // The music of the battlefield, in the mission's music channel.
    static constexpr const wchar_t* BattleMusic = L"ambi/battleambient.ogg";
    static constexpr int MenuMusicChannel = 0;
    static constexpr int MissionMusicChannel = 1;
    // Key codes the window takes before the windows under it.
    static constexpr int KeyTab = 15;
    static constexpr int KeyEnter = 28;
    // The play area lies this far inside the application's client rectangle.
    static constexpr float PlayAreaInset = 10.0f;

    // The panels, in the order of their creation, of the layout's passes, of the z order and of
    // their destruction; the panels not made yet stay empty and are skipped.
    enum Panel : int {
        PanelMinimap,
        PanelClosedMinimap,
        PanelStatistics,
        PanelBehaviour,
        PanelTileFrame,
        PanelOrders,
        PanelClosedOrders,
        PanelIcons,
        PanelBonus,
        PanelStrategicMap,
        PanelChat,
        PanelCount
    };
    // The information anchor lies this far above and left of the orders panel.
    static constexpr float InformationMargin = 10.0f;

    // The process-wide pointer names this window while it lives; the pause text is fetched.
    GameWindow();
    // Tells the application that the mission ended (its recordings), resets the box and
    // clears the mission.
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The live game window, or null.
    static GameWindow* Current();

    // ---- The mission ------------------------------------------------------------------------
    // Starts the mission `missionFile` of the type (1 single, 2 network, 3 campaign) into
    // Mission::Instance(); the map loaded (NotifyMapLoaded), the camera set up on the main
    // viewport with the mission's light, the players loaded (NotifyPlayersLoaded), the turn
    // state reset, the interface ready (NotifyInterfaceReady), laid out, the camera at the local
    // player's default position. A non-empty `savedGame` is loaded from `folder` instead of the
    // mission, and resumes where it was saved. False, with no notification, when no mission is
    // loaded after the start (the mission reported its failure and cleared itself). Last, one
    // frame of the mission is drawn and not presented, so that what a first frame makes on first
    // use (effects, shaders, textures, the rasteriser's programs) is made behind the loading
    // screen.
    bool LoadMission(std::int32_t type, const std::wstring& missionFile, const std::wstring& savedGame,
                     const poly::PolyContext& folder);
    // Per frame, nothing while no mission runs: the camera moves on by the average frame time
    // once per epoch of the mission's clock, then the view, the pick, the objects' animations
    // and the fog texture are brought up to date.
    void UpdateMission();
    // Before drawing, nothing while no mission runs: the objects in view into the shadow map,
    // without fog.
    void RenderShadows();
    // The window and its panels drawn into a corner of the back buffer, not presented.
    void DrawUnseenFrame();
    static constexpr std::uint32_t UnseenFrameWidth = 64;
    static constexpr std::uint32_t UnseenFrameHeight = 48;
    // The game clock paused or resumed, the sounds and the mission's music with it; nothing
    // while input is locked.
    void TogglePause();
    // As the player's Pause: the peers of a network game pause with this one; nothing while
    // input is locked, so that no peer pauses alone.
    void TogglePauseForAll();

    // ---- The network game and the console (GameWindowNetwork.cpp) -----------------------------
    // The events every mission-end check looks for; "ServerLost" is set when every peer is gone.
    static constexpr const wchar_t* ServerLostEvent = L"ServerLost";
    static constexpr const wchar_t* ServerLostText = L"Server disconnected!";
    // What "set " and "clear " say in a network game, where they would change one machine only.
    static constexpr const wchar_t* EventsRefusedText = L"Events can't be set or cleared in a network game";
    // A received chat line is shown at most this long, without control characters.
    static constexpr std::size_t ChatTextLength = 64;
    // The mission-end check runs in the epochs above and at multiples of this.
    static constexpr std::int32_t EndCheckInterval = 30;
    // The names of the network players the mission started with (the root screen's).
    void SetStartPlayers(const std::vector<std::wstring>& names);
    const std::vector<std::wstring>& GetStartPlayers() const { return m_startPlayers; }
    // The layer's callbacks, installed by LoadMission. A text line goes to the screen log under
    // the name the sender's connection carries; a pause toggles this window's pause (held while
    // input is locked, and toggled when the lock ends); in a game with start players, a peer
    // list without anybody sets ServerLostEvent, and each start player no longer listed is told
    // of once, at the next ProcessInput.
    void OnNetworkText(std::int32_t sender, const std::wstring& text);
    void OnNetworkPause();
    void OnPeersChanged();
    // The players who left since the last ProcessInput: their players are no persons' any more
    // and the screen log tells of each.
    void AnnouncePlayersWhoLeft();
    // A line the player typed: "set <name>" and "clear <name>" set and clear the named event
    // (outside a network game; in one they are refused and sent as chat), anything else is chat:
    // logged under the profile's name and sent to the other players.
    void ExecuteConsoleLine(const std::wstring& text);
    // True: placed between the minimap and the orders panel (centred over the bottom while they
    // are missing) and opened for typing. False: hidden, this window active again.
    void ShowChat(bool show);
    GameChatDialog* GetChat() const;
    // ---- The mission's end and its movies (GameWindowMissionEnd.cpp) --------------------------
    // The named events the mission's script sets: the mission won or lost, a movie sequence begun
    // or ended.
    static constexpr const wchar_t* WinEvent = L"Win";
    static constexpr const wchar_t* DefeatEvent = L"Defeat";
    static constexpr const wchar_t* StartMovieEvent = L"StartMovie";
    static constexpr const wchar_t* EndMovieEvent = L"EndMovie";
    // "Win", else "Defeat": the end check off, the event removed, the camera stopped, input free
    // and the cursor shown again (a movie may not have ended), and the result dialog run and kept;
    // then NotifyGameEnded for its Menu, NotifyRestart for its Restart, else NotifyMissionOver.
    // Else "ServerLost": the end check off, the event removed, the camera stopped, the message,
    // and NotifyGameEnded. True when the mission ended.
    bool CheckMissionEnd();
    // Every frame. "StartMovie": the panels hidden, input locked, edge scrolling stopped, the
    // cursor hidden, a rubber-band box cancelled, the camera stopped. "EndMovie": the panels back
    // in their open or closed forms, input free, the cursor shown. Nothing once the mission has
    // ended (its result dialog keeps the pointer).
    void UpdateMovies();
    // The dialog of the mission's end, kept until this window goes; null before.
    MissionResultDialog* GetResultDialog() const { return m_resultDialog.get(); }
    bool IsEndCheckOn() const { return m_endCheck; }
    bool IsPaused() const { return m_paused; }
    // Set by the root screen: recorded input drives the mission, the camera is left to it.
    void SetActionPlayback(bool on) { m_actionPlayback = on; }
    bool IsActionPlayback() const { return m_actionPlayback; }
    // Each simulation step: the system cursor in the foreground window's client coordinates
    // becomes the pointer, then the pick is refreshed.
    void PollCursor();
    // The application's client rectangle inset by PlayAreaInset, from the last layout.
    const gui::Rect& GetPlayArea() const { return m_playArea; }
    // Each of IconTextureNames from the resource manager's folder, where it has the file; a
    // mission's load does this.
    void LoadIconTextures();
    // The interface texture of IconTextureNames[i]; null when the interface has no such file.
    const render::TexturePtr& GetIconTexture(std::size_t i) const { return m_iconTextures[i]; }
    const render::TexturePtr& GetBonusTexture() const { return m_iconTextures[2]; }
    // The object the statistics panel describes while the pointer is over this window; the icon
    // panel gives the member under the pointer, which is highlighted.
    void SetHoverObjectInWindow(const map::MapObjectPtr& object);

    // ---- gui::Window --------------------------------------------------------------------------
    // The battlefield, then the status bars, the pause text, the particles and the rubber-band
    // frame; nothing while no mission runs.
    void Draw(float step) override;
    // Shown: the sounds resume and the battlefield's music takes over from the menu's.
    void OnShow(bool show) override;
    // The layout: the play area and the camera on the renderer's main viewport, the pick
    // refreshed; nothing while no mission runs.
    void BuildHitMask() override;
    // Tab (without Alt) and Enter are the window's own keys.
    bool PreTranslateMessage(const gui::Message& message) override;
    // The panels that exist in the order of the table, then this window.
    int AssignZOrder(int next) override;

    // ---- The panels (GameWindowPanels.cpp) ----------------------------------------------------
    // The panel of the row, null when it is not made.
    InGamePanel* GetPanel(Panel panel) const { return m_panels[static_cast<std::size_t>(panel)].get(); }
    ButtonsDialog* GetOrdersPanel() const;
    MinimapDialog* GetMinimap() const;
    // The pointer is over the open minimap or one of its controls.
    bool IsPointerOverMinimap() const;
    StatisticDialog* GetStatisticsPanel() const;
    BehaviourDialog* GetBehaviourPanel() const;
    TileFrame* GetTileFrame() const;
    IconPanel* GetIconPanel() const;
    BonusPanel* GetBonusPanel() const;
    StrategicMap* GetStrategicMap() const;
    // The strategic map exists and is shown in the battlefield's place.
    bool IsStrategicMapShown() const;
    // What the window shows: the battlefield, or the strategic map in its place.
    enum ViewMode : int { ViewBattlefield = 1, ViewStrategicMap = 2 };
    // ViewStrategicMap hides the chat and this window and shows the strategic map, which takes
    // the input; ViewBattlefield hides the strategic map and shows and activates this window,
    // the input devices' pending state reset and the screen log above the minimap again.
    void SetViewMode(int mode);
    // The briefing before the mission: the strategic map run modally on its objectives page,
    // this window hidden meanwhile.
    void StartStrategicMap();
    // The objective the player follows (chosen on the strategic map), which the minimap and the
    // strategic map ping and point to; null for none.
    const scripts::MissionObjectivePtr& GetTrackedObjective() const { return m_trackedObjective; }
    void SetTrackedObjective(const scripts::MissionObjectivePtr& objective) { m_trackedObjective = objective; }
    // Whether a screen of that width has the tile frame: above 1024 pixels with the standard
    // resource set, above 1280 with the large one.
    static bool HasTileFrame(float width, int resolutionSet);
    // Each panel made from its resource and opened as a child of this window: the open minimap
    // and orders panel shown (their shown flags set), their closed forms hidden. A panel whose
    // resource is missing is left out.
    void CreatePanels();
    // False hides every panel of the battlefield's edges; true shows the open or the closed form
    // of each by the open form's shown flag.
    void ShowPanels(bool show);
    // The minimap or the orders panel swapped with its closed form, with its sound, then laid out.
    void ToggleMinimap();
    void ToggleOrdersPanel();
    // The screen log's placement above the minimap's visible form, lasting this long.
    static constexpr float ScreenLogGap = 15.0f;
    static constexpr float ScreenLogTimeToLive = 5.0f;
    void PlaceScreenLogOverMinimap() const;
    // Bottom right of the damage diagram: above and left of the orders panel's visible form.
    const gui::Point& GetInformationAnchor() const { return m_informationAnchor; }

    // ---- The pick and the selection ---------------------------------------------------------
    // The camera the pick rays leave from and the viewport they cross (client pixels).
    void SetView(const math::BaseCamera* camera, float width, float height);
    // The pointer, given on the screen: the next pick goes through it. The previous position is
    // kept and MouseMoved tells whether the pointer moved.
    void SetMousePosition(float x, float y);
    bool MouseMoved() const { return m_mouseMoved; }

    // Cancel: a drag in progress is undone, the keyboard focus dropped, the hover window
    // updated, and the top-level window told (NotifyCancel).
    void Cancel();
    // A notification {MsgNotify, code, ControlId} to the top-level window.
    void NotifyTopLevel(int code);

    // ---- Capture and the pointer --------------------------------------------------------------
    // A left press takes the capture from whichever window holds it and the focus.
    void OnLButtonDown(const gui::Message& message) override;
    void OnMouseMove(const gui::Message& message) override;
    // Releases the capture when this window holds it and updates the hover window at the pointer.
    virtual void ReleaseMouseCapture();
    // Recomputes the pick: the ground point under the pointer and the object hovered.
    void RefreshPick();
    // The ray through a client point: from the camera's eye, normalised.
    math::ray PickRay(float x, float y) const;

    void ClickSelect();
    void ToggleClickSelect();
    void BeginBoxSelection(bool adds);
    void UpdateBoxSelection();
    void EndBoxSelection();
    void CancelBoxSelection();
    void SelectSameTag(bool adds);
    void SelectSameClass(bool adds);
    void AssignGroup(std::int32_t number);
    void RecallGroup(std::int32_t number);
    void CenterOnSelection();
    // Once per simulation step while a mission runs.
    void PruneSelection();
    void PruneGroups();

    // Object tests.
    static bool IsSelectable(const map::MapObject& object);
    static bool IsOwn(const map::MapObject& object);
    static bool IsHostile(const map::MapObject& object);
    static bool IsVisible(const map::MapObject& object);
    // An own object, or one of no player: never another player's.
    static bool MayBeSelected(const map::MapObject& object);

    // The group the object is in, -1 for none.
    std::int32_t GetGroupNumber(const map::MapObject& object) const;
    const Group& GetGroup(std::int32_t number) const { return m_groups[static_cast<std::size_t>(number)]; }

    // ---- Status bars and the rubber-band frame (GameWindowBars.cpp) ---------------------------
    static BarSource ReadBars(const objects::GameObject& object);
    // The rows stacked downward from the anchor, the frame's first; none for what shows no bars.
    // The first row is the frame: its fraction is 1 and its height covers every row after it.
    static std::vector<BarRow> MakeBarRows(const BarSource& source);
    // DrawStatusBars for each selected object, then the hover object.
    void DrawSelectionBars(float depth);
    void DrawStatusBars(const map::MapObject& object, float depth);
    void DrawSelectionBox(float depth) const;
    // The player's colour ring under each unit in view and the selection's ring around the
    // selected ones, queued with the scene by the ground-mark container (GameWindowGroundMarks.cpp).
    void DrawGroundMarks() const;
    static math::color4 PlayerColour(const objects::Player& player);
    // Null when the window was made without a renderer or the rings could not be made.
    GroundMarkContainer* GetGroundMarks() const { return m_groundMarks.get(); }

    // ---- Soldier icons, the damage diagram and the compass (GameWindowOverlays.cpp) -----------
    // The compass in the top-right corner: a rose of side 2 HalfSize about (X, Y) whose top edge
    // (the north mark) points along the world's z axis as the camera sees it. O1 to O4 are the
    // corner offsets of the turned square.
    struct Compass {
        static constexpr const wchar_t* TextureName = L"Cursors/compass.tga";
        // The rose loaded, unturned; without a renderer or its file it has no size and draws
        // nothing.
        Compass();
        ~Compass();
        Compass(const Compass&) = delete;
        Compass& operator=(const Compass&) = delete;
        // From the camera's forward direction, or its up vector while it looks nearly straight
        // down or up: the ground part of that direction, turned to the z axis.
        void Turn(const math::BaseCamera& camera);
        // The four vertices (top-left, top-right, bottom-right, bottom-left of the picture).
        std::array<gui::TexturedVertex, 4> Corners(float depth) const;
        void Draw(float depth) const;

        float O1 = 0.0f;
        float O2 = 0.0f;
        float O3 = 0.0f;
        float O4 = 0.0f;
        float X = 0.0f;
        float Y = 0.0f;
        float HalfSize = 0.0f;
        float Margin = 0.0f;
        std::unique_ptr<gui::TextureEffectSpecialAlphaInstance> Effect;
    };
    // The damage diagram's pictures in "GUI/damage_mask.dds" (gui::skin::kDamagePictures).
    static constexpr const wchar_t* DamageMaskName = L"GUI/damage_mask.dds";
    // Cells of the soldier icons in the rightmost column of "soldier_icons.dds", in texels.
    static constexpr float SoldierIconCell = 21.0f;
    // The diagram's colour of a damage fraction: green through yellow (0.5) to red (1 and above).
    static math::vec4 DamageColor(float fraction);
    // The keyboard as it is now, not as the input list had it: held keys are no actions.
    static bool IsKeyHeld(int virtualKey);
    // While Alt is held: the icon of each own soldier over its head, the status bars of each
    // hostile unit in view.
    void DrawSoldierIcons(float depth);
    // The diagram of the object under the pointer, its bottom-right corner at the information
    // anchor, each region of its picture coloured by the damage of its zone. False when nothing
    // was drawn: the null object, a desc of no picture, no renderer.
    bool DrawDamageDiagram(const map::MapObject& object, float depth);
    const Compass& GetCompass() const { return m_compass; }
    // The diagram's colouring, null without a renderer.
    RegionMaskColoringEffectInstance* GetDamageDiagramEffect() const { return m_damageEffect.get(); }

    // ---- State read by the orders, the cursor and the tests ------------------------------------
    const map::MapObjectPtr& GetHoverObject() const { return m_hoverObject; }
    // The hover object while the pointer is over this window.
    const map::MapObjectPtr& GetHoverObjectInWindow() const { return m_hoverObjectInWindow; }
    const math::vec3& GetPickedPoint() const { return m_pickedPoint; }
    bool IsPickedPointValid() const { return m_pickedPointValid; }
    bool IsPointUnreachable() const { return m_pointUnreachable; }
    const SelectionBox& GetSelectionBox() const { return m_box; }
    // A movie locks the player's input.
    // A pause a peer asked for meanwhile is taken when the lock ends.
    void SetInputLocked(bool locked);
    bool IsInputLocked() const { return m_inputLocked; }

private:
    void SetHoverObject(const map::MapObjectPtr& object);
    // Same-type selection: the own unit on the pick ray and those of its player in view that
    // `same` accepts.
    template <class Same>
    void SelectSame(bool adds, const Same& same);
    // Centroid of the objects' positions, on the ground there; the camera looks at it.
    void LookAtCentre(const std::vector<map::MapObjectPtr>& objects);
    float GameTime() const;
    void RemoveFromGroup(std::int32_t number, const map::MapObject& object);
    // The box frustum from the camera through the client rectangle.
    math::frustrum BoxVolume(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;

    // The orders panel's buttons for the selection, when the panel exists.
    void UpdateOrdersPanel();
    // After a change of the selection: the behaviour panel given its first object (or the null
    // object), then the orders panel's buttons.
    void UpdateSelectionPanels();
    // Per frame: the statistics panel describes the hover object in the window (the null object
    // once when there is none), the icon panel the one selected unit or house, and the icon and
    // bonus panels show while they have something to show.
    void UpdatePanels();
    // Layout steps of the panels: the minimap in the bottom-left corner with the screen log above
    // it, the orders panel in the bottom-right corner, the behaviour panel left of it, the
    // statistics panel beside the minimap with the icon panel above it, the tile frame between
    // the statistics and the behaviour panels, the bonus panel top left.
    void LayOutPanels();
    void DestroyPanels();
    void TogglePanels(Panel open, Panel closed, const wchar_t* hideSound, const wchar_t* showSound);
    // A text of the pause's font centred on the screen.
    void DrawPauseText(const std::wstring& text, float depth) const;
    // "Waiting for ..." with the names of the players the turn has waited for long enough, or
    // empty.
    std::wstring WaitingText() const;
    // The camera on the renderer's main viewport: the pick rays follow it.
    void FitCameraToViewport();
    // The client pixel where a world point is drawn through the pick camera; false behind the
    // eye or beyond the far plane.
    bool ProjectToView(const math::vec3& point, float& x, float& y) const;

    Mission& m_mission;
    map::GameMap& m_map;
    const math::BaseCamera* m_camera = nullptr;
    float m_viewportWidth = 1.0f;
    float m_viewportHeight = 1.0f;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    bool m_mouseMoved = false;
    map::MapObjectPtr m_hoverObject;
    map::MapObjectPtr m_hoverObjectInWindow;
    math::vec3 m_pickedPoint;
    bool m_pickedPointValid = false;
    bool m_pointUnreachable = false;
    bool m_inputLocked = false;
    SelectionBox m_box;
    std::vector<map::MapObjectPtr> m_boxStartSelection;
    bool m_boxAdds = false;
    std::array<Group, GroupCount> m_groups;
    // Object id -> its group.
    std::map<std::int32_t, std::int32_t> m_groupNumbers;
    // Armed order, mouse mode, edge scrolling and its directions: the input of the orders and
    // the camera control, reset when a mission loads.
    std::int32_t m_armedOrder = 0;
    std::int32_t m_mouseMode = 0;
    bool m_edgeScrolling = false;
    std::int32_t m_scrollX = 0;
    std::int32_t m_scrollY = 0;
    gui::Rect m_playArea;
    bool m_pathGridDrawing = false;
    bool m_actionPlayback = false;
    bool m_paused = false;
    // The mission clock's epoch at which the camera last moved.
    std::int32_t m_lastCameraTime = 0;
    std::array<float, FrameTimeCount> m_frameTimes{};
    std::size_t m_frameTimeIndex = 0;
    std::array<render::TexturePtr, IconTextureCount> m_iconTextures;
    std::wstring m_pauseText;
    std::array<std::unique_ptr<InGamePanel>, PanelCount> m_panels;
    std::unique_ptr<MissionResultDialog> m_resultDialog;
    // The statistics panel was last given the null object.
    bool m_statisticsShowsNothing = true;
    gui::Point m_informationAnchor;
    // The rings under the units, drawn with the scene; null without a renderer.
    std::unique_ptr<GroundMarkContainer> m_groundMarks;
    // The damage diagram: its colouring with the mask, the object it last showed, and the F7 aid's
    // region and level with the key's last state.
    std::unique_ptr<RegionMaskColoringEffectInstance> m_damageEffect;
    std::int32_t m_diagramObject = -1;
    std::int32_t m_testRegion = 0;
    float m_testLevel = 0.0f;
    bool m_testKeyDown = false;
    Compass m_compass;
    bool m_endCheck = true;
    std::vector<std::wstring> m_startPlayers;
    // Start players who left, to be told of; and every one told of, so that none is told twice.
    std::vector<std::wstring> m_playersWhoLeft;
    std::vector<std::wstring> m_departed;
    bool m_playersLeft = false;
    // A peer's pause that came while input was locked.
    bool m_heldPause = false;
    scripts::MissionObjectivePtr m_trackedObjective;

    // ==== Input actions, key schemes and camera control (GameWindowKeys.cpp, GameWindowInput.cpp,
    // GameWindowCamera.cpp) ==================================================================
public:
    using BindingTable = std::span<const input::UserInput::ActionBinding>;
    // The 18 bindings registered while the pointer is over the window.
    static BindingTable MouseBindings();
    // The key scheme of the profile's KeyboardSheme: 67 rows for 0, 65 for 1, none otherwise.
    static BindingTable SchemeBindings(std::int32_t scheme);

    // Camera records' step and the edge band, in pixels.
    static constexpr float CameraStep = 0.025f;
    static constexpr float EdgeWidth = 5.0f;
    static constexpr float EdgeCorner = 50.0f;
    // Object debug switches the debug keys flip (read by the objects' debug drawing).
    static constexpr std::uint32_t DebugSwitchPaths = 0x10;
    static constexpr std::uint32_t DebugSwitchX = 0x20;
    static constexpr std::uint32_t DebugSwitchB = 0x40;
    static constexpr std::uint32_t DebugSwitchF = 0x80;

    // A saved camera pose.
    struct CameraBookmark {
        math::vec3 Eye;
        math::vec3 Direction;
        math::vec3 Up;
        bool Valid = false;
    };

    // Active: the scheme table, then the player's own actions.
    void OnActivate() override;
    void OnDeactivated() override;
    void RemoveKeyBindings();
    // Entering registers the mouse table; leaving removes it and lets go of the pointer state.
    void SetHover(bool hover) override;
    // Handled actions leave the list; the ids of no row stay for later handlers.
    void ProcessInput(std::list<input::GameAction>& actions) override;
    // Edge scrolling from the pointer's screen position on every mouse move.
    void OnEdgeMouseMove(float x, float y);
    void OnSpecialMouseMove(float x, float y) override { OnEdgeMouseMove(x, y); }
    void SetEdgeScrollingEnabled(bool enabled);
    bool IsEdgeScrollingEnabled() const { return m_edgeScrollingEnabled; }
    // No stop record is sent.
    void ResetEdgeScrolling();
    bool IsEdgeScrolling() const { return m_edgeScrolling; }

    // Camera records through the mission; each refreshes the pick.
    void StartCameraScroll(std::int32_t bits);
    void StopCameraScroll(std::int32_t bits);
    void ZoomCamera(std::int32_t amount, float step);
    void RotateCamera(std::int32_t horizontal, std::int32_t vertical, float step);
    // The ground point under (x, y) - delta comes under (x, y); no record when either ray misses
    // the plane y = 0.
    void PanCamera(float x, float y, float dx, float dy);
    void SaveCameraBookmark(std::int32_t n);
    void RestoreCameraBookmark(std::int32_t n);
    const CameraBookmark& GetCameraBookmark(std::int32_t n) const { return m_bookmarks[static_cast<std::size_t>(n)]; }

    // The armed order of the orders panel (0 none); the panel arms it, tests set it.
    void SetArmedOrder(std::int32_t order) { m_armedOrder = order; }
    std::int32_t GetArmedOrder() const { return m_armedOrder; }
    // Disarms orders 1-5 and 9-14; nothing while input is locked.
    void CancelArmedOrder();
    std::int32_t GetMouseMode() const { return m_mouseMode; }
    std::uint32_t GetObjectDebugSwitches() const { return m_objectDebugSwitches; }
    bool IsPathGridDrawing() const { return m_pathGridDrawing; }
    // The cursor this window last selected.
    std::int32_t GetCursorId() const { return m_cursorId; }
    void SelectCursor(std::int32_t id);
    // The cursor for the pointer over the battlefield: the armed order's, else the one of the
    // context order the selection offers for what lies under the pointer (kept as the offered
    // order). Nothing unless the picked point is valid, input is free, the pointer is over this
    // window and neither a mouse mode nor edge scrolling runs.
    void UpdateCursor();

private:
    // One action; true when it is consumed.
    bool HandleAction(const input::GameAction& action);
    // Under the pointer: UpdateCursor; elsewhere the standard cursor.
    void RefreshCursor();
    void PostCameraRecord(std::int32_t type, std::int32_t objectId, std::int32_t argument, float x, float y, float z);

    // The directions edge scrolling last sent a start record for: one camera, so shared by
    // every window; a new window starts with none.
    static std::int32_t s_sentEdgeDirections;
    bool m_edgeScrollingEnabled = true;
    float m_lastEdgeX = -1.0f;
    float m_lastEdgeY = -1.0f;
    std::array<CameraBookmark, GroupCount> m_bookmarks{};
    std::uint32_t m_objectDebugSwitches = 0;
    std::int32_t m_cursorId = 0;
    // Action ids registered with the application's input object; whatever is still registered
    // goes when the window does.
    struct Registration {
        std::vector<std::int32_t> Ids;
        ~Registration() { RemoveAll(); }
        void RemoveAll();
    };
    Registration m_keyBindings;
    // The window manager's mouse-move slot while this window is shown; emptied when it goes.
    struct MouseMoveSlot {
        gui::SpecialMouseMoveHandler* Handler;
        void Register(bool shown);
        ~MouseMoveSlot() { Register(false); }
    };
    MouseMoveSlot m_mouseMoveSlot{this};
    Registration m_mouseBindings;
    // ==== End of input actions, key schemes and camera control ==================================

    // ==== Orders (GameWindowOrders.cpp) ============================================================
public:
    // Armed orders (the orders panel's buttons).
    enum ArmedOrder : std::int32_t {
        ArmedNone = 0,
        ArmedMove = 1,
        ArmedFire = 2,
        ArmedAssault = 3,
        ArmedGroundAttack = 4,
        ArmedRotate = 5,
        ArmedMine = 9,
        ArmedRefuel = 10,
        ArmedSupply = 11,
        ArmedHealth = 12,
        ArmedRepair = 13,
        ArmedBinoculars = 14,
        ArmedBonusTarget = 15,
    };
    // The cursor an armed order shows, -1 for a value without one.
    static std::int32_t ArmedOrderCursor(std::int32_t armed);
    // The cursor a context order's command id shows.
    static std::int32_t ContextOrderCursor(std::int32_t commandId);

    // Every order leaves as one record per object through Mission::PostCommand.
    // {type, object, 0, queue, point}, and a move mark at the point for an own object.
    void PostPointCommand(std::int32_t type, const map::MapObject& object, const math::vec3& point,
                          std::int32_t queue);
    // Move (12) or assault (13): one unit to the point, several keeping their places around the
    // selection's centre. Nothing while input is locked or the point is unreachable.
    void IssueGroupMove(std::int32_t type, const math::vec3& point, std::int32_t queue);
    // Each selected unit to a point drawn from the local generator within 1.5 per unit selected
    // (at most 10) of the point. Nothing while input is locked, the point is unreachable or an
    // order is armed.
    void IssueScatterMove(const math::vec3& point);
    // The next five need a valid pick.
    void IssueGroundAttack(const math::vec3& point, std::int32_t queue);
    // The object under the pointer attacked: houses fire at the picked point, units whose first
    // gun reaches it aim at it in the target's own frame.
    void IssueAttack(std::int32_t queue);
    void IssueRotate(const math::vec3& point, std::int32_t queue);
    void IssueMine(const math::vec3& point, std::int32_t queue);
    void IssueBinocularView(const math::vec3& point, std::int32_t queue);
    // Refuel, Supply, Heal or Repair of the object under the pointer by every selected unit.
    void IssueTargetOrder(std::int32_t id, std::int32_t queue);
    // The offered context order for every selected own unit. Nothing while an order is armed,
    // input is locked or nothing is offered.
    void IssueContextOrder(const math::vec3& point, std::int32_t queue);
    // The armed order at the point, then disarmed; nothing while input is locked.
    void ExecuteArmedOrder(const math::vec3& point);
    // Shift with the right button: move, assault, fire and ground attack queued, staying armed;
    // any other armed order as ExecuteArmedOrder.
    void ExecuteArmedOrderQueued();
    // The right button: the armed order, else the context order.
    void OnRightClick(const math::vec3& point);
    // The minimap's armed orders at a point of the map, which is no pick: the selection's ground
    // attack, assault (a group move 13) or mines there. With queue 0 the order's button goes up
    // and the cursor is updated.
    void MinimapGroundAttack(const math::vec3& point, std::int32_t queue);
    void MinimapAssault(const math::vec3& point, std::int32_t queue);
    void MinimapMine(const math::vec3& point, std::int32_t queue);
    // Whether the offer may stand. Boarding a trench asks the trench planner for the places of
    // the selected soldiers, marked on the ground; without places it is refused. Any other offer
    // stands, and the trench plan and its marks go.
    bool CheckContextOrder(const objects::GameObjectContextCommandDesc& order);

    // The places in a trench for the selected soldiers, planned while the pointer is over it.
    struct TrenchPlanner {
        std::int32_t Count = 0;
        std::vector<objects::TrenchPlace> Positions;
        objects::GameObjectPtr Trench;
        math::vec3 HitPoint;

        // The pick ray against the trench's segments; on a hit the selection's soldiers are
        // counted and that many places planned around the hit point, their own positions
        // counting as free meanwhile. False without places.
        bool Plan(objects::Trench& trench, const math::ray& ray);
        void Reset();
    };
    const TrenchPlanner& GetTrenchPlanner() const { return m_trenchPlanner; }
    // The context order the pointer offers, null for none.
    const objects::GameObjectContextCommandDescPtr& GetContextOrder() const { return m_contextOrder; }
    // Null when the window was made without a renderer or the marks could not be made.
    VisualConfirmContainer* GetOrderMarks() const { return m_marks.get(); }

private:
    // Selected objects in the selection's order.
    static std::vector<map::MapObjectPtr> Selected();
    // A selection of one: the unit it holds is sent to the point exactly (nothing for another
    // object); false for any other selection.
    bool MoveLoneUnit(const std::vector<map::MapObjectPtr>& selected, std::int32_t type, const math::vec3& point,
                      std::int32_t queue);
    // IssueGroundAttack without the pick's test.
    void PostGroundAttack(const math::vec3& point, std::int32_t queue);
    // After a minimap order with queue 0: the button of `armed` up, the order disarmed, the
    // cursor updated.
    void FinishMinimapOrder(std::int32_t armed, std::int32_t queue);
    // The order for every selected soldier that answers `can` true.
    void IssueSoldierOrder(std::int32_t type, bool (objects::Soldier::*can)() const, const math::vec3& point,
                           std::int32_t queue);
    static math::vec3 Centroid(const std::vector<map::MapObjectPtr>& objects);
    // {type, object id, argument, queue, point} to the mission.
    void Post(std::int32_t type, std::int32_t objectId, std::int32_t argument, std::int32_t queue,
              const math::vec3& point);
    // The object the pick ray meets before the picked point, null for none.
    map::MapObjectPtr PickTarget() const;
    void AddMoveMark(const math::vec3& point);
    void AddTargetMark(const math::vec3& point);
    void ClearPathMarks();
    // The trench plan dropped with its marks.
    void DropTrenchPlan();
    // One BoardToTrench per selected soldier while planned places remain, the last place first.
    void IssueTrenchBoarding(std::int32_t queue);
    // The armed order's button up (which disarms it), or without the panel the order dropped.
    void DisarmOrder();

    objects::GameObjectContextCommandDescPtr m_contextOrder;
    std::unique_ptr<VisualConfirmContainer> m_marks;
    TrenchPlanner m_trenchPlanner;
    // ==== End of orders ============================================================================
};
