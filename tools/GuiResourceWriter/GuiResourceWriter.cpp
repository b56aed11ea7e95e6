// Writes the interface resources of the two resource sets into the GUI media folder:
//   <set>/IDmap.xml       the names of the ids: the resource files of 1 and 9, and the controls;
//   <set>/StartDialog.xml resource 1, the root screen on the menu skin (MenuSkin.h): the main
//                         page's banner (1091) and title, the buttons of its five pages in one
//                         column, the picture page's frame (1090) and picture (1093);
//   <set>/MessageBox.xml  resource 9, the message box: its text label (10001), the label's scroll
//                         bar (10002) and the six buttons 10003 to 10008 in a row;
//   <set>/SettingsDialog.xml resource 11, the profile settings: the profile box (1059) with its
//                         New (1078) and Delete (1079) buttons, the resolution box (1203), the key
//                         scheme box (1058, two looks), the sliders of gamma (1060), game speed
//                         (1061), music (1062), sound (1063) and voice volume (1202) and graphics
//                         detail (1057, in steps), each with a label naming it, and OK (1055) and
//                         Cancel (1056);
//   <set>/NewProfileDialog.xml resource 13, the name of a new profile: a prompt, the name box
//                         (1082), OK (1080) and Cancel (1081);
//   <set>/GameSelectorDialog.xml resource 10, the game selection on the selector skin: the five
//                         title pictures in one place (1113, 1077, 1115, 1150, 1116), the list
//                         (1122), the name box (1119), the preview (1118), the information text
//                         (1121), the action buttons in one place (1126, 1124, 1123, 1125, 1132)
//                         and Cancel (1120);
//   <set>/MultiplayerDialog.xml resource 16, the lobby: the backdrop of the rows (1133), the
//                         rows' area (1134), the hidden templates (1135 to 1139, 1141), the chat
//                         log (1143) with its scroll bar (1144), the chat input (1188), Start
//                         (1145) and Cancel (1146);
//   <set>/NetPlayerInfo.xml resource 19, one row of the lobby: the slot button (1176), the name
//                         (1177), the colour (1178), the country box (1179), the alliance (1180)
//                         and the ready box (1181).
//   <set>/ButtonsDialog.xml resource 4, the orders panel on the orders skin (OrdersSkin.h): the
//                         fifteen order and immediate buttons in twelve places (supply under
//                         refuel, heal under repair, lay mines under binoculars), the menu
//                         (1036), pause (1022) and hide (1040) buttons, and the backdrop (1041);
//   <set>/ClosedButtonsDialog.xml resource 8, the closed orders panel: the menu (1035), pause
//                         (1034) and show (1039) buttons over its backdrop (1041).
//   <set>/MinimapDialog.xml resource 2, the minimap on the minimap skin (MinimapSkin.h): the
//                         square map view (1031), the hide (1017), mode (1030, a multi-state
//                         button: local view 32006, whole map 32007) and strategic map (1005)
//                         buttons, and the backdrop (1037);
//   <set>/ClosedMinimapDialog.xml resource 5, the closed minimap: its show button (1025).
//   <set>/StatisticDialog.xml resource 22, the unit statistics on the panels skin (PanelsSkin.h):
//                         the name (1192), the masked bars of health (1194), both ammunitions
//                         (1195, 1196), fuel (1197) and experience (1193), and the line the
//                         tooltips show in (1191);
//   <set>/BehaviourDialog.xml resource 23, the behaviour panel: the check controls of moving
//                         style (1198), moving (1199), firing (1200) and posture (1201);
//   <set>/TileFrame.xml   resource 24, the band that fills the gap between the panels.
//   <set>/GameChatDialog.xml resource 21, the chat line of a running mission: its input (1190) on
//                         the window skin.
//   <set>/StrategicMap.xml resource 12, the strategic map over the whole screen: the square view
//                         (1071), and in a column beside it on the strategic skin
//                         (StrategicSkin.h) the objectives (1052) and units (1054) tabs, the
//                         selected unit's name (1069), the seven order buttons (1066, 1067, 1068,
//                         1065, 1076, 1085, 1086) and stop (1064), the cargo chooser (1074) with
//                         its scroll bar (1075) under its caption (1072), the objective list
//                         (1087) and text (1088) with its scroll bar (1089), the briefing's speech
//                         button (1110) and picture (1111), the hint line (1073), close (1070) and
//                         start (1112).
//   <set>/MissionResultDialog.xml resource 17, the mission's result on the result skin
//                         (ResultSkin.h): the title (1156), Continue (1151), Menu (1214) and
//                         Restart (1152), the headings strip over the rows (1153, 1154) and the
//                         caption (1155);
//   <set>/PlayerResultDialog.xml resource 18, one player's row of the result: the colour swatch
//                         (1174), the name (1157), the headings of its two lines (1159 destroyed,
//                         1160 lost) and the counts of each category in its column (1161 to 1173,
//                         1129, and the score 1158).
// Every order, minimap and behaviour control names its tooltip text (Locale.lng).
// The sets hold the same layout: "mainMenu" in units of a 1024 x 768 screen, "mainMenu_1280" in
// units of 1280 x 1024 (rectangles 4/3 as large; the skin's insets stay as they are). Textures
// are the built skins of GuiSkinBuilder, cut by the areas of ControlsSkin.h and FieldsSkin.h.
//
// With a second folder it also writes there the demo dialog that resource 1 once was, with the
// message box, as the fixture of the interface's picture test.
//
// GuiResourceWriter <GUI media folder> [<demo fixture folder>]

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GUI/ButtonResource.h"
#include "GUI/CheckControlResource.h"
#include "GUI/ColorSelectorResource.h"
#include "GUI/ComboBox.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/CompositePictureResource.h"
#include "GUI/ControlsSkin.h"
#include "GUI/DialogResource.h"
#include "GUI/EditBoxResource.h"
#include "GUI/FieldsSkin.h"
#include "GUI/LabelResource.h"
#include "GUI/ListBoxResource.h"
#include "GUI/MultiButtonResource.h"
#include "GUI/PictureResource.h"
#include "GUI/ProgressBarResource.h"
#include "GUI/ResourceFile.h"
#include "GUI/ResourceManager.h"
#include "GUI/ScrollBarResource.h"
#include "GUI/Slider.h"
#include "GUI/SliderResource.h"
#include "GUI/TextSelectorResource.h"
#include "GUI/Window.h"
#include "ToolSupport/MenuSkin.h"
#include "ToolSupport/MinimapSkin.h"
#include "ToolSupport/OrdersSkin.h"
#include "ToolSupport/PanelsSkin.h"
#include "ToolSupport/ResultSkin.h"
#include "ToolSupport/SelectorSkin.h"
#include "ToolSupport/StrategicSkin.h"

namespace {

using gui::Rect;

constexpr const wchar_t* kWindowSkin = L"GUI/Skin/window.tga";
constexpr const wchar_t* kControlsSkin = L"GUI/Skin/controls.tga";
constexpr const wchar_t* kFieldsSkin = L"GUI/Skin/fields.tga";
constexpr const wchar_t* kSelectorSkin = L"GUI/Skin/selector.tga";
constexpr const wchar_t* kMenuSkin = L"GUI/Skin/menu.tga";
constexpr const wchar_t* kOrdersSkin = L"GUI/Skin/orders.tga";
constexpr const wchar_t* kMinimapSkin = L"GUI/Skin/minimap.tga";
constexpr const wchar_t* kPanelsSkin = L"GUI/Skin/panels.tga";
constexpr const wchar_t* kStrategicSkin = L"GUI/Skin/strategic.tga";
constexpr const wchar_t* kResultSkin = L"GUI/Skin/result.tga";
constexpr std::int32_t kControl = gui::WindowChild | gui::WindowVisible;

template <class Area>
Rect Texels(const Area& a) {
    return Rect(float(a.Left), float(a.Top), float(a.Right), float(a.Bottom));
}

// The layout of one set: rectangles given in units of the 1024 x 768 set, times the set's factor.
class Layout {
public:
    explicit Layout(float factor, float shift = 0) : m_factor(factor), m_shift(shift) {}

