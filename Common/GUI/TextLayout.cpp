/*
 * Breaks a text into lines of positioned words and draws a range of them. Set stores the inputs
 * and calls Build, which has the renderer wrap the text, splits the result at its break characters
 * and gives each piece to AddLine for trimming and alignment; wrapped lines of a justified text go
 * on to Justify. Positions are relative to the box's left edge, so Draw adds the box's corner and
 * measures nothing.
 */
#include "GUI/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Vector.h"
#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

TextLayout::TextLayout() {
    // Without a renderer the layout stays empty with line height 0. Set has no such test: it needs
    // the renderer to exist.
    if (render::g_renderer) {
        Build();
    }
}

void TextLayout::Set(const std::wstring& text, const std::wstring& font, int width, int alignment) {
    m_text = text;
    m_font = font;
    m_width = width;
    m_alignment = alignment;
    Build();
}

int TextLayout::Measure(const std::wstring& text) const {
    int width = 0;
    int height = 0;
    render::g_renderer->MeasureText(text, m_font, width, height);
    return width;
}

void TextLayout::Build() {
    int width = 0;
    // The empty text is measured for the font's line height alone; the width is discarded.
    render::g_renderer->MeasureText(std::wstring(), m_font, width, m_lineHeight);
    std::wstring wrapped;
    render::g_renderer->FitText(wrapped, m_text, m_font, m_width, nullptr, L'\0');
    m_lines.clear();
    std::wstring line;
    int top = 0;
    bool afterWrap = false;
    for (const wchar_t c : wrapped) {
        // A null character counts as a wrap, a line feed as the end of a paragraph. Two line feeds
        // in a row give a line without words, which still takes its height.
        if (c == L'\0' || c == L'\n') {
            const bool byWrap = c == L'\0';
            AddLine(line, top, afterWrap, byWrap);
            afterWrap = byWrap;
            top += m_lineHeight;
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    // A text that ends in a break gets no further empty line.
    if (!line.empty()) {
        AddLine(line, top, afterWrap, false);
    }
}

void TextLayout::AddLine(const std::wstring& text, int top, bool afterWrap, bool endsByWrap) {
    m_lines.push_back(Line{{}, top});
    Line& line = m_lines.back();
    // Leading spaces are cut only after a wrap, so the indent of a paragraph's first line
    // survives; trailing spaces are cut on every line.
    std::size_t begin = afterWrap ? text.find_first_not_of(L' ') : 0;
    const std::size_t last = text.find_last_not_of(L' ');
    if (begin == std::wstring::npos || last == std::wstring::npos || last < begin) {
        return;  // nothing left: the line keeps its height and no words
    }
    const std::wstring trimmed = text.substr(begin, last + 1 - begin);
    switch (m_alignment) {
    case AlignRight:
        // With width 200 and a text 60 wide, X is 140 here and 170 for AlignMiddleOnRight, where
        // half the text passes the edge.
        line.Words.push_back(Word{trimmed, m_width - Measure(trimmed)});
        break;
    case AlignMiddleOnRight:
        line.Words.push_back(Word{trimmed, m_width - Measure(trimmed) / 2});
        break;
    case AlignJustify:
        if (endsByWrap) {
            Justify(line, trimmed);
            break;
        }
        [[fallthrough]];
    default:
        line.Words.push_back(Word{trimmed, 0});
        break;
    }
}

void TextLayout::Justify(Line& line, const std::wstring& text) const {
    int solid = 0;
    int spaces = 0;
    std::vector<int> widths(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L' ') {
            ++spaces;
        } else {
            widths[i] = Measure(std::wstring(1, text[i]));
            solid += widths[i];
        }
    }
    if (spaces > 0) {
        // For "ab cd ef" in width 100 with characters 10 wide, solid is 60 and the gap (100 - 60)
        // / 2 = 20, which puts the words at 0, 40 and 80.
        const float gap = static_cast<float>(m_width - solid) / static_cast<float>(spaces);
        float x = 0.0f;
        Word word;
        int wordWidth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != L' ') {
                word.Text += text[i];
                wordWidth += widths[i];
                continue;
            }
            // Each space closes a word, so a double space pushes an empty word and adds a second
            // gap; Draw skips the empty one. Truncating only the stored X keeps rounding from
            // adding up in x.
            word.X = static_cast<int>(x);
            line.Words.push_back(word);
            x += static_cast<float>(wordWidth) + gap;
            word = Word();
            wordWidth = 0;
        }
        if (!word.Text.empty()) {
            word.X = static_cast<int>(x);
            line.Words.push_back(word);
        }
        return;
    }
    // A single character has no gap to widen, and the division below would be by zero.
    if (text.size() < 2) {
        line.Words.push_back(Word{text, 0});
        return;
    }
    const float gap = static_cast<float>(m_width - solid) / static_cast<float>(text.size() - 1);
    float x = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line.Words.push_back(Word{std::wstring(1, text[i]), static_cast<int>(x)});
        x += static_cast<float>(widths[i]) + gap;
    }
}

void TextLayout::Draw(std::uint32_t color, const Rect& box, float depth, const Rect& clip, int first,
                      int count) const {
    const int lines = GetLineCount();
    first = std::clamp(first, 0, lines);
    // Comparing count with the lines left avoids an overflow in first + count: of 10 lines, first
    // 8 and count 5 end at 10.
    const int end = count < 0 || count > lines - first ? lines : first + count;
    const render::Rect clipRect = ToRenderRect(clip);
    const float textDepth = WindowManager::Instance().TextDepth(depth);
    float y = box.Top;
    for (int i = first; i < end && y <= box.Bottom; ++i) {
        for (const Word& word : m_lines[static_cast<std::size_t>(i)].Words) {
            if (!word.Text.empty()) {
                const math::vec3 at(std::floor(box.Left + static_cast<float>(word.X)), std::floor(y), textDepth);
                render::g_renderer->DrawTextInRect(word.Text, m_font, at, clipRect, color);
            }
        }
        y += static_cast<float>(m_lineHeight);
    }
}

}  // namespace gui
