/*
 * Lays out and draws mission objectives as items of several lines, and the long text of one
 * objective. The list keeps m_records parallel to its items: record i belongs to item i, and
 * adding or clearing must change both. MeasureItem wraps the texts and stores their offsets in the
 * record, and DrawItem later draws from those, so whatever changes the fonts or the order must
 * measure again. The description lays out its text in Layout and takes the first line to draw from
 * its scroll bar.
 */
#include "Game/Interface/ObjectiveListBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "GUI/ControlHelpers.h"
#include "GUI/ScrollBar.h"

namespace {

// Indexed by the state's number, so the order must follow the states' values. A state added
// without a name here would leave a null pointer in its place.
constexpr std::array<const wchar_t*, scripts::MissionObjective::StateCount> kStateNames = {
    L"Active", L"Passive", L"Disabled", L"Completed", L"Failed"};

}  // namespace

// ---- ObjectiveListBox ---------------------------------------------------------------------------

std::wstring ObjectiveListBox::StateName(std::int32_t state) {
    if (state >= 0 && state < scripts::MissionObjective::StateCount) {
        return kStateNames[static_cast<std::size_t>(state)];
    }
    return std::to_wstring(state);
}

std::wstring ObjectiveListBox::StatusText(std::int32_t state) { return L"Status: " + StateName(state); }

void ObjectiveListBox::Assign(gui::Window* source) {
    // The base takes over the source first, since the font names are then read from the two scroll
    // bars.
    gui::ListBox::Assign(source);
    SetItemInterval(kItemInterval);
    SetFonts(m_vertical.GetFontName(), m_horizontal.GetFontName());
    // The horizontal bar's resource only carries the text font: the items wrap to the width.
    ModifyFlags(0, NoHScroll);
    m_horizontal.Show(false);
}

void ObjectiveListBox::SetFonts(const std::wstring& title, const std::wstring& text) {
    // An empty name falls back to "Default". Line breaks and heights depend on the fonts, so all
    // items are measured again.
    m_titleFont = title.empty() ? L"Default" : title;
    m_textFont = text.empty() ? L"Default" : text;
    RecalcItems();
}

int ObjectiveListBox::AddObjective(const scripts::MissionObjectivePtr& objective) {
    // The record comes first: adding the item measures every item.
    ItemRecord record;
    record.Objective = objective;
    // A null objective gets a record too, with an empty item text, so that the indexes keep
    // matching.
    m_records.push_back(std::move(record));
    const int index = AddString(objective ? objective->Name : std::wstring());
    // For example, records A, C, D with B added last and its item placed at 1 are rotated from 1
    // on into A, B, C, D. The items were measured against the old order, hence the second pass. An
    // item placed last needs no move.
    if (index >= 0 && index < static_cast<int>(m_records.size()) - 1) {
        // A sorted list put it elsewhere: the records follow the items.
        std::rotate(m_records.begin() + index, m_records.end() - 1, m_records.end());
        RecalcItems();
    }
    SetItemData(index, static_cast<std::uintptr_t>(-1));
    return index;
}

void ObjectiveListBox::Clear() {
    // Records and items must go together. With the records gone, MeasureItem and DrawItem turn
    // away any index.
    m_records.clear();
    ResetContent();
}

scripts::MissionObjective* ObjectiveListBox::GetObjective(int index) const {
    if (index < 0 || index >= static_cast<int>(m_records.size())) {
        return nullptr;
    }
    // The record keeps its hold on the objective; the caller gets a plain pointer and must not
    // delete it.
    return m_records[static_cast<std::size_t>(index)].Objective.get();
}

gui::Size ObjectiveListBox::MeasureItem(int index, float width, int itemInterval, int sideMargin) {
    if (index < 0 || index >= static_cast<int>(m_records.size())) {
        return gui::Size();
    }
    // Besides giving the size, this fills the record for DrawItem. With a width of 200 and a side
    // margin of 4, the texts wrap at 188 and the reported width is 196.
    ItemRecord& record = m_records[static_cast<std::size_t>(index)];
    const scripts::MissionObjective* objective = record.Objective.get();
    const float margin = static_cast<float>(sideMargin);
    const float interval = static_cast<float>(itemInterval);
    // 1.
    const int textWidth = std::max(0, static_cast<int>(width - 3.0f * margin));
    // 2.
    record.TitleX = margin;
    // Offsets count from the item's top. With interval 5, title height 20, status height 12 and
    // brief height 30, the title starts at 5, the status at 25 and the brief at 37; the item is 72
    // high, which leaves 5 below.
    record.TitleY = interval;
    record.Title = objective ? gui::FitText(objective->Name, m_titleFont, textWidth) : std::wstring();
    // An empty title takes no height, so the status line moves up into its place.
    const float titleHeight = record.Title.empty() ? 0.0f : gui::MeasureText(record.Title, m_titleFont).CY;
    float y = interval + titleHeight;
    // 3.
    record.StatusX = margin;
    record.StatusY = y;
    // Measured without the state's name, so a change of state never alters the item's height.
    const float statusHeight = gui::MeasureText(std::wstring(), m_textFont).CY;
    y += statusHeight;
    // 4.
    record.BriefX = margin;
    record.BriefY = y;
    record.Brief.Set(objective ? objective->BriefText : std::wstring(), m_textFont, textWidth,
                     gui::TextLayout::AlignJustify);
    // 5.
    return gui::Size(width - margin,
                     2.0f * interval + titleHeight + statusHeight + static_cast<float>(record.Brief.GetHeight()));
}