    Rect operator()(float left, float top, float right, float bottom) const {
        return Rect(Unit(left + m_shift), Unit(top), Unit(right + m_shift), Unit(bottom));
    }
    // The set's screen, 1024 x 768 or 1280 x 1024: the larger one is narrower in units.
    Rect Screen() const { return m_factor == 1.0f ? Rect(0, 0, 1024, 768) : Rect(0, 0, 1280, 1024); }
    // The screen's width in units: 1024, or 960 in the larger set.
    float ScreenUnits() const { return Screen().Width() / m_factor; }
    // The same layout moved sideways so that the middle of its 1024 units is the screen's.
    Layout CentredOnScreen() const { return Layout(m_factor, (Screen().Width() / m_factor - 1024.0f) / 2.0f); }

private:
    float Unit(float v) const { return std::round(v * m_factor); }

    float m_factor;
    float m_shift;
};

// A dialog drawn with the window skin, with its 8-texel frame as the client insets.
void Skin(gui::DialogResource& dialog, std::int32_t style, const Rect& r) {
    dialog.Style = style;
    dialog.Rectangle = r;
    dialog.Texture = kWindowSkin;
    dialog.TexCoords = Rect(0, 0, 64, 64);
    dialog.ClientOffset = Rect(8, 8, 8, 8);
}

void SetUpButton(gui::ButtonResource& button, unsigned int id, const Rect& r, const wchar_t* caption) {
    button.ControlId = id;
    button.Style = kControl;
    button.Rectangle = r;
    button.Texture = kControlsSkin;
    button.TexCoords = Texels(gui::skin::kButton);
    button.Caption = caption;
    for (int state = 0; state < 4; ++state) {
        button.TextColor[state] = render::ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    }
    button.TextColor[4] = render::ColorValue{0.75f, 0.75f, 0.75f, 1.0f};
}

void Button(gui::DialogResource& dialog, unsigned int id, const Rect& r, const wchar_t* caption) {
    SetUpButton(dialog.AddControl<gui::ButtonResource>(), id, r, caption);
}

gui::ScrollBarResource& ScrollBar(gui::DialogResource& dialog, unsigned int id, const Rect& r) {
    gui::ScrollBarResource& bar = dialog.AddControl<gui::ScrollBarResource>();
    bar.ControlId = id;
    bar.Style = kControl;
    bar.Rectangle = r;
    bar.Texture = kControlsSkin;
    bar.TextCoordsButton = Texels(gui::skin::kScrollArrows);
    bar.TextCoordsThumb = Texels(gui::skin::kScrollThumb);
    bar.TextCoordsTrack = Texels(gui::skin::kScrollTrack);
    return bar;
}

// A list box with its vertical bar in its right inset and no horizontal bar.
void SetUpListBox(gui::ListBoxResource& list, unsigned int id, const Rect& r) {
    list.ControlId = id;
    list.Style = kControl | 0x10000000;  // NoHScroll
    list.Rectangle = r;
    list.ClientOffset = Rect(0, 0, 8, 0);
    list.Texture = kFieldsSkin;
    list.Coords = Texels(gui::skin::kListBack);
    list.MaxSize = gui::Size(r.Width(), r.Height());
    list.TextColor = render::ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    list.SelectionColor = render::ColorValue{0.1f, 0.2f, 0.6f, 1.0f};
    list.FocusColor = render::ColorValue{1.0f, 1.0f, 0.0f, 1.0f};
    list.SelectTextColor = render::ColorValue{1.0f, 1.0f, 0.6f, 1.0f};
    for (gui::ScrollBarResource* bar : {&list.Scroll, &list.ScrollH}) {
        bar->Texture = kFieldsSkin;
        bar->TextCoordsButton = Texels(gui::skin::kListArrows);
        bar->TextCoordsThumb = Texels(gui::skin::kListThumb);
        bar->TextCoordsTrack = Texels(gui::skin::kListTrack);
    }
    list.Scroll.Style = kControl;
    list.Scroll.Rectangle = Rect(0, 0, 8, r.Height());
    list.ScrollH.Style = gui::WindowChild;
    list.ScrollH.Rectangle = Rect(0, 0, r.Width() - 8, 8);
}

void ListBox(gui::DialogResource& dialog, unsigned int id, const Rect& r) {
    SetUpListBox(dialog.AddControl<gui::ListBoxResource>(), id, r);
}

void SetUpEditBox(gui::EditBoxResource& edit, unsigned int id, const Rect& r) {
    edit.ControlId = id;
    edit.Style = kControl | 0x10000 | 0x100000;  // left aligned, blinking caret
    edit.Rectangle = r;
    edit.ClientOffset = Rect(4, 4, 4, 4);
    edit.Texture = kFieldsSkin;
    edit.TexCoords = Texels(gui::skin::kEditFrame);
    edit.TextColor = render::ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    edit.SelTextColor = render::ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    edit.SelBkColor = render::ColorValue{1.0f, 1.0f, 0.0f, 1.0f};
}

void EditBox(gui::DialogResource& dialog, unsigned int id, const Rect& r) {
    SetUpEditBox(dialog.AddControl<gui::EditBoxResource>(), id, r);
}

// A read-only field with the fields skin's drop button at its right end and a list of
// `listHeight` below it.
void ComboBox(gui::DialogResource& dialog, unsigned int id, const Rect& r, float listHeight) {
    gui::ComboBoxResource& combo = dialog.AddControl<gui::ComboBoxResource>();
    SetUpEditBox(combo, id, r);
    combo.Style |= static_cast<std::int32_t>(gui::ComboBox::DropDownList);
    SetUpListBox(combo.ListBox, gui::ComboBox::ListId, Rect(0, 0, r.Width(), listHeight));
    combo.ListBox.Style |= static_cast<std::int32_t>(gui::ListBox::ComboBoxStyle);
    const float side = r.Height() - 8;
    SetUpButton(combo.Button, gui::ComboBox::ButtonId, Rect(0, 0, side, side), L"");
    combo.Button.Texture = kFieldsSkin;
    combo.Button.TexCoords = Texels(gui::skin::kDropButton);
}

void Label(gui::DialogResource& dialog, unsigned int id, const Rect& r, const wchar_t* caption) {
    gui::LabelResource& label = dialog.AddControl<gui::LabelResource>();
    label.ControlId = id;
    label.Style = kControl | 0x10000;  // left aligned
    label.Rectangle = r;
    label.Caption = caption;
    label.Color = render::ColorValue{1.0f, 0.92f, 0.7f, 1.0f};
}

void Slider(gui::DialogResource& dialog, unsigned int id, const Rect& r, std::uint32_t style = 0) {
    gui::SliderResource& slider = dialog.AddControl<gui::SliderResource>();
    slider.ControlId = id;
    slider.Style = kControl | static_cast<std::int32_t>(style);
    slider.Rectangle = r;
    slider.Texture = kControlsSkin;
    slider.LineTextCoords = Texels(gui::skin::kSliderLine);
    slider.ThumbTextCoords = Texels(gui::skin::kSliderThumb);
}

// Two looks of the controls skin's check strips.
void CheckControl(gui::DialogResource& dialog, unsigned int id, const Rect& r) {
    gui::CheckControlResource& check = dialog.AddControl<gui::CheckControlResource>();
    check.ControlId = id;
    check.Style = kControl;
    check.Rectangle = r;
    check.Texture = kControlsSkin;
    check.Items = {{Texels(gui::skin::kCheckLooks[0])}, {Texels(gui::skin::kCheckLooks[1])}};
    check.CoordsMixed = Texels(gui::skin::kCheckMixed);
}

// The root screen fills the screen with the menu backdrop; the pages' buttons share one column,
// so that a page shows only its own.
void StartDialog(gui::DialogResource& dialog, const Layout& set) {
    const Layout at = set.CentredOnScreen();
    dialog.ID = 1;
    dialog.Style = gui::WindowPopup;
    dialog.Rectangle = set.Screen();
    dialog.Texture = kMenuSkin;
    dialog.TexCoords = Texels(tools::menu::kBackdrop);

    gui::CompositePictureResource& banner = dialog.AddControl<gui::CompositePictureResource>();
    banner.ControlId = 1091;
    banner.Style = kControl;
    banner.Rectangle = at(272, 96, 752, 240);
    banner.Texture = kMenuSkin;
    for (const auto& [r, texels] : {std::pair{at(0, 0, 480, 144), tools::menu::kBanner},
                                    std::pair{at(24, 24, 120, 120), tools::menu::kEmblem}}) {
        gui::PictureResource& piece = banner.List.emplace_back();
        piece.Style = kControl;
        piece.Rectangle = r;
        piece.TexCoords = Texels(texels);
    }
    gui::LabelResource& title = dialog.AddControl<gui::LabelResource>();
    title.ControlId = 1206;
    title.Style = kControl;
    title.Rectangle = at(400, 136, 720, 200);
    title.Caption = L"VHT";
    title.Font = L"Title";
    title.Color = render::ColorValue{1.0f, 0.86f, 0.45f, 1.0f};

    const auto row = [&at](int slot) {
        const float top = 300.0f + 56.0f * float(slot);
        return at(392, top, 632, top + 40);
    };
    const std::pair<unsigned int, const wchar_t*> main[] = {
        {1000, L"Game"}, {1096, L"Network"}, {1001, L"Settings"}, {1097, L"Pictures"}, {1002, L"Exit"}};
    const std::pair<unsigned int, const wchar_t*> game[] = {
        {1003, L"Continue"}, {1099, L"New game"}, {1100, L"Load game"}, {1101, L"Save game"}, {1084, L"Settings"},
        {1102, L"Back"}};
    const std::pair<unsigned int, const wchar_t*> newGame[] = {
        {1103, L"Campaign"}, {1104, L"Single mission"}, {1105, L"Back"}};
    const std::pair<unsigned int, const wchar_t*> network[] = {
        {1106, L"Host a game"}, {1107, L"Join a game"}, {1108, L"Saved network games"}, {1109, L"Back"}};
    using Page = std::span<const std::pair<unsigned int, const wchar_t*>>;
    for (const Page page : {Page(main), Page(game), Page(newGame), Page(network)}) {
        int slot = 0;
        for (const auto& [id, caption] : page) {
            Button(dialog, id, row(slot++), caption);
        }
    }

    gui::CompositePictureResource& frame = dialog.AddControl<gui::CompositePictureResource>();
    frame.ControlId = 1090;
    frame.Style = kControl;
    frame.Rectangle = at(248, 72, 776, 344);
    frame.Texture = kMenuSkin;
    gui::PictureResource& border = frame.List.emplace_back();
    border.Style = kControl;
    border.Rectangle = at(0, 0, 528, 272);
    border.TexCoords = Texels(tools::menu::kFrame);
    gui::PictureResource& scene = dialog.AddControl<gui::PictureResource>();
    scene.ControlId = 1093;
    scene.Style = kControl;
    scene.Rectangle = at(264, 88, 760, 328);
    scene.Texture = kMenuSkin;
    scene.TexCoords = Texels(tools::menu::kScene);
    Button(dialog, 1095, row(3), L"Hide picture");
    Button(dialog, 1092, row(4), L"Show picture");
    Button(dialog, 1094, row(5), L"Back");
}

void DemoDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 1;
    Skin(dialog, gui::WindowPopup | gui::WindowPlaceCenter, at(0, 0, 480, 360));

