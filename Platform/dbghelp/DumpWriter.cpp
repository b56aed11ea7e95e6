/*
 * Writes a minidump of the running process to a file descriptor, working from storage mapped ahead
 * of time so that it can run inside a signal handler. Prepare maps and publishes one shared
 * Scratch holding the system facts, which are gathered at that point; Write depends on it and
 * returns false without it. Write claims the Scratch through g_busy, reads the memory map, derives
 * regions and modules from it, and streams everything through Output, which tracks the file
 * position and remembers the first failure. The directory and header go in last, once the offsets
 * they hold are known. CopyUserStreams runs earlier, in ordinary code, and packs the caller's
 * streams into flat bytes that Write can append as they are.
 */
#include "Platform/dbghelp/DumpWriter.h"

#include <cpuid.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "Platform/dbghelp/FaultRecord.h"
#include "Platform/win32/Utf8.h"

namespace dbghelp {
namespace {

// ---- The records of the file format (little-endian, packed as the format lays them out) ----

#pragma pack(push, 4)
struct MdLocation {
    std::uint32_t DataSize;
    // Offset from the start of the file, not a memory address. Its 32 bits are the reason Output
    // refuses to grow past 4 GiB.
    std::uint32_t Rva;
};

// Sits at offset 0, but its stream count is known only at the end, so Write reserves its 32 bytes
// first and fills them last.
struct MdHeader {
    std::uint32_t Signature;
    std::uint32_t Version;
    std::uint32_t NumberOfStreams;
    std::uint32_t StreamDirectoryRva;
    std::uint32_t CheckSum;
    std::uint32_t TimeDateStamp;
    std::uint64_t Flags;
};

struct MdDirectory {
    std::uint32_t StreamType;
    MdLocation Location;
};

struct MdMemoryDescriptor {
    std::uint64_t StartOfMemoryRange;
    MdLocation Memory;
};

// Stack and ThreadContext only point at bytes stored elsewhere in the file, so both must have been
// appended before this record is.
struct MdThread {
    std::uint32_t ThreadId;
    std::uint32_t SuspendCount;
    std::uint32_t PriorityClass;
    std::uint32_t Priority;
    std::uint64_t Teb;
    MdMemoryDescriptor Stack;
    MdLocation ThreadContext;
};

// Shows why the packing matters: the fields add up to 108 bytes with Reserved0 at offset 92, while
// natural 8-byte alignment would move it to 96 and make the record 112 bytes, shifting every later
// entry of the module list.
struct MdModule {
    std::uint64_t BaseOfImage;
    std::uint32_t SizeOfImage;
    std::uint32_t CheckSum;
    std::uint32_t TimeDateStamp;
    std::uint32_t ModuleNameRva;
    std::uint32_t VersionInfo[13];
    MdLocation CvRecord;
    MdLocation MiscRecord;
    std::uint64_t Reserved0;
    std::uint64_t Reserved1;
};

struct MdException {
    std::uint32_t ExceptionCode;
    std::uint32_t ExceptionFlags;
    std::uint64_t ExceptionRecord;
    std::uint64_t ExceptionAddress;
    std::uint32_t NumberParameters;
    std::uint32_t UnusedAlignment;
    std::uint64_t ExceptionInformation[15];
};

struct MdExceptionStream {
    std::uint32_t ThreadId;
    std::uint32_t Alignment;
    MdException ExceptionRecord;
    MdLocation ThreadContext;
};

struct MdSystemInfo {
    std::uint16_t ProcessorArchitecture;
    std::uint16_t ProcessorLevel;
    std::uint16_t ProcessorRevision;
    std::uint8_t NumberOfProcessors;
    std::uint8_t ProductType;
    std::uint32_t MajorVersion;
    std::uint32_t MinorVersion;
    std::uint32_t BuildNumber;
    std::uint32_t PlatformId;
    std::uint32_t CSDVersionRva;
    std::uint16_t SuiteMask;
    std::uint16_t Reserved2;
    std::uint32_t VendorId[3];
    std::uint32_t VersionInformation;
    std::uint32_t FeatureInformation;
    std::uint32_t AMDExtendedCpuFeatures;
};

struct MdMiscInfo {
    std::uint32_t SizeOfInfo;
    std::uint32_t Flags1;
    std::uint32_t ProcessId;
    std::uint32_t ProcessCreateTime;
    std::uint32_t ProcessUserTime;
    std::uint32_t ProcessKernelTime;
};
#pragma pack(pop)

// A reader finds fields by fixed offsets, so a changed field or packing has to stop the build here
// rather than produce unreadable dumps.
static_assert(sizeof(MdHeader) == 32);
static_assert(sizeof(MdDirectory) == 12);
static_assert(sizeof(MdThread) == 48);
static_assert(sizeof(MdModule) == 108);
static_assert(sizeof(MdExceptionStream) == 168);
static_assert(sizeof(MdSystemInfo) == 56);

constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr std::uint32_t kVersion = 0xA793;
constexpr std::uint16_t kArchitectureAmd64 = 9;
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint32_t kMiscProcessId = 0x1;
constexpr std::uint32_t kCvElfBuildId = 0x4270454C;  // "BpEL": an ELF build id follows

// ---- Working memory, mapped once so that the writer never allocates ----

constexpr std::size_t kMapsCapacity = 1 << 20;
constexpr std::size_t kMaxRegions = 8192;
// Each module costs a build-id read and a path comparison against the modules already found. Files
// beyond this count are left out of the list, and the dump still succeeds.
constexpr std::size_t kMaxModules = 1024;
constexpr std::size_t kMaxRanges = 2048;
constexpr std::size_t kUtf16Capacity = 8192;
constexpr std::size_t kPage = 4096;
// Applied from the low end of the stack, so the most recent frames are the ones kept.
constexpr std::uint64_t kMaxStackBytes = 8u << 20;
// Budget for all captured memory, the stack included; AddRange drops a range that would exceed it.
constexpr std::uint64_t kMaxDataBytes = 512u << 20;
// The x86-64 System V ABI lets a leaf function keep data in the 128 bytes below RSP without moving
// it, so the captured stack has to begin that far down.
constexpr std::uint32_t kRedZone = 128;

// One line of the maps text. The path is held as an offset and length into Scratch::maps, not as a
// copy, so a Region is valid only until ReadMaps refills that buffer.
struct Region {
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t offset;
    std::uint64_t inode;
    std::uint32_t pathOffset;
    std::uint32_t pathLength;
    bool readable;
    bool writable;
    bool shared;
};

// The address span covers a file's mappings from the lowest to the highest end, gaps included. A
// buildIdLength of 0 means that no id was found, and then no CvRecord is written.
struct Module {
    std::uint64_t base;
    std::uint64_t end;
    std::uint32_t pathOffset;
    std::uint32_t pathLength;
    std::uint32_t firstRegion;
    std::uint32_t buildIdLength;
    std::uint8_t buildId[32];
};

struct Range {
    std::uint64_t start;
    std::uint64_t size;
    MdLocation location;
};

// Collected by Prepare and only read afterwards, so that Write need not call sysconf, uname or
// strncat while handling a signal.
struct Facts {
    std::uint32_t processId;
    std::uint32_t vendor[3];
    std::uint32_t version;
    std::uint32_t features;
    std::uint32_t extendedFeatures;
    std::uint16_t level;
    std::uint16_t revision;
    std::uint8_t processors;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    // Counted in UTF-16 units, not bytes; the array below holds 512 of them.
    std::uint32_t systemTextLength;
    std::uint8_t systemText[2 * 512];
};

// Too large for a signal stack, so it lives in its own mapping. An anonymous mapping starts out
// zeroed, and `zeros` relies on that: nothing writes to it, and it is the source for pages that
// cannot be read. Everything except `facts` and `zeros` is overwritten by each Write, under
// g_busy.
struct Scratch {
    Facts facts;
    char maps[kMapsCapacity];
    std::size_t mapsLength;
    Region regions[kMaxRegions];
    std::size_t regionCount;
    Module modules[kMaxModules];
    std::size_t moduleCount;
    Range ranges[kMaxRanges];
    std::size_t rangeCount;
    MdModule moduleRecords[kMaxModules];
    MdMemoryDescriptor rangeRecords[kMaxRanges];
    std::uint8_t utf16[2 * kUtf16Capacity];
    std::uint8_t zeros[kPage];
};

// Set once, after the facts are complete, and never replaced, so a reader sees either null or a
// fully prepared Scratch.
std::atomic<Scratch*> g_scratch{nullptr};
// Held for the whole of a Write. A second caller is turned away instead of waiting, since waiting
// inside a signal handler could hang on the very thread that was interrupted.
std::atomic<bool> g_busy{false};

// ---- Output: appends at a running offset, RVAs are 32-bit ----

class Output {
public:
    // Borrows the descriptor: it is neither closed nor seeked here, because every write names its
    // own offset.
    explicit Output(int fd) : m_fd(fd) {}

