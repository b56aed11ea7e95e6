// Resource tables, texture creation, effects, meshes, drawing, debug drawing and cursor slots of
// the Direct3D renderer.

#include <algorithm>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/MsgBox.h"
#include "BaseComponents/Trace.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/AuxBatch.h"
#include "Engine/ColoringEffect.h"
#include "Engine/DrawQueue.h"
#include "Engine/GeometryMeshProxy.h"
#include "Engine/TextureError.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dRenderer/d3dCursorSet.h"
#include "Engine/d3dRenderer/d3dEffect.h"
#include "Engine/d3dRenderer/d3dInstStream.h"
#include "Engine/d3dRenderer/d3dMesh.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dRenderer/d3dVertexDeclaration.h"
#include "Engine/d3dTexture/d3dTexture.h"
#include "Engine/Material.h"
#include "Platform/d3d9/ShaderCount.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

constexpr int kCreateRenderMeshLine = 669;
constexpr int kDefaultEffectsLine = 1105;

// Counts that would reach the device negative, or nothing to draw.
bool Drawable(const geometry::MeshSubset& subset) {
    // Only the primitive count has to be above zero. A vertex count of 0 passes, because the draws
    // without indices do not read that field.
    return subset.PrimitiveCount > 0 && subset.StartVertex >= 0 && subset.StartIndex >= 0 && subset.VertexCount >= 0;
}

// The current drawing state with the filled primitives' own cull mode, and alpha blending
// exactly when the colour is translucent; the global state is left as it is.
AuxDrawKey FilledDrawKey(const math::mat4x4& transform, const math::color4& color, std::int32_t cullMode) {
    AuxDrawKey key(transform, color);
    // The cut lies just below 1, so that a nearly opaque colour is not blended: an alpha of 0.5
    // turns blending on, while 0.995 and 1.0 leave it off.
    key.A = color.a < 0.99f;
    key.Mode = cullMode;
    return key;
}

}  // namespace

// ---- Textures ----------------------------------------------------------------------------

TextureImplPtr d3dRenderer::CreateTexture(const TextureDesc& description, TextureDataPtr data) {
    d3dTextureImplPtr texture =
        NewTextureImpl(*this, description.Type, description.Usage, data, poly::GetVFS());
    // An empty result means that there is no implementation for this type and usage; nothing has
    // been registered or counted then.
    if (!texture)
        return TextureImplPtr();
    // Registered and counted only after creation has succeeded, so a throw leaves neither a broken
    // entry in the table nor a wrong count.
    texture->Create(description);
    m_textures->Add(texture.get());
    ++m_made.textures;
    return texture;
}

TextureImplPtr d3dRenderer::LoadTexture(const std::wstring& name, TextureDataPtr data, poly::PolyContext folder) {
    try {
        const poly::PolyPath path(name);
        // The lookup uses the path as the folder resolves it, not the bare name. A texture already
        // in the table is shared through a new counted pointer, without reading the file and
        // without adding to the count of textures made.
        if (auto* known = dynamic_cast<_TextureImpl*>(m_textures->Find(folder->GetFilePath(path))))
            return TextureImplPtr(known);
        const poly::PolyBuf file = folder.ReadFile(path);
        // The texture type comes from the DDS data itself, so the file has to be read before the
        // implementation can be chosen. The static usage set here is also what ReloadTexture asks
        // for before it remakes a texture.
        d3dTextureImplPtr texture = NewTextureImpl(*this, GetDdsTextureType(file), UsageStatic, data, folder);
        if (!texture)
            throw TextureError{TextureError::E_Fail, TextureError::ReadError};
        texture->CreateFromImage(file);
        m_textures->Add(texture.get());
        ++m_made.textures;
        return texture;
    } catch (const TextureError&) {
        // This handler must stay ahead of the general one, which would otherwise replace the
        // error's own code with the general read error.
        throw;
    } catch (...) {
        // File and decoding failures of every kind reach the texture's owner as one error.
        throw TextureError{TextureError::E_Fail, TextureError::ReadError};
    }
}

void d3dRenderer::ReloadTexture(TexturePtr texture) {
    if (!texture || !texture->Data)
        return;
    // An implementation of any usage other than static is left alone, since its contents do not
    // come from the file.
    const TextureImplPtr impl = texture->GetImpl();
    if (impl && impl->GetDescription().Usage != UsageStatic)
        return;
    // The file is read before the implementation is touched, so a failed read throws with the old
    // image still in place.
    const poly::PolyBuf file = poly::GetVFS().ReadFile(poly::PolyPath(texture->Data->GetName()));
    if (impl) {
        impl->CreateFromImage(file);
        // Remade in place: a caster's alpha test may cut otherwise now.
        m_shadow.ForgetDrawnMap();
    }
}

