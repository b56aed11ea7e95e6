/*
 * Turns what the toolkit does into plain values that a test can compare. Messages that reach the
 * logging windows pass through the message maps and end as strings in a log the test owns. Queued
 * meshes go the other way round: QuadsOf reads their vertices back and yields one record per
 * rectangle, which CoveredBy and ReachedBy then merge into a single extent. MagnifiedReach
 * computes the value to expect from such a merge.
 */
#include "GuiTestSupport.h"

#include <algorithm>

#include "GUI/ListBox.h"
#include "GUI/ScrollBar.h"
#include "GUI/TextureEffect.h"
#include "GUI/VertexColorEffect.h"

namespace guitest {

// Left press, mouse move and timer have no entry because the class overrides virtual handlers for
// them. Both key messages share OnKey, which tells them apart by the message type.
GUI_BEGIN_MESSAGE_MAP(LoggingWindow, gui::Window)
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgMouseWheel, 0, 0, OnWheel),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgRButtonUp, 0, 0, OnRButtonUp),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgKeyDown, 0, 0, OnKey),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgKeyUp, 0, 0, OnKey),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgChar, 0, 0, OnChar),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgContextMenu, 0, 0, OnContextMenu),
GUI_END_MESSAGE_MAP()

#define GUITEST_NOTIFY(code) GUI_ON_MESSAGE(NotificationLog, gui::MsgNotify, code, NotificationLog::kChildId, OnMessage)
#define GUITEST_BROADCAST(code) GUI_ON_MESSAGE(NotificationLog, gui::MsgBroadcast, code, 0, OnMessage)

GUI_BEGIN_MESSAGE_MAP(NotificationLog, gui::Window)
    GUITEST_NOTIFY(0), GUITEST_NOTIFY(1), GUITEST_NOTIFY(2), GUITEST_NOTIFY(3), GUITEST_NOTIFY(4),
    GUITEST_NOTIFY(5), GUITEST_NOTIFY(6), GUITEST_NOTIFY(10), GUITEST_NOTIFY(11), GUITEST_NOTIFY(12),
    GUITEST_NOTIFY(13), GUITEST_NOTIFY(7), GUITEST_NOTIFY(8), GUITEST_NOTIFY(14), GUITEST_NOTIFY(16),
    GUITEST_NOTIFY(18), GUITEST_NOTIFY(20), GUITEST_BROADCAST(0), GUITEST_BROADCAST(1), GUITEST_BROADCAST(2), GUITEST_BROADCAST(3),
    GUITEST_BROADCAST(7), GUITEST_BROADCAST(8), GUITEST_BROADCAST(9),
    GUI_ON_MESSAGE(NotificationLog, gui::MsgContextMenu, 0, 0, OnContextMenu),
GUI_END_MESSAGE_MAP()

#undef GUITEST_NOTIFY
#undef GUITEST_BROADCAST

void NotificationLog::OnMessage(const gui::Message& m) {
    // A payload of neither type below leaves just these two numbers. Type 27, code 3 and a scroll
    // payload of kind 2 give "27 3 kind 2".
    std::string entry = std::to_string(m.Type) + " " + std::to_string(m.Code);
    if (const auto* scroll = m.Get<gui::ScrollBar::ScrollData>()) {
        entry += " kind " + std::to_string(scroll->Kind);
    }
    if (const auto* item = m.Get<gui::ListBox::ListBoxData>()) {
        entry += " item " + std::to_string(item->Index);
    }
    m_log.push_back(entry);
}

std::vector<DrawnQuad> QuadsOf(const std::vector<QueuedDraw>& queued) {
    std::vector<DrawnQuad> quads;
    // Vertices i and i + 2 are taken as opposite corners, so this relies on each quad's four
    // vertices running around its edge from the top left.
    const auto corners = [](const auto& v, std::size_t i) { return gui::Rect(v[i].X, v[i].Y, v[i + 2].X, v[i + 2].Y); };
    for (const QueuedDraw& draw : queued) {
        if (draw.Subset.Type != geometry::PrimitiveTriangleList) {
            continue;
        }
        // The effect's class decides which vertex format the raw buffer is read as. The modulated
        // effect is tried before the textured base, so an instance matching both keeps its colour.
        // An effect matching no branch adds nothing.
        if (dynamic_cast<const gui::VertexColorEffectInstance*>(draw.Instance)) {
            const auto v = VerticesOf<gui::ColorVertex>(draw);
            // Adding to i rather than subtracting from the unsigned size keeps an empty run from
            // wrapping around; eight vertices give i = 0 and 4.
            for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
                quads.push_back({DrawnQuad::Coloured, corners(v, i), v[i].Z, {}, {}, v[i].Color});
            }
        } else if (const auto* modulated = dynamic_cast<const gui::TextureVColorModEffectInstance*>(draw.Instance)) {
            const auto v = VerticesOf<gui::TexturedColorVertex>(draw);
            for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
                quads.push_back({DrawnQuad::Modulated, corners(v, i), v[i].Z, {v[i].U, v[i].V, v[i + 2].U, v[i + 2].V},
                                 modulated->Texture, v[i].Color});
            }
        } else if (const auto* textured = dynamic_cast<const gui::TextureEffectInstanceBase*>(draw.Instance)) {
            const auto v = VerticesOf<gui::TexturedVertex>(draw);
            for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
                quads.push_back({DrawnQuad::Textured, corners(v, i), v[i].Z, {v[i].U, v[i].V, v[i + 2].U, v[i + 2].V},
                                 textured->Texture});
            }
        }
    }
    return quads;
}

gui::Rect CoveredBy(const std::vector<DrawnQuad>& quads) {
    // Starting from the first quad keeps a default rectangle from widening the result; only an
    // empty list returns that default.
    gui::Rect covered = quads.empty() ? gui::Rect() : quads[0].R;
    for (const DrawnQuad& q : quads) {
        covered = gui::Rect(std::min(covered.Left, q.R.Left), std::min(covered.Top, q.R.Top),
                            std::max(covered.Right, q.R.Right), std::max(covered.Bottom, q.R.Bottom));
    }
    return covered;
}

gui::UVRect ReachedBy(const std::vector<DrawnQuad>& quads) {
    gui::UVRect reached = quads.empty() ? gui::UVRect{} : quads[0].UV;
    for (const DrawnQuad& q : quads) {
        reached = gui::UVRect{std::min(reached.U0, q.UV.U0), std::min(reached.V0, q.UV.V0),
                              std::max(reached.U1, q.UV.U1), std::max(reached.V1, q.UV.V1)};
    }
    return reached;
}

gui::UVRect MagnifiedReach(const gui::UVRect& uv, float textureWidth, float textureHeight) {
    // With U1 = 0.5 on a texture 128 wide, the result is 63/128.
    return gui::UVRect{uv.U0, uv.V0, uv.U1 - 1.0f / textureWidth, uv.V1 - 1.0f / textureHeight};
}

}  // namespace guitest