    bool Ok() const { return m_ok; }
    // The cast can drop high bits once the position passes 4 GiB. CheckLimit clears Ok in that
    // case, so a dump with wrapped offsets is reported as failed.
    std::uint32_t Position() const { return static_cast<std::uint32_t>(m_position); }

    // Moves on without writing. The gap is filled later through WriteAt, or reads as zeros, since
    // Write empties the file first.
    void Skip(std::uint64_t bytes) { m_position += bytes; }

    // Writes at an absolute offset and leaves the running position alone, which lets the header
    // and directory be filled in afterwards. Once a write has failed, later calls do nothing, so
    // callers need to check Ok only once at the end.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        while (size > 0 && m_ok) {
            const ssize_t n = ::pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A result of 0 counts as failure too; otherwise the loop could spin forever without
            // progress.
            if (n <= 0) {
                m_ok = false;
                return;
            }
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
    }

    MdLocation Append(const void* data, std::size_t size) {
        Align();
        const MdLocation location{static_cast<std::uint32_t>(size), Position()};
        WriteAt(m_position, data, size);
        m_position += size;
        CheckLimit();
        return location;
    }

    // Copies this process's memory; pages that cannot be read are stored as zeros.
    MdLocation AppendMemory(std::uint64_t address, std::uint64_t size, const std::uint8_t* zeros) {
        Align();
        const MdLocation location{static_cast<std::uint32_t>(size), Position()};
        std::uint64_t done = 0;
        while (done < size && m_ok) {
            // Works in pieces of at most 1 MiB. A piece that runs into an unreadable page may come
            // back short, and the next round then starts at the page that fails.
            const std::size_t want = static_cast<std::size_t>(size - done < (1u << 20) ? size - done : (1u << 20));
            // The kernel reads the memory, so that a page that cannot be read fails with EFAULT
            // instead of faulting here. The system call is made directly: memory checkers that
            // watch the C library's pwrite would take these deliberate reads of whole stacks and
            // data segments for overruns.
            const ssize_t n = ::syscall(SYS_pwrite64, m_fd, reinterpret_cast<const void*>(address + done),
                                        want, static_cast<off_t>(m_position + done));
            if (n > 0) {
                done += static_cast<std::uint64_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EFAULT) {
                // Only the rest of the current page is replaced by zeros, and then reading
                // resumes. For an address ending in 0x234 that is 4096 - 564 = 3532 bytes, which
                // brings the next attempt to a page boundary. The file keeps its full length, so
                // offsets still match addresses.
                const std::uint64_t page = kPage - (address + done) % kPage;
                const std::size_t rest = static_cast<std::size_t>(size - done < page ? size - done : page);
                WriteAt(m_position + done, zeros, rest);
                done += rest;
            } else {
                m_ok = false;
            }
        }
        m_position += size;
        CheckLimit();
        return location;
    }