// A null texture, one without an implementation and one of another class all give
// g_nullApiTexture, so callers pass the result straight to the state manager without a test. The
// pointer carries no reference of its own.
d3d9::IDirect3DBaseTexture9* d3dRenderer::GetBindableTexture(TexturePtr texture) {
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    auto* d3dTexture = dynamic_cast<d3dBaseTextureImpl*>(impl.get());
    return d3dTexture ? d3dTexture->GetApiTexture() : g_nullApiTexture;
}

// ---- Effects -----------------------------------------------------------------------------

EffectImplPtr d3dRenderer::LoadEffectImpl(const std::wstring& name) {
    // The caller gives the name without its extension, and the full path is the key in the effect
    // table: "water" is looked up and loaded as "water.fx".
    const std::wstring path = name + L".fx";
    if (auto* known = dynamic_cast<d3dEffect*>(m_effects->Find(path))) {
        // A kept effect that nobody else holds is handed out as a fresh load would make it.
        if (known->RefCount() == 1 && !known->IsPristine() && KeepsEffect(known))
            known->RestoreDefaults();
        known->MarkHandedOut();
        return EffectImplPtr(known);
    }
    // The effect enters the table only after it has loaded, so a failed load throws and leaves no
    // entry behind. The reference added to m_keptEffects keeps it alive after its users drop it,
    // so that a later request need not compile it again.
    common::counted_ptr<d3dEffect> effect(new d3dEffect(*this));
    effect->Load(path);
    m_effects->Add(effect.get());
    ++m_made.effects;
    effect->SetStateManager(&m_stateManager);
    m_keptEffects.emplace_back(effect);
    return effect;
}

void d3dRenderer::RestoreIdleEffects() {
    // The loop must go by reference. A copied pointer would raise the count to 2, and the test for
    // 1, which means that only this list holds the effect, would not succeed.
    for (const EffectImplPtr& kept : m_keptEffects) {
        auto* effect = static_cast<d3dEffect*>(kept.get());
        if (effect->RefCount() == 1 && !effect->IsPristine())
            effect->RestoreDefaults();
    }
}

// Tells whose reference a count of 1 is. Once the kept list has been cleared, an effect with one
// reference belongs to an outside user, and restoring its defaults would wipe values that user has
// set.
bool d3dRenderer::KeepsEffect(const EffectImpl* effect) const {
    return std::any_of(m_keptEffects.begin(), m_keptEffects.end(),
                       [effect](const EffectImplPtr& kept) { return kept.get() == effect; });
}

void d3dRenderer::SetDrawObserver(std::function<void(BasicEffect*)> observer) {
    // The observer is not stored here. Without a draw queue it is dropped, so it has to be set
    // after InitDefaultEffects has made the queue.
    if (m_drawQueue)
        m_drawQueue->SetEffectObserver(std::move(observer));
}

d3dRenderer::Creations d3dRenderer::GetCreations() const {
    // Shaders are counted outside the renderer, so their number is filled into the copy at the
    // time of asking.
    Creations made = m_made;
    made.shaders = d3d9::CompiledShaderCount();
    return made;
}

void d3dRenderer::ReloadEffects() {
    // Reloaded in place: the shadow map's effects may draw otherwise now.
    m_shadow.ForgetDrawnMap();
    // References to all the effects are gathered before the kept list is cleared, as an idle
    // effect held only by that list would be destroyed otherwise. It also means that loading does
    // not run while the table is being walked.
    std::vector<EffectImplPtr> effects;
    m_effects->ForEach([&effects](BasicManagedResource* resource) {
        if (auto* effect = dynamic_cast<d3dEffect*>(resource))
            effects.emplace_back(effect);
    });
    m_keptEffects.clear();
    for (const EffectImplPtr& impl : effects) {
        auto* effect = static_cast<d3dEffect*>(impl.get());
        try {
            effect->Load(effect->GetName());
        } catch (const common::exception& e) {
            // The effect keeps what it had; the others still reload.
            debug::WriteLogLine(e.GetMessage());
        }
        effect->SetStateManager(&m_stateManager);
        // One that failed keeps its compile of other macros: it goes when its users drop it.
        if (effect->GetCompiledMacros() == m_macroKey)
            m_keptEffects.push_back(impl);
    }
}

