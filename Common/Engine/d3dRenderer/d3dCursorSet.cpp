/*
 * Keeps cursors by id and shows them in two independent ways. The hardware way has one current
 * cursor, which Select applies, Update animates and a device reset loads and applies again. The
 * software way takes an id with each draw and queues a quad with that cursor's picture. The map
 * owns the cursors and m_current only borrows from it, so it must be cleared before its entry is
 * erased.
 */
#include "Engine/d3dRenderer/d3dCursorSet.h"

#include <cstring>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Engine/RegisteredEffect.h"
#include "Engine/d3dRenderer/d3dAnimatedCursor.h"
#include "Engine/d3dRenderer/d3dCursor.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

namespace {

// Position and texture coordinates of the unit quad's corners.
struct QuadVertex {
    // Field order and the 20-byte size match D3DFVF_XYZ | D3DFVF_TEX1, as the array is copied into
    // the vertex buffer as raw bytes.
    float x, y, z, u, v;
};
constexpr QuadVertex kQuad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

d3dCursorSet::d3dCursorSet(d3dRenderer& renderer)
    : m_quad(d3d9::D3DFVF_XYZ | d3d9::D3DFVF_TEX1, 4, 4), m_renderer(renderer) {
    m_quad.Vertices.SetCount(4);
    std::memcpy(m_quad.Vertices.GetData(), kQuad, sizeof(kQuad));
    m_quad.Indices.Assign(kQuadIndices, 6);
    m_quad.ResetSubset();
}

d3dCursorSet::~d3dCursorSet() {
    Clear();
}

float d3dCursorSet::Now() {
    m_timer.Update();
    return m_timer.RealSeconds;
}

d3dBaseCursor* d3dCursorSet::Find(int id) const {
    const auto found = m_cursors.find(id);
    return found == m_cursors.end() ? nullptr : found->second.get();
}

bool d3dCursorSet::Register(int id, const CursorDesc& description) {
    if (m_cursors.count(id)) {
        debug::LogFormatLine(common::format(L"CursorId %d already registered") % id);
        return false;
    }
    std::unique_ptr<d3dBaseCursor> cursor;
    if (description.AnimationFrames < 2)
        cursor = std::make_unique<d3dCursor>(description);
    else
        cursor = std::make_unique<d3dAnimatedCursor>(description);
    // A cursor registered while the device is lost has no surface until OnDeviceReset loads it.
    if (!m_renderer.IsDeviceLost())
        cursor->Load(m_renderer.GetDevice());
    m_cursors.emplace(id, std::move(cursor));
    return true;
}

bool d3dCursorSet::Unregister(int id) {
    const auto found = m_cursors.find(id);
    if (found == m_cursors.end()) {
        debug::LogFormatLine(common::format(L"CursorId %d already unregistered") % id);
        return false;
    }
    // The current cursor is taken off the device and out of m_current before the erase deletes it.
    if (id == m_currentId) {
        m_currentId = -1;
        m_current = nullptr;
        Reapply();
    }
    m_cursors.erase(found);
    return true;
}

int d3dCursorSet::Select(int id) {
    const int previous = m_currentId;
    if (id == m_currentId)
        return previous;
    if (id == -1) {
        m_currentId = -1;
        m_current = nullptr;
    } else if (d3dBaseCursor* cursor = Find(id)) {
        m_currentId = id;
        m_current = cursor;
    }
    Reapply();
    return previous;
}

void d3dCursorSet::Reapply() {
    // Apply takes this time as the animation's start, so an animated cursor goes back to frame 0
    // here, after a device reset too.
    const float time = Now();
    if (m_current)
        m_current->Apply(time);
    else if (d3d9::IDirect3DDevice9* device = m_renderer.GetDevice())
        device->SetCursorProperties(0, 0, nullptr);
}

void d3dCursorSet::Update(int x, int y) {
    if (!m_current)
        return;
    m_current->Update(Now());
    if (x != -1)
        if (d3d9::IDirect3DDevice9* device = m_renderer.GetDevice())
            device->SetCursorPosition(x, y, 0);
}

bool d3dCursorSet::ShowCursor(bool show) {
    d3d9::IDirect3DDevice9* device = m_renderer.GetDevice();
    return device && device->ShowCursor(show ? d3d9::TRUE : d3d9::FALSE) != d3d9::FALSE;
}

// The software instance is dropped along with the surfaces; the next software draw makes a new
// one.
void d3dCursorSet::OnDeviceLost() {
    m_instance.reset();
    for (auto& [id, cursor] : m_cursors)
        cursor->ReleaseSurfaces();
}

void d3dCursorSet::OnDeviceReset() {
    for (auto& [id, cursor] : m_cursors)
        cursor->Load(m_renderer.GetDevice());
    Reapply();
}

void d3dCursorSet::Clear() {
    m_instance.reset();
    m_current = nullptr;
    m_currentId = -1;
    m_cursors.clear();
}

common::counted_ptr<d3dSoftwareCursorEffect> d3dCursorSet::GetSoftwareCursorEffect() {
    return GetRegisteredEffect<d3dSoftwareCursorEffect>(m_renderer);
}

void d3dCursorSet::DrawSoftwareCursor(int id, float x, float y, float time) {
    // An id first drawn at time 20 gets 20 as its start, so a draw at 20.5 shows the picture of
    // 0.5 seconds.
    if (id != m_softwareId) {
        m_softwareId = id;
        m_softwareStart = time;
    }
    d3dBaseCursor* cursor = Find(id);
    if (!cursor) {
        // Forgetting the id makes its animation start from the beginning if it is registered and
        // drawn later.
        m_softwareId = -1;
        return;
    }
    if (!m_instance)
        m_instance = std::make_unique<d3dSoftwareCursorInstance>(GetSoftwareCursorEffect());
    const CursorImage image = cursor->GetSoftwareImage(time - m_softwareStart);
    m_instance->Set(x, y, cursor->HotSpotX, cursor->HotSpotY, cursor->Size, image.Texture, image.TexCoords);
    m_renderer.DrawGeometryMesh(&m_quad, m_instance.get());
}

}  // namespace render::d3dRender
