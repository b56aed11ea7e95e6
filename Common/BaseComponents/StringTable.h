#pragma once
// The texts the screens show in the player's language, by number: one section of the language
// file per language, one decimal key per text.

#include <string>

#include "BaseComponents/IniFile.h"

namespace common {

class StringTable : public IniFile {
public:
    static StringTable& Instance();

    StringTable();

    // Takes the file name over; the file is read only when texts are asked for.
    void Open(const std::wstring& path);

    using IniFile::GetString;
    // The text, or an empty string when the file, the language or the number is missing.
    std::wstring GetString(int number);

    std::wstring language = L"English";

private:
    std::wstring ReadString(int number);
};

}  // namespace common
