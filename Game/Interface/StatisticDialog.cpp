/*
 * Fills a panel of one name and five bars from a game object and prints each bar's number beneath
 * it. Update does the choosing: it rejects objects with nothing to report, then treats units and
 * static objects differently, writing both the bars and m_numbers. Draw runs separately and reads
 * only what Update left, through NumberText, so bar visibility and m_numbers together decide what
 * is printed. The object is not kept between calls, so the panel changes only when Update runs
 * again.
 */
#include "Game/Interface/StatisticDialog.h"

#include <cmath>
#include <string>

#include "Engine/Renderer.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameObjectCast.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace {

using Types = objects::GameObjectTypes;

// The colours the bars open with; health follows the health afterwards.
constexpr render::ColorValue kBarColours[StatisticDialog::BarCount] = {
    {0.0f, 0.74f, 0.0f, 1.0f}, {1.0f, 0.85f, 0.01f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.576f, 0.02f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f}};

}  // namespace

StatisticDialog::StatisticDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

void StatisticDialog::BindControls() {
    ReplaceControl(kName, &m_name);
    ReplaceControl(kToolTip, &m_toolTip);
    // The ids come from the table because they don't follow the enum: Experience is the last bar
    // but has the lowest id, 1193.
    for (int i = 0; i < BarCount; ++i) {
        ReplaceControl(kBarIds[i], &m_bars[static_cast<std::size_t>(i)]);
    }
}

void StatisticDialog::InitDialog() {
    InGamePanel::InitDialog();
    SetName(std::wstring());
    for (int i = 0; i < BarCount; ++i) {
        gui::MaskedProgressBar& bar = m_bars[static_cast<std::size_t>(i)];
        bar.ShowWindow(1);
        bar.SetColor(kBarColours[i]);
    }
    m_shown = false;
}

void StatisticDialog::SetName(const std::wstring& name) {
    m_name.SetText(name);
    m_name.OnTextChanged();
}

// Showing turns on all five bars and leaves the name alone, so callers set the name and hide
// unwanted bars afterwards; calling this last would bring those bars back.
void StatisticDialog::SetShown(bool shown) {
    if (!shown) {
        SetName(std::wstring());
    }
    for (gui::MaskedProgressBar& bar : m_bars) {
        bar.Show(shown);
    }
    m_shown = shown;
}

void StatisticDialog::ShowBar(Bar bar, float maximum, float value) {
    gui::MaskedProgressBar& control = m_bars[bar];
    // A zero or negative maximum gives the empty range 0 to 0.
    control.SetRange(0.0, maximum > 0.0f ? maximum : 0.0f);
    control.SetValue(value);
    control.Show(true);
}

void StatisticDialog::HideBar(Bar bar) {
    gui::MaskedProgressBar& control = m_bars[bar];
    control.SetRange(0.0, 0.0);
    control.SetValue(0.0f);
    control.Show(false);
}