    // A count followed at once by `count` records of `size` bytes.
    MdLocation AppendList(std::uint32_t count, const void* items, std::size_t size) {
        // The records must follow the 4-byte count directly, so they go through WriteAt; a second
        // Append would align them to 8 and leave a gap. One 48-byte thread gives a location of 52
        // bytes.
        const MdLocation head = Append(&count, 4);
        WriteAt(head.Rva + 4, items, size * count);
        m_position += size * count;
        CheckLimit();
        return {static_cast<std::uint32_t>(4 + size * count), head.Rva};
    }

private:
    // Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
    void Align() { m_position = (m_position + 7) & ~std::uint64_t(7); }

    void CheckLimit() {
        if (m_position > 0xFFFFFFFFu) {
            m_ok = false;
        }
    }

    int m_fd;
    std::uint64_t m_position = 0;
    bool m_ok = true;
};

// ---- Helpers safe in a signal handler ----

bool ReadSelf(std::uint64_t address, void* out, std::size_t size) {
    // Asks the kernel to copy from this same process, so a bad address makes the call fail instead
    // of raising a second fault in the handler. A partial copy counts as failure, and `out` may
    // then hold some of the bytes.
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// Advances `p` past the digits and leaves it on the first character that is not one, which the
// caller then inspects. With no digits the result is 0 and `p` does not move.
std::uint64_t ParseHex(const char*& p, const char* end) {
    std::uint64_t value = 0;
    while (p < end) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        ++p;
    }
    return value;
}

std::uint64_t ParseDecimal(const char*& p, const char* end) {
    std::uint64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    return value;
}

void SkipBlanks(const char*& p, const char* end) {
    while (p < end && *p == ' ') {
        ++p;
    }
}

void SkipField(const char*& p, const char* end) {
    while (p < end && *p != ' ' && *p != '\n') {
        ++p;
    }
}

void ReadMaps(Scratch& s) {
    // If the listing cannot be opened the length stays 0. There are then no regions, modules or
    // stack range, but the other streams are still written.
    s.mapsLength = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // The kernel hands this file out in pieces, so a short read does not mean the end; only a
    // result of 0 does.
    while (s.mapsLength < kMapsCapacity) {
        const ssize_t n = ::read(fd, s.maps + s.mapsLength, kMapsCapacity - s.mapsLength);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        s.mapsLength += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A listing cut short by the buffer ends at its last whole line.
    while (s.mapsLength > 0 && s.maps[s.mapsLength - 1] != '\n') {
        --s.mapsLength;
    }
}

// Lines: "start-end perms offset major:minor inode   path".
void ParseRegions(Scratch& s) {
    s.regionCount = 0;
    const char* p = s.maps;
    const char* end = s.maps + s.mapsLength;
    // Each pass consumes one whole line, whatever it contains, so the loop ends even on a line it
    // cannot make sense of. Such a line is usually discarded by the end > start test below.
    while (p < end && s.regionCount < kMaxRegions) {
        Region r{};
        r.start = ParseHex(p, end);
        if (p < end && *p == '-') {
            ++p;
        }
        r.end = ParseHex(p, end);
        SkipBlanks(p, end);
        // Four characters such as "rw-p": read, write, execute, then 's' for shared or 'p' for
        // private. The execute flag is not kept.
        if (end - p >= 4) {
            r.readable = p[0] == 'r';
            r.writable = p[1] == 'w';
            r.shared = p[3] == 's';
        }
        SkipField(p, end);
        SkipBlanks(p, end);
        r.offset = ParseHex(p, end);
        SkipBlanks(p, end);
        // Passes over the device number, which nothing here uses.
        SkipField(p, end);
        SkipBlanks(p, end);
        r.inode = ParseDecimal(p, end);
        SkipBlanks(p, end);
        const char* path = p;
        while (p < end && *p != '\n') {
            ++p;
        }
        // The path runs to the end of the line, so names with blanks stay whole. For anonymous
        // memory the length is 0.
        r.pathOffset = static_cast<std::uint32_t>(path - s.maps);
        r.pathLength = static_cast<std::uint32_t>(p - path);
        if (p < end) {
            ++p;
        }
        if (r.end > r.start) {
            s.regions[s.regionCount++] = r;
        }
    }
}

bool SamePath(const Scratch& s, const Region& a, std::uint32_t offset, std::uint32_t length) {
    return a.pathLength == length && std::memcmp(s.maps + a.pathOffset, s.maps + offset, length) == 0;
}

bool IsFileRegion(const Scratch& s, const Region& r) {
    // Anonymous memory and entries such as [heap] or [stack] have inode 0, so they never become
    // modules.
    return r.inode != 0 && r.pathLength > 0 && s.maps[r.pathOffset] == '/';
}

const Region* RegionOf(const Scratch& s, std::uint64_t address) {
    for (std::size_t i = 0; i < s.regionCount; ++i) {
        // The end address is exclusive: where two mappings touch, the shared address belongs to
        // the upper one.
        if (address >= s.regions[i].start && address < s.regions[i].end) {
            return &s.regions[i];
        }
    }
    return nullptr;
}

// The GNU build id of the ELF image loaded at `base`, read through the program headers.
void ReadBuildId(Module& m) {
    m.buildIdLength = 0;
    Elf64_Ehdr header;
    // A module may be any mapped file, so the ELF magic and class are checked before the header is
    // believed. The limit of 256 program headers matches the fixed array below, which takes 14336
    // bytes of the signal stack.
    if (!ReadSelf(m.base, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phnum > 256) {
        return;
    }
    Elf64_Phdr phdrs[256];
    if (!ReadSelf(m.base + header.e_phoff, phdrs, sizeof(Elf64_Phdr) * header.e_phnum)) {
        return;
    }
    // Addresses in the headers are relative to the first loaded segment's page.
    std::uint64_t firstLoad = ~std::uint64_t(0);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_vaddr < firstLoad) {
            firstLoad = phdrs[i].p_vaddr & ~(kPage - 1);
        }
    }
    if (firstLoad == ~std::uint64_t(0)) {
        return;
    }
    // Turns header addresses into real ones. A shared library linked at 0 gets its load address as
    // the bias; a fixed-address program with base and first segment both at 0x400000 gets 0.
    const std::uint64_t bias = m.base - firstLoad;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        // Notes larger than the local buffer are skipped, not read in part.
        if (phdrs[i].p_type != PT_NOTE || phdrs[i].p_memsz > 4096) {
            continue;
        }
        std::uint8_t notes[4096];
        const std::size_t size = static_cast<std::size_t>(phdrs[i].p_memsz);
        if (!ReadSelf(bias + phdrs[i].p_vaddr, notes, size)) {
            continue;
        }
        std::size_t at = 0;
        while (at + sizeof(Elf64_Nhdr) <= size) {
            Elf64_Nhdr note;
            std::memcpy(&note, notes + at, sizeof note);
            const std::size_t nameAt = at + sizeof note;
            // Name and descriptor are each padded to 4 bytes. A build id with a 4-byte name and
            // 20-byte descriptor has its name at 12, its descriptor at 16 and the next note at 36,
            // counted from the note's start.
            const std::size_t descAt = nameAt + ((note.n_namesz + 3) & ~3u);
            const std::size_t next = descAt + ((note.n_descsz + 3) & ~3u);
            if (next > size) {
                break;
            }
            // The name length of 4 includes the terminator, so the comparison covers "GNU" and its
            // zero byte. The length check keeps the copy within buildId.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(notes + nameAt, "GNU", 4) == 0 && note.n_descsz <= sizeof m.buildId) {
                std::memcpy(m.buildId, notes + descAt, note.n_descsz);
                m.buildIdLength = note.n_descsz;
                return;
            }
            at = next;
        }
    }
}

