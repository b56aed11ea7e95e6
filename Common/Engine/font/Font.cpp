#include "Engine/font/Font.h"

#include <algorithm>
#include <cwctype>
#include <locale>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/font/FontArchive.h"

namespace render {

Font::Font() {
    try {
        Load(L"Default");
    } catch (const common::exception& e) {
        // A missing, unreadable or damaged file is the installation's fault, not the code's:
        // the message names the file and why, not a source line.
        throw common::failure(L"Can't load default font: %s") % e.GetMessage();
    } catch (...) {
        throw common::failure(COMMON_HERE, L"Can't load default font");
    }
}

Font::Font(const std::wstring& name) {
    Load(name);
}

void Font::Load(const std::wstring& name) {
    const poly::PolyContext fonts = poly::GetVFS().GetContext(L"Fonts/");
    ReadFontFile(*this, fonts, name + L".fnt");
}

float Font::Advance(wchar_t c) const {
    return c == L'\t' ? 4.0f * GlyphWidth(L' ') : GlyphWidth(c);
}

void Font::MeasureText(const std::wstring& text, float extent[2]) const {
    const float line = LineHeight();
    float width = 0.0f;
    float height = line;
    float run = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            width = std::max(width, run);
            run = 0.0f;
            if (i + 1 < text.size()) {
                height += line;
            }
        } else {
            run += Advance(text[i]);
        }
    }
    extent[0] = std::max(width, run);
    extent[1] = height;
}

std::wstring Font::FitText(const std::wstring& text, int maxWidth, int* height,
                           wchar_t separator) const {
    const std::locale& locale = std::locale::classic();
    const float line = LineHeight();
    const float limit = static_cast<float>(maxWidth);
    std::wstring result = text;
    float x = 0.0f;
    float y = line;
    // Where the current line starts: an overflow there cannot move anything to a new line.
    std::size_t lineStart = 0;
    for (std::size_t p = 0; p < result.size(); ++p) {
        const wchar_t c = result[p];
        if (c == L'\n' || c == separator) {
            x = 0.0f;
            y += line;
            lineStart = p + 1;
            continue;
        }
        x += Advance(c);
        if (limit > x || p == lineStart) {
            continue;
        }
        // The line overflows at p: move the word that p belongs to onto the next line, or break
        // it at p when it fills the line from its start.
        std::size_t q = p;
        while (q > 0 && std::isalnum(result[q], locale)) {
            --q;
        }
        std::size_t at = p;
        if (q != 0 && result[q] != L'\n' && result[q] != separator) {
            at = q + 1;
        }
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), separator);
        // The separator counts as the line break; the scan goes on behind it.
        x = 0.0f;
        y += line;
        p = at;
        lineStart = at + 1;
    }
    if (height) {
        *height = math::TruncateToInt32(y);
    }
    return result;
}

namespace {

// Every field written: the entry may hold a text of an earlier frame.
void WriteQueued(Font::QueuedText& queued, const std::wstring& text, const math::vec3& position, std::uint32_t color,
                 const Rect& clip, bool plain) {
    queued.Text.assign(text);
    queued.X = position.x;
    queued.Y = position.y;
    queued.Z = position.z;
    queued.Color = color;
    queued.Clip = clip;
    queued.Plain = plain;
}

}  // namespace

void Font::QueueText(const std::wstring& text, const math::vec3& position, std::uint32_t color) {
    WriteQueued(Queue.Add(), text, position, color, Rect(), true);
}

void Font::QueueTextInRect(const std::wstring& text, const math::vec3& position, const Rect& rect,
                           std::uint32_t color) {
    WriteQueued(Queue.Add(), text, position, color, rect, false);
}

}  // namespace render
