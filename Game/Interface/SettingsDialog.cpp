/*
 * Edits the player's profile in place and lets the player switch, create and delete profiles.
 * LoadControls copies the profile to the controls, and the handlers write each change straight
 * back to the application's profile, several of them applying it at once to sound or renderer. OK
 * saves the profile to its file; Cancel loads the opening profile again from its file. Sliders
 * work in 0 to 100 where the profile holds shares of 1, except for the detail level, which is 0 to
 * 2. m_loading keeps the slider handlers quiet while LoadControls sets the sliders.
 */
#include "Game/Interface/SettingsDialog.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Renderer.h"
#include "Engine/TextureFormats.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/MessageBoxDialog.h"
#include "Game/GameApplication/DisplayModeList.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/DialogKeys.h"
#include "Game/Interface/NewProfileDialog.h"
#include "GameCommon/Mission.h"

// Each slider has two entries: notification 11 goes to the shared OnSliderPressed, which only
// plays a sound, and 12 to the slider's own handler, which takes the value.
GUI_BEGIN_MESSAGE_MAP(SettingsDialog, gui::Dialog)
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 0, SettingsDialog::kNewProfileButton, OnNewProfile),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 0, SettingsDialog::kDeleteProfileButton, OnDeleteProfile),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 0, SettingsDialog::kOkButton, OnOKButton),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 0, SettingsDialog::kCancelButton, OnCancelSettings),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 4, SettingsDialog::kKeySchemeBox, OnKeyboardScheme),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kGameSpeedSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kGameSpeedSlider, OnGameSpeed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kGammaSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kGammaSlider, OnGamma),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kMusicSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kMusicSlider, OnMusicVolume),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kSoundSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kSoundSlider, OnSoundVolume),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kVoiceSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kVoiceSlider, OnVoiceVolume),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 11, SettingsDialog::kDetailSlider, OnSliderPressed),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 12, SettingsDialog::kDetailSlider, OnGraphDetail),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 8, SettingsDialog::kProfileBox, OnProfileChosen),
    GUI_ON_MESSAGE(SettingsDialog, gui::MsgNotify, 8, SettingsDialog::kResolutionBox, OnResolutionChosen),
GUI_END_MESSAGE_MAP()

namespace {

// These numbers choose the volume that SetVolume changes; ApplyVolumes and the slider handlers
// must agree on them.
constexpr int kEffectsChannel = 0;
constexpr int kMusicChannel = 1;
constexpr int kVoicesChannel = 2;

// The key scheme box shows scheme 1 with its first look and scheme 0 with its second.
constexpr int kSchemeOfLook[2] = {1, 0};

// The inverse of kSchemeOfLook. Any scheme other than 0 and 1 gives -1, and LoadControls then
// leaves the box as it is.
int CheckOfScheme(int scheme) { return scheme == 0 ? 1 : scheme == 1 ? 0 : -1; }

std::wstring ReasonOf(const std::exception& e) { return common::ToWide(e.what()); }

}  // namespace

SettingsDialog::SettingsDialog(int /*unused*/) : gui::Dialog(kResource, nullptr) {}

SettingsDialog::~SettingsDialog() { Destroy(); }

// A reference to the application's own profile, not a copy: what a handler writes here is in use
// before OK is pressed.
GameProfile& SettingsDialog::Profile() { return GameApplication::Instance().GetProfile(); }

void SettingsDialog::BindControls() {
    ReplaceControl(kNewProfileButton, &m_newProfile);
    ReplaceControl(kDeleteProfileButton, &m_deleteProfile);
    ReplaceControl(kOkButton, &m_ok);
    ReplaceControl(kCancelButton, &m_cancel);
    ReplaceControl(kProfileBox, &m_profiles);
    ReplaceControl(kResolutionBox, &m_resolutions);
    ReplaceControl(kKeySchemeBox, &m_keyScheme);
    ReplaceControl(kGammaSlider, &m_gamma);
    ReplaceControl(kGameSpeedSlider, &m_gameSpeed);
    ReplaceControl(kMusicSlider, &m_music);
    ReplaceControl(kSoundSlider, &m_sound);
    ReplaceControl(kVoiceSlider, &m_voice);
    ReplaceControl(kDetailSlider, &m_detail);
}

