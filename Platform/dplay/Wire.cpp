/*
 * Packs and unpacks the variable-length fields of a record, each a 16-bit count followed by its
 * contents, on top of the fixed-size calls in the header.
 */
#include "Platform/dplay/Wire.h"

#include "Platform/win32/Utf8.h"

namespace dplay::wire {

void Writer::Text(const std::wstring& text) {
    const std::u16string units = win32::WideToUtf16(text, kMaxNameUnits);
    U16(static_cast<std::uint16_t>(units.size()));
    for (const char16_t unit : units) {
        U16(static_cast<std::uint16_t>(unit));
    }
}

void Writer::Block(const void* data, std::size_t size) {
    U16(static_cast<std::uint16_t>(size));
    Raw(data, size);
}

bool Reader::Text(std::wstring& text, std::size_t maxUnits) {
    std::uint16_t count = 0;
    // A unit takes two bytes, so a count of 5 needs 10 bytes left. A count that is refused here
    // has already been consumed.
    if (!U16(count) || count > maxUnits || 2u * count > m_left) {
        return false;
    }
    text = win32::Utf16LeToWide(m_p, count);
    m_p += 2u * count;
    m_left -= 2u * count;
    return true;
}

bool Reader::Block(std::vector<std::uint8_t>& block, std::size_t maxSize) {
    std::uint16_t size = 0;
    if (!U16(size) || size > maxSize || size > m_left) {
        return false;
    }
    block.assign(m_p, m_p + size);
    m_p += size;
    m_left -= size;
    return true;
}

}  // namespace dplay::wire
