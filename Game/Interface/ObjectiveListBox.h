#pragma once
// The strategic map's two objective controls. ObjectiveListBox lists the current player's
// objectives, each in several lines: its name (wrapped, in the title font), a "Status: " line and
// its brief text (justified, in the text font), coloured by the objective's state from the list's
// four colours; Passive and Disabled objectives keep their place but draw nothing. The resource
// gives the two fonts in the fields of the list's vertical and horizontal scroll bars.
// ObjectiveDescription shows one objective's long text justified, scrolled by its bar by whole
// lines; a click on it hides it and shows the list again. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/ListBox.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/TextLayout.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"

class ObjectiveListBox : public gui::ListBox {
public:
    // The gap above and below each item, whatever the resource says.
    static constexpr int kItemInterval = 5;

    struct ItemRecord {
        float TitleX = 0.0f;
        float TitleY = 0.0f;
        std::wstring Title;  // the name wrapped to the text width
        float StatusX = 0.0f;
        float StatusY = 0.0f;
        float BriefX = 0.0f;
        float BriefY = 0.0f;
        gui::TextLayout Brief;
        scripts::MissionObjectivePtr Objective;
    };

    // The state's name ("Active" ... "Failed"); a state outside them is its number.
    static std::wstring StateName(std::int32_t state);
    // "Status: " and the state's name.
    static std::wstring StatusText(std::int32_t state);

    void Assign(gui::Window* source) override;
    // The list's index of the new item, whose text is the objective's name and whose data is -1.
    int AddObjective(const scripts::MissionObjectivePtr& objective);
    void Clear();
    gui::Size MeasureItem(int index, float width, int itemInterval, int sideMargin) override;
    void DrawItem(int index, float depth, const gui::Rect& item, const gui::Rect& clip, bool selected,
                  bool current) override;

    // The objective of a list item; null past the items.
    scripts::MissionObjective* GetObjective(int index) const;
    const std::vector<ItemRecord>& GetRecords() const { return m_records; }
    const std::wstring& GetTitleFont() const { return m_titleFont; }
    const std::wstring& GetTextFont() const { return m_textFont; }
    void SetFonts(const std::wstring& title, const std::wstring& text);
    // The title colour and the colour of the rest for a state; 0 draws nothing.
    void StateColors(std::int32_t state, std::uint32_t& title, std::uint32_t& text) const;

private:
    std::wstring m_titleFont = L"Default";
    std::wstring m_textFont = L"Default";
    std::vector<ItemRecord> m_records;
};

class ObjectiveDescription : public gui::MultiStringLabel {
public:
    void Draw(float step) override;
    // The window text laid out justified at the client width; the bar back at the first line.
    void Layout() override;
    int GetHiddenLineCount() const override;
    // Hides the text and shows the list it stands in for.
    void OnLButtonDown(const gui::Message& message) override;

    void SetList(gui::Window* list) { m_list = list; }
    const gui::TextLayout& GetLayout() const { return m_layout; }
    int GetVisibleLines() const { return m_visible; }
    // The first line drawn: the bar's position, 0 without a bar.
    int GetFirstLine() const;

private:
    gui::TextLayout m_layout;
    int m_visible = 0;
    gui::Window* m_list = nullptr;
};