// A module is a file mapped from its offset 0; it spans every later mapping of the same file.
void CollectModules(Scratch& s) {
    s.moduleCount = 0;
    for (std::size_t i = 0; i < s.regionCount; ++i) {
        const Region& r = s.regions[i];
        if (!IsFileRegion(s, r)) {
            continue;
        }
        Module* found = nullptr;
        for (std::size_t k = 0; k < s.moduleCount; ++k) {
            if (SamePath(s, r, s.modules[k].pathOffset, s.modules[k].pathLength)) {
                found = &s.modules[k];
                break;
            }
        }
        // Checked before the offset and table-full tests below, so a known module still grows when
        // no new one can be added.
        if (found) {
            if (r.end > found->end) {
                found->end = r.end;
            }
            continue;
        }
        // Without the mapping of offset 0 there is no ELF header at the start address, so such a
        // region does not open a module.
        if (r.offset != 0 || s.moduleCount == kMaxModules) {
            continue;
        }
        Module& m = s.modules[s.moduleCount++];
        m.base = r.start;
        m.end = r.end;
        m.pathOffset = r.pathOffset;
        m.pathLength = r.pathLength;
        // The list is in ascending address order, so CollectDataRanges can begin here instead of
        // scanning from the start.
        m.firstRegion = static_cast<std::uint32_t>(i);
        ReadBuildId(m);
    }
}

