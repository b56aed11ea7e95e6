#pragma once
// Host files and folders as the game's file back ends use them: folder search, folder creation,
// file status, removal, memory-mapped reads and the sharing-aware runtime-library open.
// Names are wide and become UTF-8 host names. Error codes are errno values, reported through
// GetLastError for the Win32-style calls and through errno for the runtime-library ones.
//
// Sharing flags are honoured between the opens of this process (the host does not enforce them):
// an open that the flags of an open handle forbid, or whose own flags forbid an open handle's
// access, fails with EACCES.

#include <cstdint>
#include <cstdio>
#include <string>

#include "Platform/win32/Error.h"
#include "Platform/win32/Types.h"

namespace win32 {

constexpr DWORD MAX_PATH = 260;

extern HANDLE const INVALID_HANDLE_VALUE;

// ---- Folder search ----

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;  // a symbolic link

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    wchar_t cFileName[MAX_PATH];
};

// `pattern` is a folder name followed by "/" and a wildcard pattern ('*' and '?', letter case
// ignored); "*" and "*.*" match every name. As on the original platform, the "." and ".."
// entries of the folder are found too, so a search of "folder/*" succeeds exactly when the folder
// exists. Matches come in byte order of their names; names that are not valid UTF-8 are skipped.
// A symbolic link has FILE_ATTRIBUTE_REPARSE_POINT, plus FILE_ATTRIBUTE_DIRECTORY when it leads
// to a folder. Names starting with "." are hidden.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

constexpr DWORD ERROR_NO_MORE_FILES = 18;

BOOL CreateDirectoryW(const wchar_t* path, void* security);

// The roots of the host file system as zero-terminated names followed by one more zero: here the
// single root "/". Returns the length written without the final zero, or the size needed.
DWORD GetLogicalDriveStringsW(DWORD size, wchar_t* buffer);

// ---- Status and removal (runtime-library style: -1 and errno on failure) ----

constexpr unsigned FILE_MODE_DIRECTORY = 0x4000;
constexpr unsigned FILE_MODE_REGULAR = 0x8000;

struct FileStatus {
    unsigned mode = 0;  // FILE_MODE_DIRECTORY or FILE_MODE_REGULAR, 0 for anything else
    std::int64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
};

int _wstat64(const wchar_t* path, FileStatus* status);

// Removes a file. A folder cannot be removed this way, and neither can a file without write
// permission (the original platform's read-only attribute): both fail with EACCES.
int _wremove(const wchar_t* path);
// Removes an empty folder.
int _wrmdir(const wchar_t* path);

// The absolute name that `name` stands for with every symbolic link followed; for a name that
// does not exist yet, that of its deepest existing folder followed by the rest. Empty when it
// cannot be told (a link that leads nowhere, a folder that cannot be read).
std::wstring ResolveName(const wchar_t* name);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file; the target is replaced only with MOVEFILE_REPLACE_EXISTING.
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);

// ---- Files and read-only mappings (Win32 style: GetLastError on failure) ----

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x04;

HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// A mapping of the whole file (maximum size 0); an empty file cannot be mapped (EINVAL).
// Returns null on failure.
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD maximumHigh,
                          DWORD maximumLow, const wchar_t* name);
// A view of the whole mapping when `bytes` is 0. Returns null on failure.
const void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                          std::size_t bytes);
BOOL UnmapViewOfFile(const void* view);
BOOL CloseHandle(HANDLE object);

// The host descriptor behind a file handle of CreateFileW, -1 for any other handle. For the
// platform layers that write to an open file themselves (the minidump writer).
int FileDescriptorOf(HANDLE file);

// ---- Runtime-library streams ----

constexpr int SH_DENYRW = 0x10;
constexpr int SH_DENYWR = 0x20;
constexpr int SH_DENYRD = 0x30;
constexpr int SH_DENYNO = 0x40;

