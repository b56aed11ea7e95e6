#pragma once
// A cached font: the font resource and the texts queued to be drawn with it this frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Engine/RenderTypes.h"
#include "Engine/font/FontResource.h"

namespace render {

class Font : public FontResource {
public:
    struct QueuedText {
        std::wstring Text;
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        std::uint32_t Color = 0;  // 0xAARRGGBB
        Rect Clip;
        bool Plain = true;  // no clip rectangle
    };

    // The texts queued this frame, in order. Emptying it keeps its entries, their strings' storage
    // included, and the next frame's texts are written over them: a steady frame queues its texts
    // without allocating and without moving a string.
    class TextQueue {
    public:
        // The next entry, every field of it to be written (its text keeps the old storage).
        QueuedText& Add() {
            if (m_count == m_entries.size()) {
                m_entries.emplace_back();
            }
            return m_entries[m_count++];
        }
        void clear() { m_count = 0; }
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        QueuedText& operator[](std::size_t i) { return m_entries[i]; }
        const QueuedText& operator[](std::size_t i) const { return m_entries[i]; }
        QueuedText& back() { return m_entries[m_count - 1]; }
        const QueuedText& back() const { return m_entries[m_count - 1]; }
        QueuedText* begin() { return m_entries.data(); }
        QueuedText* end() { return m_entries.data() + m_count; }
        const QueuedText* begin() const { return m_entries.data(); }
        const QueuedText* end() const { return m_entries.data() + m_count; }

    private:
        std::vector<QueuedText> m_entries;
        std::size_t m_count = 0;
    };

    // Loads "Default"; any failure becomes "Can't load default font".
    Font();
    // Loads `name`; failures propagate.
    explicit Font(const std::wstring& name);

    // Reads "Fonts/" + name + ".fnt" from the file system's root and checks its tables.
    void Load(const std::wstring& name);

    // (width, height) of the text: the widest line and the line height per line.
    void MeasureText(const std::wstring& text, float extent[2]) const;
    // The text with `separator` inserted where lines must break to stay under `maxWidth`; the
    // total height goes to `height` when it is not null. Every line keeps at least one
    // character, so a width narrower than a glyph still ends.
    std::wstring FitText(const std::wstring& text, int maxWidth, int* height,
                         wchar_t separator) const;

    void QueueText(const std::wstring& text, const math::vec3& position, std::uint32_t color);
    void QueueTextInRect(const std::wstring& text, const math::vec3& position, const Rect& rect,
                         std::uint32_t color);

    // Empties the queue, keeping its texts' storage for the next frame's texts.
    void ClearQueue() { Queue.clear(); }

    TextQueue Queue;

private:
    float Advance(wchar_t c) const;
};

}  // namespace render
