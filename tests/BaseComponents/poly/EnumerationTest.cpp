/*
 * Runs a coroutine by hand through its states, then walks folder and tree listings over disk
 * folders, a pack and the mounted VFS. The listing tests share a fixture that writes a small tree
 * to a temporary folder for each test, so a test can add or delete files freely. A listing is
 * walked lazily: a change on disk between two increments can still surface as an exception from
 * the later one. Most results are compared as whole vectors of names, so the order counts as much
 * as the content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/CoRoutine.h"
#include "BaseComponents/poly/CoRoutineIteratorImpl.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "ContextHelpers.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;
using poly::PolyContext;
using polytest::Folder;
using polytest::Names;

// Counts destructions of the frames of a listing.
struct Sentinel {
    explicit Sentinel(int& count) : count(count) {}
    ~Sentinel() { ++count; }
    // Held by reference, so the counter has to outlive the coroutine: the destructor still writes
    // to it while an abandoned body is being unwound.
    int& count;
};

TEST(CoRoutine, RunsUntilYieldAndUnwindsWhenAbandoned) {
    std::vector<int> seen;
    int unwound = 0;
    {
        poly::CoRoutine co([&](const poly::CoRoutine::YieldFunction& yield) {
            Sentinel guard(unwound);
            for (int i = 0; i < 10; ++i) {
                seen.push_back(i);
                yield();
            }
        });
        // Construction runs nothing of the body; the first Resume enters it.
        EXPECT_EQ(co.GetState(), poly::CoRoutine::Suspended);
        EXPECT_TRUE(seen.empty());
        co.Resume();
        co.Resume();
        // Each Resume runs up to the yield behind the push, so two of them give 0 and 1 and leave
        // the loop parked at i == 1.
        EXPECT_EQ(seen, (std::vector<int>{0, 1}));
        EXPECT_EQ(co.GetState(), poly::CoRoutine::Suspended);
    }
    // The block's end destroyed the coroutine in the middle of its loop. A count of 1 shows that
    // the body's locals were destroyed once, and a size of 2 that no further pass ran during the
    // unwinding.
    EXPECT_EQ(unwound, 1);
    EXPECT_EQ(seen.size(), 2u);

    // Killed before it ever ran: the body never starts.
    bool started = false;
    { poly::CoRoutine never([&](const poly::CoRoutine::YieldFunction&) { started = true; }); }
    EXPECT_FALSE(started);

    poly::CoRoutine finishing([](const poly::CoRoutine::YieldFunction&) {});
    finishing.Resume();
    EXPECT_EQ(finishing.GetState(), poly::CoRoutine::Finished);
    finishing.Resume();  // nothing more to run
}

TEST(CoRoutine, ErrorsOfTheBodyReachTheConsumer) {
    poly::CoRoutine co([](const poly::CoRoutine::YieldFunction& yield) {
        yield();
        throw common::path_not_found_error(L"gone", 0);
    });
    co.Resume();
    // The first Resume stops at the yield and this one runs into the throw. The exception leaves
    // through Resume in the caller, and the coroutine already counts as finished when it arrives.
    EXPECT_THROW(co.Resume(), common::path_not_found_error);
    EXPECT_EQ(co.GetState(), poly::CoRoutine::Finished);
    co.Resume();  // finished: does not throw again
}

// The files are written out of order and in mixed case, so a listing in creation order, or one
// sorting capitals first (A, C, b), fails the tests. The names starting with a dot exist on disk
// but are left out of listings.
class Listing : public testing::Test {
protected:
    Listing() {
        dir.Write("b.txt", "");
        dir.Write("A.txt", "");
        dir.Write(".hidden", "");
        dir.Write(".svn/entries", "");
        dir.Write("sub/z.txt", "");
        dir.Write("sub/Deeper/c.txt", "");
        dir.Write("sub/a.txt", "");
        dir.Write("C.txt", "");
        ctx = Folder(dir.Path());
    }

    // Declared before ctx, so it is destroyed after it: the context lets go of the folder before
    // the folder's owner goes.
    testsupport::TempDir dir;
    PolyContext ctx;
};

TEST_F(Listing, FolderAndTreeInAFixedOrder) {
    EXPECT_EQ(Names(ctx.EnumEntries()),
              (std::vector<std::wstring>{L"A.txt", L"b.txt", L"C.txt", L"sub/"}));
    // In a tree, a folder comes right before its own contents, and names carry the path from the
    // listing's root. Files and folders are sorted together without regard to case, hence a.txt,
    // Deeper/, z.txt.
    EXPECT_EQ(Names(ctx.EnumEntries2()),
              (std::vector<std::wstring>{L"A.txt", L"b.txt", L"C.txt", L"sub/", L"sub/a.txt",
                                         L"sub/Deeper/", L"sub/Deeper/c.txt", L"sub/z.txt"}));

    poly::CreateVFS();
    const PolyContext vfs = poly::GetVFS();
    // A tree walk goes on through a mount and puts the mount's name before the entries found
    // there. The true in the next call makes the folders that do not exist yet, so Virtual and
    // Inner are listed with nothing mounted in them.
    vfs.Mount(L"Data", ctx);
    vfs.GetContext(L"Virtual/Inner", true);
    EXPECT_EQ(Names(vfs.EnumEntries2()),
              (std::vector<std::wstring>{L"Data/", L"Data/A.txt", L"Data/b.txt", L"Data/C.txt",
                                         L"Data/sub/", L"Data/sub/a.txt", L"Data/sub/Deeper/",
                                         L"Data/sub/Deeper/c.txt", L"Data/sub/z.txt",
                                         L"Virtual/", L"Virtual/Inner/"}));
}

TEST_F(Listing, EmptyFoldersAndEndedIterators) {
    fs::create_directory(dir / "empty");
    PolyContext::Enumerate it = ctx.GetContext(L"empty").EnumEntries();
    EXPECT_TRUE(it == PolyContext::EnumEnd());
    it.Next();  // changes nothing
    EXPECT_TRUE(it == PolyContext::EnumEnd());
    // A folder that is gone lists as empty.
    EXPECT_TRUE(Folder(dir / "missing").EnumEntries() == PolyContext::EnumEnd());
    // Two live iterators never compare equal, not even one with itself.
    PolyContext::Enumerate live = ctx.EnumEntries();
    EXPECT_FALSE(live == live);
}

TEST_F(Listing, ConsumerStopsEarlyAndLaterListingsWork) {
    for (int i = 0; i < 200; ++i) {
        dir.Write("many/f" + std::to_string(i), "");
    }
    const PolyContext many = ctx.GetContext(L"many");
    {
        // Dropped at the end of the block with 197 of the 200 files unread, so its paused walk has
        // to be given up midway.
        PolyContext::Enumerate it = many.EnumEntries2();
        ++it;
        ++it;
        EXPECT_EQ(it->name, L"f10");  // case-insensitive text order: f0, f1, f10
    }
    // Dropped right after creation, paused at its first value.
    many.EnumEntries();
    EXPECT_EQ(Names(many.EnumEntries()).size(), 200u);
    // A listing outlives the handle it came from.
    PolyContext::Enumerate orphan = Folder(dir / "sub").EnumEntries();
    EXPECT_EQ(orphan->name, L"a.txt");
}

TEST_F(Listing, AnErrorMidwayEndsTheListingAndReachesTheConsumer) {
    PolyContext::Enumerate it = ctx.EnumEntries2();
    // A folder is listed before the walk enters it. Stopping on its name leaves a moment in which
    // it can be removed.
    while (it->name != L"sub") {
        ++it;
    }
    fs::remove_all(dir / "sub");  // the walk cannot enter it any more
    // A missing folder is an empty listing only when the listing starts there; met during a walk,
    // it is an error. The failed increment also moves the iterator to the end, so a consumer that
    // catches the exception has no half-read listing to go on with.
    EXPECT_THROW(++it, common::path_not_found_error);
    EXPECT_TRUE(it == PolyContext::EnumEnd());
    EXPECT_EQ(Names(ctx.EnumEntries()),
              (std::vector<std::wstring>{L"A.txt", L"b.txt", L"C.txt"}));
}

TEST_F(Listing, TreesTooDeepToWalkEndTheListingWithAnError) {
    // Nested far enough, the walk of a pack outran its fiber's stack and ended the process.
    std::vector<testzip::Entry> entries;
    std::string name;
    // Adds a/, then a/a/ and so on, so each level has a folder entry of its own.
    for (int level = 0; level < 1000; ++level) {
        name += "a/";
        entries.push_back({name, ""});
    }
    testsupport::TempDir packs;
    const PolyContext pack(new poly::PolyContext_Impl_Pack(
        packs.Write("deep.pack", testzip::Build(entries)).wstring()));
    std::size_t listed = 0;
    PolyContext::Enumerate it = pack.EnumEntries2();
    EXPECT_THROW(
        for (; it != PolyContext::EnumEnd(); ++it) { ++listed; }, common::unsupported_error);
    // The folder one level deeper than a walk enters is listed, its contents are not.
    EXPECT_EQ(listed, poly::MaxTreeDepth + 1);

    std::string folders;
    // The loop includes MaxTreeDepth and so makes one folder more than the limit. The file
    // too-deep.txt lies in that last folder, which is listed but not entered.
    for (std::size_t level = 0; level <= poly::MaxTreeDepth; ++level) {
        folders += "d/";
    }
    dir.Write("deep/" + folders + "too-deep.txt", "x");
    // A level is the two characters "d/", so this prefix names the folder MaxTreeDepth levels
    // down, the deepest one whose contents are listed.
    dir.Write("deep/" + folders.substr(0, 2 * poly::MaxTreeDepth) + "a.txt", "x");
    std::vector<std::wstring> names;
    it = Folder(dir / "deep").EnumEntries2();
    EXPECT_THROW(
        for (; it != PolyContext::EnumEnd(); ++it) { names.push_back(it->name); },
        common::unsupported_error);
    // MaxTreeDepth + 1 folders and a.txt, which sorts before the last folder beside it. With a
    // limit of 3 the names would be d, d/d, d/d/d, d/d/d/a.txt, d/d/d/d: five in all, with a.txt
    // at index 3 behind a prefix of 6 characters.
    ASSERT_EQ(names.size(), poly::MaxTreeDepth + 2);
    EXPECT_EQ(names[poly::MaxTreeDepth].substr(2 * poly::MaxTreeDepth), L"a.txt");
}

TEST_F(Listing, SymbolicLinksAreNeverFollowed) {
    testsupport::TempDir outside;
    outside.Write("keep/precious.txt", "x");
    fs::create_directory_symlink(outside / "keep", dir / "sub/link");
    // The link is listed without the trailing slash of a folder, though it points to one, and
    // nothing of its target follows it.
    EXPECT_EQ(Names(ctx.GetContext(L"sub").EnumEntries2()),
              (std::vector<std::wstring>{L"a.txt", L"Deeper/", L"Deeper/c.txt", L"link",
                                         L"z.txt"}));
    // The link has to go, or sub could not be removed, while the file behind it has to stay.
    ctx.DeleteContents(true);
    EXPECT_TRUE(fs::exists(outside / "keep/precious.txt"));
    EXPECT_FALSE(fs::exists(dir / "sub"));
}

TEST_F(Listing, DeleteContentsRecursiveOrNot) {
    const fs::path locked = dir.Write("locked.txt", "");
    // Makes one deletion fail among others that succeed: both calls below must leave this file and
    // still remove the rest.
    fs::permissions(locked, fs::perms::owner_read);
    ctx.DeleteContents(false);  // failures are skipped, folders stay
    EXPECT_EQ(Names(ctx.EnumEntries()), (std::vector<std::wstring>{L"locked.txt", L"sub/"}));
    EXPECT_TRUE(fs::exists(dir / "sub/Deeper/c.txt"));
    ctx.DeleteContents(true);
    EXPECT_EQ(Names(ctx.EnumEntries()), std::vector<std::wstring>{L"locked.txt"});
    EXPECT_TRUE(fs::exists(dir / ".svn/entries"));  // not listed, not deleted
}

}  // namespace