// The opening resolution is kept for OnOK to tell whether it changed, the opening name for
// OnCancel to load again. The profile box is filled before LoadControls runs, because that ends by
// looking up the current name in the box.
void SettingsDialog::InitDialog() {
    gui::Dialog::InitDialog();
    const GameProfile& profile = Profile();
    m_openingResolution = profile.Resolution;
    m_openingName = profile.Name;

    m_profiles.ResetContent();
    // A listing that fails is only logged, and the dialog opens with the names it has.
    try {
        for (const std::wstring& name : GameProfile::ListProfiles()) {
            m_profiles.AddString(name);
        }
    } catch (const common::exception& e) {
        debug::WriteLogLine(L"Can't list the player profiles: " + e.GetMessage());
    }
    LoadControls();

    DisplayModeList modes;
    modes.Enumerate(DisplayModeList::AtLeastSize | DisplayModeList::SameDepth,
                    DisplayModeList::Mode(800, 600, render::FormatX8R8G8B8, 0));
    modes.RemoveDuplicates(0);
    m_resolutions.ResetContent();
    m_resolutionsOffered.clear();
    // Stays -1, no selection, when the profile's resolution is not among the modes offered, for
    // example one below 800 x 600.
    int chosen = -1;
    for (const DisplayModeList::Mode& mode : modes.GetModes()) {
        const gui::Point size(static_cast<float>(mode.Width), static_cast<float>(mode.Height));
        if (size.X == m_openingResolution.X && size.Y == m_openingResolution.Y) {
            chosen = static_cast<int>(m_resolutionsOffered.size());
        }
        m_resolutions.AddString(mode.ToString(DisplayModeList::SameSize));
        // Grows in step with the rows, since OnResolutionChosen uses the row's index to find the
        // size.
        m_resolutionsOffered.push_back(size);
    }
    m_resolutions.SetCurSel(chosen);

    // With a mission loaded the profile can't be switched, created or deleted; the other settings
    // stay open to change.
    if (Mission::Instance().IsLoaded()) {
        m_profiles.SetEnabled(false);
        m_newProfile.Enable(false);
        m_deleteProfile.Enable(false);
    }
}

// Also called after a profile is switched or created, so it both shows the values and puts them
// into effect.
void SettingsDialog::LoadControls() {
    const GameProfile& profile = Profile();
    // Setting a slider can notify its handler. While this is set the handlers return at once, so
    // no value just loaded is written back through the slider's rounding, and nothing is applied
    // halfway through.
    m_loading = true;
    for (auto [slider, value] : {std::pair{&m_music, profile.MusicVolume}, std::pair{&m_sound, profile.SoundVolume},
                                 std::pair{&m_voice, profile.VoiceVolume}, std::pair{&m_gameSpeed, profile.GameSpeed},
                                 std::pair{&m_gamma, profile.Gamma}}) {
        slider->SetRange(0.0f, 100.0f);
        // A stored 0.75 shows as 75; the handlers multiply by 0.01 to get back.
        slider->SetValue(value * 100.0f);
    }
    m_detail.SetRange(0.0f, 2.0f);
    m_detail.SetValue(static_cast<float>(profile.GraphDetail));
    m_loading = false;

    // The handlers were silenced above, so the loaded values are applied here. The gamma ramp is
    // read from its slider, which therefore has to be set by now.
    ApplyVolumes();
    ApplyGraphDetail();
    ApplyGammaRamp();
    if (const int look = CheckOfScheme(profile.KeyboardSheme); look >= 0) {
        m_keyScheme.SetCheck(look);
    }
    SelectProfile(profile.Name);
}

void SettingsDialog::ApplyVolumes() const {
    const GameProfile& profile = Profile();
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    sounds.SetVolume(kMusicChannel, profile.MusicVolume);
    sounds.SetVolume(kEffectsChannel, profile.SoundVolume);
    sounds.SetVolume(kVoicesChannel, profile.VoiceVolume);
}

