#include "GUI/Buffer.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "Engine/Renderer.h"

namespace gui {

Buffer::Buffer(std::uint32_t format, std::int32_t vertexSize, std::int32_t primitiveType)
    : m_format(format), m_vertexSize(vertexSize) {
    m_subset.Type = primitiveType;
    m_mesh = render::g_renderer->CreateRenderMesh(this);
    m_mesh->Create();
}

Buffer::~Buffer() {
    if (m_vertexWrite) {
        m_mesh->UnlockVertices();
    }
    if (m_indexWrite) {
        m_mesh->UnlockIndices();
    }
}

render::MeshDesc Buffer::GetMeshDesc() {
    return render::MeshDesc{m_format, m_vertexSize, kVertexCapacity, kIndexCapacity, m_subset.Type,
                            render::MeshDynamic};
}

bool Buffer::CanAppend(const render::EffectInstance& instance, std::uint32_t format, std::int32_t primitiveType) const {
    return format == m_format && primitiveType == m_subset.Type && (!m_instance || m_instance->SameEffect(instance));
}

bool Buffer::HasRoom(std::int32_t vertices, std::int32_t indices) const {
    return m_subset.VertexCount + vertices < kVertexCapacity && m_indexCount + indices < kIndexCapacity;
}

void* Buffer::LockVertices() {
    if (!m_vertexWrite) {
        m_vertexWrite = static_cast<std::uint8_t*>(m_mesh->LockVertices(0, 0).Data) +
                        static_cast<std::ptrdiff_t>(m_subset.VertexCount) * m_vertexSize;
    }
    return m_vertexWrite;
}

void* Buffer::AllocVertices(std::int32_t count) {
    if (count < 0 || m_subset.VertexCount + count > kVertexCapacity) {
        throw common::failure(COMMON_HERE, L"gui::Buffer: vertices past the run's capacity");
    }
    std::uint8_t* at = static_cast<std::uint8_t*>(LockVertices());
    m_vertexWrite = at + static_cast<std::ptrdiff_t>(count) * m_vertexSize;
    m_subset.VertexCount += count;
    return at;
}

std::uint16_t* Buffer::AllocIndices(std::int32_t count) {
    if (count < 0 || m_indexCount + count > kIndexCapacity) {
        throw common::failure(COMMON_HERE, L"gui::Buffer: indices past the run's capacity");
    }
    if (!m_indexWrite) {
        m_indexWrite = m_mesh->LockIndices(0, 0).Data + m_indexCount;
    }
    std::uint16_t* at = m_indexWrite;
    m_indexWrite += count;
    m_indexCount += count;
    return at;
}

void Buffer::AddQuadIndices(std::int32_t first) {
    std::uint16_t* at = AllocIndices(6);
    const auto base = static_cast<std::uint16_t>(first);
    const std::uint16_t quad[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                   std::uint16_t(base + 2), std::uint16_t(base + 3), base};
    std::copy(quad, quad + 6, at);
}

void Buffer::Flush() {
    if (!m_instance) {
        return;
    }
    if (m_vertexWrite) {
        m_mesh->UnlockVertices();
        m_vertexWrite = nullptr;
    }
    if (m_indexWrite) {
        m_mesh->UnlockIndices();
        m_indexWrite = nullptr;
    }
    if (m_subset.VertexCount > 0) {
        m_subset.StartIndex = 0;
        m_subset.StartVertex = 0;
        m_subset.PrimitiveCount = geometry::MeshSubset::PrimitiveCountFor(m_subset.Type, m_indexCount);
        render::g_renderer->QueueMesh(m_mesh, &m_subset, m_instance);
    }
    m_subset.VertexCount = 0;
    m_subset.PrimitiveCount = 0;
    m_indexCount = 0;
    m_instance = nullptr;
}

}  // namespace gui