void d3dRenderer::UpdateEffectMacros() {
    // The array goes first because its entries point into the strings cleared next. A pointer
    // obtained earlier from GetEffectMacroArray is no longer valid after this call.
    m_macroArray.clear();
    m_macroStrings.clear();
    std::string key;
    // Names and values first: the array points into them.
    m_macroStrings.reserve(m_macros.size() * 2);
    // Names land at even places and values at odd ones. The key writes the length before each
    // text: A=12 gives "1:A2:12" and A1=2 gives "2:A11:2", where plain joining would give "A12"
    // for both.
    for (const EffectMacro& macro : m_macros) {
        m_macroStrings.push_back(common::WideToNarrow(macro.first, common::CodePageUtf8));
        m_macroStrings.push_back(common::WideToNarrow(macro.second, common::CodePageUtf8));
        // Lengths first, so that no two lists of names and values give one key.
        for (std::size_t i = m_macroStrings.size() - 2; i < m_macroStrings.size(); ++i)
            key += std::to_string(m_macroStrings[i].size()) + ':' + m_macroStrings[i];
    }
    // An unchanged key leaves the kept effects alone, so setting the same macros again costs no
    // recompilation.
    if (key != m_macroKey) {
        // Effects compiled with other macros are not handed out again once their users drop them.
        m_keptEffects.clear();
        m_macroKey = std::move(key);
    }
    // With no macros the array stays empty, without even its end mark, and GetEffectMacroArray
    // then returns null.
    if (m_macros.empty())
        return;
    for (std::size_t i = 0; i < m_macros.size(); ++i) {
        // Macro i has its name at 2i and its value at 2i + 1, so macro 1 uses strings 2 and 3. The
        // strings no longer move at this point, which is what lets the array hold their addresses.
        const std::string& value = m_macroStrings[2 * i + 1];
        m_macroArray.push_back({m_macroStrings[2 * i].c_str(), m_macros[i].second.empty() ? nullptr : value.c_str()});
    }
    // D3DX is given no count and reads the list up to this null pair, so it must come last.
    m_macroArray.push_back({nullptr, nullptr});
}

const d3d9::D3DXMACRO* d3dRenderer::GetEffectMacroArray() const {
    return m_macroArray.empty() ? nullptr : m_macroArray.data();
}

void d3dRenderer::InitDefaultEffects() {
    // May run more than once: the queue, the batch and the stream pool are made only if missing,
    // while the state manager, default textures, fonts and colouring effect are set up anew each
    // time. Debug drawing and instance streams depend on the parts made here.
    if (!m_drawQueue)
        m_drawQueue = MakePart<DrawQueue>();
    SetMeshRenderQueue(m_drawQueue.get());
    if (!m_auxBatch)
        m_auxBatch = MakePart<AuxBatch>();
    if (!m_instanceStreams)
        m_instanceStreams = MakePart<InstanceStreamPool>();
    m_stateManager.Init(GetDevice());
    CreateDefaultTextures();
    m_fonts.Reset();
    CreateTextDraw();
    try {
        m_debugColorInstance = MakePart<ColoringEffectInstance>();
        m_debugColorEffect = m_debugColorInstance->GetEffect();
    } catch (...) {
        // Whatever the failure (a missing file, a missing parameter, an API text), the renderer
        // cannot draw its debug geometry without the effect.
        debug::trace(L"can't load coloring effect");
        // Both are cleared together, since the instance may have been made before the failure.
        // AuxDrawMeshColored tests the one and DrawDebugBatch the other, and both then draw
        // nothing.
        m_debugColorInstance.reset();
        m_debugColorEffect.reset();
        common::msgbox(L"Coloring effect not found", L"", common::msgbox::TaskModal | common::msgbox::IconInformation);
        throw common::failure(RendererSource(kDefaultEffectsLine), L"Error Initialization Default Effects");
    }
}

// ---- Meshes ------------------------------------------------------------------------------

RenderMeshPtr d3dRenderer::CreateRenderMesh(MeshOwnerProxy* owner) {
    // Any failure while the mesh is built, not just a lack of memory, reaches the caller as this
    // one error.
    try {
        return RenderMeshPtr(new d3dMesh(*this, owner));
    } catch (...) {
        throw common::failure(RendererSource(kCreateRenderMeshLine), L"RenderMesh:: Allocation failed ");
    }
}

void d3dRenderer::BindMesh(RenderMesh& mesh) {
    // Sets the vertex format and stream 0 that DrawMeshSubset later reads, so it has to come
    // before that call. A mesh of another class is passed over and the earlier bindings stay.
    if (auto* m = dynamic_cast<d3dMesh*>(&mesh)) {
        m_stateManager.SetFVF(m->GetFVF());
        BindStream(*m, 0);
    }
}

void d3dRenderer::BindMeshStream(RenderMesh& mesh, int stream) {
    if (auto* m = dynamic_cast<d3dMesh*>(&mesh))
        BindStream(*m, stream);
}