void StatisticDialog::Update(map::MapObjectPtr object) {
    GameObjectCast cast;
    const objects::GameObject* game = object ? cast(*object) : nullptr;
    // These exits leave the old m_numbers in place; nothing stale is printed, because NumberText
    // returns no text for a hidden bar.
    if (game == nullptr || game->GetId() == 0 || game->Desc == nullptr || game->IsDeadOrDying()) {
        SetShown(false);
        return;
    }
    const auto whole = [](float v) { return static_cast<std::int32_t>(v); };
    // Cleared first because the branches below fill only some entries; a static object never
    // writes Health, Ammo2 or Experience.
    m_numbers = {};
    if (game->GetKind() == Types::KindUnit) {
        SetShown(true);
        SetName(game->GetName());
        const float maxHealth = game->GetMaxHealth();
        ShowBar(Health, maxHealth, game->Health);
        const float share = maxHealth > 0.0f ? game->Health / maxHealth : 0.0f;
        // With a maximum of 100, health 32 is red, 40 yellow and exactly 50 green. A maximum of
        // zero counts as share 0, hence red.
        m_bars[Health].SetColor(share < Low ? HealthRed : share < Half ? HealthYellow : HealthGreen);
        m_numbers[Health] = {whole(maxHealth), whole(game->Health)};

        const auto* unit = dynamic_cast<const objects::Unit*>(game);
        // A stock of the desc (a supply vehicle's) is its one ammunition; a unit's own guns
        // have two.
        if (game->GetMaxAmmo() < 1 && unit != nullptr) {
            m_numbers[Ammo1] = {unit->GetMaxAmmo1(), unit->GetAmmo1()};
            m_numbers[Ammo2] = {unit->GetMaxAmmo2(), unit->GetAmmo2()};
        } else {
            // Ammo2 keeps its cleared {0, 0} here, so no number appears under it.
            m_numbers[Ammo1] = {game->GetMaxAmmo(), game->Ammo};
        }
        m_numbers[Fuel] = {whole(game->GetMaxFuel()), whole(game->Fuel)};
        const float experience = unit != nullptr ? unit->GetExperience() : 0.0f;
        m_numbers[Experience] = {MaxExperience, whole(experience)};
        // Units with this flag show health alone; their other numbers stay readable through
        // GetNumber but are not printed.
        if ((game->GetFlags() & Types::Drawable) == 0) {
            for (const Bar bar : {Ammo1, Ammo2}) {
                ShowBar(bar, static_cast<float>(m_numbers[bar].Maximum), static_cast<float>(m_numbers[bar].Value));
            }
            if (game->GetMaxAmmo() >= 1) {
                m_bars[Ammo2].SetRange(0.0, 0.0);
            }
            ShowBar(Fuel, game->GetMaxFuel(), game->Fuel);
            ShowBar(Experience, static_cast<float>(MaxExperience), experience);
        } else {
            for (const Bar bar : {Ammo1, Ammo2, Fuel, Experience}) {
                HideBar(bar);
            }
        }
        return;
    }
    // A static object: its stocks only.
    m_numbers[Ammo1] = {game->GetMaxAmmo(), game->Ammo};
    // Truncated to whole numbers: a maximum fuel of 0.5 beside some ammunition still shows the
    // fuel bar, but its stored maximum is 0 and no number is printed.
    m_numbers[Fuel] = {whole(game->GetMaxFuel()), whole(game->Fuel)};
    if (game->GetMaxAmmo() < 1 && game->GetMaxFuel() < 1.0f) {
        SetShown(false);
        return;
    }
    SetShown(true);
    SetName(game->GetName());
    for (const Bar bar : {Health, Ammo2, Experience}) {
        HideBar(bar);
    }
    if (game->GetMaxAmmo() > 0) {
        ShowBar(Ammo1, static_cast<float>(game->GetMaxAmmo()), static_cast<float>(game->Ammo));
    } else {
        HideBar(Ammo1);
    }
    if (game->GetMaxFuel() > 0.0f) {
        ShowBar(Fuel, game->GetMaxFuel(), game->Fuel);
    } else {
        HideBar(Fuel);
    }
}

std::wstring StatisticDialog::NumberText(Bar bar) const {
    const Number& number = m_numbers[bar];
    // The maximum decides, not the value, so an exhausted stock prints "0".
    return m_bars[bar].IsVisible() && number.Maximum > 0 ? std::to_wstring(number.Value) : std::wstring();
}

void StatisticDialog::Draw(float step) {
    // The base class draws even when there is no renderer for the numbers.
    InGamePanel::Draw(step);
    render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr) {
        return;
    }
    const float depth = gui::WindowManager::Instance().TextDepth(GetDepth(step));
    for (int i = 0; i < BarCount; ++i) {
        const std::wstring text = NumberText(static_cast<Bar>(i));
        if (text.empty()) {
            continue;
        }
        const gui::MaskedProgressBar& bar = m_bars[static_cast<std::size_t>(i)];
        int width = 0;
        int height = 0;
        renderer->MeasureText(text, NumberFont, width, height);
        const gui::Rect& r = bar.GetScreenRect();
        // Centred under the bar and rounded down to a whole coordinate: left 100, bar width 60 and
        // text width 25 give 117.5, so 117.
        const float x = std::floor(r.Left + (r.Width() - static_cast<float>(width)) * 0.5f);
        renderer->DrawText(text, NumberFont, math::vec3(x, std::floor(r.Bottom), depth), NumberColour);
    }
}
