#pragma once
// What the descs' field tables share: the file-choice presets, the process-wide list of sound
// schemes, the labels of list elements, and a builder that appends the entries of one record to
// its structure descriptor. The trees serve an editing tool; the game never builds them, and
// their limits are hints that nothing applies to the desc.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/fields/ItemDescriptors.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/math/Constants.h"

namespace common {
class IniFile;
}

namespace objects {

class EnumTable;

namespace descriptors {

// The file item descriptors, whose presets the tables' file fields use.
using common::FieldDescriptorHelper::FileItemDescriptor;

inline constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr float FloatMax = math::MaxFloat;

// List styles: plain values, growable lists of records, fixed lists of records.
inline constexpr std::int32_t ListOfValues = 0;
inline constexpr std::int32_t ListOfRecords = 2;
inline constexpr std::int32_t FixedListOfRecords = 3;

// A root folder with its file filter, for the file fields of single names.
struct FilePreset {
    const wchar_t* Folder;
    const wchar_t* Filter;
};

const FilePreset& ModelsPreset();
const FilePreset& ScriptsPreset();

// Makes sure the shared list presets of desc, decal and particle files exist; once.
void InitFilePresets();

// The sound schemes: the empty name first, then the section names of "Media/Sounds/schemes.ini"
// in file order. Loaded once: a missing file gives the list of the empty name only, and that list
// is kept too.
void LoadSoundSchemeNames();
const std::vector<std::wstring>& SoundSchemeNames();
// The list as read from one scheme file, its names taking at most 65356 wide characters
// (each with its terminator).
std::vector<std::wstring> ReadSoundSchemeNames(const common::IniFile& schemes);

// "3 - Smoke": the label of unit traces and exhausts.
std::wstring LocatorLabel(std::int32_t locator, const std::wstring& name);

// The item descriptor of a record list whose new elements differ from a default record.
template <class T>
class PrototypeItemDescriptor : public common::FieldDescriptorHelper::VectorItemDescriptor<T> {
public:
    explicit PrototypeItemDescriptor(T prototype) : m_prototype(std::move(prototype)) {}

protected:
    T NewItem() const override { return m_prototype; }

private:
    T m_prototype;
};

// The one item descriptor of a list of T records, made on first use.
template <class T>
const common::ItemDescriptor& SharedVectorItems() {
    static const common::FieldDescriptorHelper::VectorItemDescriptor<T> items;
    return items;
}

template <class T>
const common::ItemDescriptor& SharedArrayItems() {
    static const common::FieldDescriptorHelper::ArrayItemDescriptor<T> items;
    return items;
}

// Appends entries to one structure descriptor, each bound to the member given.
class FieldTable {
public:
    explicit FieldTable(common::StructFieldDescriptor& record) : m_record(record) {}

    void Text(std::wstring& field, const wchar_t* name);
    void Integer(std::int32_t& field, const wchar_t* name, std::int32_t step, std::int32_t minimum,
                 std::int32_t maximum);
    void Real(float& field, const wchar_t* name, float step, float minimum, float maximum);
    void Scaled(float& field, const wchar_t* name, float scale, float step, float minimum,
                float maximum);
    void Speed(float& field, const wchar_t* name);
    void Time(std::int32_t& field, const wchar_t* name);
    void Angle(float& field, const wchar_t* name);
    void Cosine(float& field, const wchar_t* name, float step, float minimum, float maximum);
    void Enum(std::int32_t& field, const wchar_t* name, const EnumTable& table);
    void Bool(bool& field, const wchar_t* name);
    void File(std::wstring& field, const wchar_t* name, const FilePreset& preset);
    // A file of a list preset's root and filter, starting in the sub-folder given.
    void File(std::wstring& field, const wchar_t* name, const FileItemDescriptor& preset,
              const wchar_t* start = L"");
    void Scheme(std::wstring& field, const wchar_t* name);
    void Add(std::unique_ptr<common::FieldDescriptor> entry);

    // A list of file names of the preset, each existing one starting in `start`.
    void FileList(std::vector<std::wstring>& list, const wchar_t* name, const wchar_t* element,
                  const FileItemDescriptor& preset, const wchar_t* start = L"");

    // A list of records (a vector or a plain array), each shown by T::CreateDescriptor under
    // label(record, index); `element` is the list's element name.
    template <class T, class Container, class Label>
    void RecordList(Container& list, const wchar_t* name, const wchar_t* element,
                    std::int32_t style, const common::ItemDescriptor& items, Label label) {
        auto entry = std::make_unique<common::ArrayFieldDescriptor>(&list, name, element, &items,
                                                                    style);
        std::size_t index = 0;
        for (T& item : list) {
            entry->AddField(T::CreateDescriptor(item, label(item, index++)));
        }
        Add(std::move(entry));
    }

private:
    common::StructFieldDescriptor& m_record;
};

// A record descriptor of the name given bound to `record`, filled by `fill(FieldTable&)`.
template <class T, class Fill>
std::unique_ptr<common::StructFieldDescriptor> RecordDescriptor(T& record, const std::wstring& name,
                                                                Fill fill) {
    auto descriptor = std::make_unique<common::StructFieldDescriptor>(&record, name);
    FieldTable table(*descriptor);
    fill(table);
    return descriptor;
}

}  // namespace descriptors
}  // namespace objects
