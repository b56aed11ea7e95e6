/*
 * Writes map records as XML and binary, reads them back, and checks that the values return, that
 * older versions are converted and that records which do not fit are refused with common::failure.
 * Older records are made by writing a current one and editing its text with WithVersion, WithBody,
 * Remove or Replace, so such a test follows the current element names. Several tests share the
 * MapInfo and GameMap singletons, so parameters have to be set before a map or tree is laid out
 * from them. Targets are often filled with other values first, which tells a field that was read
 * from one that was left alone.
 */
#include <gtest/gtest.h>

#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/SimpleArraySerialization.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "MapFileSupport.h"

namespace {

using namespace mapfiles;
using map::Cell;
using map::GameMap;

// The index is written in lower-case hex, padded to at least four digits and never cut: 10 gives
// 000a, 4660 gives 1234, and 0x12345 keeps its five digits. Locations 4 and 3 pick different
// folders, while 1 and 5 have no file and give an empty name.
TEST(MapFileNames, PatchAndHeightFilesByIndexAndLocation) {
    struct Case {
        std::int32_t index, location;
        const wchar_t* patch;
        const wchar_t* heights;
    };
    const Case cases[] = {
        {10, 4, L"patches/patch000a.dat", L"edit/heights/hm000a.dat"},
        {10, 3, L"edit/temp/patch000a.dat", L"edit/temp/hm000a.dat"},
        {0, 4, L"patches/patch0000.dat", L"edit/heights/hm0000.dat"},
        {4660, 4, L"patches/patch1234.dat", L"edit/heights/hm1234.dat"},
        {0x12345, 3, L"edit/temp/patch12345.dat", L"edit/temp/hm12345.dat"},
        {10, 5, L"", L""},
        {10, 1, L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameMap::GetPatchFileName(c.index, c.location), c.patch) << c.index << " " << c.location;
        EXPECT_EQ(GameMap::GetHeightFileName(c.index, c.location), c.heights) << c.index << " " << c.location;
    }
}

// The fields hold values that mostly differ from one another, so two fields swapped between
// writing and reading show up in ExpectSameCell. The negative row and minimum height also exercise
// the signed range.
Cell SampleCell() {
    Cell cell;
    cell.X = 12;
    cell.Y = -2;  // stored as 0xFFFE
    cell.MinHeight = -150;
    cell.MaxHeight = 320;
    // A unit vector, as 0.36 + 0.64 = 1, with a y that differs from the upright normal a version 0
    // cell gets. That difference matters where this cell is the target of an old read.
    cell.Normal = math::vec3(0.6f, 0.8f, 0.0f);
    cell.WaterDepth = 40;
    cell.ObjectHeight = 7;
    cell.Transparency = 55;
    cell.VehiclePassability = 60;
    cell.HumanPassability = 90;
    cell.TerrainTypeDecalCount = 0x27;
    return cell;
}

// Floats are compared exactly, because both forms are expected to bring back the same bits and not
// merely a close value. Normal.z is not part of the comparison.
void ExpectSameCell(const Cell& a, const Cell& b) {
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.MinHeight, b.MinHeight);
    EXPECT_EQ(a.MaxHeight, b.MaxHeight);
    EXPECT_EQ(a.Normal.x, b.Normal.x);
    EXPECT_EQ(a.Normal.y, b.Normal.y);
    EXPECT_EQ(a.WaterDepth, b.WaterDepth);
    EXPECT_EQ(a.ObjectHeight, b.ObjectHeight);
    EXPECT_EQ(a.Transparency, b.Transparency);
    EXPECT_EQ(a.VehiclePassability, b.VehiclePassability);
    EXPECT_EQ(a.HumanPassability, b.HumanPassability);
    EXPECT_EQ(a.TerrainTypeDecalCount, b.TerrainTypeDecalCount);
}