// Reckoned as (g + 50) x i / 100 in doubles: every product of a whole slider value is exact, so
// no entry falls a step short of its true value.
void SettingsDialog::MakeGammaRamp(float value, render::GammaRamp& ramp) {
    // At 50 the ramp is the identity: entry 128 gives 128, stored in the high byte as 0x8000. At
    // 100 the factor is 1.5, so entry 200 reaches 300 and is held at 255, stored as 0xFF00. At 0
    // the factor is 0.5, and entry 255 gives 127 after the cut.
    for (int i = 0; i < 256; ++i) {
        const double v = std::clamp((static_cast<double>(value) + 50.0) * static_cast<double>(i) / 100.0, 0.0, 255.0);
        const auto entry = static_cast<std::uint16_t>(static_cast<int>(v) << 8);
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = entry;
    }
}

// Takes the value from the slider and not from the profile, so OnGamma may apply it before storing
// it.
void SettingsDialog::ApplyGammaRamp() const {
    render::GammaRamp ramp;
    MakeGammaRamp(m_gamma.GetValue(), ramp);
    render::g_renderer->SetGammaRamp(ramp, true);
}

// The profile is a file of the player's: a level outside 0-2 is taken as the nearest.
void SettingsDialog::ApplyGraphDetail() const {
    // Only the value handed to the renderer is clamped; the profile keeps its own. The level goes
    // in before the effects are reloaded, as the other order would reload them under the old
    // level.
    render::g_renderer->SetGraphDetail(std::clamp(Profile().GraphDetail, 0, 2));
    render::g_renderer->ReloadEffects();
}

void SettingsDialog::OnSliderPressed(const gui::Message& /*message*/) {
    sound::SoundManager::Instance().PlaySound(L"settings_gamma");
}

// The speed is only stored in the profile; nothing is applied from here.
void SettingsDialog::OnGameSpeed(const gui::Message& /*message*/) {
    if (!m_loading) {
        Profile().GameSpeed = m_gameSpeed.GetValue() * 0.01f;
    }
}

void SettingsDialog::OnGamma(const gui::Message& /*message*/) {
    if (!m_loading) {
        ApplyGammaRamp();
        Profile().Gamma = m_gamma.GetValue() * 0.01f;
    }
}

// Stored and applied together, so the player hears the change while the dialog is open. OnCancel
// undoes it by loading the profile and applying the volumes again.
void SettingsDialog::OnMusicVolume(const gui::Message& /*message*/) {
    if (!m_loading) {
        Profile().MusicVolume = m_music.GetValue() * 0.01f;
        sound::SoundManager::Instance().SetVolume(kMusicChannel, Profile().MusicVolume);
    }
}

void SettingsDialog::OnSoundVolume(const gui::Message& /*message*/) {
    if (!m_loading) {
        Profile().SoundVolume = m_sound.GetValue() * 0.01f;
        sound::SoundManager::Instance().SetVolume(kEffectsChannel, Profile().SoundVolume);
    }
}

void SettingsDialog::OnVoiceVolume(const gui::Message& /*message*/) {
    if (!m_loading) {
        Profile().VoiceVolume = m_voice.GetValue() * 0.01f;
        sound::SoundManager::Instance().SetVolume(kVoicesChannel, Profile().VoiceVolume);
    }
}

void SettingsDialog::OnGraphDetail(const gui::Message& /*message*/) {
    if (!m_loading) {
        // The cast drops the fraction: a slider at 1.9 gives level 1, and level 2 needs the end of
        // the range.
        Profile().GraphDetail = static_cast<int>(m_detail.GetValue());
        ApplyGraphDetail();
    }
}

void SettingsDialog::OnKeyboardScheme(const gui::Message& /*message*/) {
    sound::SoundManager::Instance().PlaySound(L"settings_shortcuts");
    const int look = m_keyScheme.GetCheck();
    // Guards the table below: a check state other than 0 or 1 changes nothing.
    if (look == 0 || look == 1) {
        Profile().KeyboardSheme = kSchemeOfLook[look];
    }
}

// Only the profile changes here, not the display; OnOK tells the player to restart when the size
// differs from the opening one.
void SettingsDialog::OnResolutionChosen(const gui::Message& /*message*/) {
    sound::SoundManager::Instance().PlaySound(L"settings_resolution");
    const int index = m_resolutions.GetList().GetCurSel();
    if (index >= 0 && index < static_cast<int>(m_resolutionsOffered.size())) {
        Profile().Resolution = m_resolutionsOffered[static_cast<std::size_t>(index)];
    }
}