// Opens `name` with an fopen mode ("rb", "r+b", "wb", ...) and a SH_* sharing flag. "w" modes
// truncate only once the sharing check has passed. Null and errno on failure.
std::FILE* _wfsopen(const wchar_t* name, const wchar_t* mode, int shareFlag);

// The length of the open file from its descriptor (bytes still buffered by the stream are not
// counted); -1 on failure.
std::int64_t FileLength(std::FILE* file);

// A file opened as _wfsopen opens it (the same modes, sharing and errors) whose runtime-library
// stream is made only when first asked for: a whole-file read through the calls below pays for
// no stream.
struct StreamFile;
StreamFile* OpenStreamFile(const wchar_t* name, const wchar_t* mode, int shareFlag);
// The file's stream, made on the first call and owned by the file; null and errno when it cannot
// be made.
std::FILE* StreamOf(StreamFile* file);
// Closes the file and its stream, if one was made; FALSE when the host's close reports a
// failure (of writes it completed only then).
BOOL CloseStreamFile(StreamFile* file);
std::int64_t FileLength(const StreamFile* file);
// The length the file had when it was opened (0 after a "w" mode truncated it). No host call.
std::int64_t OpenedLength(const StreamFile* file);
// One read of up to `count` bytes at `offset`, past the stream's buffer and without moving its
// position. The count read (short at the end of the file, and rarely when a signal cut the read),
// or -1 and errno on failure.
std::int64_t ReadFileAt(const StreamFile* file, std::int64_t offset, void* buffer,
                        std::size_t count);
// A read-only view of the whole open file as long as it is now, its length in `bytes`, released
// by UnmapViewOfFile; the view outlives the file. Null and errno on failure: EINVAL for an empty
// file, which has no view.
const void* MapStreamFile(const StreamFile* file, std::size_t& bytes);

// ---- Names opened below a folder ----

// A folder held open, so that names below it are opened without walking the folder's own name
// again, and checked by the kernel as they are resolved.
struct HostFolder;
// Null and errno when the folder cannot be opened.
HostFolder* OpenHostFolder(const wchar_t* name);
void CloseHostFolder(HostFolder* folder);
// Opens `relative` below the folder as OpenStreamFile opens a name, refusing every name whose
// resolution would step out of the folder: "..", absolute names and symbolic links leading
// out, but also absolute links and ".." steps that come back in. Null and errno on failure:
// EXDEV for those, and wherever the host cannot open names this way; the caller then decides by
// the name itself.
StreamFile* OpenStreamFileBelow(const HostFolder* folder, const wchar_t* relative,
                                const wchar_t* mode, int shareFlag);
// Opens the folder `relative` below `folder` as OpenStreamFileBelow opens a file, refusing the
// same names. Null and errno on failure.
HostFolder* OpenHostFolderBelow(const HostFolder* folder, const wchar_t* relative);

// ---- Names directly in a folder held open ----
// `name` is one name of the folder's own: no link it is is followed, no '/' is allowed
// (EINVAL).

// FILE_MODE_REGULAR or FILE_MODE_DIRECTORY for what the name is, 0 for anything else (a
// symbolic link among them) and for a name that is not there.
unsigned EntryModeIn(const HostFolder* folder, const wchar_t* name);
// Creates the file, or empties the one of that name, as OpenStreamFile opens with "wb" and the
// sharing flag; a symbolic link of that name is refused (ELOOP). Null and errno on failure.
StreamFile* CreateStreamFileIn(const HostFolder* folder, const wchar_t* name, int shareFlag);
// Renames `from` over `to`, replacing it. False and errno on failure.
bool MoveFileIn(const HostFolder* folder, const wchar_t* from, const wchar_t* to);
// Removes the name (a link itself, never what it leads to). False and errno on failure.
bool RemoveFileIn(const HostFolder* folder, const wchar_t* name);

// Writes all of the bytes at the file's position, straight to the host file; only for a file
// whose stream has not been made. False and errno on failure.
bool WriteStreamFile(StreamFile* file, const void* bytes, std::size_t count);

}  // namespace win32