void d3dRenderer::BindStream(const d3dMesh& mesh, int stream) {
    // A negative stride is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295.
    m_stateManager.SetStreamSource(static_cast<UINT>(stream), mesh.GetVertexBuffer(), 0,
                                   static_cast<UINT>(std::max(mesh.GetStride(), 0)));
    // The limit of 2 indices is the one by which DrawMeshSubset chooses an indexed draw, and the
    // two must agree. Below it the earlier index buffer stays bound, but the draw does not read
    // it.
    if (mesh.GetIndexCount() >= 2)
        m_stateManager.SetIndices(mesh.GetIndexBuffer());
}

void d3dRenderer::DrawMeshSubset(RenderMesh& mesh, const geometry::MeshSubset& subset) {
    // A type of 0 stands for a primitive that has no Direct3D counterpart; such a subset is
    // skipped like one with bad counts.
    const D3DPRIMITIVETYPE type = ToD3DPrimitiveType(subset.Type);
    if (!Drawable(subset) || type == 0)
        return;
    // Draws from whatever buffers are bound; the mesh is asked only for its counts, so it must
    // have been bound beforehand. Fewer than 2 indices means a draw straight from the vertices,
    // and fewer than 2 vertices means no draw at all.
    if (mesh.GetIndexCount() < 2) {
        if (mesh.GetVertexCount() < 2)
            return;
        CommitActiveEffect();
        m_device->DrawPrimitive(type, static_cast<UINT>(subset.StartVertex), static_cast<UINT>(subset.PrimitiveCount));
    } else {
        CommitActiveEffect();
        // StartVertex is passed as the base that the device adds to every index: with a
        // StartVertex of 100, an index of 3 reads vertex 103. The vertex range therefore starts at
        // 0, counted from that base.
        m_device->DrawIndexedPrimitive(type, subset.StartVertex, 0, static_cast<UINT>(subset.VertexCount),
                                       static_cast<UINT>(subset.StartIndex), static_cast<UINT>(subset.PrimitiveCount));
    }
}

void d3dRenderer::DrawMeshInstances(RenderMesh& mesh, const geometry::MeshSubset& subset, InstanceStreamImpl* stream,
                                    int offset, int stride, int count) {
    auto* instances = dynamic_cast<d3dInstanceStream*>(stream);
    // A stream of another class, or an offset, stride or count that makes no sense as unsigned, is
    // refused before any device state changes.
    if (!instances || count <= 0 || offset < 0 || stride < 0)
        return;
    // The buffer may still be locked from being filled, and a locked vertex buffer cannot be drawn
    // from.
    instances->Unlock();
    if (mesh.GetIndexCount() >= 2) {
        // Stream 1 advances once per instance: every instance reads its own record.
        m_stateManager.SetStreamSource(1, instances->GetBuffer(), static_cast<UINT>(offset), static_cast<UINT>(stride));
        m_device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
        DrawMeshSubsetInstances(mesh, subset, count);
        // Back to the ordinary frequency, or later draws that use stream 1 would go on stepping
        // through it by instance instead of by vertex.
        m_device->SetStreamSourceFreq(1, 1);
        return;
    }
    // Instancing needs indices: without them each instance is a draw of its own, its record read
    // by every vertex through a stride of 0.
    for (int k = 0; k < count; ++k) {
        // With an offset of 64 and a stride of 48, instance 2 reads its record at byte 160.
        m_stateManager.SetStreamSource(1, instances->GetBuffer(), static_cast<UINT>(offset + k * stride), 0);
        DrawMeshSubset(mesh, subset);
    }
}

bool d3dRenderer::DrawMeshSubsetInstances(RenderMesh& mesh, const geometry::MeshSubset& subset, int count) {
    // Instancing through stream frequencies works only with indexed draws, so a mesh without
    // indices is refused and the caller can tell by the result.
    if (mesh.GetIndexCount() < 2 || count <= 0)
        return false;
    // Stream 0 carries the geometry and is repeated count times. The frequency goes back to 1 even
    // if the subset was refused, and the result of true says that the instanced path was taken,
    // not that something was drawn.
    m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | static_cast<UINT>(count));
    DrawMeshSubset(mesh, subset);
    m_device->SetStreamSourceFreq(0, 1);
    return true;
}

void d3dRenderer::DrawBufferedMesh(geometry::Mesh& mesh, const geometry::MeshSubset& subset) {
    if (mesh.Vertices.GetCount() <= 0)
        return;
    m_stateManager.SetFVF(mesh.Vertices.GetFVF());
    DrawBuffers(mesh, subset);
}

