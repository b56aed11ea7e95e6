// The ground layer of the view (see d3dRenderer::GroundLayer).

#include "Engine/DrawQueue.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// The key, the ground draw and the draw of the rest share this one range; if they differed, meshes
// could be drawn twice, left out or missing from the key.
constexpr DrawQueue::Ranks kGroundRanks{kGroundFirstRank, kGroundLastRank};

// Compares surface addresses, colour in slot 0 and depth in slot 1. The stored pointers hold
// references, so a remembered address cannot pass to a new surface.
bool SameTargets(const ComPtr<IDirect3DSurface9> (&targets)[2], const ComPtr<IDirect3DSurface9>& color,
                 const ComPtr<IDirect3DSurface9>& depth) {
    return targets[0].Get() == color.Get() && targets[1].Get() == depth.Get();
}

void SetTargets(ComPtr<IDirect3DSurface9> (&targets)[2], const ComPtr<IDirect3DSurface9>& color,
                const ComPtr<IDirect3DSurface9>& depth) {
    targets[0] = color;
    targets[1] = depth;
}

// A clear of the view's colour and depth, from which the layer's record of clears starts.
bool ClearsWholeView(int flags) {
    return (flags & Renderer::ClearColor) != 0 && (flags & Renderer::ClearDepth) != 0;
}

// A null surface never matches, so the first use creates one.
bool SameShape(IDirect3DSurface9* kept, const D3DSURFACE_DESC& wanted) {
    D3DSURFACE_DESC desc{};
    return kept != nullptr && kept->GetDesc(&desc) == D3D_OK && desc.Width == wanted.Width &&
           desc.Height == wanted.Height && desc.Format == wanted.Format;
}

}  // namespace

void d3dRenderer::EnableGroundLayer(bool enable) {
    m_ground.Enabled = enable;
    if (!enable) {
        ForgetGroundLayer();
    }
}

void d3dRenderer::NoteViewClear(int flags, const ColorValue& color, float z, int stencil) {
    // A pushed target is bound, so this clear does not touch the view.
    if (!m_targetStack.empty()) {
        return;
    }
    // A full clear wipes out what came before, so the list restarts. A full clear followed by a
    // depth clear gives two records; the next full clear brings it back to one.
    if (ClearsWholeView(flags)) {
        m_ground.Clears.clear();
        m_ground.ViewDrawsAtClear = m_ground.ViewDraws;
    }
    m_ground.Clears.push_back({flags, color, z, stencil});
}

// Drops the kept surfaces, the remembered targets and the keys, but not the clear records, the
// counts or Enabled. These surfaces live in the default pool, which has to be released before a
// device reset.
void d3dRenderer::ForgetGroundLayer() {
    GroundLayer& g = m_ground;
    g.Color = ComPtr<IDirect3DSurface9>();
    g.Depth = ComPtr<IDirect3DSurface9>();
    SetTargets(g.LastTarget, ComPtr<IDirect3DSurface9>(), ComPtr<IDirect3DSurface9>());
    SetTargets(g.HeldTarget, ComPtr<IDirect3DSurface9>(), ComPtr<IDirect3DSurface9>());
    g.Key.Clear();
    g.Last.Clear();
    g.Held.Clear();
    g.LastComplete = false;
    g.Holding = false;
}

