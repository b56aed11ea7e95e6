// Resource tables, texture creation, effects, meshes, drawing, debug drawing and cursor slots of
// the Direct3D renderer.

#include "Engine/TextureError.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dTexture/d3dTexture.h"

namespace render::d3dRender {

RenderMeshPtr d3dRenderer::CreateRenderMesh(MeshOwnerProxy* owner) { return Renderer::CreateRenderMesh(owner); }

void d3dRenderer::BindMesh(RenderMesh& mesh) { Renderer::BindMesh(mesh); }

void d3dRenderer::BindMeshStream(RenderMesh& mesh, int stream) { Renderer::BindMeshStream(mesh, stream); }

void d3dRenderer::DrawMeshSubset(RenderMesh& mesh, const geometry::MeshSubset& subset) {
    Renderer::DrawMeshSubset(mesh, subset);
}

void d3dRenderer::DrawBufferedMesh(geometry::Mesh& mesh, const geometry::MeshSubset& subset) {
    Renderer::DrawBufferedMesh(mesh, subset);
}

TextureImplPtr d3dRenderer::CreateTexture(const TextureDesc& description, TextureDataPtr data) {
    d3dTextureImplPtr texture =
        NewTextureImpl(*this, description.Type, description.Usage, data, poly::GetVFS());
    if (!texture)
        return TextureImplPtr();
    texture->Create(description);
    m_textures->Add(texture.get());
    return texture;
}

TextureImplPtr d3dRenderer::LoadTexture(const std::wstring&, TextureDataPtr, poly::PolyContext) {
    throw TextureError{TextureError::E_Fail, TextureError::ReadError};
}

void d3dRenderer::ReloadTexture(TexturePtr texture) { Renderer::ReloadTexture(std::move(texture)); }

void d3dRenderer::ReleaseResource(VertexDeclaration*& declaration) { Renderer::ReleaseResource(declaration); }

bool d3dRenderer::RegisterCursor(int id, const CursorDesc& description) {
    return Renderer::RegisterCursor(id, description);
}

bool d3dRenderer::UnregisterCursor(int id) { return Renderer::UnregisterCursor(id); }

int d3dRenderer::SetCursor(int id) { return Renderer::SetCursor(id); }

bool d3dRenderer::ShowCursor(bool show) { return Renderer::ShowCursor(show); }

void d3dRenderer::SetCursorPosition(int x, int y) { Renderer::SetCursorPosition(x, y); }

bool d3dRenderer::HasCursor() const { return Renderer::HasCursor(); }

void d3dRenderer::AuxDrawTexturedQuad(const math::vec3& centre, const math::vec3& size, const math::vec3& normal,
                                      TexturePtr texture) {
    Renderer::AuxDrawTexturedQuad(centre, size, normal, std::move(texture));
}

void d3dRenderer::AuxDrawMeshColored(MeshPtr mesh, const math::color4& color, float value,
                                     const math::mat4x4& transform) {
    Renderer::AuxDrawMeshColored(std::move(mesh), color, value, transform);
}

void d3dRenderer::AuxDrawGeometryMesh(geometry::Mesh& mesh, const math::color4& color, int cullMode,
                                      const math::mat4x4& transform) {
    Renderer::AuxDrawGeometryMesh(mesh, color, cullMode, transform);
}

void d3dRenderer::AuxDrawLine(const math::vec3& a, const math::vec3& b, const math::color4& color,
                              const math::mat4x4& transform) {
    Renderer::AuxDrawLine(a, b, color, transform);
}

void d3dRenderer::AuxDrawTriangle(const math::vec3& p0, const math::vec3& p1, const math::vec3& p2,
                                  const math::color4& color, const math::mat4x4& transform) {
    Renderer::AuxDrawTriangle(p0, p1, p2, color, transform);
}

void d3dRenderer::AuxDrawLineStrip(const math::vec3* points, int count, const math::color4& color,
                                   const math::mat4x4& transform) {
    Renderer::AuxDrawLineStrip(points, count, color, transform);
}

void d3dRenderer::AuxDrawLines(const math::vec3* points, int count, const math::color4& color,
                               const math::mat4x4& transform) {
    Renderer::AuxDrawLines(points, count, color, transform);
}

void d3dRenderer::AuxDrawPoints(const math::vec3& point, const math::color4& color, const math::mat4x4& transform) {
    Renderer::AuxDrawPoints(point, color, transform);
}

void d3dRenderer::AuxDrawMesh(geometry::Mesh& mesh) { Renderer::AuxDrawMesh(mesh); }

void d3dRenderer::DrawGeometryMesh(geometry::Mesh* mesh, EffectInstance* instance) {
    Renderer::DrawGeometryMesh(mesh, instance);
}

void d3dRenderer::DrawBuffers(geometry::Mesh& mesh, const geometry::MeshSubset& subset) {
    Renderer::DrawBuffers(mesh, subset);
}

void d3dRenderer::CreateVertexDeclaration(VertexDeclaration& declaration) {
    Renderer::CreateVertexDeclaration(declaration);
}

std::int32_t d3dRenderer::SetVertexDeclaration(VertexDeclaration* declaration) {
    return Renderer::SetVertexDeclaration(declaration);
}

InstanceStreamImpl* d3dRenderer::CreateInstanceStream(int bytes) { return Renderer::CreateInstanceStream(bytes); }

void d3dRenderer::ReleaseInstanceStream(InstanceStreamImpl* stream) { Renderer::ReleaseInstanceStream(stream); }

void d3dRenderer::SetInstanceStream(InstanceStreamImpl** stream, int number, int offset) {
    Renderer::SetInstanceStream(stream, number, offset);
}

void d3dRenderer::DrawSoftwareCursor(int id, float x, float y, float time) {
    Renderer::DrawSoftwareCursor(id, x, y, time);
}

void d3dRenderer::ReloadEffects() {}

EffectImplPtr d3dRenderer::LoadEffectImpl(const std::wstring& name) { return Renderer::LoadEffectImpl(name); }

void d3dRenderer::UpdateEffectMacros() {}

void d3dRenderer::DrawMeshWithMaterial(geometry::Mesh&, const Material&, const math::mat4x4&) {}

void d3dRenderer::InitDefaultEffects() {
    m_stateManager.Init(GetDevice());
    CreateDefaultTextures();
    m_fonts.Reset();
    CreateTextDraw();
}

d3d9::IDirect3DBaseTexture9* d3dRenderer::GetBindableTexture(TexturePtr texture) {
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    auto* d3dTexture = dynamic_cast<d3dBaseTextureImpl*>(impl.get());
    return d3dTexture ? d3dTexture->GetApiTexture() : g_nullApiTexture;
}

const d3d9::D3DXMACRO* d3dRenderer::GetEffectMacroArray() const {
    return m_macroArray.empty() ? nullptr : m_macroArray.data();
}

void d3dRenderer::DrawQueuedMeshes() {}

void d3dRenderer::ClearQueuedMeshes() {}

void d3dRenderer::DrawDebugBatch() {}

void d3dRenderer::ResetDebugBatch() {}

void d3dRenderer::LoseEffectsAndMeshes() {}

void d3dRenderer::RestoreEffectsAndMeshes() {}

void d3dRenderer::LoseInstanceStreams() {}

void d3dRenderer::RestoreInstanceStreams() {}

}  // namespace render::d3dRender
