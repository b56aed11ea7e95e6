/*
 * Turns a text number into a decimal key for the inherited reader, selecting the section from the
 * current language on each call, so a language change shows at the next lookup.
 */
#include "BaseComponents/StringTable.h"

#include "BaseComponents/Singleton.h"

namespace common {

StringTable& StringTable::Instance() { return Singleton<StringTable>::Instance(); }

StringTable::StringTable() : IniFile(std::wstring()) {}

void StringTable::Open(const std::wstring& path) {
    m_fileName = path;
    section.clear();
}

std::wstring StringTable::GetString(int number) { return ReadString(number); }

std::wstring StringTable::ReadString(int number) {
    section = language;
    std::wstring text;
    GetValue(std::to_wstring(number), text, std::wstring());
    return text;
}

}  // namespace common
