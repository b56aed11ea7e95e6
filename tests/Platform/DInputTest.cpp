/*
 * Tests the DirectInput interfaces by pushing events into InputFeed and reading them back through
 * a device. A test creates the input object, opens a device with a data format, buffer size and
 * cooperative level, and acquires it before it feeds events. Input then arrives in two ways that
 * are checked separately: as ordered items from the device's buffer, and as a snapshot of the
 * current state. The feed is a single shared instance that also simulates window focus, joysticks
 * being plugged in and out, and DirectInput being unavailable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/dinput/DInput.h"
#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/ScanCodes.h"

using namespace dinput;

namespace {

// A made-up handle. The tests pass it to SetCooperativeLevel and never use it as a real window;
// focus is simulated through the feed instead.
win32::HWND const kWindow = reinterpret_cast<win32::HWND>(0x1000);

// The checks in these helpers are EXPECT because googletest's ASSERT macros return without a value
// and so cannot be used in a function that returns one.
ComPtr<IDirectInput8W> MakeInput() {
    void* raw = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &raw, nullptr), DI_OK);
    return ComPtr<IDirectInput8W>(static_cast<IDirectInput8W*>(raw));
}

// The header states both the size of the whole structure and its own size. DIPH_DEVICE addresses
// the device as a whole, which requires dwObj to be 0, as the zero initialisation leaves it.
HRESULT SetDword(IDirectInputDevice8W& device, DIPROPID property, DWORD value) {
    DIPROPDWORD prop{};
    prop.diph.dwSize = sizeof(prop);
    prop.diph.dwHeaderSize = sizeof(prop.diph);
    prop.diph.dwHow = DIPH_DEVICE;
    prop.dwData = value;
    return device.SetProperty(property, &prop.diph);
}

// A device with its data format, a 32-item buffer, foreground cooperation, acquired.
ComPtr<IDirectInputDevice8W> OpenAcquired(IDirectInput8W& input, const GUID& guid,
                                          const DIDATAFORMAT& format) {
    IDirectInputDevice8W* raw = nullptr;
    EXPECT_EQ(input.CreateDevice(guid, &raw, nullptr), DI_OK);
    ComPtr<IDirectInputDevice8W> device(raw);
    // Format and buffer size come before Acquire: without a format Acquire fails with
    // DIERR_INVALIDPARAM, and on an acquired device the buffer size can no longer be changed, as
    // the focus test shows.
    EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(SetDword(*device, DIPROP_BUFFERSIZE, 32), DI_OK);
    EXPECT_EQ(device->SetCooperativeLevel(kWindow, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_OK);
    return device;
}

// Drains the buffer in one call: 64 slots are more than the 32 items the devices here are given at
// most. count goes in as the capacity and comes back as the number of items read.
std::vector<DIDEVICEOBJECTDATA> ReadItems(IDirectInputDevice8W& device, HRESULT* result = nullptr) {
    std::vector<DIDEVICEOBJECTDATA> items(64);
    DWORD count = static_cast<DWORD>(items.size());
    const HRESULT hr = device.GetDeviceData(sizeof(DIDEVICEOBJECTDATA), items.data(), &count, 0);
    if (result) {
        *result = hr;
    }
    // An overflow is a success code, so the items that were kept are still returned with it. A
    // failed read gives an empty list.
    items.resize(SUCCEEDED(hr) ? count : 0);
    return items;
}

}  // namespace

TEST(DInputKeyboard, BuffersEventsInOrderAndReportsState) {
    auto input = MakeInput();
    auto keyboard = OpenAcquired(*input, GUID_SysKeyboard, c_dfDIKeyboard);
    InputFeed& feed = InputFeed::Instance();
    feed.Key(0x1E, true);   // A
    feed.Key(0x1E, true);   // a repeat changes nothing
    feed.Key(0x2A, true);   // left shift
    feed.Key(0x1E, false);

    const auto items = ReadItems(*keyboard);
    // Press A, press shift, release A. The repeated press added nothing.
    ASSERT_EQ(items.size(), 3u);
    // In the keyboard format an item's offset is the key's scan code, and the high bit of its
    // data, 0x80, means pressed.
    EXPECT_EQ(items[0].dwOfs, 0x1Eu);
    EXPECT_EQ(items[0].dwData, 0x80u);
    EXPECT_EQ(items[1].dwOfs, 0x2Au);
    EXPECT_EQ(items[2].dwOfs, 0x1Eu);
    EXPECT_EQ(items[2].dwData, 0u);
    EXPECT_LT(items[0].dwSequence, items[1].dwSequence);
    // Reading removes items, so a second read finds none.
    EXPECT_TRUE(ReadItems(*keyboard).empty());

    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(state), state), DI_OK);
    // The state does not depend on the buffer, which is empty by now: shift is still held and A is
    // up.
    EXPECT_EQ(state[0x2A], 0x80);
    EXPECT_EQ(state[0x1E], 0);
    // The size has to match the data format, which is 256 bytes for the keyboard.
    EXPECT_EQ(keyboard->GetDeviceState(100, state), DIERR_INVALIDPARAM);
    // The keyboard delivers its events without polling, so Poll succeeds but has nothing to do.
    // The joystick test gets DI_OK instead.
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
}

TEST(DInputKeyboard, BufferHoldsThirtyTwoItemsAndReportsOverflow) {
    auto input = MakeInput();
    auto keyboard = OpenAcquired(*input, GUID_SysKeyboard, c_dfDIKeyboard);
    // 20 presses and 20 releases make 40 events, 8 more than the buffer holds.
    for (int i = 0; i < 20; ++i) {
        InputFeed::Instance().Key(0x39, true);
        InputFeed::Instance().Key(0x39, false);
    }
    HRESULT result = DI_OK;
    // The read that reports the overflow also delivers the 32 items. It clears the condition too,
    // so the next read is back to DI_OK.
    EXPECT_EQ(ReadItems(*keyboard, &result).size(), 32u);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    ReadItems(*keyboard, &result);
    EXPECT_EQ(result, DI_OK);
}

TEST(DInputDevice, AcquireFollowsTheWindowFocus) {
    auto input = MakeInput();
    auto keyboard = OpenAcquired(*input, GUID_SysKeyboard, c_dfDIKeyboard);
    InputFeed& feed = InputFeed::Instance();
    EXPECT_EQ(keyboard->Acquire(), S_FALSE);  // already acquired

    feed.Key(0x10, true);
    feed.SetFocus(false);
    HRESULT result = DI_OK;
    // The key pressed before the focus went away was already buffered, yet it is not delivered.
    // This first read reports the loss, and calls after it find the device not acquired.
    EXPECT_TRUE(ReadItems(*keyboard, &result).empty());
    EXPECT_EQ(result, DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    feed.Key(0x11, true);  // not buffered while away

    feed.SetFocus(true);
    // The focus coming back does not acquire the device by itself; the program has to ask again.
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(ReadItems(*keyboard).empty());
    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(state), state), DI_OK);
    // The buffer starts empty after reacquiring, but the state shows both keys, including the one
    // pressed while the window was away.
    EXPECT_EQ(state[0x10], 0x80);
    EXPECT_EQ(state[0x11], 0x80);

    // A background device keeps its input while the window is away.
    IDirectInputDevice8W* raw = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &raw, nullptr), DI_OK);
    ComPtr<IDirectInputDevice8W> background(raw);
    EXPECT_EQ(background->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    background->SetDataFormat(&c_dfDIKeyboard);
    SetDword(*background, DIPROP_BUFFERSIZE, 8);
    background->SetCooperativeLevel(kWindow, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE);
    ASSERT_EQ(background->Acquire(), DI_OK);
    EXPECT_EQ(SetDword(*background, DIPROP_BUFFERSIZE, 4), DIERR_ACQUIRED);
    feed.SetFocus(false);
    feed.Key(0x12, true);
    // One item, the key just pressed: the keys held since before this device was acquired are not
    // replayed into its buffer.
    EXPECT_EQ(ReadItems(*background).size(), 1u);
}

TEST(DInputMouse, RelativeCountsWheelAndButtonsAmidMotion) {
    auto input = MakeInput();
    IDirectInputDevice8W* raw = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &raw, nullptr), DI_OK);
    ComPtr<IDirectInputDevice8W> mouse(raw);
    mouse->SetDataFormat(&c_dfDIMouse2);
    SetDword(*mouse, DIPROP_BUFFERSIZE, 32);
    ASSERT_EQ(SetDword(*mouse, DIPROP_AXISMODE, DIPROPAXISMODE_REL), DI_OK);
    mouse->SetCooperativeLevel(kWindow, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE);
    ASSERT_EQ(mouse->Acquire(), DI_OK);

    InputFeed& feed = InputFeed::Instance();
    // Far more motion than the buffer holds: it merges, and the button still gets through.
    for (int i = 0; i < 100; ++i) {
        feed.MouseMove(1, -2);
    }
    // The button ends the merged run of motion, so movement after it becomes a new item and the
    // order of motion and click is preserved.
    feed.MouseButton(1, true);
    feed.MouseMove(3, 0);
    feed.MouseWheel(240);

    const auto items = ReadItems(*mouse);
    // X and Y merged from the 100 moves, the button, X again and the wheel. The last move had no
    // vertical part, so it adds no Y item.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].dwOfs, DIMOFS_X);
    EXPECT_EQ(static_cast<LONG>(items[0].dwData), 100);
    EXPECT_EQ(items[1].dwOfs, DIMOFS_Y);
    EXPECT_EQ(static_cast<LONG>(items[1].dwData), -200);
    EXPECT_EQ(items[2].dwOfs, DIMOFS_BUTTON0 + 1);
    EXPECT_EQ(items[2].dwData, 0x80u);
    EXPECT_EQ(items[3].dwOfs, DIMOFS_X);
    EXPECT_EQ(items[4].dwOfs, DIMOFS_Z);
    EXPECT_EQ(static_cast<LONG>(items[4].dwData), 240);

    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    // The state sums motion on both sides of the click, 100 + 3. Reading the buffered items did
    // not use these counts up.
    EXPECT_EQ(state.lX, 103);
    EXPECT_EQ(state.lY, -200);
    EXPECT_EQ(state.lZ, 240);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[0], 0);
    // Relative counts are since the last state read.
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lZ, 0);
}

TEST(DInputJoystick, EnumeratesAxesScalesRangesAndReportsHatAndButtons) {
    InputFeed& feed = InputFeed::Instance();
    const int twoAxes = feed.AttachJoystick({L"Stick", {JoystickAxis::X, JoystickAxis::Y}, 4, 0});
    const int pad = feed.AttachJoystick(
        {L"Pad", {JoystickAxis::X, JoystickAxis::Y, JoystickAxis::Z, JoystickAxis::Rz}, 16, 1});
    auto input = MakeInput();

    std::vector<DIDEVICEINSTANCEW> found;
    // The lambda captures nothing, so it converts to the plain callback pointer; the vector
    // travels through ref. Instances are copied, and DIENUM_CONTINUE keeps the enumeration going
    // past the first device.
    auto collect = [](const DIDEVICEINSTANCEW* instance, void* ref) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEW>*>(ref)->push_back(*instance);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    // Devices come in the order they were attached, so found[1] is the pad.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[1].tszProductName, L"Pad");

    auto joystick = OpenAcquired(*input, found[1].guidInstance, c_dfDIJoystick2);
    std::vector<DIDEVICEOBJECTINSTANCEW> axes;
    auto collectObjects = [](const DIDEVICEOBJECTINSTANCEW* object, void* ref) -> BOOL {
        static_cast<std::vector<DIDEVICEOBJECTINSTANCEW>*>(ref)->push_back(*object);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(joystick->EnumObjects(collectObjects, &axes, DIDFT_AXIS), DI_OK);
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_TRUE(axes[2].guidType == GUID_ZAxis);
    EXPECT_TRUE(axes[3].guidType == GUID_RzAxis);
    for (const auto& axis : axes) {
        // DIPH_BYID with the type reported by the enumeration sets the range of one axis. Unlike
        // the buffer size, the range can be changed while the device is acquired.
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof(range);
        range.diph.dwHeaderSize = sizeof(range.diph);
        range.diph.dwHow = DIPH_BYID;
        range.diph.dwObj = axis.dwType;
        range.lMin = -256;
        range.lMax = 256;
        ASSERT_EQ(joystick->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    }
    EXPECT_EQ(joystick->Poll(), DI_OK);

    // Raw values span -32768 to 32767 and are scaled to the range set above: the ends give -256
    // and 256, and 16384, half of the positive side, gives 128.
    feed.JoystickAxisValue(pad, JoystickAxis::X, -32768);
    feed.JoystickAxisValue(pad, JoystickAxis::Y, 32767);
    feed.JoystickAxisValue(pad, JoystickAxis::Z, 16384);
    feed.JoystickAxisValue(twoAxes, JoystickAxis::X, 100);  // another device
    feed.JoystickButton(pad, 8, true);
    feed.JoystickHat(pad, 0, 4500);

    const auto items = ReadItems(*joystick);
    // Three axes, the button and the hat. The movement of the other stick must not appear here.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3].dwOfs, DIJOFS_BUTTON(8));
    EXPECT_EQ(items[4].dwOfs, DIJOFS_POV(0));
    // Hats report hundredths of a degree clockwise from up, so 4500 is up and to the right.
    EXPECT_EQ(items[4].dwData, 4500u);

    DIJOYSTATE2 state{};
    ASSERT_EQ(joystick->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, -256);
    EXPECT_EQ(state.lY, 256);
    EXPECT_EQ(state.lZ, 128);
    EXPECT_EQ(state.lRz, 0);  // centred
    EXPECT_EQ(state.rgbButtons[8], 0x80);
    EXPECT_EQ(state.rgdwPOV[0], 4500u);
    // A hat that is centred or that the device does not have reads as all bits set, the same value
    // as -1.
    EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFFu);

    feed.JoystickHat(pad, 0, -1);
    ASSERT_EQ(joystick->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(static_cast<int>(state.rgdwPOV[0]), -1);

    // Unplugged: the next read says the input is lost, and it cannot be acquired again.
    feed.DetachJoystick(pad);
    EXPECT_EQ(joystick->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(joystick->Acquire(), DIERR_UNPLUGGED);
}

TEST(DInput, CreationFailsWhileUnavailableAndRejectsUnknownDevices) {
    void* raw = nullptr;
    InputFeed::Instance().SetAvailable(false);
    EXPECT_TRUE(FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &raw, nullptr)));
    EXPECT_EQ(raw, nullptr);
    // The feed outlives this test, so it has to be made available again, also for the calls that
    // follow here.
    InputFeed::Instance().SetAvailable(true);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &raw, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    // A device's GUID is passed where the interface is asked for, so no interface matches. Below,
    // the GUID of an axis is likewise no device.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &raw, nullptr),
              DIERR_NOINTERFACE);

    auto input = MakeInput();
    IDirectInputDevice8W* device = nullptr;
    EXPECT_EQ(input->CreateDevice(GUID_XAxis, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
}

TEST(DInputScancodes, MapToDirectInputScanCodes) {
    // SDL scancodes are USB usage numbers.
    const struct {
        int sdl;
        // Keys from the extended part of the PC keyboard have the high bit added to their base
        // code: return is 0x1C and keypad enter 0x1C + 0x80 = 0x9C. A scancode without a
        // counterpart gives 0.
        BYTE dik;
    } cases[] = {
        {4, 0x1E},    // A
        {29, 0x2C},   // Z
        {39, 0x0B},   // 0
        {53, 0x29},   // grave accent
        {40, 0x1C},   // return
        {88, 0x9C},   // keypad enter
        {95, 0x47},   // keypad 7
        {82, 0xC8},   // up
        {70, 0xB7},   // print screen
        {225, 0x2A},  // left shift
        {229, 0x36},  // right shift
        {228, 0x9D},  // right control
        {230, 0xB8},  // right alt
        {227, 0xDB},  // left GUI
        {0, 0},       // unknown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::PcScanCode(c.sdl), c.dik) << "scancode " << c.sdl;
    }
}
