#pragma once
// The Direct3D renderer's cursors by id, the one shown as the device's hardware cursor, and the
// software drawing of cursors as a screen quad through the draw queue.

#include <map>
#include <memory>

#include "BaseComponents/Timer.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/CursorDesc.h"
#include "Engine/d3dRenderer/d3dBaseCursor.h"
#include "Engine/d3dRenderer/d3dSoftwareCursorEffect.h"
#include "Engine/d3dRenderer/d3dSoftwareCursorInstance.h"

namespace render::d3dRender {

class d3dRenderer;

class d3dCursorSet {
public:
    explicit d3dCursorSet(d3dRenderer& renderer);
    ~d3dCursorSet();
    d3dCursorSet(const d3dCursorSet&) = delete;
    d3dCursorSet& operator=(const d3dCursorSet&) = delete;

    // A still cursor for fewer than 2 frames, else an animated one; loaded at once unless the
    // device is lost. False (and a log line) for an id already registered.
    bool Register(int id, const CursorDesc& description);
    // False (and a log line) for an id not registered; the current cursor leaves the device.
    bool Unregister(int id);
    // -1 selects none; an unknown id keeps the current cursor, which is applied again. Returns
    // the previous id; selecting the current id changes nothing.
    int Select(int id);
    // Applies the current cursor to the device again, or clears the device's cursor.
    void Reapply();
    // Follows the current cursor's animation and, unless x is -1, moves the hardware cursor.
    void Update(int x, int y);
    // Returns whether the cursor was shown before.
    bool ShowCursor(bool show);
    bool HasCursor() const { return m_current != nullptr; }
    int GetCurrentId() const { return m_currentId; }
    d3dBaseCursor* Find(int id) const;

    void OnDeviceLost();
    void OnDeviceReset();
    // Deletes every cursor and the software-cursor instance.
    void Clear();

    // Queues the cursor's quad at (x, y) with its picture `time` seconds into its animation,
    // which starts when the id is drawn for the first time after another; nothing for an id
    // not registered.
    void DrawSoftwareCursor(int id, float x, float y, float time);
    // The renderer's software-cursor effect, made from its file and registered on first use.
    common::counted_ptr<d3dSoftwareCursorEffect> GetSoftwareCursorEffect();

    const geometry::Mesh& GetQuad() const { return m_quad; }

private:
    float Now();

    std::unique_ptr<d3dSoftwareCursorInstance> m_instance;
    geometry::Mesh m_quad;
    d3dRenderer& m_renderer;
    int m_currentId = -1;
    d3dBaseCursor* m_current = nullptr;
    std::map<int, std::unique_ptr<d3dBaseCursor>> m_cursors;
    common::Timer m_timer{true};
    int m_softwareId = -1;
    float m_softwareStart = 0.0f;
};

}  // namespace render::d3dRender