TEST(MapCellRecords, CurrentCellsRoundTripInBothForms) {
    const Cell cell = SampleCell();
    Cell fromXml;
    ReadXml(WriteXml("Cell", cell), "Cell", fromXml);
    ExpectSameCell(fromXml, cell);
    Cell fromBinary;
    ReadBinary(WriteBinary(cell), fromBinary);
    ExpectSameCell(fromBinary, cell);
    const std::string xml = WriteXml("Cell", cell);
    // The current layout puts the normal ahead of the water depth, whereas version 3 had it after
    // HumanPassability. The reader therefore needs a separate order of items for the older
    // versions.
    EXPECT_LT(xml.find("<Normal>"), xml.find("<WaterDepth>"));
    // Minus two kept in 16 unsigned bits is 65536 - 2 = 65534. The round trip above still yields
    // -2, so the reader narrows it back to a signed value.
    EXPECT_NE(xml.find("<Y>65534</Y>"), std::string::npos) << xml;  // the narrowed row
}

TEST(MapCellRecords, OlderCellsConvertMetresAndFractions) {
    // Only the enclosing element and its version attribute are of use here, since the old bodies
    // below replace everything inside it.
    const std::string current = WriteXml("Cell", Cell());
    // Version 3: metres and a fraction, the incline dropped, the normal after HumanPassability.
    const std::string v3 = WithVersion(
        WithBody(current, "Cell",
                 "<X>70000</X><Y>5</Y><MinHeight>-1.239</MinHeight><MaxHeight>2.5</MaxHeight>"
                 "<WaterDepth>0.019</WaterDepth><Transparency>0.5</Transparency><Passability>80</Passability>"
                 "<HumanPassability>30</HumanPassability><Normal><X>0</X><Y>0.6</Y><Z>0.8</Z></Normal>"
                 "<TerrainType>9</TerrainType>"),
        "Cell", 3);
    Cell cell;
    // Version 3 has no object height, so the 9 must be overwritten with 0. Without this preset the
    // test could not tell a cleared field from an untouched one.
    cell.ObjectHeight = 9;
    ReadXml(v3, "Cell", cell);
    // Metres become whole hundredths by cutting towards zero: -1.239 gives -123.9 and then -123,
    // where rounding would give -124. Likewise the depth 0.019 gives 1.9 and then 1.
    EXPECT_EQ(cell.MinHeight, -123);
    EXPECT_EQ(cell.MaxHeight, 250);
    EXPECT_EQ(cell.WaterDepth, 1);
    EXPECT_EQ(cell.Transparency, 50);
    EXPECT_EQ(cell.ObjectHeight, 0);
    // A column too large for 16 bits keeps its low bits instead of being refused: 70000 - 65536 =
    // 4464.
    EXPECT_EQ(cell.X, static_cast<std::int16_t>(70000 & 0xFFFF));
    // The old Passability element carries on as the vehicle value. From version 3 the human value
    // has an element of its own, so the two differ here.
    EXPECT_EQ(cell.VehiclePassability, 80);
    EXPECT_EQ(cell.HumanPassability, 30);
    EXPECT_EQ(cell.Normal.z, 0.8f);
    EXPECT_EQ(cell.GetTerrainType(), 9);

    // Version 0: the incline read and dropped, one passability for both, the normal upright.
    const std::string v0 = WithVersion(
        WithBody(current, "Cell",
                 "<X>1</X><Y>2</Y><MinHeight>0.5</MinHeight><MaxHeight>0.75</MaxHeight><WaterDepth>0</WaterDepth>"
                 "<InclineCosine>0.9</InclineCosine><Transparency>1</Transparency><Passability>70</Passability>"
                 "<TerrainType>7</TerrainType>"),
        "Cell", 0);
    // Starts from a cell with a tilted normal, because version 0 has no Normal element. The
    // upright result below can then only come from the reader setting it.
    Cell old = SampleCell();
    ReadXml(v0, "Cell", old);
    EXPECT_EQ(old.MinHeight, 50);
    EXPECT_EQ(old.Transparency, 100);
    EXPECT_EQ(old.VehiclePassability, 70);
    EXPECT_EQ(old.HumanPassability, 70);
    EXPECT_EQ(old.Normal.y, 1.0f);
    EXPECT_EQ(old.Normal.x, 0.0f);

    // Version 5 is beyond what the reader accepts. The body is a valid current one, so the version
    // alone causes the refusal.
    Cell refused;
    EXPECT_THROW(ReadXml(WithVersion(current, "Cell", 5), "Cell", refused), common::failure);
}

