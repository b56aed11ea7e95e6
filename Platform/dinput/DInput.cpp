/*
 * Offers keyboard, mouse and joystick input through the DirectInput 8 interfaces. Input arrives at
 * the InputFeed methods, which update the shared Core state and pass changes on to acquired
 * devices of the matching kind; these buffer them for GetDeviceData, while GetDeviceState reads
 * the current state. A caller creates a device, sets its data format, acquires it and then reads.
 * The one mutex in Core guards this state and the devices' input fields. It is not recursive, so
 * code running under it must not lock again, and user callbacks run without it.
 */
#include "Platform/dinput/DInput.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <deque>
#include <mutex>
#include <vector>

#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/InputHook.h"
#include "Platform/win32/Time.h"

namespace dinput {

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

namespace {

// The tag is ored into the low byte of Data1, which is zero in the base, so ids differ only there.
// Tags must stay unique and fit in that byte.
constexpr GUID MakeGuid(DWORD tag) { return GUID{0x76687400u | tag, 0x6469, 0x0800, {}}; }

}  // namespace

const GUID IID_IDirectInput8W = MakeGuid(0x01);
const GUID GUID_SysKeyboard = MakeGuid(0x02);
const GUID GUID_SysMouse = MakeGuid(0x03);
const GUID GUID_XAxis = MakeGuid(0x10);
const GUID GUID_YAxis = MakeGuid(0x11);
const GUID GUID_ZAxis = MakeGuid(0x12);
const GUID GUID_RxAxis = MakeGuid(0x13);
const GUID GUID_RyAxis = MakeGuid(0x14);
const GUID GUID_RzAxis = MakeGuid(0x15);
const GUID GUID_Slider = MakeGuid(0x16);
const GUID GUID_Button = MakeGuid(0x17);
const GUID GUID_POV = MakeGuid(0x18);

// The last number must equal the matching Kind value, since SetDataFormat compares the two. The
// middle one is the state size GetDeviceState insists on, 256 here for one byte per key.
const DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), 256, 1};
const DIDATAFORMAT c_dfDIMouse2{sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE2), 2};
const DIDATAFORMAT c_dfDIJoystick2{sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE2), 3};

namespace {

enum class Kind { Keyboard = 1, Mouse = 2, Joystick = 3 };

constexpr int kAxisSlots = 8;
constexpr int kMaxButtons = 128;
constexpr int kMaxHats = 4;
constexpr DWORD kCentred = 0xFFFFFFFFu;

int SlotOf(JoystickAxis axis) { return static_cast<int>(axis); }

// Slot order is the order of the axis fields in DIJOYSTATE2.
const GUID& AxisGuid(int slot) {
    // Both slider slots share one type id, so only offset and instance tell them apart.
    static const GUID* const guids[kAxisSlots] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,
                                                  &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis,
                                                  &GUID_Slider, &GUID_Slider};
    return *guids[slot];
}

// Data2 carries the joystick id and is the only part that differs between sticks. CreateDevice
// finds a stick by rebuilding this value and comparing.
GUID JoystickGuid(int id) {
    GUID guid = MakeGuid(0x80);
    guid.Data2 = static_cast<WORD>(id);
    return guid;
}

// State of one attached stick, kept current even when no device has acquired it. Axes hold raw
// values from -32768 to 32767, because the range they are scaled to belongs to the device that
// reads them. Hats hold hundredths of a degree or kCentred.
struct Joystick {
    int id = 0;
    JoystickInfo info;
    std::array<bool, kAxisSlots> present{};
    std::array<int, kAxisSlots> axes{};
    std::array<DWORD, kMaxHats> hats{kCentred, kCentred, kCentred, kCentred};
    std::array<bool, kMaxButtons> buttons{};
};

struct Object {
    GUID type;
    DWORD offset;
    DWORD typeBits;
};

class Device;

