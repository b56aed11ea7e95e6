/*
 * Edits one line of text held in m_editText, with the caret and the anchor as character boundaries
 * and the selection as the range between them. Key, character and mouse handlers change the text
 * and then go through SetCaret, which clamps the caret and adjusts m_firstVisible, the first
 * character drawn. Positions in pixels come from measuring text prefixes, so hit testing,
 * scrolling and drawing agree. Two timers share OnTimer: one blinks the caret, the other repeats
 * the held key, and starting the repeat stops the blink. Init resets text and length limit, so a
 * limit of one's own has to be set after it.
 */
#include "GUI/EditBox.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {
namespace {

// The character classes of the platform's UTF-8 locale, made once; the process keeps the "C"
// locale, in which no character beyond ASCII is a letter.
const std::ctype<wchar_t>& Classifier() {
    // The static keeps the locale alive for the facet reference returned below. An unknown name
    // makes the constructor throw, which moves on to the next; the classic locale is the last
    // resort.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

bool IsTypable(int c) {
    // A lone surrogate is half a character: the message carries one UTF-16 unit.
    if (c == L'\r' || c <= 0 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    const auto& ctype = Classifier();
    using base = std::ctype_base;
    // Control characters such as Backspace (8) or Escape (27) are in none of these classes, so
    // they never enter the text as characters.
    return ctype.is(base::alpha | base::digit | base::punct | base::space | base::blank, static_cast<wchar_t>(c));
}

}  // namespace

GUI_BEGIN_MESSAGE_MAP(EditBox, Window)
    GUI_ON_MESSAGE(EditBox, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(EditBox, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(EditBox, MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(EditBox, MsgKeyDown, 0, 0, OnKeyDown),
    GUI_ON_MESSAGE(EditBox, MsgKeyUp, 0, 0, OnKeyUp),
    GUI_ON_MESSAGE(EditBox, MsgChar, 0, 0, OnChar),
    GUI_ON_MESSAGE(EditBox, MsgTargeted, 0, 0, OnTimer),
GUI_END_MESSAGE_MAP()

EditBox::EditBox() { m_keyMask = InputAll; }

// ---- Measuring ------------------------------------------------------------------------------

float EditBox::TextWidth(int n) const {
    // Measures the whole prefix instead of adding up single characters, so any spacing between
    // neighbours is counted as drawn. A count past the end gives the full width.
    const int count = std::clamp(n, 0, static_cast<int>(m_editText.size()));
    return count == 0 ? 0.0f : MeasureText(m_editText.substr(0, static_cast<std::size_t>(count)), m_fontName).CX;
}

int EditBox::CharIndexAtX(float x) const {
    if (x < 0.0f) {
        return 0;
    }
    const int length = static_cast<int>(m_editText.size());
    float before = 0.0f;
    for (int n = 1; n <= length; ++n) {
        const float width = TextWidth(n);
        // The first prefix wider than x ends at the character under x; the half it falls in
        // decides the side. With characters 10 wide, x = 14 lies before the middle (15) of the
        // second and gives 1, while x = 16 gives 2.
        if (width > x) {
            return x < before + (width - before) * 0.5f ? n - 1 : n;
        }
        before = width;
    }
    return length;
}

int EditBox::CharIndexAtPoint(const Message& message) const {
    // Measured from where the text is drawn: the window's left edge plus the text area's.
    const DefMouseData* mouse = message.Get<DefMouseData>();
    const float x = mouse ? mouse->X - m_screenRect.Left - m_textRect.Left : 0.0f;
    // Adding the width scrolled off to the left turns a position in the window into one in the
    // whole text.
    return CharIndexAtX(x + TextWidth(m_firstVisible));
}

// ---- Text and caret -------------------------------------------------------------------------

void EditBox::Init(const std::wstring& text) {
    const Rect client = GetClientRect();
    // Starts at the insets because the area is relative to the window; Draw adds the screen
    // position.
    m_textRect = Rect(m_insets.Left, m_insets.Top, m_insets.Left + client.Width(), m_insets.Top + client.Height());
    // Also undoes an earlier SetMaxLength, and so do SetColors and Assign, which end in Init.
    m_maxLength = DefaultMaxLength;
    m_editText = text.substr(0, static_cast<std::size_t>(m_maxLength));
    m_caret = static_cast<int>(m_editText.size());
    m_anchor = m_caret;
    m_firstVisible = 0;
}

void EditBox::SetColors(const render::ColorValue& text, const render::ColorValue& selectedText,
                        const render::ColorValue& selectionBack) {
    m_textColor = text;
    m_caretColor = text;
    m_selectedTextColor = selectedText;
    m_selectionColor = selectionBack;
    Init(std::wstring());
}

void EditBox::SetFrameCoords(const Rect& texels) { CutTexels(m_texture, texels, m_frameCoords); }

void EditBox::SetText(const std::wstring& text, bool selectAll) {
    // Sends no notification: the parent hears 8 from edits, not from text set by the program.
    m_editText = text.substr(0, static_cast<std::size_t>(std::max(m_maxLength, 0)));
    m_caret = static_cast<int>(m_editText.size());
    m_firstVisible = 0;
    m_anchor = selectAll ? 0 : m_caret;
}

void EditBox::OnTextChanged() { SetText(m_text, false); }

void EditBox::SetCaret(int index) {
    const int length = static_cast<int>(m_editText.size());
    m_caret = std::clamp(index, 0, length);
    // The text may have become shorter since the last call, as after DeleteSelection, leaving the
    // scroll position past its end.
    m_firstVisible = std::clamp(m_firstVisible, 0, length);
    const float scroll = TextWidth(m_firstVisible);
    const float caretX = TextWidth(m_caret);
    if (caretX < scroll) {
        m_firstVisible = m_caret;
        return;
    }
    const float width = std::trunc(m_textRect.Width());
    // Scrolls by whole characters. With ten characters 10 wide and an area of 96, the caret at 100
    // needs 4 pixels hidden; CharIndexAtX(4) rounds to 0, which hides too little, so the first
    // visible character becomes 1 and the caret shows at 90.
    if (caretX > scroll + m_textRect.Width()) {
        // The caret ends at the right edge.
        int first = CharIndexAtX(caretX - width);
        if (TextWidth(first) < caretX - width) {
            ++first;
        }
        m_firstVisible = first;
    }
}

bool EditBox::InsertChar(wchar_t c) {
    // Only the text changes here; the caller moves the caret and notifies the parent.
    if (m_caret > static_cast<int>(m_editText.size()) || static_cast<int>(m_editText.size()) >= m_maxLength) {
        return false;
    }
    m_editText.insert(static_cast<std::size_t>(m_caret), 1, c);
    return true;
}

void EditBox::DeleteSelection() {
    // The anchor may lie on either side of the caret, depending on the direction of selecting.
    const int start = std::min(m_caret, m_anchor);
    const int end = std::max(m_caret, m_anchor);
    m_editText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    SetCaret(start);
    // Collapsed before the notification, so the parent never sees a selection reaching into erased
    // text.
    m_anchor = m_caret;
    Notify(8);
}

void EditBox::DeleteForward() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret < static_cast<int>(m_editText.size())) {
        m_editText.erase(static_cast<std::size_t>(m_caret), 1);
    }
    Notify(8);
}

void EditBox::DeleteBack() {
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret > 0) {
        // Stepping back first makes the caret index that of the character to erase. The anchor
        // goes along, or a selection would appear.
        SetCaret(m_caret - 1);
        m_anchor = m_caret;
        m_editText.erase(static_cast<std::size_t>(m_caret), 1);
        Notify(8);
    }
}

void EditBox::MoveCaret(int index, bool extend) {
    SetCaret(index);
    if (!extend) {
        // Takes m_caret rather than `index`, which SetCaret may have clamped.
        m_anchor = m_caret;
    }
}

// ---- Focus, caret blink and key repeat ------------------------------------------------------

void EditBox::StartBlink() {
    // The old timer goes first, so that one blink timer at most is running.
    KillTimer(m_blinkTimer);
    m_blinkTimer = SetTimer(m_blinkInterval);
}

void EditBox::StartKeyRepeat() {
    KillTimer(m_blinkTimer);
    m_blinkTimer = 0;
    KillTimer(m_repeatTimer);
    // The first repeat waits 1.5 x 0.2 = 0.3 s; OnTimer then rearms with the plain 0.2 s. The
    // caret stays lit meanwhile, since the blink is stopped.
    m_repeatTimer = SetTimer(1.5f * m_blinkInterval);
    m_caretVisible = true;
}

void EditBox::OnSetFocus() {
    StartBlink();
    m_caretVisible = true;
}

void EditBox::OnKillFocus() {
    KillTimer(m_blinkTimer);
    m_blinkTimer = 0;
    // The release of a held key now goes elsewhere: the repeat must not go on editing.
    KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
    m_caretVisible = false;
}

void EditBox::OnTimer(const Message& message) {
    const DefTimerData* timer = message.Get<DefTimerData>();
    if (!timer) {
        return;
    }
    // An id of 0 means no timer, so a stopped timer never matches.
    if (timer->TimerId == m_blinkTimer && m_blinkTimer != 0) {
        ResetTimer(m_blinkTimer, m_blinkInterval);
        m_caretVisible = !m_caretVisible;
        return;
    }
    if (timer->TimerId != m_repeatTimer || m_repeatTimer == 0) {
        return;
    }
    ResetTimer(m_repeatTimer, m_blinkInterval);
    // Repeats whichever key went down last. Pressing Home while Left is held leaves the timer
    // running but without effect, as Home has no case here.
    switch (m_lastKey.Key) {
    case KeyBackspace:
        DeleteBack();
        break;
    case KeyDelete:
        DeleteForward();
        break;
    case KeyLeft:
        MoveCaret(m_caret > 0 ? m_caret - 1 : m_caret, false);
        break;
    case KeyRight:
        MoveCaret(m_caret < static_cast<int>(m_editText.size()) ? m_caret + 1 : m_caret, false);
        break;
    default:
        break;
    }
}

// ---- Input ----------------------------------------------------------------------------------

void EditBox::OnKeyDown(const Message& message) {
    if (const DefKeyData* key = message.Get<DefKeyData>()) {
        HandleKey(*key);
    }
}

void EditBox::HandleKey(const DefKeyData& key) {
    m_lastKey.Key = key.Key;
    m_lastKey.Flags = key.Flags;
    const bool readOnly = IsReadOnly();
    const bool extend = (key.Flags & ModShift) != 0;
    const int length = static_cast<int>(m_editText.size());
    switch (key.Key) {
    case KeyBackspace:
        // Read-only blocks the deleting keys and the Enter notification; moving the caret and
        // selecting still work.
        if (!readOnly) {
            StartKeyRepeat();
            DeleteBack();
        }
        break;
    case KeyEnter:
        if (!readOnly) {
            Notify(7);
        }
        break;
    case KeyA:
        // Selects everything, with the caret at the end, but leaves an existing selection alone. A
        // plain A has no effect here; its letter arrives through OnChar.
        if ((key.Flags & ModCtrl) && !HasSelection()) {
            m_anchor = 0;
            SetCaret(length);
        }
        break;
    case KeyHome:
        MoveCaret(0, extend);
        break;
    case KeyLeft:
        StartKeyRepeat();
        MoveCaret(m_caret > 0 ? m_caret - 1 : m_caret, extend);
        break;
    case KeyRight:
        StartKeyRepeat();
        MoveCaret(m_caret < length ? m_caret + 1 : m_caret, extend);
        break;
    case KeyEnd:
        MoveCaret(length, extend);
        break;
    case KeyDelete:
        if (!readOnly) {
            DeleteForward();
            StartKeyRepeat();
        }
        break;
    default:
        break;
    }
}

void EditBox::OnKeyUp(const Message& /*message*/) {
    // The release of any key ends the repeat, not only that of the repeated one. The caret is
    // hidden until the first tick of the new blink.
    KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
    StartBlink();
    m_caretVisible = false;
}

void EditBox::OnChar(const Message& message) {
    const DefCharData* data = message.Get<DefCharData>();
    if (IsReadOnly() || !data || !IsTypable(data->Char)) {
        return;
    }
    // Deleting first makes room: a full field with three characters selected still accepts one.
    // The parent then hears 8 twice, once for the deletion and once for the insertion.
    if (HasSelection()) {
        DeleteSelection();
    }
    if (static_cast<int>(m_editText.size()) + 1 <= m_maxLength && InsertChar(static_cast<wchar_t>(data->Char))) {
        Notify(8);
        // Must follow the insertion: before it, a caret at the end would be clamped back to the
        // old length.
        SetCaret(m_caret + 1);
        m_anchor = m_caret;
    }
}

void EditBox::OnLButtonDown(const Message& message) {
    SetCaret(CharIndexAtPoint(message));
    m_anchor = m_caret;
    m_selecting = true;
    // With the capture, moves and the release keep arriving when the drag leaves the field.
    SetCapture();
    // Called directly, so the caret is lit and the blink restarts even in a field that already has
    // the focus.
    OnSetFocus();
    Window::OnLButtonDown(message);
}

void EditBox::OnMouseMove(const Message& message) {
    if (!m_selecting || WindowManager::Instance().GetFocusWindow() != this) {
        return;
    }
    const int index = CharIndexAtPoint(message);
    // One past the boundary under the point, but never past the text.
    SetCaret(index > 0 ? index + 1 : index);
}

void EditBox::OnLButtonUp(const Message& /*message*/) {
    ReleaseCapture();
    // The anchor is left alone, so the selection outlives the drag.
    m_selecting = false;
}

// ---- Template and drawing -------------------------------------------------------------------

void EditBox::Assign(Window* source) {
    Window::Assign(source);
    // A template of another class supplies only what Window::Assign takes; the field's colours and
    // frame stay.
    if (const auto* edit = dynamic_cast<const EditBox*>(source)) {
        m_textColor = edit->m_textColor;
        m_selectedTextColor = edit->m_selectedTextColor;
        m_selectionColor = edit->m_selectionColor;
        m_caretColor = edit->m_caretColor;
        m_frameCoords = edit->m_frameCoords;
    }
    // Comes last because the text area is computed from the insets and client area that the window
    // has by then.
    Init(std::wstring());
}

void EditBox::Draw(float step) {
    const float depth = GetDepth(step);
    QuadBatcher& batcher = WindowManager::Instance().GetQuadBatcher();
    DrawTexture(m_screenRect, depth, m_frameCoords);
    const float scroll = TextWidth(m_firstVisible);
    const float caretX = TextWidth(m_caret);
    const float anchorX = TextWidth(m_anchor);
    const Rect text = m_textRect.Offset(m_screenRect.Left, m_screenRect.Top);
    Rect selection;
    if (HasSelection()) {
        // Cut to the text area. With the area from 100 to 200, a scroll of 30 and a selection from
        // 10 to 50, the left edge 80 becomes 100 and the right edge is 120. A selection scrolled
        // off entirely gives right below left and isn't drawn.
        selection = Rect(std::max(text.Left - scroll + std::min(caretX, anchorX), text.Left), text.Top,
                         std::min(text.Left - scroll + std::max(caretX, anchorX), text.Right), text.Bottom);
        if (selection.Right > selection.Left) {
            batcher.AddRect(selection, depth, ToColorWord(m_selectionColor));
        }
    }
    if (!m_editText.empty()) {
        // substr throws beyond the end, so m_firstVisible must not exceed the length: SetText
        // resets it and SetCaret clamps it.
        const std::wstring visible = m_editText.substr(static_cast<std::size_t>(m_firstVisible));
        const float height = MeasureText(visible, m_fontName).CY;
        // Centres the line vertically, rounded down to a whole pixel.
        const float y = std::floor(text.Top + (text.Height() - height) * 0.5f);
        const Rect clip = GetClientRect();
        DrawTextClipped(visible, m_fontName, Point(std::floor(text.Left), y), depth, clip, ToColorWord(m_textColor));
        if (HasSelection()) {
            // Starts no earlier than the first visible character, to match the cut left edge of
            // the selection, where this text is drawn over the plain one.
            const int from = std::max(m_firstVisible, std::min(m_caret, m_anchor));
            const int to = std::max(m_caret, m_anchor);
            if (to > from) {
                DrawTextClipped(m_editText.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                                m_fontName, Point(std::floor(selection.Left), y), depth, clip,
                                ToColorWord(m_selectedTextColor));
            }
        }
    }
    if (WindowManager::Instance().GetFocusWindow() == this && m_caretVisible && !IsReadOnly()) {
        // Two pixels wide, centred on the character boundary.
        const float x = text.Left - scroll + caretX;
        batcher.AddRect(Rect(x - 1.0f, text.Top, x + 1.0f, text.Bottom), depth, ToColorWord(m_caretColor));
    }
}

}  // namespace gui
