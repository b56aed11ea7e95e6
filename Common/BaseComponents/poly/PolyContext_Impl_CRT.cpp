/*
 * Serves host files and folders below a root by turning a PolyPath into one host name, tried as
 * written before a name in another letter case is looked for. FullName builds and checks that
 * name, TryNames or NameForWriting settles the spelling, and CheckInside or IsInside compares the
 * resolved name with the mounted folder. Opens for reading go first through the MountedFolder
 * handle, which sub-folder contexts share with their parent, and fall back to names when it gives
 * null. MapWholeFile does the whole-file reads; FolderReplacement writes a temporary that Commit
 * renames over the target.
 */
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>
#include <string_view>
#include <type_traits>

#include "BaseComponents/IoError.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyStream_Impl_CRT.h"
#include "BaseComponents/poly/ReplacementOutcome.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"

namespace poly {
namespace {

// Both slashes count, so a path written with either splits the same way.
bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }


// With `mode` 0 an entry of whatever kind will do; otherwise the kind must equal `mode` exactly. A
// failed status call, for whatever reason, counts as absent.
bool Exists(const std::wstring& host, unsigned mode) {
    win32::FileStatus status;
    return win32::_wstat64(host.c_str(), &status) == 0 && (mode == 0 || status.mode == mode);
}

// Calls `visit(data)` for each entry of the host folder `folder` (ending in "/") until it
// returns false.
template <class Visit>
void ForEachHostEntry(const std::wstring& folder, Visit visit) {
    win32::WIN32_FIND_DATAW data;
    win32::HANDLE search = win32::FindFirstFileW((folder + L"*").c_str(), &data);
    if (search == win32::INVALID_HANDLE_VALUE) {
        return;
    }
    // The search already holds its first entry, so the visit comes before the step to the next
    // one. A visit that returns false ends the loop without another step.
    while (visit(data) && win32::FindNextFileW(search, &data)) {
    }
    win32::FindClose(search);
}

// The first name in `folder` that equals `name` letter case aside, or empty.
std::wstring FindNoCase(const std::wstring& folder, const std::wstring& name) {
    std::wstring match;
    ForEachHostEntry(folder, [&](const win32::WIN32_FIND_DATAW& data) {
        // The two dot entries stand for the folder itself and its parent and must not pass for a
        // match. When several names differ only in letter case, the host's own listing order
        // decides which one is returned.
        if (common::EqualNoCase(data.cFileName, name) && std::wcscmp(data.cFileName, L".") != 0 &&
            std::wcscmp(data.cFileName, L"..") != 0) {
            match = data.cFileName;
            return false;
        }
        return true;
    });
    return match;
}

// Calls `visit(part, last)` for each "/"-separated part of `full` after `root`.
template <class Visit>
void ForEachPart(const std::wstring& full, std::size_t root, Visit visit) {
    // For "/data/a/b" with root 6 the visits are ("a", 6, false) and ("b", 8, true). The middle
    // argument is the part's offset in `full`, from which MatchCase takes the unmatched rest. A
    // `full` no longer than the root gives no visit at all.
    std::size_t pos = root;
    while (pos < full.size()) {
        std::size_t slash = full.find(L'/', pos);
        if (slash == std::wstring::npos) {
            slash = full.size();
        }
        if (!visit(full.substr(pos, slash - pos), pos, slash == full.size())) {
            return;
        }
        pos = slash + 1;
    }
}

// Closes the file on each way out of MapWholeFile, the throwing ones included. It must not be
// copied, or the same file would be closed twice.
class StreamFileGuard {
public:
    explicit StreamFileGuard(win32::StreamFile* file) : m_file(file) {}
    ~StreamFileGuard() { win32::CloseStreamFile(m_file); }
    StreamFileGuard(const StreamFileGuard&) = delete;
    StreamFileGuard& operator=(const StreamFileGuard&) = delete;

private:
    win32::StreamFile* m_file;
};

// Whole files from this size on are mapped; smaller ones cost less read into memory at once.
constexpr std::int64_t MappedFileBytes = 64 * 1024;

// Turns the errno of the last removal attempt into the matching exception. Codes other than ENOENT
// and EACCES end as unknown_error, and the number itself is not passed on.
[[noreturn]] void ThrowRemoveError(const std::wstring& full, int error) {
    if (error == ENOENT) {
        throw common::path_not_found_error(full, 0);
    }
    if (error == EACCES) {
        throw common::access_violation_error(full, 0);
    }
    throw common::unknown_error(full, 0);
}

}  // namespace