// Draws from memory instead of device buffers. The caller sets the vertex format first, as
// DrawBufferedMesh does.
void d3dRenderer::DrawBuffers(geometry::Mesh& mesh, const geometry::MeshSubset& subset) {
    const D3DPRIMITIVETYPE type = ToD3DPrimitiveType(subset.Type);
    const std::int32_t vertices = mesh.Vertices.GetCount();
    const std::int32_t indices = mesh.Indices.GetCount();
    const UINT stride = static_cast<UINT>(mesh.Vertices.GetStride());
    if (!Drawable(subset) || type == 0)
        return;
    // The device reads the mesh's own memory: no draw reaches past what it holds.
    if (indices < 2) {
        if (vertices < 2)
            return;
        // The subset may ask for more primitives than the vertices can form, so the smaller number
        // wins.
        const std::int32_t primitives =
            std::min(subset.PrimitiveCount, geometry::MeshSubset::PrimitiveCountFor(subset.Type, vertices));
        if (primitives <= 0)
            return;
        CommitActiveEffect();
        m_device->DrawPrimitiveUP(type, static_cast<UINT>(primitives), mesh.Vertices.GetData(), stride);
    } else {
        // The vertex range is cut at the end of the mesh: with 100 vertices, a start of 90 and a
        // count of 20, 10 remain. A start at or past the end gives 0 or less and is refused below,
        // before the cast to unsigned.
        const std::int32_t count = std::min(subset.VertexCount, vertices - subset.StartVertex);
        const std::int32_t primitives =
            std::min(subset.PrimitiveCount, geometry::MeshSubset::PrimitiveCountFor(subset.Type, indices));
        if (count <= 0 || primitives <= 0)
            return;
        // Comes after all the checks, so a refused subset commits nothing, and right before the
        // draw, so that the draw sees the effect's latest values.
        CommitActiveEffect();
        m_device->DrawIndexedPrimitiveUP(type, static_cast<UINT>(subset.StartVertex), static_cast<UINT>(count),
                                         static_cast<UINT>(primitives), mesh.Indices.GetData(), D3DFMT_INDEX16,
                                         mesh.Vertices.GetData(), stride);
    }
    // Draws from user memory leave stream 0, and for indexed draws the index buffer, unset on the
    // device. Without this the state manager would believe its old record and could skip a bind
    // that the next buffered draw needs.
    m_stateManager.ForgetStreamZeroAndIndices();
}

void d3dRenderer::DrawGeometryMesh(geometry::Mesh* mesh, EffectInstance* instance) {
    // The mesh is wrapped in a proxy because the queue takes a MeshPtr. Nothing is drawn until the
    // queue is rendered.
    if (mesh)
        QueueMesh(MeshPtr(new GeometryMeshProxy(mesh)), &mesh->Subset, instance);
}

// The whole mesh from its own memory, by its primitive type.
void d3dRenderer::AuxDrawMesh(geometry::Mesh& mesh) {
    const std::int32_t n = mesh.Vertices.GetCount();
    const std::int32_t i = mesh.Indices.GetCount();
    const UINT stride = static_cast<UINT>(mesh.Vertices.GetStride());
    // Indices are used when there are enough for one primitive, otherwise the vertices are taken
    // in order. A list of 8 indices gives 8 / 3 = 2 triangles with 2 indices left over, and a
    // strip of 5 vertices gives 4 lines. Points are drawn without indices.
    std::int32_t primitives = 0;
    bool indexed = false;
    switch (mesh.Type) {
        case geometry::PrimitivePointList:
            primitives = n;
            break;
        case geometry::PrimitiveLineStrip:
            indexed = i >= 2;
            primitives = indexed ? i - 1 : n - 1;
            break;
        case geometry::PrimitiveLineList:
            indexed = i >= 2;
            primitives = indexed ? i / 2 : n / 2;
            break;
        case geometry::PrimitiveTriangleList:
            indexed = i >= 3;
            primitives = indexed ? i / 3 : n / 3;
            break;
        default:
            // Other primitive types leave here, before any device state is touched.
            return;
    }
    // Also catches the line strip of an empty mesh, whose count comes out as 0 - 1 = -1.
    if (primitives <= 0)
        return;
    m_stateManager.SetFVF(mesh.Vertices.GetFVF());
    CommitActiveEffect();
    const D3DPRIMITIVETYPE type = ToD3DPrimitiveType(mesh.Type);
    if (indexed) {
        // The whole mesh is in play, so the vertex range runs from 0 over all n vertices.
        m_device->DrawIndexedPrimitiveUP(type, 0, static_cast<UINT>(n), static_cast<UINT>(primitives),
                                         mesh.Indices.GetData(), D3DFMT_INDEX16, mesh.Vertices.GetData(), stride);
    } else {
        m_device->DrawPrimitiveUP(type, static_cast<UINT>(primitives), mesh.Vertices.GetData(), stride);
    }
    m_stateManager.ForgetStreamZeroAndIndices();
}