TEST(MapGridRecords, GridsKeepTheirLayoutAndRefuseCellCountsThatDoNotFit) {
    // One patch of two by two cells. Cells holds one vector per patch, and each vector must hold
    // PatchSize * PatchSize entries, here 4.
    map::GridCells grid;
    grid.PatchCount = 1;
    grid.PatchSize = 2;
    grid.Dimension = 2;
    grid.CellSize = 4;
    grid.Cells = {std::vector<Cell>(4, SampleCell())};
    map::GridCells read;
    ReadBinary(WriteBinary(grid), read);
    EXPECT_EQ(read.PatchSize, 2);
    ASSERT_EQ(read.Cells.size(), 1u);
    // The last cell of the patch is checked, which would be wrong if any cell before it had been
    // read with the wrong length.
    ExpectSameCell(read.Cells[0][3], SampleCell());

    // Version 0 stored no patch layout: it follows from the cells.
    const std::string v0 = WithVersion(Remove(Remove(WriteXml("Grid", grid), "PatchCount"), "PatchSize"), "Grid", 0);
    map::GridCells old;
    ReadXml(v0, "Grid", old);
    // One vector of cells gives one patch, and its 4 cells give a side of 2, the square root of
    // the count.
    EXPECT_EQ(old.PatchCount, 1);
    EXPECT_EQ(old.PatchSize, 2);
    EXPECT_EQ(old.Dimension, 2);

    // None of these counts is 2 * 2 = 4. Too many cells are refused just as too few are, so the
    // check is for equality and not for a minimum.
    for (const std::size_t cells : {std::size_t(2), std::size_t(3), std::size_t(5)}) {
        map::GridCells bad;
        bad.PatchCount = 1;
        bad.PatchSize = 2;
        bad.Dimension = 2;
        bad.CellSize = 4;
        bad.Cells = {std::vector<Cell>(cells)};
        map::GridCells refused;
        EXPECT_THROW(ReadBinary(WriteBinary(bad), refused), common::failure) << cells;
        // A refused grid must not leave cells behind that disagree with its layout.
        EXPECT_TRUE(refused.Cells.empty());
    }
    map::GridCells wrongCellSize;
    wrongCellSize.PatchCount = 1;
    // With a patch size of 1 the single cell below is the right count, which leaves the cell size
    // as the intended reason for the refusal.
    wrongCellSize.PatchSize = 1;
    wrongCellSize.CellSize = 3;  // does not divide the sight map's cells
    wrongCellSize.Cells = {std::vector<Cell>(1)};
    map::GridCells refused;
    EXPECT_THROW(ReadBinary(WriteBinary(wrongCellSize), refused), common::failure);
}

TEST(MapGridRecords, TheSightMapMustBeSquareAndOldGridsBuildIt) {
    map::SightMap sight;
    sight.Size = 2;
    sight.Data = {{1.0f, 0.5f}, {2.0f, 0.0f}, {3.0f, 1.0f}, {4.0f, 0.25f}};
    map::SightMap read;
    ReadBinary(WriteBinary(sight), read);
    EXPECT_EQ(read.Size, 2);
    ASSERT_EQ(read.Data.size(), 4u);
    EXPECT_EQ(read.Data[3].Height, 4.0f);
    EXPECT_EQ(read.Data[3].Opacity, 0.25f);
    // A side of 3 needs 9 samples while the data still holds 4, so the size and the data no longer
    // agree.
    sight.Size = 3;
    EXPECT_THROW(ReadBinary(WriteBinary(sight), read), common::failure);

    map::MapInfo& info = map::MapInfo::Instance();
    // MapInfo is shared by the whole process, so the sea level is fixed here instead of being
    // inherited from a test that ran earlier.
    info.SeaLevel = 0.0f;
    map::GridMap grid;
    grid.Create(16, 4, 2);
    // Each patch gets the same single cell, so the inner samples of the sight map have to come out
    // alike whichever patch they fall in.
    for (std::vector<Cell>& patch : grid.Grid.Cells) {
        Cell ground;
        ground.MaxHeight = 250;
        ground.Transparency = 40;
        patch = {ground};
    }
    // Version 2 has no stored sight map. With VMData removed, the reader has to build it from the
    // cells.
    const std::string v2 = WithVersion(Remove(WriteXml("Paths", grid), "VMData"), "Paths", 2);
    map::GridMap old;
    ReadXml(v2, "Paths", old);
    EXPECT_EQ(old.HalfSize, 8);
    // The sight map has one sample per 8 units plus a ring of one sample on each side: 16 / 8 + 2
    // = 4 a side, so 4 * 4 = 16 samples in all.
    EXPECT_EQ(old.VMData.Size, 16 / 8 + 2);
    ASSERT_EQ(old.VMData.Data.size(), 16u);
    // Index 5 is row 1, column 1 of the four-wide map, the first sample inside the ring. The
    // height is 250 hundredths, or 2.5, and the opacity is what the transparency leaves: 1 - 40 /
    // 100 = 0.6.
    EXPECT_FLOAT_EQ(old.VMData.Data[5].Height, 2.5f);
    EXPECT_FLOAT_EQ(old.VMData.Data[5].Opacity, 0.6f);
    EXPECT_FLOAT_EQ(old.VMData.Data[0].Height, 2.5f);  // the ring copies its neighbours
}