// Opened on first use, as the folder may be made after the context; held from then on.
class PolyContext_Impl_CRT::MountedFolder {
public:
    explicit MountedFolder(std::wstring name) : m_name(std::move(name)) {}
    ~MountedFolder() { win32::CloseHostFolder(m_folder.load()); }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    // Null while the folder cannot be opened.
    const win32::HostFolder* Get() {
        // The acquire pairs with the release in the exchange below, so a thread that sees the
        // pointer also sees the opened folder behind it.
        win32::HostFolder* folder = m_folder.load(std::memory_order_acquire);
        if (folder != nullptr) {
            return folder;
        }
        // A failure is not remembered: the next call tries again, which lets a folder made later
        // be picked up.
        win32::HostFolder* opened = win32::OpenHostFolder(m_name.c_str());
        if (opened == nullptr) {
            return nullptr;
        }
        // Another thread may have opened it meanwhile: the first one kept wins.
        if (!m_folder.compare_exchange_strong(folder, opened, std::memory_order_acq_rel)) {
            // The failed exchange has loaded the winner's pointer into `folder`. This thread's own
            // handle was never published, so it is closed here and the shared one is returned.
            win32::CloseHostFolder(opened);
            return folder;
        }
        return opened;
    }

private:
    const std::wstring m_name;
    std::atomic<win32::HostFolder*> m_folder{nullptr};
};

// The separator is added before m_mounted is copied, because m_mounted.size() serves as the offset
// of the first character below the folder: "/data" becomes "/data/", and names below it start at
// 6. An empty root stays empty and gets no MountedFolder.
PolyContext_Impl_CRT::PolyContext_Impl_CRT(std::wstring root) : m_root(std::move(root)) {
    if (!m_root.empty() && !IsSeparator(m_root.back())) {
        m_root += L'/';
    }
    m_mounted = m_root;
    if (!m_mounted.empty()) {
        m_folder = std::make_shared<MountedFolder>(m_mounted);
    }
}

// `root` must already end with a separator, as none is added here; OpenContext passes one that
// does. The boundary stays that of the parent, so a link from one sub-folder to another within the
// mounted folder is still allowed.
PolyContext_Impl_CRT::PolyContext_Impl_CRT(std::wstring root, const PolyContext_Impl_CRT& parent)
    : m_root(std::move(root)), m_mounted(parent.m_mounted), m_folder(parent.m_folder) {}

// Resolves links on both sides before comparing, since a textual prefix of the unresolved name
// says nothing about where a link leads. A name that cannot be resolved counts as outside.
bool PolyContext_Impl_CRT::IsInside(const std::wstring& host) const {
    if (m_mounted.empty()) {
        return true;
    }
    if (m_resolvedMounted.empty()) {
        // Kept once it is found. While the mounted folder cannot be resolved the string stays
        // empty, the answer is false and the next call tries again.
        m_resolvedMounted = win32::ResolveName(m_mounted.c_str());
        if (m_resolvedMounted.empty()) {
            return false;
        }
    }
    const std::wstring& folder = m_resolvedMounted;
    const std::wstring resolved = win32::ResolveName(host.c_str());
    // The prefix has to end at a part boundary: for the folder "/data", "/data/x" passes, but
    // "/database" does not, as its character 5 is 'b'. The test of the folder's last character
    // covers a mounted "/", where no further slash follows the prefix.
    return !resolved.empty() && resolved.compare(0, folder.size(), folder) == 0 &&
           (resolved.size() == folder.size() || folder.back() == L'/' || resolved[folder.size()] == L'/');
}

// `host` is the name that gets tested; `full` only names the path in the error.
void PolyContext_Impl_CRT::CheckInside(const std::wstring& host, const std::wstring& full) const {
    if (!IsInside(host)) {
        throw common::access_violation_error(full, 0);
    }
}

// The static string gives the empty root something with a lasting address, as the result is a
// reference.
const std::wstring& PolyContext_Impl_CRT::HostRoot() const {
    static const std::wstring slash = L"/";
    return m_root.empty() ? slash : m_root;
}

