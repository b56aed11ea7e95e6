/*
 * Builds the field tables through which desc members are shown and edited. Each FieldTable method
 * wraps one member in a descriptor of a fitting kind, and Add passes it to the record being
 * filled. The descriptors are given the member's address, so the desc must stay in place while its
 * table is in use. File fields take folder and filter from shared presets, and sound scheme fields
 * take their choices from a list loaded on first need.
 */
#include "GameComponents/descs/DescFieldTables.h"

#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/fields/ConvertingFieldDescriptors.h"
#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {
namespace descriptors {

namespace {

// The size of the buffer the scheme names were once read into, terminators included.
constexpr std::size_t kSchemeNameChars = 65356;

// The one list behind LoadSoundSchemeNames and SoundSchemeNames; empty means that it has not been
// loaded yet.
std::vector<std::wstring>& SchemeList() {
    static std::vector<std::wstring> names;
    return names;
}

}  // namespace

const FilePreset& ModelsPreset() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const FilePreset preset{L"Models/",
                                   L"Model files|*.mdl|XML Model files|*.xmdl|All files|*.*||"};
    return preset;
}

const FilePreset& ScriptsPreset() {
    static const FilePreset preset{L"Scripts", L"LuaScript files|*.lua||"};
    return preset;
}

void InitFilePresets() {
    // The presets are the list item descriptors themselves, set when first reached.
    FileItemDescriptor::Descs();
    FileItemDescriptor::Decals();
    FileItemDescriptor::Particles();
}

std::vector<std::wstring> ReadSoundSchemeNames(const common::IniFile& schemes) {
    std::vector<std::wstring> sections;
    schemes.GetSectionNames(sections);
    // The list starts with an empty name, ahead of those from the file. The result is therefore
    // never empty, even for a file without sections.
    std::vector<std::wstring> names{std::wstring()};
    std::size_t used = 0;
    for (std::wstring& section : sections) {
        // Each name counts one extra character for its terminator. Names of 9 characters use 10
        // each, so 6535 of them fit (65350) and the next would reach 65360.
        used += section.size() + 1;
        if (used > kSchemeNameChars) {
            // The first name that does not fit ends the list; shorter names after it are not
            // tried.
            break;
        }
        names.push_back(std::move(section));
    }
    return names;
}

void LoadSoundSchemeNames() {
    std::vector<std::wstring>& names = SchemeList();
    // A loaded list has at least the empty name, so the file is read once and later changes to it
    // are not picked up.
    if (names.empty()) {
        names = ReadSoundSchemeNames(common::ROIniFile(L"Media/Sounds/schemes.ini"));
    }
}

const std::vector<std::wstring>& SoundSchemeNames() {
    LoadSoundSchemeNames();
    return SchemeList();
}

// Locator 3 with the name "Gun" gives "3 - Gun".
std::wstring LocatorLabel(std::int32_t locator, const std::wstring& name) {
    return std::to_wstring(locator) + L" - " + name;
}

// Takes ownership of the descriptor and passes it on to the record, so the order of the calls is
// the order in which fields are added.
void FieldTable::Add(std::unique_ptr<common::FieldDescriptor> entry) {
    m_record.AddField(std::move(entry));
}

void FieldTable::Text(std::wstring& field, const wchar_t* name) {
    Add(common::StringFieldDescriptor::Create(&field, name));
}

void FieldTable::Integer(std::int32_t& field, const wchar_t* name, std::int32_t step,
                         std::int32_t minimum, std::int32_t maximum) {
    Add(common::NumericFieldDescriptorInt(&field, name, step, minimum, maximum));
}

void FieldTable::Real(float& field, const wchar_t* name, float step, float minimum,
                      float maximum) {
    Add(common::NumericFieldDescriptorFloat(&field, name, step, minimum, maximum));
}

void FieldTable::Scaled(float& field, const wchar_t* name, float scale, float step,
                        float minimum, float maximum) {
    Add(common::ScaledFieldDescriptor::Create(&field, name, scale, step, minimum, maximum));
}

void FieldTable::Speed(float& field, const wchar_t* name) {
    Add(SpeedFieldDescriptor<float>::Create(&field, name));
}

void FieldTable::Time(std::int32_t& field, const wchar_t* name) {
    Add(TimeFieldDescriptor<std::int32_t>::Create(&field, name));
}

void FieldTable::Angle(float& field, const wchar_t* name) {
    Add(AngleFieldDescriptor<float>::Create(&field, name));
}

void FieldTable::Cosine(float& field, const wchar_t* name, float step, float minimum,
                        float maximum) {
    Add(std::make_unique<CosFieldDescriptor>(&field, name, step, minimum, maximum));
}

void FieldTable::Enum(std::int32_t& field, const wchar_t* name, const EnumTable& table) {
    // Passes pointers into the table, so it must be one of the static tables and not a temporary.
    Add(common::EnumFieldDescriptor::Create(&field, name, table.First(), table.End()));
}

void FieldTable::Bool(bool& field, const wchar_t* name) {
    Add(common::BoolFieldDescriptor::Create(&field, name));
}

void FieldTable::File(std::wstring& field, const wchar_t* name, const FilePreset& preset) {
    Add(common::FileFieldDescriptor::Create(&field, name, preset.Folder, preset.Filter, L"", 0));
}

// Unlike the FilePreset overload, this one lets the caller supply the start argument.
void FieldTable::File(std::wstring& field, const wchar_t* name, const FileItemDescriptor& preset,
                      const wchar_t* start) {
    Add(common::FileFieldDescriptor::Create(&field, name, preset.Folder, preset.Filter, start, 0));
}

void FieldTable::Scheme(std::wstring& field, const wchar_t* name) {
    // The first scheme field built triggers the loading of the names, so no earlier call to
    // LoadSoundSchemeNames is required.
    Add(common::StringEnumFieldDescriptor::Create(&field, name, SoundSchemeNames()));
}

void FieldTable::FileList(std::vector<std::wstring>& list, const wchar_t* name,
                          const wchar_t* element, const FileItemDescriptor& preset,
                          const wchar_t* start) {
    auto entry = std::make_unique<common::ArrayFieldDescriptor>(&list, name, element, &preset,
                                                                ListOfValues);
    // Each item gets a descriptor made with the address of its string in the vector. If the vector
    // reallocates, those addresses go stale and the entries have to be built again.
    for (std::wstring& item : list) {
        entry->AddField(common::FileFieldDescriptor::Create(&item, element, preset.Folder,
                                                            preset.Filter, start, 0));
    }
    // Added only once its items are in, because the move gives the entry away.
    Add(std::move(entry));
}

}  // namespace descriptors
}  // namespace objects
