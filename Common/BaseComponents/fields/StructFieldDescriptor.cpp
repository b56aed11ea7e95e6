/*
 * Implements the two composite descriptors, which own their children as raw pointers and free them
 * in their destructors. Children enter through Adopt, and Bind walks them recursively through each
 * child's own Bind. A structure moves its children by offset, while an array asks its item
 * descriptor for each address.
 */
#include "BaseComponents/fields/StructFieldDescriptor.h"

#include <cstdint>

#include "BaseComponents/Owned.h"

namespace common {

namespace {

FieldDescriptor* Adopt(std::vector<FieldDescriptor*>& children,
                       std::unique_ptr<FieldDescriptor> child) {
    children.reserve(children.size() + 1);  // so that push_back cannot throw with child released
    children.push_back(child.release());
    return children.back();
}

}  // namespace

StructFieldDescriptor::StructFieldDescriptor(void* record, std::wstring name)
    : FieldDescriptor(record, KindStruct, std::move(name)) {}

StructFieldDescriptor::~StructFieldDescriptor() { DeleteAll(m_children); }

// m_address must still hold the old record while the offsets are taken, so it is replaced last.
void StructFieldDescriptor::Bind(void* address) {
    // Addresses as integers: the children's offsets are differences between addresses of
    // members of the same record, which pointer arithmetic on void* cannot express.
    const auto from = reinterpret_cast<std::uintptr_t>(m_address);
    const auto to = reinterpret_cast<std::uintptr_t>(address);
    for (FieldDescriptor* child : m_children) {
        // A child at 1008 in a record at 1000 has offset 8 and moves to 2008 when the record is
        // rebound to 2000.
        const auto offset = reinterpret_cast<std::uintptr_t>(child->GetAddress()) - from;
        child->Bind(reinterpret_cast<void*>(to + offset));
    }
    m_address = address;
}

FieldDescriptor* StructFieldDescriptor::AddField(std::unique_ptr<FieldDescriptor> child) {
    return Adopt(m_children, std::move(child));
}

ArrayFieldDescriptor::ArrayFieldDescriptor(void* container, std::wstring name,
                                           std::wstring elementName, const ItemDescriptor* items,
                                           std::int32_t option)
    : FieldDescriptor(container, KindArray, std::move(name)),
      m_option(option),
      m_elementName(std::move(elementName)),
      m_items(items) {}

ArrayFieldDescriptor::~ArrayFieldDescriptor() { DeleteAll(m_children); }

void ArrayFieldDescriptor::Bind(void* address) {
    m_address = address;
    // Children pair with elements by index, so the container at the new address needs at least as
    // many elements as there are children.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Bind(m_items->GetItemAddress(address, static_cast<std::int32_t>(i)));
    }
}

FieldDescriptor* ArrayFieldDescriptor::AddField(std::unique_ptr<FieldDescriptor> child) {
    return Adopt(m_children, std::move(child));
}

}  // namespace common
