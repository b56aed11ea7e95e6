#pragma once
// A context over a folder of the host: the host name of a path is the root followed by the
// path's components joined with "/". With an empty root it is the whole host file system,
// whose listing is the drive list.
//
// Names come from data, so they are checked: "." and "..", absolute names and drive names are
// refused inside a path (common::access_violation_error); a component's own '/' and '\' separate
// as well. An exact host name is used when it exists, else the one whose components match
// letter case aside. Listings come sorted letter case aside, skip names starting with "." and
// report a symbolic link as a plain entry, so that walks and deletions never leave the tree.
// A name that a symbolic link would lead out of the mounted folder (the root of the context that
// was mounted, which its sub-folder contexts share) is refused for reading, writing, creating,
// listing and deleting alike (common::access_violation_error; existence queries answer false);
// links that stay inside work as the names they lead to. Reads open their name below the mounted
// folder, held open from the first read on, with the host refusing every step out of it; only
// names it refuses so (links that step out and back, absolute ones) and names in another letter
// case are resolved and checked one by one.

#include <memory>
#include <string>

#include "BaseComponents/poly/PolyContext.h"

namespace win32 {
struct StreamFile;
}

namespace poly {

class PolyContext_Impl_CRT : public PolyContext::Impl {
public:
    // A non-empty root ends with "/" (one is added when missing).
    explicit PolyContext_Impl_CRT(std::wstring root);

    const std::wstring& GetRoot() const { return m_root; }

private:
    // A sub-folder context, which keeps the mounted folder of its parent.
    PolyContext_Impl_CRT(std::wstring root, const PolyContext_Impl_CRT& parent);

public:

    POLY_CONTEXT_OPERATIONS;
    // The file's bytes, a read-only mapping of a large one.
    FileView ViewFile(const PolyPath& path) override;
    // A regular file of exactly the path's name, in a folder that the kernel reaches below the
    // mounted folder, is replaced in that folder held open: the temporary beside it, its writes
    // straight to the descriptor and the rename all go by names of that folder, so that no link
    // swapped in meanwhile can lead them elsewhere. A new name (which may match one in another
    // letter case), a link and a folder are replaced as the other back ends replace them, by
    // names checked one by one.
    std::unique_ptr<FileReplacement> CreateReplacement(const PolyPath& path) override;

private:
    struct Entry {
        std::wstring name;
        bool isFolder;
    };

    // "/" for the whole host file system, else the root.
    const std::wstring& HostRoot() const;
    // The host name of the path with its components checked, exactly as written.
    std::wstring FullName(const PolyPath& path) const;
    // `full` with every component below the root replaced by the existing name that matches it
    // letter case aside; components from the first unmatched one on stay as written.
    std::wstring MatchCase(const std::wstring& full) const;
    // The host name to create or replace: the existing file letter case aside, else `full`
    // below its matched folder.
    std::wstring NameForWriting(const std::wstring& full) const;
    // `attempt(name)` on the exact name, then on the name matched letter case aside when that
    // differs; true when one of them succeeded.
    template <class Attempt>
    bool TryNames(const std::wstring& full, Attempt attempt) const;
    void Remove(const PolyPath& path, int (*remove)(const wchar_t*)) const;
    // Opens the host name with the open mode's fopen mode and sharing.
    win32::StreamFile* Open(const std::wstring& full, unsigned mode) const;
    // Opens the exact host name for reading with the kernel keeping it inside the mounted
    // folder; null where that cannot tell (no such name, a link that leaves the folder, or one
    // that the kernel does not follow this way), and the names decide.
    win32::StreamFile* OpenBelowMounted(const std::wstring& full, unsigned mode) const;
    // Opens the path as the context's OpenFile and OpenStream do; common::file_open_error when
    // neither the exact name nor the one matched letter case aside opens.
    win32::StreamFile* OpenChecked(const PolyPath& path, unsigned mode) const;
    // Opens the host name `full` of an existing file as the reads do; null, with the system's
    // reason in `*code` when asked for, when neither name opens.
    win32::StreamFile* OpenExisting(const std::wstring& full, unsigned mode, int* code = nullptr) const;
    // The whole file, from one open: read into memory at once, or mapped when it is large. An
    // empty file is refused as a mapping refuses it; the failures of a mapping or a read are
    // common::read_write_error when `readErrorOnMapping`, else common::file_open_error.
    template <class Result>
    Result MapWholeFile(const PolyPath& path, bool readErrorOnMapping) const;
    // Whether the host name stays inside the mounted folder once its links are followed.
    bool IsInside(const std::wstring& host) const;
    void CheckInside(const std::wstring& host, const std::wstring& full) const;
    std::vector<Entry> List() const;
    void Enum(const PolyContext::EnumCallback& callback, const std::wstring& prefix, bool tree);

    class MountedFolder;
    class FolderReplacement;

    std::wstring m_root;
    std::wstring m_mounted;  // empty for the whole host file system
    mutable std::wstring m_resolvedMounted;
    // The mounted folder held open, shared with the sub-folder contexts; null for the whole
    // host file system.
    std::shared_ptr<MountedFolder> m_folder;
};

}  // namespace poly