// Joins the parts below the root without touching the host. With root "/data/", the components
// "a\b" and "c" give "/data/a/b/c". A path with no parts gives the root alone, which callers
// recognise by its length.
std::wstring PolyContext_Impl_CRT::FullName(const PolyPath& path) const {
    const std::wstring& root = HostRoot();
    const std::size_t rootLength = root.size();
    std::size_t length = rootLength;
    for (const std::wstring& component : path) {
        length += component.size() + 1;
    }
    std::wstring full;
    full.reserve(length);
    full = root;
    for (const std::wstring& component : path) {
        // Has to be tested before the split, which drops empty parts and would turn "/etc" quietly
        // into "etc" below the root.
        if (!component.empty() && IsSeparator(component.front())) {
            throw common::access_violation_error(m_root + path.ToString(L"/"), 0);
        }
        std::size_t start = 0;
        // Runs one step past the end, so that the last part is handled like one that a separator
        // closes.
        for (std::size_t i = 0; i <= component.size(); ++i) {
            if (i < component.size() && !IsSeparator(component[i])) {
                continue;
            }
            // Empty parts are dropped: "a//b/" yields "a" and "b", and the result never ends in an
            // added slash.
            if (i > start) {
                const std::wstring_view part = std::wstring_view(component).substr(start, i - start);
                // The check sees single parts after the split, so a component cannot carry a
                // refused part between its own separators.
                if (IsRefusedPathPart(part)) {
                    throw common::access_violation_error(m_root + path.ToString(L"/"), 0);
                }
                // The root already ends with a separator, so the first part follows it directly.
                if (full.size() > rootLength) {
                    full += L'/';
                }
                full += part;
            }
            start = i + 1;
        }
    }
    return full;
}

// Goes down one part at a time, preferring the exact name at each level and scanning the folder
// only when that is missing. If "/data/" holds "docs" without "new.txt", "/data/Docs/new.txt"
// becomes "/data/docs/new.txt".
std::wstring PolyContext_Impl_CRT::MatchCase(const std::wstring& full) const {
    const std::wstring root = HostRoot();
    std::wstring current = root;
    std::wstring result = full;
    ForEachPart(full, root.size(), [&](const std::wstring& part, std::size_t pos, bool last) {
        std::wstring candidate = current + part;
        if (!Exists(candidate, 0)) {
            const std::wstring match = FindNoCase(current, part);
            if (match.empty()) {
                // Nothing can exist below a missing part, so the rest is taken over from `full` as
                // written, behind the folders matched so far.
                result = current + full.substr(pos);
                return false;
            }
            candidate = current + match;
        }
        if (last) {
            result = candidate;
            return false;
        }
        current = candidate + L"/";
        return true;
    });
    return result;
}

// The folder scans of MatchCase are paid for only after the exact name has failed. An `attempt`
// that throws ends the search, and state it sets through captures is that of the last name tried.
template <class Attempt>
bool PolyContext_Impl_CRT::TryNames(const std::wstring& full, Attempt attempt) const {
    if (attempt(full)) {
        return true;
    }
    const std::wstring matched = MatchCase(full);
    // When matching changes nothing, a second attempt would only repeat the first.
    return matched != full && attempt(matched);
}

// An existing entry of whatever kind keeps the name as written, so a neighbour that differs in
// letter case is not overwritten in its place.
std::wstring PolyContext_Impl_CRT::NameForWriting(const std::wstring& full) const {
    return Exists(full, 0) ? full : MatchCase(full);
}

namespace {

// The low byte of `mode` is the index and must be at most 3; OpenChecked refuses larger values
// before they get here.
const wchar_t* ModeText(unsigned mode) {
    static const wchar_t* const texts[] = {L"rb", L"r+b", L"wb", L"wb"};
    return texts[mode & 0xFF];
}

// The sharing bits start at bit 8: 0x201 gives index 2, SH_DENYWR. The mask would let through up
// to 15 for a table of four, so the caller has to keep the value at 3 or below, as OpenChecked
// does.
int ShareFlag(unsigned mode) {
    static const int flags[] = {win32::SH_DENYNO, win32::SH_DENYRD, win32::SH_DENYWR,
                                win32::SH_DENYRW};
    return flags[(mode >> 8) & 0xF];
}

}  // namespace

win32::StreamFile* PolyContext_Impl_CRT::Open(const std::wstring& full, unsigned mode) const {
    return win32::OpenStreamFile(full.c_str(), ModeText(mode), ShareFlag(mode));
}

