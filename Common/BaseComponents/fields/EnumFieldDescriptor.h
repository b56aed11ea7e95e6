#pragma once
// Enumeration kinds (kind 6): an int32 shown by the name of its table entry, a bool shown as
// "false" / "true", and a wide string chosen from a list as if it were an enumeration.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/fields/FieldDescriptor.h"

namespace common {

struct EnumEntry {
    std::int32_t Value;
    std::wstring Name;
};

// Holds a view of a table kept elsewhere: first entry and one past the last.
class EnumFieldDescriptor : public ValueFieldDescriptor<std::int32_t, FieldDescriptor::KindEnum> {
public:
    EnumFieldDescriptor(std::int32_t* field, std::wstring name, const EnumEntry* namesFirst,
                        const EnumEntry* namesEnd);

    static std::unique_ptr<EnumFieldDescriptor> Create(std::int32_t* field, std::wstring name,
                                                       const EnumEntry* namesFirst,
                                                       const EnumEntry* namesEnd);

    const EnumEntry* NamesFirst() const { return m_namesFirst; }
    const EnumEntry* NamesEnd() const { return m_namesEnd; }

protected:
    EnumFieldDescriptor(void* field, std::wstring name, const EnumEntry* namesFirst,
                        const EnumEntry* namesEnd);
    void SetNames(const EnumEntry* first, const EnumEntry* end);

private:
    const EnumEntry* m_namesFirst;
    const EnumEntry* m_namesEnd;
};

// A one-byte flag over the table {0 "false"}, {1 "true"}; the shown value is an int32.
class BoolFieldDescriptor : public EnumFieldDescriptor {
public:
    BoolFieldDescriptor(bool* field, std::wstring name);

    static std::unique_ptr<BoolFieldDescriptor> Create(bool* field, std::wstring name);
    static const EnumEntry* TableFirst();
    static const EnumEntry* TableEnd();

    // 0 or 1 from the flag.
    const void* GetValue() override;
    // The flag becomes true when the int32 given is non-zero.
    void SetValue(const void* value) override;

private:
    std::int32_t m_shown;
};

// A wide-string field whose allowed values are the strings of a list; the shown value is the
// position of the string's text in the list (the last of equal entries; 0 when absent, -1 for an
// empty list).
class StringEnumFieldDescriptor : public EnumFieldDescriptor {
public:
    StringEnumFieldDescriptor(std::wstring* target, std::wstring name,
                              const std::vector<std::wstring>& list);

    static std::unique_ptr<StringEnumFieldDescriptor> Create(std::wstring* target,
                                                             std::wstring name,
                                                             const std::vector<std::wstring>& list);

    const void* GetValue() override;
    // Stores the index and writes that entry's string into the field; an index outside the
    // list changes nothing.
    void SetValue(const void* value) override;

    std::int32_t CurrentIndex() const { return m_current; }

private:
    void FindCurrent();

    std::int32_t m_current = -1;
    std::vector<EnumEntry> m_entries;
};

}  // namespace common
