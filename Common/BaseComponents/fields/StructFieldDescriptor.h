#pragma once
// The composite kinds: a structure (kind 8) whose children describe the members of one
// record, and an array (kind 9) with one child per element of a container, reached through an
// item descriptor. Both own their children; rebinding them rebinds the whole subtree.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/fields/FieldDescriptor.h"

namespace common {

class StructFieldDescriptor : public FieldDescriptor {
public:
    StructFieldDescriptor(void* record, std::wstring name);
    ~StructFieldDescriptor() override;

    // Every child keeps its offset inside the record.
    void Bind(void* address) override;
    // Appends a child and takes ownership of it; returns it.
    FieldDescriptor* AddField(std::unique_ptr<FieldDescriptor> child);

    const std::vector<FieldDescriptor*>& GetFields() const { return m_children; }

private:
    std::vector<FieldDescriptor*> m_children;
};

// How an array descriptor reaches, adds and removes the elements of one kind of container.
class ItemDescriptor {
public:
    ItemDescriptor() = default;
    ItemDescriptor(const ItemDescriptor&) = delete;
    ItemDescriptor& operator=(const ItemDescriptor&) = delete;
    virtual ~ItemDescriptor() = default;

    virtual void* GetItemAddress(void* container, std::int32_t i) const = 0;
    // Inserts a new element before position i (i equal to the length appends) and returns a
    // descriptor for it under name, or null when the container cannot grow there.
    virtual std::unique_ptr<FieldDescriptor> InsertItem(void* container, std::int32_t i,
                                                        const std::wstring& name) const = 0;
    // Erases element i, moving the later ones down.
    virtual void RemoveItem(void* container, std::int32_t i) const = 0;
};

class ArrayFieldDescriptor : public FieldDescriptor {
public:
    // The item descriptor is not owned: it is a shared one or belongs to its creator.
    ArrayFieldDescriptor(void* container, std::wstring name, std::wstring elementName,
                         const ItemDescriptor* items, std::int32_t option);
    ~ArrayFieldDescriptor() override;

    // Child i is rebound to element i of the container at address.
    void Bind(void* address) override;
    FieldDescriptor* AddField(std::unique_ptr<FieldDescriptor> child);

    const std::vector<FieldDescriptor*>& GetFields() const { return m_children; }
    const std::wstring& GetElementName() const { return m_elementName; }
    const ItemDescriptor* GetItemDescriptor() const { return m_items; }
    std::int32_t GetOption() const { return m_option; }

private:
    std::int32_t m_option;
    std::vector<FieldDescriptor*> m_children;
    std::wstring m_elementName;
    const ItemDescriptor* m_items;
};

}  // namespace common