win32::StreamFile* PolyContext_Impl_CRT::OpenBelowMounted(const std::wstring& full,
                                                         unsigned mode) const {
    const win32::HostFolder* folder = m_folder ? m_folder->Get() : nullptr;
    // A name no longer than m_mounted is the mounted folder itself and leaves nothing to open
    // below it. Otherwise the offset cuts "/data/sub/x" down to "sub/x" for the mounted folder
    // "/data/".
    if (folder == nullptr || full.size() <= m_mounted.size()) {
        return nullptr;
    }
    // Every host name of this context spells the mounted folder's name first.
    return win32::OpenStreamFileBelow(folder, full.c_str() + m_mounted.size(), ModeText(mode),
                                      ShareFlag(mode));
}

win32::StreamFile* PolyContext_Impl_CRT::OpenExisting(const std::wstring& full, unsigned mode,
                                                     int* code) const {
    // A success here skips the lookup by names and leaves `*code` unwritten, so a caller that
    // passes `code` sets it beforehand.
    win32::StreamFile* file = OpenBelowMounted(full, mode);
    if (file == nullptr) {
        TryNames(full, [&](const std::wstring& name) {
            // Comes before the open, so that a name leading outside is never opened. Its exception
            // also ends TryNames without trying the other spelling.
            CheckInside(name, full);
            file = Open(name, mode);
            // errno is read straight after the open, before another call can change it. A second
            // attempt overwrites the first one's reason.
            if (code != nullptr) {
                *code = file == nullptr ? errno : 0;
            }
            return file != nullptr;
        });
    }
    return file;
}

win32::StreamFile* PolyContext_Impl_CRT::OpenChecked(const PolyPath& path, unsigned mode) const {
    const std::wstring full = FullName(path);
    // Together the two tests leave only bits 0, 1, 8 and 9: 0x301 passes, while 0x104 and 0x400
    // are refused. ModeText and ShareFlag index their tables with these bits, so this must stay
    // ahead of the opens.
    if ((mode & 0xFF) > 3 || (mode & ~0x3FFu) != 0) {
        throw common::unsupported_error(full, 0);
    }
    win32::StreamFile* file = nullptr;
    if ((mode & 0xFF) < PolyStreamDefs::OpenWrite) {
        file = OpenExisting(full, mode);
    } else {
        // The file need not exist for these modes, so the spelling is settled first and opened
        // once. Trying the exact name first, as the reads do, could create a second file beside
        // one that differs in letter case.
        const std::wstring name = NameForWriting(full);
        CheckInside(name, full);
        file = Open(name, mode);
    }
    if (file == nullptr) {
        throw common::file_open_error(full, 0);
    }
    return file;
}

// Builds the name only: the file need not exist, and the letter case stays as written.
std::wstring PolyContext_Impl_CRT::GetFilePath(const PolyPath& path) { return FullName(path); }

std::wstring PolyContext_Impl_CRT::GetDirPath(const PolyPath& path) { return FullName(path); }

PolyContext PolyContext_Impl_CRT::OpenContext(const PolyPath& path, bool create) {
    if (path.Empty()) {
        // A mounted folder that is not there yet is made too, with the folders above it.
        if (create && !m_root.empty() && !Exists(m_root, win32::FILE_MODE_DIRECTORY)) {
            int error = 0;
            // The search starts at 1 so that a leading "/" does not yield an empty folder name. As
            // the root ends with a slash, "/data/x/" yields "/data" and then "/data/x", parents
            // first.
            for (std::size_t slash = m_root.find(L'/', 1); slash != std::wstring::npos;
                 slash = m_root.find(L'/', slash + 1)) {
                const std::wstring folder = m_root.substr(0, slash);
                if (!Exists(folder, win32::FILE_MODE_DIRECTORY) &&
                    !win32::CreateDirectoryW(folder.c_str(), nullptr)) {
                    error = static_cast<int>(win32::GetLastError());
                }
            }
            // The final state decides, not the single calls: a level that failed because someone
            // else made it meanwhile does no harm.
            if (!Exists(m_root, win32::FILE_MODE_DIRECTORY)) {
                throw common::path_not_found_error(m_root, error);
            }
        }
        return PolyContext(this);
    }
    const std::wstring full = FullName(path);
    const std::wstring root = HostRoot();
    std::wstring current = root;
    // A path whose components are all empty adds no part, so the walk below makes no visit and the
    // root itself counts as found.
    bool found = full.size() == root.size();
    // Why the last folder could not be made: the system's reason travels with the error.
    int error = 0;
    // The walk does not stop at a missing folder, so afterwards `found`, `error` and `current`
    // describe the last part. With `create`, each missing level is made before the one below it is
    // looked for.
    ForEachPart(full, root.size(), [&](const std::wstring& part, std::size_t, bool) {
        std::wstring candidate = current + part;
        found = Exists(candidate, win32::FILE_MODE_DIRECTORY);
        if (!found) {
            const std::wstring match = FindNoCase(current, part);
            if (!match.empty()) {
                candidate = current + match;
                found = Exists(candidate, win32::FILE_MODE_DIRECTORY);
            }
        }
        // Cleared for each part, so that a failure further up is not reported as the reason for
        // the last one.
        error = 0;
        if (!found && create) {
            // Checked before the call, since a folder made through a link that leads outside would
            // remain there even if the open were refused afterwards.
            CheckInside(candidate, path.ToString(L"/"));
            if (!win32::CreateDirectoryW(candidate.c_str(), nullptr)) {
                error = static_cast<int>(win32::GetLastError());
            }
            // Looks again instead of relying on the call's result, so a folder that appeared
            // between the test and the creation counts as found.
            found = Exists(candidate, win32::FILE_MODE_DIRECTORY);
        }
        current = candidate + L"/";
        return true;
    });
    if (!found) {
        throw common::path_not_found_error(path.ToString(L"/"), error);
    }
    // Folders that already existed have not been checked on the way, and one of them may be a link
    // that leads outside.
    CheckInside(current, path.ToString(L"/"));
    return PolyContext(new PolyContext_Impl_CRT(current, *this));
}

