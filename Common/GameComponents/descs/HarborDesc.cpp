/*
 * Reads and writes a harbour's record and finds its waiting, unloading and loading points by
 * asking the model for locators by name.
 */
#include "GameComponents/descs/HarborDesc.h"

#include "BaseComponents/Format.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {
namespace {

// The locators named by `pattern` with 1, 2 ... up to the first number the model lacks.
std::vector<std::int32_t> NumberedLocators(const models::Model& model, const wchar_t* pattern) {
    std::vector<std::int32_t> found;
    for (;;) {
        // The next number is the count found so far plus 1, padded to two digits: with two found,
        // the name asked for ends in "03". If the model has 01, 02 and 04, the list stops at two.
        const std::int32_t locator =
            model.FindLocator((common::format(pattern) % static_cast<int>(found.size() + 1)).str());
        if (locator == -1) {
            return found;
        }
        found.push_back(locator);
    }
}

}  // namespace

void HarborDesc::BindModel(const models::Model& model) {
    UnitDesc::BindModel(model);
    // Each list is replaced as a whole, so nothing of an earlier model stays.
    WaypointLocators = NumberedLocators(model, L"locator_waypoint_%02d");
    WaypointCount = static_cast<std::int32_t>(WaypointLocators.size());
    UnloadLocators = NumberedLocators(model, L"locator_unload_%02d");
    UnloadCount = static_cast<std::int32_t>(UnloadLocators.size());
    LoadLocator = model.FindLocator(L"locator_load");
}

template <class Archive>
void HarborDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"HarborDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::HarborDesc)
