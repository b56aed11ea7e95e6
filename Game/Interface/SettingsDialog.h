#pragma once
// The settings of the current player profile (interface resource 11), edited live: the volumes
// go to the sound manager, the gamma slider to the renderer's gamma ramp and the detail slider
// to its effect macros at once; game speed, key scheme and the next start's resolution are only
// stored. The dialog also switches to another profile, creates one and deletes one. OK (or
// Enter) saves the profile, and stays open with a message when that fails; Cancel (or Escape)
// reads the opening profile back and gives its volumes to the sound manager again.
//
// A profile that cannot be read leaves the profile in use as it was: it is read into a copy,
// and a message names it and the reason.

#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/CheckControl.h"
#include "GUI/ComboBox.h"
#include "GUI/Dialog.h"
#include "GUI/Point.h"
#include "GUI/Slider.h"

class GameProfile;
class NewProfileDialog;

namespace render {
struct GammaRamp;
}

class SettingsDialog : public gui::Dialog {
public:
    static constexpr int kResource = 11;
    static constexpr int kNewProfileButton = 1078;
    static constexpr int kDeleteProfileButton = 1079;
    static constexpr int kOkButton = 1055;
    static constexpr int kCancelButton = 1056;
    static constexpr int kProfileBox = 1059;
    static constexpr int kResolutionBox = 1203;
    static constexpr int kKeySchemeBox = 1058;
    static constexpr int kGammaSlider = 1060;
    static constexpr int kGameSpeedSlider = 1061;
    static constexpr int kMusicSlider = 1062;
    static constexpr int kSoundSlider = 1063;
    static constexpr int kVoiceSlider = 1202;
    static constexpr int kDetailSlider = 1057;
    // Profiles beyond which no new one is offered.
    static constexpr int kMaxProfiles = 10;

    // The argument is not used.
    explicit SettingsDialog(int unused = 0);
    ~SettingsDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // The controls from the profile, the profiles there are and the resolutions offered; while
    // a mission is loaded the profile can be neither switched, created nor deleted.
    void InitDialog() override;
    void BindControls() override;
    // Enter and Escape go the ways of the OK and Cancel buttons, wherever the focus is.
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(const gui::Message& message) override;

    // The controls from the application's profile, and what they drive applied once.
    void LoadControls();

    // The ramp of the gamma slider's value g (0 to 100): entry i is the whole part of
    // (g + 50) x 0.01 x i, held to 0..255, x 256, the same for each channel; 50 is the identity.
    static void MakeGammaRamp(float value, render::GammaRamp& ramp);

    void OnNewProfile(const gui::Message& message);
    void OnDeleteProfile(const gui::Message& message);
    void OnOKButton(const gui::Message& message);
    void OnCancelSettings(const gui::Message& message);
    void OnKeyboardScheme(const gui::Message& message);
    void OnSliderPressed(const gui::Message& message);
    void OnGameSpeed(const gui::Message& message);
    void OnGamma(const gui::Message& message);
    void OnMusicVolume(const gui::Message& message);
    void OnSoundVolume(const gui::Message& message);
    void OnVoiceVolume(const gui::Message& message);
    void OnGraphDetail(const gui::Message& message);
    void OnProfileChosen(const gui::Message& message);
    void OnResolutionChosen(const gui::Message& message);

    // Read by tests and by the root screen.
    const std::vector<gui::Point>& GetOfferedResolutions() const { return m_resolutionsOffered; }
    NewProfileDialog* GetRunningNameDialog() const { return m_nameDialog; }

private:
    static GameProfile& Profile();
    // Reads the named profile into the application's profile; on failure a message names it and
    // the reason, and the profile stays as it was.
    bool LoadProfile(const std::wstring& name);
    // Asks for a name and makes that profile the current one: ResultOk when it was made,
    // ResultNo when it could not be saved (told), else the name dialog's result.
    int CreateProfile(bool cancelAllowed);
    // The profile box shows that profile: the item of exactly that name, else the first of it in
    // any letter case, else none.
    void SelectProfile(const std::wstring& name);
    // After the current profile was deleted: the first of the others that loads, else a new one.
    void ReplaceDeletedProfile();
    void ApplyVolumes() const;
    void ApplyGammaRamp() const;
    void ApplyGraphDetail() const;
    void ShowFailure(const std::wstring& what, const std::wstring& reason);

    gui::Button m_newProfile;
    gui::Button m_deleteProfile;
    gui::Button m_ok;
    gui::Button m_cancel;
    gui::ComboBox m_profiles;
    gui::ComboBox m_resolutions;
    gui::CheckControl m_keyScheme;
    gui::Slider m_gamma;
    gui::Slider m_gameSpeed;
    gui::Slider m_music;
    gui::Slider m_sound;
    gui::Slider m_voice;
    gui::Slider m_detail;
    std::wstring m_openingName;
    gui::Point m_openingResolution;
    NewProfileDialog* m_nameDialog = nullptr;
    std::vector<gui::Point> m_resolutionsOffered;
    // While LoadControls moves the sliders, their handlers leave the profile alone.
    bool m_loading = false;
};
