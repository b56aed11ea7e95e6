/*
 * Keeps one shared instance of each common item descriptor and describes file-name elements. An
 * instance is built on the first call and lives until the program ends, which matters because
 * array descriptors hold their item descriptor by unowned pointer.
 */
#include "BaseComponents/fields/ItemDescriptors.h"

#include <limits>

namespace common {
namespace FieldDescriptorHelper {

const NumericItemDescriptor<std::int32_t>& SharedIntItemDescriptor() {
    // The minimum is also the value of a newly inserted element, so new list entries start at the
    // lowest int32, not at 0.
    static const NumericItemDescriptor<std::int32_t> items(
        1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return items;
}

FileItemDescriptor::FileItemDescriptor(std::wstring folder, std::wstring filter,
                                       std::wstring subFolder, std::int32_t option)
    : Folder(std::move(folder)),
      Filter(std::move(filter)),
      SubFolder(std::move(subFolder)),
      Option(option) {}

const FileItemDescriptor& FileItemDescriptor::Descs() {
    static const FileItemDescriptor items(L"Descs/", L"Desc files (*.dsc)|*.dsc||", L"", 0);
    return items;
}

const FileItemDescriptor& FileItemDescriptor::Decals() {
    static const FileItemDescriptor items(L"Decals/", L"Decals files (*.dcd)|*.dcd||", L"", 0);
    return items;
}

const FileItemDescriptor& FileItemDescriptor::Particles() {
    static const FileItemDescriptor items(L"Particles/", L"Particle Systems|*.psy||", L"", 0);
    return items;
}

// The result points at the string inside the vector, so it has to be rebound once an insertion or
// removal moves that element.
std::unique_ptr<FieldDescriptor> FileItemDescriptor::Describe(std::wstring& item,
                                                              const std::wstring& name) const {
    return FileFieldDescriptor::Create(&item, name, Folder, Filter, SubFolder, Option);
}

}  // namespace FieldDescriptorHelper
}  // namespace common
