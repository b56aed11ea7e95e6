#pragma once
// The unit statistics panel at the bottom of the battlefield: the name of the object under the
// pointer and its bars with their numbers under them (health, both ammunitions, fuel and the
// experience). A unit shows the bars its kind has; a static object only its stock of ammunition
// and fuel, and nothing at all without either. The panel reads objects only.

#include <array>
#include <cstdint>

#include "Game/Interface/InGamePanel.h"
#include "GUI/Label.h"
#include "GUI/MaskedProgressBar.h"
#include "GameComponents/map/MapObject.h"

class StatisticDialog : public InGamePanel {
public:
    static constexpr int kResource = 22;
    static constexpr int kName = 1192;
    static constexpr int kToolTip = 1191;
    // The bars in the order of their numbers.
    enum Bar : int { Health, Ammo1, Ammo2, Fuel, Experience, BarCount };
    static constexpr int kBarIds[BarCount] = {1194, 1195, 1196, 1197, 1193};
    // The experience bar's scale.
    static constexpr std::int32_t MaxExperience = 10000;
    static constexpr const wchar_t* NumberFont = L"arial_08";
    static constexpr std::uint32_t NumberColour = 0xffffffff;
    // The health bar's colours by the share of health left: below Low, below Half, the rest.
    static constexpr float Low = 0.33f;
    static constexpr float Half = 0.5f;
    static constexpr render::ColorValue HealthRed{0.74f, 0.0f, 0.0f, 1.0f};
    static constexpr render::ColorValue HealthYellow{0.74f, 0.74f, 0.0f, 1.0f};
    static constexpr render::ColorValue HealthGreen{0.0f, 0.74f, 0.0f, 1.0f};

    // The number printed under a bar: {maximum, value}.
    struct Number {
        std::int32_t Maximum = 0;
        std::int32_t Value = 0;
    };

    explicit StatisticDialog(gui::Window* owner);

    void BindControls() override;
    // The bars hidden in their colours, the name empty.
    void InitDialog() override;
    // The numbers under the visible bars whose maximum is positive.
    void Draw(float step) override;

    // Describes the object, or nothing for none and for the dead and dying.
    void Update(map::MapObjectPtr object);
    // False empties the name; the bars are shown or hidden with the flag.
    void SetShown(bool shown);
    bool IsShowing() const { return m_shown; }

    const gui::Label& GetName() const { return m_name; }
    gui::Label& GetToolTipLine() { return m_toolTip; }
    const gui::MaskedProgressBar& GetBar(Bar bar) const { return m_bars[bar]; }
    const Number& GetNumber(Bar bar) const { return m_numbers[bar]; }
    // What Draw prints under the bar: its value while the bar is visible with a positive
    // maximum, else nothing.
    std::wstring NumberText(Bar bar) const;

private:
    // Range 0 to the maximum (nothing below 0), the value, shown.
    void ShowBar(Bar bar, float maximum, float value);
    // Range 0 to 0, value 0, hidden.
    void HideBar(Bar bar);
    void SetName(const std::wstring& name);

    gui::Label m_name;
    gui::Label m_toolTip;
    std::array<gui::MaskedProgressBar, BarCount> m_bars;
    std::array<Number, BarCount> m_numbers{};
    bool m_shown = false;
};
