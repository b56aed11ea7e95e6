#pragma once
// A label whose text is broken into lines, with an optional scroll bar that scrolls it by whole
// lines: the bar becomes the label's child (id 0) and follows it when it is shown or hidden; its
// range is the number of hidden lines, and it is disabled (hidden with AutoHideScroll) when
// every line fits. The label does not own the bar.

#include <string>
#include <vector>

#include "GUI/Label.h"

namespace gui {

class ScrollBar;

class MultiStringLabel : public Label {
public:
    struct Line {
        std::wstring Text;
        float X = 0.0f;  // screen coordinates
        float Y = 0.0f;
    };

    // The lines from the bar's position, as many as fit, clipped to the client area.
    void Draw(float step) override;
    void OnShow(bool show) override;
    void Layout() override;
    // The window text wrapped to the client width and split into lines; an empty piece at the
    // end is no line.
    void UpdateText() override;
    virtual int GetHiddenLineCount() const;

    void AttachScrollBar(ScrollBar* bar);
    ScrollBar* GetScrollBar() const { return m_scrollBar; }
    void UpdateScrollBar();
    const std::vector<Line>& GetLines() const { return m_lines; }
    int GetVisibleLineCount() const { return m_visibleLines; }
    int GetLineHeight() const { return m_lineHeight; }

private:
    std::vector<Line> m_lines;
    int m_visibleLines = 0;
    int m_lineHeight = 0;
    ScrollBar* m_scrollBar = nullptr;
};

}  // namespace gui
