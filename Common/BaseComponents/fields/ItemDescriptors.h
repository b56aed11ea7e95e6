#pragma once
// The item descriptors of the containers that descriptors and interface resources hold:
// growable arrays (std::vector) of numbers, strings, file names and records, and fixed tables
// of records that can neither grow nor shrink.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"

namespace common {
namespace FieldDescriptorHelper {

// Builds the descriptor of one element of type T under a name. Records provide a static
// T::CreateDescriptor (record, name); other element types specialise this.
template <class T>
struct ItemDescriptorTraits {
    static std::unique_ptr<FieldDescriptor> Create(T& item, const std::wstring& name) {
        return T::CreateDescriptor(item, name);
    }
};

template <>
struct ItemDescriptorTraits<std::wstring> {
    static std::unique_ptr<FieldDescriptor> Create(std::wstring& item, const std::wstring& name) {
        return StringFieldDescriptor::Create(&item, name);
    }
};

// Elements of a std::vector<T>; what a new element is and how it is described is left to the
// derived kinds. An index outside the vector is refused (null from InsertItem, nothing from
// RemoveItem).
template <class T>
class BasicVectorItemDescriptor : public ItemDescriptor {
public:
    void* GetItemAddress(void* container, std::int32_t i) const override {
        return Vector(container).data() + i;
    }

    std::unique_ptr<FieldDescriptor> InsertItem(void* container, std::int32_t i,
                                                const std::wstring& name) const override {
        std::vector<T>& items = Vector(container);
        if (i < 0 || static_cast<std::size_t>(i) > items.size()) {
            return nullptr;
        }
        items.insert(items.begin() + i, NewItem());
        return Describe(items[static_cast<std::size_t>(i)], name);
    }

    void RemoveItem(void* container, std::int32_t i) const override {
        std::vector<T>& items = Vector(container);
        if (i >= 0 && static_cast<std::size_t>(i) < items.size()) {
            items.erase(items.begin() + i);
        }
    }

protected:
    static std::vector<T>& Vector(void* container) {
        return *static_cast<std::vector<T>*>(container);
    }

    virtual T NewItem() const = 0;
    virtual std::unique_ptr<FieldDescriptor> Describe(T& item, const std::wstring& name) const = 0;
};

// A default T inserted before position i, described by ItemDescriptorTraits<T>.
template <class T>
class VectorItemDescriptor : public BasicVectorItemDescriptor<T> {
protected:
    T NewItem() const override { return T(); }
    std::unique_ptr<FieldDescriptor> Describe(T& item, const std::wstring& name) const override {
        return ItemDescriptorTraits<T>::Create(item, name);
    }
};

// Numbers: a new element is the minimum, described with the element name and these limits.
template <class T>
class NumericItemDescriptor : public BasicVectorItemDescriptor<T> {
public:
    NumericItemDescriptor(T step, T minimum, T maximum)
        : Step(step), Minimum(minimum), Maximum(maximum) {}

    T Step;
    T Minimum;
    T Maximum;

protected:
    T NewItem() const override { return Minimum; }
    std::unique_ptr<FieldDescriptor> Describe(T& item, const std::wstring& name) const override {
        constexpr std::int32_t kind =
            std::is_integral_v<T> ? FieldDescriptor::KindInt : FieldDescriptor::KindFloat;
        return std::make_unique<NumericFieldDescriptor<T, kind>>(&item, name, Step, Minimum,
                                                                 Maximum);
    }
};

// The int32 list item of the descriptors: step 1 over the whole int32 range.
const NumericItemDescriptor<std::int32_t>& SharedIntItemDescriptor();

// File names: a new element is an empty string with a file descriptor of these settings.
class FileItemDescriptor : public VectorItemDescriptor<std::wstring> {
public:
    FileItemDescriptor() = default;
    FileItemDescriptor(std::wstring folder, std::wstring filter, std::wstring subFolder,
                       std::int32_t option);

    // The shared lists of description, decal and particle-system files.
    static const FileItemDescriptor& Descs();
    static const FileItemDescriptor& Decals();
    static const FileItemDescriptor& Particles();

    std::wstring Folder;
    std::wstring Filter;
    std::wstring SubFolder;
    std::int32_t Option = 0;

protected:
    std::unique_ptr<FieldDescriptor> Describe(std::wstring& item,
                                              const std::wstring& name) const override;
};

// A fixed table of T stored in place (a plain array member): elements are reachable, but the
// table neither grows nor shrinks.
template <class T>
class ArrayItemDescriptor : public ItemDescriptor {
public:
    void* GetItemAddress(void* container, std::int32_t i) const override {
        return static_cast<T*>(container) + i;
    }
    std::unique_ptr<FieldDescriptor> InsertItem(void*, std::int32_t,
                                                const std::wstring&) const override {
        return nullptr;
    }
    void RemoveItem(void*, std::int32_t) const override {}
};

}  // namespace FieldDescriptorHelper
}  // namespace common
