#include "Platform/win32/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/win32/CaseFold.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Utf8.h"

namespace win32 {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::wstring_view kBlanks = L" \t\r\n\v\f";

std::wstring_view Trim(std::wstring_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// One line of the file as it was read: its bytes and its own line end ("\r\n", "\n" or none
// for a last line without one), so that untouched lines are written back unchanged.
struct RawLine {
    std::string text;
    std::string end;
};

enum class LineKind { Blank, Comment, Section, Entry };

struct LineInfo {
    LineKind kind = LineKind::Blank;
    std::wstring name;   // section name or key
    std::wstring value;  // entries only
    bool hasValue = false;
};

struct Range {
    size_t header;
    size_t end;
    // The section's keys, when the range came from a profile's index.
    const std::unordered_map<std::wstring, size_t>* keys = nullptr;
};

struct Profile {
    bool exists = false;
    bool bom = false;
    mode_t mode = 0;
    std::vector<RawLine> lines;
    std::vector<LineInfo> info;
    // By folded name: the first section of each name, and the first entry of each key in it.
    // Built for the profiles the readers keep; a profile being changed goes without.
    struct IndexedSection {
        Range range;
        std::unordered_map<std::wstring, size_t> keys;
    };
    std::unordered_map<std::wstring, IndexedSection> index;
    bool indexed = false;
    std::uint64_t serial = 0;  // tells indexed profiles apart, never reused

    // The line end used for new lines: the file's own, CR LF for a new file.
    std::string Eol() const {
        for (const RawLine& line : lines) {
            if (!line.end.empty()) {
                return line.end;
            }
        }
        return "\r\n";
    }
};

LineInfo Classify(const std::string& raw) {
    const std::wstring wide = Utf8ToWideLossy(raw);
    const std::wstring_view text = Trim(wide);
    LineInfo info;
    if (text.empty()) {
        return info;
    }
    if (text.front() == L';') {
        info.kind = LineKind::Comment;
        return info;
    }
    if (text.front() == L'[') {
        info.kind = LineKind::Section;
        const size_t close = text.rfind(L']');
        const std::wstring_view name =
            close == std::wstring_view::npos ? text.substr(1) : text.substr(1, close - 1);
        info.name = Trim(name);
        return info;
    }
    info.kind = LineKind::Entry;
    const size_t equals = text.find(L'=');
    if (equals == std::wstring_view::npos) {
        info.name = text;
        return info;
    }
    info.name = Trim(text.substr(0, equals));
    info.value = Trim(text.substr(equals + 1));
    info.hasValue = true;
    return info;
}

bool HostName(const wchar_t* fileName, std::string& out) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!WideToUtf8(fileName, out)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return true;
}

// A missing file (or folder) loads as an empty profile; any other failure returns false with
// the last error set.
bool Load(const std::string& host, Profile& profile, struct stat* stamp = nullptr) {
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return true;
        }
        SetLastError(static_cast<DWORD>(errno));
        return false;
    }
    struct stat st {};
    std::string bytes;
    int error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else {
        char chunk[8192];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = errno;
            }
            if (n <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (error != 0) {
        SetLastError(static_cast<DWORD>(error));
        return false;
    }
    profile.exists = true;
    profile.mode = st.st_mode & 07777;
    if (stamp != nullptr) {
        *stamp = st;
    }
    std::string_view rest(bytes);
    if (rest.substr(0, kBom.size()) == kBom) {
        profile.bom = true;
        rest.remove_prefix(kBom.size());
    }
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        RawLine line;
        if (lf == std::string_view::npos) {
            line.text = rest;
            rest = {};
        } else {
            line.text = rest.substr(0, lf);
            line.end = "\n";
            rest.remove_prefix(lf + 1);
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        profile.lines.push_back(std::move(line));
    }
    for (const RawLine& line : profile.lines) {
        profile.info.push_back(Classify(line.text));
    }
    return true;
}

