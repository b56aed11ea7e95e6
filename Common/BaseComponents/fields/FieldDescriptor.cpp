/*
 * Implements the descriptor base, the factories for plain numbers, and the read-only text and file
 * name kinds. A descriptor works on the address it was given, so the field has to outlive it or be
 * replaced through Bind. Numbers and file names are read straight from the field, while static
 * text is copied into the descriptor first.
 */
#include "BaseComponents/fields/FieldDescriptor.h"

namespace common {

// Stores the address without reading it; the kind tells editing code which shown type to expect
// behind GetValue.
FieldDescriptor::FieldDescriptor(void* address, std::int32_t kind, std::wstring name)
    : m_address(address), m_kind(kind), m_name(std::move(name)) {}

std::unique_ptr<IntFieldDescriptor> NumericFieldDescriptorInt(std::int32_t* field,
                                                              std::wstring name, std::int32_t step,
                                                              std::int32_t minimum,
                                                              std::int32_t maximum) {
    return std::make_unique<IntFieldDescriptor>(field, std::move(name), step, minimum, maximum);
}

std::unique_ptr<FloatFieldDescriptor> NumericFieldDescriptorFloat(float* field, std::wstring name,
                                                                  float step, float minimum,
                                                                  float maximum) {
    return std::make_unique<FloatFieldDescriptor>(field, std::move(name), step, minimum, maximum);
}

// The label is never written through this descriptor; the base keeps a plain address.
StaticFieldDescriptor::StaticFieldDescriptor(const std::wstring* label, std::wstring name)
    : FieldDescriptor(const_cast<std::wstring*>(label), KindStatic, std::move(name)) {}

std::unique_ptr<StaticFieldDescriptor> StaticFieldDescriptor::Create(const std::wstring* label,
                                                                     std::wstring name) {
    return std::make_unique<StaticFieldDescriptor>(label, std::move(name));
}

// Takes the address for a wide string. A derived kind bound to another type of member must
// override this.
std::wstring StaticFieldDescriptor::GetText() const {
    return *static_cast<const std::wstring*>(m_address);
}

// Goes through the virtual GetText, so a derived kind only has to supply its text. The result is
// stored in m_text because GetText returns a temporary, and a pointer to that would dangle.
// SetValue is not overridden and stays the base's empty one.
const void* StaticFieldDescriptor::GetValue() {
    m_text = GetText();
    return &m_text;
}

// Folder, filter, sub-folder and option only travel with the descriptor; reading and writing the
// field ignore them, and the name is stored exactly as given.
FileFieldDescriptor::FileFieldDescriptor(std::wstring* field, std::wstring name,
                                         std::wstring folder, std::wstring filter,
                                         std::wstring subFolder, std::int32_t option)
    : ValueFieldDescriptor(field, std::move(name)),
      Folder(std::move(folder)),
      Filter(std::move(filter)),
      SubFolder(std::move(subFolder)),
      Option(option) {}

std::unique_ptr<FileFieldDescriptor> FileFieldDescriptor::Create(
    std::wstring* field, std::wstring name, std::wstring folder, std::wstring filter,
    std::wstring subFolder, std::int32_t option) {
    return std::make_unique<FileFieldDescriptor>(field, std::move(name), std::move(folder),
                                                 std::move(filter), std::move(subFolder), option);
}

}  // namespace common
