/*
 * Converts typed values to text and back, and on top of that reads and writes sections of a disk
 * file through the profile calls. A typed getter writes its default as text, lets GetString choose
 * the stored text or that default, and parses the result, so both take the same strict path.
 * Profile reads share one buffer per thread, and its contents are copied out before the next call
 * reuses it. The member `section` must be set before keys are read or written; only
 * GetSectionNames ignores it. The templates are defined here, so the instances at the end decide
 * which types link.
 */
#include "BaseComponents/IniFile.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "BaseComponents/CodePage.h"
#include "Platform/win32/Profile.h"

namespace common {
namespace {

// Not 65536: the profile buffers have always been this size, and values are cut to it.
constexpr win32::DWORD kBufferSize = 65356;

// The text as ASCII bytes; any other character cannot be part of a number.
std::string NumberBytes(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text) {
        if (c <= 0 || c >= 0x80) {
            throw bad_cast();
        }
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Writes `out` only after the whole text has parsed, so a throw leaves the caller's value as it
// was.
template <class T>
void ParseNumber(const std::wstring& text, T& out) {
    const std::string bytes = NumberBytes(text);
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    // A plus sign is accepted as the stream conversions accept it, but only before a digit.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') {
        ++first;
    }
    T value{};
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character that does not fit, hence the test of `end`: as an
    // int, "1.5" stops at the point and throws. Empty text and numbers out of range for T throw
    // too.
    if (first == last || error != std::errc() || end != last) {
        throw bad_cast();
    }
    out = value;
}

// The buffer the profile calls answer into, made once per thread: a fresh one of this size per
// call would cost more than the lookup it serves.
std::vector<wchar_t>& ProfileBuffer() {
    // Each call on a thread returns this same buffer, so a caller must copy what it needs before
    // the next profile read.
    static thread_local std::vector<wchar_t> buffer(kBufferSize);
    return buffer;
}

// Splits at every ',', ';' and ' ', dropping empty pieces.
std::vector<std::wstring> SplitList(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(L",; ", start);
        const size_t stop = end == std::wstring::npos ? text.size() : end;
        // "1, 2" has an empty piece between the comma and the space; dropping it leaves "1" and
        // "2". An empty item in a list of strings is lost the same way, and an item with a space
        // in it becomes two.
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return pieces;
}

// Walks zero-terminated names packed into the first `length` characters of `buffer`. The
// strings `out` holds already take the names in place, so that a caller reading section after
// section into one list does not allocate for each.
void Unpack(const std::vector<wchar_t>& buffer, win32::DWORD length,
            std::vector<std::wstring>& out) {
    size_t count = 0;
    size_t pos = 0;
    while (pos < length) {
        const wchar_t* start = buffer.data() + pos;
        size_t n = 0;
        while (pos + n < length && start[n] != L'\0') {
            ++n;
        }
        // An empty name marks the end of the list. With "a", null, "bc", null and a length of 5,
        // `pos` goes 0, 2, 5 and two names come out.
        if (n == 0) {
            break;
        }
        if (count < out.size()) {
            out[count].assign(start, n);
        } else {
            out.emplace_back(start, n);
        }
        ++count;
        pos += n + 1;
    }
    // Cuts off strings left from a longer earlier list.
    out.resize(count);
}

}  // namespace

std::wstring ValueToText(int value) { return std::to_wstring(value); }

// Seven significant digits do not bring every float back exactly: 16777216 becomes "1.677722e+07",
// which reads as 16777220. The longest such text fits easily in 32 characters, so the result's
// error code is not looked at.
std::wstring ValueToText(float value) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    return std::wstring(text, result.ptr);
}

std::wstring ValueToText(bool value) { return value ? L"1" : L"0"; }

std::wstring ValueToText(const std::wstring& value) { return value; }

void TextToValue(const std::wstring& text, int& out) { ParseNumber(text, out); }

void TextToValue(const std::wstring& text, float& out) {
    // "nan" and "inf" are no decimal numbers; every reader of a float would have to fear them.
    float value = 0.0f;
    ParseNumber(text, value);
    if (!std::isfinite(value)) {
        throw bad_cast();
    }
    out = value;
}

void TextToValue(const std::wstring& text, bool& out) {
    if (text == L"0") {
        out = false;
    } else if (text == L"1") {
        out = true;
    } else {
        throw bad_cast();
    }
}

void TextToValue(const std::wstring& text, std::wstring& out) { out = text; }

IniFile::IniFile(const std::wstring& fileName, const std::wstring& section)
    : section(section), m_fileName(fileName) {}