    gui::LabelResource& title = dialog.AddControl<gui::LabelResource>();
    title.ControlId = 1010;
    title.Style = kControl;
    title.Rectangle = at(16, 8, 448, 36);
    title.Caption = L"Interface resources";
    title.Color = render::ColorValue{1.0f, 0.92f, 0.7f, 1.0f};

    ListBox(dialog, 1011, at(16, 48, 232, 248));
    EditBox(dialog, 1014, at(248, 48, 428, 72));
    ScrollBar(dialog, 1012, at(436, 48, 444, 248));
    Button(dialog, 1002, at(364, 300, 444, 332), L"OK");
}

void MessageBox(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 9;
    Skin(dialog, gui::WindowPopup | gui::WindowTopMost | gui::WindowPlaceCenter, at(0, 0, 400, 200));

    gui::LabelResource& text = dialog.AddControl<gui::LabelResource>();
    text.ControlId = gui::ResourceManager::IdMsgBoxText;
    // Left and top aligned, its scroll bar hidden while the text fits.
    text.Style = kControl | 0x10000 | 0x40000 | 0x100000;
    text.Rectangle = at(8, 8, 364, 128);
    text.Color = render::ColorValue{1.0f, 1.0f, 0.0f, 1.0f};
    ScrollBar(dialog, gui::ResourceManager::IdMsgBoxScroll, at(368, 8, 376, 128));

    const wchar_t* const captions[] = {L"OK", L"Cancel", L"Yes", L"No", L"Prev", L"Next"};
    for (int i = 0; i < 6; ++i) {
        const float left = 4.0f + 64.0f * float(i);
        Button(dialog, gui::ResourceManager::IdMsgBoxOk + unsigned(i), at(left, 144, left + 56, 172), captions[i]);
    }
}

void SettingsDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 11;
    Skin(dialog, gui::WindowPopup | gui::WindowPlaceCenter, at(0, 0, 520, 428));

    Label(dialog, 1070, at(16, 16, 160, 40), L"Profile");
    ComboBox(dialog, 1059, at(170, 16, 370, 40), 220);
    Button(dialog, 1078, at(372, 16, 428, 40), L"New");
    Button(dialog, 1079, at(436, 16, 496, 40), L"Delete");
    Label(dialog, 1071, at(16, 56, 160, 80), L"Resolution");
    ComboBox(dialog, 1203, at(170, 56, 370, 80), 130);
    Label(dialog, 1072, at(16, 96, 160, 120), L"Key scheme");
    CheckControl(dialog, 1058, at(170, 100, 186, 116));

    struct Row {
        unsigned int Label;
        const wchar_t* Caption;
        unsigned int Slider;
        std::uint32_t Style;
    };
    const Row rows[] = {{1073, L"Gamma", 1060, 0},        {1074, L"Game speed", 1061, 0},
                        {1075, L"Music volume", 1062, 0}, {1076, L"Sound volume", 1063, 0},
                        {1077, L"Voice volume", 1202, 0}, {1204, L"Graphics detail", 1057, gui::Slider::Stepped}};
    float top = 136;
    for (const Row& row : rows) {
        Label(dialog, row.Label, at(16, top, 160, top + 24), row.Caption);
        Slider(dialog, row.Slider, at(170, top, 250, top + 24), row.Style);
        top += 40;
    }
    Button(dialog, 1055, at(336, 384, 408, 412), L"OK");
    Button(dialog, 1056, at(416, 384, 496, 412), L"Cancel");
}

void NewProfileDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 13;
    Skin(dialog, gui::WindowPopup | gui::WindowPlaceCenter, at(0, 0, 360, 140));
    Label(dialog, 1083, at(16, 12, 328, 36), L"Name of the new profile:");
    EditBox(dialog, 1082, at(16, 44, 328, 68));
    Button(dialog, 1080, at(168, 92, 240, 120), L"OK");
    Button(dialog, 1081, at(248, 92, 328, 120), L"Cancel");
}

void Picture(gui::DialogResource& dialog, unsigned int id, const Rect& r, const tools::selector::Area& texels) {
    gui::PictureResource& picture = dialog.AddControl<gui::PictureResource>();
    picture.ControlId = id;
    picture.Style = kControl;
    picture.Rectangle = r;
    picture.Texture = kSelectorSkin;
    picture.TexCoords = Texels(texels);
}

void GameSelectorDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 10;
    Skin(dialog, gui::WindowPopup | gui::WindowPlaceCenter, at(0, 0, 600, 440));
    dialog.Texture = kSelectorSkin;
    dialog.TexCoords = Texels(tools::selector::kWindow);

    const unsigned int titles[] = {1113, 1077, 1115, 1150, 1116};
    for (int i = 0; i < 5; ++i) {
        Picture(dialog, titles[i], at(16, 12, 64, 60), tools::selector::kTitle(i));
    }
    ListBox(dialog, 1122, at(16, 72, 280, 340));
    EditBox(dialog, 1119, at(16, 352, 280, 376));
    Picture(dialog, 1118, at(296, 72, 584, 288), tools::selector::kPreview);
    Label(dialog, 1121, at(296, 300, 584, 384), L"");
    dialog.Controls.back()->Style |= 0x40000;  // wrapped
    const std::pair<unsigned int, const wchar_t*> actions[] = {
        {1126, L"Create"}, {1124, L"Join"}, {1123, L"Load"}, {1125, L"Save"}, {1132, L"Start"}};
    for (const auto& [id, caption] : actions) {
        Button(dialog, id, at(400, 396, 488, 424), caption);
    }
    Button(dialog, 1120, at(496, 396, 584, 424), L"Cancel");
}

// A field of the selector look whose drop-down opens under it, at most `listHeight` tall.
void SetUpSelector(gui::SelectorBaseResource& selector, unsigned int id, const Rect& r, float listHeight) {
    selector.ControlId = id;
    selector.Style = kControl;
    selector.Rectangle = r;
    selector.Texture = kFieldsSkin;
    selector.TexCoords = Texels(gui::skin::kSelectorField);
    selector.ItemInterval = 2;
    selector.SelectorList.Style = gui::WindowPopup | gui::WindowVerticalResize;
    selector.SelectorList.Rectangle = Rect(0, 0, r.Width(), listHeight);
    selector.SelectorList.Texture = kFieldsSkin;
    selector.SelectorList.TexCoords = Texels(gui::skin::kSelectorDropDown);
    selector.SelectorList.MaxHeight = static_cast<std::int32_t>(listHeight);
}

void ColorSelector(gui::DialogResource& dialog, unsigned int id, const Rect& r, float listHeight) {
    SetUpSelector(dialog.AddControl<gui::ColorSelectorResource>(), id, r, listHeight);
}

void TextSelector(gui::DialogResource& dialog, unsigned int id, const Rect& r, float listHeight) {
    gui::TextSelectorResource& selector = dialog.AddControl<gui::TextSelectorResource>();
    SetUpSelector(selector, id, r, listHeight);
    selector.Items = {{L"1"}, {L"2"}};
    selector.TextColor = 0xFFFFFFFFu;
}

// The rows' frame and the area the rows fill, right-aligned and 1.2 row heights apart; up to
// eight positions fit. The templates beside the buttons stay hidden.
void MultiplayerDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 16;
    Skin(dialog, gui::WindowPopup | gui::WindowPlaceCenter, at(0, 0, 640, 528));

    gui::PictureResource& backdrop = dialog.AddControl<gui::PictureResource>();
    backdrop.ControlId = 1133;
    backdrop.Style = kControl;
    backdrop.Rectangle = at(8, 8, 616, 388);
    backdrop.Texture = kFieldsSkin;
    backdrop.TexCoords = Texels(gui::skin::kListBack);
    gui::PictureResource& area = dialog.AddControl<gui::PictureResource>();
    area.ControlId = 1134;
    area.Style = kControl;
    area.Rectangle = at(16, 16, 608, 380);
    area.Texture = kFieldsSkin;
    area.TexCoords = Texels(gui::skin::kListBack);

    CheckControl(dialog, 1135, at(16, 480, 32, 496));
    Label(dialog, 1136, at(40, 476, 160, 500), L"");
    ComboBox(dialog, 1137, at(168, 476, 288, 500), 120);
    TextSelector(dialog, 1138, at(296, 476, 336, 500), 60);
    ColorSelector(dialog, 1139, at(344, 476, 384, 500), 200);
    Button(dialog, 1141, at(392, 476, 456, 504), L"");

    Label(dialog, 1143, at(8, 396, 600, 468), L"");
    dialog.Controls.back()->Style |= 0x40000 | 0x100000;  // wrapped, its bar hidden while all fits
    ScrollBar(dialog, 1144, at(604, 396, 612, 468));
    EditBox(dialog, 1188, at(8, 476, 456, 500));
    Button(dialog, 1145, at(464, 476, 536, 504), L"Start");
    Button(dialog, 1146, at(544, 476, 616, 504), L"Cancel");
}

void NetPlayerInfo(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 19;
    dialog.Style = gui::WindowChild | gui::WindowVisible;
    dialog.Rectangle = at(0, 0, 592, 34);
    dialog.Texture = kFieldsSkin;
    dialog.TexCoords = Texels(gui::skin::kEditFrame);
    dialog.ClientOffset = Rect(4, 4, 4, 4);

    Button(dialog, 1176, at(0, 0, 88, 26), L"Player");
    Label(dialog, 1177, at(96, 1, 280, 25), L"Computer");
    ColorSelector(dialog, 1178, at(288, 1, 328, 25), 200);
    ComboBox(dialog, 1179, at(336, 1, 460, 25), 130);
    TextSelector(dialog, 1180, at(468, 1, 508, 25), 60);
    CheckControl(dialog, 1181, at(540, 5, 556, 21));
}

// A button of a panel's skin: its pictogram's strip and its tooltip text.
void SkinButton(gui::DialogResource& dialog, unsigned int id, const Rect& r, const wchar_t* skin,
                const tools::selector::Area& strip, std::int32_t toolTip) {
    gui::ButtonResource& button = dialog.AddControl<gui::ButtonResource>();
    SetUpButton(button, id, r, L"");
    button.Texture = skin;
    button.TexCoords = Texels(strip);
    button.ToolTipId = toolTip;
}

void OrderButton(gui::DialogResource& dialog, unsigned int id, const Rect& r, int pictogram, std::int32_t toolTip) {
    SkinButton(dialog, id, r, kOrdersSkin, tools::orders::kStrip(pictogram), toolTip);
}

// An in-game panel of resource `id` on a panel skin, its backdrop cut from `texels`.
void Panel(gui::DialogResource& dialog, int id, const Rect& r, const wchar_t* skin, const tools::selector::Area& texels) {
    dialog.ID = id;
    dialog.Style = kControl;
    dialog.Rectangle = r;
    dialog.Texture = skin;
    dialog.TexCoords = Texels(texels);
}

// Drawn last, under the buttons.
void Backdrop(gui::DialogResource& dialog, unsigned int id, const Rect& r, const wchar_t* skin,
              const tools::selector::Area& texels) {
    gui::PictureResource& picture = dialog.AddControl<gui::PictureResource>();
    picture.ControlId = id;
    picture.Style = kControl;
    picture.Rectangle = r;
    picture.Texture = skin;
    picture.TexCoords = Texels(texels);
}

// The tooltip texts of the orders panel's buttons start here, in the order of the pictograms.
constexpr std::int32_t kOrdersToolTips = 2100;

// The three buttons every form has, in a column of 24 x 24 from (left, 4).
void PanelButtons(gui::DialogResource& dialog, const Layout& at, float left, const unsigned int (&ids)[3], bool open) {
    namespace o = tools::orders;
    const int pictograms[3] = {o::Menu, o::Pause, open ? o::Hide : o::Show};
    for (int i = 0; i < 3; ++i) {
        const float top = 4.0f + 26.0f * float(i);
        OrderButton(dialog, ids[i], at(left, top, left + 24, top + 24), pictograms[i], kOrdersToolTips + pictograms[i]);
    }
}

void ButtonsDialog(gui::DialogResource& dialog, const Layout& at) {
    namespace o = tools::orders;
    Panel(dialog, 4, at(0, 0, 264, 84), kOrdersSkin, o::kBackdrop);
    struct Place {
        unsigned int id;
        int pictogram;
        int place;
    };
    // Six places in each of two rows; the later of two in one place is the one shown.
    const Place places[] = {{1019, o::Move, 0},       {1018, o::Fire, 1},         {1021, o::Assault, 2},
                            {1038, o::GroundAttack, 3}, {1020, o::Rotate, 4},     {1023, o::Stop, 5},
                            {1043, o::Mines, 6},      {1204, o::Binoculars, 6},   {1053, o::SearchMines, 7},
                            {1044, o::Unload, 8},     {1187, o::Scatter, 9},      {1117, o::Supply, 10},
                            {1083, o::Refuel, 10},    {1183, o::Heal, 11},        {1182, o::Repair, 11}};
    for (const Place& p : places) {
        const float left = 8.0f + 36.0f * float(p.place % 6);
        const float top = 8.0f + 38.0f * float(p.place / 6);
        OrderButton(dialog, p.id, at(left, top, left + 32, top + 32), p.pictogram, kOrdersToolTips + p.pictogram);
    }
    PanelButtons(dialog, at, 232, {1036, 1022, 1040}, true);
    Backdrop(dialog, 1041, at(0, 0, 264, 84), kOrdersSkin, o::kBackdrop);
}

