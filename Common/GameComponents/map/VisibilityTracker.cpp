#include "GameComponents/map/VisibilityTracker.h"

#include <algorithm>

#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapObject.h"

namespace map {

namespace {

template <class Record>
auto LowerBoundById(std::vector<Record>& records, std::int32_t id) {
    return std::lower_bound(records.begin(), records.end(), id,
                            [](const Record& r, std::int32_t wanted) {
                                return r.ObjectId < wanted;
                            });
}

template <class Record>
Record* FindById(std::vector<Record>& records, std::int32_t id) {
    const auto at = LowerBoundById(records, id);
    return at != records.end() && at->ObjectId == id ? &*at : nullptr;
}

}  // namespace

void VisibilityTracker::SetMapSize() {
    const float mapSize = MapInfo::Instance().MapSize;
    N = std::max(math::TruncateToInt32(mapSize * 0.125f), 0);
    S = N + 2;
    H = mapSize * 0.5f;
}

std::int32_t VisibilityTracker::CellOf(float c) const {
    return 1 - math::TruncateToInt32((c + H) * -0.125f);
}

void VisibilityTracker::AddChangedCell(std::int32_t x, std::int32_t z) {
    ChangedCells.insert({(x >> 1) + 1, (z >> 1) + 1});
}

void VisibilityTracker::CreateFogTexture() {
    if (N <= 0) {
        return;
    }
    render::TextureDesc desc;
    desc.Type = render::TexturePlain;
    desc.Usage = render::UsageStatic;
    desc.Width = N;
    desc.Height = N;
    desc.Depth = 1;
    desc.MipLevels = 1;
    desc.Format = FogTextureFormat;
    FogTexture = render::TexturePtr(new render::Texture(desc));
}

void VisibilityTracker::ReleaseFogTexture() { FogTexture.reset(); }

void VisibilityTracker::Clear() {
    Viewers.clear();
    Changes.clear();
    // Cells of the map that goes would name the wrong cells of the next one.
    ChangedCells.clear();
}

VisibilityTracker::Viewer* VisibilityTracker::FindViewer(std::int32_t objectId) {
    return FindById(Viewers, objectId);
}

VisibilityTracker::Change* VisibilityTracker::FindChange(std::int32_t objectId) {
    return FindById(Changes, objectId);
}

VisibilityTracker::Change& VisibilityTracker::QueueChange(Viewer& viewer) {
    const auto at = LowerBoundById(Changes, viewer.ObjectId);
    viewer.Flags |= ViewerQueued;
    if (at != Changes.end() && at->ObjectId == viewer.ObjectId) {
        return *at;
    }
    Change change;
    change.ObjectId = viewer.ObjectId;
    return *Changes.insert(at, change);
}

void VisibilityTracker::DropIfEmpty(Viewer& viewer) {
    const auto at = LowerBoundById(Changes, viewer.ObjectId);
    if (at != Changes.end() && at->ObjectId == viewer.ObjectId && at->Flags == 0) {
        Changes.erase(at);
        viewer.Flags &= ~ViewerQueued;
    }
}

void VisibilityTracker::UpdateObjectCell(const MapObject& object, const math::vec3& position,
                                         float eyeOffset) {
    Viewer* viewer = FindViewer(object.GetId());
    if (viewer == nullptr) {
        return;
    }
    const std::int32_t x = CellOf(position.x);
    const std::int32_t z = CellOf(position.z);
    if (x != viewer->CellX || z != viewer->CellZ) {
        Change& change = QueueChange(*viewer);
        change.Flags |= ChangeCell;
        change.CellX = x;
        change.CellZ = z;
        change.EyeHeight = position.y + eyeOffset;
        return;
    }
    if (Change* change = FindChange(viewer->ObjectId)) {
        change->Flags &= ~ChangeCell;
        DropIfEmpty(*viewer);
    }
}

}  // namespace map
