/*
 * Converts text between UTF-8, UTF-16 and wide strings that hold one whole code point per wchar_t.
 * The single-character coders return the number of units used or written, and 0 for input they
 * refuse. The string converters loop over them and choose what a 0 means: WideToUtf8 gives up, the
 * others put U+FFFD in its place. No state is kept between calls.
 */
#include "Platform/win32/Utf8.h"

namespace win32 {

// Reads p[0] before looking at `left`, so the caller must have at least one byte. `out` is written
// only on success.
int DecodeUtf8(const unsigned char* p, int left, char32_t& out) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        out = c;
        return 1;
    }
    int length;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the length, its low bits start the value, and `minimum` is
    // the smallest value that needs that length. E2 82 AC starts with 2, then becomes 0x82, then
    // 0x20AC.
    if ((c & 0xE0) == 0xC0) {
        length = 2, value = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, value = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, value = c & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to p[length - 1].
    if (left < length) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms (C0 80 gives 0, below 0x80), values past Unicode's end and encoded
    // surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    out = value;
    return length;
}

// `out` needs room for two units.
int EncodeUtf16(char32_t c, char16_t* out) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        return 0;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    // For 0x1F600 the remainder is 0xF600: its top ten bits, 0x3D, give D83D and its low ten,
    // 0x200, give DE00.
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

namespace {

// The character of a surrogate pair.
wchar_t Combine(char32_t high, char32_t low) {
    return static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
}

}  // namespace

std::u16string WideToUtf16(std::wstring_view text, std::size_t maxUnits) {
    std::u16string out;
    for (const wchar_t c : text) {
        char16_t units[2];
        int n = EncodeUtf16(static_cast<char32_t>(c), units);
        if (n == 0) {
            units[0] = u'\uFFFD';
            n = 1;
        }
        // Counts the whole character first, so a pair is never split at the limit: with room for 3
        // units, two letters and a pair yield just the letters.
        if (out.size() + static_cast<std::size_t>(n) > maxUnits) {
            break;
        }
        out.append(units, static_cast<std::size_t>(n));
    }
    return out;
}

// Goes through UTF-16 and back, so invalid characters also come out as U+FFFD.
std::wstring CutToUtf16Units(std::wstring_view text, std::size_t maxUnits) {
    const std::u16string units = WideToUtf16(text, maxUnits);
    std::wstring out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // WideToUtf16 emits surrogates only as whole pairs, so the second unit needs no check
        // here.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            out.push_back(Combine(u, units[++i]));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

// `count` is in 16-bit units, not bytes; a zero unit ends the text earlier.
std::wstring Utf16LeToWide(const unsigned char* bytes, std::size_t count) {
    std::wstring out;
    const auto unitAt = [bytes](std::size_t i) {
        return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = unitAt(i);
        if (unit == 0) {
            break;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const char32_t low = unitAt(i + 1);
            // When the next unit is no low surrogate it is not consumed, and the next round reads
            // it on its own.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(Combine(unit, low));
                ++i;
                continue;
            }
        }
        out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\uFFFD' : static_cast<wchar_t>(unit));
    }
    return out;
}

int EncodeUtf8(char32_t c, unsigned char* out) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return 0;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c <= 0x10FFFF) {
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

// On false, `out` keeps the part converted before the refused character.
bool WideToUtf8(std::wstring_view text, std::string& out) {
    // Text is nearly always ASCII: copied straight up to the first other character.
    out.resize(text.size());
    std::size_t ascii = 0;
    // wchar_t is signed on some platforms, where a negative value would pass the upper test alone.
    while (ascii < text.size() && text[ascii] >= 0 && text[ascii] < 0x80) {
        out[ascii] = static_cast<char>(text[ascii]);
        ++ascii;
    }
    out.resize(ascii);
    for (std::size_t i = ascii; i < text.size(); ++i) {
        const wchar_t w = text[i];
        if (w >= 0 && w < 0x80) {
            out.push_back(static_cast<char>(w));
            continue;
        }
        unsigned char bytes[4];
        const int n = EncodeUtf8(static_cast<char32_t>(w), bytes);
        if (n == 0) {
            return false;
        }
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }
    return true;
}

std::wstring Utf8ToWideLossy(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    for (int i = 0; i < size;) {
        char32_t c;
        const int n = DecodeUtf8(p + i, size - i, c);
        out.push_back(n == 0 ? L'\xFFFD' : static_cast<wchar_t>(c));
        // A refused sequence skips one byte only, so valid text right after it survives: E2 41
        // gives U+FFFD, then 'A'.
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string WideToUtf8Lossy(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        unsigned char buffer[4];
        int n = EncodeUtf8(static_cast<char32_t>(w), buffer);
        if (n == 0) {
            n = EncodeUtf8(0xFFFD, buffer);
        }
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    return out;
}

}  // namespace win32