void ClosedButtonsDialog(gui::DialogResource& dialog, const Layout& at) {
    Panel(dialog, 8, at(0, 0, 40, 84), kOrdersSkin, tools::orders::kClosedBackdrop);
    PanelButtons(dialog, at, 8, {1035, 1034, 1039}, false);
    Backdrop(dialog, 1041, at(0, 0, 40, 84), kOrdersSkin, tools::orders::kClosedBackdrop);
}

// The tooltip texts of the minimap's buttons (Locale.lng).
enum MinimapToolTip : std::int32_t {
    kHideMinimapTip = 2400,
    kShowMinimapTip = 2401,
    kMapModeTip = 2402,
    kStrategicMapTip = 2403,
};

void MinimapButton(gui::DialogResource& dialog, unsigned int id, const Rect& r, int pictogram, std::int32_t toolTip) {
    SkinButton(dialog, id, r, kMinimapSkin, tools::minimap::kStrip(pictogram), toolTip);
}

// The view's square inside the backdrop's frame, the buttons in a column beside it.
void MinimapDialog(gui::DialogResource& dialog, const Layout& at) {
    namespace m = tools::minimap;
    Panel(dialog, 2, at(0, 0, 208, 176), kMinimapSkin, m::kBackdrop);

    gui::PictureResource& view = dialog.AddControl<gui::PictureResource>();
    view.ControlId = 1031;
    view.Style = kControl;
    view.Rectangle = at(m::kView.Left, m::kView.Top, m::kView.Right, m::kView.Bottom);
    MinimapButton(dialog, 1017, at(172, 8, 204, 40), m::Hide, kHideMinimapTip);
    gui::MultiButtonResource& mode = dialog.AddControl<gui::MultiButtonResource>();
    mode.ControlId = 1030;
    mode.Style = kControl;
    mode.Rectangle = at(172, 44, 204, 76);
    mode.Texture = kMinimapSkin;
    mode.ToolTipId = kMapModeTip;
    // The view starts local: a click shows the whole map.
    mode.Items = {{32006, Texels(m::kStrip(m::LocalView))}, {32007, Texels(m::kStrip(m::WholeMap))}};
    MinimapButton(dialog, 1005, at(172, 80, 204, 112), m::StrategicMap, kStrategicMapTip);

    Backdrop(dialog, 1037, at(0, 0, 208, 176), kMinimapSkin, m::kBackdrop);
}

void ClosedMinimapDialog(gui::DialogResource& dialog, const Layout& at) {
    namespace m = tools::minimap;
    Panel(dialog, 5, at(0, 0, 40, 44), kMinimapSkin, m::kClosedBackdrop);
    MinimapButton(dialog, 1025, at(4, 6, 36, 38), m::Show, kShowMinimapTip);
}

template <class Area>
Rect Place(const Layout& at, const Area& a) {
    return at(float(a.Left), float(a.Top), float(a.Right), float(a.Bottom));
}

// A child panel of the game window drawn with its area of the panels skin.
void Panel(gui::DialogResource& dialog, int id, const Layout& at, const tools::panels::Area& texels) {
    dialog.ID = id;
    dialog.Style = gui::WindowChild;
    dialog.Rectangle = at(0, 0, float(texels.Right - texels.Left), float(texels.Bottom - texels.Top));
    dialog.Texture = kPanelsSkin;
    dialog.TexCoords = Texels(texels);
}

void StatisticDialog(gui::DialogResource& dialog, const Layout& at) {
    namespace p = tools::panels;
    Panel(dialog, 22, at, p::kStatistics);
    Label(dialog, 1192, Place(at, p::kName), L"");
    // Health, ammunition 1 and 2, fuel, experience, left to right.
    const unsigned int bars[] = {1194, 1195, 1196, 1197, 1193};
    for (int i = 0; i < 5; ++i) {
        gui::ProgressBarResource& bar = dialog.AddControl<gui::ProgressBarResource>();
        bar.ControlId = bars[i];
        bar.Style = kControl;
        bar.Rectangle = Place(at, p::kBar(i));
        bar.Texture = kPanelsSkin;
        bar.BarCoords = Texels(p::kBarMask);
        bar.Coords = Texels(p::kBarMask);
        bar.ProgressType = 2;  // masked
    }
    Label(dialog, 1191, Place(at, p::kToolTip), L"");
}

// The tooltip texts of the behaviour controls, in the order of their ids.
constexpr std::int32_t kBehaviourToolTips = 2140;

void BehaviourDialog(gui::DialogResource& dialog, const Layout& at) {
    namespace p = tools::panels;
    Panel(dialog, 23, at, p::kBehaviour);
    const struct {
        unsigned int id;
        std::vector<int> looks;
    } checks[] = {{1198, {p::StyleNormal, p::StyleSpecial}},
                  {1199, {p::MoveFreely, p::StandStill}},
                  {1200, {p::FireFreely, p::HoldFire}},
                  {1201, {p::Stand, p::Crouch, p::Prone}}};
    int place = 0;
    for (const auto& c : checks) {
        gui::CheckControlResource& check = dialog.AddControl<gui::CheckControlResource>();
        check.ControlId = c.id;
        check.Style = kControl;
        check.Rectangle = Place(at, p::kCheck(place++));
        check.Texture = kPanelsSkin;
        for (const int look : c.looks) {
            check.Items.push_back({Texels(p::kLook(look))});
        }
        check.CoordsMixed = Texels(p::kLook(p::NoLook));
        check.ToolTipId = kBehaviourToolTips + static_cast<std::int32_t>(c.id - 1198);
    }
}

void TileFrame(gui::DialogResource& dialog, const Layout& at) {
    namespace p = tools::panels;
    Panel(dialog, 24, at, p::kTile);
    // As high as the panels beside it; its width is the gap's.
    dialog.Rectangle = at(0, 0, float(p::kTilePeriod), float(p::kStatistics.Bottom - p::kStatistics.Top));
    dialog.TexCoords = Rect(float(p::kTile.Left), float(p::kTile.Top), float(p::kTile.Left + p::kTilePeriod),
                            float(p::kTile.Bottom));
}

// The chat line: a popup strip that the game window places and shows while the player types.
void GameChatDialog(gui::DialogResource& dialog, const Layout& at) {
    dialog.ID = 21;
    Skin(dialog, gui::WindowPopup, at(0, 0, 400, 40));
    EditBox(dialog, 1190, at(0, 0, 384, 24));
}

// The tooltip texts of the strategic map's controls (Locale.lng), in the order of the order
// buttons' numbers, then stop, close, start, the objectives tab's hint, the units tab and the
// speech button.
constexpr std::int32_t kStrategicToolTips = 2410;
enum StrategicToolTip : std::int32_t {
    kStopTip = kStrategicToolTips + 7,
    kCloseTip,
    kStartTip,
    kObjectivesTip,
    kUnitsTip,
    kSpeechTip,
};

