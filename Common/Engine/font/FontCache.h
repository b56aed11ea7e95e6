#pragma once
// The renderer's fonts by name. "Default" is loaded when the cache is reset and stands in for
// every font that cannot be loaded.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Engine/font/Font.h"

namespace render {

class TextDrawImpl;

class FontCache {
public:
    FontCache() = default;
    // It remembers entries of its own map.
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Empties the cache and enters "Default"; its failure propagates.
    void Reset();
    // The named font, loaded on first use. A font that cannot be loaded is logged and "Default"
    // is returned (the name is tried again next time), loaded now when the cache lacks it;
    // without it this throws "Default font not found".
    Font& GetFont(const std::wstring& name);
    // Draws every queued text with `drawer`, font by font in name order, and empties the queues.
    // Without a drawer the queues are emptied all the same, so that they do not grow.
    void Flush(TextDrawImpl* drawer);
    void Clear() {
        m_fonts.clear();
        m_recent = {};
    }

    const std::map<std::wstring, Font>& GetFonts() const { return m_fonts; }

private:
    // The fonts found last, by their entries in the map (which never move): an interface asks for
    // the same few names many times a frame.
    struct Recent {
        const std::wstring* Name = nullptr;
        Font* Found = nullptr;
    };
    static constexpr std::size_t kRecent = 4;
    Font& Remember(std::map<std::wstring, Font>::iterator entry);

    std::map<std::wstring, Font> m_fonts;
    std::array<Recent, kRecent> m_recent{};
    std::size_t m_nextRecent = 0;
};

// The names of the .fnt files of "Fonts/" (extension compared without case, folders skipped),
// without their extension, in listing order.
void ListFontNames(std::vector<std::wstring>& names);

}  // namespace render
