// The stored object list: both archive forms, the progress it drives, the objects that fail to
// rebuild, and damaged files.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <filesystem>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Progress.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameCommon/ObjectContainer.h"
#include "GameObjects/ObjectFixture.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/TestObjectArchive.h"

namespace {

using testsupport::Effect;

// Records every position it is given.
class RecordingProgress : public common::BasicProgress {
public:
    // The cases below expect last positions of 125 and 150, so this range does not bound what gets
    // recorded.
    void GetRange(double& min, double& max) const override {
        min = 0.0;
        max = 100.0;
    }
    // Keeps the value exactly as given and in call order, repeats included, so that two runs can
    // be compared position by position.
    bool SetPosition(double position) override {
        Positions.push_back(position);
        return true;
    }
    std::vector<double> Positions;
};

// Objects come from the base fixture's world, and the lists go to files in its temporary folder. A
// test reaches these files either through Folder(), as the load and save functions do, or directly
// through dir when it reads or damages the bytes.
class ObjectLists : public objtest::ObjectWorld {
protected:
    ObjectLists() { testsupport::RegisterTestFamilies(); }
    // The manager is a singleton that outlives the test, so it is emptied here to keep one test's
    // objects out of the next.
    ~ObjectLists() override { managers::ObjectManager::Instance().Clear(); }

