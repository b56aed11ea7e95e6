#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "support/ZipBuilder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using boost::serialization::make_nvp;
using poly::PolyContext;

struct Record {
    int number = 0;
    std::wstring text;
    std::vector<int> list;

    template <class Archive>
    void serialize(Archive& ar, unsigned) {
        ar& BOOST_SERIALIZATION_NVP(number) & BOOST_SERIALIZATION_NVP(text) &
            BOOST_SERIALIZATION_NVP(list);
    }
    bool operator==(const Record&) const = default;
};

const Record Sample{42, L"Stra\u00DFe \u0416 \u00E9t\u00E9", {1, -2, 3}};

class ArchiveFile : public testing::Test {
protected:
    ArchiveFile() : ctx(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")) {
        fs::create_directory(dir / "saves");
    }

    template <class Out>
    void Save(const std::wstring& path, const Record& record) {
        Save<Out>(path, record, ctx);
    }

    template <class Out>
    void Save(const std::wstring& path, const Record& record, const PolyContext& to) {
        Out file(path, to);
        file.archive << make_nvp("Record", record);
    }

    template <class In>
    Record Load(const std::wstring& path, const PolyContext& from) {
        Record record;
        In file(path, from);
        file.archive >> make_nvp("Record", record);
        return record;
    }

    std::vector<std::string> SaveFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "saves")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testsupport::TempDir dir;
    PolyContext ctx;
};

TEST_F(ArchiveFile, RoundTripsThroughPlainFilesAndPacks) {
    Save<poly::XmlOArchiveFile>(L"saves/record.xml", Sample);
    Save<poly::BinaryOArchiveFile>(L"saves\\record.bin", Sample);
    EXPECT_EQ(Load<poly::XmlIArchiveFile>(L"saves/record.xml", ctx), Sample);
    EXPECT_EQ(Load<poly::BinaryIArchiveFile>(L"saves/record.bin", ctx), Sample);
    EXPECT_EQ(SaveFolder().size(), 2u);  // no temporary left behind

    // UTF-8 text, whatever the process locale says.
    const std::string xml = testsupport::ReadFileBytes(dir / "saves/record.xml");
    EXPECT_NE(xml.find("<text>Stra\xC3\x9F" "e \xD0\x96 \xC3\xA9t\xC3\xA9</text>"), std::string::npos);

    const std::string bin = testsupport::ReadFileBytes(dir / "saves/record.bin");
    dir.Write("data.pack", testzip::Build({{"Saves/", ""},
                                           {"Saves/record.xml", xml, true},
                                           {"Saves/record.bin", bin, false}}));
    const PolyContext pack(new poly::PolyContext_Impl_Pack((dir / "data.pack").wstring()));
    EXPECT_EQ(Load<poly::XmlIArchiveFile>(L"saves/RECORD.xml", pack), Sample);
    EXPECT_EQ(Load<poly::BinaryIArchiveFile>(L"record.bin", pack.GetContext(L"Saves")), Sample);

    EXPECT_THROW(Save<poly::XmlOArchiveFile>(L"Saves/new.xml", Sample, pack), common::unsupported_error);
    EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"Saves/missing.xml", pack),
                 common::file_not_found_error);
    EXPECT_THROW(Load<poly::BinaryIArchiveFile>(L"Saves/missing.bin", pack),
                 common::file_not_found_error);
}

TEST_F(ArchiveFile, OpenFailuresNameTheFile) {
    try {
        Save<poly::XmlOArchiveFile>(L"missing/record.xml", Sample);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const common::file_open_error& e) {
        EXPECT_EQ(e.GetPath(), (dir / "missing/record.xml").wstring());
    }
    EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"saves/missing.xml", ctx), common::file_open_error);
    EXPECT_THROW(Load<poly::BinaryIArchiveFile>(L"saves/missing.bin", ctx), common::file_open_error);
    dir.Write("saves/garbage.xml", "this is no archive");
    EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"saves/garbage.xml", ctx),
                 boost::archive::archive_exception);
    EXPECT_THROW(Load<poly::BinaryIArchiveFile>(L"saves/garbage.xml", ctx),
                 boost::archive::archive_exception);
}