void ObjectiveListBox::StateColors(std::int32_t state, std::uint32_t& title, std::uint32_t& text) const {
    // Both start at 0, the value for drawing nothing, so states without a case below stay
    // invisible.
    title = text = 0;
    switch (state) {
    case scripts::MissionObjective::Active:
        title = gui::ToColorWord(m_selectedTextColor);
        text = gui::ToColorWord(m_textColor);
        break;
    case scripts::MissionObjective::Completed:
        // The selection and focus colours serve as state colours here; DrawItem ignores whether an
        // item is selected or current.
        title = text = gui::ToColorWord(m_selectionColor);
        break;
    case scripts::MissionObjective::Failed:
        title = text = gui::ToColorWord(m_focusColor);
        break;
    default:
        // Passive, Disabled, and a state no script should set: nothing visible.
        break;
    }
}

void ObjectiveListBox::DrawItem(int index, float depth, const gui::Rect& item, const gui::Rect& clip,
                                bool /*selected*/, bool /*current*/) {
    if (index < 0 || index >= static_cast<int>(m_records.size())) {
        return;
    }
    // Title, brief and offsets come from the last MeasureItem, but state and colours are read
    // anew, so a changed state shows at the next draw without measuring.
    const ItemRecord& record = m_records[static_cast<std::size_t>(index)];
    if (!record.Objective) {
        return;
    }
    // 1.
    const std::int32_t state = record.Objective->State;
    std::uint32_t title = 0;
    std::uint32_t text = 0;
    StateColors(state, title, text);
    if (title == 0 && text == 0) {
        return;
    }
    // 2.
    gui::DrawTextClipped(record.Title, m_titleFont,
                         gui::Point(std::floor(item.Left + record.TitleX), std::floor(item.Top + record.TitleY)),
                         depth, clip, title);
    // 3.
    gui::DrawTextClipped(StatusText(state), m_textFont,
                         gui::Point(std::floor(item.Left + record.StatusX), std::floor(item.Top + record.StatusY)),
                         depth, clip, text);
    // 4.
    const gui::Rect box(item.Left + record.BriefX, item.Top + record.BriefY, item.Right + record.BriefX,
                        item.Bottom + record.BriefY);
    record.Brief.Draw(text, box, depth, clip, 0, -1);
}

// ---- ObjectiveDescription -----------------------------------------------------------------------

void ObjectiveDescription::Layout() {
    const gui::Size client = ClientSize();
    m_layout.Set(m_text, m_fontName, static_cast<int>(client.CX), gui::TextLayout::AlignJustify);
    const int lineHeight = m_layout.GetLineHeight();
    // Only whole lines count: a client height of 100.7 with lines of 16 gives 6. A line height of
    // 0 would otherwise divide by zero.
    m_visible = lineHeight > 0 ? static_cast<int>(std::trunc(client.CY)) / lineHeight : 0;
    if (gui::ScrollBar* bar = GetScrollBar()) {
        // The layout and m_visible must be set by now, because GetHiddenLineCount works from both.
        UpdateScrollBar();
        bar->SetPos(0);
    }
}

// Ten lines with 6 visible leave 4 hidden; a text that fits gives 0, not a negative count.
int ObjectiveDescription::GetHiddenLineCount() const { return std::max(0, m_layout.GetLineCount() - m_visible); }

int ObjectiveDescription::GetFirstLine() const {
    const gui::ScrollBar* bar = GetScrollBar();
    return bar != nullptr ? std::clamp(bar->GetPos(), 0, m_layout.GetLineCount()) : 0;
}

void ObjectiveDescription::Draw(float step) {
    if (!IsVisible()) {
        return;
    }
    DrawBackgroundIfSet(step);
    const gui::Rect client = GetClientRect();
    m_layout.Draw(gui::ToColorWord(m_color), client, GetDepth(step), client, GetFirstLine(), m_visible);
}

void ObjectiveDescription::OnLButtonDown(const gui::Message& /*message*/) {
    Show(false);
    // The list is optional and not owned; without one a click only hides the text.
    if (m_list != nullptr) {
        m_list->Show(true);
    }
}
