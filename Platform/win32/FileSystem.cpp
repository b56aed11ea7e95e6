/*
 * Carries out Windows-style file calls on Linux: folder search, status and removal, name
 * resolution, file handles with read-only mappings, and stdio streams with sharing modes. Handles
 * are KernelObject pointers whose dynamic type decides which calls accept them. Files opened by
 * CreateFileW or as a StreamFile pass through ShareOpened, which checks them against a table of
 * this process's opens; truncation waits until that check has passed. A StreamFile can be written,
 * read or mapped directly until StreamOf hands it to a FILE, whose closing then frees it. One
 * mutex guards the tables of shares, views and streams.
 */
#include "Platform/win32/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cwchar>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/win32/CodePage.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Utf8.h"

namespace win32 {

// Not null, so code that casts a handle to KernelObject has to test for both values first:
// dynamic_cast would read memory at this address.
HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

namespace {

// ---- Names ----

bool ToHost(const wchar_t* name, std::string& out) {
    return name != nullptr && WideToUtf8(name, out);
}

// The length of -1 makes the first call count the terminator too, so a capacity of 4 takes "abc"
// but not "abcd". A name that does not fit is refused, not cut short.
bool FromHost(const char* name, wchar_t* out, size_t capacity) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    if (n <= 0 || static_cast<size_t>(n) > capacity) {
        return false;
    }
    MultiByteToWideChar(CP_UTF8, 0, name, -1, out, n);
    return true;
}

int FailErrno(int code) {
    errno = code;
    return -1;
}

// ---- Kernel objects behind HANDLE values ----

struct KernelObject {
    // The virtual destructor does two jobs: it lets dynamic_cast tell one kind of handle from
    // another, and lets CloseHandle delete an object without knowing its kind.
    virtual ~KernelObject() = default;
};

// ---- Sharing between the opens of this process ----

enum : unsigned { AccessRead = 1, AccessWrite = 2 };

using FileKey = std::pair<dev_t, ino_t>;
using ShareId = std::uint64_t;

// One live open. The file is identified by device and inode, so opens through different names or
// links of one file still meet each other here.
struct ShareRecord {
    FileKey file;
    unsigned access;   // what this open does
    unsigned allowed;  // what it lets other opens do
    ShareId id;
};

// The tables below are never destroyed: handles held by other objects of static lifetime may be
// closed at exit after this file's statics would have gone. They are flat: a process holds few
// files open at once, and an open must not pay for a node allocation.
std::mutex& TableMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::vector<ShareRecord>& Shares() {
    static auto* shares = new std::vector<ShareRecord>;
    return *shares;
}

// Registers an open of `fd`; false (EACCES) when the sharing of this or another open forbids it.
bool AcquireShare(const struct stat& st, unsigned access, unsigned allowed, ShareId& out) {
    // Changed only under the table lock. Ids start at 1, so the 0 of an object that never got a
    // share matches no record.
    static ShareId lastId = 0;
    const FileKey key(st.st_dev, st.st_ino);
    std::lock_guard<std::mutex> lock(TableMutex());
    std::vector<ShareRecord>& shares = Shares();
    // The check runs both ways: the other open must allow what this one does, and this one must
    // allow what the other does. With a reader that allows only reading (allowed 1), a new writer
    // (access 2) gives 2 & ~1 = 2 and is refused; two readers that both allow reading give 1 & ~1
    // = 0 each way and pass.
    for (const ShareRecord& other : shares) {
        if (other.file == key &&
            ((access & ~other.allowed) != 0 || (other.access & ~allowed) != 0)) {
            return false;
        }
    }
    out = ++lastId;
    shares.push_back(ShareRecord{key, access, allowed, out});
    return true;
}

void ReleaseShare(ShareId id) {
    std::lock_guard<std::mutex> lock(TableMutex());
    std::vector<ShareRecord>& shares = Shares();
    // An unknown id is ignored. The order of the records means nothing, so the last one fills the
    // gap and nothing has to be shifted.
    const auto it = std::find_if(shares.begin(), shares.end(),
                                 [id](const ShareRecord& record) { return record.id == id; });
    if (it != shares.end()) {
        *it = shares.back();
        shares.pop_back();
    }
}

// Takes the descriptor `fd` of an open for `access` (-1 with errno set for an open that failed),
// refusing folders as the original platform does, and registers the open's sharing. Returns the
// descriptor, or -1 with errno set after closing it; `st` is the open file's status.
int ShareOpened(int fd, unsigned access, unsigned allowed, ShareId& share, struct stat& st) {
    if (fd < 0) {
        return -1;
    }
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EACCES;
    } else if (!AcquireShare(st, access, allowed, share)) {
        error = EACCES;
    }
    // No share is registered on any path that gets here with an error, so closing the descriptor
    // undoes everything. The reason is kept aside because close may overwrite errno.
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int OpenShared(const std::string& host, int flags, unsigned access, unsigned allowed,
               ShareId& share, struct stat& st) {
    // The permissions matter only when the flags contain O_CREAT, and the process's umask reduces
    // them.
    return ShareOpened(::open(host.c_str(), flags | O_CLOEXEC, 0666), access, allowed, share, st);
}

// ---- Folder search ----

struct FindEntry {
    std::string name;
    DWORD attributes;
};

// A snapshot of the matching names, taken when the search starts: files created or removed later
// do not change what it returns.
struct FindObject : KernelObject {
    std::vector<FindEntry> entries;
    // Index of the entry to return next; equal to the number of entries once the search is used
    // up.
    size_t next = 0;
};

// Matches the whole name, ignoring case for ASCII letters only. For "*.txt" against "a.b.txt", the
// first '.' matches but 't' fails on 'b', so the match resumes one character further on until
// ".txt" lines up with the end.
bool WildcardMatch(const char* pattern, const char* name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // Iterative match with one backtracking point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // Tested before the literal comparison, so that a '*' that occurs in the name itself is
        // not taken as an ordinary character of the pattern.
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || lower(*pattern) == lower(*name)) {
            ++pattern;
            ++name;
        } else if (star) {
            // The last '*' swallows one more character and the rest of the pattern starts over.
            // Earlier stars need no retry: each took the shortest match, which leaves the most
            // text for what follows.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, and stars left over match nothing: "a*" accepts "a", while "a*b" still
    // has a 'b' and fails.
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

DWORD AttributesOf(int dirFd, const struct dirent* entry) {
    DWORD attributes = 0;
    unsigned char type = entry->d_type;
    // Some file systems do not report the type in the folder entry, so it is asked for here. If
    // that fails too, the entry is treated as neither a folder nor a link.
    if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
    }
    if (type == DT_DIR) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (type == DT_LNK) {
        // A link is marked as such and, when its target is a folder, as a directory as well. The
        // second status call follows the link; a link without a target keeps just the first mark.
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
        }
    }
    if (entry->d_name[0] == '.') {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    // The normal attribute is meaningful only on its own, so it stands in when nothing else was
    // set.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// False when the name cannot be converted or does not fit in MAX_PATH characters with its
// terminator; FindNextFileW then goes on to the next entry.
bool FillFindData(const FindEntry& entry, WIN32_FIND_DATAW* data) {
    data->dwFileAttributes = entry.attributes;
    data->nFileSizeHigh = 0;
    data->nFileSizeLow = 0;
    return FromHost(entry.name.c_str(), data->cFileName, MAX_PATH);
}

// ---- Mappings ----

struct FileObject : KernelObject {
    int fd = -1;  // registered in the share table while open
    ShareId share = 0;
    // An object whose open failed still has fd -1, so deleting it releases neither a share nor a
    // descriptor. CreateFileW relies on this in its error path.
    ~FileObject() override {
        if (fd >= 0) {
            ReleaseShare(share);
            ::close(fd);
        }
    }
};

struct MappingObject : KernelObject {
    int fd = -1;  // its own descriptor: a mapping outlives the handle of its file
    size_t size = 0;
    // Views already made from the mapping stay valid: the kernel keeps the file referenced for as
    // long as it is mapped.
    ~MappingObject() override { ::close(fd); }
};

// The length of each live view by its address, because munmap needs a length and UnmapViewOfFile
// is given only the address. Use it only with TableMutex held.
std::unordered_map<const void*, size_t>& Views() {
    static auto* views = new std::unordered_map<const void*, size_t>;
    return *views;
}

// ---- Streams ----

}  // namespace

// An open file with its sharing; once its stream is made, the stream owns it.
struct StreamFile {
    int fd = -1;
    ShareId share = 0;
    // The mode for fopencookie, which tells stdio which directions to permit; it opens and
    // truncates nothing.
    const char* streamMode = "r";
    // Length in bytes right after the open, 0 when the mode truncates; later writes do not change
    // it.
    std::int64_t openedLength = -1;
    // Null until StreamOf succeeds. This decides who closes the file: CloseUnstreamed before that,
    // fclose after it.
    std::FILE* stream = nullptr;
};

namespace {

// Files that have a stream, guarded by TableMutex. The table is needed because fileno has no
// descriptor to report for a stream made by fopencookie.
std::vector<const StreamFile*>& StreamFiles() {
    static auto* streams = new std::vector<const StreamFile*>;
    return *streams;
}

// The file behind a stream of _wfsopen, null for any other stream.
const StreamFile* FileOfStream(std::FILE* stream) {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (const StreamFile* file : StreamFiles()) {
        if (file->stream == stream) {
            return file;
        }
    }
    return nullptr;
}

// Only for a file without a stream: a FILE would be left holding a dead cookie. The pointer is
// invalid afterwards, even when the result reports a failed close.
int CloseUnstreamed(StreamFile* file) {
    ReleaseShare(file->share);
    const int rc = ::close(file->fd);
    delete file;
    return rc;
}

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
    const int fd = static_cast<StreamFile*>(cookie)->fd;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        // A signal can interrupt the read before any data arrives. Retrying keeps that from
        // showing up as a stream error; 0 still means the end of the file.
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
    const int fd = static_cast<StreamFile*>(cookie)->fd;
    size_t done = 0;
    // One write may accept only part of the data. If 6 of 10 bytes go out and the next write
    // fails, the result is 6, which WriteStreamFile recognises as a failure because it differs
    // from the count.
    while (done < size) {
        const ssize_t n = ::write(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The new offset goes back to stdio through the same parameter that brought the request, and is
// stored only when the seek succeeded.
int CookieSeek(void* cookie, off64_t* position, int whence) {
    const off64_t result = ::lseek64(static_cast<StreamFile*>(cookie)->fd, *position, whence);
    if (result < 0) {
        return -1;
    }
    *position = result;
    return 0;
}

int CookieClose(void* cookie) {
    StreamFile* file = static_cast<StreamFile*>(cookie);
    {
        // The entry leaves the table before the file is deleted, so that FileOfStream cannot find
        // a freed object. The block ends the lock early because ReleaseShare takes the same mutex,
        // which is not recursive.
        std::lock_guard<std::mutex> lock(TableMutex());
        std::vector<const StreamFile*>& files = StreamFiles();
        const auto it = std::find(files.begin(), files.end(), file);
        if (it != files.end()) {
            *it = files.back();
            files.pop_back();
        }
    }
    ReleaseShare(file->share);
    const int rc = ::close(file->fd);
    delete file;
    return rc;
}

}  // namespace

// ---- Folder search ----

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
    std::string host;
    if (!ToHost(pattern, host)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::replace(host.begin(), host.end(), '\\', '/');
    const size_t slash = host.rfind('/');
    // The folder keeps its final slash, so "/x*" searches "/" and not an empty name. "logs\\*.txt"
    // becomes "logs/" and "*.txt"; a pattern without a separator searches the current folder.
    std::string folder = slash == std::string::npos ? std::string(".") : host.substr(0, slash + 1);
    std::string wildcard = slash == std::string::npos ? host : host.substr(slash + 1);
    if (wildcard == "*.*") {
        wildcard = "*";  // as on the original platform, also names without a dot
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        SetLastError(static_cast<DWORD>(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new FindObject;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (WildcardMatch(wildcard.c_str(), entry->d_name)) {
            search->entries.push_back({entry->d_name, AttributesOf(::dirfd(dir), entry)});
        }
    }
    ::closedir(dir);
    // readdir returns names in no particular order; sorting by bytes makes the results repeatable.
    std::sort(search->entries.begin(), search->entries.end(),
              [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
    // Converted to the base pointer before it becomes an untyped handle, because the other calls
    // cast the handle straight back to KernelObject.
    HANDLE handle = static_cast<KernelObject*>(search);
    if (FindNextFileW(handle, data)) {
        return handle;
    }
    // Nothing matched, or no matching name could be returned. FindNextFileW has reported the end
    // of a list; that code is replaced by the one for a search that found nothing at all.
    delete search;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    // A live handle of another kind, such as an open file, gives null from the cast and is refused
    // like an invalid one.
    auto* search = handle == nullptr || handle == INVALID_HANDLE_VALUE
                       ? nullptr
                       : dynamic_cast<FindObject*>(static_cast<KernelObject*>(handle));
    if (search == nullptr) {
        SetLastError(EBADF);
        return FALSE;
    }
    while (search->next < search->entries.size()) {
        // The index moves on before the entry is converted, so a name that cannot be returned is
        // skipped once and never retried.
        if (FillFindData(search->entries[search->next++], data)) {
            return TRUE;
        }
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

BOOL FindClose(HANDLE handle) { return CloseHandle(handle); }

BOOL CreateDirectoryW(const wchar_t* path, void* /*security*/) {
    std::string host;
    if (!ToHost(path, host)) {
        SetLastError(ENOENT);
        return FALSE;
    }
    if (::mkdir(host.c_str(), 0777) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetLogicalDriveStringsW(DWORD size, wchar_t* buffer) {
    // A single root, "/", then the empty string that ends the list. With room for it the result is
    // 2, the characters without the final terminator; otherwise it is 3, the size needed, and
    // nothing is written.
    static const wchar_t drives[] = {L'/', L'\0', L'\0'};
    if (buffer == nullptr || size < 3) {
        return 3;
    }
    std::wmemcpy(buffer, drives, 3);
    return 2;
}

// ---- Status and removal ----

int _wstat64(const wchar_t* path, FileStatus* status) {
    std::string host;
    if (!ToHost(path, host)) {
        return FailErrno(ENOENT);
    }
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        return -1;
    }
    // Links are followed, so the mode describes the target. Anything that is neither a folder nor
    // a regular file, such as a device or a pipe, gets mode 0.
    status->mode = S_ISDIR(st.st_mode) ? FILE_MODE_DIRECTORY
                   : S_ISREG(st.st_mode) ? FILE_MODE_REGULAR
                                         : 0u;
    status->size = st.st_size;
    status->modified = st.st_mtime;
    return 0;
}

int _wremove(const wchar_t* path) {
    std::string host;
    if (!ToHost(path, host)) {
        return FailErrno(ENOENT);
    }
    struct stat st;
    // lstat looks at the name itself, so a link is judged and removed as a link and its target
    // stays.
    if (::lstat(host.c_str(), &st) != 0) {
        return -1;
    }
    // unlink asks only for write permission on the folder, so a read-only file has to be refused
    // here: one with mode 0444 fails with EACCES.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)) {
        return FailErrno(EACCES);
    }
    return ::unlink(host.c_str());
}

int _wrmdir(const wchar_t* path) {
    std::string host;
    if (!ToHost(path, host)) {
        return FailErrno(ENOENT);
    }
    return ::rmdir(host.c_str());
}

namespace {

// What an existing name leads to, as the kernel names an open descriptor of it: one lookup
// instead of realpath's one per component. Empty where it cannot be told this way (no such
// name, no /proc, a name removed meanwhile); realpath then answers.
std::string KernelName(const std::string& host) {
    // O_PATH needs no read permission on the file itself and follows links, so the descriptor
    // stands for the final target.
    const int fd = ::open(host.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return std::string();
    }
    char name[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    ::close(fd);
    constexpr std::string_view removed = " (deleted)";
    // A result that fills the buffer may have been cut off, so it counts as a failure. A file
    // whose real name ends in " (deleted)" is turned away as well; that costs only the slower
    // lookup by realpath.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof name) || name[0] != '/' ||
        std::string_view(name, static_cast<std::size_t>(n)).ends_with(removed)) {
        return std::string();
    }
    return std::string(name, static_cast<std::size_t>(n));
}

}  // namespace

std::wstring ResolveName(const wchar_t* name) {
    std::string probe;
    if (!ToHost(name, probe) || probe.empty()) {
        return std::wstring();
    }
    // Trailing slashes would leave an empty last component in the loop below; a lone "/" is kept.
    while (probe.size() > 1 && probe.back() == '/') {
        probe.pop_back();
    }
    if (const std::string resolved = KernelName(probe); !resolved.empty()) {
        return Utf8ToWideLossy(resolved);
    }
    std::string rest;
    // Each round moves the last missing component from the probe to the rest until the probe
    // exists. If only "/a" exists and links to "/x", "/a/b/c" leaves "c", then "b/c", and the
    // result is "/x/b/c".
    for (;;) {
        if (char* resolved = ::realpath(probe.c_str(), nullptr)) {
            std::string full = resolved;
            std::free(resolved);
            if (!rest.empty()) {
                // Only the root ends in a slash after realpath, so this avoids a doubled one.
                full += (full.back() == '/' ? "" : "/") + rest;
            }
            return Utf8ToWideLossy(full);
        }
        struct stat st;
        // errno is tested before lstat gets a chance to change it.
        if ((errno != ENOENT && errno != ENOTDIR) || ::lstat(probe.c_str(), &st) == 0) {
            return std::wstring();  // unreadable, or a link whose target is missing
        }
        const std::size_t slash = probe.rfind('/');
        const std::string last = slash == std::string::npos ? probe : probe.substr(slash + 1);
        // A ".." below a folder that does not exist cannot be resolved by joining text, so
        // "missing/../x" gives an empty result instead of a guess.
        if (last == ".." || last == "." || last.empty()) {
            return std::wstring();
        }
        rest = rest.empty() ? last : last + "/" + rest;
        // The parent of a bare name is the current folder, and that of a name directly under the
        // root is "/"; both exist, so the loop comes to an end.
        probe = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : probe.substr(0, slash);
    }
}

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
    std::string hostFrom;
    std::string hostTo;
    if (!ToHost(from, hostFrom) || !ToHost(to, hostTo)) {
        SetLastError(ENOENT);
        return FALSE;
    }
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        struct stat st;
        if (::lstat(hostTo.c_str(), &st) == 0) {
            SetLastError(EEXIST);
            return FALSE;
        }
    }
    if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return FALSE;
    }
    return TRUE;
}

// ---- Files and mappings ----

HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* /*security*/,
                   DWORD disposition, DWORD /*flags*/, HANDLE /*templateFile*/) {
    std::string host;
    if (!ToHost(name, host)) {
        SetLastError(ENOENT);
        return INVALID_HANDLE_VALUE;
    }
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (disposition == CREATE_ALWAYS) {
        flags |= O_CREAT;
    } else if (disposition != OPEN_EXISTING) {
        SetLastError(EINVAL);
        return INVALID_HANDLE_VALUE;
    }
    // An open that asks for neither reading nor writing has access 0, which no other open can
    // forbid; what it allows still binds the others.
    const unsigned mine = (read ? AccessRead : 0u) | (write ? AccessWrite : 0u);
    const unsigned allowed = ((share & FILE_SHARE_READ) ? AccessRead : 0u) |
                             ((share & FILE_SHARE_WRITE) ? AccessWrite : 0u);
    auto* file = new FileObject;
    struct stat st;
    file->fd = OpenShared(host, flags, mine, allowed, file->share, st);
    if (file->fd < 0) {
        const int error = errno;
        delete file;
        SetLastError(static_cast<DWORD>(error));
        return INVALID_HANDLE_VALUE;
    }
    // Truncating here instead of with O_TRUNC means that an open refused by the share check leaves
    // the file's contents alone. On failure, the delete gives back both the share and the
    // descriptor.
    if (disposition == CREATE_ALWAYS && ::ftruncate(file->fd, 0) != 0) {
        const int error = errno;
        delete file;
        SetLastError(static_cast<DWORD>(error));
        return INVALID_HANDLE_VALUE;
    }
    return static_cast<KernelObject*>(file);
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
    auto* file = handle == nullptr || handle == INVALID_HANDLE_VALUE
                     ? nullptr
                     : dynamic_cast<FileObject*>(static_cast<KernelObject*>(handle));
    struct stat st;
    if (file == nullptr || ::fstat(file->fd, &st) != 0) {
        SetLastError(EBADF);
        return FALSE;
    }
    size->QuadPart = st.st_size;
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE handle, void* /*security*/, DWORD protect, DWORD maximumHigh,
                          DWORD maximumLow, const wchar_t* /*name*/) {
    // A null handle needs no test of its own: dynamic_cast of a null pointer gives null.
    auto* file = handle == INVALID_HANDLE_VALUE
                     ? nullptr
                     : dynamic_cast<FileObject*>(static_cast<KernelObject*>(handle));
    // Only a read-only mapping of the whole file is offered; a maximum size of 0 asks for the
    // file's current length.
    if (file == nullptr || protect != PAGE_READONLY || maximumHigh != 0 || maximumLow != 0) {
        SetLastError(EINVAL);
        return nullptr;
    }
    struct stat st;
    if (::fstat(file->fd, &st) != 0) {
        SetLastError(static_cast<DWORD>(errno));
        return nullptr;
    }
    if (st.st_size == 0) {
        SetLastError(EINVAL);  // an empty file cannot be mapped
        return nullptr;
    }
    // The duplicate lets the mapping outlive the file handle. The share does not come along: it
    // ends with the FileObject.
    const int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return nullptr;
    }
    auto* mapping = new MappingObject;
    mapping->fd = fd;
    // Fixed at creation: MapViewOfFile checks requests against this size, not against the file's
    // later length.
    mapping->size = static_cast<size_t>(st.st_size);
    return static_cast<KernelObject*>(mapping);
}

const void* MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                          std::size_t bytes) {
    auto* mapping = handle == nullptr
                        ? nullptr
                        : dynamic_cast<MappingObject*>(static_cast<KernelObject*>(handle));
    if (mapping == nullptr || access != FILE_MAP_READ || offsetHigh != 0 || offsetLow != 0 ||
        bytes > mapping->size) {
        SetLastError(EINVAL);
        return nullptr;
    }
    // A count of 0 asks for the whole mapping. Views start at the beginning of the file, as other
    // offsets were refused above.
    const size_t size = bytes == 0 ? mapping->size : bytes;
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, mapping->fd, 0);
    if (view == MAP_FAILED) {
        SetLastError(static_cast<DWORD>(errno));
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(TableMutex());
    Views()[view] = size;
    return view;
}

// Accepts only the exact address returned by MapViewOfFile or MapStreamFile; one inside a view is
// refused with EINVAL.
BOOL UnmapViewOfFile(const void* view) {
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        const auto it = Views().find(view);
        if (it == Views().end()) {
            SetLastError(EINVAL);
            return FALSE;
        }
        size = it->second;
        // Erased before the unmapping: once the address is free, another thread may receive it for
        // a new view, and a later erase would remove that view's entry.
        Views().erase(it);
    }
    ::munmap(const_cast<void*>(view), size);
    return TRUE;
}

// The descriptor still belongs to the handle, so the caller must not close it and can use it only
// while the handle is open. Any other kind of handle gives -1.
int FileDescriptorOf(HANDLE handle) {
    auto* file = handle == nullptr || handle == INVALID_HANDLE_VALUE
                     ? nullptr
                     : dynamic_cast<FileObject*>(static_cast<KernelObject*>(handle));
    return file ? file->fd : -1;
}

BOOL CloseHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(EBADF);
        return FALSE;
    }
    delete static_cast<KernelObject*>(handle);
    return TRUE;
}