TEST_F(ArchiveFile, AFailedSaveKeepsThePreviousFile) {
    Save<poly::XmlOArchiveFile>(L"saves/game.xml", Sample);
    const std::string before = testsupport::ReadFileBytes(dir / "saves/game.xml");
    try {
        poly::XmlOArchiveFile file(L"saves/game.xml", ctx);
        const Record half{7, L"half", {}};
        file.archive << make_nvp("Record", half);
        throw std::runtime_error("the game state could not be written");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "saves/game.xml"), before);
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"game.xml"});

    // Completed saves replace it; Close reports the result.
    const Record next{8, L"next", {8}};
    {
        poly::BinaryOArchiveFile file(L"saves/game.xml", ctx);
        file.archive << make_nvp("Record", next);
        file.Close();
        EXPECT_EQ(Load<poly::BinaryIArchiveFile>(L"saves/game.xml", ctx), next);
    }
    EXPECT_EQ(Load<poly::BinaryIArchiveFile>(L"saves/game.xml", ctx), next);
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"game.xml"});
}

// The file system refuses the writes past a length (a full disk, a quota): the archive's writes
// are gathered before they reach the file, and a refusal anywhere, in the middle of a long
// record or with the last bytes when the file is closed, still fails the save and keeps the
// previous file.
TEST_F(ArchiveFile, AWriteTheFileSystemRefusesFailsTheSave) {
    Save<poly::BinaryOArchiveFile>(L"saves/game.bin", Sample);
    const std::string before = testsupport::ReadFileBytes(dir / "saves/game.bin");
    struct Case {
        const char* what;
        const wchar_t* file;
        std::size_t items;
    };
    for (const Case& c : {Case{"refused at the close", L"saves/game.bin", 300},
                          Case{"refused in the middle", L"saves/game.bin", 100000},
                          Case{"a new name refused at the close", L"saves/new.bin", 300},
                          Case{"a new name refused in the middle", L"saves/new.bin", 100000}}) {
        SCOPED_TRACE(c.what);
        const Record large{1, L"large", std::vector<int>(c.items, 7)};
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit limited = saved;
        limited.rlim_cur = 1024;
        void (*const signal)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool failed = false;
        try {
            poly::BinaryOArchiveFile file(c.file, ctx);
            file.archive << make_nvp("Record", large);
            file.Close();
        } catch (const common::read_write_error&) {
            failed = true;
        } catch (const boost::archive::archive_exception&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, signal);
        EXPECT_TRUE(failed);
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "saves/game.bin"), before);
        EXPECT_EQ(SaveFolder(), std::vector<std::string>{"game.bin"});
    }
}