void IniFile::GetSectionNames(std::vector<std::wstring>& names) const {
    std::vector<wchar_t>& buffer = ProfileBuffer();
    const win32::DWORD n =
        win32::GetPrivateProfileSectionNamesW(buffer.data(), kBufferSize, m_fileName.c_str());
    Unpack(buffer, n, names);
}

void IniFile::GetSectionLines(std::vector<std::wstring>& lines) const {
    std::vector<wchar_t>& buffer = ProfileBuffer();
    const win32::DWORD n = win32::GetPrivateProfileSectionW(section.c_str(), buffer.data(),
                                                            kBufferSize, m_fileName.c_str());
    Unpack(buffer, n, lines);
}

void IniFile::GetKeyNames(std::vector<std::wstring>& names) const {
    GetSectionLines(names);
    for (std::wstring& line : names) {
        const size_t equals = line.find(L'=');
        // Cut at the first '=', so "a=b=c" gives "a"; a line without one stays whole.
        if (equals != std::wstring::npos) {
            line.resize(equals);
        }
    }
}

void IniFile::GetString(std::wstring& out, const std::wstring& key,
                        const std::wstring& defaultValue) const {
    std::vector<wchar_t>& buffer = ProfileBuffer();
    const win32::DWORD n =
        win32::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(),
                                        buffer.data(), kBufferSize, m_fileName.c_str());
    // `n` leaves out the terminating null. `out` changes only here, after the call has read the
    // default, so both may be the same string.
    out.assign(buffer.data(), n);
}

void IniFile::SetString(const std::wstring& key, const std::wstring& value) {
    if (!win32::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(),
                                           m_fileName.c_str())) {
        throw exception(L"IniFile: Unable to set string");
    }
}

// A missing key gives the default after a trip through text, so a float default comes back rounded
// to 7 digits. A stored value that does not parse throws instead of falling back to the default.
// GetString is virtual, so a derived class that overrides it feeds this getter and the list
// getters.
template <class T>
void IniFile::GetValue(const std::wstring& key, T& out,
                       const std::type_identity_t<T>& defaultValue) const {
    std::wstring text;
    GetString(text, key, ValueToText(defaultValue));
    TextToValue(text, out);
}

template <class T>
std::wstring ValuesToText(const T* values, int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += L", ";
        }
        text += ValueToText(values[i]);
    }
    return text;
}

// `defaults` must hold `count` items, since all of them are joined before the key is looked up.
// Items are stored as they parse, so after a throw the front of `values` may already be new. With
// a count of 3, "1, 2" sets two items and throws with "(2/3)"; a fourth item throws after three
// are set.
template <class T>
void IniFile::GetArray(const std::wstring& key, T* values, int count, const T* defaults) const {
    std::wstring text;
    GetString(text, key, ValuesToText(defaults, count));
    int stored = 0;
    for (const std::wstring& piece : SplitList(text)) {
        if (stored == count) {
            throw getarray_exception(L"Too much values in array!");
        }
        TextToValue(piece, values[stored]);
        ++stored;
    }
    if (stored < count) {
        throw getarray_exception(L"Number of values is incorrect (%d/%d)!") % stored % count;
    }
}

template <class T>
void IniFile::GetArray(const std::wstring& key, std::vector<T>& values) const {
    std::wstring text;
    GetString(text, key, std::wstring());
    values.clear();
    for (const std::wstring& piece : SplitList(text)) {
        // Parsed into a local because the elements of a vector of bool cannot be bound to the
        // bool& that TextToValue takes. When an item throws, `values` keeps those before it.
        T value{};
        TextToValue(piece, value);
        values.push_back(value);
    }
}

template <class T>
void IniFile::SetValue(const std::wstring& key, const T& value) {
    SetString(key, ValueToText(value));
}

// A further type needs its own ValueToText and TextToValue overloads as well as a line below.
#define COMMON_INIFILE_INSTANCES(T)                                                      \
    template std::wstring ValuesToText<T>(const T*, int);                                \
    template void IniFile::GetValue<T>(const std::wstring&, T&, const T&) const;         \
    template void IniFile::GetArray<T>(const std::wstring&, T*, int, const T*) const;    \
    template void IniFile::GetArray<T>(const std::wstring&, std::vector<T>&) const;      \
    template void IniFile::SetValue<T>(const std::wstring&, const T&);

COMMON_INIFILE_INSTANCES(int)
COMMON_INIFILE_INSTANCES(float)
COMMON_INIFILE_INSTANCES(bool)
COMMON_INIFILE_INSTANCES(std::wstring)

#undef COMMON_INIFILE_INSTANCES

}  // namespace common