// State shared by the feed and the devices. The devices list holds plain pointers and no
// references: CreateDevice adds an entry and the last Release removes it. Joystick ids start at 1,
// so the 0 that keyboard and mouse devices carry finds no stick.
struct Core {
    std::mutex mutex;
    bool focused = true;
    bool available = true;
    std::array<bool, 256> keys{};
    std::array<bool, 8> mouseButtons{};
    std::vector<Joystick> joysticks;
    int nextJoystick = 1;
    std::vector<Device*> devices;
    // One counter for the devices together, so items from different buffers can be put in order.
    DWORD sequence = 0;

    // The result points into a vector that grows and shrinks as sticks come and go, so it may be
    // used only while the lock is held.
    Joystick* FindJoystick(int id) {
        auto found = std::find_if(joysticks.begin(), joysticks.end(),
                                  [id](const Joystick& j) { return j.id == id; });
        return found == joysticks.end() ? nullptr : &*found;
    }
};

// Built on the first call, so code that runs during static initialisation finds it ready too.
Core& TheCore() {
    static Core core;
    return core;
}

using Lock = std::lock_guard<std::mutex>;

// Lists axes, buttons and hats with the same offsets that buffered items carry. A keyboard, or a
// joystick that is no longer attached, gives an empty list.
std::vector<Object> ObjectsOf(Kind kind, const Joystick* joystick) {
    std::vector<Object> objects;
    if (kind == Kind::Mouse) {
        const GUID* axes[3] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis};
        for (DWORD i = 0; i < 3; ++i) {
            objects.push_back({*axes[i], 4 * i, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(i)});
        }
        for (DWORD i = 0; i < 8; ++i) {
            objects.push_back({GUID_Button, DIMOFS_BUTTON0 + i, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(i)});
        }
    } else if (kind == Kind::Joystick && joystick) {
        // Instances count only the axes present, while offsets keep the slot. With just X and Z, X
        // gets instance 0 at offset 0 and Z gets instance 1 at offset 8.
        DWORD instance = 0;
        for (int slot = 0; slot < kAxisSlots; ++slot) {
            if (joystick->present[slot]) {
                objects.push_back({AxisGuid(slot), 4 * static_cast<DWORD>(slot),
                                   DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(instance++)});
            }
        }
        for (int i = 0; i < joystick->info.buttons; ++i) {
            objects.push_back({GUID_Button, DIJOFS_BUTTON(i),
                               DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i))});
        }
        for (int i = 0; i < joystick->info.hats; ++i) {
            objects.push_back({GUID_POV, DIJOFS_POV(i), DIDFT_POV | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i))});
        }
    }
    return objects;
}

// One device as the application sees it. m_acquired gates both reading and the feed, and m_lost
// remembers that the feed, not the caller, ended the acquisition. The private destructor leaves
// Release as the way to end its life.
class Device final : public IDirectInputDevice8W {
public:
    Device(Kind kind, int joystick) : m_kind(kind), m_joystick(joystick) {
        for (auto& range : m_ranges) {
            range = {0, 65535};
        }
    }