// Appends the UTF-16 form of `code` (U+FFFD for what has none) at unit `n` of `out`; false
// when it does not fit.
bool EmitUtf16(char32_t code, std::uint8_t* out, std::size_t& n, std::size_t capacity) {
    char16_t units[2];
    int count = win32::EncodeUtf16(code, units);
    if (count == 0) {
        count = win32::EncodeUtf16(0xFFFD, units);
    }
    // Checked for the whole character, so a surrogate pair is never split: with one unit left, a
    // two-unit character is refused.
    if (n + static_cast<std::size_t>(count) > capacity) {
        return false;
    }
    // Counts are in units and the buffer is in bytes, hence the factor 2. The memcpy avoids
    // assuming that the byte buffer is aligned for char16_t.
    std::memcpy(out + 2 * n, units, 2 * static_cast<std::size_t>(count));
    n += static_cast<std::size_t>(count);
    return true;
}

std::size_t Utf8ToUtf16(const char* text, std::size_t length, std::uint8_t* out,
                        std::size_t capacity) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length;) {
        char32_t code = 0xFFFD;
        const int used = win32::DecodeUtf8(reinterpret_cast<const unsigned char*>(text + i),
                                           static_cast<int>(length - i), code);
        // A result of 0 still advances by one byte, so malformed text cannot stall the loop; that
        // byte becomes U+FFFD.
        i += used > 0 ? static_cast<std::size_t>(used) : 1;
        if (used == 0) {
            code = 0xFFFD;
        }
        if (!EmitUtf16(code, out, n, capacity)) {
            break;
        }
    }
    return n;
}

// MINIDUMP_STRING: the length in bytes without the terminator, the UTF-16 units, a zero unit.
MdLocation AppendString(Output& out, const std::uint8_t* units, std::size_t count) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(count * 2);
    std::uint8_t head[4];
    std::memcpy(head, &bytes, 4);
    const MdLocation location = out.Append(head, 4);
    const std::uint32_t after = location.Rva + 4;
    out.WriteAt(after, units, count * 2);
    const std::uint16_t zero = 0;
    out.WriteAt(after + count * 2, &zero, 2);
    out.Skip(count * 2 + 2);
    // The size covers the 4-byte length, the units and the terminator: 5 units give a stored
    // length of 10 and a location of 16 bytes. Callers in this file use only the Rva.
    return {bytes + 6, location.Rva};
}

// The used part of the stack: from below the red zone to the end of the stack's mapping.
bool StackRange(const Scratch& s, std::uint64_t sp, std::uint64_t& start, std::uint64_t& size) {
    // With RSP ending in 0x1010, subtracting 0x80 gives 0xF90, already a multiple of 16. If the
    // mapping begins at 0x1000, the start is raised to that below, since the bytes under it belong
    // to another mapping.
    start = (sp - kRedZone) & ~std::uint64_t(15);
    const Region* r = RegionOf(s, sp);
    if (!r || !r->readable) {
        // An overflowed stack points below its mapping (into the guard): take the mapping above.
        r = nullptr;
        for (std::size_t i = 0; i < s.regionCount; ++i) {
            const Region& c = s.regions[i];
            // Picks the nearest readable mapping that begins within 64 KiB above the stack
            // pointer; anything farther away is not taken for this thread's stack.
            if (c.readable && c.start > sp && c.start - sp <= 65536 && (!r || c.start < r->start)) {
                r = &c;
            }
        }
        if (!r) {
            return false;
        }
        start = r->start;
    } else if (start < r->start) {
        start = r->start;
    }
    size = r->end - start;
    if (size > kMaxStackBytes) {
        size = kMaxStackBytes;
    }
    return true;
}