void d3dRenderer::DrawMeshWithMaterial(geometry::Mesh& mesh, const Material& material, const math::mat4x4& world) {
    auto color = [](const ColorValue& c) { return D3DCOLORVALUE{c.R, c.G, c.B, c.A}; };
    // The braces fill the Direct3D structure by position: diffuse, ambient, specular, emissive,
    // power. The order here must stay as it is.
    const D3DMATERIAL9 api{color(material.Diffuse), color(material.Ambient), color(material.Specular),
                           color(material.Emissive), material.Power};
    // A fixed-function draw: no shader an effect left bound may take part.
    m_stateManager.SetVertexShader(nullptr);
    m_stateManager.SetPixelShader(nullptr);
    m_stateManager.SetMaterial(&api);
    m_stateManager.SetTexture(0, GetBindableTexture(material.Texture));
    m_stateManager.SetRenderState(D3DRS_LIGHTING, FALSE);
    m_stateManager.SetRenderState(D3DRS_AMBIENT, 0x80808080u);
    // The matrix is passed by cast, so mat4x4 must keep the memory layout of D3DMATRIX. Only the
    // world transform is set; view and projection are those already on the device.
    m_stateManager.SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
    AuxDrawMesh(mesh);
    // Unbinds the texture so that it does not show up in a later draw. The lighting, ambient and
    // world settings stay as they were set above.
    m_stateManager.SetTexture(0, nullptr);
}

void d3dRenderer::DrawQueuedMeshes() {
    // In the shadow pass the queue is rendered directly. Outside it DrawQueueWithGroundLayer is
    // tried first, and a true result means that the plain render is skipped.
    if (m_drawQueue && (m_shadow.InShadowPass || !DrawQueueWithGroundLayer()))
        m_drawQueue->Render();
}

void d3dRenderer::ClearQueuedMeshes() {
    // The queue is emptied before the colour instances are destroyed, because it holds plain
    // pointers to them.
    if (m_drawQueue)
        m_drawQueue->Reset();
    m_frameColorInstances.clear();
}

void d3dRenderer::LoseEffectsAndMeshes() {
    // Runs before the device is reset. Direct3D 9 refuses a reset while resources in the default
    // pool exist, so effects are told to let go and dynamic meshes give up their buffers; meshes
    // of other kinds are left alone.
    m_effects->ForEach([](BasicManagedResource* resource) {
        if (auto* effect = dynamic_cast<d3dEffect*>(resource))
            effect->OnLostDevice();
    });
    m_meshes->ForEach([](BasicManagedResource* resource) {
        auto* mesh = dynamic_cast<d3dMesh*>(resource);
        if (mesh && mesh->GetKind() == MeshDynamic)
            mesh->ReleaseBuffers();
    });
}

void d3dRenderer::RestoreEffectsAndMeshes() {
    // The counterpart of LoseEffectsAndMeshes, to be called once the device has been reset. It
    // picks meshes by the same test, so those that lost their buffers are the ones that get them
    // back.
    m_effects->ForEach([](BasicManagedResource* resource) {
        if (auto* effect = dynamic_cast<d3dEffect*>(resource))
            effect->OnResetDevice();
    });
    m_meshes->ForEach([](BasicManagedResource* resource) {
        auto* mesh = dynamic_cast<d3dMesh*>(resource);
        if (mesh && mesh->GetKind() == MeshDynamic)
            mesh->Recreate();
    });
}

// ---- Vertex declarations and instance streams --------------------------------------------

void d3dRenderer::CreateVertexDeclaration(VertexDeclaration& declaration) {
    // A declaration that is created again first releases the handle it holds, which would
    // otherwise be overwritten and leak.
    if (declaration.Handle)
        d3dVertexDeclaration::Release(declaration);
    d3dVertexDeclaration::Create(GetDevice(), declaration);
}

std::int32_t d3dRenderer::SetVertexDeclaration(VertexDeclaration* declaration) {
    return m_stateManager.SetVertexDeclaration(d3dVertexDeclaration::ApiDeclaration(declaration));
}

void d3dRenderer::ReleaseResource(VertexDeclaration*& declaration) {
    // The caller's pointer is left as it is, although it is passed by reference.
    if (declaration)
        d3dVertexDeclaration::Release(*declaration);
}

