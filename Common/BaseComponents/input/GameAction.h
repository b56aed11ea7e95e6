#pragma once
// One input event as the rest of the game sees it, the key strokes the readers produce, and the
// key codes that name every key, button, axis and hat direction (0 to 279).

#include <compare>
#include <cstdint>

#include <boost/serialization/nvp.hpp>

namespace input {

// Key codes that the input code itself treats specially; every code has a name in the input
// front end's key-name table.
namespace key {
constexpr std::uint16_t LCTRL = 29;
constexpr std::uint16_t LSHIFT = 42;
constexpr std::uint16_t RSHIFT = 54;
constexpr std::uint16_t LALT = 56;
constexpr std::uint16_t SHIFT = 128;  // either shift key
constexpr std::uint16_t CTRL = 129;   // either control key
constexpr std::uint16_t ALT = 130;    // either Alt key
constexpr std::uint16_t RCTRL = 157;
constexpr std::uint16_t RALT = 184;
constexpr std::uint16_t AXISX = 237;
constexpr std::uint16_t AXISY = 238;
constexpr std::uint16_t AXISZ = 239;  // the wheel
constexpr std::uint16_t MBTN0 = 240;  // MBTN0 + n: mouse button n (0 left, 1 right, 2 middle)
constexpr std::uint16_t DBLCLICK0 = 248;
constexpr std::uint16_t JOYLX = 256;
constexpr std::uint16_t JOYLY = 257;
constexpr std::uint16_t JOYRX = 258;
constexpr std::uint16_t JOYRY = 259;
constexpr std::uint16_t JBUTTON0 = 260;  // JBUTTON0 + n: joystick button n, 0-15
constexpr std::uint16_t JPOV0 = 276;     // hat up; then right, down, left
constexpr std::uint16_t JPOV90 = 277;
constexpr std::uint16_t JPOV180 = 278;
constexpr std::uint16_t JPOV270 = 279;
constexpr std::uint16_t Count = 280;
}  // namespace key

// State 0 means none and produces nothing; state 4 exists in the record kinds but no reader
// produces it.
enum class KeyState : std::uint8_t { Pressed = 1, Released = 2, Held = 3 };

// Key code in the low 16 bits, state in bits 16-23. Equal only when all 32 bits are.
struct KeyStroke {
    std::uint32_t Value = 0;

    constexpr KeyStroke() = default;
    constexpr KeyStroke(std::uint16_t code, KeyState state)
        : Value(code | (static_cast<std::uint32_t>(state) << 16)) {}

    constexpr std::uint16_t Code() const { return static_cast<std::uint16_t>(Value & 0xFFFF); }
    constexpr unsigned State() const { return (Value >> 16) & 0xFF; }
    constexpr bool Is(KeyState state) const { return State() == static_cast<unsigned>(state); }

    friend constexpr auto operator<=>(const KeyStroke&, const KeyStroke&) = default;
};

struct GameAction {
    // Kinds of `ID` below 100; any other value is the action id of a binding that fired.
    static constexpr std::uint16_t Character = 1;
    static constexpr std::uint16_t MouseMoved = 2;
    static constexpr std::uint16_t KeyPressed = 3;
    static constexpr std::uint16_t KeyReleased = 4;
    static constexpr std::uint16_t KeyHeld = 5;
    static constexpr std::uint16_t KeyState4 = 6;

    // `Flags` bits.
    static constexpr std::uint32_t FlagRepeat = 0x1;  // key of a binding that fired
    static constexpr std::uint32_t FlagShift = 0x2;
    static constexpr std::uint32_t FlagCtrl = 0x4;
    static constexpr std::uint32_t FlagAlt = 0x8;
    static constexpr std::uint32_t FlagButton0 = 0x10;
    static constexpr std::uint32_t FlagButton1 = 0x20;
    static constexpr std::uint32_t FlagButton2 = 0x40;

    std::uint16_t ID = 0;
    std::uint16_t GeneratedActionID = 0;
    std::int32_t AxisX = 0;
    std::int32_t AxisY = 0;
    std::int32_t AxisZ = 0;
    std::int32_t MPosX = 0;
    std::int32_t MPosY = 0;
    std::int32_t AxisLX = 0;
    std::int32_t AxisLY = 0;
    std::int32_t AxisRX = 0;
    std::int32_t AxisRY = 0;
    std::uint16_t Key = 0;
    std::uint32_t Flags = 0;

    friend bool operator==(const GameAction&, const GameAction&) = default;

    template <class Archive>
    void serialize(Archive& ar, unsigned /*version*/) {
        using boost::serialization::make_nvp;
        ar& make_nvp("ID", ID);
        ar& make_nvp("GeneratedActionID", GeneratedActionID);
        ar& make_nvp("AxisX", AxisX);
        ar& make_nvp("AxisY", AxisY);
        ar& make_nvp("AxisZ", AxisZ);
        ar& make_nvp("MPosX", MPosX);
        ar& make_nvp("MPosY", MPosY);
        ar& make_nvp("AxisLX", AxisLX);
        ar& make_nvp("AxisLY", AxisLY);
        ar& make_nvp("AxisRX", AxisRX);
        ar& make_nvp("AxisRY", AxisRY);
        ar& make_nvp("Key", Key);
        ar& make_nvp("Flags", Flags);
    }
};

}  // namespace input
