#pragma once
// The icon panel above the statistics panel: the crew and then the passengers of the one
// selected unit, or the soldiers inside the one selected house, as icon buttons with their
// health. A right click on an icon orders that member out (an Unload record through the mission,
// Mission::PostCommand); the crew stays in while passengers remain, and a member the carrier
// cannot let out now shows disabled. The icon under the pointer shows its member in the
// statistics panel. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Interface/AnchoredPanel.h"
#include "GUI/Button.h"
#include "GameComponents/GameObjects/core/GameObject.h"

class IconPanel;

class IconButton : public gui::Button {
public:
    // The member's place: crew (and a house's soldiers) or passenger.
    enum Kind : std::int32_t { Passenger = 1, Crew = 8 };
    static constexpr std::uint32_t HealthColour = 0xbf00bc00;

    IconButton(IconPanel& panel, Kind kind, objects::GameObjectPtr member);
    GUI_DECLARE_MESSAGE_MAP();

    // The button, then the member's health along its bottom edge (none for a member without a
    // maximum); while the pointer rests on it, the member is the game window's hover object.
    void Draw(float step) override;
    // Disabled icons ignore it.
    void OnRButtonUp(const gui::Message& message);

    Kind GetKind() const { return m_kind; }
    const objects::GameObjectPtr& GetMember() const { return m_member; }

private:
    IconPanel& m_panel;
    Kind m_kind;
    objects::GameObjectPtr m_member;
};

class IconPanel : public AnchoredPanel {
public:
    // Icon sides before scaling, by the resolution set.
    static constexpr std::int32_t SmallIcon = 32;
    static constexpr std::int32_t LargeIcon = 40;
    static constexpr std::uint32_t BackColour = 0xffaaaaaa;
    static constexpr std::int32_t UnloadCommand = 23;

    explicit IconPanel(gui::Window* owner);
    ~IconPanel() override;

    void Draw(float step) override;

    // The members of `object` (or none): rebuilt when it is another object than the shown one
    // or its cargo changed, then every icon enabled as its carrier lets it out. True while the
    // panel shows icons.
    bool Update(const objects::GameObjectPtr& object);
    // The icons made anew for the shown object; true when there is one at least.
    bool Rebuild();
    // The member's Unload record posted; its icon goes at once and the others close up.
    void ReleaseMember(IconButton& button);
    // The member under the pointer, for the statistics panel.
    void SetHoverObject(const objects::GameObjectPtr& member);

    const objects::GameObjectPtr& GetShownObject() const { return m_shown; }
    std::size_t GetIconCount() const { return m_buttons.size(); }
    IconButton& GetIcon(std::size_t i) { return *m_buttons[i]; }
    std::int32_t GetIconSize() const { return m_iconSize; }

private:
    float ScaledSize() const;
    // The icons in a row from the left and the panel around them, above the anchor.
    void LayOut();
    void EnableIcons();
    void DropButtons();

    objects::GameObjectPtr m_shown;
    std::vector<std::unique_ptr<IconButton>> m_buttons;
    // A released icon's object, kept until the next rebuild: it is released from within its own
    // message handler.
    std::vector<std::unique_ptr<IconButton>> m_released;
    std::int32_t m_passengers = 0;
    std::int32_t m_iconSize = SmallIcon;
};
