/*
 * Turns the locator numbers of the harbour's desc into points on the map and marks them in the
 * editor. The waypoint and load point queries both end in LocatorOnMap, which falls back on the
 * harbour's own position, so a caller gets a point but no sign that a locator was missing. Queries
 * and marks read the current state's placement, not the next one. The harbour's record adds no
 * field to its leaf's.
 */
#include "GameComponents/GameObjects/ships/Harbor.h"

#include "BaseComponents/math/Color.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"

BOOST_CLASS_EXPORT_KEY2(objects::Harbor, "Harbor")
BOOST_CLASS_EXPORT_KEY2(objects::HarborSaveState, "HarborSave")
BOOST_CLASS_VERSION(objects::Harbor, 0)
BOOST_CLASS_VERSION(objects::HarborState, 0)
BOOST_CLASS_VERSION(objects::HarborSaveState, 0)

namespace objects {
namespace {

// The editor's marks: circles of six segments about the up axis.
constexpr int kMarkSegments = 6;
constexpr float kPointMarkSize = 2.5f;
constexpr float kLoadMarkSize = 3.5f;
const math::color4 kWaypointColor(1.0f, 0.2f, 0.7f, 1.0f);
const math::color4 kUnloadColor(1.0f, 0.7f, 0.2f, 1.0f);
const math::color4 kLoadColor(0.2f, 1.0f, 0.2f, 1.0f);

}  // namespace

Harbor::Harbor(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // FromPlacement gives the unit's part of the state; HarborState adds no field, so this fills
    // the whole record.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

void Harbor::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    // Cleared after the base's set-up, so nothing that does to Flags2 can leave the bit on.
    Flags2 &= ~Alive;
}

void Harbor::GetOrderCommandDescs(OrderCommandDescList& list) { list.clear(); }

math::vec3 Harbor::LocatorOnMap(std::int32_t locator) const {
    const math::mat4x4& placement = CurrentStateRecord.Transformation.Matrix;
    // The model is tested before it is asked about the locator. A negative number, such as -1,
    // means none is bound.
    if (locator < 0 || !Model.Model || !Model.IsValidLocator(locator)) {
        return CurrentStateRecord.Transformation.GetPosition();
    }
    // For an unturned harbour at (100, 0, 40), a locator at (5, 0, 0) in the model gives (105, 0,
    // 40).
    return math::TransformCoord(Model.GetLocatorPosition(locator), placement);
}

math::vec3 Harbor::GetWaypointPosition(std::int32_t index) const {
    const std::vector<std::int32_t>& waypoints = GetDesc().WaypointLocators;
    // With three waypoints, 0 to 2 are looked up, while -1 and 3 give the harbour's position.
    if (index < 0 || static_cast<std::size_t>(index) >= waypoints.size()) {
        return CurrentStateRecord.Transformation.GetPosition();
    }
    return LocatorOnMap(waypoints[static_cast<std::size_t>(index)]);
}

math::vec3 Harbor::GetLoadPoint() const { return LocatorOnMap(GetDesc().LoadLocator); }

void Harbor::RenderEditor() {
    Leaf::RenderEditor();
    if (!IsDrawable() || render::g_renderer == nullptr || !Model.Model) {
        return;
    }
    const HarborDesc& desc = GetDesc();
    const math::mat4x4& placement = CurrentStateRecord.Transformation.Matrix;
    const auto mark = [&](std::int32_t locator, float size, const math::color4& color) {
        // A bad locator gets no mark, whereas LocatorOnMap would give the harbour's position for
        // it.
        if (!Model.IsValidLocator(locator)) {
            return;
        }
        // The centre stays in model space and the placement goes along as its matrix.
        render::g_renderer->AuxDrawCircle(Model.GetLocatorPosition(locator), math::vec3(0.0f, 1.0f, 0.0f), size,
                                          kMarkSegments, color, placement);
    };
    for (const std::int32_t locator : desc.WaypointLocators) {
        mark(locator, kPointMarkSize, kWaypointColor);
    }
    for (const std::int32_t locator : desc.UnloadLocators) {
        mark(locator, kPointMarkSize, kUnloadColor);
    }
    if (desc.LoadLocator != -1) {
        mark(desc.LoadLocator, kLoadMarkSize, kLoadColor);
    }
}

// ---- Records ----------------------------------------------------------------------------------

template <class Archive>
void serialize(Archive& archive, HarborState& state, const unsigned int version) {
    SerializeFamilyState<UnitState, HarborStateRule>(archive, state, version, L"HarborState");
}

template <class Archive>
void serialize(Archive& archive, HarborSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"HarborSave");
}

template <class Archive>
void Harbor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Harbor>(version, L"Harbor");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Harbor::ExportArchive() { ExportObjectClasses(poly::ClassList<Harbor, HarborSaveState>()); }

}  // namespace objects