    ULONG AddRef() override { return ++m_refs; }

    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            Core& core = TheCore();
            {
                // The device leaves the list under the lock before it is deleted, so the feed
                // cannot reach a dead pointer. The inner block releases the lock ahead of the
                // delete.
                Lock lock(core.mutex);
                std::erase(core.devices, this);
            }
            delete this;
        }
        return left;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        Lock lock(TheCore().mutex);
        if (m_acquired) {
            return DIERR_ACQUIRED;
        }
        if (!format || format->dwSize != sizeof(DIDATAFORMAT) ||
            format->dwKind != static_cast<DWORD>(m_kind)) {
            return DIERR_INVALIDPARAM;
        }
        // Only the pointer is kept, so the caller's format must outlive its use by this device.
        m_format = format;
        return DI_OK;
    }

    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override {
        Lock lock(TheCore().mutex);
        if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
            return DIERR_INVALIDPARAM;
        }
        switch (property) {
            case DIPROP_BUFFERSIZE:
            case DIPROP_AXISMODE: {
                if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE) {
                    return DIERR_INVALIDPARAM;
                }
                // Refusing changes during acquisition, together with the clearing in Acquire,
                // keeps relative and absolute values from mixing in one buffer.
                if (m_acquired) {
                    return DIERR_ACQUIRED;
                }
                const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
                if (property == DIPROP_BUFFERSIZE) {
                    m_capacity = value;
                    return DI_OK;
                }
                if (m_kind == Kind::Keyboard) {
                    return DIERR_UNSUPPORTED;
                }
                if (value != DIPROPAXISMODE_ABS && value != DIPROPAXISMODE_REL) {
                    return DIERR_INVALIDPARAM;
                }
                m_relative = value == DIPROPAXISMODE_REL;
                return DI_OK;
            }
            case DIPROP_RANGE: {
                if (header->dwSize != sizeof(DIPROPRANGE)) {
                    return DIERR_INVALIDPARAM;
                }
                if (m_kind != Kind::Joystick) {
                    return DIERR_UNSUPPORTED;
                }
                const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
                // Empty and reversed ranges are refused here, so Scale can count on low being
                // below high.
                if (range->lMin >= range->lMax) {
                    return DIERR_INVALIDPARAM;
                }
                return SetRange(*header, range->lMin, range->lMax);
            }
            default:
                return DIERR_UNSUPPORTED;
        }
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        // Exactly one access flag and exactly one scope flag must be given; neither or both is an
        // error. The window is only tested for null, as focus comes from the flag in Core.
        const DWORD access = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD scope = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (access == 0 || access == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || scope == 0 ||
            scope == (DISCL_FOREGROUND | DISCL_BACKGROUND) ||
            ((flags & DISCL_FOREGROUND) && !window)) {
            return DIERR_INVALIDPARAM;
        }
        Lock lock(TheCore().mutex);
        m_cooperation = flags;
        return DI_OK;
    }

    HRESULT Acquire() override {
        Core& core = TheCore();
        Lock lock(core.mutex);
        // GetDeviceState dereferences m_format without a test, which holds because no device
        // becomes acquired without a format.
        if (!m_format) {
            return DIERR_INVALIDPARAM;
        }
        if (m_kind == Kind::Joystick && !core.FindJoystick(m_joystick)) {
            return DIERR_UNPLUGGED;
        }
        if ((m_cooperation & DISCL_FOREGROUND) && !core.focused) {
            return DIERR_OTHERAPPHASPRIO;
        }
        // A repeated Acquire leaves before the resets below, so items already buffered survive it.
        if (m_acquired) {
            return S_FALSE;
        }
        m_acquired = true;
        m_lost = false;
        // Drops what was left from an earlier acquisition. m_position is not reset, so absolute
        // mouse values carry on from where they were.
        m_buffer.clear();
        m_overflow = false;
        m_motion = {};
        return DI_OK;
    }

    HRESULT Unacquire() override {
        Lock lock(TheCore().mutex);
        if (!m_acquired) {
            return DI_NOEFFECT;
        }
        m_acquired = false;
        return DI_OK;
    }

    HRESULT Poll() override {
        Lock lock(TheCore().mutex);
        if (!m_acquired) {
            return NotAcquired();
        }
        // Only joysticks are polled devices; the others deliver by themselves.
        return m_kind == Kind::Joystick ? DI_OK : DI_NOEFFECT;
    }

    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut,
                          DWORD flags) override {
        Lock lock(TheCore().mutex);
        if (!inOut || objectDataSize != sizeof(DIDEVICEOBJECTDATA)) {
            return DIERR_INVALIDPARAM;
        }
        if (!m_acquired) {
            *inOut = 0;
            return NotAcquired();
        }
        if (m_capacity == 0) {
            *inOut = 0;
            return DIERR_NOTBUFFERED;
        }
        // The caller's number is a limit on entry and the item count on return. With 5 items
        // buffered and a limit of 3, 3 are copied and then removed, or kept when peeking. Null
        // data skips the copy, so without the peek flag the items are simply discarded.
        const DWORD count = std::min<DWORD>(*inOut, static_cast<DWORD>(m_buffer.size()));
        if (data) {
            std::copy_n(m_buffer.begin(), count, data);
        }
        if (!(flags & DIGDD_PEEK)) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + count);
        }
        *inOut = count;
        // An overflow is reported once, by a peek as well, and then forgotten.
        const bool overflow = m_overflow;
        m_overflow = false;
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* state) override {
        Core& core = TheCore();
        Lock lock(core.mutex);
        if (!state) {
            return DIERR_INVALIDPARAM;
        }
        if (!m_acquired) {
            return NotAcquired();
        }
        if (size != m_format->dwDataSize) {
            return DIERR_INVALIDPARAM;
        }
        switch (m_kind) {
            case Kind::Keyboard: {
                auto* bytes = static_cast<BYTE*>(state);
                for (int i = 0; i < 256; ++i) {
                    bytes[i] = core.keys[i] ? 0x80 : 0;
                }
                break;
            }
            case Kind::Mouse: {
                DIMOUSESTATE2 mouse{};
                // Relative mode hands out the motion since the previous read and then resets it,
                // so two reads in a row do not report it twice. Absolute mode hands out the
                // running total.
                const auto& axes = m_relative ? m_motion : m_position;
                mouse.lX = axes[0];
                mouse.lY = axes[1];
                mouse.lZ = axes[2];
                if (m_relative) {
                    m_motion = {};
                }
                for (int i = 0; i < 8; ++i) {
                    mouse.rgbButtons[i] = core.mouseButtons[i] ? 0x80 : 0;
                }
                std::memcpy(state, &mouse, sizeof(mouse));
                break;
            }
            case Kind::Joystick: {
                DIJOYSTATE2 joy{};
                // Zero is a valid direction for a hat, so a zeroed field would read as pushed.
                // Hats start centred in case the stick is not found.
                std::fill(std::begin(joy.rgdwPOV), std::end(joy.rgdwPOV), kCentred);
                if (const Joystick* stick = core.FindJoystick(m_joystick)) {
                    LONG* axes[kAxisSlots] = {&joy.lX,  &joy.lY,  &joy.lZ,
                                              &joy.lRx, &joy.lRy, &joy.lRz,
                                              &joy.rglSlider[0], &joy.rglSlider[1]};
                    for (int slot = 0; slot < kAxisSlots; ++slot) {
                        *axes[slot] = stick->present[slot] ? Scale(slot, stick->axes[slot]) : 0;
                    }
                    std::copy(stick->hats.begin(), stick->hats.end(), joy.rgdwPOV);
                    for (int i = 0; i < kMaxButtons; ++i) {
                        joy.rgbButtons[i] = stick->buttons[i] ? 0x80 : 0;
                    }
                }
                std::memcpy(state, &joy, sizeof(joy));
                break;
            }
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* ref, DWORD flags) override {
        if (!callback) {
            return DIERR_INVALIDPARAM;
        }
        std::vector<Object> objects;
        {
            Core& core = TheCore();
            Lock lock(core.mutex);
            objects = ObjectsOf(m_kind, core.FindJoystick(m_joystick));
        }
        // The callback may call back into this layer: the lock is not held around it.
        for (const Object& object : objects) {
            // The type sits in the low byte of typeBits and the instance number above it; the mask
            // keeps instance bits from matching the filter.
            if (flags != DIDFT_ALL && (object.typeBits & 0xFF & flags) == 0) {
                continue;
            }
            DIDEVICEOBJECTINSTANCEW instance{};
            instance.dwSize = sizeof(instance);
            instance.guidType = object.type;
            instance.dwOfs = object.offset;
            instance.dwType = object.typeBits;
            if (callback(&instance, ref) == DIENUM_STOP) {
                break;
            }
        }
        return DI_OK;
    }

    // Feed side; the core lock is held.
    Kind GetKind() const { return m_kind; }
    int GetJoystick() const { return m_joystick; }
    bool IsAcquired() const { return m_acquired; }

    // Ends the acquisition from the feed side. Loss of focus passes true and touches only
    // foreground devices, while unplugging passes false and spares none.
    void Lose(bool foregroundOnly) {
        if (m_acquired && (!foregroundOnly || (m_cooperation & DISCL_FOREGROUND))) {
            m_acquired = false;
            m_lost = true;
            m_buffer.clear();
        }
    }

    void Push(Core& core, DWORD offset, DWORD data) {
        // Capacity zero means the caller asked for no buffering. When the buffer is full the new
        // item is dropped and the older ones stay, and m_overflow tells the next GetDeviceData.
        if (m_capacity == 0) {
            return;
        }
        if (m_buffer.size() >= m_capacity) {
            m_overflow = true;
            return;
        }
        m_buffer.push_back({offset, data, win32::timeGetTime(), ++core.sequence, 0});
    }

    // Motion of one axis merges into the item of the same axis within the run of axis items at
    // the end of the buffer, so that a stream of motion cannot crowd button items out.
    void PushAxis(Core& core, DWORD offset, DWORD data, DWORD axisLimit, bool add) {
        // Walks back from the newest item and stops at the first one that is no axis. With X+3, a
        // button and X+2 buffered, another X+5 leaves X+3, the button and X+7, so motion keeps its
        // place relative to the button. Merging needs no free room and thus works on a full buffer
        // too.
        for (auto item = m_buffer.rbegin(); item != m_buffer.rend() && item->dwOfs < axisLimit;
             ++item) {
            if (item->dwOfs == offset) {
                // Unsigned addition wraps, so negative deltas add up correctly: 3 plus -5 reads
                // back as -2. The time stamp is renewed, but the item keeps its sequence number.
                item->dwData = add ? item->dwData + data : data;
                item->dwTimeStamp = win32::timeGetTime();
                return;
            }
        }
        Push(core, offset, data);
    }

    // Both totals advance in either mode, and only the buffered value differs. Relative mode
    // passes the delta, which is summed when merging; absolute mode passes the new position, which
    // replaces the older one.
    void Motion(Core& core, int axis, LONG delta) {
        m_motion[axis] += delta;
        m_position[axis] += delta;
        const LONG value = m_relative ? delta : m_position[axis];
        PushAxis(core, 4 * static_cast<DWORD>(axis), static_cast<DWORD>(value), DIMOFS_BUTTON0,
                 m_relative);
    }

    void JoystickAxis(Core& core, int slot, int raw) {
        PushAxis(core, 4 * static_cast<DWORD>(slot), static_cast<DWORD>(Scale(slot, raw)),
                 DIJOFS_POV(0), false);
    }

private:
    ~Device() override = default;

    // Reports DIERR_INPUTLOST once per loss, to whichever of Poll, GetDeviceData or GetDeviceState
    // asks first, and the plain error after that.
    HRESULT NotAcquired() {
        if (m_lost) {
            m_lost = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    // Maps raw -32768..32767 onto the slot's range, rounded to nearest; 64-bit arithmetic keeps
    // the product from overflowing. For -1000..1000, raw 0 gives (32768 * 2000 + 32767) / 65535 =
    // 1000, which added to -1000 is 0. The raw ends give exactly -1000 and 1000.
    LONG Scale(int slot, int raw) const {
        const auto [low, high] = m_ranges[slot];
        const long long span = static_cast<long long>(high) - low;
        return static_cast<LONG>(low + ((static_cast<long long>(raw) + 32768) * span + 32767) / 65535);
    }

    HRESULT SetRange(const DIPROPHEADER& header, LONG low, LONG high) {
        // A device-wide range goes to the eight slots whether or not the stick has the axis.
        if (header.dwHow == DIPH_DEVICE) {
            m_ranges.fill({low, high});
            return DI_OK;
        }
        // SetProperty already holds the lock. Only axes the stick has can match, and an unplugged
        // stick has no objects, so either case ends in DIERR_OBJECTNOTFOUND.
        const Joystick* stick = TheCore().FindJoystick(m_joystick);
        for (const Object& object : ObjectsOf(m_kind, stick)) {
            if ((object.typeBits & DIDFT_AXIS) == 0) {
                continue;
            }
            const bool match = header.dwHow == DIPH_BYID       ? object.typeBits == header.dwObj
                               : header.dwHow == DIPH_BYOFFSET ? object.offset == header.dwObj
                                                               : false;
            if (match) {
                // Axis offsets are four bytes apart in slot order: offset 8 is slot 2, the Z axis.
                m_ranges[object.offset / 4] = {low, high};
                return DI_OK;
            }
        }
        return header.dwHow == DIPH_BYID || header.dwHow == DIPH_BYOFFSET ? DIERR_OBJECTNOTFOUND
                                                                          : DIERR_INVALIDPARAM;
    }

    std::atomic<ULONG> m_refs{1};
    const Kind m_kind;
    const int m_joystick;
    const DIDATAFORMAT* m_format = nullptr;
    DWORD m_cooperation = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    DWORD m_capacity = 0;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    bool m_overflow = false;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_relative = false;
    std::array<LONG, 3> m_motion{};    // since the last state read
    std::array<LONG, 3> m_position{};  // since creation
    std::array<std::pair<LONG, LONG>, kAxisSlots> m_ranges;
};

// Calls f on the acquired devices of one kind; the joystick id counts for joysticks only. The
// caller holds the core lock, so f must neither lock nor change the device list it is walking.
template <class F>
void ForAcquired(Core& core, Kind kind, int joystick, F&& f) {
    for (Device* device : core.devices) {
        if (device->IsAcquired() && device->GetKind() == kind &&
            (kind != Kind::Joystick || device->GetJoystick() == joystick)) {
            f(*device);
        }
    }
}

DIDEVICEINSTANCEW InstanceOf(const GUID& guid, DWORD type, const std::wstring& name) {
    DIDEVICEINSTANCEW instance{};
    instance.dwSize = sizeof(instance);
    instance.guidInstance = guid;
    instance.guidProduct = guid;
    instance.dwDevType = type;
    // The instance starts zeroed, so stopping at 259 characters leaves a terminator after a longer
    // name in a field of 260.
    std::wcsncpy(instance.tszInstanceName, name.c_str(), 259);
    std::wcsncpy(instance.tszProductName, name.c_str(), 259);
    return instance;
}

class DirectInput final : public IDirectInput8W {
public:
    ULONG AddRef() override { return ++m_refs; }

    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8W** device,
                         IUnknown* outer) override {
        if (!device) {
            return DIERR_INVALIDPARAM;
        }
        *device = nullptr;
        if (outer) {
            return DIERR_NOINTERFACE;
        }
        Core& core = TheCore();
        Lock lock(core.mutex);
        Device* made = nullptr;
        if (instance == GUID_SysKeyboard) {
            made = new Device(Kind::Keyboard, 0);
        } else if (instance == GUID_SysMouse) {
            made = new Device(Kind::Mouse, 0);
        } else {
            // A stick detached since it was enumerated no longer matches, and the call ends in
            // DIERR_DEVICENOTREG.
            for (const Joystick& stick : core.joysticks) {
                if (JoystickGuid(stick.id) == instance) {
                    made = new Device(Kind::Joystick, stick.id);
                    break;
                }
            }
        }
        if (!made) {
            return DIERR_DEVICENOTREG;
        }
        // The device starts with one reference, which belongs to the caller; this list entry adds
        // none.
        core.devices.push_back(made);
        *device = made;
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, void* ref,
                        DWORD /*flags: every device here is attached*/) override {
        if (!callback) {
            return DIERR_INVALIDPARAM;
        }
        // Filled under the lock and reported after its release, so a callback may call
        // CreateDevice, which takes the same lock.
        std::vector<DIDEVICEINSTANCEW> found;
        {
            Core& core = TheCore();
            Lock lock(core.mutex);
            const bool all = deviceClass == DI8DEVCLASS_ALL;
            if (all || deviceClass == DI8DEVCLASS_KEYBOARD) {
                found.push_back(InstanceOf(GUID_SysKeyboard, DI8DEVTYPE_KEYBOARD, L"Keyboard"));
            }
            if (all || deviceClass == DI8DEVCLASS_POINTER) {
                found.push_back(InstanceOf(GUID_SysMouse, DI8DEVTYPE_MOUSE, L"Mouse"));
            }
            if (all || deviceClass == DI8DEVCLASS_GAMECTRL) {
                for (const Joystick& stick : core.joysticks) {
                    found.push_back(InstanceOf(JoystickGuid(stick.id), DI8DEVTYPE_GAMEPAD, stick.info.name));
                }
            }
        }
        for (const DIDEVICEINSTANCEW& instance : found) {
            if (callback(&instance, ref) == DIENUM_STOP) {
                break;
            }
        }
        return DI_OK;
    }

private:
    ~DirectInput() override = default;

    std::atomic<ULONG> m_refs{1};
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE /*instance*/, DWORD version, const GUID& interfaceId,
                           void** out, IUnknown* outer) {
    if (!out) {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    // Only older versions are refused; a higher number passes.
    if (version < DIRECTINPUT_VERSION) {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (outer || !(interfaceId == IID_IDirectInput8W)) {
        return DIERR_NOINTERFACE;
    }
    if (!InputFeed::Instance().IsAvailable()) {
        return DIERR_DEVICENOTREG;
    }
    *out = static_cast<IDirectInput8W*>(new DirectInput);
    return DI_OK;
}

// The feed's entries.

InputFeed& InputFeed::Instance() {
    static InputFeed feed;
    return feed;
}

namespace {

// The window layer hands its input to the feed from start-up on, before it pumps any event.
[[maybe_unused]] const bool g_feedInstalled = (win32::SetInputSink(&InputFeed::Instance()), true);

}  // namespace

void InputFeed::Key(BYTE scanCode, bool down) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    // A report that changes nothing stops here, so auto-repeat of a held key adds no items. Code 0
    // is ignored, and a BYTE cannot run past the 256 entries.
    if (scanCode == 0 || core.keys[scanCode] == down) {
        return;
    }
    // Recorded even when no keyboard device is acquired, so a key already held shows in the first
    // state read after Acquire.
    core.keys[scanCode] = down;
    ForAcquired(core, Kind::Keyboard, 0,
                [&](Device& d) { d.Push(core, scanCode, down ? 0x80 : 0); });
}

void InputFeed::MouseMove(LONG dx, LONG dy) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    // The axes are passed on separately: a diagonal move can give two items, and a zero delta
    // gives none.
    ForAcquired(core, Kind::Mouse, 0, [&](Device& d) {
        if (dx) {
            d.Motion(core, 0, dx);
        }
        if (dy) {
            d.Motion(core, 1, dy);
        }
    });
}

void InputFeed::MouseWheel(LONG delta) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    if (delta) {
        ForAcquired(core, Kind::Mouse, 0, [&](Device& d) { d.Motion(core, 2, delta); });
    }
}