TEST(MapPlainArrays, AnEmptyArrayHasAnEmptyBlock) {
    common::SimpleArray<float> empty;
    const std::string xml = WriteXml("Array", empty);
    EXPECT_NE(xml.find("<Size>0</Size>"), std::string::npos) << xml;
    // Starts with three elements, so a size of 0 afterwards proves that reading an empty array
    // empties the target.
    common::SimpleArray<float> read(3);
    ReadXml(xml, "Array", read);
    EXPECT_EQ(read.GetSize(), 0);
    ReadBinary(WriteBinary(empty), read);
    EXPECT_EQ(read.GetSize(), 0);
}

TEST(MapPlainArrays, AnArrayIsReadWholeOrLeftAsItWas) {
    common::SimpleArray<float> heights(300);
    for (std::int32_t i = 0; i < heights.GetSize(); ++i) {
        // Steps of one half from -7 to 142.5 are exact in a float, so the arrays can be compared
        // with plain equality after the text form as well.
        heights[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i) - 7.0f;
    }
    const auto same = [&heights](const common::SimpleArray<float>& read) {
        // The sizes are compared first because std::equal is given no end for the second range. An
        // array that came back shorter would otherwise be read past its end.
        return read.GetSize() == heights.GetSize() && std::equal(heights.begin(), heights.end(), read.begin());
    };
    common::SimpleArray<float> read(3);
    ReadXml(WriteXml("Array", heights), "Array", read);
    EXPECT_TRUE(same(read));
    common::SimpleArray<float> binary(3);
    const std::string bytes = WriteBinary(heights);
    ReadBinary(bytes, binary);
    EXPECT_TRUE(same(binary));
    // Cut short, or with a count beyond its bytes: refused, and the array keeps what it held.
    std::string huge = bytes;
    // The binary form ends with a 32-bit count followed by the 300 floats, so the count begins
    // 1200 + 4 bytes before the end. The assertion on 300 confirms that place before it is
    // overwritten.
    const std::size_t size = huge.size() - 300 * sizeof(float) - sizeof(std::uint32_t);
    std::uint32_t count = 0;
    std::memcpy(&count, huge.data() + size, sizeof count);
    ASSERT_EQ(count, 300u);
    // This count would claim 0x10000000 * 4 bytes, one gibibyte, while only 1200 bytes follow it.
    // The reader has to refuse it with common::failure, as it does the short input.
    count = 0x10000000;
    huge.replace(size, sizeof count, reinterpret_cast<const char*>(&count), sizeof count);
    // Dropping 5 bytes removes the last float and one byte of the float before it, so the input
    // also ends in the middle of an element.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 5), huge}) {
        EXPECT_THROW(ReadBinary(bad, binary), common::failure);
        EXPECT_TRUE(same(binary));
    }
}