    // Each call builds a new context on the same folder, so a list saved through one is found by a
    // load through another.
    poly::PolyContext Folder() const { return poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")); }

    // Ids run from 1 to n in list order, which lets a test tell from the id which entry it reads
    // back. Zero gives an empty list.
    mission_serial::ObjectContainer Effects(std::int32_t n) const {
        mission_serial::ObjectContainer list;
        for (std::int32_t id = 1; id <= n; ++id) {
            list.Objects.push_back(objects::GameObjectPtr(Make<Effect>(objtest::kEffectDesc, id).get()));
        }
        return list;
    }
};

TEST_F(ObjectLists, TheProgressMovesByUnitsOrByObjects) {
    struct Case {
        std::int32_t count;
        std::size_t moves;  // positions set after the first
        double last;
    };
    // With 250 objects the position moves once per two objects, 125 moves of 1. With 40 each
    // object moves it by 2.5, ending at 100. With 150 each moves it by 1. An empty list still sets
    // the first position, 0.
    for (const Case c : {Case{250, 125, 125.0}, Case{40, 40, 100.0}, Case{150, 150, 150.0}, Case{0, 0, 0.0}}) {
        SCOPED_TRACE(c.count);
        for (const wchar_t* file : {L"objects.dat", L"objects.xml"}) {
            mission_serial::ObjectContainer list = Effects(c.count);
            RecordingProgress saving;
            {
                // The scope ends before the checks, so only the save reports to this recorder.
                const common::CurrentProgress::Scope scope(&saving);
                mission_serial::SaveObjectList(list, file, Folder());
            }
            EXPECT_EQ(saving.Positions.size(), c.moves + 1);
            EXPECT_DOUBLE_EQ(saving.Positions.back(), c.last);
            // No object may still carry a save state once the list is written.
            for (const objects::GameObjectPtr& object : list.Objects) {
                ASSERT_EQ(object->GetSaveState(), nullptr);
            }

            RecordingProgress loading;
            mission_serial::ObjectContainer read;
            // The container starts with one object in it: loading must replace the contents, so 40
            // stored objects give 40 and not 41, and an empty file gives none.
            read.Objects = Effects(1).Objects;
            {
                const common::CurrentProgress::Scope scope(&loading);
                mission_serial::LoadObjectList(read, file, Folder());
            }
            EXPECT_EQ(loading.Positions, saving.Positions);
            ASSERT_EQ(read.Objects.size(), static_cast<std::size_t>(c.count));
            EXPECT_EQ(read.ErrorCount, 0);
            for (std::int32_t i = 0; i < c.count; ++i) {
                EXPECT_EQ(read.Objects[static_cast<std::size_t>(i)]->Id, i + 1);
            }
        }
    }
}

TEST_F(ObjectLists, AnObjectThatFailsToRebuildIsLoggedAndLeftOut) {
    mission_serial::ObjectContainer list = Effects(3);
    // Renamed only after the object was made, so making and saving succeed and the failure comes
    // when the list is loaded.
    list.Objects[1]->DescName = L"gone.dsc";
    mission_serial::SaveObjectList(list, L"objects.dat", Folder());
    // Capture starts after the save, so the text checked below comes from loading.
    const testsupport::LogCapture log(dir / "log.txt");
    mission_serial::ObjectContainer read;
    mission_serial::LoadObjectList(read, L"objects.dat", Folder());
    ASSERT_EQ(read.Objects.size(), 2u);
    // The failed entry leaves no empty slot: ids 1 and 3 become neighbours, still in their stored
    // order.
    EXPECT_EQ(read.Objects[0]->Id, 1);
    EXPECT_EQ(read.Objects[1]->Id, 3);
    EXPECT_EQ(read.ErrorCount, 1);
    const std::string text = log.Contents();
    EXPECT_NE(text.find("ObjectInitError: gone.dsc ("), std::string::npos) << text;
    EXPECT_NE(text.find("Can't load desc (gone.dsc))"), std::string::npos) << text;
}

TEST_F(ObjectLists, AFailedObjectNamedAgainIsStillThere) {
    mission_serial::ObjectContainer list = Effects(1);
    list.Objects[0]->DescName = L"gone.dsc";
    // The second entry is the archive's reference to the first.
    list.Objects.push_back(list.Objects[0]);
    for (const wchar_t* file : {L"objects.dat", L"objects.xml"}) {
        mission_serial::SaveObjectList(list, file, Folder());
        mission_serial::ObjectContainer read;
        mission_serial::LoadObjectList(read, file, Folder());
        EXPECT_TRUE(read.Objects.empty());
        // One object failed, but both entries that name it count as errors.
        EXPECT_EQ(read.ErrorCount, 2);
    }
}

TEST_F(ObjectLists, ACountBeyondTheFileIsRefusedBeforeAnythingIsMade) {
    // An empty list ends with its count, so the bytes replaced below belong to no object.
    mission_serial::SaveObjectList(Effects(0), L"objects.dat", Folder());
    std::string bytes = testsupport::ReadFileBytes(dir / "objects.dat");
    // The count is the file's last word.
    bytes.replace(bytes.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the load. The new count, read as a little-endian 32-bit integer, is 2147483647.
    std::ofstream(dir / "objects.dat", std::ios::binary | std::ios::trunc) << bytes;
    mission_serial::ObjectContainer read;
    EXPECT_THROW(mission_serial::LoadObjectList(read, L"objects.dat", Folder()), common::failure);
}

TEST_F(ObjectLists, DamagedListsFailAsMalformedFiles) {
    for (const char* name : {"list.xml", "list.dat"}) {
        SCOPED_TRACE(name);
        const std::string fixture =
            testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "objects" / name);
        // The damaged copy keeps the extension of its fixture, and the same extension picks the
        // kind of sweep.
        const std::wstring file = std::string(name).ends_with(".xml") ? L"damaged.xml" : L"damaged.dat";
        const auto cases = std::string(name).ends_with(".xml") ? testsupport::XmlSweep(fixture)
                                                               : testsupport::BinarySweep(fixture);
        testsupport::RunSweep(cases, [&](const std::string& bytes) {
            std::ofstream(dir.Path() / file, std::ios::binary | std::ios::trunc) << bytes;
            mission_serial::ObjectContainer read;
            // A damaged file may still load or may throw common::exception; both are accepted. An
            // exception of another type is not caught here and leaves the callback.
            try {
                mission_serial::LoadObjectList(read, file, Folder());
            } catch (const common::exception&) {
            }
        });
    }
}

}  // namespace
