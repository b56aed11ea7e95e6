/*
 * Holds the colour words behind a selector and paints each as a flat rectangle, testing an index
 * with IsItem before reading the list.
 */
#include "GUI/ColorSelector.h"

#include "GUI/WindowManager.h"

namespace gui {

void ColorSelector::DrawItem(int index, const Rect& r, float depth, bool /*selected*/) {
    if (IsItem(index)) {
        WindowManager::Instance().GetQuadBatcher().AddRect(r, depth, m_colors[static_cast<std::size_t>(index)]);
    }
}

void ColorSelector::Assign(Window* source) {
    SelectorBase::Assign(source);
    if (auto* selector = dynamic_cast<ColorSelector*>(source)) {
        m_colors.swap(selector->m_colors);
    }
}

std::uint32_t ColorSelector::GetColor(int index) const {
    return IsItem(index) ? m_colors[static_cast<std::size_t>(index)] : 0;
}

void ColorSelector::ClearColors() {
    m_colors.clear();
    // The list is already empty here, so whoever Select notifies sees a count of zero.
    Select(-1);
}

}  // namespace gui