InstanceStreamImpl* d3dRenderer::CreateInstanceStream(int bytes) {
    // Needs the pool that InitDefaultEffects makes. Releasing a stream, by contrast, tolerates a
    // missing pool.
    return m_instanceStreams->Acquire(GetDevice(), bytes);
}

void d3dRenderer::ReleaseInstanceStream(InstanceStreamImpl* stream) {
    if (m_instanceStreams)
        m_instanceStreams->Release(stream);
}

void d3dRenderer::SetInstanceStream(InstanceStreamImpl** stream, int number, int offset) {
    // A null address, a null stream and a stream of another class all end up as null here and are
    // passed over together.
    auto* instances = stream ? dynamic_cast<d3dInstanceStream*>(*stream) : nullptr;
    if (!instances || offset < 0)
        return;
    instances->Unlock();
    // With a stride of 0 the device does not advance through the stream, so every vertex of the
    // draw reads the one record at this offset.
    m_stateManager.SetStreamSource(static_cast<UINT>(number), instances->GetBuffer(), static_cast<UINT>(offset), 0);
}

void d3dRenderer::LoseInstanceStreams() {
    // Pairs with RestoreInstanceStreams around a device reset. Either call may come before the
    // pool exists.
    if (m_instanceStreams)
        m_instanceStreams->OnDeviceLost();
}

void d3dRenderer::RestoreInstanceStreams() {
    if (m_instanceStreams)
        m_instanceStreams->OnDeviceReset(GetDevice());
}

// ---- Debug drawing -----------------------------------------------------------------------

void d3dRenderer::AuxDrawLine(const math::vec3& a, const math::vec3& b, const math::color4& color,
                              const math::mat4x4& transform) {
    // Lines, points and triangles are only gathered here and reach the device in DrawDebugBatch.
    // The batch must exist, so InitDefaultEffects has to have run. The key carries transform and
    // colour, so shapes with different ones can share the batch.
    m_auxBatch->AddLine(a, b, AuxDrawKey(transform, color));
}

void d3dRenderer::AuxDrawLines(const math::vec3* points, int count, const math::color4& color,
                               const math::mat4x4& transform) {
    m_auxBatch->AddLineList(points, count, AuxDrawKey(transform, color));
}

void d3dRenderer::AuxDrawLineStrip(const math::vec3* points, int count, const math::color4& color,
                                   const math::mat4x4& transform) {
    m_auxBatch->AddLineStrip(points, count, AuxDrawKey(transform, color));
}

void d3dRenderer::AuxDrawPoints(const math::vec3& point, const math::color4& color, const math::mat4x4& transform) {
    m_auxBatch->AddPoints(&point, 1, AuxDrawKey(transform, color));
}

void d3dRenderer::AuxDrawTriangle(const math::vec3& p0, const math::vec3& p1, const math::vec3& p2,
                                  const math::color4& color, const math::mat4x4& transform) {
    // Filled shapes go through FilledDrawKey, which sets blending and culling for this entry
    // alone; lines and points use the key as it is built.
    m_auxBatch->AddTriangle(p0, p1, p2, FilledDrawKey(transform, color, 3));
}

void d3dRenderer::AuxDrawGeometryMesh(geometry::Mesh& mesh, const math::color4& color, int cullMode,
                                      const math::mat4x4& transform) {
    // Indexed triangles stay indexed: each shared corner is shaded once.
    if (mesh.Subset.Type == geometry::PrimitiveTriangleList && mesh.Indices.GetCount() > 0) {
        m_auxBatch->AddIndexedTriangles(mesh, mesh.Subset, FilledDrawKey(transform, color, cullMode));
    } else {
        m_auxBatch->AddSubset(mesh, mesh.Subset, FilledDrawKey(transform, color, cullMode));
    }
}