// A host folder has no mount table of its own, so both mounting and unmounting are refused
// whatever the name.
void PolyContext_Impl_CRT::Mount(const std::wstring& name, const PolyContext&) {
    throw common::unsupported_error(name, 0);
}

void PolyContext_Impl_CRT::Unmount(const std::wstring& name) {
    throw common::unsupported_error(name, 0);
}

bool PolyContext_Impl_CRT::FileExists(const PolyPath& path) {
    // The kind is tested first, so links are resolved only for a name that exists. IsInside is
    // used rather than CheckInside because a query has to answer false instead of throwing.
    return TryNames(FullName(path), [this](const std::wstring& name) {
        return Exists(name, win32::FILE_MODE_REGULAR) && IsInside(name);
    });
}

bool PolyContext_Impl_CRT::DirExists(const PolyPath& path) {
    return TryNames(FullName(path), [this](const std::wstring& name) {
        return Exists(name, win32::FILE_MODE_DIRECTORY) && IsInside(name);
    });
}

common::counted_ptr<PolyStream::Impl> PolyContext_Impl_CRT::OpenStream(const PolyPath& path,
                                                                       unsigned mode) {
    return common::counted_ptr<PolyStream::Impl>(new PolyStream_Impl_CRT(OpenChecked(path, mode)));
}

std::FILE* PolyContext_Impl_CRT::OpenFile(const PolyPath& path, unsigned mode) {
    win32::StreamFile* file = OpenChecked(path, mode);
    std::FILE* stream = win32::StreamOf(file);
    // `file` has no guard here, so it must be closed by hand before the throw.
    if (stream == nullptr) {
        win32::CloseStreamFile(file);
        throw common::file_open_error(FullName(path), 0);
    }
    return stream;
}