// The view fills the screen's height on the left; the controls stand in a column at the right
// edge, 240 units wide in both sets.
void StrategicMap(gui::DialogResource& dialog, const Layout& at) {
    namespace o = tools::orders;
    namespace s = tools::strategic;
    dialog.ID = 12;
    Skin(dialog, gui::WindowPopup, at.Screen());
    const float x = at.ScreenUnits() - 248.0f;

    gui::PictureResource& view = dialog.AddControl<gui::PictureResource>();
    view.ControlId = 1071;
    view.Style = kControl;
    // Square, and clear of the column.
    const float side = std::min(744.0f, x - 24.0f);
    view.Rectangle = at(8, 8, 8 + side, 8 + side);

    Button(dialog, 1052, at(x, 8, x + 118, 36), L"Objectives");
    dialog.Controls.back()->ToolTipId = kObjectivesTip;
    Button(dialog, 1054, at(x + 122, 8, x + 240, 36), L"Units");
    dialog.Controls.back()->ToolTipId = kUnitsTip;
    Label(dialog, 1069, at(x, 44, x + 240, 68), L"");
    // Two rows of four: move, fire, assault and stop; unload, start, and the two not offered.
    const struct {
        unsigned int id;
        const wchar_t* skin;
        tools::selector::Area strip;
        std::int32_t tip;
    } buttons[] = {{1066, kOrdersSkin, o::kStrip(o::Move), kStrategicToolTips},
                   {1067, kOrdersSkin, o::kStrip(o::Fire), kStrategicToolTips + 1},
                   {1068, kOrdersSkin, o::kStrip(o::Assault), kStrategicToolTips + 2},
                   {1064, kOrdersSkin, o::kStrip(o::Stop), kStopTip},
                   {1065, kOrdersSkin, o::kStrip(o::Unload), kStrategicToolTips + 3},
                   {1076, kStrategicSkin, s::kStrip(s::StartPlanes), kStrategicToolTips + 4},
                   {1085, kOrdersSkin, o::kStrip(o::Rotate), kStrategicToolTips + 5},
                   {1086, kOrdersSkin, o::kStrip(o::Binoculars), kStrategicToolTips + 6}};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const float left = x + 36.0f * float(i % 4);
        const float top = 76.0f + 36.0f * float(i / 4);
        SkinButton(dialog, buttons[i].id, at(left, top, left + 32, top + 32), buttons[i].skin, buttons[i].strip,
                   buttons[i].tip);
    }
    Label(dialog, 1072, at(x, 152, x + 240, 176), L"Cargo");
    gui::PictureResource& chooser = dialog.AddControl<gui::PictureResource>();
    chooser.ControlId = 1074;
    chooser.Style = kControl;
    chooser.Rectangle = at(x, 180, x + 228, 500);
    chooser.Texture = kFieldsSkin;
    chooser.TexCoords = Texels(gui::skin::kListBack);
    ScrollBar(dialog, 1075, at(x + 228, 180, x + 240, 500));

    // The objective list: its scroll bars' font fields name its title and text fonts; its
    // colours are those of the objectives' states (active text, completed, failed, active title).
    gui::ListBoxResource& objectives = dialog.AddControl<gui::ListBoxResource>();
    SetUpListBox(objectives, 1087, at(x, 44, x + 240, 500));
    objectives.Style = gui::WindowChild;
    objectives.Scroll.Font = L"SansBold_14";
    objectives.ScrollH.Font = L"Sans_12";
    objectives.TextColor = render::ColorValue{0.863f, 0.820f, 0.667f, 1.0f};
    objectives.SelectionColor = render::ColorValue{0.455f, 0.820f, 0.376f, 1.0f};
    objectives.FocusColor = render::ColorValue{0.910f, 0.337f, 0.275f, 1.0f};
    objectives.SelectTextColor = render::ColorValue{1.0f, 0.890f, 0.471f, 1.0f};
    Label(dialog, 1088, at(x, 44, x + 228, 500), L"");
    dialog.Controls.back()->Style = gui::WindowChild;
    ScrollBar(dialog, 1089, at(x + 228, 44, x + 240, 500)).Style = gui::WindowChild;
    SkinButton(dialog, 1110, at(x, 508, x + 32, 540), kStrategicSkin, s::kStrip(s::Speech), kSpeechTip);
    dialog.Controls.back()->Style = gui::WindowChild;
    gui::PictureResource& picture = dialog.AddControl<gui::PictureResource>();
    picture.ControlId = 1111;
    picture.Style = gui::WindowChild;
    picture.Rectangle = at(x + 40, 508, x + 240, 620);

    Label(dialog, 1073, at(x, 640, x + 240, 700), L"");
    Button(dialog, 1070, at(x, 716, x + 118, 744), L"Back");
    dialog.Controls.back()->ToolTipId = kCloseTip;
    Button(dialog, 1112, at(x + 122, 716, x + 240, 744), L"Start");
    dialog.Controls.back()->ToolTipId = kStartTip;
    dialog.Controls.back()->Style = gui::WindowChild;
    Backdrop(dialog, 1090, at(x - 8, 0, x + 248, 768), kStrategicSkin, s::kColumn);
}

// ---- Mission results ------------------------------------------------------------------------

template <class Area>
Rect Pixels(const Area& a) {
    return Rect(float(a.Left), float(a.Top), float(a.Right), float(a.Bottom));
}

// The result dialog is placed and sized by its own layout (its rows and the view's middle), in
// units of the interface scale: its rectangles here only give the controls their sizes. The
// frame grows downwards with its rows, its middle band repeated.
void MissionResultDialog(gui::DialogResource& dialog, const Layout& /*set*/) {
    namespace r = tools::result;
    dialog.ID = 17;
    dialog.Style = gui::WindowPopup | gui::WindowVerticalResize | gui::WindowPlaceCenter;
    dialog.Rectangle = Rect(0, 0, r::kDialogWidth, r::kInsetTop + r::kInsetBottom);
    dialog.Texture = kResultSkin;
    dialog.TexCoords = Texels(r::kFrame);
    dialog.ClientOffset = Rect(r::kInsetSide, r::kInsetTop, r::kInsetSide, r::kInsetBottom);

    gui::LabelResource& title = dialog.AddControl<gui::LabelResource>();
    title.ControlId = 1156;
    title.Style = kControl;
    title.Rectangle = Rect(0, 0, 140, 40);
    title.Caption = L"Results";
    title.Font = L"Sans_18";
    title.Color = render::ColorValue{1.0f, 0.86f, 0.45f, 1.0f};
    Button(dialog, 1151, Rect(0, 0, 120, 30), L"Continue");
    Button(dialog, 1214, Rect(0, 0, 120, 30), L"Menu");
    Button(dialog, 1152, Rect(0, 0, 120, 30), L"Restart");

    // The player column's heading on its plate, the categories' pictograms beside it.
    gui::LabelResource& player = dialog.AddControl<gui::LabelResource>();
    player.ControlId = 1153;
    player.Style = kControl | 0x10000 | 0x80000;  // left aligned, on its background
    player.Rectangle = Rect(0, 0, float(r::kPlayerHeading.Right - r::kPlayerHeading.Left), r::kStripHeight);
    player.ClientOffset = Rect(8, 0, 0, 0);
    player.Texture = kResultSkin;
    player.TexCoords = Texels(r::kPlayerHeading);
    player.Caption = L"Player";
    player.Font = L"Sans_12";
    player.Color = render::ColorValue{1.0f, 0.92f, 0.7f, 1.0f};
    gui::PictureResource& headings = dialog.AddControl<gui::PictureResource>();
    headings.ControlId = 1154;
    headings.Style = kControl;
    headings.Rectangle = Rect(0, 0, float(r::kCategoryHeadings.Right - r::kCategoryHeadings.Left), r::kStripHeight);
    headings.Texture = kResultSkin;
    headings.TexCoords = Texels(r::kCategoryHeadings);
    Label(dialog, 1155, Rect(0, 0, 280, 24), L"Mission results");
    dialog.Controls.back()->Font = L"Sans_12";
}

