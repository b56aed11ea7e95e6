#pragma once
// The window a mission runs in: it covers the root screen's client area, finds what lies under
// the pointer (the pick) and lets the player select own objects by click, Shift-click, a
// rubber-band box, a double click on a unit type and the ten control groups, and it draws the
// status bars of the selected objects and of the one under the pointer over the battlefield.
//
// The selection itself is the game map's (map::GameMap); this window only decides what joins or
// leaves it. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "GUI/Window.h"
#include "GameComponents/map/MapObject.h"

namespace map {
class GameMap;
}
namespace objects {
class GameObject;
}

class GameWindow : public gui::Window {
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

    // The process-wide pointer names this window while it lives.
    GameWindow();
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The live game window, or null.
    static GameWindow* Current();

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
    // DrawStatusBars for each selected object and the hover object; the rubber-band frame.
    void DrawOverlays(float depth);
    void DrawStatusBars(const map::MapObject& object, float depth);
    void DrawSelectionBox(float depth) const;

    // ---- State read by the orders, the cursor and the tests ------------------------------------
    const map::MapObjectPtr& GetHoverObject() const { return m_hoverObject; }
    const math::vec3& GetPickedPoint() const { return m_pickedPoint; }
    bool IsPickedPointValid() const { return m_pickedPointValid; }
    bool IsPointUnreachable() const { return m_pointUnreachable; }
    const SelectionBox& GetSelectionBox() const { return m_box; }
    // A movie locks the player's input.
    void SetInputLocked(bool locked) { m_inputLocked = locked; }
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

    const math::BaseCamera* m_camera = nullptr;
    float m_viewportWidth = 1.0f;
    float m_viewportHeight = 1.0f;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    bool m_mouseMoved = false;
    map::MapObjectPtr m_hoverObject;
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
};
