/*
 * Counts the references on a device's objects: the public count takes a device reference as it
 * leaves 0 and gives it back as it returns there, and an object deletes itself once its public and
 * bind counts are both 0.
 */
#include "Platform/d3d9/gl/DeviceChild.h"

#include "Platform/d3d9/gl/Device.h"

namespace d3d9::gl {

DeviceChild::DeviceChild(Device& device, D3DPOOL pool, bool implicit)
    : m_device(device), m_pool(pool), m_implicit(implicit), m_public(implicit ? 0 : 1), m_bound(implicit ? 1 : 0) {
    if (m_public > 0)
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
    if (m_public++ == 0)
        m_device.AddRef();
    return m_public;
}

ULONG DeviceChild::ReleasePublicRef() {
    if (m_public == 0)
        return 0;
    ULONG left = --m_public;
    if (left == 0) {
        // The device goes last: releasing it may destroy it, and with it the zombies it binds.
        Device& device = m_device;
        // A bound object stays until ReleaseBindRef deletes it. After the delete only the locals
        // may be used.
        if (m_bound == 0)
            delete this;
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
