#pragma once
// The reason an exception gives, for a message that names the file it concerns and is shown to
// the user: the fault is the file's, so the message tells what is wrong with it and not the
// code's own place. A failure thrown with its source location ("Archive.cpp(45): Invalid ...")
// gives its text without that place; another of ours gives its message; anything else its
// what() in the ANSI code page.

#include <cstddef>
#include <cstring>
#include <cwctype>
#include <exception>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"

namespace common {

// The text after a leading "<source file>(<line>): ", or the whole text without one.
inline std::wstring WithoutSourcePlace(const std::wstring& message) {
    const std::size_t close = message.find(L"): ");
    if (close == std::wstring::npos) {
        return message;
    }
    const std::size_t open = message.rfind(L'(', close);
    if (open == std::wstring::npos || open + 1 == close) {
        return message;
    }
    for (std::size_t i = open + 1; i < close; ++i) {
        if (!std::iswdigit(message[i])) {
            return message;
        }
    }
    const std::wstring file = message.substr(0, open);
    for (const wchar_t* extension : {L".cpp", L".h", L".ipp", L".hpp"}) {
        const std::size_t length = std::wcslen(extension);
        if (file.size() > length && file.compare(file.size() - length, length, extension) == 0) {
            return message.substr(close + 3);
        }
    }
    return message;
}

inline std::wstring ReasonOf(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const exception*>(&e)) {
        return WithoutSourcePlace(ours->GetMessage());
    }
    return FromAnsi(e.what(), std::strlen(e.what()));
}

}  // namespace common
