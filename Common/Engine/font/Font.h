#pragma once
// A cached font: the font resource and the texts queued to be drawn with it this frame.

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

    // Empties the queue, keeping its texts' storage for the next frame's texts, so that a
    // steady frame queues its texts without allocating.
    void ClearQueue();

    std::vector<QueuedText> Queue;

private:
    float Advance(wchar_t c) const;

    std::vector<std::wstring> m_spareTexts;
};

}  // namespace render
