/*
 * Keeps loaded fonts in a map by name and draws the texts queued on them. GetFont looks through a
 * few recent entries, then the map, then loads the file, and falls back to "Default" last. Callers
 * queue texts on the font they get, and Flush later hands them to the drawer and empties the
 * queues.
 */
#include "Engine/font/FontCache.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/TextDrawImpl.h"

namespace render {

void FontCache::Reset() {
    Clear();
    m_fonts.emplace(L"Default", Font());
}

Font& FontCache::Remember(std::map<std::wstring, Font>::iterator entry) {
    // The pointers stay good because map nodes do not move and Clear, which removes them, empties
    // this array too. The slots are reused in turn, 0, 1, 2, 3 and 0 again, so a fifth name
    // replaces the one entered first, however often that one was asked for.
    m_recent[m_nextRecent] = Recent{&entry->first, &entry->second};
    m_nextRecent = (m_nextRecent + 1) % kRecent;
    return entry->second;
}

Font& FontCache::GetFont(const std::wstring& name) {
    for (const Recent& recent : m_recent) {
        if (recent.Name && *recent.Name == name) {
            return *recent.Found;
        }
    }
    const auto found = m_fonts.find(name);
    if (found != m_fonts.end()) {
        return Remember(found);
    }
    // A name that falls back to "Default" is not remembered: it is tried again next time.
    try {
        // The font is loaded before the map is touched, so a failed load leaves no entry behind.
        return Remember(m_fonts.emplace(name, Font(name)).first);
    } catch (...) {
        debug::LogFormatLine(common::format(L"Error loading font %s, used default") % name);
    }
    const auto fallback = m_fonts.find(L"Default");
    if (fallback != m_fonts.end()) {
        return fallback->second;
    }
    // A renderer that never reset its cache (the device-less one) loads the fallback now.
    try {
        return m_fonts.emplace(L"Default", Font()).first->second;
    } catch (const common::exception&) {
        throw common::failure(COMMON_HERE, L"Default font not found");
    }
}

void FontCache::Flush(TextDrawImpl* drawer) {
    for (auto& [name, font] : m_fonts) {
        if (font.Queue.empty()) {
            continue;
        }
        if (drawer) {
            // One Begin and End pair covers all texts of a font. Texts of different fonts
            // therefore overlap by font name, not by the order they were queued in.
            drawer->Begin(font);
            for (const Font::QueuedText& text : font.Queue) {
                const math::vec3 position(text.X, text.Y, text.Z);
                if (text.Plain) {
                    drawer->DrawText(text.Text, position, text.Color);
                } else {
                    drawer->DrawTextClipped(text.Text, position, text.Clip, text.Color);
                }
            }
            drawer->End();
        }
        font.ClearQueue();
    }
}

void ListFontNames(std::vector<std::wstring>& names) {
    const poly::PolyContext fonts = poly::GetVFS().GetContext(L"Fonts/");
    for (auto it = fonts.EnumEntries(), end = poly::PolyContext::EnumEnd(); it != end; ++it) {
        if (it->isFolder) {
            continue;
        }
        const std::wstring& file = it->name;
        // The last dot counts: "Small.Bold.FNT" is listed as "Small.Bold". A name without a dot
        // must be ruled out first, as substr throws for npos.
        const std::size_t dot = file.rfind(L'.');
        if (dot != std::wstring::npos && common::CompareNoCase(file.substr(dot), L".fnt") == 0) {
            names.push_back(file.substr(0, dot));
        }
    }
}

}  // namespace render
