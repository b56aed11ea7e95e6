/*
 * Draws and manages colour items that can be taken by others. The colours live in the base class
 * and the availability here, in two lists matched by index, so items are added and cleared through
 * this class to keep them in step. Draw shows the current item by way of DrawItem, which picks the
 * look.
 */
#include "Game/Interface/RandomColorSelector.h"

#include <algorithm>
#include <cmath>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace {

// Centres the mark by its measured size: a mark 10 wide in an item 40 wide starts 15 in.
void DrawMark(const wchar_t* mark, const gui::Rect& r, float depth, std::uint32_t color) {
    const gui::Size size = gui::MeasureText(mark, RandomColorSelector::kFont);
    const gui::Point at(r.Left + (r.Width() - size.CX) * 0.5f, r.Top + (r.Height() - size.CY) * 0.5f);
    gui::DrawTextClipped(mark, RandomColorSelector::kFont, at, depth, r, color);
}

// Scales all four bytes, alpha included, and cuts the fractions: 0xFFFF8000 becomes 0xBFBF6000.
std::uint32_t Darkened(std::uint32_t argb) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t component = (argb >> shift) & 0xFFu;
        out |= static_cast<std::uint32_t>(static_cast<float>(component) * 0.75f) << shift;
    }
    return out;
}

}  // namespace

void RandomColorSelector::Draw(float step) {
    DrawBackground(step);
    if (IsItem(m_current)) {
        DrawItem(m_current, GetClientRect(), GetDepth(step), true);
    }
}

void RandomColorSelector::DrawItem(int index, const gui::Rect& r, float depth, bool available) {
    if (!IsItem(index)) {
        return;
    }
    gui::QuadBatcher& quads = gui::WindowManager::Instance().GetQuadBatcher();
    const std::uint32_t color = GetColor(index);
    // Tested before availability, so the random item never gets the "x", even when it is not
    // available.
    if (color == 0) {
        quads.AddRect(r, depth, kRandomLook);
        DrawMark(L"?", r, depth, 0xFFFFFF00u);
    } else if (available) {
        quads.AddRect(r, depth, color);
    } else {
        quads.AddRect(r, depth, Darkened(color));
        DrawMark(L"x", r, depth, 0xFFFFFFFFu);
    }
}

// Only the value 1 enables an item; any other value, or an index outside the list, disables it.
bool RandomColorSelector::IsItemEnabled(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_availability.size() &&
           m_availability[static_cast<std::size_t>(index)] == 1;
}

void RandomColorSelector::Clear() {
    m_availability.clear();
    ClearColors();
}

void RandomColorSelector::AddItem(std::uint32_t argb, int availability) {
    AddColor(argb);
    m_availability.push_back(availability);
}

void RandomColorSelector::MakeAllAvailable() { std::fill(m_availability.begin(), m_availability.end(), 1); }

void RandomColorSelector::SetAvailability(int index, int availability) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_availability.size()) {
        m_availability[static_cast<std::size_t>(index)] = availability;
    }
}

// Searching for 0 finds the random item.
int RandomColorSelector::FindColor(std::uint32_t argb) const {
    const auto& colors = GetColors();
    const auto at = std::find(colors.begin(), colors.end(), argb);
    return at == colors.end() ? -1 : static_cast<int>(at - colors.begin());
}
