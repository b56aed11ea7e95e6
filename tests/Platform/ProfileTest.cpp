#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/win32/CaseFold.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Profile.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

std::wstring Wide(const std::filesystem::path& path) { return path.wstring(); }

std::wstring Get(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                 const wchar_t* def = L"<none>") {
    wchar_t buffer[256];
    const win32::DWORD n =
        win32::GetPrivateProfileStringW(section, key, def, buffer, 256, file.c_str());
    EXPECT_EQ(n, std::wcslen(buffer));
    return std::wstring(buffer, n);
}

// Splits a packed list of zero-terminated items.
std::vector<std::wstring> Unpack(const wchar_t* buffer, win32::DWORD n) {
    std::vector<std::wstring> items;
    for (win32::DWORD pos = 0; pos < n;) {
        std::wstring item(buffer + pos);
        pos += static_cast<win32::DWORD>(item.size()) + 1;
        items.push_back(item);
    }
    return items;
}

const char* const kSample =
    "\xEF\xBB\xBF"
    "orphan=before any section\r\n"
    "[Game]\r\n"
    "  LogFile  =  game.log  \r\n"
    "; LogFile=commented\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Unbalanced=\"x'\r\n"
    "NoValue\r\n"
    "logfile=second\r\n"
    "[VIDEO]\r\n"
    "MaxFPS=30\r\n"
    "[game]\r\n"
    "Extra=from the duplicate\r\n";

TEST(Profile, GetStringFindsValuesAsWindowsDoes) {
    TempDir dir;
    const std::wstring file = Wide(dir.Write("a.ini", kSample));
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"Game", L"LogFile", L"game.log"},       // trimmed; first duplicate key wins
        {L"gAME", L"LOGFILE", L"game.log"},       // case-insensitive section and key
        {L"Game", L"Quoted", L"  spaced  "},      // one pair of quotes removed
        {L"Game", L"Single", L"x"},
        {L"Game", L"Unbalanced", L"\"x'"},
        {L"Game", L"NoValue", L"<none>"},         // a key without '=' has no value
        {L"Game", L"; LogFile", L"<none>"},       // comments are not keys
        {L"Game", L"Extra", L"<none>"},           // the first of two sections wins
        {L"Video", L"maxfps", L"30"},
        {L"Game", L"orphan", L"<none>"},          // lines before any header belong nowhere
        {L"Missing", L"LogFile", L"<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(file, c.section, c.key), c.expected) << c.section << L"/" << c.key;
    }
    EXPECT_EQ(Get(Wide(dir / "missing.ini"), L"Game", L"LogFile", L"def"), L"def");
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Get(file, L"Game", L"Nope", L"trailing   "), L"trailing");
    EXPECT_EQ(Get(file, L"Game", L"Nope", nullptr), L"");
}