void InputFeed::MouseButton(int button, bool down) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    if (button < 0 || button >= 8 || core.mouseButtons[button] == down) {
        return;
    }
    core.mouseButtons[button] = down;
    ForAcquired(core, Kind::Mouse, 0, [&](Device& d) {
        d.Push(core, DIMOFS_BUTTON0 + static_cast<DWORD>(button), down ? 0x80 : 0);
    });
}

int InputFeed::AttachJoystick(const JoystickInfo& info) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    Joystick stick;
    // Numbers are not handed out again, so a stick that is plugged back in gets a new id, and a
    // device made for the old one keeps failing to acquire.
    stick.id = core.nextJoystick++;
    stick.info = info;
    // These counts later serve as loop limits and index bounds for the fixed arrays, so they must
    // not exceed the array sizes or be negative.
    stick.info.buttons = std::clamp(info.buttons, 0, kMaxButtons);
    stick.info.hats = std::clamp(info.hats, 0, kMaxHats);
    for (JoystickAxis axis : info.axes) {
        stick.present[SlotOf(axis)] = true;
    }
    core.joysticks.push_back(stick);
    return stick.id;
}

void InputFeed::DetachJoystick(int id) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    // Lost whatever the cooperation flags say: the next read reports lost input, and a new Acquire
    // returns DIERR_UNPLUGGED once the stick is erased.
    ForAcquired(core, Kind::Joystick, id, [](Device& d) { d.Lose(false); });
    std::erase_if(core.joysticks, [id](const Joystick& j) { return j.id == id; });
}