void AddRange(Scratch& s, std::uint64_t start, std::uint64_t size, std::uint64_t& total) {
    // A range that does not fit is dropped whole and the search goes on. With 500 MiB used, a 20
    // MiB range is skipped but a following 10 MiB one is still taken.
    if (size == 0 || s.rangeCount == kMaxRanges || total + size > kMaxDataBytes) {
        return;
    }
    s.ranges[s.rangeCount++] = Range{start, size, {}};
    total += size;
}

// Writable private mappings of each module, and the anonymous mapping right after the last one
// (the zero-initialised data).
void CollectDataRanges(Scratch& s, std::uint64_t& total) {
    for (std::size_t m = 0; m < s.moduleCount; ++m) {
        const Module& module = s.modules[m];
        for (std::size_t i = module.firstRegion; i < s.regionCount; ++i) {
            const Region& r = s.regions[i];
            if (!SamePath(s, r, module.pathOffset, module.pathLength)) {
                continue;
            }
            // Read-only and shared mappings are left out; only the process's own modifiable data
            // is wanted.
            if (!r.readable || !r.writable || r.shared) {
                continue;
            }
            AddRange(s, r.start, r.end - r.start, total);
            if (i + 1 < s.regionCount) {
                const Region& next = s.regions[i + 1];
                // It must touch the end of the file mapping and have no name, which keeps out a
                // [heap] that happens to follow directly.
                if (next.inode == 0 && next.pathLength == 0 && next.start == r.end &&
                    next.readable && next.writable && !next.shared) {
                    AddRange(s, next.start, next.end - next.start, total);
                }
            }
        }
    }
}

void GatherFacts(Facts& f) {
    f.processId = static_cast<std::uint32_t>(::getpid());
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // CPUID returns the vendor text in the order EBX, EDX, ECX, so the registers are not
        // stored alphabetically.
        f.vendor[0] = b;
        f.vendor[1] = d;
        f.vendor[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        f.version = a;
        f.features = d;
        unsigned family = (a >> 8) & 0xF;
        unsigned model = (a >> 4) & 0xF;
        // The extended family is added only to 0xF, and the extended model only from family 6 up.
        // For the signature 0x906EA that gives family 6, model 0x9E and stepping 0xA, stored as
        // revision 0x9E0A.
        if (family == 0xF) {
            family += (a >> 20) & 0xFF;
        }
        if (family >= 6) {
            model += ((a >> 16) & 0xF) << 4;
        }
        f.level = static_cast<std::uint16_t>(family);
        f.revision = static_cast<std::uint16_t>((model << 8) | (a & 0xF));
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) {
        f.extendedFeatures = d;
    }
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    f.processors = static_cast<std::uint8_t>(processors < 1 ? 1 : processors > 255 ? 255 : processors);

    utsname names;
    if (::uname(&names) == 0) {
        const char* p = names.release;
        const char* end = p + std::strlen(p);
        // A release such as "6.8.12-generic" gives 6, 8 and 12; parsing stops at the dash. Missing
        // parts become 0.
        f.major = static_cast<std::uint32_t>(ParseDecimal(p, end));
        if (p < end && *p == '.') {
            ++p;
        }
        f.minor = static_cast<std::uint32_t>(ParseDecimal(p, end));
        if (p < end && *p == '.') {
            ++p;
        }
        f.build = static_cast<std::uint32_t>(ParseDecimal(p, end));
        char text[4 * 65 + 8] = "Linux ";
        const char* parts[] = {names.release, " ", names.version, " ", names.machine};
        for (const char* part : parts) {
            std::strncat(text, part, sizeof text - std::strlen(text) - 1);
        }
        f.systemTextLength = static_cast<std::uint32_t>(
            Utf8ToUtf16(text, std::strlen(text), f.systemText, sizeof f.systemText / 2));
    }
}

// Zero-terminated wide text, at most `limit` characters, as UTF-16 units (at most `capacity`).
std::size_t WideToUtf16(const wchar_t* text, std::size_t limit, std::uint8_t* out,
                        std::size_t capacity) {
    std::size_t n = 0;
    // The limit is tested before the character is read, so a buffer without a terminator is not
    // read beyond `limit` characters.
    for (std::size_t i = 0; i < limit && text[i] != L'\0'; ++i) {
        if (!EmitUtf16(static_cast<char32_t>(text[i]), out, n, capacity)) {
            break;
        }
    }
    return n;
}

}  // namespace