void d3dRenderer::AuxDrawTexturedQuad(const math::vec3& centre, const math::vec3& size, const math::vec3& normal,
                                      TexturePtr texture) {
    // Spans the quad's plane from the Z axis and the normal: a normal of (1, 0, 0) gives u = (0,
    // 1, 0) and v = (0, 0, 1). The normal should have unit length, as its length scales both, and
    // must not run along Z, where the cross product is zero and the quad collapses.
    const math::vec3 u = math::Cross(math::vec3(0.0f, 0.0f, 1.0f), normal);
    const math::vec3 v = math::Cross(normal, u);
    const float a = size.x;
    const float b = size.z;
    // The sizes are applied to both sides of the centre, so they are half extents: a size.x of 2
    // makes the quad 4 units wide along u.
    const math::vec3 c[4] = {centre + u * a + v * b, centre + u * a - v * b, centre - u * a + v * b,
                             centre - u * a - v * b};
    struct Vertex {
        float x, y, z, tu, tv;
    };
    const Vertex quad[4] = {{c[0].x, c[0].y, c[0].z, 0.0f, 0.0f},
                            {c[1].x, c[1].y, c[1].z, 1.0f, 0.0f},
                            {c[2].x, c[2].y, c[2].z, 0.0f, 1.0f},
                            {c[3].x, c[3].y, c[3].z, 1.0f, 1.0f}};
    // The two triangles share the diagonal between corners 1 and 2, and both run round in the same
    // direction, so culling treats them alike.
    static constexpr WORD kIndices[6] = {2, 1, 0, 1, 2, 3};
    m_stateManager.SetRenderState(D3DRS_LIGHTING, FALSE);
    m_stateManager.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_stateManager.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_stateManager.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_stateManager.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    m_stateManager.SetTexture(0, GetBindableTexture(std::move(texture)));
    CommitActiveEffect();
    // The quad is drawn at once, unlike the outline below, which waits in the batch. Its vertices
    // live on the stack, which is enough because the device reads them during the call.
    m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kIndices, D3DFMT_INDEX16, quad, sizeof(Vertex));
    m_stateManager.ForgetStreamZeroAndIndices();
    const math::color4 white(1.0f, 1.0f, 1.0f, 1.0f);
    // The four edges go round the corners as 0-1, 0-2, 2-3 and 1-3, leaving out the diagonals. The
    // corners are already placed by the centre, hence the identity transform.
    AuxDrawLine(c[0], c[1], white, math::mat4x4::Identity);
    AuxDrawLine(c[0], c[2], white, math::mat4x4::Identity);
    AuxDrawLine(c[2], c[3], white, math::mat4x4::Identity);
    AuxDrawLine(c[1], c[3], white, math::mat4x4::Identity);
}

void d3dRenderer::AuxDrawMeshColored(MeshPtr mesh, const math::color4& color, float value,
                                     const math::mat4x4& transform) {
    if (!mesh || !m_debugColorInstance)
        return;
    // The queue keeps a pointer to the instance until the frame is drawn: one instance per call.
    PartPtr<ColoringEffectInstance> instance = MakePart<ColoringEffectInstance>(*m_debugColorInstance);
    // The values are set on a copy, so the shared m_debugColorInstance keeps its own for the next
    // call.
    instance->Color = color;
    instance->World = transform;
    instance->Params.x = value;  // the effect's drawing mode
    DrawMesh(std::move(mesh), instance.get());
    // Moving the pointer does not move the instance, so the address given to the queue stays
    // valid. ClearQueuedMeshes destroys the instance later, after the queue has been reset.
    m_frameColorInstances.push_back(std::move(instance));
}

void d3dRenderer::DrawDebugBatch() {
    // The cast relies on the effect having come from a ColoringEffectInstance, the only source
    // InitDefaultEffects takes it from. Without the effect nothing is drawn.
    if (m_auxBatch && m_debugColorEffect)
        m_auxBatch->Draw(static_cast<ColoringEffect&>(*m_debugColorEffect));
}

void d3dRenderer::ResetDebugBatch() {
    // Drops the shapes gathered so far, so that those of one frame do not appear again in the
    // next.
    if (m_auxBatch)
        m_auxBatch->Clear();
}

// ---- Cursor slots ------------------------------------------------------------------------

bool d3dRenderer::RegisterCursor(int id, const CursorDesc& description) {
    // The cursor calls may be made without a cursor set. Here false stands both for a missing set
    // and for a registration that the set itself refuses.
    return m_cursorSet && m_cursorSet->Register(id, description);
}

bool d3dRenderer::UnregisterCursor(int id) { return m_cursorSet && m_cursorSet->Unregister(id); }

// Without a cursor set the answer is -1 and nothing is selected.
int d3dRenderer::SetCursor(int id) { return m_cursorSet ? m_cursorSet->Select(id) : -1; }

bool d3dRenderer::ShowCursor(bool show) { return m_cursorSet && m_cursorSet->ShowCursor(show); }

void d3dRenderer::SetCursorPosition(int x, int y) {
    // Without a cursor set the position is dropped, not remembered, so it has to be given again
    // once there is one.
    if (m_cursorSet)
        m_cursorSet->Update(x, y);
}

bool d3dRenderer::HasCursor() const { return m_cursorSet && m_cursorSet->HasCursor(); }

void d3dRenderer::DrawSoftwareCursor(int id, float x, float y, float time) {
    if (m_cursorSet)
        m_cursorSet->DrawSoftwareCursor(id, x, y, time);
}

}  // namespace render::d3dRender
