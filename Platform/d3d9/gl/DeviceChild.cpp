#include "Platform/d3d9/gl/DeviceChild.h"

#include "Platform/d3d9/gl/Device.h"

namespace d3d9::gl {

DeviceChild::DeviceChild(Device& device, D3DPOOL pool, bool holdsDevice)
    : m_device(device), m_pool(pool), m_holdsDevice(holdsDevice) {
    if (m_holdsDevice)
        m_device.AddRef();
    m_device.RegisterChild(this);
}

DeviceChild::~DeviceChild() { m_device.UnregisterChild(this); }

HRESULT DeviceChild::HandOutDevice(IDirect3DDevice9** device) const {
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = &m_device;
    m_device.AddRef();
    return D3D_OK;
}

ULONG DeviceChild::AddPublicRef() {
    if (m_public++ == 0 && m_holdsDevice)
        m_device.AddRef();
    return m_public;
}

ULONG DeviceChild::ReleasePublicRef() {
    if (m_public == 0)
        return 0;
    ULONG left = --m_public;
    if (left == 0) {
        Device& device = m_device;
        bool holds = m_holdsDevice;
        if (m_bound == 0)
            delete this;
        if (holds)
            device.Release();
    }
    return left;
}

void DeviceChild::AddBindRef() { ++m_bound; }

void DeviceChild::ReleaseBindRef() {
    if (m_bound > 0 && --m_bound == 0 && m_public == 0)
        delete this;
}

}  // namespace d3d9::gl
