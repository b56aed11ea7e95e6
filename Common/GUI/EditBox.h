#pragma once
// The one-line text field: at most a fixed number of characters, a caret that blinks while the
// field has the keyboard focus, a selection between the caret and an anchor made by dragging or
// with Shift and the arrow keys, a horizontal scroll that keeps the caret in view, and repeats of
// Backspace, Delete, Left and Right while held (first after 0.3 s, then every 0.2 s). The parent
// hears notification 8 whenever the text changed and 7 when Enter was pressed.
//
// The edited text is the field's own: GetText and SetText here hide the window text, which
// OnTextChanged copies in (resource captions arrive that way). Characters are the UTF-16 units
// of character messages; letters are those of the platform's UTF-8 locale, whatever the process
// locale is.

#include <algorithm>
#include <cstdint>
#include <string>

#include "Engine/RenderTypes.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class EditBox : public Window {
public:
    static constexpr std::uint32_t BlinkCaret = 0x100000;  // in resources; the caret always blinks
    static constexpr std::uint32_t ReadOnly = 0x200000;
    static constexpr int DefaultMaxLength = 20;

    // Every key message wanted; colours zero.
    EditBox();

    GUI_DECLARE_MESSAGE_MAP();

    // The frame, the selection's background, the visible text, the selected characters again in
    // their colour, and the caret while focused.
    void Draw(float step) override;
    // From an EditBox template its colours and frame coordinates; then Init with an empty text.
    void Assign(Window* source) override;
    void OnKillFocus() override;
    void OnSetFocus() override;
    // The window text, cut to the maximum length, becomes the edited text.
    void OnTextChanged() override;
    // Caret under the point, no selection, capture, focus.
    void OnLButtonDown(const Message& message) override;
    void OnKeyDown(const Message& message) override;
    void OnTimer(const Message& message) override;
    // While dragging: the caret follows the point, the anchor stays.
    void OnMouseMove(const Message& message) override;
    virtual void OnLButtonUp(const Message& message);
    virtual void OnKeyUp(const Message& message);
    virtual void OnChar(const Message& message);

    // The text area becomes the client area, the font the window's, the maximum length 20; the
    // text (cut) with the caret at its end.
    void Init(const std::wstring& text);
    // The caret takes the text colour. Then Init with an empty text.
    void SetColors(const render::ColorValue& text, const render::ColorValue& selectedText,
                   const render::ColorValue& selectionBack);
    // Kept when the texture has no image.
    void SetFrameCoords(const Rect& texels);
    // Cut to the maximum length, caret at the end, scrolled to the start; all selected or none.
    void SetText(const std::wstring& text, bool selectAll = false);
    const std::wstring& GetText() const { return m_editText; }
    // Clamped to the text; scrolls so that the caret shows.
    void SetCaret(int index);
    void DeleteSelection();
    void DeleteForward();
    void DeleteBack();
    // False when the caret is past the end or the text is full.
    bool InsertChar(wchar_t c);

    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    void SetAnchor(int anchor) { m_anchor = anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetMaxLength() const { return m_maxLength; }
    // Longer texts are cut; typing stops at the limit.
    void SetMaxLength(int length) { m_maxLength = std::max(length, 0); }
    bool IsCaretVisible() const { return m_caretVisible; }
    bool IsReadOnly() const { return HasFlag(ReadOnly); }
    // Relative to the window's screen top-left.
    const Rect& GetTextRect() const { return m_textRect; }
    const UVRect& GetFrameCoords() const { return m_frameCoords; }
    // The width of the first n characters in the field's font.
    float TextWidth(int n) const;
    // The character boundary nearest to x (pixels from the text's start), in 0 .. length.
    int CharIndexAtX(float x) const;

protected:
    // Kills the blink, starts the key repeat and shows the caret.
    void StartKeyRepeat();
    void StartBlink();
    // A key press; the last key is kept for the repeats.
    void HandleKey(const DefKeyData& key);
    // Home, Left, Right and End: the caret moves; the anchor follows unless `extend`.
    void MoveCaret(int index, bool extend);
    // The character boundary under a point of a mouse message.
    int CharIndexAtPoint(const Message& message) const;

    render::ColorValue m_textColor{};
    render::ColorValue m_selectedTextColor{};
    render::ColorValue m_selectionColor{};
    render::ColorValue m_caretColor{};
    std::wstring m_editText;
    int m_maxLength = DefaultMaxLength;
    Rect m_textRect;
    int m_caret = 0;
    bool m_caretVisible = false;
    bool m_selecting = false;
    int m_anchor = 0;
    int m_firstVisible = 0;
    float m_blinkInterval = 0.2f;
    int m_blinkTimer = 0;
    int m_repeatTimer = 0;
    UVRect m_frameCoords;
    struct {
        int Key = 0;
        int Flags = 0;
    } m_lastKey;
};

}  // namespace gui
