/*
 * Gathers coloured lines, circles, boxes and points into CPU meshes and submits them together in
 * Flush. Each line shape first reserves room, then appends its vertices and an index table shifted
 * to where they begin. When a buffer is full its cursor moves on, so buffers up to the cursor hold
 * the current content and later ones wait for reuse. Init must run before anything is added or
 * flushed, and Reset rewinds the cursors for the next round.
 */
#include "Engine/LineBatch.h"

#include <cmath>

#include "BaseComponents/SystemHelpers.h"
#include "BaseComponents/math/Box.h"
#include "Engine/ColoringEffect.h"
#include "Engine/Renderer.h"

namespace render {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Each pair of indices is one segment of a line list; the last pair, 15 and 0, closes the ring.
constexpr std::uint16_t kCircle16Indices[32] = {0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,
                                                8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 0};
constexpr std::uint16_t kCircle10Indices[20] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 0};
// The first eight indices outline corners 0 to 3, the next eight corners 4 to 7, and the last
// eight join each corner i to i + 4.
constexpr std::uint16_t kBoxIndices[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};

void Empty(geometry::Mesh& mesh) {
    mesh.Vertices.SetCount(0);
    mesh.Indices.Clear();
}

std::uint16_t AppendVertex(geometry::Mesh& mesh, const math::vec3& p, std::uint32_t color) {
    const LineBatch::Vertex v{p.x, p.y, p.z, color};
    return mesh.Vertices.Append(&v);
}

std::unique_ptr<geometry::Mesh> NewBuffer(std::int32_t type, std::int32_t indexCapacity) {
    auto mesh = std::make_unique<geometry::Mesh>(LineBatch::kFVF, type, LineBatch::kVertices);
    mesh->Indices.Reserve(indexCapacity);
    return mesh;
}

}  // namespace

LineBatch::LineBatch() = default;

LineBatch::~LineBatch() = default;

void LineBatch::Init() {
    m_instance = std::make_unique<VertexColoringEffectInstance>();
    m_lines.clear();
    m_points.clear();
    m_lines.push_back(NewBuffer(geometry::PrimitiveLineList, kIndices));
    m_points.push_back(NewBuffer(geometry::PrimitivePointList, 0));
    // Unit circle in the XZ plane. Step 4 of 16 gives a quarter turn, about (0, 0, 1).
    for (int i = 0; i < 16; ++i) {
        const float angle = static_cast<float>(i) * (kTwoPi * 0.0625f);
        m_circle16[i] = math::vec3(std::cos(angle), 0.0f, std::sin(angle));
    }
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi * 0.1f;
        m_circle10[i] = math::vec3(std::cos(angle), 0.0f, std::sin(angle));
    }
    m_line = 0;
    m_point = 0;
}

// Emptying the first buffers is enough: Advance empties a later one on reaching it, and Flush
// never reads past the cursor. The checks allow a call before Init.
void LineBatch::Reset() {
    m_line = 0;
    m_point = 0;
    if (!m_lines.empty()) {
        Empty(*m_lines[0]);
    }
    if (!m_points.empty()) {
        Empty(*m_points[0]);
    }
}

// Flush calls ResetSubset just for the buffer under the cursor, so each earlier one must get its
// call here, as it is left.
std::size_t LineBatch::Advance(std::vector<std::unique_ptr<geometry::Mesh>>& list, std::size_t cursor,
                               std::int32_t type, std::int32_t indexCapacity) {
    list[cursor]->ResetSubset();
    ++cursor;
    if (cursor == list.size()) {
        list.push_back(NewBuffer(type, indexCapacity));
    } else {
        Empty(*list[cursor]);
    }
    return cursor;
}

// A shape's indices refer to a single buffer, so a shape is never split: if either its n vertices
// or its m indices do not fit, all of it goes to the next buffer. That one is not checked again,
// so n and m must fit an empty buffer.
void LineBatch::Reserve(std::int32_t n, std::int32_t m) {
    const geometry::Mesh& current = *m_lines[m_line];
    if (current.Vertices.GetCount() + n <= kVertices && current.Indices.GetCount() + m <= kIndices) {
        return;
    }
    m_line = Advance(m_lines, m_line, geometry::PrimitiveLineList, kIndices);
}

// Copies the table with `first` added to each entry: a line whose vertices start at 40 turns {0,
// 1} into {40, 41}. The data pointer is taken after Resize so that it refers to the grown buffer.
void LineBatch::AppendIndices(geometry::Mesh& mesh, const std::uint16_t* table, std::int32_t count,
                              std::uint16_t first) {
    geometry::IndexBuffer& indices = mesh.Indices;
    const std::int32_t at = indices.GetCount();
    indices.Resize(at + count);
    common::AddSaturated16(indices.GetData() + at, table, first, static_cast<std::size_t>(count));
}

