/*
 * Maps key codes to the names used in binding texts and back. A table of the named codes is spread
 * at compile time into an array with one entry per code; KeyName indexes that array and
 * FindKeyCode searches it from the start. The data is constant, so both can be called from any
 * thread.
 */
#include "Game/Input/KeyNames.h"

#include <array>

#include "BaseComponents/input/GameAction.h"

namespace input {
namespace {

struct NamedKey {
    std::uint16_t code;
    const wchar_t* name;
};

// The order of rows does not matter, since each carries its code; should a code appear twice, the
// later row would win. Codes must stay below key::Count, or the constant array below fails to
// compile. No name contains "+" or "|", which separate keys and alternatives in a binding text, or
// begins with a backslash, "/" or "_", which ParseChord strips as a state prefix.
constexpr NamedKey kNamedKeys[] = {
    {1, L"ESCAPE"}, {2, L"1"}, {3, L"2"}, {4, L"3"}, {5, L"4"}, {6, L"5"}, {7, L"6"},
    {8, L"7"}, {9, L"8"}, {10, L"9"}, {11, L"0"}, {12, L"MINUS"}, {13, L"EQUAL"},
    {14, L"BACKSPACE"}, {15, L"TAB"}, {16, L"Q"}, {17, L"W"}, {18, L"E"}, {19, L"R"},
    {20, L"T"}, {21, L"Y"}, {22, L"U"}, {23, L"I"}, {24, L"O"}, {25, L"P"}, {26, L"["},
    {27, L"]"}, {28, L"ENTER"}, {29, L"LCTRL"}, {30, L"A"}, {31, L"S"}, {32, L"D"},
    {33, L"F"}, {34, L"G"}, {35, L"H"}, {36, L"J"}, {37, L"K"}, {38, L"L"}, {39, L";"},
    {40, L"'"}, {41, L"`"}, {42, L"LSHIFT"}, {43, L"BACKSLASH"}, {44, L"Z"}, {45, L"X"},
    {46, L"C"}, {47, L"V"}, {48, L"B"}, {49, L"N"}, {50, L"M"}, {51, L"COMMA"},
    {52, L"PERIOD"}, {53, L"SLASH"}, {54, L"RSHIFT"}, {55, L"PADMULTIPLY"}, {56, L"LALT"},
    {57, L"SPACE"}, {58, L"CAPSLOCK"}, {59, L"F1"}, {60, L"F2"}, {61, L"F3"}, {62, L"F4"},
    {63, L"F5"}, {64, L"F6"}, {65, L"F7"}, {66, L"F8"}, {67, L"F9"}, {68, L"F10"},
    {69, L"NUMLOCK"}, {70, L"SCROLLLOCK"}, {71, L"PAD7"}, {72, L"PAD8"}, {73, L"PAD9"},
    {74, L"PADMINUS"}, {75, L"PAD4"}, {76, L"PAD5"}, {77, L"PAD6"}, {78, L"PADPLUS"},
    {79, L"PAD1"}, {80, L"PAD2"}, {81, L"PAD3"}, {82, L"PAD0"}, {83, L"PADPERIOD"},
    {87, L"F11"}, {88, L"F12"}, {100, L"F13"}, {101, L"F14"}, {102, L"F15"},
    {128, L"SHIFT"}, {129, L"CTRL"}, {130, L"ALT"}, {156, L"PADENTER"}, {157, L"RCTRL"},
    {160, L"MUTE"}, {179, L"PADCOMMA"}, {181, L"PADSLASH"}, {183, L"PRINTSCRN"},
    {184, L"RALT"}, {197, L"PAUSE"}, {199, L"HOME"}, {200, L"UP"}, {201, L"PAGEUP"},
    {203, L"LEFT"}, {205, L"RIGHT"}, {207, L"END"}, {208, L"DOWN"}, {209, L"PAGEDN"},
    {210, L"INSERT"}, {211, L"DELETE"}, {219, L"LWIN"}, {220, L"RWIN"}, {221, L"APPS"},
    {237, L"AXISX"}, {238, L"AXISY"}, {239, L"AXISZ"},
    {240, L"MBTN0"}, {241, L"MBTN1"}, {242, L"MBTN2"}, {243, L"MBTN3"}, {244, L"MBTN4"},
    {245, L"MBTN5"}, {246, L"MBTN6"}, {247, L"MBTN7"},
    {248, L"DBLCLICK0"}, {249, L"DBLCLICK1"}, {250, L"DBLCLICK2"}, {251, L"DBLCLICK3"},
    {252, L"DBLCLICK4"}, {253, L"DBLCLICK5"}, {254, L"DBLCLICK6"}, {255, L"DBLCLICK7"},
    {256, L"JOYLX"}, {257, L"JOYLY"}, {258, L"JOYRX"}, {259, L"JOYRY"},
    {260, L"JBUTTON0"}, {261, L"JBUTTON1"}, {262, L"JBUTTON2"}, {263, L"JBUTTON3"},
    {264, L"JBUTTON4"}, {265, L"JBUTTON5"}, {266, L"JBUTTON6"}, {267, L"JBUTTON7"},
    {268, L"JBUTTON8"}, {269, L"JBUTTON9"}, {270, L"JBUTTON10"}, {271, L"JBUTTON11"},
    {272, L"JBUTTON12"}, {273, L"JBUTTON13"}, {274, L"JBUTTON14"}, {275, L"JBUTTON15"},
    {276, L"JPOV0"}, {277, L"JPOV90"}, {278, L"JPOV180"}, {279, L"JPOV270"},
};

constexpr std::array<const wchar_t*, key::Count> kNames = [] {
    std::array<const wchar_t*, key::Count> names{};
    // Codes without a row keep this name: 84 is absent from the table, so KeyName(84) gives "res".
    names.fill(L"res");
    for (const NamedKey& named : kNamedKeys) {
        names[named.code] = named.name;
    }
    return names;
}();

}  // namespace

const wchar_t* KeyName(std::uint16_t code) { return code < key::Count ? kNames[code] : L"res"; }

// The match includes case: "PAD7" gives 71, "pad7" gives -1. ParseChord calls this when a binding
// is added, so a poll does not pay for the scan.
int FindKeyCode(std::wstring_view name) {
    for (std::size_t code = 0; code < kNames.size(); ++code) {
        if (name == kNames[code]) {
            return static_cast<int>(code);
        }
    }
    return -1;
}

}  // namespace input