// A save replaces its file by names of the folder that holds it: a link planted in that folder,
// or put in the place of a folder on the way (the mounted one too, once it has been used), never
// leads the save out of the mounted folder; a name in another letter case still replaces the
// file it matches.
TEST(ArchiveFileLinks, SavesStayInsideTheMountedFolder) {
    testsupport::TempDir dir;
    dir.Write("outside/secret.bin", "secret");
    fs::create_directories(dir / "mount/saves");
    const PolyContext mount(new poly::PolyContext_Impl_CRT((dir / "mount").wstring() + L"/"));
    const PolyContext saves = mount.GetContext(L"saves");
    const auto save = [](const PolyContext& to, const wchar_t* name, const Record& record) {
        poly::BinaryOArchiveFile file(name, to);
        file.archive << make_nvp("Record", record);
        file.Close();
    };
    const auto load = [](const PolyContext& from, const wchar_t* name) {
        Record record;
        poly::BinaryIArchiveFile file(name, from);
        file.archive >> make_nvp("Record", record);
        return record;
    };
    const auto names = [&](const char* folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir / folder)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const Record second{2, L"second", {2}};
    save(saves, L"game.bin", Sample);
    save(saves, L"game.bin", second);
    save(mount, L"saves/other.bin", Sample);
    save(mount, L"saves/other.bin", second);
    EXPECT_EQ(load(saves, L"game.bin"), second);
    EXPECT_EQ(load(saves, L"other.bin"), second);
    save(saves, L"GAME.Bin", Sample);
    save(mount, L"Saves/Other.bin", Sample);
    EXPECT_EQ(load(saves, L"game.bin"), Sample);
    EXPECT_EQ(load(saves, L"other.bin"), Sample);
    EXPECT_EQ(names("mount/saves"), (std::vector<std::string>{"game.bin", "other.bin"}));

    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<void()> remove;
    };
    const std::vector<Case> cases = {
        {"the file a link out",
         [&] {
             fs::rename(dir / "mount/saves/game.bin", dir / "mount/kept.bin");
             fs::create_symlink("../../outside/secret.bin", dir / "mount/saves/game.bin");
         },
         [&] {
             fs::remove(dir / "mount/saves/game.bin");
             fs::rename(dir / "mount/kept.bin", dir / "mount/saves/game.bin");
         }},
        {"the temporary's name a link out",
         [&] { fs::create_symlink("../../outside/planted.bin", dir / "mount/saves/.game.bin.tmp"); },
         [&] { fs::remove(dir / "mount/saves/.game.bin.tmp"); }},
        {"the folder a link out",
         [&] {
             fs::rename(dir / "mount/saves", dir / "mount/kept");
             fs::create_directory_symlink("../outside", dir / "mount/saves");
         },
         [&] {
             fs::remove(dir / "mount/saves");
             fs::rename(dir / "mount/kept", dir / "mount/saves");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        EXPECT_THROW(save(saves, L"game.bin", second), common::access_violation_error);
        EXPECT_THROW(save(mount, L"saves/game.bin", second), common::access_violation_error);
        EXPECT_EQ(names("outside"), std::vector<std::string>{"secret.bin"});
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "outside/secret.bin"), "secret");
        c.remove();
        EXPECT_EQ(load(saves, L"game.bin"), Sample);
    }

    // The mounted folder moved away and a link out put in its place: the saves go on into the
    // folder that was opened.
    fs::rename(dir / "mount", dir / "moved");
    fs::create_directory_symlink("outside", dir / "mount");
    save(saves, L"game.bin", second);
    EXPECT_EQ(names("outside"), std::vector<std::string>{"secret.bin"});
    fs::remove(dir / "mount");
    fs::rename(dir / "moved", dir / "mount");
    EXPECT_EQ(load(saves, L"game.bin"), second);
    EXPECT_EQ(names("mount/saves"), (std::vector<std::string>{"game.bin", "other.bin"}));
}

// The archive library's XML reader would spin for ever on a zero byte or a cut-short sequence
// inside wide text: such files are refused before it sees them.
TEST_F(ArchiveFile, XmlTextThatWouldHangTheReaderIsRefused) {
    Save<poly::XmlOArchiveFile>(L"saves/game.xml", Sample);
    const std::string good = testsupport::ReadFileBytes(dir / "saves/game.xml");
    const std::size_t at = good.find("Stra");
    ASSERT_NE(at, std::string::npos);
    for (const std::string& bad : {std::string("\0", 1), std::string("\xC3"), std::string("\xFF")}) {
        std::string bytes = good;
        bytes.insert(at, bad);
        dir.Write("saves/bad.xml", bytes);
        EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"saves/bad.xml", ctx), common::failure);
    }
    EXPECT_EQ(Load<poly::XmlIArchiveFile>(L"saves/game.xml", ctx), Sample);
}

// The library's reader checks the closing tag from its destructor, where a throw ends the
// process: the ending is checked when the file is read instead. Items after the last one read
// (a newer writer's) are no damage; a file without its closing tag is a load error.
TEST_F(ArchiveFile, XmlEndingIsCheckedWhenTheFileIsRead) {
    Save<poly::XmlOArchiveFile>(L"saves/game.xml", Sample);
    const std::string good = testsupport::ReadFileBytes(dir / "saves/game.xml");
    const std::size_t end = good.find("</boost_serialization>");
    ASSERT_NE(end, std::string::npos);
    dir.Write("saves/more.xml", good.substr(0, end) + "<More>1</More>\n" + good.substr(end));
    EXPECT_EQ(Load<poly::XmlIArchiveFile>(L"saves/more.xml", ctx), Sample);
    for (const std::string& ending : {std::string(), std::string("<More>1</More>\n"),
                                      std::string("</boost_serialization")}) {
        dir.Write("saves/cut.xml", good.substr(0, end) + ending);
        EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"saves/cut.xml", ctx), boost::archive::archive_exception);
    }
    const std::size_t record = good.find("<Record");
    ASSERT_NE(record, std::string::npos);
    dir.Write("saves/wrong.xml", good.substr(record));
    EXPECT_THROW(Load<poly::XmlIArchiveFile>(L"saves/wrong.xml", ctx), boost::archive::archive_exception);
}

}  // namespace

