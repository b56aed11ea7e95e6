#include "Platform/d3d9/Testing.h"

#include <set>

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Direct3D.h"
#include "Platform/d3d9/gl/Gl.h"

namespace d3d9 {

namespace {

struct Switches {
    std::function<void(D3DCAPS9&)> capsFilter;
    std::set<D3DFORMAT> refusedFormats;
};

Switches& GetSwitches() {
    static Switches switches;
    return switches;
}

gl::Device* Impl(IDirect3DDevice9* device) { return static_cast<gl::Device*>(device); }

}  // namespace

namespace gl {

D3DCAPS9 FilteredCaps() {
    D3DCAPS9 caps = BackEndCaps();
    if (GetSwitches().capsFilter)
        GetSwitches().capsFilter(caps);
    return caps;
}

bool IsFormatRefused(D3DFORMAT format) { return GetSwitches().refusedFormats.count(format) != 0; }

}  // namespace gl

namespace test {

void ReportLossAtNextTest(IDirect3DDevice9* device, UINT lostReports) { Impl(device)->ReportLossAtNextTest(lostReports); }

void FailNextResets(IDirect3DDevice9* device, UINT count, HRESULT result) {
    Impl(device)->FailNextResets(count, result);
}

void SetCapsFilter(std::function<void(D3DCAPS9&)> filter) { GetSwitches().capsFilter = std::move(filter); }

void RefuseFormat(D3DFORMAT format) { GetSwitches().refusedFormats.insert(format); }

void ClearSwitches() { GetSwitches() = Switches(); }

std::ostream& operator<<(std::ostream& out, const DeviceCall& call) {
    out << call.method << '(';
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i ? ", " : "") << call.args[i];
    return out << ')';
}

void EnableCallLog(IDirect3DDevice9* device, bool enable) { Impl(device)->EnableCallLog(enable); }

std::vector<DeviceCall> TakeCallLog(IDirect3DDevice9* device) { return Impl(device)->TakeCallLog(); }

void Finish(IDirect3DDevice9*) { glFinish(); }

void DirectBlendEnable(IDirect3DDevice9*, bool enable) {
    if (enable)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

}  // namespace test

}  // namespace d3d9
