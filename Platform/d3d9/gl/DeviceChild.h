#pragma once
// Reference counts of everything a device makes. The public count is what AddRef and Release
// show; while it is above 0 the object holds one reference on its device, so the device outlives
// every object the application still holds. Internal references (a binding to the device, the
// device's own hold on its implicit objects) keep the object alive without holding the device: a
// bound object the application has released lives on as a "zombie" until it is unbound. The
// device keeps a list of its live children, for the Reset check, for device loss and for its own
// teardown.

#include "Platform/d3d9/Types.h"

namespace d3d9 {
class IDirect3DDevice9;
}

namespace d3d9::gl {

class Device;

class DeviceChild {
public:
    // An object the application makes starts with its creator's public reference. An implicit
    // one (swap chain 0 with its back buffer, the automatic depth surface, the declarations of
    // FVF codes) starts with the device's internal reference only, which the device lets go with
    // ReleaseBindRef; it holds the device only while the application holds it.
    DeviceChild(Device& device, D3DPOOL pool, bool implicit = false);
    virtual ~DeviceChild();

    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    ULONG AddPublicRef();
    ULONG ReleasePublicRef();
    void AddBindRef();
    void ReleaseBindRef();

    Device& Owner() const { return m_device; }
    // GetDevice of every interface: the device with a reference added.
    HRESULT HandOutDevice(IDirect3DDevice9** device) const;
    D3DPOOL Pool() const { return m_pool; }
    ULONG PublicRefs() const { return m_public; }

    // Default-pool objects are lost with the device and stay unusable.
    bool IsLost() const { return m_lost; }
    void MarkLost() { m_lost = true; }

    // Whether this object keeps Reset from succeeding (default-pool objects still held).
    virtual bool BlocksReset() const { return !m_implicit && m_pool == D3DPOOL_DEFAULT && m_public > 0; }

    // The device is being destroyed: the object must let go of GL names now.
    virtual void OnDeviceDestroyed() {}

private:
    Device& m_device;
    D3DPOOL m_pool;
    bool m_implicit;
    bool m_lost = false;
    ULONG m_public;
    ULONG m_bound;
};

// The IDirect3DResource9 part of the objects that count their own references (buffers and
// textures): `Base` is their DeviceChild. Priorities mean nothing here.
template <class I, class Base>
class ResourceInterface : public I, public Base {
public:
    using Base::Base;

    ULONG AddRef() override { return this->AddPublicRef(); }
    ULONG Release() override { return this->ReleasePublicRef(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return this->HandOutDevice(device); }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
};

// Keeps a bind reference on an object for as long as the holder holds it.
template <class T>
class BindRef {
public:
    BindRef() = default;
    ~BindRef() { Reset(nullptr); }
    BindRef(const BindRef&) = delete;
    BindRef& operator=(const BindRef&) = delete;

    void Reset(T* object) {
        if (object == m_object)
            return;
        if (object)
            Child(object).AddBindRef();
        T* old = m_object;
        m_object = object;
        if (old)
            Child(old).ReleaseBindRef();
    }
    T* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T* operator->() const { return m_object; }

private:
    static DeviceChild& Child(T* object) { return object->BindOwner(); }
    T* m_object = nullptr;
};

}  // namespace d3d9::gl
