#pragma once
// DirectInput 8 as the game uses it: keyboard, mouse and joystick devices with buffered data and
// state arrays, over events that the window layer hands in (InputFeed.h). Result codes, data
// offsets, property ids and object type bits keep their DirectInput values: the game tests them.
// Every call is safe from any thread; device data is kept under the feed's lock.

#include <cstdint>
#include <memory>

#include "Platform/win32/Types.h"

namespace dinput {

using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::HINSTANCE;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::UINT_PTR;
using win32::ULONG;
using win32::WORD;

constexpr HRESULT MakeResult(std::uint32_t value) { return static_cast<HRESULT>(value); }
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

constexpr HRESULT DI_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT DI_NOEFFECT = S_FALSE;        // also: already acquired, nothing to poll
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;  // data was read, but some was lost
constexpr HRESULT DIERR_UNSUPPORTED = MakeResult(0x80004001);
constexpr HRESULT DIERR_NOINTERFACE = MakeResult(0x80004002);
constexpr HRESULT DIERR_OUTOFMEMORY = MakeResult(0x8007000E);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = MakeResult(0x80070005);
constexpr HRESULT DIERR_NOTACQUIRED = MakeResult(0x8007000C);
constexpr HRESULT DIERR_NOTINITIALIZED = MakeResult(0x80070015);
constexpr HRESULT DIERR_INPUTLOST = MakeResult(0x8007001E);
constexpr HRESULT DIERR_INVALIDPARAM = MakeResult(0x80070057);
constexpr HRESULT DIERR_ACQUIRED = MakeResult(0x800700AA);
constexpr HRESULT DIERR_OBJECTNOTFOUND = MakeResult(0x80070002);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = MakeResult(0x8007047E);
constexpr HRESULT DIERR_DEVICENOTREG = MakeResult(0x80040154);
constexpr HRESULT DIERR_NOTBUFFERED = MakeResult(0x80040207);
constexpr HRESULT DIERR_UNPLUGGED = MakeResult(0x80040209);

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
bool operator==(const GUID& a, const GUID& b);

// Interface, device and object-type identifiers. Their values are this layer's own.
extern const GUID IID_IDirectInput8W;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_POV;

// Data formats: which state structure GetDeviceState fills.
struct DIDATAFORMAT {
    DWORD dwSize;       // size of this record
    DWORD dwDataSize;   // size of the device state it describes
    DWORD dwKind;       // 1 keyboard, 2 mouse, 3 joystick
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIJoystick2;

struct DIMOUSESTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};

// The leading fields of the extended joystick state; the force and velocity blocks are unused.
struct DIJOYSTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];  // hundredths of a degree clockwise from up; 0xFFFFFFFF when centred
    BYTE rgbButtons[128];
};

// Buffered-data offsets: the field of the state structure an item belongs to.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;  // DIMOFS_BUTTON0 + n for buttons 0-7
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER(int n) { return 24 + 4 * static_cast<DWORD>(n); }
constexpr DWORD DIJOFS_POV(int n) { return 32 + 4 * static_cast<DWORD>(n); }
constexpr DWORD DIJOFS_BUTTON(int n) { return 48 + static_cast<DWORD>(n); }

struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
};
constexpr DWORD DIGDD_PEEK = 0x00000001;

// Keyboard scan codes (the key codes of the game share their numbering).
constexpr BYTE DIK_ESCAPE = 0x01;
constexpr BYTE DIK_LCONTROL = 0x1D;
constexpr BYTE DIK_LSHIFT = 0x2A;
constexpr BYTE DIK_RSHIFT = 0x36;
constexpr BYTE DIK_LMENU = 0x38;
constexpr BYTE DIK_RCONTROL = 0x9D;
constexpr BYTE DIK_RMENU = 0xB8;

// Properties.
using DIPROPID = std::uintptr_t;
constexpr DIPROPID DIPROP_BUFFERSIZE = 1;
constexpr DIPROPID DIPROP_AXISMODE = 2;
constexpr DIPROPID DIPROP_RANGE = 4;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// Device classes and enumeration.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

struct DIDEVICEINSTANCEW {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    wchar_t tszInstanceName[260];
    wchar_t tszProductName[260];
};

// Object types: the low byte the kind, bits 8-23 the instance number.
constexpr DWORD DIDFT_ALL = 0x0;
constexpr DWORD DIDFT_RELAXIS = 0x1;
constexpr DWORD DIDFT_ABSAXIS = 0x2;
constexpr DWORD DIDFT_AXIS = 0x3;
constexpr DWORD DIDFT_PSHBUTTON = 0x4;
constexpr DWORD DIDFT_BUTTON = 0xC;
constexpr DWORD DIDFT_POV = 0x10;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD type) { return (type >> 8) & 0xFFFF; }

struct DIDEVICEOBJECTINSTANCEW {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    wchar_t tszName[260];
};

using LPDIENUMDEVICESCALLBACKW = BOOL (*)(const DIDEVICEINSTANCEW* instance, void* ref);
using LPDIENUMDEVICEOBJECTSCALLBACKW = BOOL (*)(const DIDEVICEOBJECTINSTANCEW* object, void* ref);

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDirectInputDevice8W : public IUnknown {
public:
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    // Reads (and removes, unless DIGDD_PEEK) up to *inOut buffered items, oldest first.
    virtual HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut,
                                  DWORD flags) = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* state) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* ref,
                                DWORD flags) = 0;
};

class IDirectInput8W : public IUnknown {
public:
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8W** device,
                                 IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* ref,
                                DWORD flags) = 0;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& interfaceId,
                           void** out, IUnknown* outer);

// Owns one reference of an interface.
struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComRelease>;

}  // namespace dinput