// A row as wide as the result dialog; its counts right-aligned in their columns.
void PlayerResultDialog(gui::DialogResource& dialog, const Layout& /*set*/) {
    namespace r = tools::result;
    dialog.ID = 18;
    dialog.Style = gui::WindowChild | gui::WindowVisible;
    dialog.Rectangle = Rect(0, 0, r::kDialogWidth, r::kRowHeight);
    dialog.Texture = kResultSkin;
    dialog.TexCoords = Texels(r::kRow);

    gui::PictureResource& swatch = dialog.AddControl<gui::PictureResource>();
    swatch.ControlId = 1174;
    swatch.Style = kControl;
    swatch.Rectangle = Pixels(r::kSwatch);
    swatch.Texture = kResultSkin;
    swatch.TexCoords = Texels(r::kSwatchBacking);
    Label(dialog, 1157, Pixels(r::kName), L"");
    Label(dialog, 1159, Pixels(r::kHeading(0)), L"Destroyed");
    Label(dialog, 1160, Pixels(r::kHeading(1)), L"Lost");
    // Destroyed above, lost below; the score has no lost count.
    const unsigned int counts[r::kCategories][2] = {{1161, 1162}, {1163, 1164}, {1165, 1166}, {1167, 1168},
                                                    {1169, 1170}, {1129, 1173}, {1171, 1172}, {1158, 0}};
    for (int category = 0; category < r::kCategories; ++category) {
        for (int line = 0; line < 2; ++line) {
            if (counts[category][line] != 0) {
                Label(dialog, counts[category][line], Pixels(r::kCount(category, line)), L"0");
                dialog.Controls.back()->Style = kControl | 0x20000;  // right aligned
            }
        }
    }
}

