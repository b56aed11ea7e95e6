#pragma once
// A selector of texts, each drawn centred in its rectangle in the window's font. The texts come
// from the selector's resource.

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/SelectorBase.h"

namespace gui {

class TextSelector : public SelectorBase {
public:
    int GetCount() const override { return static_cast<int>(m_texts.size()); }
    void DrawItem(int index, const Rect& r, float depth, bool selected) override;
    // Exchanges text lists with a TextSelector template and takes its text colour.
    void Assign(Window* source) override;

    void AddText(const std::wstring& text) { m_texts.push_back(text); }
    // Then SetCurrent (-1), silently.
    void ClearTexts() {
        m_texts.clear();
        SetCurrent(-1);
    }
    const std::vector<std::wstring>& GetTexts() const { return m_texts; }
    void SetTextColor(std::uint32_t argb) { m_textColor = argb; }
    std::uint32_t GetTextColor() const { return m_textColor; }

private:
    std::vector<std::wstring> m_texts;
    std::uint32_t m_textColor = 0;
};

}  // namespace gui
