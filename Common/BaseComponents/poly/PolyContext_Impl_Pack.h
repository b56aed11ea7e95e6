#pragma once
// A folder of a zip pack. The pack is mapped once and shared by every context and stream made
// from it; packs are read only. File names match letter case aside, sub-folders by their
// exact name. A folder exists where the pack has an entry for it.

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

    std::wstring GetFilePath(const PolyPath& path) override;
    std::wstring GetDirPath(const PolyPath& path) override;
    PolyContext OpenContext(const PolyPath& path, bool create) override;
    void Mount(const std::wstring& name, const PolyContext& context) override;
    void Unmount(const std::wstring& name) override;
    bool FileExists(const PolyPath& path) override;
    bool DirExists(const PolyPath& path) override;
    // Reading only: a write mode is a common::unsupported_error.
    common::counted_ptr<PolyStream::Impl> OpenStream(const PolyPath& path, unsigned mode) override;
    // A pack has no runtime-library streams: null for reading, an error for writing.
    std::FILE* OpenFile(const PolyPath& path, unsigned mode) override;
    void ReadBytes(const PolyPath& path, std::vector<char>& out) override;
    std::string ReadString(const PolyPath& path) override;
    void EnumDir(const PolyContext::EnumCallback& callback, const std::wstring& prefix) override;
    void EnumTree(const PolyContext::EnumCallback& callback, const std::wstring& prefix) override;
    void DeleteFile(const PolyPath& path) override;
    void RemoveDir(const PolyPath& path) override;
    std::uint32_t GetCRC(const PolyPath& path) override;
    void ReplaceFile(const PolyPath& from, const PolyPath& to) override;

private:
    std::wstring Full(const PolyPath& path) const { return prefix + path.ToString(L"/"); }
    std::wstring PackName(const std::wstring& full) const;
    // The file entry of `full`, or common::file_not_found_error.
    zip::ZipEntry FindFile(const std::wstring& full) const;
    template <class Result>
    Result Extract(const PolyPath& path) const;
    void Enum(const PolyContext::EnumCallback& callback, const std::wstring& prefix, bool tree);

    std::map<std::wstring, common::counted_ptr<PolyContext_Impl_Pack>> folders;
    common::counted_ptr<zip::ZipFile> zip;
    std::wstring prefix;  // the folder inside the pack: empty at the root, else ending in "/"
};

}  // namespace poly
