#pragma once
// A selector of colours (32-bit ARGB), each drawn as a filled swatch; the lobby's player colours.

#include <cstdint>
#include <vector>

#include "GUI/SelectorBase.h"

namespace gui {

class ColorSelector : public SelectorBase {
public:
    int GetCount() const override { return static_cast<int>(m_colors.size()); }
    void DrawItem(int index, const Rect& r, float depth, bool selected) override;
    // Exchanges colour lists with a ColorSelector template.
    void Assign(Window* source) override;

    void AddColor(std::uint32_t argb) { m_colors.push_back(argb); }
    // 0 for an index that names no colour.
    std::uint32_t GetColor(int index) const;
    // Then Select (-1), which notifies.
    void ClearColors();
    const std::vector<std::uint32_t>& GetColors() const { return m_colors; }

private:
    std::vector<std::uint32_t> m_colors;
};

}  // namespace gui