TEST(MapParameters, ReadingDerivesTheGeometryAndRefusesUnknownPatchKinds) {
    map::MapInfo& info = map::MapInfo::Instance();
    // Assigning through the base class resets only the stored parameters. The derived geometry of
    // the singleton follows from Recompute, so the two calls belong together.
    static_cast<map::MapInfoData&>(info) = map::MapInfoData{};
    info.Recompute();
    map::MapInfoData data;
    data.MapSize = 512.0f;
    data.PatchSize = 64.0f;
    data.InitialPatchType = 1;
    // The record is written from a separate MapInfo, so the values found in the singleton can only
    // have come from the read.
    map::MapInfo stored;
    static_cast<map::MapInfoData&>(stored) = data;
    const std::string bytes = WriteBinary(stored);
    ReadBinary(bytes, info);
    EXPECT_EQ(info.MapSize, 512.0f);
    EXPECT_EQ(info.InitialPatchType, 1);
    // Neither value below is set by the test: both are derived on reading. A patch 64 units long
    // needs 64 + 1 vertices a side, and the box size is a half extent, 512 / 2 = 256.
    EXPECT_EQ(info.VerticesPerSide, 65);
    EXPECT_EQ(info.MapBox.Size.x, 256.0f);

    // Kinds 0 and 1 are the ones this test has accepted. The negative one shows that the check has
    // a lower bound too.
    for (const std::int32_t kind : {2, 3, -1}) {
        static_cast<map::MapInfoData&>(stored).InitialPatchType = kind;
        EXPECT_THROW(ReadBinary(WriteBinary(stored), info), common::failure) << kind;
        // The kind from the last good read is still there, so a refused record does not replace
        // the parameters in use.
        EXPECT_EQ(info.InitialPatchType, 1);
    }
    // Puts back a valid kind, which leaves the zero patch size as the only reason for the next
    // refusal.
    static_cast<map::MapInfoData&>(stored).InitialPatchType = 0;
    static_cast<map::MapInfoData&>(stored).PatchSize = 0.0f;
    EXPECT_THROW(ReadBinary(WriteBinary(stored), info), common::failure);
    EXPECT_EQ(info.PatchSize, 64.0f);  // the refused parameters are not kept
}

// The game map with a 2 x 2 patch tree over a 32-unit map, and a record's worth of content.
struct MapRecord : ::testing::Test {
    void SetUp() override {
        map::MapInfo& info = map::MapInfo::Instance();
        static_cast<map::MapInfoData&>(info) = map::MapInfoData{};
        info.MapSize = 32.0f;
        info.PatchSize = 16.0f;
        info.TerrainDetail = 1.0f;
        // Has to run after the sizes are set and before Layout, which builds the patch tree from
        // MapBox and PatchSize.
        info.Recompute();
        // Layout clears the map, so everything the record is to contain is filled in after it.
        Layout(gameMap);
        gameMap.BlendParameters.Radius = 2.5f;
        gameMap.BlendParameters.Width = 64;
        gameMap.TerrainLOD = 9;
        map::TerrainLayer layer;
        layer.LayerId = 3;
        layer.Name = L"Grass";
        layer.Scale = 0.25f;
        layer.TerrainId = 4;
        gameMap.Layers.Layers.push_back(layer);
        gameMap.Layers.MaxLayerId = 3;
        // A 32-unit map with 16-unit patches has 2 * 2 = 4 leaves. Each gets its own vertical
        // position and extent, so boxes read into the wrong leaf are noticed.
        for (std::int32_t i = 0; i < 4; ++i) {
            math::box& box = gameMap.PatchTree.GetLeaf(i).Box;
            box.Origin.y = static_cast<float>(i);
            box.Size.y = 10.0f + static_cast<float>(i);
        }
        gameMap.Water.Bump = L"WaterTextures/bump.bmp";
        gameMap.Water.BumpSpeeds.w = 0.5f;
        gameMap.Prepared = true;
        gameMap.Distance.Data.Resize(2);
        gameMap.Distance.Data[1] = 7.5f;
        gameMap.PatchTypes = {0, 1, 0, 0};
        gameMap.Paths.Create(32, 4, 4);
        // The cells have to be in place before the sight map is built from them a few lines below.
        for (std::vector<Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch = {SampleCell()};
        }
        gameMap.Paths.InitVMData();
        gameMap.Paths.BuildVMData();
        // Marks the path grid as present. The round trip expects to find the flag cleared again
        // after reading.
        gameMap.Flags &= ~GameMap::NoPathGrid;
    }
    // The map is a singleton that outlives the fixture, so its content is dropped before the next
    // test.
    void TearDown() override { gameMap.Clear(); }

