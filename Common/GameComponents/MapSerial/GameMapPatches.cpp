// The game map's folder and patches: loading the map file, making, naming, loading and saving
// the terrain patches of its leaves.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cstring>
#include <exception>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/MsgBox.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyPath.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"

namespace map {

namespace {

using boost::serialization::make_nvp;

constexpr const char* kPatchItem = "Patch";
// The folder constants equal the leaf's LoadFrom values, so LoadFrom can be passed directly as a
// location.
constexpr std::int32_t kWorkFolder = MapLeaf::LoadWorking;
constexpr std::int32_t kMapFolder = MapLeaf::LoadPatches;
constexpr unsigned kErrorIcon = 16;

const wchar_t* const kPatchFolder = L"patches/";
const wchar_t* const kTempFolder = L"edit/temp/";
const wchar_t* const kHeightFolder = L"edit/heights/";

// Sets the full-record switch for one read and sets it again afterwards, whatever happens.
class FullLoadScope {
public:
    explicit FullLoadScope(bool full) { FullPatchLoad = full; }
    // Sets true, not the earlier value: a scope ending inside another one with false would end
    // that one's effect too.
    ~FullLoadScope() { FullPatchLoad = true; }
    FullLoadScope(const FullLoadScope&) = delete;
    FullLoadScope& operator=(const FullLoadScope&) = delete;
};

// The patterns print the index in hexadecimal with at least four digits: patch 26 in the map's
// folder is "patches/patch001a.dat".
std::wstring IndexedName(const wchar_t* folder, const wchar_t* pattern, std::int32_t index) {
    return folder + (common::format(pattern) % index).str();
}

}  // namespace

void GameMap::Load(const poly::PolyContext& folder, const poly::PolyContext& workFolder) {
    // Clearing comes before the folders are checked, so a refused call also drops the map held
    // until then.
    Clear();
    if (!folder || !workFolder) {
        throw common::failure(L"A map needs its folder and a work folder");
    }
    MapContext = folder;
    // Its sub-folders are made when a patch is first written there: a game that changes no
    // ground leaves the working folder as it found it.
    PatchContext = workFolder;
    MapInfo& info = MapInfo::Instance();
    const std::wstring file = L"map.dat";
    try {
        poly::BinaryIArchiveFile input(file, MapContext);
        input.archive >> make_nvp("Parameters", info);
        // Both trees need the box and sizes from the parameters just read, and are built before
        // the "Map" item is read.
        PatchTree.Build(info.MapBox, info.PatchSize, MapLeaf(MapLeaf::LoadPatches));
        ObjectTree.Build(info.MapBox, ObjectQuadTree::SectorSize, ObjectLeaf());
        LeafCursor = &ObjectTree.GetLeaf(0);
        input.archive >> make_nvp("Map", *this);
    } catch (const common::exception&) {
        // Errors of the program's own kind pass unchanged; other standard exceptions, such as
        // Boost's archive errors, are given the file's name below.
        throw;
    } catch (const std::exception& e) {
        throw common::failure(L"Map file %s is malformed: %s") % file %
            common::FromAnsi(e.what(), std::strlen(e.what()));
    }
    const std::size_t leaves = static_cast<std::size_t>(PatchTree.LeafCount());
    if (PatchTypes.empty()) {
        // A map size of 2048 with patches of 128 gives 16 to a side and so 256 entries, all
        // BaseType until LearnPatchType fills them in.
        const auto n = static_cast<std::size_t>(math::TruncateToInt32(info.MapSize / info.PatchSize));
        PatchTypes.assign(n * n, BasePatch::BaseType);
    }
    // Every loader indexes the table by the leaf.
    if (PatchTypes.size() != leaves) {
        throw common::failure(L"Map file %s has %d patch types for %d patches") % file %
            PatchTypes.size() % leaves;
    }
    Decals.LoadDescs();
    Decals.LoadMapDecals(*this, L"decals.dat", MapContext);
    // The pass starts at inner node 0, which a tree without inner nodes does not have.
    if (PatchTree.InnerCount() > 0) {
        float low = 0.0f;
        float high = 0.0f;
        PatchTree.RecomputeHeights(0, low, high);
    }
    Visibility.SetSightMap(&Paths);
    Visibility.SetMapSize();
    CreateRenderResources();
    ReleasingPatches.Free();
    InitBlendParams();
    // Set last, so an exception in any step above leaves this line unreached.
    Flags |= Loaded;
}

std::unique_ptr<BasePatch> GameMap::CreatePatch(const MapLeaf& leaf) {
    const MapInfo& info = MapInfo::Instance();
    std::unique_ptr<BasePatch> patch;
    switch (info.InitialPatchType) {
        case BasePatch::ReliefType: patch = std::make_unique<ReliefPatch>(1); break;
        case BasePatch::OceanType: patch = std::make_unique<OceanPatch>(1); break;
        default:
            throw common::failure(L"Invalid InitialPatchType %d") % info.InitialPatchType;
    }
    patch->SetBounds(leaf.Box);
    // A map without terrain layers gets its flat ground with layer id 0.
    const TerrainLayer* first = Layers.Layers.empty() ? nullptr : &Layers.Layers.front();
    patch->InitFlat(info.DefGroundLevel, first != nullptr ? first->LayerId : 0);
    return patch;
}

std::unique_ptr<BasePatch> GameMap::CreateDefaultPatch(const MapLeaf& leaf) {
    return CreatePatch(leaf);
}

std::unique_ptr<BasePatch> GameMap::CreateOceanPatch(const MapLeaf& leaf) {
    auto patch = std::make_unique<OceanPatch>(1);
    patch->SetBounds(leaf.Box);
    return patch;
}

std::wstring GameMap::GetPatchFileName(std::int32_t index, std::int32_t location) {
    switch (location) {
        case kWorkFolder: return IndexedName(kTempFolder, L"patch%04x.dat", index);
        case kMapFolder: return IndexedName(kPatchFolder, L"patch%04x.dat", index);
        // The empty name marks a location without files; WritePatchFiles tests for it and refuses
        // to save.
        default: return std::wstring();
    }
}

std::wstring GameMap::GetHeightFileName(std::int32_t index, std::int32_t location) {
    switch (location) {
        // Work copies of records and heights share one folder, and only the "hm" prefix keeps
        // their names apart.
        case kWorkFolder: return IndexedName(kTempFolder, L"hm%04x.dat", index);
        case kMapFolder: return IndexedName(kHeightFolder, L"hm%04x.dat", index);
        default: return std::wstring();
    }
}

std::wstring GameMap::GetPatchFileName(const MapLeaf& leaf, std::int32_t location) const {
    return GetPatchFileName(PatchTree.LeafIndex(&leaf), location);
}

std::wstring GameMap::GetHeightFileName(const MapLeaf& leaf, std::int32_t location) const {
    return GetHeightFileName(PatchTree.LeafIndex(&leaf), location);
}

std::int32_t GameMap::GetPatchType(const MapLeaf& leaf) const {
    const auto index = static_cast<std::size_t>(PatchTree.LeafIndex(&leaf));
    // A leaf beyond the table counts as BaseType, the value for a type not yet known.
    return index < PatchTypes.size() ? static_cast<std::int32_t>(PatchTypes[index]) : std::int32_t{BasePatch::BaseType};
}

void GameMap::LearnPatchType(const MapLeaf& leaf, const BasePatch& patch) {
    const auto index = static_cast<std::size_t>(PatchTree.LeafIndex(&leaf));
    // Only an unknown entry is filled in; a type already recorded is not overwritten by the patch
    // that was made.
    if (index < PatchTypes.size() && PatchTypes[index] == BasePatch::BaseType) {
        PatchTypes[index] = static_cast<std::uint8_t>(patch.GetPatchType());
    }
}

std::unique_ptr<BasePatch> GameMap::ReadPatch(const MapLeaf& leaf, std::int32_t location, bool heights) {
    // The work folder's copies lie in the write folder, the map's own files in the read folder.
    const poly::PolyContext& folder = location == kWorkFolder ? PatchContext : MapContext;
    if (!folder) {
        throw common::failure(L"No map folder holds patch %i") % PatchTree.LeafIndex(&leaf);
    }
    std::unique_ptr<BasePatch> patch;
    ReadPatchArchive(patch, kPatchItem, GetPatchFileName(leaf, location), folder);
    if (heights) {
        patch->LoadHeights(folder, GetHeightFileName(leaf, location));
    }
    patch->SetBounds(leaf.Box);
    if (location == kWorkFolder) {
        // A patch read from the work folder counts as modified at once; one from the map's own
        // folder does not get the flag here.
        patch->Modified = true;
    }
    return patch;
}

void GameMap::AttachPatch(MapLeaf& leaf, std::unique_ptr<BasePatch> patch) {
    patch->SetOverlayEffect(RenderCache ? RenderCache->GetWhiteColouring() : nullptr);
    leaf.Patch = std::move(patch);
    // The leaf must hold the new patch before the objects around it are placed again, or they
    // would be fitted without it.
    FixPlacementAround(leaf);
}

std::unique_ptr<BasePatch> GameMap::MakeLeafPatch(const MapLeaf& leaf, bool full) {
    const std::int32_t index = PatchTree.LeafIndex(&leaf);
    const std::int32_t type = GetPatchType(leaf);
    // Ocean is settled before LoadFrom is looked at, because WritePatchFiles keeps no record for
    // such a patch.
    if (type == BasePatch::OceanType) {
        return CreateOceanPatch(leaf);
    }
    // BaseType is let through: the patch made below shows the real type, and LearnPatchType then
    // records it.
    if (type != BasePatch::ReliefType && type != BasePatch::BaseType) {
        throw common::failure(L"Invalid patch type %d for patch %i") % type % index;
    }
    std::unique_ptr<BasePatch> patch;
    switch (leaf.LoadFrom) {
        case MapLeaf::LoadCreate:
            patch = CreateDefaultPatch(leaf);
            break;
        case kWorkFolder:
        case kMapFolder: {
            const FullLoadScope scope(full);
            // The same switch decides both how much of the record is read and whether the height
            // file is loaded with it.
            patch = ReadPatch(leaf, leaf.LoadFrom, full);
            break;
        }
        default:
            throw common::failure(L"Invalid patch LoadFrom value for patch %i") % index;
    }
    LearnPatchType(leaf, *patch);
    return patch;
}

void GameMap::LoadPatch(MapLeaf& leaf) {
    // A data-only patch lacks its heights, so it is thrown away and the leaf read again in full.
    DropDataOnlyPatch(leaf);
    std::unique_ptr<BasePatch> patch;
    try {
        patch = MakeLeafPatch(leaf, true);
    } catch (const common::exception& e) {
        debug::WriteLogLine(e.GetMessage());
        common::msgbox(e, L"Error loading patch", kErrorIcon);
        patch = CreateDefaultPatch(leaf);
        // Made in place of what could not be read: it must never be saved over the original.
        patch->Modified = false;
        Tessellate(*patch);
    }
    common::GrowArray<MapLeaf> neighbours;
    PatchTree.GetNeighbours(&leaf, neighbours);
    for (std::size_t i = 0; i < neighbours.Size(); ++i) {
        const MapLeaf* neighbour = neighbours[i];
        // Data-only neighbours are passed over, as are leaves without a patch. The place in the
        // list gives the side, so a gap must not shift the later ones.
        if (neighbour != nullptr && !neighbour->Temporary && neighbour->Patch) {
            patch->SetNeighbour(BasePatch::SideFromTreeOrder(static_cast<std::int32_t>(i)), neighbour->Patch.get());
        }
    }
    // Done once the neighbours are linked and before the patch is attached, so the objects placed
    // again by AttachPatch meet finished ground.
    Tessellate(*patch);
    AttachPatch(leaf, std::move(patch));
}

bool GameMap::LoadPatchData(MapLeaf& leaf) {
    // A patch already in memory is never replaced: it may hold changes not yet saved.
    if (leaf.State == MapLeaf::InUse || leaf.State == MapLeaf::Released || leaf.Temporary || leaf.Patch) {
        return false;
    }
    // Read without heights. Nothing is caught here, so a failure reaches the caller with the leaf
    // still unchanged.
    std::unique_ptr<BasePatch> patch = MakeLeafPatch(leaf, false);
    if (leaf.LoadFrom == MapLeaf::LoadCreate) {
        Tessellate(*patch);
    }
    leaf.Patch = std::move(patch);
    // This mark makes LoadPatch and LoadPatchSimple drop the patch and read it anew, and keeps it
    // from being linked as a neighbour.
    leaf.Temporary = true;
    leaf.TemporaryTime = Now();
    return true;
}

void GameMap::Tessellate(BasePatch& patch) const {
    patch.Tessellate(static_cast<float>(TerrainLOD), MapInfo::Instance().ReliefDetail * 16.0f);
}

// The strict counterpart of LoadPatch: it links no neighbours, does not tessellate and puts no
// default patch in place of a failed one, but throws with the patch's index. A type still unknown
// is an error here.
void GameMap::LoadPatchSimple(MapLeaf& leaf) {
    DropDataOnlyPatch(leaf);
    const std::int32_t index = PatchTree.LeafIndex(&leaf);
    try {
        const std::int32_t type = GetPatchType(leaf);
        std::unique_ptr<BasePatch> patch;
        if (type == BasePatch::OceanType) {
            patch = CreateOceanPatch(leaf);
        } else if (type == BasePatch::BaseType) {
            throw common::failure(L"Invalid patch type, convert map in editor");
        } else if (type == BasePatch::ReliefType) {
            FullLoadScope full(true);
            switch (leaf.LoadFrom) {
                // Heights are loaded only with a work copy; a patch from the map's own folder
                // comes without its height file.
                case kWorkFolder: patch = ReadPatch(leaf, kWorkFolder, true); break;
                case kMapFolder: patch = ReadPatch(leaf, kMapFolder, false); break;
                default: throw common::failure(L"Invalid patch LoadFrom value");
            }
        } else {
            throw common::failure(L"Invalid patch type %d") % type;
        }
        AttachPatch(leaf, std::move(patch));
    } catch (const common::exception& e) {
        throw common::failure(L"Error Loading Patch %i (%s)") % index % e.GetMessage();
    }
}

void GameMap::WritePatchFiles(MapLeaf& leaf, std::int32_t location) {
    BasePatch& patch = *leaf.Patch;
    const std::wstring record = GetPatchFileName(leaf, location);
    if (record.empty()) {
        throw common::failure(L"Invalid patch location %d") % location;
    }
    if (!PatchContext) {
        throw common::failure(L"No work folder to save %s in") % record;
    }
    if (patch.GetPatchType() != BasePatch::ReliefType) {
        // Only relief patches are kept on file. A record left from when the leaf held relief is
        // removed, so it cannot be taken for the present patch.
        RemoveFileIfExists(PatchContext, record);
        return;
    }
    const auto* relief = dynamic_cast<const ReliefPatch*>(&patch);
    if (relief == nullptr) {
        throw common::failure(L"Patch %s is no relief patch") % record;
    }
    const std::wstring heights = GetHeightFileName(leaf, location);
    for (const std::wstring* name : {&record, &heights}) {
        // Cuts the name after its last slash, "edit/temp/patch0003.dat" to "edit/temp/", and has
        // that folder made if needed. For the map's location the record and the heights lie in
        // different folders, hence the loop.
        PatchContext.GetContext(poly::PolyPath(name->substr(0, name->rfind(L'/') + 1)), true);
    }
    // Both files are complete beside their targets before either replaces what was there.
    poly::BinaryOArchiveFile recordFile(record, PatchContext);
    WritePatchArchive(patch, kPatchItem, recordFile.archive);
    poly::BinaryOArchiveFile heightFile(heights, PatchContext);
    WriteHeightMap(relief->Heights, heightFile.archive);
    recordFile.Close();
    heightFile.Close();
}

bool GameMap::SavePatch(MapLeaf& leaf, std::int32_t location) {
    if (!leaf.Patch) {
        return false;
    }
    try {
        WritePatchFiles(leaf, location);
    } catch (const common::exception& e) {
        // A leaf that cannot be saved is logged once, however often it is tried; a successful save
        // clears the mark, so a later failure is logged again.
        if (!leaf.SaveFailureLogged) {
            debug::WriteLogLine(e.GetMessage());
            leaf.SaveFailureLogged = true;
        }
        return false;
    }
    // Reached only after both files are written, so the leaf never points to a location whose save
    // failed. Later reads of this leaf come from there.
    leaf.LoadFrom = static_cast<std::uint8_t>(location);
    leaf.State = static_cast<std::uint8_t>(location);
    leaf.Temporary = false;
    leaf.SaveFailureLogged = false;
    // The stored ground follows the record now in use.
    Grounds.Forget(PatchTree.LeafIndex(&leaf));
    return true;
}

void GameMap::ReleaseLeafPatch(MapLeaf& leaf) {
    if (!leaf.Patch) {
        return;
    }
    leaf.DeletePatch();
    leaf.Temporary = false;
}

void GameMap::DropDataOnlyPatch(MapLeaf& leaf) {
    if (!leaf.Temporary) {
        return;
    }
    // std::remove moves the other leaves forward and returns the new end; the loop then pops the
    // leftover tail. Dropping B from A, B, C leaves A, C after one pop.
    MapLeaf** kept = std::remove(TemporaryPatches.begin(), TemporaryPatches.end(), &leaf);
    while (TemporaryPatches.end() != kept) {
        TemporaryPatches.PopBack();
    }
    // Comes after the list has let go of the leaf, so no entry remains for a leaf whose patch is
    // gone.
    ReleaseLeafPatch(leaf);
}

}  // namespace map