// Opens once and takes the length from the open file, so the size and the bytes belong to the same
// file even if its name is replaced meanwhile. A length of 65536 is mapped, 65535 is read in the
// loop.
template <class Result>
Result PolyContext_Impl_CRT::MapWholeFile(const PolyPath& path, bool readErrorOnMapping) const {
    const std::wstring full = FullName(path);
    // Throws on both branches and so never returns; the tests below rely on that and go on without
    // a return of their own.
    const auto fail = [&](int code) {
        if (readErrorOnMapping) {
            throw common::read_write_error(full, code);
        }
        throw common::file_open_error(full, code);
    };
    // Shared as a mapping shares the file: others may read it meanwhile, none may write it.
    int code = 0;
    win32::StreamFile* file =
        OpenExisting(full, PolyStreamDefs::OpenRead | PolyStreamDefs::ShareDenyWrite, &code);
    // A failed open is a file_open_error whatever `readErrorOnMapping` says; the flag concerns
    // only what goes wrong afterwards.
    if (file == nullptr) {
        throw common::file_open_error(full, code);
    }
    const StreamFileGuard guard(file);
    const std::int64_t length = win32::OpenedLength(file);
    if (length >= MappedFileBytes) {
        std::size_t size = 0;
        const char* view = static_cast<const char*>(win32::MapStreamFile(file, size));
        if (view == nullptr) {
            fail(errno);
        }
        if constexpr (std::is_same_v<Result, FileView>) {
            // The view takes over the mapping and unmaps it through this function. The guard
            // closes the file on return, which leaves an established mapping valid.
            return FileView(view, size, [view] { win32::UnmapViewOfFile(view); });
        } else {
            Result result(view, view + size);
            win32::UnmapViewOfFile(view);
            return result;
        }
    }
    if (length <= 0) {
        fail(EINVAL);  // as for a mapping: an empty file has none
    }
    // A FileView is filled by way of a string that it then takes over; other results are read into
    // directly, without a second copy.
    std::conditional_t<std::is_same_v<Result, FileView>, std::string, Result> bytes(
        static_cast<std::size_t>(length), '\0');
    std::int64_t done = 0;
    // One read may deliver less than was asked for: with 10 bytes wanted and 6 delivered, the next
    // call asks for 4 at offset 6.
    while (done < length) {
        const std::int64_t n = win32::ReadFileAt(file, done, bytes.data() + done,
                                                 static_cast<std::size_t>(length - done));
        if (n <= 0) {
            fail(n < 0 ? errno : 0);  // an error, or a file cut short since it was opened
        }
        done += n;
    }
    if constexpr (std::is_same_v<Result, FileView>) {
        return FileView(std::move(bytes));
    } else {
        return bytes;
    }
}

// Collects the new content in a temporary and puts it in place only at Commit, so the target keeps
// its old bytes until the rename. An object destroyed without a Commit goes through Discard.
class PolyContext_Impl_CRT::FolderReplacement : public FileReplacement {
public:
    // Owns `own` (null when the folder is the mounted one) and `file`.
    FolderReplacement(std::shared_ptr<MountedFolder> mounted, win32::HostFolder* own,
                      std::wstring temporary, std::wstring name, std::wstring target,
                      win32::StreamFile* file)
        : m_mountedFolder(std::move(mounted)), m_own(own), m_temporary(std::move(temporary)),
          m_name(std::move(name)), m_target(std::move(target)), m_file(file) {}

    ~FolderReplacement() override {
        Discard();
        win32::CloseHostFolder(m_own);
    }

    FolderReplacement(const FolderReplacement&) = delete;
    FolderReplacement& operator=(const FolderReplacement&) = delete;

    // Does not throw: the error is recorded in m_outcome, and Commit then refuses the replacement,
    // so a caller may ignore the result of single writes. EBADF stands for a write after Commit or
    // Discard has closed the file.
    bool Write(const char* bytes, std::size_t count) override {
        if (m_file == nullptr || !win32::WriteStreamFile(m_file, bytes, count)) {
            Failed(m_file == nullptr ? EBADF : errno);
            return false;
        }
        return true;
    }

    void Commit() override {
        if (m_file == nullptr) {
            throw common::read_write_error(m_target, EBADF);
        }
        // Closed before the rename, because an error may show up only on closing and must still
        // keep the target untouched. Clearing m_file at once stops Discard from closing it again.
        const bool closed = win32::CloseStreamFile(m_file) != 0;
        m_file = nullptr;
        if (!closed) {
            Failed(errno);
        }
        // An error from an earlier Write or from the close skips the rename.
        if (m_outcome.Error() == 0 && !win32::MoveFileIn(Folder(), m_temporary.c_str(), m_name.c_str())) {
            Failed(errno);
        }
        if (m_outcome.Error() != 0) {
            Discard();
            throw common::read_write_error(m_target, m_outcome.Error());
        }
        // Has to follow the successful rename: Discard, which the destructor calls too, asks End
        // first and cleans up only when it answers true.
        m_outcome.End();
    }

    void Discard() override {
        if (!m_outcome.End()) {
            return;
        }
        if (m_file != nullptr) {
            win32::CloseStreamFile(m_file);
            m_file = nullptr;
        }
        // Runs even when Commit has already closed the file, as the temporary is still there after
        // a failed close or rename.
        win32::RemoveFileIn(Folder(), m_temporary.c_str());
    }

private:
    // A null m_own means that the target lies directly in the mounted folder. Get has already
    // succeeded in CreateReplacement by then, so it returns the handle that is held.
    const win32::HostFolder* Folder() const { return m_own != nullptr ? m_own : m_mountedFolder->Get(); }