    // Clears the map and builds its tree anew. A record carries only the vertical part of the leaf
    // boxes, so the tree has to exist with its horizontal layout before one is read.
    static void Layout(GameMap& target) {
        const map::MapInfo& info = map::MapInfo::Instance();
        target.Clear();
        target.PatchTree.Build(info.MapBox, info.PatchSize, map::MapLeaf(map::MapLeaf::LoadPatches));
    }
    // Reads the record into the cleared map.
    void ReadBack(const std::string& text, bool xml) {
        Layout(gameMap);
        // Sets the flag that a record with a path grid clears, so its state afterwards tells
        // whether a grid was read.
        gameMap.Flags |= GameMap::NoPathGrid;
        if (xml) {
            ReadXml(text, "Map", gameMap);
        } else {
            ReadBinary(text, gameMap);
        }
    }

    GameMap& gameMap = GameMap::Instance();
};

TEST_F(MapRecord, TheMapRecordRoundTripsInBothForms) {
    // The XML pass writes the map that the binary pass has just read, so a value lost in the first
    // pass is missing in the second as well.
    for (const bool xml : {false, true}) {
        // The text has to be taken before ReadBack, which clears the very map it was written from.
        const std::string text = xml ? WriteXml("Map", gameMap) : WriteBinary(gameMap);
        ReadBack(text, xml);
        EXPECT_EQ(gameMap.BlendParameters.Radius, 2.5f);
        EXPECT_EQ(gameMap.BlendParameters.Width, 64);
        EXPECT_EQ(gameMap.TerrainLOD, 9);
        ASSERT_NE(gameMap.Layers.FindLayer(3), nullptr);
        EXPECT_EQ(gameMap.Layers.FindLayer(3)->Name, L"Grass");
        EXPECT_EQ(gameMap.Layers.FindLayer(3)->TerrainId, 4);
        EXPECT_EQ(gameMap.Layers.MaxLayerId, 3);
        EXPECT_EQ(gameMap.PatchTree.GetLeaf(2).Box.Origin.y, 2.0f);
        // Leaf 3 was given 10 + 3 = 13.
        EXPECT_EQ(gameMap.PatchTree.GetLeaf(3).Box.Size.y, 13.0f);
        // Half of the 16-unit patch, as box sizes are half extents.
        EXPECT_EQ(gameMap.PatchTree.GetLeaf(3).Box.Size.x, 8.0f);  // horizontal extents are the tree's
        EXPECT_EQ(gameMap.Water.Bump, L"WaterTextures/bump.bmp");
        EXPECT_EQ(gameMap.Water.BumpSpeeds.w, 0.5f);
        EXPECT_TRUE(gameMap.Prepared);
        ASSERT_EQ(gameMap.Distance.Data.GetSize(), 2);
        EXPECT_EQ(gameMap.Distance.Data[1], 7.5f);
        EXPECT_EQ(gameMap.PatchTypes, (std::vector<std::uint8_t>{0, 1, 0, 0}));
        EXPECT_EQ(gameMap.Flags & GameMap::NoPathGrid, 0u);
        EXPECT_EQ(gameMap.Paths.HalfSize, 16);
        ASSERT_EQ(gameMap.Paths.Grid.Cells.size(), 4u);
        ExpectSameCell(gameMap.Paths.Grid.Cells[2][0], SampleCell());
        // For this map 32 / 8 + 2 = 6 samples a side, hence 36 in all.
        EXPECT_EQ(gameMap.Paths.VMData.Size, 6);
        EXPECT_EQ(gameMap.Paths.VMData.Data.size(), 36u);
    }
}

