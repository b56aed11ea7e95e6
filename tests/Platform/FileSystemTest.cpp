/*
 * Checks the win32 file calls against real files in a temporary folder made anew by each test that
 * needs one. The tests cover folder search, removal, mapping, sharing between open files, reads at
 * an offset beside a stream, and names confined below a folder. Much of the checking is of
 * failures, reported through errno by the calls with C runtime names and through GetLastError by
 * the handle calls. Sharing lasts as long as a file is open, so the order of opens and closes is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Returns a temporary string, so W(...).c_str() is valid until the end of the full expression that
// makes the call. Keep the string itself in a variable, as the sharing tests do, when the name is
// needed longer.
std::wstring W(const fs::path& p) { return p.wstring(); }

// Gathers name and attributes of each entry in the order the search yields them. A search that
// cannot start gives an empty list, the same as one with no match, so tests of the error call
// FindFirstFileW directly.
std::vector<std::pair<std::wstring, win32::DWORD>> Find(const std::wstring& pattern) {
    std::vector<std::pair<std::wstring, win32::DWORD>> found;
    win32::WIN32_FIND_DATAW data;
    win32::HANDLE h = win32::FindFirstFileW(pattern.c_str(), &data);
    if (h == win32::INVALID_HANDLE_VALUE) {
        return found;
    }
    // The first call has already filled data with an entry, so it is stored before asking for the
    // next one. A plain while loop would lose that first entry.
    do {
        found.emplace_back(data.cFileName, data.dwFileAttributes);
    } while (win32::FindNextFileW(h, &data));
    win32::FindClose(h);
    return found;
}

TEST(FileSystem, FolderSearchFindsDotEntriesWildcardsAndLinks) {
    testsupport::TempDir dir;
    dir.Write("b.txt", "b");
    dir.Write("A.dat", "a");
    dir.Write(".hidden", "h");
    fs::create_directory(dir / "sub");
    fs::create_directory_symlink(dir / "sub", dir / "link");

    // The names are compared as an ordered list, so the search must yield them sorted: '.' comes
    // before 'A', and 'A' before 'b'. The pattern "*.*" must also match names without a dot, here
    // link and sub.
    const auto all = Find(W(dir.Path()) + L"/*.*");
    std::vector<std::wstring> names;
    for (const auto& [name, attributes] : all) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L".hidden", L"A.dat", L"b.txt",
                                                L"link", L"sub"}));
    for (const auto& [name, attributes] : all) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const bool folder = name == L"." || name == L".." || name == L"sub" || name == L"link";
        EXPECT_EQ((attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0, folder);
        // The link to a folder carries both the folder and the reparse point attribute, while sub
        // carries the folder one alone. A walker can tell them apart by that and avoid following
        // links.
        EXPECT_EQ((attributes & win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0, name == L"link");
        EXPECT_EQ((attributes & win32::FILE_ATTRIBUTE_HIDDEN) != 0, name[0] == L'.');
    }

    // Matching ignores case: "*.TXT" finds b.txt. In "?.dat" the question mark stands for the
    // single character 'A', so A.dat is the one match.
    EXPECT_EQ(Find(W(dir.Path()) + L"/*.TXT").size(), 1u);
    EXPECT_EQ(Find(W(dir.Path()) + L"/?.dat").size(), 1u);
    // Searching inside a missing folder or a file finds nothing.
    win32::WIN32_FIND_DATAW data;
    EXPECT_EQ(win32::FindFirstFileW((W(dir.Path()) + L"/missing/*").c_str(), &data),
              win32::INVALID_HANDLE_VALUE);
    // The error codes here are errno values widened to DWORD, not Windows error numbers, so
    // callers have to compare with ENOENT and its like.
    EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(ENOENT));
    EXPECT_EQ(win32::FindFirstFileW((W(dir.Path()) + L"/b.txt/*").c_str(), &data),
              win32::INVALID_HANDLE_VALUE);
}

TEST(FileSystem, DriveListIsTheSingleRoot) {
    wchar_t buffer[8];
    // Too small a buffer returns the size needed with the closing null counted: '/', its null and
    // the list's null make 3. A call that fits returns the length without that last null, 2. The
    // second null at index 2 marks the end of the list.
    EXPECT_EQ(win32::GetLogicalDriveStringsW(2, buffer), 3u);
    ASSERT_EQ(win32::GetLogicalDriveStringsW(8, buffer), 2u);
    EXPECT_EQ(std::wstring(buffer), L"/");
    EXPECT_EQ(buffer[2], L'\0');
}

TEST(FileSystem, RemovalRefusesFoldersAndReadOnlyFiles) {
    testsupport::TempDir dir;
    const fs::path file = dir.Write("f", "x");
    const fs::path locked = dir.Write("locked", "x");
    // Leaves the owner no write permission. POSIX unlink looks at the permissions of the folder
    // and not of the file, so the EACCES expected below has to come from a check that _wremove
    // makes itself.
    fs::permissions(locked, fs::perms::owner_read);
    fs::create_directory(dir / "folder");

    EXPECT_EQ(win32::_wremove(W(dir / "folder").c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(win32::_wremove(W(locked).c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(win32::_wremove(W(dir / "missing").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(win32::_wremove(W(file).c_str()), 0);
    EXPECT_FALSE(fs::exists(file));
    // The folder that _wremove refused goes through _wrmdir, which also shows that the refused
    // call left it in place.
    EXPECT_EQ(win32::_wrmdir(W(dir / "folder").c_str()), 0);
}

TEST(FileSystem, MappingReadsWholeFilesButNotEmptyOnes) {
    testsupport::TempDir dir;
    const fs::path file = dir.Write("data", "mapped bytes");
    const fs::path empty = dir.Write("empty", "");

    win32::HANDLE h = win32::CreateFileW(W(file).c_str(), win32::GENERIC_READ,
                                         win32::FILE_SHARE_READ, nullptr, win32::OPEN_EXISTING,
                                         0, nullptr);
    ASSERT_NE(h, win32::INVALID_HANDLE_VALUE);
    // Zero for both size halves asks for a mapping as long as the file, and a zero byte count in
    // MapViewOfFile asks for everything up to its end.
    win32::HANDLE m = win32::CreateFileMappingW(h, nullptr, win32::PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    win32::CloseHandle(h);  // the mapping keeps the file
    const char* view = static_cast<const char*>(win32::MapViewOfFile(m, win32::FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // The length is passed because mapped bytes carry no terminating null of their own; "mapped
    // bytes" is 12 characters.
    EXPECT_EQ(std::string(view, 12), "mapped bytes");
    EXPECT_TRUE(win32::UnmapViewOfFile(view));
    win32::CloseHandle(m);

    h = win32::CreateFileW(W(empty).c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                           win32::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, win32::INVALID_HANDLE_VALUE);
    // A mapping of zero length cannot be made, so the empty file opens but fails at this step.
    // Note that failure is nullptr here, whereas CreateFileW reports it with INVALID_HANDLE_VALUE.
    EXPECT_EQ(win32::CreateFileMappingW(h, nullptr, win32::PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(EINVAL));
    win32::CloseHandle(h);

    // An open stream file maps the same way, and its view outlives it.
    win32::StreamFile* stream = win32::OpenStreamFile(W(file).c_str(), L"rb", win32::SH_DENYWR);
    ASSERT_NE(stream, nullptr);
    std::size_t bytes = 0;
    // The call hands back the mapped length through bytes. The stream file is closed before the
    // view is read, so the view must not depend on it, and it needs its own UnmapViewOfFile.
    view = static_cast<const char*>(win32::MapStreamFile(stream, bytes));
    win32::CloseStreamFile(stream);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, bytes), "mapped bytes");
    EXPECT_TRUE(win32::UnmapViewOfFile(view));
    stream = win32::OpenStreamFile(W(empty).c_str(), L"rb", win32::SH_DENYWR);
    ASSERT_NE(stream, nullptr);
    // Cleared so that the EINVAL seen below must come from MapStreamFile and not from an earlier
    // call.
    errno = 0;
    EXPECT_EQ(win32::MapStreamFile(stream, bytes), nullptr);
    EXPECT_EQ(errno, EINVAL);
    win32::CloseStreamFile(stream);

    EXPECT_EQ(win32::CreateFileW(W(dir / "missing").c_str(), win32::GENERIC_READ, 0, nullptr,
                                 win32::OPEN_EXISTING, 0, nullptr),
              win32::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(ENOENT));
}

TEST(FileSystem, SharingFlagsRefuseConflictingOpens) {
    testsupport::TempDir dir;
    const std::wstring name = W(dir.Write("shared", "0123456789"));

    // One pair of opens of the same file, the first still open while the second is tried. Both
    // directions count: the first's sharing may deny what the second wants to do, and the second's
    // sharing may deny what the first is already doing.
    struct Case {
        const wchar_t* firstMode;
        int firstShare;
        const wchar_t* secondMode;
        int secondShare;
        bool secondOpens;
    };
    // For example, a reader with SH_DENYWR admits another "rb" but refuses "r+b", since that could
    // write. The last row opens with "wb" and truncates the file, which is why the text is written
    // again after the loop.
    const Case cases[] = {
        {L"rb", win32::SH_DENYNO, L"rb", win32::SH_DENYNO, true},
        {L"rb", win32::SH_DENYNO, L"r+b", win32::SH_DENYNO, true},
        {L"rb", win32::SH_DENYWR, L"rb", win32::SH_DENYNO, true},
        {L"rb", win32::SH_DENYWR, L"r+b", win32::SH_DENYNO, false},
        {L"rb", win32::SH_DENYRD, L"rb", win32::SH_DENYNO, false},
        {L"r+b", win32::SH_DENYNO, L"rb", win32::SH_DENYWR, false},  // would deny the writer
        {L"rb", win32::SH_DENYRW, L"rb", win32::SH_DENYNO, false},
        {L"r+b", win32::SH_DENYNO, L"wb", win32::SH_DENYNO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.firstMode) << c.firstShare << " "
                                        << std::wstring(c.secondMode) << c.secondShare);
        std::FILE* first = win32::_wfsopen(name.c_str(), c.firstMode, c.firstShare);
        ASSERT_NE(first, nullptr);
        std::FILE* second = win32::_wfsopen(name.c_str(), c.secondMode, c.secondShare);
        EXPECT_EQ(second != nullptr, c.secondOpens);
        if (second) {
            std::fclose(second);
        } else {
            EXPECT_EQ(errno, EACCES);
        }
        // Closing the first file ends its sharing, so the next row starts with nothing held.
        std::fclose(first);
    }
    // A refused "wb" leaves the file alone; closing releases the sharing.
    dir.Write("shared", "0123456789");
    std::FILE* reader = win32::_wfsopen(name.c_str(), L"rb", win32::SH_DENYWR);
    EXPECT_EQ(win32::_wfsopen(name.c_str(), L"wb", win32::SH_DENYNO), nullptr);
    // The sharing has to be checked before the file is truncated. Had the refused "wb" emptied it
    // first, this would read 0 instead of 10.
    EXPECT_EQ(win32::FileLength(reader), 10);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, reader), 3u);
    EXPECT_STREQ(buffer, "012");
    std::fclose(reader);
    std::FILE* writer = win32::_wfsopen(name.c_str(), L"wb", win32::SH_DENYNO);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(win32::FileLength(writer), 0);
    std::fclose(writer);

    // Folders are not files to open.
    EXPECT_EQ(win32::_wfsopen(W(dir.Path()).c_str(), L"rb", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EACCES);
}

// A stream file can be read at any offset without a stream, and StreamOf makes the stream on
// request and then returns the same one. The two kinds of read keep separate positions.
TEST(FileSystem, StreamFilesReadPastTheirStreamAndMakeItOnlyWhenAsked) {
    testsupport::TempDir dir;
    const std::wstring name = W(dir.Write("grows", "0123456789"));
    win32::StreamFile* file = win32::OpenStreamFile(name.c_str(), L"rb", win32::SH_DENYWR);
    ASSERT_NE(file, nullptr);
    // The sharing holds from the open on, with or without a stream.
    EXPECT_EQ(win32::_wfsopen(name.c_str(), L"ab", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EACCES);
    char whole[16] = {};
    // Asks for 16 bytes and gets the 10 that exist, so a short count means the end of the file and
    // not an error. The zeros left in the buffer end the string.
    EXPECT_EQ(win32::ReadFileAt(file, 0, whole, sizeof whole), 10);
    EXPECT_STREQ(whole, "0123456789");
    std::FILE* stream = win32::StreamOf(file);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(win32::StreamOf(file), stream);
    char first[3] = {};
    ASSERT_EQ(std::fread(first, 1, 2, stream), 2u);
    EXPECT_STREQ(first, "01");
    // The test does not fclose the stream from StreamOf; closing the stream file is the one close
    // it makes.
    EXPECT_TRUE(win32::CloseStreamFile(file));

    file = win32::OpenStreamFile(name.c_str(), L"rb", win32::SH_DENYNO);
    ASSERT_NE(file, nullptr);
    std::FILE* appender = win32::_wfsopen(name.c_str(), L"ab", win32::SH_DENYNO);
    ASSERT_NE(appender, nullptr);
    ASSERT_EQ(std::fwrite("ab", 1, 2, appender), 2u);
    std::fclose(appender);
    // OpenedLength keeps the length found at the open, 10, while FileLength follows the file as
    // the appender adds two bytes, 12. The read at offset 9 spans the old end and gets '9', 'a'
    // and 'b'.
    EXPECT_EQ(win32::OpenedLength(file), 10);
    EXPECT_EQ(win32::FileLength(file), 12);
    char tail[4] = {};
    EXPECT_EQ(win32::ReadFileAt(file, 9, tail, 3), 3);
    EXPECT_STREQ(tail, "9ab");
    // A read past the stream leaves the stream where it stood.
    char next[3] = {};
    EXPECT_EQ(std::fread(next, 1, 2, win32::StreamOf(file)), 2u);
    EXPECT_STREQ(next, "01");
    EXPECT_TRUE(win32::CloseStreamFile(file));

    // Closing a file whose stream was never made releases its sharing too.
    file = win32::OpenStreamFile(name.c_str(), L"wb", win32::SH_DENYRW);
    ASSERT_NE(file, nullptr);
    // The length is taken after "wb" has truncated the file, so the 12 bytes from before do not
    // show.
    EXPECT_EQ(win32::OpenedLength(file), 0);
    EXPECT_EQ(win32::_wfsopen(name.c_str(), L"rb", win32::SH_DENYNO), nullptr);
    EXPECT_TRUE(win32::CloseStreamFile(file));
    std::FILE* reader = win32::_wfsopen(name.c_str(), L"rb", win32::SH_DENYNO);
    EXPECT_NE(reader, nullptr);
    std::fclose(reader);
}

// Names opened below a folder never reach the host outside it: every step out, even one that
// comes back in, fails with EXDEV before anything is opened, and those that stay below open as
// OpenStreamFile opens them, sharing included.
TEST(FileSystem, NamesBelowAFolderStayInside) {
    // Inside the mount folder, "in" is a link that stays below it. The links out.txt, around and
    // dangling.txt climb out with "..", and absolute.txt names its target by a full path.
    testsupport::TempDir dir;
    dir.Write("outside.txt", "outside");
    dir.Write("mount/inside/file.txt", "inside");
    fs::create_directory_symlink("inside", dir / "mount/in");
    fs::create_symlink("../outside.txt", dir / "mount/out.txt");
    fs::create_symlink(dir / "mount/inside/file.txt", dir / "mount/absolute.txt");
    fs::create_directory_symlink("../mount/inside", dir / "mount/around");
    fs::create_symlink("../missing.txt", dir / "mount/dangling.txt");
    win32::HostFolder* folder = win32::OpenHostFolder(W(dir / "mount").c_str());
    ASSERT_NE(folder, nullptr);

    // The target of absolute.txt and the file reached through around both lie inside, yet both are
    // refused, because the way there leaves the folder. dangling.txt must give EXDEV and not
    // ENOENT: the step out is noticed before the missing target is.
    for (const wchar_t* name : {L"../outside.txt", L"out.txt", L"absolute.txt", L"around/file.txt",
                                L"inside/../../outside.txt", L"dangling.txt"}) {
        SCOPED_TRACE(testing::Message() << name);
        errno = 0;
        EXPECT_EQ(win32::OpenStreamFileBelow(folder, name, L"rb", win32::SH_DENYNO), nullptr);
        EXPECT_EQ(errno, EXDEV);
    }
    const std::wstring outside = W(dir / "outside.txt");
    EXPECT_EQ(win32::OpenStreamFileBelow(folder, outside.c_str(), L"rb", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EXDEV);
    // Writing makes nothing outside either.
    EXPECT_EQ(win32::OpenStreamFileBelow(folder, L"dangling.txt", L"wb", win32::SH_DENYNO), nullptr);
    // Following the link with "wb" would have created missing.txt beside the mount folder, so its
    // absence shows the open stopped in time.
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
    EXPECT_EQ(win32::OpenStreamFileBelow(folder, L"inside/none.txt", L"rb", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(win32::OpenStreamFileBelow(folder, L"inside", L"rb", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EACCES);

    // In the last name the link is followed first: "in" leads to inside, whose parent is the mount
    // folder, so ".." does not climb above it and the name is allowed.
    for (const wchar_t* name : {L"inside/file.txt", L"in/file.txt", L"in/../inside/file.txt"}) {
        SCOPED_TRACE(testing::Message() << name);
        win32::StreamFile* file = win32::OpenStreamFileBelow(folder, name, L"rb", win32::SH_DENYWR);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(win32::OpenedLength(file), 6);
        char bytes[8] = {};
        EXPECT_EQ(win32::ReadFileAt(file, 0, bytes, sizeof bytes), 6);
        EXPECT_STREQ(bytes, "inside");
        // Its sharing binds the opens by name, and theirs bind it.
        const std::wstring host = W(dir / "mount/inside/file.txt");
        // Sharing goes with the file and not with the name used. A file opened as "in/file.txt"
        // with SH_DENYWR therefore refuses an append through its full host path as well as a write
        // through the folder.
        EXPECT_EQ(win32::_wfsopen(host.c_str(), L"ab", win32::SH_DENYNO), nullptr);
        EXPECT_EQ(win32::OpenStreamFileBelow(folder, name, L"r+b", win32::SH_DENYNO), nullptr);
        EXPECT_EQ(errno, EACCES);
        EXPECT_TRUE(win32::CloseStreamFile(file));
    }
    // "x" alone is not a valid open mode, and it is reported as EINVAL although the file exists
    // and could be read.
    EXPECT_EQ(win32::OpenStreamFileBelow(folder, L"inside/file.txt", L"x", win32::SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EINVAL);
    win32::CloseHostFolder(folder);
    // A regular file cannot serve as the folder that names are resolved below.
    EXPECT_EQ(win32::OpenHostFolder(W(dir / "outside.txt").c_str()), nullptr);
}

TEST(FileSystem, NamesWithCharactersOutsideUnicodeNameNoHostFile) {
    // A wide character that is no code point must not turn into a separator or a dot: the low
    // byte of each of these is '/' or '.'.
    testsupport::TempDir dir;
    dir.Write("a/x", "inside");
    // These values need a wchar_t of 32 bits and lie far above 0x10FFFF, the last Unicode code
    // point. Cut to one byte, 0xFFFFFF2F would become 0x2F, the slash.
    const wchar_t slash = static_cast<wchar_t>(0xFFFFFF2F);
    const wchar_t dot = static_cast<wchar_t>(0xFFFFFF2E);
    // If the slash were cut to a byte, this name would reach the file a/x written above and the
    // open would succeed, so the file has to exist for the test to mean anything.
    const std::wstring sneaky = W(dir.Path()) + L"/a" + slash + L"x";
    EXPECT_EQ(win32::_wfsopen(sneaky.c_str(), L"rb", win32::SH_DENYNO), nullptr);
    win32::FileStatus status;
    EXPECT_NE(win32::_wstat64(sneaky.c_str(), &status), 0);
    // Cut to bytes, this would end in "/a/..", which is the temporary folder itself, and the
    // status call would succeed.
    const std::wstring up = W(dir.Path()) + L"/a/" + dot + dot;
    EXPECT_NE(win32::_wstat64(up.c_str(), &status), 0);
    EXPECT_EQ(win32::CreateFileW(sneaky.c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ,
                                 nullptr, win32::OPEN_EXISTING, 0, nullptr),
              win32::INVALID_HANDLE_VALUE);
}

}  // namespace
