#pragma once
// The coloured debug shapes that objects draw over the map in one frame (circles, boxes, lines,
// points), collected into a few large CPU buffers of position + colour vertices and handed to
// the renderer as one draw per buffer, all with one vertex-colouring instance.

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"

namespace math {
struct box;
}

namespace render {

class VertexColoringEffectInstance;

class LineBatch {
public:
    static constexpr std::uint32_t kFVF = 0x42;  // position and a 0xAARRGGBB colour, 16 bytes
    static constexpr std::int32_t kVertices = 4096;
    static constexpr std::int32_t kIndices = 8192;

    struct Vertex {
        float x, y, z;
        std::uint32_t color;
    };

    LineBatch();
    ~LineBatch();
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    // The instance, one line and one point buffer, the unit circles.
    void Init();
    // Back to the first buffers, emptied; later buffers keep their storage until reached again.
    void Reset();
    // Moves to the next line buffer unless the current one takes n more vertices and m more
    // indices.
    void Reserve(std::int32_t n, std::int32_t m);

    // A circle of `count` points from a unit table with the table of its line indices.
    void AddCircle(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices, float radius,
                   std::uint32_t color, const math::vec3& centre);
    void AddCircleTransformed(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices,
                              float radius, std::uint32_t color, const math::mat4x4& transform);
    void AddCircle16(float radius, std::uint32_t color, const math::vec3& centre);
    void AddCircle16Transformed(float radius, std::uint32_t color, const math::mat4x4& transform);
    void AddCircle10(float radius, std::uint32_t color, const math::vec3& centre);
    // The box's 12 edges, its half extents times `scale`, transformed.
    void AddBox(const math::box& box, float scale, std::uint32_t color, const math::mat4x4& transform);
    void AddLine(const math::vec3& from, const math::vec3& to, std::uint32_t color);
    void AddPoint(const math::vec3& position, std::uint32_t color);

    // Hands every buffer filled this frame to the renderer (empty ones too).
    void Flush();

    const std::vector<std::unique_ptr<geometry::Mesh>>& GetLineBuffers() const { return m_lines; }
    const std::vector<std::unique_ptr<geometry::Mesh>>& GetPointBuffers() const { return m_points; }
    std::size_t GetCurrentLineBuffer() const { return m_line; }
    std::size_t GetCurrentPointBuffer() const { return m_point; }
    const math::vec3* GetCircle16() const { return m_circle16; }
    const math::vec3* GetCircle10() const { return m_circle10; }
    VertexColoringEffectInstance* GetInstance() const { return m_instance.get(); }

private:
    // Moves the cursor to the next buffer of the list, emptied, or to a new one.
    static std::size_t Advance(std::vector<std::unique_ptr<geometry::Mesh>>& list, std::size_t cursor,
                               std::int32_t type, std::int32_t indexCapacity);
    void AppendIndices(geometry::Mesh& mesh, const std::uint16_t* table, std::int32_t count, std::uint16_t first);
    // `count` vertices placed from the unit points, linked by the index table.
    template <class Place>
    void AddRing(std::int32_t count, const math::vec3* unit, const std::uint16_t* indices, std::uint32_t color,
                 Place place);

    std::vector<std::unique_ptr<geometry::Mesh>> m_lines;
    std::vector<std::unique_ptr<geometry::Mesh>> m_points;
    math::vec3 m_circle16[16];
    math::vec3 m_circle10[10];
    std::size_t m_line = 0;
    std::size_t m_point = 0;
    std::unique_ptr<VertexColoringEffectInstance> m_instance;
};

}  // namespace render