void WriteSet(const std::filesystem::path& folder, float factor) {
    std::filesystem::create_directories(folder);
    const poly::PolyContext context(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/"));
    const Layout at(factor);

    gui::detail::ResourceIDMap names;
    names.IDs = {{1, L"StartDialog"},
                 {2, L"MinimapDialog"},
                 {4, L"ButtonsDialog"},
                 {5, L"ClosedMinimapDialog"},
                 {8, L"ClosedButtonsDialog"},
                 {9, L"MessageBox"},
                 {10, L"GameSelectorDialog"},
                 {11, L"SettingsDialog"},
                 {12, L"StrategicMap"},
                 {13, L"NewProfileDialog"},
                 {16, L"MultiplayerDialog"},
                 {17, L"MissionResultDialog"},
                 {18, L"PlayerResultDialog"},
                 {19, L"NetPlayerInfo"},
                 {21, L"GameChatDialog"},
                 {22, L"StatisticDialog"},
                 {23, L"BehaviourDialog"},
                 {24, L"TileFrame"},
                 {1000, L"ID_MENU_GAME"},
                 {1001, L"ID_MENU_SETTINGS"},
                 {1002, L"ID_EXIT"},
                 {1003, L"ID_MENU_CONTINUE"},
                 {1005, L"ID_MINIMAP_STRATEGIC_MAP"},
                 {1017, L"ID_MINIMAP_HIDE"},
                 {1018, L"ID_ORDERS_FIRE"},
                 {1019, L"ID_ORDERS_MOVE"},
                 {1020, L"ID_ORDERS_ROTATE"},
                 {1021, L"ID_ORDERS_ASSAULT"},
                 {1022, L"ID_ORDERS_PAUSE"},
                 {1023, L"ID_ORDERS_STOP"},
                 {1025, L"ID_CLOSED_MINIMAP_SHOW"},
                 {1030, L"ID_MINIMAP_MODE"},
                 {1031, L"ID_MINIMAP_VIEW"},
                 {1034, L"ID_CLOSED_ORDERS_PAUSE"},
                 {1035, L"ID_CLOSED_ORDERS_MENU"},
                 {1036, L"ID_ORDERS_MENU"},
                 {1037, L"ID_MINIMAP_BACKDROP"},
                 {1038, L"ID_ORDERS_GROUND_ATTACK"},
                 {1039, L"ID_CLOSED_ORDERS_SHOW"},
                 {1040, L"ID_ORDERS_HIDE"},
                 {1041, L"ID_ORDERS_BACKDROP"},
                 {1043, L"ID_ORDERS_MINES"},
                 {1044, L"ID_ORDERS_UNLOAD"},
                 {1052, L"ID_STRATEGIC_OBJECTIVES_TAB"},
                 {1053, L"ID_ORDERS_SEARCH_MINES"},
                 {1054, L"ID_STRATEGIC_UNITS_TAB"},
                 {1055, L"ID_SETTINGS_OK"},
                 {1056, L"ID_SETTINGS_CANCEL"},
                 {1057, L"ID_SETTINGS_GRAPH_DETAIL"},
                 {1058, L"ID_SETTINGS_KEY_SCHEME"},
                 {1059, L"ID_SETTINGS_PROFILE"},
                 {1060, L"ID_SETTINGS_GAMMA"},
                 {1061, L"ID_SETTINGS_GAME_SPEED"},
                 {1062, L"ID_SETTINGS_MUSIC"},
                 {1063, L"ID_SETTINGS_SOUND"},
                 {1064, L"ID_STRATEGIC_STOP"},
                 {1065, L"ID_STRATEGIC_UNLOAD"},
                 {1066, L"ID_STRATEGIC_MOVE"},
                 {1067, L"ID_STRATEGIC_FIRE"},
                 {1068, L"ID_STRATEGIC_ASSAULT"},
                 {1069, L"ID_STRATEGIC_UNIT_NAME"},
                 {1070, L"ID_SETTINGS_PROFILE_LABEL"},
                 {1071, L"ID_SETTINGS_RESOLUTION_LABEL"},
                 {1072, L"ID_SETTINGS_KEY_SCHEME_LABEL"},
                 {1073, L"ID_SETTINGS_GAMMA_LABEL"},
                 {1074, L"ID_SETTINGS_GAME_SPEED_LABEL"},
                 {1075, L"ID_SETTINGS_MUSIC_LABEL"},
                 {1076, L"ID_SETTINGS_SOUND_LABEL"},
                 {1077, L"ID_SETTINGS_VOICE_LABEL"},
                 {1078, L"ID_SETTINGS_NEW_PROFILE"},
                 {1079, L"ID_SETTINGS_DELETE_PROFILE"},
                 {1080, L"ID_NEW_PROFILE_OK"},
                 {1081, L"ID_NEW_PROFILE_CANCEL"},
                 {1082, L"ID_NEW_PROFILE_NAME"},
                 {1083, L"ID_NEW_PROFILE_PROMPT"},
                 {1084, L"ID_MENU_PLACEHOLDER"},
                 {1085, L"ID_STRATEGIC_ORDER_6"},
                 {1086, L"ID_STRATEGIC_ORDER_7"},
                 {1087, L"ID_STRATEGIC_OBJECTIVE_LIST"},
                 {1088, L"ID_STRATEGIC_OBJECTIVE_TEXT"},
                 {1089, L"ID_STRATEGIC_OBJECTIVE_SCROLL"},
                 {1090, L"ID_MENU_PICTURE_FRAME"},
                 {1091, L"ID_MENU_BANNER"},
                 {1092, L"ID_MENU_SHOW_PICTURE"},
                 {1093, L"ID_MENU_PICTURE"},
                 {1094, L"ID_MENU_PICTURE_BACK"},
                 {1095, L"ID_MENU_HIDE_PICTURE"},
                 {1096, L"ID_MENU_NETWORK"},
                 {1097, L"ID_MENU_PICTURES"},
                 {1099, L"ID_MENU_NEW_GAME"},
                 {1100, L"ID_MENU_LOAD"},
                 {1101, L"ID_MENU_SAVE"},
                 {1102, L"ID_MENU_GAME_BACK"},
                 {1103, L"ID_MENU_CAMPAIGN"},
                 {1104, L"ID_MENU_SINGLE_MISSION"},
                 {1105, L"ID_MENU_NEW_GAME_BACK"},
                 {1106, L"ID_MENU_HOST"},
                 {1107, L"ID_MENU_JOIN"},
                 {1108, L"ID_MENU_NETWORK_LOAD"},
                 {1109, L"ID_MENU_NETWORK_BACK"},
                 {1110, L"ID_STRATEGIC_SPEECH"},
                 {1111, L"ID_STRATEGIC_SPEECH_PICTURE"},
                 {1112, L"ID_STRATEGIC_START"},
                 {1113, L"ID_SELECTOR_HOST_TITLE"},
                 {1117, L"ID_ORDERS_SUPPLY"},
                 {1115, L"ID_SELECTOR_LOAD_TITLE"},
                 {1116, L"ID_SELECTOR_MISSION_TITLE"},
                 {1118, L"ID_SELECTOR_PREVIEW"},
                 {1119, L"ID_SELECTOR_NAME"},
                 {1120, L"ID_SELECTOR_CANCEL"},
                 {1121, L"ID_SELECTOR_INFO"},
                 {1122, L"ID_SELECTOR_LIST"},
                 {1123, L"ID_SELECTOR_LOAD"},
                 {1124, L"ID_SELECTOR_JOIN"},
                 {1125, L"ID_SELECTOR_SAVE"},
                 {1126, L"ID_SELECTOR_HOST"},
                 {1132, L"ID_SELECTOR_START"},
                 {1133, L"ID_LOBBY_BACKDROP"},
                 {1134, L"ID_LOBBY_ROWS"},
                 {1135, L"ID_LOBBY_CHECK"},
                 {1136, L"ID_LOBBY_NAME"},
                 {1137, L"ID_LOBBY_COUNTRY"},
                 {1138, L"ID_LOBBY_ALLIANCE"},
                 {1139, L"ID_LOBBY_COLOUR"},
                 {1141, L"ID_LOBBY_FIXED"},
                 {1143, L"ID_LOBBY_CHAT_LOG"},
                 {1144, L"ID_LOBBY_CHAT_SCROLL"},
                 {1145, L"ID_LOBBY_START"},
                 {1146, L"ID_LOBBY_CANCEL"},
                 {1129, L"ID_RESULT_TRANSPORTS_DESTROYED"},
                 {1150, L"ID_SELECTOR_SAVE_TITLE"},
                 {1151, L"ID_RESULT_CONTINUE"},
                 {1152, L"ID_RESULT_RESTART"},
                 {1153, L"ID_RESULT_PLAYER_HEADING"},
                 {1154, L"ID_RESULT_HEADINGS"},
                 {1155, L"ID_RESULT_CAPTION"},
                 {1156, L"ID_RESULT_TITLE"},
                 {1157, L"ID_RESULT_NAME"},
                 {1158, L"ID_RESULT_SCORE"},
                 {1159, L"ID_RESULT_DESTROYED_HEADING"},
                 {1160, L"ID_RESULT_LOST_HEADING"},
                 {1161, L"ID_RESULT_SOLDIERS_DESTROYED"},
                 {1162, L"ID_RESULT_SOLDIERS_LOST"},
                 {1163, L"ID_RESULT_SHIPS_DESTROYED"},
                 {1164, L"ID_RESULT_SHIPS_LOST"},
                 {1165, L"ID_RESULT_TANKS_DESTROYED"},
                 {1166, L"ID_RESULT_TANKS_LOST"},
                 {1167, L"ID_RESULT_GUNS_DESTROYED"},
                 {1168, L"ID_RESULT_GUNS_LOST"},
                 {1169, L"ID_RESULT_PLANES_DESTROYED"},
                 {1170, L"ID_RESULT_PLANES_LOST"},
                 {1171, L"ID_RESULT_STRATEGICS_DESTROYED"},
                 {1172, L"ID_RESULT_STRATEGICS_LOST"},
                 {1173, L"ID_RESULT_TRANSPORTS_LOST"},
                 {1174, L"ID_RESULT_COLOUR"},
                 {1176, L"ID_PLAYER_SLOT"},
                 {1177, L"ID_PLAYER_NAME"},
                 {1178, L"ID_PLAYER_COLOUR"},
                 {1179, L"ID_PLAYER_COUNTRY"},
                 {1180, L"ID_PLAYER_ALLIANCE"},
                 {1181, L"ID_PLAYER_READY"},
                 {1182, L"ID_ORDERS_REPAIR"},
                 {1183, L"ID_ORDERS_HEAL"},
                 {1187, L"ID_ORDERS_SCATTER"},
                 {1188, L"ID_LOBBY_CHAT_INPUT"},
                 {1190, L"ID_CHAT_INPUT"},
                 {1191, L"ID_STATISTICS_TOOLTIP"},
                 {1192, L"ID_STATISTICS_NAME"},
                 {1193, L"ID_STATISTICS_EXPERIENCE"},
                 {1194, L"ID_STATISTICS_HEALTH"},
                 {1195, L"ID_STATISTICS_AMMO1"},
                 {1196, L"ID_STATISTICS_AMMO2"},
                 {1197, L"ID_STATISTICS_FUEL"},
                 {1198, L"ID_BEHAVIOUR_STYLE"},
                 {1199, L"ID_BEHAVIOUR_MOVING"},
                 {1200, L"ID_BEHAVIOUR_FIRING"},
                 {1201, L"ID_BEHAVIOUR_POSTURE"},
                 {1202, L"ID_SETTINGS_VOICE"},
                 {1203, L"ID_SETTINGS_RESOLUTION"},
                 {1204, L"ID_SETTINGS_GRAPH_DETAIL_LABEL"},
                 {1206, L"ID_MENU_TITLE"},
                 {1214, L"ID_RESULT_MENU"}};
    gui::ResourceManager::RegisterMessageBoxIds(names);
    gui::WriteIdMap(names, L"IDmap.xml", context);

    const struct {
        void (*make)(gui::DialogResource&, const Layout&);
        const wchar_t* file;
    } dialogs[] = {
        {StartDialog, L"StartDialog.xml"},
        {MessageBox, L"MessageBox.xml"},
        {SettingsDialog, L"SettingsDialog.xml"},
        {NewProfileDialog, L"NewProfileDialog.xml"},
        {GameSelectorDialog, L"GameSelectorDialog.xml"},
        {MultiplayerDialog, L"MultiplayerDialog.xml"},
        {NetPlayerInfo, L"NetPlayerInfo.xml"},
        {ButtonsDialog, L"ButtonsDialog.xml"},
        {ClosedButtonsDialog, L"ClosedButtonsDialog.xml"},
        {MinimapDialog, L"MinimapDialog.xml"},
        {ClosedMinimapDialog, L"ClosedMinimapDialog.xml"},
        {StatisticDialog, L"StatisticDialog.xml"},
        {BehaviourDialog, L"BehaviourDialog.xml"},
        {TileFrame, L"TileFrame.xml"},
        {GameChatDialog, L"GameChatDialog.xml"},
        {StrategicMap, L"StrategicMap.xml"},
        {MissionResultDialog, L"MissionResultDialog.xml"},
        {PlayerResultDialog, L"PlayerResultDialog.xml"},
    };
    for (const auto& dialog : dialogs) {
        gui::DialogResource resource;
        dialog.make(resource, at);
        gui::WriteResourceFile(resource, dialog.file, context);
    }
}

// The demo dialog that once was resource 1, kept as a test fixture of the 1024 x 768 set: a
// small dialog of the window skin and the plain controls.
void WriteDemoSet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const poly::PolyContext context(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/"));
    const Layout at(1.0f);
    gui::detail::ResourceIDMap names;
    names.IDs = {{1, L"StartDialog"},         {9, L"MessageBox"},         {1002, L"ID_EXIT"},
                 {1010, L"ID_DEMO_TITLE"},    {1011, L"ID_DEMO_LIST"},    {1012, L"ID_DEMO_SCROLL"},
                 {1014, L"ID_DEMO_EDIT"}};
    gui::ResourceManager::RegisterMessageBoxIds(names);
    gui::WriteIdMap(names, L"IDmap.xml", context);
    gui::DialogResource demo;
    DemoDialog(demo, at);
    gui::WriteResourceFile(demo, L"StartDialog.xml", context);
    gui::DialogResource box;
    MessageBox(box, at);
    gui::WriteResourceFile(box, L"MessageBox.xml", context);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: GuiResourceWriter <GUI media folder> [<demo fixture folder>]\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
        WriteSet(folder / "mainMenu", 1.0f);
        WriteSet(folder / "mainMenu_1280", 4.0f / 3.0f);
        if (argc == 3) {
            WriteDemoSet(std::filesystem::absolute(argv[2]));
        }
    } catch (const common::exception& e) {
        std::wcerr << L"GuiResourceWriter: " << e.GetMessage() << L"\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "GuiResourceWriter: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