TEST(Profile, GetStringTruncatesToTheBuffer) {
    TempDir dir;
    const std::wstring file = Wide(dir.Write("a.ini", "[s]\nk=abcdef\n"));
    wchar_t buffer[4] = {L'?', L'?', L'?', L'?'};
    EXPECT_EQ(win32::GetPrivateProfileStringW(L"s", L"k", L"", buffer, 4, file.c_str()), 3u);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    EXPECT_EQ(win32::GetPrivateProfileStringW(L"s", L"k", L"", buffer, 1, file.c_str()), 0u);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(Profile, SectionNamesAndLinesInFileOrder) {
    TempDir dir;
    const std::wstring file = Wide(dir.Write("a.ini", kSample));
    wchar_t buffer[256];
    win32::DWORD n = win32::GetPrivateProfileSectionNamesW(buffer, 256, file.c_str());
    EXPECT_EQ(Unpack(buffer, n), (std::vector<std::wstring>{L"Game", L"VIDEO", L"game"}));
    EXPECT_EQ(buffer[n], L'\0');

    n = win32::GetPrivateProfileSectionW(L"GAME", buffer, 256, file.c_str());
    EXPECT_EQ(Unpack(buffer, n),
              (std::vector<std::wstring>{L"LogFile=game.log", L"Quoted=\"  spaced  \"",
                                         L"Single='x'", L"Unbalanced=\"x'", L"NoValue",
                                         L"logfile=second"}));

    // Too small a buffer: cut, still double-terminated, and size - 2 comes back.
    n = win32::GetPrivateProfileSectionNamesW(buffer, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::wstring(buffer), L"Game");
    EXPECT_EQ(buffer[6], L'\0');
    EXPECT_EQ(buffer[7], L'\0');

    EXPECT_EQ(win32::GetPrivateProfileSectionNamesW(buffer, 256, Wide(dir / "no.ini").c_str()),
              0u);
    EXPECT_EQ(win32::GetPrivateProfileSectionW(L"Missing", buffer, 256, file.c_str()), 0u);
}

TEST(Profile, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    TempDir dir;
    const std::string original =
        "\xEF\xBB\xBF; settings\r\n[Game]\r\nLogFile=old.log ; note\r\n\r\n"
        "; video\r\n[Video]\r\nVSync=1\r\n\r\n[Last]\r\nA=1";
    const auto path = dir.Write("a.ini", original);
    const std::wstring file = Wide(path);

    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"game", L"LOGFILE", L"new.log", file.c_str()));
    EXPECT_EQ(ReadFileBytes(path),
              "\xEF\xBB\xBF; settings\r\n[Game]\r\nLogFile=new.log\r\n\r\n"
              "; video\r\n[Video]\r\nVSync=1\r\n\r\n[Last]\r\nA=1");

    // A new key goes after the section's last key; a new section at the end; the file's own
    // line ends are used, also after a last line that had none.
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"Video", L"MaxFPS", L"30", file.c_str()));
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"Last", L"B", L"2", file.c_str()));
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"Network", L"HostAddr", L"h", file.c_str()));
    EXPECT_EQ(ReadFileBytes(path),
              "\xEF\xBB\xBF; settings\r\n[Game]\r\nLogFile=new.log\r\n\r\n"
              "; video\r\n[Video]\r\nVSync=1\r\nMaxFPS=30\r\n\r\n[Last]\r\nA=1\r\nB=2\r\n"
              "\r\n[Network]\r\nHostAddr=h\r\n");
    EXPECT_EQ(Get(file, L"Video", L"MaxFPS"), L"30");

    // A null value removes the key, a null key the section.
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"Last", L"A", nullptr, file.c_str()));
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"Video", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(ReadFileBytes(path),
              "\xEF\xBB\xBF; settings\r\n[Game]\r\nLogFile=new.log\r\n\r\n"
              "; video\r\n[Last]\r\nB=2\r\n\r\n[Network]\r\nHostAddr=h\r\n");

    // Nothing but the target is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Profile, WriteCreatesTheFileAndNeverTruncatesTheOldOne) {
    TempDir dir;
    const auto path = dir / "new.ini";
    ASSERT_TRUE(
        win32::WritePrivateProfileStringW(L"PlayerProfile", L"Name", L"Anna", Wide(path).c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[PlayerProfile]\r\nName=Anna\r\n");

    // The new content arrives by rename: a second link to the old file keeps the old bytes.
    const auto link = dir / "old.ini";
    std::filesystem::create_hard_link(path, link);
    ASSERT_TRUE(
        win32::WritePrivateProfileStringW(L"PlayerProfile", L"Name", L"Boris", Wide(path).c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[PlayerProfile]\r\nName=Boris\r\n");
    EXPECT_EQ(ReadFileBytes(link), "[PlayerProfile]\r\nName=Anna\r\n");
}

TEST(Profile, WriteFailuresLeaveTheFileAlone) {
    TempDir dir;
    const auto path = dir.Write("a.ini", "[s]\nk=v\n");
    const std::wstring file = Wide(path);
    // A line break would forge lines of its own.
    EXPECT_FALSE(win32::WritePrivateProfileStringW(L"s", L"k", L"x\n[Mounts]\nm=!/", file.c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(win32::WritePrivateProfileStringW(L"s\r", L"k", L"x", file.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[s]\nk=v\n");

    EXPECT_FALSE(
        win32::WritePrivateProfileStringW(L"s", L"k", L"v", Wide(dir / "no/such/a.ini").c_str()));
    EXPECT_NE(win32::GetLastError(), win32::ERROR_SUCCESS);
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_FALSE(
        win32::WritePrivateProfileStringW(L"s", L"k", L"v", Wide(dir / "folder.ini").c_str()));
}

TEST(Profile, RelativeNamesResolveAgainstTheWorkingDirectory) {
    TempDir dir;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"s", L"k", L"\u00e9t\u00e9", L"rel.ini"));
    EXPECT_EQ(ReadFileBytes(dir / "rel.ini"), "[s]\r\nk=\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(Get(L"rel.ini", L"S", L"K"), L"\u00e9t\u00e9");
}

// Reads answer from the file parsed once, yet see every change on disk: a new size, a new
// modification time, another file renamed over it, and writes through the service itself.
TEST(Profile, ReadsSeeEveryChangeOnDisk) {
    TempDir dir;
    const std::filesystem::path path = dir / "live.ini";
    const std::wstring file = Wide(path);
    EXPECT_EQ(Get(file, L"s", L"k"), L"<none>");  // missing, then made

    dir.Write("live.ini", "[s]\nk=one\n");
    EXPECT_EQ(Get(file, L"s", L"k"), L"one");
    EXPECT_EQ(Get(file, L"S", L"K"), L"one");

    dir.Write("live.ini", "[s]\nk=three\n");  // in place, longer
    EXPECT_EQ(Get(file, L"s", L"k"), L"three");

    // In place and as long: only the modification time tells, set apart here so that a coarse
    // clock cannot hide it.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    dir.Write("live.ini", "[s]\nk=eight\n");
    const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 7, before.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(Get(file, L"s", L"k"), L"eight");

    // Another file of the same size and times renamed over it.
    struct stat now {};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    const std::filesystem::path other = dir.Write("other.ini", "[s]\nk=seven\n");
    const timespec same[2] = {now.st_atim, now.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), same, 0), 0);
    std::filesystem::rename(other, path);
    EXPECT_EQ(Get(file, L"s", L"k"), L"seven");

    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"s", L"k", L"written", file.c_str()));
    EXPECT_EQ(Get(file, L"s", L"k"), L"written");
    ASSERT_TRUE(win32::WritePrivateProfileStringW(L"t", L"n", L"1", file.c_str()));
    wchar_t buffer[64];
    const win32::DWORD n = win32::GetPrivateProfileSectionNamesW(buffer, 64, file.c_str());
    EXPECT_EQ(Unpack(buffer, n), (std::vector<std::wstring>{L"s", L"t"}));

    std::filesystem::remove(path);
    EXPECT_EQ(Get(file, L"s", L"k"), L"<none>");
}

// Reads that go back and forth between files with the same sections answer from each file's
// own text, a section one of them lacks included.
TEST(Profile, ReadsOfSeveralFilesKeepToTheirOwnFile) {
    TempDir dir;
    const std::wstring first = Wide(dir.Write("first.ini", "[s]\nk=1\n[only]\nk=a\n"));
    const std::wstring second = Wide(dir.Write("second.ini", "[S]\nk=2\n"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Get(first, L"s", L"k"), L"1");
        EXPECT_EQ(Get(second, L"s", L"k"), L"2");
        EXPECT_EQ(Get(first, L"only", L"k"), L"a");
        EXPECT_EQ(Get(second, L"only", L"k"), L"<none>");
    }
    dir.Write("second.ini", "[only]\nk=b\n[s]\nk=22\n");
    EXPECT_EQ(Get(second, L"only", L"k"), L"b");
    EXPECT_EQ(Get(second, L"s", L"k"), L"22");
    EXPECT_EQ(Get(first, L"s", L"k"), L"1");
}

// Every key of a file of many sections, read one call at a time, as the settings readers do.
TEST(Profile, EveryKeyOfALargeFile) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "[Section" + std::to_string(i) + "]\nA=" + std::to_string(i) + "\nB=x" +
                std::to_string(i) + "\n";
    }
    text += "[section7]\nA=duplicate\n";
    const std::wstring file = Wide(dir.Write("large.ini", text));
    bool all = true;
    for (int i = 0; i < 2000; ++i) {
        const std::wstring section = L"SECTION" + std::to_wstring(i);
        all = all && Get(file, section.c_str(), L"a") == std::to_wstring(i) &&
              Get(file, section.c_str(), L"B") == L"x" + std::to_wstring(i) &&
              Get(file, section.c_str(), L"C") == L"<none>";
    }
    EXPECT_TRUE(all);
    EXPECT_EQ(Get(file, L"Section7", L"A"), L"7");
}

TEST(CaseFold, FoldsLettersOfTheSupportedScripts) {
    EXPECT_EQ(win32::CompareFolded(L"VIDEO", L"video"), 0);
    EXPECT_EQ(win32::CompareFolded(L"\u0416\u00c9\u0100\u0391", L"\u0436\u00e9\u0101\u03b1"), 0);
    EXPECT_EQ(win32::CompareFolded(L"abc", L"abcd"), -1);
    EXPECT_EQ(win32::CompareFolded(L"abd", L"ABC"), 1);
    EXPECT_EQ(win32::FoldCase(L'\u00d7'), L'\u00d7');  // the multiplication sign has no case
}

}  // namespace