bool DumpWriter::Prepare() {
    if (g_scratch.load()) {
        return true;
    }
    void* memory = ::mmap(nullptr, sizeof(Scratch), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    auto* scratch = static_cast<Scratch*>(memory);
    // Must come before the exchange below: a fault on another thread may use the Scratch as soon
    // as it is published.
    GatherFacts(scratch->facts);
    Scratch* expected = nullptr;
    // When two threads prepare at once, the loser unmaps its own copy and uses the winner's; both
    // report success.
    if (!g_scratch.compare_exchange_strong(expected, scratch)) {
        ::munmap(memory, sizeof(Scratch));
    }
    return true;
}

bool DumpWriter::Write(int fd, const Request& request) {
    Scratch* scratch = g_scratch.load();
    bool idle = false;
    // The claim on g_busy is tested last, so a refusal for another reason never leaves it taken.
    // Past this point there is a single exit, which releases it; any new early return would have
    // to do the same, or every later dump would be refused.
    if (!scratch || request.streamCount > kMaxUserStreams ||
        !g_busy.compare_exchange_strong(idle, true)) {
        return false;
    }
    Scratch& s = *scratch;
    // These three steps depend on each other in this order: regions point into the maps text, and
    // modules are built from regions.
    ReadMaps(s);
    ParseRegions(s);
    CollectModules(s);
    s.rangeCount = 0;
    ::ftruncate(fd, 0);

    Output out(fd);
    // System info, misc info, exception, threads, modules, memory, maps, then the caller's.
    constexpr std::uint32_t kOwnStreams = 7;
    MdDirectory directory[kOwnStreams + kMaxUserStreams];
    std::uint32_t streams = 0;
    out.Skip(sizeof(MdHeader));
    const std::uint32_t directoryRva = out.Position();
    // Space for the largest possible directory. Without an exception one slot stays unused; the
    // header gives the count actually written.
    out.Skip(sizeof(MdDirectory) * (kOwnStreams + request.streamCount));

    // System and process.
    const Facts& f = s.facts;
    MdSystemInfo system{};
    system.ProcessorArchitecture = kArchitectureAmd64;
    system.ProcessorLevel = f.level;
    system.ProcessorRevision = f.revision;
    system.NumberOfProcessors = f.processors;
    system.ProductType = 1;
    system.MajorVersion = f.major;
    system.MinorVersion = f.minor;
    system.BuildNumber = f.build;
    system.PlatformId = kPlatformLinux;
    // Appends the string while the record is still being built, because the record needs its
    // offset.
    system.CSDVersionRva = AppendString(out, f.systemText, f.systemTextLength).Rva;
    std::memcpy(system.VendorId, f.vendor, sizeof system.VendorId);
    system.VersionInformation = f.version;
    system.FeatureInformation = f.features;
    system.AMDExtendedCpuFeatures = f.extendedFeatures;
    directory[streams++] = {SystemInfoStream, out.Append(&system, sizeof system)};

    MdMiscInfo misc{sizeof(MdMiscInfo), kMiscProcessId, f.processId, 0, 0, 0};
    directory[streams++] = {MiscInfoStream, out.Append(&misc, sizeof misc)};

    // The thread with its registers and stack.
    MdLocation context{};
    MdMemoryDescriptor stack{};
    std::uint64_t total = 0;
    if (request.context) {
        context = out.Append(request.context, sizeof(CONTEXT));
        std::uint64_t start = 0;
        std::uint64_t size = 0;
        // Uses the stack pointer from the saved context, not the current one: in a signal handler
        // this code runs on the alternate stack, which is not the stack of interest.
        if (StackRange(s, request.context->Rsp, start, size)) {
            stack.StartOfMemoryRange = start;
            stack.Memory = out.AppendMemory(start, size, s.zeros);
            // Stored as the first range, so the memory list can point at the same bytes as the
            // thread record without storing the stack twice.
            s.ranges[s.rangeCount++] = Range{start, size, stack.Memory};
            total += size;
        }
    }
    const MdThread thread{request.threadId, 0, 0, 0, 0, stack, context};
    directory[streams++] = {ThreadListStream, out.AppendList(1, &thread, sizeof thread)};

    if (request.exception) {
        const EXCEPTION_RECORD& e = *request.exception;
        MdExceptionStream record{};
        record.ThreadId = request.threadId;
        int signal = 0;
        int signalCode = 0;
        // Translates the Windows-style code back into a signal number and signal code, which is
        // what the two fields below store.
        SignalOfCode(e.ExceptionCode, signal, signalCode);
        record.ExceptionRecord.ExceptionCode = static_cast<std::uint32_t>(signal);
        record.ExceptionRecord.ExceptionFlags = static_cast<std::uint32_t>(signalCode);
        record.ExceptionRecord.ExceptionAddress = reinterpret_cast<std::uint64_t>(e.ExceptionAddress);
        // Clamped because the count indexes fixed arrays of 15 on both sides.
        const DWORD count = e.NumberParameters < EXCEPTION_MAXIMUM_PARAMETERS
                                ? e.NumberParameters
                                : EXCEPTION_MAXIMUM_PARAMETERS;
        record.ExceptionRecord.NumberParameters = count;
        for (DWORD i = 0; i < count; ++i) {
            record.ExceptionRecord.ExceptionInformation[i] = e.ExceptionInformation[i];
        }
        record.ThreadContext = context;
        directory[streams++] = {ExceptionStream, out.Append(&record, sizeof record)};
    }

    // Modules: names and build ids first, then the table that points at them.
    for (std::size_t i = 0; i < s.moduleCount; ++i) {
        const Module& m = s.modules[i];
        MdModule& record = s.moduleRecords[i];
        record = MdModule{};
        record.BaseOfImage = m.base;
        record.SizeOfImage = static_cast<std::uint32_t>(m.end - m.base);
        const std::size_t units =
            Utf8ToUtf16(s.maps + m.pathOffset, m.pathLength, s.utf16, kUtf16Capacity);
        // s.utf16 is reused for each module, so the name has to reach the file before the next
        // conversion.
        record.ModuleNameRva = AppendString(out, s.utf16, units).Rva;
        if (m.buildIdLength > 0) {
            std::uint8_t cv[4 + sizeof m.buildId];
            std::memcpy(cv, &kCvElfBuildId, 4);
            std::memcpy(cv + 4, m.buildId, m.buildIdLength);
            record.CvRecord = out.Append(cv, 4 + m.buildIdLength);
        }
    }
    directory[streams++] = {
        ModuleListStream, out.AppendList(static_cast<std::uint32_t>(s.moduleCount), s.moduleRecords,
                                         sizeof(MdModule))};

    // Memory: the stack (already written) and the data segments.
    if (request.type & MiniDumpWithDataSegs) {
        // Skips the stack range, whose bytes and location already exist; only the ranges added
        // from here on need copying.
        const std::size_t first = s.rangeCount;
        CollectDataRanges(s, total);
        for (std::size_t i = first; i < s.rangeCount; ++i) {
            s.ranges[i].location = out.AppendMemory(s.ranges[i].start, s.ranges[i].size, s.zeros);
        }
    }
    for (std::size_t i = 0; i < s.rangeCount; ++i) {
        s.rangeRecords[i] = MdMemoryDescriptor{s.ranges[i].start, s.ranges[i].location};
    }
    directory[streams++] = {
        MemoryListStream, out.AppendList(static_cast<std::uint32_t>(s.rangeCount), s.rangeRecords,
                                         sizeof(MdMemoryDescriptor))};

    // The same text the regions were parsed from, not a fresh read, so it agrees with the module
    // list.
    directory[streams++] = {LinuxMapsStream, out.Append(s.maps, s.mapsLength)};

    for (std::uint32_t i = 0; i < request.streamCount; ++i) {
        const RawStream& stream = request.streams[i];
        directory[streams++] = {stream.type, out.Append(stream.bytes, stream.size)};
    }

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const MdHeader header{kSignature, kVersion, streams, directoryRva, 0,
                          static_cast<std::uint32_t>(now.tv_sec), request.type};
    // Written only now that each stream's location is known. The header follows last, and WriteAt
    // does nothing after a failure, so a dump that failed earlier has no signature at its start.
    out.WriteAt(directoryRva, directory, sizeof(MdDirectory) * streams);
    out.WriteAt(0, &header, sizeof header);
    const bool ok = out.Ok();
    g_busy.store(false);
    return ok;
}

bool DumpWriter::CopyUserStreams(const MINIDUMP_USER_STREAM_INFORMATION* info, std::uint8_t* bytes,
                                 std::size_t capacity, RawStream* streams, std::uint32_t& count) {
    count = 0;
    // Having no streams is a success with a count of 0, not an error.
    if (!info || info->UserStreamCount == 0) {
        return true;
    }
    if (info->UserStreamCount > kMaxUserStreams || !info->UserStreamArray) {
        return false;
    }
    std::size_t used = 0;
    for (ULONG i = 0; i < info->UserStreamCount; ++i) {
        const MINIDUMP_USER_STREAM& stream = info->UserStreamArray[i];
        std::uint8_t* at = bytes + used;
        std::size_t size = 0;
        if (stream.Type == CommentStreamW && stream.Buffer) {
            // Room is in UTF-16 units, one of which is kept for the terminator. With 20 bytes left
            // there are 10 units, so at most 9 of text; longer text is cut to fit.
            const std::size_t room = (capacity - used) / 2;
            if (room == 0) {
                return false;
            }
            const std::size_t n = WideToUtf16(static_cast<const wchar_t*>(stream.Buffer),
                                              stream.BufferSize / 2, at, room - 1);
            std::memset(at + 2 * n, 0, 2);
            size = (n + 1) * 2;
        } else {
            size = stream.Buffer ? stream.BufferSize : 0;
            // Unlike comment text, other data is refused when it does not fit, since a truncated
            // block could mislead whoever reads it. A null buffer becomes an empty stream.
            if (size > capacity - used) {
                return false;
            }
            if (size > 0) {
                std::memcpy(at, stream.Buffer, size);
            }
        }
        // Points into `bytes` rather than at the caller's buffer, so the caller may free its own
        // afterwards, but `bytes` must outlive the stream table.
        streams[count++] = {stream.Type, static_cast<std::uint32_t>(size), at};
        // Starts the next stream on a multiple of 8, so 13 bytes used become 16. The clamp below
        // stops the rounding from passing the capacity, which would make `capacity - used` wrap to
        // a huge value.
        used = (used + size + 7) & ~std::size_t(7);
        if (used > capacity) {
            used = capacity;
        }
    }
    return true;
}

}  // namespace dbghelp