std::wstring Folded(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

// As Folded, into storage kept for the lookups of this thread, so that a lookup does not
// allocate; valid until the next call.
const std::wstring& FoldedForLookup(std::wstring_view text) {
    static thread_local std::wstring folded;
    folded.assign(text);
    for (wchar_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

void BuildIndex(Profile& profile) {
    Profile::IndexedSection* current = nullptr;
    for (size_t i = 0; i < profile.info.size(); ++i) {
        const LineInfo& info = profile.info[i];
        if (info.kind == LineKind::Section) {
            const auto [entry, made] = profile.index.try_emplace(Folded(info.name));
            current = made ? &entry->second : nullptr;
            if (current != nullptr) {
                current->range = Range{i, i + 1};
            }
        } else if (current != nullptr) {
            current->range.end = i + 1;
            if (info.kind == LineKind::Entry) {
                current->keys.try_emplace(Folded(info.name), i);
            }
        }
    }
    static std::atomic<std::uint64_t> serials{0};
    profile.serial = ++serials;
    profile.indexed = true;
}

// What tells two states of a file apart: its identity, size and times.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The parsed profiles of the files read lately, so that reading every key of a file parses it
// once. An entry serves while a stat of the file matches the one taken when it was read;
// writes through this service drop it. A few files at a time are kept.
class ProfileCache {
public:
    // The profile of `host` as it is on disk now (empty for a missing file); null with the last
    // error set when it cannot be read.
    std::shared_ptr<const Profile> Get(const std::string& host) {
        struct stat now {};
        if (stat(host.c_str(), &now) == 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto entry = m_entries.find(host);
            if (entry != m_entries.end() && SameFile(entry->second.stamp, now)) {
                return entry->second.profile;
            }
        }
        auto profile = std::make_shared<Profile>();
        struct stat loaded {};
        if (!Load(host, *profile, &loaded)) {
            return nullptr;
        }
        BuildIndex(*profile);
        if (profile->exists) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_entries.size() >= kFiles && m_entries.count(host) == 0) {
                m_entries.erase(m_entries.begin());
            }
            m_entries[host] = Entry{loaded, profile};
        }
        return profile;
    }

    void Forget(const std::string& host) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.erase(host);
    }

private:
    static constexpr size_t kFiles = 16;

    struct Entry {
        struct stat stamp;
        std::shared_ptr<const Profile> profile;
    };

    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

// Never destroyed: settings may be read by the exit routines of other statics.
ProfileCache& Cache() {
    static auto* cache = new ProfileCache;
    return *cache;
}

// The profile a reader answers from; null with the last error set. A reader asks for one file
// many times in a row: its host name is kept from one call to the next.
std::shared_ptr<const Profile> Read(const wchar_t* fileName) {
    static thread_local std::wstring lastName;
    static thread_local std::string lastHost;
    if (fileName == nullptr || *fileName == 0 || lastHost.empty() || lastName != fileName) {
        lastName.clear();
        lastHost.clear();
        std::string host;
        if (!HostName(fileName, host)) {
            return nullptr;
        }
        lastName = fileName;
        lastHost = std::move(host);
    }
    return Cache().Get(lastHost);
}

std::optional<Range> FindSection(const Profile& profile, std::wstring_view name) {
    if (profile.indexed) {
        // Readers ask one section for key after key: this thread's last answer is kept, for the
        // very profile and the very text asked.
        struct Last {
            std::uint64_t serial = 0;
            std::wstring name;
            std::optional<Range> range;
        };
        static thread_local Last last;
        if (last.serial == profile.serial && last.name == name) {
            return last.range;
        }
        const auto found = profile.index.find(FoldedForLookup(name));
        std::optional<Range> range;
        if (found != profile.index.end()) {
            range = found->second.range;
            range->keys = &found->second.keys;
        }
        last.serial = profile.serial;
        last.name.assign(name);
        last.range = range;
        return range;
    }
    for (size_t i = 0; i < profile.info.size(); ++i) {
        const LineInfo& info = profile.info[i];
        if (info.kind == LineKind::Section && CompareFolded(info.name, name) == 0) {
            size_t end = i + 1;
            while (end < profile.info.size() && profile.info[end].kind != LineKind::Section) {
                ++end;
            }
            return Range{i, end};
        }
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const Profile& profile, const Range& range, std::wstring_view key) {
    if (range.keys != nullptr) {
        const auto found = range.keys->find(FoldedForLookup(key));
        return found == range.keys->end() ? std::nullopt : std::optional<size_t>(found->second);
    }
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const LineInfo& info = profile.info[i];
        if (info.kind == LineKind::Entry && CompareFolded(info.name, key) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

void InsertLine(Profile& profile, size_t at, const std::wstring& text) {
    const std::string eol = profile.Eol();
    if (at > 0 && profile.lines[at - 1].end.empty()) {
        profile.lines[at - 1].end = eol;
    }
    profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(at),
                         RawLine{WideToUtf8Lossy(text), eol});
    profile.info.insert(profile.info.begin() + static_cast<std::ptrdiff_t>(at),
                        Classify(profile.lines[at].text));
}

void EraseLines(Profile& profile, size_t first, size_t last) {
    profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(first),
                        profile.lines.begin() + static_cast<std::ptrdiff_t>(last));
    profile.info.erase(profile.info.begin() + static_cast<std::ptrdiff_t>(first),
                       profile.info.begin() + static_cast<std::ptrdiff_t>(last));
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the profile to a fresh file beside the target and renames it over the target, so that
// a failed write never leaves a truncated file behind.
bool Save(const std::string& host, const Profile& profile) {
    std::string bytes;
    if (profile.bom) {
        bytes += kBom;
    }
    for (const RawLine& line : profile.lines) {
        bytes += line.text;
        bytes += line.end;
    }
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = host + ".~" + std::to_string(getpid()) + "." + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return false;
    }
    bool ok = !profile.exists || fchmod(fd, profile.mode) == 0;
    ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), host.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        SetLastError(static_cast<DWORD>(error != 0 ? error : EIO));
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

std::wstring_view StripQuotes(std::wstring_view value) {
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(const wchar_t* text) {
    return text != nullptr && std::wstring_view(text).find_first_of(L"\r\n") != std::wstring_view::npos;
}

// Packs zero-terminated items followed by one more zero into a caller's buffer, cutting as the
// profile functions do: when they do not fit, the first size - 2 characters and two zeros.
class Packer {
public:
    Packer(wchar_t* buffer, DWORD size) : m_buffer(buffer), m_size(size) {}

    void Add(std::wstring_view part) {
        for (const wchar_t c : part) {
            Put(c);
        }
    }
    void EndItem() { Put(L'\0'); }

    DWORD Finish() {
        if (m_buffer == nullptr || m_size == 0) {
            return 0;
        }
        if (m_total + 1 <= m_size) {
            m_buffer[m_total] = L'\0';
            return static_cast<DWORD>(m_total);
        }
        if (m_size < 2) {
            m_buffer[0] = L'\0';
            return 0;
        }
        m_buffer[m_size - 2] = L'\0';
        m_buffer[m_size - 1] = L'\0';
        return m_size - 2;
    }

private:
    void Put(wchar_t c) {
        if (m_buffer != nullptr && m_total + 1 < m_size) {
            m_buffer[m_total] = c;
        }
        ++m_total;
    }

    wchar_t* m_buffer;
    DWORD m_size;
    size_t m_total = 0;
};

}  // namespace

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key,
                               const wchar_t* defaultValue, wchar_t* buffer, DWORD size,
                               const wchar_t* fileName) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring_view result;
    bool found = false;
    const std::shared_ptr<const Profile> profile =
        section != nullptr && key != nullptr ? Read(fileName) : nullptr;
    if (profile) {
        if (const auto range = FindSection(*profile, section)) {
            if (const auto line = FindKey(*profile, *range, key)) {
                const LineInfo& info = profile->info[*line];
                if (info.hasValue) {
                    result = StripQuotes(info.value);
                    found = true;
                }
            }
        }
    }
    if (!found) {
        result = defaultValue != nullptr ? defaultValue : L"";
        const size_t last = result.find_last_not_of(L' ');
        result = result.substr(0, last == std::wstring_view::npos ? 0 : last + 1);
    }
    const size_t n = std::min<size_t>(result.size(), size - 1);
    std::copy_n(result.begin(), n, buffer);
    buffer[n] = L'\0';
    SetLastError(found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName) {
    if (section == nullptr || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    Profile profile;
    if (!HostName(fileName, host)) {
        return FALSE;
    }
    // Whatever becomes of the write, the next read parses the file again.
    Cache().Forget(host);
    if (!Load(host, profile)) {
        return FALSE;
    }
    const auto range = FindSection(profile, section);
    if (key == nullptr || value == nullptr) {
        // Removing what is not there leaves the file alone.
        if (!range) {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        if (key == nullptr) {
            EraseLines(profile, range->header, range->end);
        } else if (const auto line = FindKey(profile, *range, key)) {
            EraseLines(profile, *line, *line + 1);
        } else {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        return Save(host, profile) ? TRUE : FALSE;
    }
    if (!range) {
        if (!profile.lines.empty() && profile.info.back().kind != LineKind::Blank) {
            InsertLine(profile, profile.lines.size(), L"");
        }
        InsertLine(profile, profile.lines.size(), L"[" + std::wstring(section) + L"]");
        InsertLine(profile, profile.lines.size(), std::wstring(key) + L"=" + value);
    } else if (const auto line = FindKey(profile, *range, key)) {
        profile.lines[*line].text = WideToUtf8Lossy(profile.info[*line].name + L"=" + value);
    } else {
        size_t at = range->header + 1;
        for (size_t i = range->header + 1; i < range->end; ++i) {
            if (profile.info[i].kind == LineKind::Entry) {
                at = i + 1;
            }
        }
        InsertLine(profile, at, std::wstring(key) + L"=" + value);
    }
    return Save(host, profile) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* fileName) {
    Packer packed(buffer, size);
    if (const std::shared_ptr<const Profile> profile = Read(fileName)) {
        for (const LineInfo& info : profile->info) {
            if (info.kind == LineKind::Section) {
                packed.Add(info.name);
                packed.EndItem();
            }
        }
    }
    return packed.Finish();
}

DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size,
                                const wchar_t* fileName) {
    Packer packed(buffer, size);
    const std::shared_ptr<const Profile> profile = section != nullptr ? Read(fileName) : nullptr;
    if (profile) {
        if (const auto range = FindSection(*profile, section)) {
            for (size_t i = range->header + 1; i < range->end; ++i) {
                const LineInfo& info = profile->info[i];
                if (info.kind == LineKind::Entry) {
                    packed.Add(info.name);
                    if (info.hasValue) {
                        packed.Add(L"=");
                        packed.Add(info.value);
                    }
                    packed.EndItem();
                }
            }
        }
    }
    return packed.Finish();
}

}  // namespace win32