// A closed ring has as many segments as points, hence two indices per point: 16 points take 32.
// `place` maps a unit circle point to its final position.
template <class Place>
void LineBatch::AddRing(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices,
                        std::uint32_t color, Place place) {
    Reserve(count, 2 * count);
    // Fetched after Reserve, which may have moved the cursor to another buffer.
    geometry::Mesh& mesh = *m_lines[m_line];
    const std::uint16_t first = static_cast<std::uint16_t>(mesh.Vertices.GetCount());
    for (std::int32_t i = 0; i < count; ++i) {
        AppendVertex(mesh, place(unit[i]), color);
    }
    AppendIndices(mesh, indices, 2 * count, first);
}

void LineBatch::AddCircle(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices, float radius,
                          std::uint32_t color, const math::vec3& centre) {
    AddRing(count, unit, indices, color, [&](const math::vec3& u) { return centre + u * radius; });
}

// The radius is applied before the matrix, so any scale in the matrix enlarges the circle further.
void LineBatch::AddCircleTransformed(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices,
                                     float radius, std::uint32_t color, const math::mat4x4& transform) {
    AddRing(count, unit, indices, color,
            [&](const math::vec3& u) { return math::TransformCoord(u * radius, transform); });
}

void LineBatch::AddCircle16(float radius, std::uint32_t color, const math::vec3& centre) {
    AddCircle(16, m_circle16, kCircle16Indices, radius, color, centre);
}

void LineBatch::AddCircle16Transformed(float radius, std::uint32_t color, const math::mat4x4& transform) {
    AddCircleTransformed(16, m_circle16, kCircle16Indices, radius, color, transform);
}

void LineBatch::AddCircle10(float radius, std::uint32_t color, const math::vec3& centre) {
    AddCircle(10, m_circle10, kCircle10Indices, radius, color, centre);
}

void LineBatch::AddBox(const math::box& box, float scale, std::uint32_t color, const math::mat4x4& transform) {
    Reserve(8, 24);
    geometry::Mesh& mesh = *m_lines[m_line];
    const math::vec3 c = box.Origin;
    // The scaled size is added on both sides of Origin: a Size of 2 at scale 0.5 reaches 1 each
    // way, at scale 1 it reaches 2.
    const math::vec3 h = box.Size * scale;
    // The corner order must match kBoxIndices: 0 to 3 go round the low-z face, 4 to 7 round the
    // high-z face in the same order.
    const math::vec3 corners[8] = {
        {c.x - h.x, c.y - h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z - h.z},
        {c.x + h.x, c.y - h.y, c.z - h.z}, {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z},
        {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
    };
    const std::uint16_t first = static_cast<std::uint16_t>(mesh.Vertices.GetCount());
    for (const math::vec3& corner : corners) {
        AppendVertex(mesh, math::TransformCoord(corner, transform), color);
    }
    AppendIndices(mesh, kBoxIndices, 24, first);
}

void LineBatch::AddLine(const math::vec3& from, const math::vec3& to, std::uint32_t color) {
    static constexpr std::uint16_t kLine[2] = {0, 1};
    Reserve(2, 2);
    geometry::Mesh& mesh = *m_lines[m_line];
    const std::uint16_t first = AppendVertex(mesh, from, color);
    AppendVertex(mesh, to, color);
    AppendIndices(mesh, kLine, 2, first);
}

// Points have no indices and arrive singly, so a check for a full vertex buffer replaces Reserve.
void LineBatch::AddPoint(const math::vec3& position, std::uint32_t color) {
    if (m_points[m_point]->Vertices.GetCount() >= kVertices) {
        m_point = Advance(m_points, m_point, geometry::PrimitivePointList, 0);
    }
    AppendVertex(*m_points[m_point], position, color);
}

// Nothing is emptied here, so a second Flush without a Reset submits the same shapes again. The
// first buffer of each list is submitted even when nothing was added.
void LineBatch::Flush() {
    // The cursors stay on the last buffers, which Reset empties for the next frame.
    m_lines[m_line]->ResetSubset();
    for (std::size_t i = 0; i <= m_line; ++i) {
        g_renderer->DrawGeometryMesh(m_lines[i].get(), m_instance.get());
    }
    m_points[m_point]->ResetSubset();
    for (std::size_t i = 0; i <= m_point; ++i) {
        g_renderer->DrawGeometryMesh(m_points[i].get(), m_instance.get());
    }
}

}  // namespace render
