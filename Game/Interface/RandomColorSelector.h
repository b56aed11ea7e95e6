#pragma once
// The lobby's colour selector: colour 0 is the "random" item, drawn grey with a yellow "?", and
// every item has an availability. An item another player holds is drawn darkened with a white
// "x", and the drop-down does not let it be picked.

#include <cstdint>
#include <vector>

#include "GUI/ColorSelector.h"

class RandomColorSelector : public gui::ColorSelector {
public:
    static constexpr std::uint32_t kRandomLook = 0xFF404040;
    static constexpr const wchar_t* kFont = L"arial_12";

    // The current item, if any, always as available.
    void Draw(float step) override;
    void DrawItem(int index, const gui::Rect& r, float depth, bool available) override;
    bool IsItemEnabled(int index) const override;

    // Both lists emptied; no current item.
    void Clear();
    void AddItem(std::uint32_t argb, int availability);
    // Every item available again.
    void MakeAllAvailable();
    // Ignored for an index that names no item.
    void SetAvailability(int index, int availability);
    const std::vector<int>& GetAvailability() const { return m_availability; }
    // The first item of that colour, or -1.
    int FindColor(std::uint32_t argb) const;

private:
    std::vector<int> m_availability;
};
