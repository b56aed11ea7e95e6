/*
 * Matches a strict subset of the archive's XML by moving an index over the text, and gives up at
 * the first byte outside that subset. The exported scanners keep the index and their results local
 * and write to the caller's values only after the last check, so a refusal has nothing to undo.
 * The helpers may move the index they are given even when they fail, which is why it must stay
 * local. A start tag gathers its attributes in one struct first; numbers split by type into
 * floating point, bool and integers.
 */
#include "BaseComponents/poly/XmlTextScan.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace poly::xmltext {
namespace {

// The library's white space: space, tab, carriage return and line feed.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

// An element name of ASCII letters, digits and ".-_:", not starting with a digit, '.' or '-':
// names that the library's rules take whole. It must end at white space or a '>', or the
// library decides.
struct NameChars {
    // One entry for each byte value, filled at compile time. Bytes from 128 up stay false, so a
    // name with UTF-8 letters is refused.
    constexpr NameChars() : rest() {
        for (int c = 0; c < 256; ++c) {
            rest[c] = IsAsciiLetter(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '.' || c == '-' ||
                      c == '_' || c == ':';
        }
    }
    bool rest[256];
};

constexpr NameChars kNameChars;

bool ScanName(std::string_view text, std::size_t& at) {
    if (at >= text.size() || !(IsAsciiLetter(text[at]) || text[at] == '_' || text[at] == ':')) {
        return false;
    }
    ++at;
    // The cast matters where char is signed: byte 0xC3 would otherwise index at -61.
    while (at < text.size() && kNameChars.rest[static_cast<unsigned char>(text[at])]) {
        ++at;
    }
    return at < text.size() && (IsSpace(text[at]) || text[at] == '>');
}

// From 1 to `most` decimal digits, after a '-' where `negative` allows one.
template <class T>
bool ScanDigits(std::string_view text, std::size_t& at, std::size_t most, bool negative, T& value) {
    const std::size_t begin = at;
    if (negative && at < text.size() && text[at] == '-') {
        ++at;
    }
    const std::size_t digits = at;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    // The limit counts leading zeros but not the sign: with `most` at 4, "-9999" passes and
    // "00001" is refused.
    if (at == digits || at - digits > most) {
        return false;
    }
    return std::from_chars(text.data() + begin, text.data() + at, value).ec == std::errc();
}

// What one start tag gave. An empty slot means that the attribute has not been met, which is also
// how repeats are noticed; className is a view into the scanned text.
struct Attributes {
    std::optional<int> classId;
    std::optional<unsigned int> objectId;
    std::optional<unsigned int> tracking;
    std::optional<unsigned int> version;
    std::optional<std::string_view> className;
};

// One attribute as the writer writes it: its name, '=' and its value in double quotes.
bool ScanAttribute(std::string_view text, std::size_t& at, Attributes& out) {
    const std::size_t begin = at;
    while (at < text.size() && ((text[at] >= 'a' && text[at] <= 'z') || text[at] == '_')) {
        ++at;
    }
    const std::string_view name = text.substr(begin, at - begin);
    if (at + 1 >= text.size() || text[at] != '=' || text[at + 1] != '"') {
        return false;
    }
    at += 2;
    // Repeated attributes are left to the library, which gathers a class name twice.
    const auto once = [](auto& slot) { return !slot.has_value(); };
    if (name == "class_id" || name == "class_id_reference") {
        int id = 0;
        // Four digits keep the id within -9999 to 9999, so the later cast to int_least16_t loses
        // nothing.
        if (!once(out.classId) || !ScanDigits(text, at, 4, true, id)) {
            return false;
        }
        out.classId = id;
    } else if (name == "object_id" || name == "object_id_reference") {
        unsigned int id = 0;
        // The underscore is consumed as it is tested: "_12" gives 12.
        if (!once(out.objectId) || at >= text.size() || text[at++] != '_' || !ScanDigits(text, at, 9, false, id)) {
            return false;
        }
        out.objectId = id;
    } else if (name == "tracking_level" || name == "version") {
        auto& slot = name == "version" ? out.version : out.tracking;
        unsigned int number = 0;
        if (!once(slot) || !ScanDigits(text, at, 9, false, number)) {
            return false;
        }
        slot = number;
    } else if (name == "class_name") {
        const std::size_t value = at;
        // Entities are the library's to resolve; a '>' would end its view of the tag.
        while (at < text.size() && text[at] != '"' && text[at] != '&' && text[at] != '>') {
            ++at;
        }
        if (!once(out.className)) {
            return false;
        }
        out.className = text.substr(value, at - value);
    } else {
        return false;
    }
    // A value must end exactly at its closing quote. This also refuses a class name stopped at '&'
    // or '>' and a number with other characters behind it.
    if (at >= text.size() || text[at] != '"') {
        return false;
    }
    ++at;
    return true;
}

// The library reads one byte past a tag or a text, and fails where there is none.
bool MoreAfter(std::string_view text, std::size_t at) { return at < text.size(); }

// Checks the whole shape before converting, because from_chars alone would also take "inf", "nan"
// or "5.". For "1.5e+3<" the index stops at 6, so `value` becomes 1500 and `used` 6.
template <class T>
bool ScanFloat(std::string_view text, T& value, std::size_t& used) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    const auto digits = [&] {
        const std::size_t begin = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at > begin;
    };
    if (!digits()) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) {
            return false;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (!digits()) {
            return false;
        }
    }
    if (at >= text.size() || text[at] != '<') {
        return false;
    }
    T parsed{};
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + at, parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + at) {
        return false;  // out of range: the library's own limits apply
    }
    value = parsed;
    used = at;
    return true;
}

}  // namespace