    void Failed(int error) { m_outcome.Failed(error); }

    // Sharing the folder keeps its handle open even if the context goes away before the
    // replacement does.
    std::shared_ptr<MountedFolder> m_mountedFolder;
    win32::HostFolder* m_own;
    std::wstring m_temporary;
    std::wstring m_name;
    std::wstring m_target;
    win32::StreamFile* m_file;
    ReplacementOutcome m_outcome;
};

std::unique_ptr<FileReplacement> PolyContext_Impl_CRT::CreateReplacement(const PolyPath& path) {
    const std::wstring full = FullName(path);
    const win32::HostFolder* mounted = m_folder ? m_folder->Get() : nullptr;
    // Every host name of this context spells the mounted folder's name first, "/" included.
    if (mounted != nullptr && full.size() > m_mounted.size()) {
        // For "/data/sub/f.txt" below "/data/" the slash is at 9, so "sub" is opened and the name
        // is "f.txt". For "/data/f.txt" it is at 5, inside the mounted name, and the mounted
        // folder serves directly.
        const std::size_t slash = full.rfind(L'/');
        const std::wstring name = full.substr(slash + 1);
        win32::HostFolder* own = nullptr;
        if (slash >= m_mounted.size()) {
            own = win32::OpenHostFolderBelow(
                mounted, full.substr(m_mounted.size(), slash - m_mounted.size()).c_str());
        }
        // A sub-folder that could not be opened must stay null here; falling back to `mounted`
        // would put the file in the wrong folder.
        const win32::HostFolder* folder = slash >= m_mounted.size() ? own : mounted;
        if (folder != nullptr && win32::EntryModeIn(folder, name.c_str()) == win32::FILE_MODE_REGULAR) {
            // Beside the target, hidden from listings by its leading dot.
            std::wstring temporary = L"." + name + L".tmp";
            if (win32::StreamFile* file =
                    win32::CreateStreamFileIn(folder, temporary.c_str(), win32::SH_DENYNO)) {
                // `own` and `file` pass to the replacement, so the close below is reached only
                // when none was made.
                return std::make_unique<FolderReplacement>(m_folder, own, std::move(temporary),
                                                           name, full, file);
            }
        }
        win32::CloseHostFolder(own);
    }
    return PolyContext::Impl::CreateReplacement(path);
}

// Failures to map or read come out as file_open_error here, unlike in ReadString and ViewFile.
// `out` is assigned only after success and keeps its content when an exception is thrown.
void PolyContext_Impl_CRT::ReadBytes(const PolyPath& path, std::vector<char>& out) {
    out = MapWholeFile<std::vector<char>>(path, false);
}

std::string PolyContext_Impl_CRT::ReadString(const PolyPath& path) {
    return MapWholeFile<std::string>(path, true);
}

FileView PolyContext_Impl_CRT::ViewFile(const PolyPath& path) { return MapWholeFile<FileView>(path, true); }