TEST_F(MapRecord, OlderMapRecordsLackTheirLaterItems) {
    // All the old records are made before the first read, because reading replaces the map they
    // are made from.
    const std::string current = WriteXml("Map", gameMap);
    const std::string v3 = WithVersion(Remove(Remove(current, "PatchTypes"), "Paths"), "Map", 3);
    // Each step back takes away what came later: version 2 also lacks the distance data, and
    // version 0 the water description and the prepared flag too.
    const std::string v2 = WithVersion(Remove(Remove(Remove(current, "Distance"), "PatchTypes"), "Paths"), "Map", 2);
    const std::string v0 = WithVersion(
        Remove(Remove(Remove(Remove(Remove(current, "WaterDesc"), "Prepared"), "Distance"), "PatchTypes"), "Paths"),
        "Map", 0);

    ReadBack(v3, true);
    EXPECT_TRUE(gameMap.PatchTypes.empty());
    // Without a Paths element nothing clears the flag that ReadBack set, and the grid stays as
    // Clear left it.
    EXPECT_NE(gameMap.Flags & GameMap::NoPathGrid, 0u);
    EXPECT_EQ(gameMap.Paths.MapSize, 0);
    EXPECT_EQ(gameMap.Distance.Data.GetSize(), 2);

    ReadBack(v2, true);
    EXPECT_TRUE(gameMap.Prepared);
    EXPECT_EQ(gameMap.Distance.Data.GetSize(), 0);
    EXPECT_EQ(gameMap.Water.Bump, L"WaterTextures/bump.bmp");

    ReadBack(v0, true);
    EXPECT_FALSE(gameMap.Prepared);
    // An item missing from the record falls back to its default, not to the bump texture set up by
    // the fixture.
    EXPECT_EQ(gameMap.Water.Bump, render::WaterDesc().Bump);
    EXPECT_TRUE(gameMap.PatchTypes.empty());
    EXPECT_NE(gameMap.Flags & GameMap::NoPathGrid, 0u);
    EXPECT_EQ(gameMap.TerrainLOD, 9);
    EXPECT_EQ(gameMap.PatchTree.GetLeaf(1).Box.Origin.y, 1.0f);
}

TEST_F(MapRecord, AShortBoxListSetsOnlyTheFirstLeaves) {
    quadtree::QuadTree<map::MapLeaf> small;
    // Box sizes are half extents, so this square is 16 units wide and 8-unit patches give 2 * 2
    // leaves. The larger one is 32 wide and gives 4 * 4.
    small.Build(math::box(math::vec3(), math::vec3(8.0f, 1.0f, 8.0f)), 8.0f, map::MapLeaf(map::MapLeaf::LoadPatches));
    ASSERT_EQ(small.LeafCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        small.GetLeaf(i).Box.Origin.y = 50.0f + static_cast<float>(i);
    }
    quadtree::QuadTree<map::MapLeaf> large;
    large.Build(math::box(math::vec3(), math::vec3(16.0f, 1.0f, 16.0f)), 8.0f, map::MapLeaf(map::MapLeaf::LoadPatches));
    ASSERT_EQ(large.LeafCount(), 16);
    ReadBinary(WriteBinary(small), large);
    // Leaf 3 takes the fourth and last box of the record, 50 + 3. From leaf 4 on, the tree keeps
    // the boxes that Build gave it.
    EXPECT_EQ(large.GetLeaf(3).Box.Origin.y, 53.0f);
    EXPECT_EQ(large.GetLeaf(4).Box.Origin.y, 0.0f);
    EXPECT_EQ(large.GetLeaf(15).Box.Size.y, 1.0f);
}

TEST(MapLayerRecords, OlderLayersDropTheirVisibility) {
    map::TerrainLayer layer;
    layer.LayerId = 5;
    layer.Name = L"Mud";
    layer.Rotation = 0.5f;
    // The matrix is derived from fields such as the rotation, so it has to be refreshed by hand
    // before it can serve as the expected value below.
    layer.UpdateMatrix();
    const std::string current = WriteXml("Layer", layer);
    // The closing tag is 7 characters long, so the old Visible element goes in directly after the
    // name, where a version 0 reader meets it.
    const std::size_t name = current.find("</Name>") + 7;
    const std::string v0 = WithVersion(std::string(current).insert(name, "<Visible>1</Visible>"), "Layer", 0);
    map::TerrainLayer read;
    ReadXml(v0, "Layer", read);
    EXPECT_EQ(read.LayerId, 5);
    EXPECT_EQ(read.Name, L"Mud");
    EXPECT_EQ(read.Rotation, 0.5f);
    EXPECT_EQ(read.GetMatrix().m[0][0], layer.GetMatrix().m[0][0]);

    map::DistanceModifier distance;
    // One element here against two in the replaced one, so a size of 2 afterwards can only come
    // from the old vector form.
    distance.Data.Resize(1);
    const std::string v0Distance =
        WithVersion(Replace(WriteXml("Distance", distance), "Data", VectorElement("Data", std::vector<float>{1.5f, 2.5f})),
                    "Distance", 0);
    map::DistanceModifier oldDistance;
    ReadXml(v0Distance, "Distance", oldDistance);
    ASSERT_EQ(oldDistance.Data.GetSize(), 2);
    EXPECT_EQ(oldDistance.Data[1], 2.5f);
}

