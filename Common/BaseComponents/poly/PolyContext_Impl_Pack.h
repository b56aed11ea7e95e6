#pragma once
// A folder of a zip pack. The pack is mapped once and shared by every context and stream made
// from it; packs are read only. File names match letter case aside, sub-folders by their
// exact name. A folder exists where the pack has an entry for it. Streams are for reading only
// (a write mode is a common::unsupported_error); a pack has no runtime-library streams, so
// OpenFile gives null for reading and an error for writing.

#include <map>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/zip/ZipFile.h"

namespace poly {

class PolyContext_Impl_Pack : public PolyContext::Impl {
public:
    // Maps and indexes the pack file (common::file_open_error when it cannot be mapped).
    explicit PolyContext_Impl_Pack(const std::wstring& packFile);
    // The sub-folder `name` of the folder `parentPrefix`.
    PolyContext_Impl_Pack(const std::wstring& parentPrefix, const std::wstring& name,
                          common::counted_ptr<zip::ZipFile> zip);

    const std::wstring& GetPrefix() const { return prefix; }
    const zip::ZipFile& GetZip() const { return *zip; }

    POLY_CONTEXT_OPERATIONS;

private:
    std::wstring Full(const PolyPath& path) const { return prefix + path.ToString(L"/"); }
    std::wstring PackName(const std::wstring& full) const;
    // The file entry of `full`, or common::file_not_found_error.
    zip::ZipEntry FindFile(const std::wstring& full) const;
    // The sub-folder context of the path, made on the way when `create`; this one for an empty
    // path. Counts no reference, so that the constructor can use it.
    PolyContext_Impl_Pack* Folder(const PolyPath& path, bool create);
    template <class Result>
    Result Extract(const PolyPath& path) const;
    void Enum(const PolyContext::EnumCallback& callback, const std::wstring& prefix, bool tree);

    std::map<std::wstring, common::counted_ptr<PolyContext_Impl_Pack>> folders;
    common::counted_ptr<zip::ZipFile> zip;
    std::wstring prefix;  // the folder inside the pack: empty at the root, else ending in "/"
};

}  // namespace poly