std::vector<PolyContext_Impl_CRT::Entry> PolyContext_Impl_CRT::List() const {
    std::vector<Entry> entries;
    ForEachHostEntry(m_root, [&](const win32::WIN32_FIND_DATAW& data) {
        const wchar_t* name = data.cFileName;
        // A '\' inside a host name is a separator to us: such a name cannot be addressed.
        if (name[0] == L'.' || (data.dwFileAttributes & win32::FILE_ATTRIBUTE_HIDDEN) != 0 ||
            std::wcschr(name, L'\\') != nullptr) {
            return true;
        }
        // A link to a folder has both attributes; reporting it as a plain entry keeps Enum from
        // descending through it, and so from running in circles.
        const bool folder = (data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                            (data.dwFileAttributes & win32::FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        entries.push_back({name, folder});
        return true;
    });
    // The same order on every machine, whatever the host's own.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = common::CompareNoCase(a.name, b.name);
        // Names equal letter case aside still need a fixed order, so the plain comparison decides:
        // "A" comes before "a".
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

void PolyContext_Impl_CRT::Enum(const PolyContext::EnumCallback& callback,
                                const std::wstring& prefix, bool tree) {
    if (m_root.empty()) {
        wchar_t drives[256];
        const win32::DWORD length = win32::GetLogicalDriveStringsW(256, drives);
        for (const wchar_t* drive = drives; length < 256 && *drive; drive += std::wcslen(drive) + 1) {
            PolyContext::EnumValue value{drive, true};
            callback(value);
            if (tree) {
                std::wstring root(drive);
                // The drive name becomes both the root and the prefix of the names below it, so it
                // needs a closing separator.
                if (!IsSeparator(root.back())) {
                    root += L'/';
                }
                // Each drive gets a context of its own, with that drive as its mounted folder, so
                // the walk refuses a link that leads off it.
                PolyContext(new PolyContext_Impl_CRT(root))->EnumTree(callback, root);
            }
        }
        return;
    }
    // List has finished and closed its search before the first callback runs, so a callback may
    // change the folder. One that deletes a folder it has just been given makes OpenContext throw
    // path_not_found_error, which ends the walk.
    for (const Entry& entry : List()) {
        PolyContext::EnumValue value{prefix + entry.name, entry.isFolder};
        callback(value);
        if (tree && entry.isFolder) {
            OpenContext(OneComponent(entry.name), false)
                ->EnumTree(callback, SubTreePrefix(prefix, entry.name));
        }
    }
}

void PolyContext_Impl_CRT::EnumDir(const PolyContext::EnumCallback& callback,
                                   const std::wstring& prefix) {
    Enum(callback, prefix, false);
}

void PolyContext_Impl_CRT::EnumTree(const PolyContext::EnumCallback& callback,
                                    const std::wstring& prefix) {
    Enum(callback, prefix, true);
}

void PolyContext_Impl_CRT::DeleteFile(const PolyPath& path) { Remove(path, win32::_wremove); }

// _wrmdir takes only an empty folder; content has to be deleted beforehand.
void PolyContext_Impl_CRT::RemoveDir(const PolyPath& path) { Remove(path, win32::_wrmdir); }

void PolyContext_Impl_CRT::Remove(const PolyPath& path, int (*remove)(const wchar_t*)) const {
    const std::wstring full = FullName(path);
    int error = 0;
    const bool removed = TryNames(full, [&](const std::wstring& name) {
        // The removal does not follow a link it removes: only the folder that holds it counts.
        CheckInside(name.substr(0, name.rfind(L'/') + 1), full);
        const bool ok = remove(name.c_str()) == 0;
        // errno is saved at once, and the reason from the last spelling tried is the one reported.
        error = ok ? 0 : errno;
        return ok;
    });
    if (!removed) {
        ThrowRemoveError(full, error);
    }
}

// A file that cannot be opened, or one that lies outside, gives 0 instead of an exception. An
// empty file also has the checksum 0, so the result does not tell the two apart.
std::uint32_t PolyContext_Impl_CRT::GetCRC(const PolyPath& path) {
    const std::wstring full = FullName(path);
    win32::StreamFile* file = OpenBelowMounted(full, PolyStreamDefs::OpenRead);
    // The names are tried only when the open below the mounted folder gave null. IsInside must
    // come before Open in the condition, so that an outside name is not opened.
    if (file == nullptr && !TryNames(full, [&](const std::wstring& name) {
            return IsInside(name) && (file = Open(name, PolyStreamDefs::OpenRead)) != nullptr;
        })) {
        return 0;
    }
    boost::crc_32_type crc;
    // Reading in blocks keeps the memory use the same however long the file is.
    std::vector<char> block(32768);
    std::int64_t offset = 0;
    std::int64_t n;
    while ((n = win32::ReadFileAt(file, offset, block.data(), block.size())) > 0) {
        crc.process_bytes(block.data(), static_cast<std::size_t>(n));
        offset += n;
    }
    win32::CloseStreamFile(file);
    return crc.checksum();
}

void PolyContext_Impl_CRT::ReplaceFile(const PolyPath& from, const PolyPath& to) {
    // The source goes through the same matching as the target, so it is found in another letter
    // case too. A target that does not exist yet keeps its written name below the matched folders.
    const std::wstring source = NameForWriting(FullName(from));
    const std::wstring target = NameForWriting(FullName(to));
    CheckInside(source, source);
    CheckInside(target, target);
    // Without the flag the move would fail on an existing target.
    if (!win32::MoveFileExW(source.c_str(), target.c_str(), win32::MOVEFILE_REPLACE_EXISTING)) {
        throw common::read_write_error(target, static_cast<int>(win32::GetLastError()));
    }
}

}  // namespace poly
