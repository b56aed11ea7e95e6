#pragma once
// The bonus panel in the top-left corner: a button for each bonus the mission granted, with the
// uses left. An immediate bonus is used by a click; an aimed one is armed by a click (the game
// window waits for a point on the map, armed order 15) and used where the player clicks next; a
// second click on it, or a click on another aimed bonus, takes the aim back or moves it.
//
// A use leaves as a bonus record through the mission (Mission::PostCommand) and runs in the
// turn on every peer, so the bonuses of all players stay alike. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Game/Interface/AnchoredPanel.h"
#include "GUI/FixedButton.h"
#include "GameComponents/scripts/Bonus.h"

class BonusPanel;

class BonusButton : public gui::FixedButton {
public:
    static constexpr const wchar_t* CountFont = L"arial_08";
    static constexpr std::uint32_t CountColour = 0xffffffff;

    BonusButton(BonusPanel& panel, std::size_t index, scripts::BonusPtr bonus);

    // The button, then the uses left in its bottom-left corner (none for a bonus of one use).
    void Draw(float step) override;
    // An aimed bonus toggles as a fixed button does; an immediate one is a push button.
    bool IsClickable() const override;
    void OnPress() override;
    void OnClick() override;
    void OnPressCancelled(const gui::Point& p) override;
    // The uses left as Draw prints them; nothing for a bonus of one use.
    std::wstring CountText() const;
    // The bonus used at the point (at once for an immediate one).
    void UseAt(const math::vec3& point);

    bool IsAimed() const { return m_bonus->Targeting == scripts::Bonus::UseAtPoint; }
    const scripts::BonusPtr& GetBonus() const { return m_bonus; }

private:
    BonusPanel& m_panel;
    std::size_t m_index;
    scripts::BonusPtr m_bonus;
};

class BonusPanel : public AnchoredPanel {
public:
    static constexpr std::int32_t Icon = 48;
    static constexpr std::uint32_t BackColour = 0xff24240f;

    explicit BonusPanel(gui::Window* owner);
    ~BonusPanel() override;

    void Draw(float step) override;

    // Rebuilt when the mission's list changed; true while the panel shows bonuses.
    bool Update();
    bool Rebuild();
    // After a click on an aimed bonus: down, it is the one the next map click uses (the others
    // go up); up, the aim is taken back.
    void SelectTargetBonus(BonusButton& button);
    // The armed bonus used at the point, the aim taken back.
    void ApplyTarget(const math::vec3& point);
    // Every button but `kept` up, with notification.
    void RaiseOthers(const BonusButton* kept);

    std::size_t GetButtonCount() const { return m_buttons.size(); }
    BonusButton& GetButton(std::size_t i) { return *m_buttons[i]; }
    const BonusButton* GetArmed() const { return m_armed; }

private:
    void DropButtons();

    std::vector<std::unique_ptr<BonusButton>> m_buttons;
    BonusButton* m_armed = nullptr;
};
