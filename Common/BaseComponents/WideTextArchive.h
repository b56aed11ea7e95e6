#pragma once
// A wide string as an archive item, stored as its UTF-8 text. Boost writes wide text into XML
// archives as UTF-8 but reads it back through the process locale; storing the UTF-8 bytes as a
// narrow string gives the same XML and reads it without depending on the locale. Text that is
// not UTF-8 throws common::bad_cast.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <string>

#include "BaseComponents/CodePage.h"

namespace common {

template <class Archive>
void ArchiveWideText(Archive& archive, const char* name, std::wstring& text) {
    if constexpr (Archive::is_saving::value) {
        const std::string bytes = WideToNarrow(text, CodePageUtf8);
        archive << boost::serialization::make_nvp(name, bytes);
    } else {
        std::string bytes;
        archive >> boost::serialization::make_nvp(name, bytes);
        NarrowToWide(bytes.data(), bytes.size(), text, CodePageUtf8);
    }
}

}  // namespace common