// Comments, declarations and end tags fail at ScanName, since the byte after their '<' cannot
// start a name; a '/' before the '>' fails in ScanAttribute.
bool ScanStartTag(std::string_view text, Values& values, std::size_t& used) {
    std::size_t at = SkipSpace(text, 0);
    if (at >= text.size() || text[at] != '<') {
        return false;
    }
    const std::size_t name = ++at;
    if (!ScanName(text, at)) {
        return false;
    }
    const std::size_t nameEnd = at;
    Attributes attributes;
    // Each round starts right after the name or a closing quote, where only '>' or white space may
    // stand; two attributes with no space between them are refused.
    for (;;) {
        if (at >= text.size()) {
            return false;
        }
        if (text[at] == '>') {
            break;
        }
        if (!IsSpace(text[at])) {
            return false;
        }
        at = SkipSpace(text, at);
        if (at < text.size() && text[at] == '>') {
            break;
        }
        if (!ScanAttribute(text, at, attributes)) {
            return false;
        }
    }
    ++at;
    if (!MoreAfter(text, at)) {
        return false;
    }
    // No check remains from here on, so the values change together. An absent class name becomes
    // empty, but an id, tracking level or version that was not given keeps what `values` held
    // before.
    values.object_name.assign(text.data() + name, nameEnd - name);
    values.class_name.assign(attributes.className.value_or(std::string_view()));
    if (attributes.classId) {
        values.class_id = static_cast<int_least16_t>(*attributes.classId);
    }
    if (attributes.objectId) {
        values.object_id = *attributes.objectId;
    }
    if (attributes.tracking) {
        values.tracking_level = boost::archive::tracking_type(*attributes.tracking != 0);
    }
    if (attributes.version) {
        values.version = *attributes.version;
    }
    used = at;
    return true;
}

// Here white space may stand between the name and the '>'. `used` includes the leading white
// space: two spaces before a four-byte tag give 6.
bool ScanEndTag(std::string_view text, Values& values, std::size_t& used) {
    std::size_t at = SkipSpace(text, 0);
    if (at + 1 >= text.size() || text[at] != '<' || text[at + 1] != '/') {
        return false;
    }
    at += 2;
    const std::size_t name = at;
    if (!ScanName(text, at)) {
        return false;
    }
    const std::size_t nameEnd = at;
    at = SkipSpace(text, at);
    if (at >= text.size() || text[at] != '>' || !MoreAfter(text, at + 1)) {
        return false;
    }
    values.object_name.assign(text.data() + name, nameEnd - name);
    used = at + 1;
    return true;
}

// `out` is a view into `text` and lasts only as long as those bytes. An empty text succeeds with
// an empty view; an '&' stops the scan and is refused, so `out` never holds an unresolved entity.
bool ScanText(std::string_view text, std::string_view& out) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '<' && text[end] != '&') {
        ++end;
    }
    if (end >= text.size() || text[end] != '<' || !MoreAfter(text, end + 1)) {
        return false;
    }
    out = text.substr(0, end);
    return true;
}

// The number must begin at the first byte, as no white space is skipped. `used` is its length,
// which leaves the '<' for the end tag.
template <class T>
bool ScanNumber(std::string_view text, T& value, std::size_t& used) {
    if constexpr (std::is_floating_point_v<T>) {
        return ScanFloat(text, value, used);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Just the single digits 0 and 1 count: "10" is refused because its second byte is not
        // '<'.
        if (text.size() < 2 || (text[0] != '0' && text[0] != '1') || text[1] != '<') {
            return false;
        }
        value = text[0] == '1';
        used = 1;
        return true;
    } else {
        std::size_t at = 0;
        T parsed{};
        // digits10 is the number of digits that fits T whatever they are: 9 for a 32-bit int, so
        // the ten digits of 2147483647 are left to the library.
        if (!ScanDigits(text, at, std::numeric_limits<T>::digits10, std::is_signed_v<T>, parsed) ||
            at >= text.size() || text[at] != '<') {
            return false;
        }
        value = parsed;
        used = at;
        return true;
    }
}

// The template's body is visible only in this source, so other sources can link against just these
// types; a new one needs its own line.
template bool ScanNumber<bool>(std::string_view, bool&, std::size_t&);
template bool ScanNumber<short>(std::string_view, short&, std::size_t&);
template bool ScanNumber<unsigned short>(std::string_view, unsigned short&, std::size_t&);
template bool ScanNumber<int>(std::string_view, int&, std::size_t&);
template bool ScanNumber<unsigned int>(std::string_view, unsigned int&, std::size_t&);
template bool ScanNumber<long>(std::string_view, long&, std::size_t&);
template bool ScanNumber<unsigned long>(std::string_view, unsigned long&, std::size_t&);
template bool ScanNumber<long long>(std::string_view, long long&, std::size_t&);
template bool ScanNumber<unsigned long long>(std::string_view, unsigned long long&, std::size_t&);
template bool ScanNumber<float>(std::string_view, float&, std::size_t&);
template bool ScanNumber<double>(std::string_view, double&, std::size_t&);

}  // namespace poly::xmltext
