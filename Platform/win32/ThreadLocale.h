#pragma once
// The runtime library's multibyte conversions (mbrtowc and its kin, which the serialization
// library uses for wide text) in UTF-8 on the calling thread while at least one scope lives,
// whatever the process locale. Scopes may end in any order.

namespace win32 {

class Utf8ThreadLocale {
public:
    Utf8ThreadLocale();
    ~Utf8ThreadLocale();
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;
};

}  // namespace win32