// ---- Streams ----

namespace {

// An fopen mode and a sharing flag as the host open takes them.
struct StreamRequest {
    int flags = 0;
    unsigned access = 0;
    unsigned allowed = 0;
    // Kept apart from the flags because O_TRUNC would empty the file before its sharing has been
    // checked.
    bool truncate = false;
};

// False and EINVAL for a mode or sharing flag that _wfsopen does not know.
bool ParseStreamRequest(const wchar_t* mode, int shareFlag, StreamRequest& out) {
    const auto refuse = [] {
        errno = EINVAL;
        return false;
    };
    if (mode == nullptr) {
        return refuse();
    }
    // The plus may stand anywhere, so "r+b" and "rb+" are equal; letters such as 'b' are ignored.
    // "w+b" with SH_DENYWR gives O_RDWR | O_CREAT, access 3, allowed 1 and truncation.
    const bool plus = std::wcschr(mode, L'+') != nullptr;
    switch (mode[0]) {
    case L'r':
        out.flags = plus ? O_RDWR : O_RDONLY;
        out.access = plus ? (AccessRead | AccessWrite) : AccessRead;
        break;
    case L'w':
        out.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        out.access = plus ? (AccessRead | AccessWrite) : AccessWrite;
        out.truncate = true;
        break;
    case L'a':
        // With O_APPEND the kernel puts each write at the end of the file, wherever the stream was
        // moved before.
        out.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        out.access = plus ? (AccessRead | AccessWrite) : AccessWrite;
        break;
    default:
        return refuse();
    }
    // The flag names what other opens are denied, and the record holds what they are allowed, so
    // each case stores the complement.
    switch (shareFlag) {
    case SH_DENYRW: out.allowed = 0; break;
    case SH_DENYWR: out.allowed = AccessRead; break;
    case SH_DENYRD: out.allowed = AccessWrite; break;
    case SH_DENYNO: out.allowed = AccessRead | AccessWrite; break;
    default: return refuse();
    }
    return true;
}

// The file of the descriptor `fd` that `request` opened (-1 with errno set for an open that
// failed), with its sharing; null and errno on failure.
StreamFile* MakeStreamFile(int fd, const StreamRequest& request) {
    auto* file = new StreamFile;
    struct stat st;
    file->fd = ShareOpened(fd, request.access, request.allowed, file->share, st);
    if (file->fd < 0) {
        const int error = errno;
        delete file;
        errno = error;
        return nullptr;
    }
    file->openedLength = request.truncate ? 0 : static_cast<std::int64_t>(st.st_size);
    // Append modes become "w" or "r+" here, since appending is already a property of the
    // descriptor.
    file->streamMode = request.access == AccessRead    ? "r"
                       : request.access == AccessWrite ? "w"
                                                       : "r+";
    // An empty file is left alone: a truncation, even to the length it has, makes the file
    // system write the file's data out at its close.
    if (request.truncate && st.st_size != 0 && ::ftruncate(file->fd, 0) != 0) {
        const int error = errno;
        // The share is held by now, so a plain close and delete would leave its record blocking
        // later opens.
        CloseUnstreamed(file);
        errno = error;
        return nullptr;
    }
    return file;
}

}  // namespace