TEST(MapHeightRecords, OlderHeightMapsCopyTheirVectors) {
    map::HeightMap heights;
    heights.Data.Resize(3);
    heights.Water.WaterMap.Resize(3);
    heights.Water.WaterSplitInfo.Resize(3);
    heights.ReliefVariance.Resize(1);
    const std::string current = WriteXml("HeightMap", heights);
    std::string v1 = Replace(current, "Data", VectorElement("Data", std::vector<std::uint16_t>{1, 2, 3}));
    v1 = Replace(v1, "ReliefVariance", VectorElement("ReliefVariance", std::vector<std::uint8_t>{9}));
    v1 = Replace(v1, "WaterMap", VectorElement("WaterMap", std::vector<std::uint8_t>{1, 0, 1}));
    v1 = Replace(v1, "WaterSplitInfo", VectorElement("WaterSplitInfo", std::vector<std::uint8_t>{0, 1, 0}));
    // The height map and the water inside it carry separate versions, and both must be lowered for
    // the old vector form to be read in each.
    v1 = WithVersion(WithVersion(v1, "HeightMap", 1), "Water", 1);
    map::HeightMap read;
    ReadXml(v1, "HeightMap", read);
    ASSERT_EQ(read.Data.GetSize(), 3);
    EXPECT_EQ(read.Data[2], 3);
    ASSERT_EQ(read.ReliefVariance.GetSize(), 1);
    EXPECT_EQ(read.ReliefVariance[0], 9);
    EXPECT_EQ(read.Water.WaterMap[2], 1);
    EXPECT_EQ(read.Water.WaterSplitInfo[1], 1);
}

TEST(MapSplineRecords, SplinesStayInIdOrderAndKeepEmptyOnes) {
    map::GameSplineContainer splines;
    // The ids are inserted out of order and include a negative one, so the order found later comes
    // from the container and compares them as signed numbers.
    for (const std::int64_t id : {7, -3, 12}) {
        map::GameSpline spline;
        spline.Id = id;
        // The z of the point repeats the id, which later tells which spline survived a clash of
        // ids.
        spline.Points = {math::vec3(1.0f, 2.0f, static_cast<float>(id))};
        splines.GameSplines.insert(spline);
    }
    map::GameSpline empty;
    // Two to the power of 40 does not fit in 32 bits, so a narrowed id would not come back.
    empty.Id = std::int64_t(1) << 40;
    splines.GameSplines.insert(empty);

    const std::string xml = WriteXml("Splines", splines);
    EXPECT_LT(xml.find("<Id>-3</Id>"), xml.find("<Id>7</Id>"));
    EXPECT_LT(xml.find("<Id>7</Id>"), xml.find("<Id>12</Id>"));
    map::GameSplineContainer read;
    // Reading replaces the content: the size of 4 below counts three splines and the empty one,
    // without id 99.
    map::GameSpline stale;
    stale.Id = 99;
    read.GameSplines.insert(stale);
    ReadBinary(WriteBinary(splines), read);
    ASSERT_EQ(read.GameSplines.size(), 4u);
    auto it = read.GameSplines.begin();
    EXPECT_EQ(it->Id, -3);
    EXPECT_EQ(it->Points[0].z, -3.0f);
    EXPECT_EQ((++it)->Id, 7);
    EXPECT_EQ((++it)->Id, 12);
    EXPECT_EQ((++it)->Id, std::int64_t(1) << 40);
    EXPECT_TRUE(it->Points.empty());

    // A repeated id keeps the spline read first.
    std::string repeated = xml;
    // The searched text is 11 characters long. It comes after the spline that already has id 7, so
    // the changed one is the second to claim that id.
    repeated.replace(repeated.find("<Id>12</Id>"), 11, "<Id>7</Id>");
    ReadXml(repeated, "Splines", read);
    ASSERT_EQ(read.GameSplines.size(), 3u);
    // A z of 7 belongs to the earlier spline; the renamed one would show 12.
    EXPECT_EQ(std::next(read.GameSplines.begin())->Points[0].z, 7.0f);
}

}  // namespace
