/*
 * Presents the entries of a zip file as a read-only tree of contexts. The constructor builds a
 * node for each folder entry, and OpenContext walks these nodes by name; they share one ZipFile
 * and differ in `prefix`, the part of the entry names that lies above their content. File lookups,
 * existence queries and listings go to the ZipFile with full entry names, not to the nodes.
 * Operations that would change the pack throw unsupported_error.
 */
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"

#include <algorithm>

#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyStream_Impl_Pack.h"

namespace poly {

// The entries may come in whatever order, since Folder also makes the missing parents of a deep
// one. Folders that are merely implied by the name of a file get no node here.
PolyContext_Impl_Pack::PolyContext_Impl_Pack(const std::wstring& packFile)
    : zip(new zip::ZipFile(packFile)) {
    // Folders with entries of their own are known from the start; one deeper than a listing
    // goes is left out.
    for (const zip::ZipEntry& entry : zip->GetEntries()) {
        if (!entry.isFolder) {
            continue;
        }
        const PolyPath path(entry.name);
        // Tested here because Folder would throw for such a path, and one deep entry would then
        // keep the whole pack from opening.
        if (path.Count() > MaxTreeDepth) {
            debug::WriteLogLine(L"Folder entry deeper than " + std::to_wstring(MaxTreeDepth) +
                                L" levels left out of " + zip->GetFileName());
            continue;
        }
        Folder(path, true);
    }
}

// Each level adds its name and a slash: the parent prefix "a/" and the name "b" give "a/b/". The
// pack's own root has an empty prefix.
PolyContext_Impl_Pack::PolyContext_Impl_Pack(const std::wstring& parentPrefix,
                                             const std::wstring& name,
                                             common::counted_ptr<zip::ZipFile> zip)
    : zip(std::move(zip)), prefix(parentPrefix + name + L"/") {}

// Puts the pack before the entry, as in "data.zip#a/b.txt", so that a message tells which pack was
// meant.
std::wstring PolyContext_Impl_Pack::PackName(const std::wstring& full) const {
    return zip->GetFileName() + L"#" + full;
}

// A folder entry of that name is treated like a missing one, so what comes back is a file.
zip::ZipEntry PolyContext_Impl_Pack::FindFile(const std::wstring& full) const {
    zip::ZipEntry entry;
    if (!zip->Find(full, entry) || entry.isFolder) {
        throw common::file_not_found_error(PackName(full), 0);
    }
    return entry;
}

std::wstring PolyContext_Impl_Pack::GetFilePath(const PolyPath& path) {
    return PackName(Full(path));
}

// Unlike GetFilePath, gives the name inside the pack without the pack's file name.
std::wstring PolyContext_Impl_Pack::GetDirPath(const PolyPath& path) { return Full(path); }

PolyContext PolyContext_Impl_Pack::OpenContext(const PolyPath& path, bool create) {
    return PolyContext(Folder(path, create));
}

// An empty path gives this node itself. With `create`, missing nodes are added in memory only; the
// zip file is not changed, and DirExists does not see them.
PolyContext_Impl_Pack* PolyContext_Impl_Pack::Folder(const PolyPath& path, bool create) {
    // The depth is counted from this node, not from the root of the pack.
    if (path.Count() > MaxTreeDepth) {
        throw common::unsupported_error(PackName(prefix + path.ToString(L"/")), 0);
    }
    PolyContext_Impl_Pack* folder = this;
    for (PolyPath rest = path; !rest.Empty(); rest = rest.Tail()) {
        auto it = folder->folders.find(rest.First());
        if (it == folder->folders.end()) {
            if (!create) {
                // The message holds the path from the first missing part on, not the part that was
                // found.
                throw common::path_not_found_error(rest.ToString(L"/"), 0);
            }
            it = folder->folders
                     .emplace(rest.First(), common::counted_ptr<PolyContext_Impl_Pack>(new PolyContext_Impl_Pack(
                                                folder->prefix, rest.First(), zip)))
                     .first;
        }
        // The raw pointer stays valid because the parent's map holds a counted reference to the
        // node.
        folder = it->second.get();
    }
    return folder;
}

void PolyContext_Impl_Pack::Mount(const std::wstring& name, const PolyContext&) {
    throw common::unsupported_error(PackName(name), 0);
}

void PolyContext_Impl_Pack::Unmount(const std::wstring& name) {
    throw common::unsupported_error(PackName(name), 0);
}

bool PolyContext_Impl_Pack::FileExists(const PolyPath& path) {
    zip::ZipEntry entry;
    return zip->Find(Full(path), entry) && !entry.isFolder;
}

// Asks the pack for a folder entry, so a folder merely implied by file names answers false, and so
// does the pack's root with its empty name. The closing slash is removed because the lookup is
// made without one.
bool PolyContext_Impl_Pack::DirExists(const PolyPath& path) {
    std::wstring full = Full(path);
    if (!full.empty() && full.back() == L'/') {
        full.pop_back();
    }
    zip::ZipEntry entry;
    return !full.empty() && zip->Find(full, entry) && entry.isFolder;
}

common::counted_ptr<PolyStream::Impl> PolyContext_Impl_Pack::OpenStream(const PolyPath& path,
                                                                        unsigned mode) {
    const std::wstring full = Full(path);
    // Modes that are not reads are refused before the lookup, so they give the same error whether
    // or not the entry exists.
    if (!PolyStreamDefs::IsRead(mode)) {
        throw common::unsupported_error(PackName(full), 0);
    }
    zip::ZipEntry entry;
    if (!zip->Find(full, entry) || entry.isFolder) {
        throw common::file_open_error(PackName(full), 0);
    }
    return common::counted_ptr<PolyStream::Impl>(new PolyStream_Impl_Pack(zip, entry));
}

std::FILE* PolyContext_Impl_Pack::OpenFile(const PolyPath& path, unsigned mode) {
    if (!PolyStreamDefs::IsRead(mode)) {
        throw common::unsupported_error(PackName(Full(path)), 0);
    }
    // An entry has no FILE to hand out, so a read mode gives null without a look at whether the
    // entry exists. Callers have to expect null and read by other means.
    return nullptr;
}

template <class Result>
Result PolyContext_Impl_Pack::Extract(const PolyPath& path) const {
    const std::wstring full = Full(path);
    Result result;
    // FindFile has already thrown for a missing entry, so a failure here concerns the content and
    // is reported as a read error.
    if (!zip->Extract(FindFile(full), result)) {
        throw common::read_write_error(PackName(full), 0);
    }
    return result;
}

void PolyContext_Impl_Pack::ReadBytes(const PolyPath& path, std::vector<char>& out) {
    // `out` is replaced only after a successful extraction and keeps its content when an exception
    // is thrown.
    out = Extract<std::vector<char>>(path);
}

std::string PolyContext_Impl_Pack::ReadString(const PolyPath& path) {
    return Extract<std::string>(path);
}

void PolyContext_Impl_Pack::Enum(const PolyContext::EnumCallback& callback,
                                 const std::wstring& namePrefix, bool tree) {
    struct Child {
        std::wstring name;
        bool isFolder;
    };
    std::vector<Child> children;
    const std::vector<zip::ZipEntry>& entries = zip->GetEntries();
    for (const std::uint32_t index : zip->Children(prefix)) {
        // The indexes refer to GetEntries, whose names are complete: under the prefix "a/",
        // "a/b.txt" becomes "b.txt".
        const std::wstring name = entries[index].name.substr(prefix.size());
        // An entry named exactly like the prefix leaves an empty name and is no child. Names with
        // a leading dot are left out, as in the listing of a host folder.
        if (!name.empty() && name[0] != L'.') {
            children.push_back({name, entries[index].isFolder});
        }
    }
    // The order of a host folder's listing, so that a pack can stand in for the folder.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        return common::CompareNoCase(a.name, b.name) < 0;
    });
    for (const Child& child : children) {
        PolyContext::EnumValue value{namePrefix + child.name, child.isFolder};
        callback(value);
        if (tree && child.isFolder) {
            // Too deep a folder is refused before it is looked for: the pack leaves it out.
            const std::wstring sub = SubTreePrefix(namePrefix, child.name);
            // The folder is looked up among the nodes without creating one, so a child that has no
            // node ends the walk with path_not_found_error.
            OpenContext(OneComponent(child.name), false)->EnumTree(callback, sub);
        }
    }
}

void PolyContext_Impl_Pack::EnumDir(const PolyContext::EnumCallback& callback,
                                    const std::wstring& namePrefix) {
    Enum(callback, namePrefix, false);
}

void PolyContext_Impl_Pack::EnumTree(const PolyContext::EnumCallback& callback,
                                     const std::wstring& namePrefix) {
    Enum(callback, namePrefix, true);
}

// Deleting and replacing are refused without a look at the path, so the error names just the pack.
void PolyContext_Impl_Pack::DeleteFile(const PolyPath&) {
    throw common::unsupported_error(zip->GetFileName(), 0);
}

void PolyContext_Impl_Pack::RemoveDir(const PolyPath&) {
    throw common::unsupported_error(zip->GetFileName(), 0);
}

// Takes the checksum stored with the entry, so nothing is extracted and the content is not
// verified. A missing entry gives 0.
std::uint32_t PolyContext_Impl_Pack::GetCRC(const PolyPath& path) {
    zip::ZipEntry entry;
    return zip->Find(Full(path), entry) ? entry.crc : 0;
}

void PolyContext_Impl_Pack::ReplaceFile(const PolyPath&, const PolyPath&) {
    throw common::unsupported_error(zip->GetFileName(), 0);
}

}  // namespace poly