StreamFile* OpenStreamFile(const wchar_t* name, const wchar_t* mode, int shareFlag) {
    StreamRequest request;
    // The mode is checked before anything is opened, so a bad one never creates a file.
    if (!ParseStreamRequest(mode, shareFlag, request)) {
        return nullptr;
    }
    std::string host;
    if (!ToHost(name, host)) {
        errno = ENOENT;
        return nullptr;
    }
    return MakeStreamFile(::open(host.c_str(), request.flags | O_CLOEXEC, 0666), request);
}

// ---- Folders that names are opened below ----

struct HostFolder {
    // An O_PATH descriptor: it serves as the starting point for names below it but cannot be read.
    // It stays with the same folder even when that folder is renamed.
    int fd = -1;
};

HostFolder* OpenHostFolder(const wchar_t* name) {
    std::string host;
    if (!ToHost(name, host)) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = ::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return new HostFolder{fd};
}

void CloseHostFolder(HostFolder* folder) {
    if (folder != nullptr) {
        ::close(folder->fd);
        delete folder;
    }
}

StreamFile* OpenStreamFileBelow(const HostFolder* folder, const wchar_t* relative,
                                const wchar_t* mode, int shareFlag) {
    StreamRequest request;
    if (!ParseStreamRequest(mode, shareFlag, request)) {
        return nullptr;
    }
    std::string host;
    if (folder == nullptr || !ToHost(relative, host)) {
        errno = ENOENT;
        return nullptr;
    }
    // The kernel resolves every component, links included, and fails with EXDEV at the first
    // step that would leave the folder: nothing outside is ever opened.
    struct open_how how {};
    how.flags = static_cast<std::uint64_t>(request.flags | O_CLOEXEC);
    // openat2 rejects permissions given without O_CREAT, where open would ignore them.
    how.mode = (request.flags & O_CREAT) != 0 ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH;
    const long fd = ::syscall(SYS_openat2, folder->fd, host.c_str(), &how, sizeof how);
    // Such a kernel gives the same error as a name that leads outside. The open fails rather than
    // falling back to a lookup that is not bound to the folder.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) {
        errno = EXDEV;  // a kernel without it, or a sandbox refusing it
    }
    return MakeStreamFile(static_cast<int>(fd), request);
}

