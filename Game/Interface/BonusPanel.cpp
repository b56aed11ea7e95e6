/*
 * Turns the mission's bonus list into a column of buttons and their clicks into bonus commands.
 * Update consumes the mission's change flag and has Rebuild recreate the buttons, each holding its
 * index in that list. An immediate bonus posts its record straight from OnClick, while an aimed
 * one goes through SelectTargetBonus and waits in m_armed until ApplyTarget brings a point.
 * m_armed points at a button owned by m_buttons, so it must be cleared whenever the buttons are
 * dropped and the panel lives on.
 */
#include "Game/Interface/BonusPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/InterfaceScale.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"

// ---- BonusButton --------------------------------------------------------------------------------

BonusButton::BonusButton(BonusPanel& panel, std::size_t index, scripts::BonusPtr bonus)
    : m_panel(panel), m_index(index), m_bonus(std::move(bonus)) {}

// The qualified calls choose the base behaviour per bonus: naming ButtonBase steps past
// FixedButton's version, so an immediate bonus never toggles.
bool BonusButton::IsClickable() const { return IsAimed() ? gui::FixedButton::IsClickable() : gui::ButtonBase::IsClickable(); }

void BonusButton::OnPress() {
    if (IsAimed()) {
        gui::FixedButton::OnPress();
    } else {
        gui::ButtonBase::OnPress();
    }
}

void BonusButton::OnPressCancelled(const gui::Point& p) {
    if (IsAimed()) {
        gui::FixedButton::OnPressCancelled(p);
    } else {
        gui::ButtonBase::OnPressCancelled(p);
    }
}

void BonusButton::OnClick() {
    if (!IsAimed()) {
        gui::ButtonBase::OnClick();
        UseAt(math::vec3());
        return;
    }
    // Neither base OnClick runs on this path, so the pending flag is cleared by hand.
    m_pending = false;
    m_panel.SelectTargetBonus(*this);
}

void BonusButton::UseAt(const math::vec3& point) {
    // Nothing is counted down here: the record names the bonus by its list index, which holds only
    // while the buttons match the mission's list.
    Mission::Instance().PostCommand(Mission::BonusRecord(m_index, *m_bonus, point));
}

// A negative count gives no text, while zero is still printed: 3 gives "3", 0 gives "0", -1 gives
// an empty string.
std::wstring BonusButton::CountText() const { return m_bonus->Uses >= 0 ? std::to_wstring(m_bonus->Uses) : std::wstring(); }

void BonusButton::Draw(float step) {
    gui::FixedButton::Draw(step);
    render::Renderer* renderer = render::g_renderer;
    const std::wstring text = CountText();
    if (renderer == nullptr || text.empty()) {
        return;
    }
    int width = 0;
    int height = 0;
    renderer->MeasureText(text, CountFont, width, height);
    const gui::Rect& r = GetScreenRect();
    // The text height is taken off the bottom edge and the result floored to a whole pixel: bottom
    // 103.5 with height 12 gives 91.
    renderer->DrawText(text, CountFont,
                       math::vec3(std::floor(r.Left), std::floor(r.Bottom - static_cast<float>(height)),
                                  gui::WindowManager::Instance().TextDepth(GetDepth(step))),
                       CountColour);
}

// ---- BonusPanel ---------------------------------------------------------------------------------

BonusPanel::BonusPanel(gui::Window* owner) : AnchoredPanel(owner) {}

BonusPanel::~BonusPanel() { DropButtons(); }

void BonusPanel::DropButtons() {
    // Each window is destroyed while its object still exists; clearing the vector then frees the
    // objects.
    for (std::unique_ptr<BonusButton>& button : m_buttons) {
        button->Destroy();
    }
    m_buttons.clear();
}

bool BonusPanel::Update() {
    Mission& mission = Mission::Instance();
    if (mission.BonusListChanged) {
        mission.BonusListChanged = false;
        return Rebuild();
    }
    return IsCreated() && !m_buttons.empty();
}

bool BonusPanel::Rebuild() {
    if (!IsCreated()) {
        return false;
    }
    DestroyChildren();
    DropButtons();
    // The aim of a bonus that is no longer listed as it was goes with its button.
    GameWindow* window = GetGameWindow();
    // The window may have armed another order since, and that one must survive the rebuild.
    if (m_armed != nullptr && window != nullptr && window->GetArmedOrder() == GameWindow::ArmedBonusTarget) {
        window->SetArmedOrder(GameWindow::ArmedNone);
    }
    m_armed = nullptr;
    // The scaled icon side is cut to whole pixels: at scale 1.3, 48 becomes 62.
    const float s = std::trunc(static_cast<float>(Icon) * gui::InterfaceScale);
    const render::TexturePtr texture = window != nullptr ? window->GetBonusTexture() : render::TexturePtr();
    const std::vector<scripts::BonusPtr>& bonuses = Mission::Instance().Bonuses;
    for (std::size_t i = 0; i < bonuses.size(); ++i) {
        auto button = std::make_unique<BonusButton>(*this, i, bonuses[i]);
        const float top = Gap + static_cast<float>(i) * (Gap + s);
        if (!button->Create(gui::WindowCreateParams{gui::WindowChild | gui::WindowVisible, gui::Rect(Gap, top, Gap + s, top + s),
                                                    this, static_cast<int>(i)})) {
            // A button that fails to open is freed here; later ones keep their mission index
            // because it comes from i.
            continue;
        }
        if (texture) {
            button->SetTexture(texture);
            // The kind picks a 48-pixel row of the texture, a negative kind taking row 0: kind 2
            // covers 96 to 144 down and 0 to 240 across.
            const float row = static_cast<float>(std::max(bonuses[i]->Kind, 0));
            button->SetStateCoords(gui::Rect(0.0f, Icon * row, 5.0f * Icon, Icon * (row + 1.0f)));
        }
        m_buttons.push_back(std::move(button));
    }
    const float n = static_cast<float>(m_buttons.size());
    Place(m_anchor, s + 2.0f * Gap, m_buttons.empty() ? 0.0f : Gap + n * (Gap + s));
    return !m_buttons.empty();
}

void BonusPanel::RaiseOthers(const BonusButton* kept) {
    for (std::unique_ptr<BonusButton>& button : m_buttons) {
        if (button.get() != kept) {
            button->Uncheck(true);
        }
    }
}

void BonusPanel::SelectTargetBonus(BonusButton& button) {
    GameWindow* window = GetGameWindow();
    if (button.IsPressed()) {
        sound::SoundManager::Instance().PlaySound(L"Button_Click4");
        RaiseOthers(&button);
        if (window != nullptr) {
            window->SetArmedOrder(GameWindow::ArmedBonusTarget);
        }
        m_armed = &button;
        return;
    }
    // Only the bonus's own aim is taken back: an order armed since stays.
    if (window != nullptr && window->GetArmedOrder() == GameWindow::ArmedBonusTarget) {
        window->SetArmedOrder(GameWindow::ArmedNone);
    }
    m_armed = nullptr;
}

void BonusPanel::ApplyTarget(const math::vec3& point) {
    BonusButton* armed = m_armed;
    if (armed == nullptr) {
        return;
    }
    RaiseOthers(nullptr);
    armed->UseAt(point);
    // The armed button was raised with the rest, so this call takes the branch that disarms the
    // window.
    SelectTargetBonus(*armed);
    m_armed = nullptr;
}

void BonusPanel::Draw(float step) {
    gui::WindowManager::Instance().GetQuadBatcher().AddRect(GetScreenRect(), GetDepth(step), BackColour);
}
