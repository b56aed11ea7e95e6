#pragma once
// A read-only ini file of the virtual file system, parsed once in memory, so that it also works
// inside packs. Lookups match sections and keys without regard to case; the first of two
// duplicates wins. They are answered from an index of the folded names built by the parse, so
// reading a whole file costs time in proportion to its size. The other IniFile operations
// still work on the name as a disk path.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "BaseComponents/IniFile.h"

namespace common {

class ROIniFile : public IniFile {
public:
    struct Pair {
        std::wstring key;
        std::wstring value;
    };
    struct Section {
        std::wstring name;
        std::vector<Pair> pairs;
    };

    // Reads the whole file of the virtual file system (UTF-8) and parses it. Never throws: an unreadable or undecodable file
    // leaves the sections parsed so far and writes one line to the log.
    explicit ROIniFile(const std::wstring& path);
    // Parses bytes the caller already holds; `path` names them in the log.
    ROIniFile(const std::wstring& path, const std::string& bytes);

    void GetSectionNames(std::vector<std::wstring>& names) const override;
    void GetString(std::wstring& out, const std::wstring& key,
                   const std::wstring& defaultValue) const override;

    const std::vector<Section>& Sections() const { return m_sections; }

private:
    // `read` gives the whole text; whatever it throws ends the parse with a log line.
    void Parse(const std::wstring& path, const std::function<std::wstring()>& read);
    void BuildIndex();

    std::vector<Section> m_sections;
    // By folded name: the first section of that name, and in each section the first pair of
    // each key.
    std::unordered_map<std::wstring, std::size_t> m_sectionIndex;
    std::vector<std::unordered_map<std::wstring, std::size_t>> m_keyIndex;
};

}  // namespace common
