#pragma once
// Field descriptors: named, typed views onto the members of a live object, through which
// editing code shows and changes values without knowing the object's class. A descriptor never
// owns the field; it holds its address and converts between the stored and the shown value.
// This header holds the base and the plain value kinds.

#include <cstdint>
#include <memory>
#include <string>

namespace common {

class FieldDescriptor {
public:
    // Kind 7 is unused; interface resources add kinds from 1000 up.
    enum Kind : std::int32_t {
        KindInt = 1,
        KindFloat = 2,
        KindString = 3,
        KindStatic = 4,
        KindFile = 5,
        KindEnum = 6,
        KindStruct = 8,
        KindArray = 9,
    };

    FieldDescriptor(void* address, std::int32_t kind, std::wstring name);
    FieldDescriptor(const FieldDescriptor&) = delete;
    FieldDescriptor& operator=(const FieldDescriptor&) = delete;
    virtual ~FieldDescriptor() = default;

    virtual void Bind(void* address) { m_address = address; }
    // The value in its shown form (numbers, strings, enumeration values), or null for kinds
    // without a value of their own (structures, arrays).
    virtual const void* GetValue() { return nullptr; }
    // Stores a value given in its shown form. Step, minimum and maximum are editor hints and
    // are not applied.
    virtual void SetValue(const void* /*value*/) {}

    void* GetAddress() const { return m_address; }
    std::int32_t GetKind() const { return m_kind; }
    const std::wstring& GetName() const { return m_name; }

protected:
    void* m_address;
    std::int32_t m_kind;
    std::wstring m_name;
};

// A number shown as stored (kind 1 for int32, kind 2 for float).
template <class T, std::int32_t K>
class NumericFieldDescriptor : public FieldDescriptor {
public:
    NumericFieldDescriptor(T* field, std::wstring name, T step, T minimum, T maximum)
        : NumericFieldDescriptor(static_cast<void*>(field), std::move(name), step, minimum,
                                 maximum) {}

    const void* GetValue() override { return m_address; }
    void SetValue(const void* value) override {
        *static_cast<T*>(m_address) = *static_cast<const T*>(value);
    }

    T Step;
    T Minimum;
    T Maximum;

protected:
    // For the converting kinds, whose stored field differs from the shown type.
    NumericFieldDescriptor(void* field, std::wstring name, T step, T minimum, T maximum)
        : FieldDescriptor(field, K, std::move(name)),
          Step(step),
          Minimum(minimum),
          Maximum(maximum) {}
};

using IntFieldDescriptor = NumericFieldDescriptor<std::int32_t, FieldDescriptor::KindInt>;
using FloatFieldDescriptor = NumericFieldDescriptor<float, FieldDescriptor::KindFloat>;

std::unique_ptr<IntFieldDescriptor> NumericFieldDescriptorInt(std::int32_t* field,
                                                              std::wstring name, std::int32_t step,
                                                              std::int32_t minimum,
                                                              std::int32_t maximum);
std::unique_ptr<FloatFieldDescriptor> NumericFieldDescriptorFloat(float* field, std::wstring name,
                                                                  float step, float minimum,
                                                                  float maximum);

// A value shown as stored and assigned as a whole: wide strings (kind 3), enumeration values
// (kind 6), file names (kind 5, through FileFieldDescriptor).
template <class T, std::int32_t K>
class ValueFieldDescriptor : public FieldDescriptor {
public:
    ValueFieldDescriptor(T* field, std::wstring name)
        : FieldDescriptor(field, K, std::move(name)) {}

    static std::unique_ptr<ValueFieldDescriptor> Create(T* field, std::wstring name) {
        return std::make_unique<ValueFieldDescriptor>(field, std::move(name));
    }

    const void* GetValue() override { return m_address; }
    void SetValue(const void* value) override {
        *static_cast<T*>(m_address) = *static_cast<const T*>(value);
    }
};

using StringFieldDescriptor = ValueFieldDescriptor<std::wstring, FieldDescriptor::KindString>;

// A read-only text (kind 4); the address is that of the wide string shown, unless a derived
// kind makes the text of its member.
class StaticFieldDescriptor : public FieldDescriptor {
public:
    StaticFieldDescriptor(const std::wstring* label, std::wstring name);

    static std::unique_ptr<StaticFieldDescriptor> Create(const std::wstring* label,
                                                         std::wstring name);

    virtual std::wstring GetText() const;
    // A copy of the text, kept until the next call.
    const void* GetValue() override;

protected:
    // For the text kinds that show another member as text (interface resources, kinds 1000 up).
    StaticFieldDescriptor(void* address, std::int32_t kind, std::wstring name)
        : FieldDescriptor(address, kind, std::move(name)) {}

private:
    std::wstring m_text;
};

// A file name (kind 5) chosen with a file picker below Folder, with a dialog filter such as
// "Desc files (*.dsc)|*.dsc||" and a start sub-folder. Option is passed on to the editor.
class FileFieldDescriptor : public ValueFieldDescriptor<std::wstring, FieldDescriptor::KindFile> {
public:
    FileFieldDescriptor(std::wstring* field, std::wstring name, std::wstring folder,
                        std::wstring filter, std::wstring subFolder, std::int32_t option);

    static std::unique_ptr<FileFieldDescriptor> Create(std::wstring* field, std::wstring name,
                                                       std::wstring folder, std::wstring filter,
                                                       std::wstring subFolder, std::int32_t option);

    std::wstring Folder;
    std::wstring Filter;
    std::wstring SubFolder;
    std::int32_t Option;
};

}  // namespace common
