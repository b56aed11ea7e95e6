#pragma once
// A wide text laid out in lines of positioned words for a box of a given width, in a named font:
// wrapped by the renderer's text fitting, trimmed, and placed left, right, with its middle on the
// right edge, or justified (the spare width spread over the spaces, or over the gaps between the
// characters of a line without a space; the last line of a paragraph stays left). Screens keep a
// layout per long text and draw a range of its lines. Uses the global renderer.

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/Rect.h"

namespace gui {

class TextLayout {
public:
    enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignMiddleOnRight = 2, AlignJustify = 3 };

    struct Word {
        std::wstring Text;
        int X = 0;  // from the box's left edge
    };
    struct Line {
        std::vector<Word> Words;
        int Top = 0;  // the line's index times the line height
    };

    // Empty text, "Default", left, width 0: no lines, and the line height of "Default" when a
    // renderer exists.
    TextLayout();

    void Set(const std::wstring& text, const std::wstring& font, int width, int alignment);
    void Build();

    int GetLineHeight() const { return m_lineHeight; }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetHeight() const { return GetLineCount() * m_lineHeight; }
    const std::vector<Line>& GetLines() const { return m_lines; }

    // Lines from `first` (negative: 0), `count` of them (negative: all), from the box's top
    // until a line would start below its bottom; each word clipped to `clip`.
    void Draw(std::uint32_t color, const Rect& box, float depth, const Rect& clip, int first, int count) const;

private:
    void AddLine(const std::wstring& text, int top, bool afterWrap, bool endsByWrap);
    void Justify(Line& line, const std::wstring& text) const;
    int Measure(const std::wstring& text) const;

    std::wstring m_text;
    std::wstring m_font = L"Default";
    int m_lineHeight = 0;
    int m_alignment = AlignLeft;
    int m_width = 0;
    std::vector<Line> m_lines;
};

}  // namespace gui