HostFolder* OpenHostFolderBelow(const HostFolder* folder, const wchar_t* relative) {
    std::string host;
    if (folder == nullptr || !ToHost(relative, host)) {
        errno = ENOENT;
        return nullptr;
    }
    struct open_how how {};
    how.flags = static_cast<std::uint64_t>(O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The folder returned is a boundary of its own: names opened below it are held to it, not to
    // the folder it was reached from.
    how.resolve = RESOLVE_BENEATH;
    const long fd = ::syscall(SYS_openat2, folder->fd, host.c_str(), &how, sizeof how);
    if (fd < 0) {
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
            errno = EXDEV;
        }
        return nullptr;
    }
    return new HostFolder{static_cast<int>(fd)};
}

namespace {

// The host name of one name directly in a folder: false and errno for a name with a separator
// or one that names no entry of its own ("", ".", "..").
bool OwnName(const HostFolder* folder, const wchar_t* name, std::string& host) {
    if (folder == nullptr || !ToHost(name, host)) {
        errno = ENOENT;
        return false;
    }
    // The calls that use this name resolve it without RESOLVE_BENEATH, so this test is what keeps
    // them in the folder: ".." would name its parent.
    if (host.empty() || host == "." || host == ".." || host.find('/') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    return true;
}

}  // namespace

// Links are not followed and give 0, as do missing names, bad names and other kinds of entry; the
// result does not tell these apart.
unsigned EntryModeIn(const HostFolder* folder, const wchar_t* name) {
    std::string host;
    struct stat st;
    if (!OwnName(folder, name, host) || ::fstatat(folder->fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return 0;
    }
    return S_ISREG(st.st_mode) ? FILE_MODE_REGULAR : S_ISDIR(st.st_mode) ? FILE_MODE_DIRECTORY : 0;
}

StreamFile* CreateStreamFileIn(const HostFolder* folder, const wchar_t* name, int shareFlag) {
    StreamRequest request;
    std::string host;
    if (!ParseStreamRequest(L"wb", shareFlag, request) || !OwnName(folder, name, host)) {
        return nullptr;
    }
    // With O_NOFOLLOW a link under this name makes the open fail, so its target is neither created
    // nor emptied. An existing regular file is emptied, but only after the share check.
    return MakeStreamFile(::openat(folder->fd, host.c_str(), request.flags | O_NOFOLLOW | O_CLOEXEC, 0666),
                          request);
}

// An existing target is replaced in one step, without the test that MoveFileExW makes. On failure
// errno tells why.
bool MoveFileIn(const HostFolder* folder, const wchar_t* from, const wchar_t* to) {
    std::string hostFrom;
    std::string hostTo;
    return OwnName(folder, from, hostFrom) && OwnName(folder, to, hostTo) &&
           ::renameat(folder->fd, hostFrom.c_str(), folder->fd, hostTo.c_str()) == 0;
}

// Without AT_REMOVEDIR, unlinkat refuses folders; a link is removed itself, not its target.
bool RemoveFileIn(const HostFolder* folder, const wchar_t* name) {
    std::string host;
    return OwnName(folder, name, host) && ::unlinkat(folder->fd, host.c_str(), 0) == 0;
}

bool WriteStreamFile(StreamFile* file, const void* bytes, std::size_t count) {
    // Once there is a stream, a direct write would bypass its buffer and mix up the order of the
    // data, so it is refused.
    if (file == nullptr || file->stream != nullptr) {
        errno = EBADF;
        return false;
    }
    return CookieWrite(file, static_cast<const char*>(bytes), count) == static_cast<ssize_t>(count);
}

std::FILE* StreamOf(StreamFile* file) {
    // Asking again returns the same stream, so one file never gets two buffers.
    if (file == nullptr || file->stream != nullptr) {
        return file != nullptr ? file->stream : nullptr;
    }
    // From here the stream owns the file: closing it releases the sharing and the descriptor.
    file->stream = ::fopencookie(file, file->streamMode,
                                 cookie_io_functions_t{CookieRead, CookieWrite, CookieSeek,
                                                       CookieClose});
    // Registered so that FileLength can get from the stream to its descriptor. If no stream could
    // be made, the file still belongs to the caller.
    if (file->stream != nullptr) {
        std::lock_guard<std::mutex> lock(TableMutex());
        StreamFiles().push_back(file);
    }
    return file->stream;
}

BOOL CloseStreamFile(StreamFile* file) {
    if (file == nullptr) {
        SetLastError(EBADF);
        return FALSE;
    }
    if (file->stream != nullptr) {
        // fclose flushes the buffer and then runs CookieClose, which deletes the file, so it must
        // not be touched here again. The pointer is dead after either branch, even when the result
        // is FALSE.
        return std::fclose(file->stream) == 0;
    }
    return CloseUnstreamed(file) == 0;
}

std::FILE* _wfsopen(const wchar_t* name, const wchar_t* mode, int shareFlag) {
    StreamFile* file = OpenStreamFile(name, mode, shareFlag);
    if (file == nullptr) {
        return nullptr;
    }
    std::FILE* stream = StreamOf(file);
    if (stream == nullptr) {
        // Closing may overwrite errno, and the caller should see why the stream could not be made.
        const int error = errno;
        CloseUnstreamed(file);
        errno = error;
    }
    return stream;
}

namespace {

std::int64_t LengthOfDescriptor(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return -1;
    }
    return st.st_size;
}

}  // namespace

// Asks the kernel, so data still in the stream's buffer is not counted until it is flushed.
// Streams not made here go through fileno; a null stream gives -1.
std::int64_t FileLength(std::FILE* stream) {
    const StreamFile* file = FileOfStream(stream);
    return LengthOfDescriptor(file != nullptr ? file->fd : stream != nullptr ? ::fileno(stream) : -1);
}

std::int64_t FileLength(const StreamFile* file) {
    return LengthOfDescriptor(file != nullptr ? file->fd : -1);
}

std::int64_t OpenedLength(const StreamFile* file) {
    return file != nullptr ? file->openedLength : -1;
}

// pread leaves the descriptor's position alone, so this does not disturb a stream on the same
// file. It may return fewer bytes than asked for, and 0 at the end.
std::int64_t ReadFileAt(const StreamFile* file, std::int64_t offset, void* buffer,
                        std::size_t count) {
    if (file == nullptr) {
        errno = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::pread64(file->fd, buffer, count, static_cast<off64_t>(offset));
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

// Needs a file opened for reading: mmap refuses a write-only descriptor. The view is released with
// UnmapViewOfFile and stays valid after the file is closed. The byte count is set only on success.
const void* MapStreamFile(const StreamFile* file, std::size_t& bytes) {
    if (file == nullptr) {
        errno = EBADF;
        return nullptr;
    }
    struct stat st;
    if (::fstat(file->fd, &st) != 0) {
        return nullptr;
    }
    if (st.st_size == 0) {
        errno = EINVAL;
        return nullptr;
    }
    const auto size = static_cast<size_t>(st.st_size);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file->fd, 0);
    if (view == MAP_FAILED) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        Views()[view] = size;
    }
    bytes = size;
    return view;
}

}  // namespace win32