void InputFeed::JoystickAxisValue(int id, JoystickAxis axis, int value) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    Joystick* stick = core.FindJoystick(id);
    const int slot = SlotOf(axis);
    if (!stick || !stick->present[slot]) {
        return;
    }
    // Scale expects this 16-bit span, so 40000 is cut to 32767. The stored value stays raw, since
    // two devices on one stick may use different ranges.
    value = std::clamp(value, -32768, 32767);
    stick->axes[slot] = value;
    ForAcquired(core, Kind::Joystick, id, [&](Device& d) { d.JoystickAxis(core, slot, value); });
}

void InputFeed::JoystickButton(int id, int button, bool down) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    Joystick* stick = core.FindJoystick(id);
    if (!stick || button < 0 || button >= stick->info.buttons || stick->buttons[button] == down) {
        return;
    }
    stick->buttons[button] = down;
    ForAcquired(core, Kind::Joystick, id,
                [&](Device& d) { d.Push(core, DIJOFS_BUTTON(button), down ? 0x80 : 0); });
}

void InputFeed::JoystickHat(int id, int hat, LONG hundredths) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    Joystick* stick = core.FindJoystick(id);
    if (!stick || hat < 0 || hat >= stick->info.hats) {
        return;
    }
    // A negative value means centred. Others wrap at a full turn, so 36000 becomes 0 and 37000
    // becomes 1000.
    const DWORD value = hundredths < 0 ? kCentred : static_cast<DWORD>(hundredths % 36000);
    if (stick->hats[hat] == value) {
        return;
    }
    stick->hats[hat] = value;
    ForAcquired(core, Kind::Joystick, id, [&](Device& d) { d.Push(core, DIJOFS_POV(hat), value); });
}

void InputFeed::SetFocus(bool focused) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    core.focused = focused;
    // Background devices keep their acquisition. Regaining focus restores nothing by itself: a
    // foreground device has to call Acquire again, which is refused until the flag is true.
    if (!focused) {
        for (Device* device : core.devices) {
            device->Lose(true);
        }
    }
}

bool InputFeed::HasFocus() const {
    Core& core = TheCore();
    Lock lock(core.mutex);
    return core.focused;
}

void InputFeed::SetAvailable(bool available) {
    Core& core = TheCore();
    Lock lock(core.mutex);
    // False makes later DirectInput8Create calls fail with DIERR_DEVICENOTREG; interfaces and
    // devices that already exist go on working.
    core.available = available;
}

bool InputFeed::IsAvailable() const {
    Core& core = TheCore();
    Lock lock(core.mutex);
    return core.available;
}

}  // namespace dinput