// Returns true when the whole queue has been drawn and false when the caller still has to draw it.
// With unchanged ground and targets, the first frame records the key and counts as Drawn, the
// second draws the ground and keeps a copy (Kept), and the third onwards copies it back (Copied).
bool d3dRenderer::DrawQueueWithGroundLayer() {
    GroundLayer& g = m_ground;
    // What the view holds before the queue: its clears since its last full clear, and no draw.
    const bool cleared =
        !g.Clears.empty() && ClearsWholeView(g.Clears.front().Flags) && g.ViewDraws == g.ViewDrawsAtClear;
    if (!g.Enabled || !m_device || !m_drawQueue || !m_targetStack.empty() || !cleared) {
        // Breaks the run, so only two successive frames that both qualify can lead to a kept copy.
        g.LastComplete = false;
        return false;
    }
    ComPtr<IDirect3DSurface9> color;
    ComPtr<IDirect3DSurface9> depth;
    D3DSURFACE_DESC colorDesc{};
    D3DSURFACE_DESC depthDesc{};
    D3DVIEWPORT9 viewport{};
    if (FAILED(m_device->GetRenderTarget(0, color.Put())) || FAILED(m_device->GetDepthStencilSurface(depth.Put())) ||
        !color || !depth || FAILED(color->GetDesc(&colorDesc)) || FAILED(depth->GetDesc(&depthDesc)) ||
        FAILED(m_device->GetViewport(&viewport)) || colorDesc.MultiSampleType != D3DMULTISAMPLE_NONE) {
        g.LastComplete = false;
        return false;
    }
    g.Key.Clear();
    g.Key.Add(viewport);
    // The copy overwrites the cleared view, so a changed clear colour or depth must change the key
    // too.
    for (const GroundLayer::ClearRecord& clear : g.Clears) {
        g.Key.Add(clear);
    }
    if (!m_drawQueue->AddRanksToKey(g.Key, kGroundRanks)) {
        g.LastComplete = false;
        return false;
    }
    if (g.Holding && SameTargets(g.HeldTarget, color, depth) && g.Key == g.Held) {
        if (m_device->StretchRect(g.Color.Get(), nullptr, color.Get(), nullptr, D3DTEXF_POINT) == D3D_OK &&
            m_device->StretchRect(g.Depth.Get(), nullptr, depth.Get(), nullptr, D3DTEXF_POINT) == D3D_OK) {
            m_drawQueue->RenderOutside(kGroundRanks);
            ++g.Counts.Copied;
            return true;
        }
        // The copy did not take: the view is cleared as it was, and nothing is kept.
        ForgetGroundLayer();
        // The colour copy may have succeeded before the depth copy failed, so the view is cleared
        // again. ClearDevice is used because Clear would add to the list being walked.
        for (const GroundLayer::ClearRecord& clear : g.Clears) {
            ClearDevice(clear.Flags, clear.Color, clear.Z, clear.Stencil);
        }
        ++g.Counts.Drawn;
        return false;
    }
    if (g.LastComplete && SameTargets(g.LastTarget, color, depth) && g.Key == g.Last) {
        // The same ground two frames running: draw it first and keep it.
        if (!SameShape(g.Color.Get(), colorDesc)) {
            g.Color = ComPtr<IDirect3DSurface9>();
            m_device->CreateRenderTarget(colorDesc.Width, colorDesc.Height, colorDesc.Format, D3DMULTISAMPLE_NONE, 0,
                                         FALSE, g.Color.Put(), nullptr);
        }
        if (!SameShape(g.Depth.Get(), depthDesc)) {
            g.Depth = ComPtr<IDirect3DSurface9>();
            m_device->CreateDepthStencilSurface(depthDesc.Width, depthDesc.Height, depthDesc.Format,
                                                D3DMULTISAMPLE_NONE, 0, FALSE, g.Depth.Put(), nullptr);
        }
        if (g.Color && g.Depth) {
            m_drawQueue->RenderRanks(kGroundRanks);
            // Copied between the two draws, so the kept surfaces hold the ground and nothing drawn
            // after it.
            g.Holding = m_device->StretchRect(color.Get(), nullptr, g.Color.Get(), nullptr, D3DTEXF_POINT) == D3D_OK &&
                        m_device->StretchRect(depth.Get(), nullptr, g.Depth.Get(), nullptr, D3DTEXF_POINT) == D3D_OK;
            if (g.Holding) {
                // Swapping hands over this frame's key without copying it; the old one is cleared
                // at the next build.
                g.Held.Swap(g.Key);
                SetTargets(g.HeldTarget, color, depth);
            } else {
                // A failed copy costs only the layer: the ground is already in the view, so the
                // rest is drawn and the frame is complete.
                g.Held.Clear();
            }
            m_drawQueue->RenderOutside(kGroundRanks);
            // After a later change, the ground must again match over two frames before it is kept.
            g.Last.Clear();
            g.LastComplete = false;
            ++g.Counts.Kept;
            return true;
        }
        ForgetGroundLayer();
    }
    g.Last.Swap(g.Key);
    g.LastComplete = true;
    SetTargets(g.LastTarget, color, depth);
    ++g.Counts.Drawn;
    return false;
}

}  // namespace render::d3dRender