// When the chosen profile does not load, the one in use is untouched, so the box is set back to
// its name.
void SettingsDialog::OnProfileChosen(const gui::Message& /*message*/) {
    if (LoadProfile(m_profiles.GetText())) {
        LoadControls();
    } else {
        SelectProfile(Profile().Name);
    }
}

// An exact match wins over one that differs only in letter case: with "RED" and "Red" listed,
// "Red" selects the second. Without either kind of match the selection is cleared.
void SettingsDialog::SelectProfile(const std::wstring& name) {
    const std::vector<gui::ListBox::Item>& items = m_profiles.GetList().GetItems();
    auto at = std::find_if(items.begin(), items.end(), [&name](const gui::ListBox::Item& i) { return i.Text == name; });
    if (at == items.end()) {
        at = std::find_if(items.begin(), items.end(),
                          [&name](const gui::ListBox::Item& i) { return common::EqualNoCase(i.Text, name); });
    }
    m_profiles.SetCurSel(at == items.end() ? -1 : static_cast<int>(at - items.begin()));
}

// Loads into a copy and assigns it only when nothing was thrown, so a file that fails halfway
// can't leave the profile in use half changed. Failures are shown to the player here; callers only
// choose what to do next.
bool SettingsDialog::LoadProfile(const std::wstring& name) {
    GameProfile loaded = Profile();
    try {
        loaded.Load(name);
    } catch (const common::exception& e) {
        ShowFailure(L"Can't load the player profile " + common::AbbreviateForMessage(name), e.GetMessage());
        return false;
    } catch (const std::exception& e) {
        ShowFailure(L"Can't load the player profile " + common::AbbreviateForMessage(name), ReasonOf(e));
        return false;
    }
    Profile() = loaded;
    return true;
}

// Returns ResultOk when the new profile is saved and in use, ResultNo when saving failed, and
// otherwise the name dialog's own result. ReplaceDeletedProfile relies on that difference: it asks
// again only after ResultNo.
int SettingsDialog::CreateProfile(bool cancelAllowed) {
    NewProfileDialog dialog(cancelAllowed ? 1 : 0);
    // Points at a local object, so it is set only while the name dialog runs and cleared before
    // the function goes on.
    m_nameDialog = &dialog;
    const int result = dialog.DoModal();
    m_nameDialog = nullptr;
    if (result != ResultOk) {
        return result;
    }
    // Saved before it replaces the profile in use, so that a profile that cannot be written
    // leaves everything as it was.
    GameProfile made;
    made.SetDefaults(dialog.GetName());
    try {
        made.Save();
    } catch (const common::exception& e) {
        ShowFailure(L"Can't save the player profile " + common::AbbreviateForMessage(made.Name), e.GetMessage());
        return ResultNo;
    }
    Profile() = made;
    // The name joins the list before LoadControls, which selects it there.
    m_profiles.AddString(made.Name);
    LoadControls();
    return ResultOk;
}

// The limit is checked whatever the result was. At kMaxProfiles the button goes off, and
// OnDeleteProfile turns it on again once the count is below.
void SettingsDialog::OnNewProfile(const gui::Message& /*message*/) {
    CreateProfile(true);
    if (m_profiles.GetList().GetCount() >= kMaxProfiles) {
        m_newProfile.Enable(false);
    }
}

