#pragma once
// The languages of the string table and the message table, stored by number.

#include <cstdint>
#include <string>

namespace common {

enum class LocaleId : std::int32_t {
    Unknown = 0,
    English,
    German,
    Russian,
    American,
    French,
    Italian,
    Japanese,
    Chinese,
    Korean,
    Spanish,
    Portugese,
    Polish,
    Dutch,
    Czech,
    Serbian,
    Croatian,
    Finnish,
    Swedish,
    Norwegian,
};

inline constexpr std::int32_t LocaleCount = 20;

// "English" for English ...; a number outside the enumeration has the name of Unknown.
const wchar_t* GetLocaleName(LocaleId id);
// The language named so, in any letter case (the string table's sections are matched that way);
// Unknown for any other name.
LocaleId FindLocale(const std::wstring& name);

}  // namespace common
