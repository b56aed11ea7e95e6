/*
 * Turns ini text into sections of key and value pairs and answers lookups from them. Both
 * constructors hand Parse a callback that fetches the text, so a failure to open or decode is
 * caught in the same place as one in the parse. BuildIndex runs once the sections are final,
 * because the index holds positions in them.
 */
#include "BaseComponents/ROIniFile.h"

#include <string_view>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"

namespace common {
namespace {

constexpr std::wstring_view kBlanks = L" \t\r\n\v\f";

std::wstring Trim(std::wstring_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) {
        return {};
    }
    // For "  ab " the first kept position is 2 and the last 3, so 3 - 2 + 1 = 2 characters are
    // copied.
    return std::wstring(s.substr(first, s.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace

ROIniFile::ROIniFile(const std::wstring& path) : IniFile(path) {
    Parse(path, [&path] {
        const poly::PolyContext root = poly::GetVFS();
        if (!root) {
            throw failure(L"No file system to read %s from") % path;
        }
        std::wstring text;
        root.OpenStream(poly::PolyPath(path)).ReadText(text, poly::TextFormat{});
        return text;
    });
}

ROIniFile::ROIniFile(const std::wstring& path, const std::string& bytes) : IniFile(path) {
    Parse(path, [&bytes] {
        std::wstring text;
        NarrowToWide(bytes.data(), bytes.size(), text, CodePageUtf8);
        return text;
    });
}

void ROIniFile::Parse(const std::wstring& path, const std::function<std::wstring()>& read) {
    try {
        std::wstring text = read();
        // A byte-order mark would hide the first header and move its keys to a nameless section.
        if (!text.empty() && text.front() == L'\xFEFF') {
            text.erase(0, 1);
        }
        std::wstring current;
        std::vector<Pair> pairs;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) {
                end = text.size();
            }
            std::wstring_view raw(text.data() + start, end - start);
            start = end + 1;
            // Cuts at the first semicolon, also inside a value: "key=1;2" leaves "key=1". Without
            // one, find gives npos and the whole line stays.
            raw = raw.substr(0, raw.find(L';'));
            const std::wstring line = Trim(raw);
            if (line.size() <= 2) {
                continue;
            }
            if (line.front() == L'[' && line.back() == L']') {
                if (!current.empty()) {
                    m_sections.push_back({current, std::move(pairs)});
                    pairs.clear();
                }
                current = line.substr(1, line.size() - 2);
                continue;
            }
            // The first sign splits the line, so a value may hold more of them: "key=a=b" gives
            // "key" and "a=b".
            const size_t equals = line.find(L'=');
            if (equals != std::wstring::npos && equals > 1) {
                pairs.push_back({Trim(std::wstring_view(line).substr(0, equals)),
                                 Trim(std::wstring_view(line).substr(equals + 1))});
            }
        }
        // No header follows the last section, so it is stored here. A text with pairs but no
        // header gives one section with an empty name.
        if (!pairs.empty()) {
            m_sections.push_back({current, std::move(pairs)});
        }
    } catch (const std::exception&) {
        debug::LogFormatLine(format(L"Error while parsing ini-file \"%s\"") % path);
    }
    // Outside the try, so that the index matches m_sections after a failed read too.
    BuildIndex();
}

void ROIniFile::BuildIndex() {
    m_keyIndex.resize(m_sections.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        // emplace leaves an existing entry alone, which lets the first duplicate win. A later
        // section of the same name still gets its key map, which keeps m_keyIndex parallel to
        // m_sections.
        m_sectionIndex.emplace(ToLowerNoCase(m_sections[i].name), i);
        const std::vector<Pair>& pairs = m_sections[i].pairs;
        for (std::size_t j = 0; j < pairs.size(); ++j) {
            m_keyIndex[i].emplace(ToLowerNoCase(pairs[j].key), j);
        }
    }
}

void ROIniFile::GetSectionNames(std::vector<std::wstring>& names) const {
    names.clear();
    for (const Section& s : m_sections) {
        names.push_back(s.name);
    }
}

void ROIniFile::GetString(std::wstring& out, const std::wstring& key,
                          const std::wstring& defaultValue) const {
    // Set first, so that a missing section or key needs no further step. `out` must not be the
    // same string as `key`, which is read after this.
    out = defaultValue;
    const auto found = m_sectionIndex.find(ToLowerNoCase(section));
    if (found == m_sectionIndex.end()) {
        return;
    }
    const auto& keys = m_keyIndex[found->second];
    const auto pair = keys.find(ToLowerNoCase(key));
    if (pair != keys.end()) {
        out = m_sections[found->second].pairs[pair->second].value;
    }
}

}  // namespace common
