// The shipped resources of the profile dialogs: both sets hold every control the dialogs bind,
// as the control kinds the dialogs take them over as.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GUI/ButtonResource.h"
#include "GUI/CheckControlResource.h"
#include "GUI/ComboBox.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/DialogResource.h"
#include "GUI/EditBoxResource.h"
#include "GUI/ResourceManager.h"
#include "GUI/SliderResource.h"
#include "Game/Interface/NewProfileDialog.h"
#include "Game/Interface/SettingsDialog.h"

namespace {

// Loads each shipped interface set into a resource manager, looks up the two dialog resources and
// compares the kinds of their controls with tables written out in the test. The control kind comes
// from the run-time type of the resource. Only ids listed in the tables take part in that
// comparison, while the combo and check rules apply to whatever such controls a dialog holds.
enum Kind { Button, Combo, Check, Slider, Edit, Other };

// The casts also match derived classes, so the order decides: the plain button is tried last, and
// a kind that derives from it is still reported as itself.
Kind KindOf(const gui::ControlResource& control) {
    if (dynamic_cast<const gui::ComboBoxResource*>(&control)) {
        return Combo;
    }
    if (dynamic_cast<const gui::EditBoxResource*>(&control)) {
        return Edit;
    }
    if (dynamic_cast<const gui::CheckControlResource*>(&control)) {
        return Check;
    }
    if (dynamic_cast<const gui::SliderResource*>(&control)) {
        return Slider;
    }
    return dynamic_cast<const gui::ButtonResource*>(&control) ? Button : Other;
}

TEST(ProfileDialogResourcesTest, BothSetsHoldTheControlsTheDialogsBind) {
    // The key scheme is a check control despite its "Box" name, unlike the profile and resolution
    // combos.
    const std::map<int, Kind> settings = {
        {SettingsDialog::kNewProfileButton, Button}, {SettingsDialog::kDeleteProfileButton, Button},
        {SettingsDialog::kOkButton, Button},         {SettingsDialog::kCancelButton, Button},
        {SettingsDialog::kProfileBox, Combo},        {SettingsDialog::kResolutionBox, Combo},
        {SettingsDialog::kKeySchemeBox, Check},      {SettingsDialog::kGammaSlider, Slider},
        {SettingsDialog::kGameSpeedSlider, Slider},  {SettingsDialog::kMusicSlider, Slider},
        {SettingsDialog::kSoundSlider, Slider},      {SettingsDialog::kVoiceSlider, Slider},
        {SettingsDialog::kDetailSlider, Slider}};
    const std::map<int, Kind> name = {{NewProfileDialog::kOkButton, Button},
                                      {NewProfileDialog::kCancelButton, Button},
                                      {NewProfileDialog::kNameBox, Edit}};
    for (const char* set : {"mainMenu", "mainMenu_1280"}) {
        SCOPED_TRACE(set);
        // A new manager for each set, so a dialog missing from the second set can't be found among
        // those of the first.
        gui::ResourceManager manager;
        manager.Load(L"IDmap.xml", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                       (std::filesystem::path(VHT_SOURCE_DIR) / "Media/GUI" / set).wstring() + L"/")));
        for (const auto& [resource, controls] : {std::pair{SettingsDialog::kResource, &settings},
                                                 std::pair{NewProfileDialog::kResource, &name}}) {
            const auto* dialog = dynamic_cast<const gui::DialogResource*>(manager.Find(unsigned(resource)));
            // Ends the whole test on failure, since the loop below dereferences the dialog.
            ASSERT_NE(dialog, nullptr) << resource;
            std::map<int, Kind> found;
            for (const gui::ControlResource* control : dialog->Controls) {
                // Ids outside the table are skipped, so a set may hold further controls.
                if (controls->count(int(control->ControlId)) != 0) {
                    found[int(control->ControlId)] = KindOf(*control);
                }
                // Only choices: a typed partial name would be loaded as a profile.
                if (const auto* combo = dynamic_cast<const gui::ComboBoxResource*>(control)) {
                    EXPECT_TRUE(combo->Style & gui::ComboBox::DropDownList) << control->ControlId;
                }
                if (const auto* check = dynamic_cast<const gui::CheckControlResource*>(control)) {
                    EXPECT_EQ(check->Items.size(), 2u);
                }
            }
            // Comparing whole maps catches both faults: without the name box, two entries face
            // three; as a combo, its entry reads Combo against Edit.
            EXPECT_EQ(found, *controls) << resource;
        }
    }
}

}  // namespace