void SettingsDialog::OnDeleteProfile(const gui::Message& /*message*/) {
    // Only a profile folder that is listed: an empty or foreign text would name the profiles
    // folder itself or something else. The listing's folders are real folders, and the
    // deletion removes a link it meets without following it.
    const std::wstring name = m_profiles.GetText();
    std::vector<std::wstring> listed;
    try {
        listed = GameProfile::ListProfiles();
    } catch (const common::exception& e) {
        debug::WriteLogLine(L"Can't list the player profiles: " + e.GetMessage());
    }
    // The name must match a listed one exactly, letter case included. When the listing failed, the
    // list is empty and nothing is deleted.
    if (!GameProfile::IsUsableName(name) || std::find(listed.begin(), listed.end(), name) == listed.end()) {
        return;
    }
    if (gui::MessageBox(this, L"Deleting this profile will delete its SAVED GAMES as well.\nAre you sure?",
                        gui::MessageBoxDialog::ButtonYes | gui::MessageBoxDialog::ButtonNo) != ResultYes) {
        return;
    }
    try {
        const poly::PolyContext root = poly::GetVFS().GetContext(GameProfile::ProfilesRoot, false);
        poly::PolyPath folder;
        folder.Append(name);
        // The contents go first, then the folder itself by way of its parent. An exception at
        // either step skips the rest, so a folder may remain on disk although its row is removed.
        root.GetContext(folder, false).DeleteContents(true);
        root.RemoveDir(folder);
    } catch (const common::exception& e) {
        // The profile leaves the list all the same, as the player asked.
        debug::WriteLogLine(L"Can't delete the player profile " + common::AbbreviateForMessage(name) + L": " +
                            e.GetMessage());
    }
    m_profiles.DeleteString(name);
    // Nothing of the deleted profile may be saved again, not even when the program quits now.
    Profile().SetDefaults(L"");
    ReplaceDeletedProfile();
    // Cancel loads the opening profile again, and the old name may be the one just deleted. From
    // here on it goes back to the replacement instead.
    m_openingName = m_profiles.GetText();
    if (m_profiles.GetList().GetCount() < kMaxProfiles) {
        m_newProfile.Enable(true);
    }
}

// Tries the remaining rows from the top and takes the first that loads; LoadProfile reports each
// one that fails.
void SettingsDialog::ReplaceDeletedProfile() {
    for (int i = 0; i < m_profiles.GetList().GetCount(); ++i) {
        if (LoadProfile(m_profiles.GetList().GetItemText(i))) {
            LoadControls();
            return;
        }
    }
    // Without a profile that loads the player must name one; the name dialog ends otherwise
    // only when the program quits.
    while (CreateProfile(false) == ResultNo) {
    }
}

// When saving fails the dialog stays open with the settings as they are, so the player can try
// again or cancel. The restart notice comes only after a successful save.
void SettingsDialog::OnOK() {
    try {
        Profile().Save();
    } catch (const common::exception& e) {
        ShowFailure(L"Can't save the player profile " + common::AbbreviateForMessage(Profile().Name), e.GetMessage());
        return;
    }
    if (Profile().Resolution.X != m_openingResolution.X || Profile().Resolution.Y != m_openingResolution.Y) {
        gui::MessageBox(this, L"Please RESTART the game to change the screen resolution.",
                        gui::MessageBoxDialog::ButtonOk);
    }
    EndDialog(ResultOk);
}

// An empty opening name means that no profile was in use when the dialog opened, so there is no
// file to go back to and the defaults are set under an empty name. Otherwise the file is read
// again, which drops unsaved changes. If that fails, the player sees the reason, the profile stays
// as edited, and the dialog closes all the same.
void SettingsDialog::OnCancel() {
    if (m_openingName.empty()) {
        Profile().SetDefaults(L"");
    } else {
        LoadProfile(m_openingName);
    }
    // Gamma and detail stay as the sliders left them.
    ApplyVolumes();
    EndDialog(ResultCancel);
}

// Escape and Enter do the same as the two buttons. True marks the message as handled; other
// messages return false and take their usual way.
bool SettingsDialog::PreTranslateMessage(const gui::Message& message) {
    switch (DialogKeyOf(message)) {
    case kDialogEscape:
        OnCancel();
        return true;
    case kDialogEnter:
        OnOK();
        return true;
    default:
        return false;
    }
}

void SettingsDialog::OnOKButton(const gui::Message& /*message*/) { OnOK(); }

void SettingsDialog::OnCancelSettings(const gui::Message& /*message*/) { OnCancel(); }

// The log line is written before the message box opens, so the reason is on record while the box
// still waits for the player.
void SettingsDialog::ShowFailure(const std::wstring& what, const std::wstring& reason) {
    const std::wstring text = what + L":\n" + reason;
    debug::WriteLogLine(text);
    gui::MessageBox(this, text, gui::MessageBoxDialog::ButtonOk);
}
