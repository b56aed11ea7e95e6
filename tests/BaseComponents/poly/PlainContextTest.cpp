/*
 * Runs a plain folder context against a real temporary directory and checks both what a call
 * returns or throws and what is left on disk. The fixture roots a context in a fresh folder; the
 * tests write files directly through dir and read them through ctx, or the other way round.
 * Failures are pinned by exception type and, where the text matters, by the whole message with
 * path, kind and system text. The expected system texts and numbers are those of Linux. The last
 * test builds its own mounted folder with symbolic links around it and checks which of them may be
 * followed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using poly::PolyContext;
using poly::PolyPath;
using poly::PolyStreamDefs;

class PlainContext : public testing::Test {
protected:
    PlainContext() : ctx(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")) {}

    // Host path as a wide string, to compare with GetFilePath and with messages that carry the
    // full path.
    std::wstring Host(const std::string& relative) const { return (dir / relative).wstring(); }

    // Must stay declared before ctx: members are built in declaration order, and the constructor
    // reads dir.Path() while it builds ctx. Destruction runs the other way, so ctx is released
    // before dir.
    testsupport::TempDir dir;
    PolyContext ctx;
};

// Turns the outcome of f into one string, so that a single comparison checks exception type and
// message together. A different std::exception comes back marked as unexpected and a normal return
// as "nothing thrown", so a failing test prints what happened instead. Anything not derived from
// std::exception passes through to the caller.
template <class Error>
std::wstring MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.GetMessage();
    } catch (const std::exception& e) {
        // The two char pointers serve as an iterator range that widens each byte by itself, which
        // is enough for ASCII; multi-byte text is not decoded.
        return L"unexpected: " + std::wstring(e.what(), e.what() + std::strlen(e.what()));
    }
    return L"nothing thrown";
}

TEST(IoError, MessagesCarryPathKindAndSystemText) {
    // The references bind to temporaries. Brace initialisation of an aggregate extends their lives
    // to that of the array, so giving this struct a constructor would leave the references
    // dangling.
    const struct {
        const common::io_error& error;
        const wchar_t* kind;
    } kinds[] = {
        {common::read_write_error(L"p", 0), L"ReadWrite error"},
        {common::file_open_error(L"p", 0), L"FileOpen error"},
        {common::file_not_found_error(L"p", 0), L"File not found"},
        {common::path_not_found_error(L"p", 0), L"Path not found"},
        {common::access_violation_error(L"p", 0), L"Access violation"},
        {common::unsupported_error(L"p", 0), L"Unsupported"},
        {common::unknown_error(L"p", 0), L"Unknown error"},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(k.error.GetKindText(), k.kind);
        // Code 0 means there is no system error to tell, so the message ends after the kind,
        // without a third line.
        EXPECT_EQ(k.error.GetMessage(), std::wstring(L"p\n") + k.kind);
    }
    // A nonzero code adds the system's text and the number in brackets; ENOENT is 2. GetMessage()
    // and what() must carry the same text, wide and narrow.
    const common::file_open_error withCode(L"Media/a.dds", ENOENT);
    EXPECT_EQ(withCode.GetMessage(), L"Media/a.dds\nFileOpen error\nNo such file or directory (2)");
    EXPECT_STREQ(withCode.what(), "Media/a.dds\nFileOpen error\nNo such file or directory (2)");
    EXPECT_EQ(withCode.GetPath(), L"Media/a.dds");
    EXPECT_EQ(withCode.GetCode(), ENOENT);
}

TEST_F(PlainContext, RefusesNamesThatLeaveTheFolder) {
    // Rooted one level down, so that an escape would land in the test's own folder.
    dir.Write("root/inside/file.txt", "x");
    // Hides the fixture's ctx, which is rooted in dir itself.
    PolyContext ctx(new poly::PolyContext_Impl_CRT((dir / "root").wstring() + L"/"));
    // These are split at their separators when parsed. Dots are refused even where they do no
    // harm: ./inside/file.txt would name the file written above, yet it throws.
    std::vector<PolyPath> refused = {L"../x", L"inside/../../x", L"./inside/file.txt",
                                     L"inside/./file.txt", L"C:/x", L"inside/c:file.txt"};
    // Each of these becomes the second component of a two-component path, so the separators are
    // hidden inside one name. The third would resolve from inside to root/x, still within the
    // mounted folder, and is refused all the same.
    for (const wchar_t* component : {L"/etc/passwd", L"../../x", L"a\\..\\..\\x", L"\\x"}) {
        PolyPath p(L"inside");
        p.AppendComponent(component);  // unparsed, as a model's texture name is joined
        refused.push_back(p);
    }
    for (const PolyPath& p : refused) {
        SCOPED_TRACE(testing::Message() << p.ToString(L"|"));
        EXPECT_THROW(ctx.ReadFile(p), common::access_violation_error);
        EXPECT_THROW(ctx.OpenStream(p, PolyStreamDefs::OpenWrite), common::access_violation_error);
        // The query throws as well: a refused name is an error, not a file that happens to be
        // absent.
        EXPECT_THROW(ctx.FileExists(p), common::access_violation_error);
        EXPECT_THROW(ctx.GetContext(p, true), common::access_violation_error);
        EXPECT_THROW(ctx.DeleteFile(p), common::access_violation_error);
        EXPECT_THROW(ctx.ReadString(p), common::access_violation_error);
    }
    // root/../x and root/inside/../../x both lead to dir/x, so something there would show that an
    // open for writing or a create got through.
    EXPECT_FALSE(fs::exists(dir / "x"));
    // Separators inside a component are fine while they stay below the folder.
    PolyPath joined;
    joined.AppendComponent(L"inside\\file.txt");
    EXPECT_TRUE(ctx.FileExists(joined));
}

TEST_F(PlainContext, FindsNamesInAnotherLetterCase) {
    dir.Write("Textures/Units/Grass.DDS", "grass");
    // Two names that differ only in case need a case-sensitive host file system; elsewhere the
    // second write would replace the first.
    dir.Write("Textures/exact.txt", "lower");
    dir.Write("Textures/EXACT.txt", "upper");

    EXPECT_EQ(std::string(ctx.ReadFile(L"textures/UNITS/grass.dds").GetData()), "grass");
    EXPECT_EQ(ctx.ReadString(L"TEXTURES/units/GRASS.dds"), "grass");
    EXPECT_TRUE(ctx.FileExists(L"textures\\units\\grass.dds"));
    EXPECT_TRUE(ctx.DirExists(L"textures/units"));
    // A folder is not a file, even under a name that DirExists has just accepted.
    EXPECT_FALSE(ctx.FileExists(L"textures/units"));
    EXPECT_EQ(ctx.GetCRC(L"textures/units/grass.dds"), ctx.GetCRC(L"Textures/Units/Grass.DDS"));
    // An exact name wins over the others.
    EXPECT_EQ(ctx.ReadString(L"Textures/EXACT.txt"), "upper");
    EXPECT_EQ(ctx.ReadString(L"Textures/exact.txt"), "lower");

    // Writing reaches the existing file instead of making a second one.
    const PolyContext units = ctx.GetContext(L"TEXTURES/units");
    // The context takes on the names as they are on disk, so TEXTURES/units gives Textures/Units.
    // The x has no match there and is appended as given.
    EXPECT_EQ(units.GetFilePath(L"x"), Host("Textures/Units/x"));
    {
        // The block ends the stream's life before the bytes are read back from disk, so the check
        // does not depend on buffering.
        const poly::PolyStream out = units.OpenStream(L"grass.dds", PolyStreamDefs::OpenWrite);
        EXPECT_EQ(out.Write("new", 3), 3u);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "Textures/Units/Grass.DDS"), "new");
    // One entry in the folder; a new grass.dds beside Grass.DDS would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Textures/Units"), fs::directory_iterator()), 1);
    units.DeleteFile(L"GRASS.dds");
    EXPECT_FALSE(fs::exists(dir / "Textures/Units/Grass.DDS"));
}

TEST_F(PlainContext, OpensAndCreatesSubContexts) {
    const PolyContext abc = ctx.GetContext(L"a/b/c", true);
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_EQ(abc.GetFilePath(L"f.txt"), Host("a/b/c/f.txt"));
    // An empty path names the context itself.
    EXPECT_EQ(ctx.GetContext(PolyPath()), ctx);
    fs::remove_all(dir / "a/b");
    // Without create, a missing folder is reported under the name asked for and without a system
    // line, since no attempt to make it has failed.
    EXPECT_EQ(MessageOf<common::path_not_found_error>([&] { ctx.GetContext(L"a/b/c"); }),
              L"a/b/c\nPath not found");
    // A file now holds the name that the folder would need, which makes the creation fail with
    // EEXIST.
    dir.Write("file", "x");
    // A folder that cannot be made says why.
    EXPECT_EQ(MessageOf<common::path_not_found_error>([&] { ctx.GetContext(L"file", true); }),
              L"file\nPath not found\nFile exists (17)");
    EXPECT_THROW(ctx.Mount(L"x", ctx), common::unsupported_error);

    // A context over a folder that is not there yet makes it, parents included, when asked to.
    const PolyContext missing(new poly::PolyContext_Impl_CRT(Host("m/n/")));
    // Asking for the context itself does not test whether its folder exists: without create
    // nothing is thrown and nothing is made.
    EXPECT_EQ(missing.GetContext(PolyPath()), missing);
    EXPECT_FALSE(fs::exists(dir / "m"));
    EXPECT_EQ(missing.GetContext(PolyPath(), true), missing);
    EXPECT_TRUE(fs::is_directory(dir / "m/n"));
    // Here the file stands in place of a parent, so the reason is ENOTDIR instead of EEXIST. The
    // requested path is empty, so the message names the host folder.
    const PolyContext blocked(new poly::PolyContext_Impl_CRT(Host("file/n/")));
    EXPECT_EQ(MessageOf<common::path_not_found_error>([&] { blocked.GetContext(PolyPath(), true); }),
              Host("file/n/") + L"\nPath not found\nNot a directory (20)");
}

TEST_F(PlainContext, WholeFileReads) {
    dir.Write("empty", "");
    dir.Write("text", "hello");
    const poly::PolyBuf empty = ctx.ReadFile(L"empty");
    EXPECT_EQ(empty.GetSize(), 0u);
    // A zero follows the data even when the size is 0, so GetData() can be read as a C string.
    // GetSize() does not count that zero.
    EXPECT_EQ(empty.GetData()[0], 0);
    const poly::PolyBuf text = ctx.ReadFile(L"text");
    EXPECT_EQ(text.GetSize(), 5u);
    EXPECT_STREQ(text.GetData(), "hello");
    std::vector<char> bytes;
    ctx.ReadBytes(L"text", bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    {
        poly::FileView view = ctx.ViewFile(L"text");
        // The bytes must stay reachable through the new owner after the move.
        const poly::FileView moved = std::move(view);
        EXPECT_EQ(moved.Bytes(), "hello");
    }

    // The stream's whole buffer is the file as it was opened: one that changed since is left to
    // sized reads. Whole-file reads keep to the sharing of other opens.
    {
        const poly::PolyStream opened = ctx.OpenStream(L"text", PolyStreamDefs::OpenRead);
        EXPECT_STREQ(opened.GetImpl()->GetBuffer().GetData(), "hello");
        dir.Write("text", "hello, world");
        // The file has grown from 5 bytes to 12, and below it shrinks to 2. In both cases the
        // buffer must come back empty, not hold cut or stale content.
        EXPECT_FALSE(opened.GetImpl()->GetBuffer());
        dir.Write("text", "hi");
        EXPECT_FALSE(opened.GetImpl()->GetBuffer());
        EXPECT_STREQ(ctx.ReadFile(L"text").GetData(), "hi");
    }
    {
        // ReadFile opens the file anew and so runs into the denial this stream holds; the end of
        // the block lifts it.
        const poly::PolyStream denying =
            ctx.OpenStream(L"text", PolyStreamDefs::OpenRead | PolyStreamDefs::ShareDenyRead);
        EXPECT_THROW(ctx.ReadFile(L"text"), common::file_open_error);
    }
    dir.Write("text", "hello");

    // An empty file cannot be mapped.
    const std::wstring emptyHost = Host("empty");
    // The same EINVAL arrives as two kinds: ReadBytes reports a failed open, while ReadString and
    // ViewFile report a failed read. ReadFile accepts the empty file, as checked above. A caller
    // that catches just one kind depends on this split.
    EXPECT_EQ(MessageOf<common::file_open_error>([&] { ctx.ReadBytes(L"empty", bytes); }),
              emptyHost + L"\nFileOpen error\nInvalid argument (22)");
    EXPECT_EQ(MessageOf<common::read_write_error>([&] { ctx.ReadString(L"empty"); }),
              emptyHost + L"\nReadWrite error\nInvalid argument (22)");
    EXPECT_EQ(MessageOf<common::file_open_error>([&] { ctx.ReadString(L"missing"); }),
              Host("missing") + L"\nFileOpen error\nNo such file or directory (2)");
    // A view fails as ReadString does.
    EXPECT_EQ(MessageOf<common::read_write_error>([&] { ctx.ViewFile(L"empty"); }),
              emptyHost + L"\nReadWrite error\nInvalid argument (22)");
    EXPECT_EQ(MessageOf<common::file_open_error>([&] { ctx.ViewFile(L"missing"); }),
              Host("missing") + L"\nFileOpen error\nNo such file or directory (2)");
    // ReadFile gives no system text here, unlike ReadString and ViewFile for the same missing
    // file.
    EXPECT_EQ(MessageOf<common::file_open_error>([&] { ctx.ReadFile(L"missing"); }),
              Host("missing") + L"\nFileOpen error");
}

// Small files are read into memory and large ones mapped: both read alike, and are refused alike
// while another open may write them.
TEST_F(PlainContext, WholeFileReadsOfEverySize) {
    // The sizes are the smallest non-empty file, the two sides of 64 KiB, and one well beyond it.
    for (const std::size_t size : {std::size_t(1), std::size_t(65535), std::size_t(65536), std::size_t(200000)}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern so that bytes
            // 256 apart always differ and a misplaced block is noticed. At i = 251 the sum is 1757
            // + 1 = 1758, kept as its low byte 222.
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        }
        dir.Write("file", bytes);
        EXPECT_EQ(ctx.ViewFile(L"file").Bytes(), bytes) << size;
        EXPECT_EQ(ctx.ReadString(L"file"), bytes) << size;
        std::vector<char> read;
        ctx.ReadBytes(L"file", read);
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << size;
        {
            // Being open for writing is enough for the refusal; nothing is written. The stream has
            // to outlive the attempt to view the file.
            const poly::PolyStream writing = ctx.OpenStream(L"file", PolyStreamDefs::OpenReadWrite);
            EXPECT_EQ(MessageOf<common::file_open_error>([&] { ctx.ViewFile(L"file"); }),
                      Host("file") + L"\nFileOpen error\nPermission denied (13)")
                << size;
        }
    }
}

TEST_F(PlainContext, StreamsReadWriteAndSeek) {
    {
        const poly::PolyStream out = ctx.OpenStream(L"s.bin", PolyStreamDefs::OpenWrite | 1);
        EXPECT_EQ(out.Write("abcdef", 6), 6u);
        EXPECT_EQ(out.Tell(), 6);
    }
    const poly::PolyStream rw = ctx.OpenStream(L"s.bin", PolyStreamDefs::OpenReadWrite);
    EXPECT_EQ(rw.GetSize(), 6);
    // Seek answers 0 for success, as fseek does, and not the new position, which is 4 here.
    EXPECT_EQ(rw.Seek(-2, PolyStreamDefs::SeekEnd), 0);
    char tail[3] = {};
    // Five bytes are asked for at position 4 of 6, so 2 arrive: a short count and no error. The
    // third char of tail is still 0 from its initializer and ends the string.
    EXPECT_EQ(rw.Read(tail, 5), 2u);
    EXPECT_STREQ(tail, "ef");
    // A failed seek is told by a nonzero result, not by an exception, so callers have to look at
    // it.
    EXPECT_NE(rw.Seek(-100, PolyStreamDefs::SeekBegin), 0);
    EXPECT_NE(rw.GetFile(), nullptr);
    // OpenReadWrite needs an existing file, whereas OpenWrite created s.bin above.
    EXPECT_THROW(ctx.OpenStream(L"none.bin", PolyStreamDefs::OpenReadWrite),
                 common::file_open_error);
    EXPECT_THROW(ctx.OpenStream(L"s.bin", 4), common::unsupported_error);
}

// Bitwise reference: reflected polynomial 0xEDB88320.
std::uint32_t ReferenceCrc(const std::string& bytes) {
    // Starting from all ones and returning the complement makes the result for no bytes
    // ~0xFFFFFFFF = 0, which is what the empty file below expects.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            // 0 - (crc & 1) is all ones for a set low bit and 0 otherwise, so the polynomial is
            // mixed in just for a 1 bit, without a branch. From 4 the step gives 2; from 5 it
            // gives 2 ^ 0xEDB88320 = 0xEDB88322.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

TEST_F(PlainContext, CrcOfWholeFilesOverSeveralBlocks) {
    // 100000 is 3 * 32768 + 1696, so this file ends in a partial block. The file named block is
    // exactly 32768 bytes, where a read loop may meet the end with nothing left to add.
    std::string big(100'000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 7919) >> 3);
    }
    dir.Write("big", big);
    dir.Write("block", big.substr(0, 32768));
    dir.Write("check", "123456789");
    dir.Write("empty", "");
    // The published check value of CRC-32 for these nine digits. It ties the result to the
    // standard independently of ReferenceCrc.
    EXPECT_EQ(ctx.GetCRC(L"check"), 0xCBF43926u);
    EXPECT_EQ(ctx.GetCRC(L"big"), ReferenceCrc(big));
    EXPECT_EQ(ctx.GetCRC(L"block"), ReferenceCrc(big.substr(0, 32768)));
    EXPECT_EQ(ctx.GetCRC(L"empty"), 0u);
    // A missing file gives 0 instead of throwing, so the result alone cannot tell it from an empty
    // file.
    EXPECT_EQ(ctx.GetCRC(L"missing"), 0u);
}

TEST_F(PlainContext, DeletionFailuresByKind) {
    const fs::path locked = dir.Write("locked", "x");
    // Only the file loses its write permission. POSIX lets a file be unlinked whenever its folder
    // is writable, so the refusal expected below cannot be left to unlink.
    fs::permissions(locked, fs::perms::owner_read);
    dir.Write("full/f", "x");
    fs::create_directory(dir / "folder");

    EXPECT_THROW(ctx.DeleteFile(L"missing"), common::path_not_found_error);
    EXPECT_THROW(ctx.DeleteFile(L"locked"), common::access_violation_error);
    EXPECT_THROW(ctx.DeleteFile(L"folder"), common::access_violation_error);
    // Removal is not recursive: a folder with content stays, and the failure has no more specific
    // kind than unknown_error.
    EXPECT_THROW(ctx.RemoveDir(L"full"), common::unknown_error);
    EXPECT_THROW(ctx.RemoveDir(L"missing"), common::path_not_found_error);
    ctx.RemoveDir(L"folder");
    EXPECT_FALSE(fs::exists(dir / "folder"));
}

}  // namespace

namespace {

// Takes the length from GetSize() and not from the terminator, so zero bytes in the content would
// be kept.
std::string Read(const PolyContext& context, const PolyPath& path) {
    const poly::PolyBuf buffer = context.ReadFile(path);
    return std::string(buffer.GetData(), buffer.GetSize());
}

// Names from data reach the host only below the mounted folder, whatever symbolic links the
// folder holds; links that stay inside it work.
TEST(PlainContextLinks, LinksOutOfTheMountedFolderAreRefused) {
    testsupport::TempDir dir;
    dir.Write("outside/secret.txt", "secret");
    dir.Write("mount/inside/file.txt", "inside");
    dir.Write("mount/other/shared.txt", "shared");
    // A relative target is resolved from the folder that holds the link, so this one leads from
    // mount to dir/outside.
    fs::create_directory_symlink("../outside", dir / "mount/out");
    fs::create_symlink("../outside/secret.txt", dir / "mount/secret.txt");
    // Nothing exists at the target yet. Opening this link for writing would create the file
    // outside the mounted folder.
    fs::create_symlink("../outside/new.txt", dir / "mount/dangling.txt");
    fs::create_directory_symlink("inside", dir / "mount/in");
    fs::create_symlink("inside/file.txt", dir / "mount/alias.txt");
    // Leads from mount/inside to mount/other, which leaves the sub-folder but not the mounted
    // folder.
    fs::create_directory_symlink("../other", dir / "mount/inside/up");
    // Links that step out of the folder or name it from the root and lead back inside.
    fs::create_symlink(dir / "mount/inside/file.txt", dir / "mount/absolute.txt");
    fs::create_directory_symlink("../mount/inside", dir / "mount/around");
    fs::create_symlink(dir / "outside/secret.txt", dir / "mount/rooted.txt");
    const PolyContext mount(new poly::PolyContext_Impl_CRT((dir / "mount").wstring() + L"/"));

    // Covers a link on the way, a link as the last component, a name that matches only when case
    // is ignored, and a link with an absolute target.
    for (const wchar_t* name : {L"out/secret.txt", L"secret.txt", L"OUT/Secret.txt", L"rooted.txt"}) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_THROW(mount.ReadFile(name), common::access_violation_error);
        EXPECT_THROW(mount.OpenStream(name, PolyStreamDefs::OpenReadWrite), common::access_violation_error);
        EXPECT_THROW(mount.OpenFile(name), common::access_violation_error);
        EXPECT_THROW(mount.ReadString(name), common::access_violation_error);
        // These two queries answer as if nothing were there, unlike names with dots, for which
        // FileExists throws.
        EXPECT_FALSE(mount.FileExists(name));
        EXPECT_EQ(mount.GetCRC(name), 0u);
    }
    // The link is on the way here, so deleting would hit the file outside. Further down the link
    // is the last component, and deleting it is allowed.
    EXPECT_THROW(mount.DeleteFile(L"out/secret.txt"), common::access_violation_error);
    for (const wchar_t* name : {L"out/new.txt", L"dangling.txt", L"secret.txt"}) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_THROW(mount.OpenStream(name, PolyStreamDefs::OpenWrite), common::access_violation_error);
    }
    EXPECT_FALSE(mount.DirExists(L"out"));
    EXPECT_THROW(mount.GetContext(L"out"), common::access_violation_error);
    EXPECT_THROW(mount.GetContext(L"out/made", true), common::access_violation_error);
    // Either of these would exist if an open for writing or a create had followed a link out.
    EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
    EXPECT_FALSE(fs::exists(dir / "outside/made"));
    // Removing a link removes the link alone.
    mount.DeleteFile(L"secret.txt");
    EXPECT_FALSE(fs::is_symlink(dir / "mount/secret.txt"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "outside/secret.txt"), "secret");

    EXPECT_EQ(Read(mount, L"in/file.txt"), "inside");
    EXPECT_EQ(Read(mount, L"alias.txt"), "inside");
    EXPECT_EQ(Read(mount, L"absolute.txt"), "inside");
    EXPECT_EQ(Read(mount, L"around/file.txt"), "inside");
    EXPECT_EQ(mount.GetCRC(L"absolute.txt"), mount.GetCRC(L"in/file.txt"));
    // The caller owns the returned FILE and has to close it. The name goes through a link and
    // differs in letter case as well.
    std::FILE* file = mount.OpenFile(L"around/FILE.txt");
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 6u);
    EXPECT_STREQ(bytes, "inside");
    std::fclose(file);
    // A sub-folder keeps the mounted folder's bounds, not its own.
    const PolyContext in = mount.GetContext(L"in");
    EXPECT_EQ(Read(in, L"up/shared.txt"), "shared");
    EXPECT_TRUE(in.DirExists(L"up"));
    // Writing follows the same rule as reading: the new file lands in mount/other.
    const poly::PolyStream made = in.OpenStream(L"up/made.txt", PolyStreamDefs::OpenWrite);
    EXPECT_EQ(made.Write("m", 1), 1u);
}

}  // namespace