namespace {

struct Flags {
    bool first = false;
    bool second = true;

    template <class Archive>
    void serialize(Archive& ar, unsigned) {
        ar& BOOST_SERIALIZATION_NVP(first) & BOOST_SERIALIZATION_NVP(second);
    }
};

// Damage that the archive library trusts (an assertion, an exception out of a destructor, an
// invalid bool) is a load error of the file, and the program goes on.
TEST_F(ArchiveFile, DamagedFilesAreLoadErrors) {
    Save<poly::XmlOArchiveFile>(L"saves/game.xml", Sample);
    Save<poly::BinaryOArchiveFile>(L"saves/game.bin", Sample);
    const std::string xml = testsupport::ReadFileBytes(dir / "saves/game.xml");
    const std::string binary = testsupport::ReadFileBytes(dir / "saves/game.bin");
    const std::size_t end = xml.rfind("</boost_serialization>");
    ASSERT_NE(end, std::string::npos);
    const std::size_t signatureEnd = binary.find("archive") + 7;
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"binary cut after its signature", "saves/cut.bin", binary.substr(0, signatureEnd)},
        {"xml without its closing tag", "saves/cut.xml", xml.substr(0, end)},
        {"xml closing tag damaged", "saves/cut.xml", xml.substr(0, end) + "</boost_serializatio>\n"},
        {"xml cut inside the record", "saves/cut.xml", xml.substr(0, xml.find("<list")) },
        // The archive library read past the name it expected, for as long as the tag went on.
        {"xml end tag longer than its element's", "saves/cut.xml",
         xml.substr(0, xml.find("</number>")) + "</number" + std::string(5000, 'x') + ">" +
             xml.substr(xml.find("</number>") + 9)},
        // An element of another, longer name closed as it opened: its end tag is compared with
        // the name expected over both whole lengths, not read against the shorter name.
        {"xml element renamed longer", "saves/cut.xml",
         xml.substr(0, xml.find("<number>")) + "<numberAndMore>42</numberAndMore>" +
             xml.substr(xml.find("</number>") + 9)},
        {"xml element name far longer than any record's", "saves/cut.xml",
         xml.substr(0, xml.find("<number>")) + "<n" + std::string(5000, 'x') + ">42</n" +
             std::string(5000, 'x') + ">" + xml.substr(xml.find("</number>") + 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write(c.file, c.bytes);
        if (std::string(c.file).ends_with(".bin")) {
            EXPECT_THROW(Load<poly::BinaryIArchiveFile>(fs::path(c.file).wstring(), ctx), common::failure);
        } else {
            EXPECT_THROW(Load<poly::XmlIArchiveFile>(fs::path(c.file).wstring(), ctx),
                         boost::archive::archive_exception);
        }
    }

    // A reader that takes fewer items than the file holds still ends without a failure.
    {
        poly::XmlOArchiveFile out(L"saves/two.xml", ctx);
        const int second = 2;
        out.archive << make_nvp("Record", Sample) << make_nvp("second", second);
    }
    EXPECT_EQ(Load<poly::XmlIArchiveFile>(L"saves/two.xml", ctx), Sample);

    {
        const Flags stored;
        poly::BinaryOArchiveFile out(L"saves/flags.bin", ctx);
        out.archive << make_nvp("Flags", stored);
    }
    std::string flags = testsupport::ReadFileBytes(dir / "saves/flags.bin");
    ASSERT_EQ(flags.substr(flags.size() - 2), std::string("\0\1", 2));
    flags[flags.size() - 1] = 2;
    dir.Write("saves/flags.bin", flags);
    poly::BinaryIArchiveFile file(L"saves/flags.bin", ctx);
    Flags read;
    EXPECT_THROW(file.archive >> make_nvp("Flags", read), common::failure);
}

}  // namespace
