/*
 * Lets editing code treat integers, flags and listed strings alike, as an int32 that selects an
 * entry of a name table. The base only points at its table, so the entries must outlive the
 * descriptor or belong to it. The flag and string kinds bind a field that is not an int32, so they
 * override both GetValue and SetValue and hand out an int32 member of their own, refreshed on each
 * read.
 */
#include "BaseComponents/fields/EnumFieldDescriptor.h"

#include <iterator>

namespace common {

namespace {

// Static storage, so flag descriptors can share this table and keep plain pointers into it.
const EnumEntry kBoolNames[] = {{0, L"false"}, {1, L"true"}};

}  // namespace

EnumFieldDescriptor::EnumFieldDescriptor(std::int32_t* field, std::wstring name,
                                         const EnumEntry* namesFirst, const EnumEntry* namesEnd)
    : EnumFieldDescriptor(static_cast<void*>(field), std::move(name), namesFirst, namesEnd) {}

// For derived kinds whose field is not an int32. The cast only carries the address to the base;
// reading through the base's GetValue would take the field for an int32.
EnumFieldDescriptor::EnumFieldDescriptor(void* field, std::wstring name,
                                         const EnumEntry* namesFirst, const EnumEntry* namesEnd)
    : ValueFieldDescriptor(static_cast<std::int32_t*>(field), std::move(name)),
      m_namesFirst(namesFirst),
      m_namesEnd(namesEnd) {}

std::unique_ptr<EnumFieldDescriptor> EnumFieldDescriptor::Create(std::int32_t* field,
                                                                 std::wstring name,
                                                                 const EnumEntry* namesFirst,
                                                                 const EnumEntry* namesEnd) {
    return std::make_unique<EnumFieldDescriptor>(field, std::move(name), namesFirst, namesEnd);
}

void EnumFieldDescriptor::SetNames(const EnumEntry* first, const EnumEntry* end) {
    m_namesFirst = first;
    m_namesEnd = end;
}

// Reads the flag at once, so the field must already be valid here.
BoolFieldDescriptor::BoolFieldDescriptor(bool* field, std::wstring name)
    : EnumFieldDescriptor(static_cast<void*>(field), std::move(name), TableFirst(), TableEnd()),
      m_shown(*field ? 1 : 0) {}

std::unique_ptr<BoolFieldDescriptor> BoolFieldDescriptor::Create(bool* field, std::wstring name) {
    return std::make_unique<BoolFieldDescriptor>(field, std::move(name));
}

const EnumEntry* BoolFieldDescriptor::TableFirst() { return std::begin(kBoolNames); }

const EnumEntry* BoolFieldDescriptor::TableEnd() { return std::end(kBoolNames); }

// The pointer returned leads to m_shown, so a later call changes the value behind a pointer kept
// from an earlier one.
const void* BoolFieldDescriptor::GetValue() {
    m_shown = *static_cast<const bool*>(m_address) ? 1 : 0;
    return &m_shown;
}

// Writes the flag alone; m_shown follows at the next GetValue.
void BoolFieldDescriptor::SetValue(const void* value) {
    *static_cast<bool*>(m_address) = *static_cast<const std::int32_t*>(value) != 0;
}

// The descriptor's address is the string field itself, so that rebinding a structure moves it
// with the record like every other child; the index is looked up again on every read.
StringEnumFieldDescriptor::StringEnumFieldDescriptor(std::wstring* target, std::wstring name,
                                                     const std::vector<std::wstring>& list)
    : EnumFieldDescriptor(static_cast<void*>(target), std::move(name), nullptr, nullptr) {
    // The strings are copied, so the caller's list may go away afterwards.
    m_entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        m_entries.push_back({static_cast<std::int32_t>(i), list[i]});
    }
    // Possible only now: the base is constructed before m_entries exists, and so starts with null
    // pointers. Adding entries later could move them and would need another SetNames.
    SetNames(m_entries.data(), m_entries.data() + m_entries.size());
    FindCurrent();
}

std::unique_ptr<StringEnumFieldDescriptor> StringEnumFieldDescriptor::Create(
    std::wstring* target, std::wstring name, const std::vector<std::wstring>& list) {
    return std::make_unique<StringEnumFieldDescriptor>(target, std::move(name), list);
}

void StringEnumFieldDescriptor::FindCurrent() {
    const std::wstring& text = *static_cast<const std::wstring*>(m_address);
    // A text outside the list shows the first entry, so that the index always names one.
    m_current = m_entries.empty() ? -1 : 0;
    // Runs to the end without stopping at a match, so for the list a, b, a the text "a" gives
    // index 2.
    for (const EnumEntry& entry : m_entries) {
        if (entry.Name == text) {
            m_current = entry.Value;
        }
    }
}

const void* StringEnumFieldDescriptor::GetValue() {
    FindCurrent();
    return &m_current;
}

void StringEnumFieldDescriptor::SetValue(const void* value) {
    const std::int32_t index = *static_cast<const std::int32_t*>(value);
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // empty list rejects any index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        return;
    }
    m_current = index;
    *static_cast<std::wstring*>(m_address) = m_entries[static_cast<std::size_t>(index)].Name;
}

}  // namespace common
