/*
 * Maps language numbers to names and back through one table, with entry 0 as the answer for
 * whatever is not found.
 */
#include "BaseComponents/LocaleId.h"

#include "BaseComponents/StringUtils.h"

namespace common {
namespace {

// Indexed by LocaleId, so the order must follow the enumeration: entry 3 is Russian. FindLocale
// matches these exact spellings apart from letter case.
const wchar_t* const LocaleNames[LocaleCount] = {
    L"Unknown", L"English", L"German",   L"Russian", L"American", L"French",  L"Italian",
    L"Japanese", L"Chinese", L"Korean",  L"Spanish", L"Portugese", L"Polish", L"Dutch",
    L"Czech",   L"Serbian", L"Croatian", L"Finnish", L"Swedish",  L"Norwegian",
};

}  // namespace

const wchar_t* GetLocaleName(LocaleId id) {
    const auto n = static_cast<std::int32_t>(id);
    return LocaleNames[n >= 0 && n < LocaleCount ? n : 0];
}

LocaleId FindLocale(const std::wstring& name) {
    for (std::int32_t n = 1; n < LocaleCount; ++n) {
        if (EqualNoCase(name, LocaleNames[n])) {
            return static_cast<LocaleId>(n);
        }
    }
    return LocaleId::Unknown;
}

}  // namespace common
