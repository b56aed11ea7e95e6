/*
 * Runs a parsed effect on a device: it compiles and links the GLSL blocks, stores parameter
 * values, and applies the states of a pass. CompileShaders has to succeed before passes with
 * shaders can be used, since it fills the shader objects and the lists of uniforms and samplers of
 * each pass. A caller then goes through Begin, BeginPass, any number of CommitChanges, EndPass and
 * End. Begin saves the device states the technique will touch and End puts them back. BeginPass
 * sends everything, while CommitChanges sends only what depends on parameters marked as changed in
 * m_values. States go through the state manager, uniforms straight to the device.
 */
#include "Platform/d3d9/d3dx/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/d3d9/d3dx/GlslGenerator.h"

namespace d3d9::d3dx {

namespace {

// Packs 0..1 floats in the order r, g, b, a into an A8R8G8B8 colour; with fewer than four values
// alpha is opaque. For example (1, 0.5, 0) gives 0xFFFF8000, as 127.5 rounds up to 128.
D3DCOLOR ColorFromFloats(const float* c, std::size_t count) {
    auto channel = [](float v) {
        // Only NaN differs from itself. It has to be caught here because clamp lets it through and
        // lround has no defined result for it.
        if (!(v == v)) return DWORD{0};
        return static_cast<DWORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const float alpha = count >= 4 ? c[3] : 1.0f;
    return D3DCOLOR_ARGB(channel(alpha), channel(c[0]), channel(c[1]), channel(c[2]));
}

// Merges two index lists into one that is sorted and free of duplicates: {7} with {3, 7} gives {3,
// 7}. ApplyPass uses the position in such a list as the texture stage, so the order has to be
// stable.
void Union(std::vector<int>& into, const std::vector<int>& more) {
    into.insert(into.end(), more.begin(), more.end());
    std::sort(into.begin(), into.end());
    into.erase(std::unique(into.begin(), into.end()), into.end());
}

// Takes the pointer by reference so that the caller's own variable becomes null and a second call
// does nothing.
template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

// m_values and m_shaders are built from m_definition, not from the moved-from argument. Members
// are initialised in the order of their declaration, so the class must declare m_definition before
// those two.
Effect::Effect(IDirect3DDevice9* device, EffectDefinition definition)
    : m_device(device),
      m_deviceManager(std::make_unique<DeviceStateManager>(device)),
      m_definition(std::move(definition)),
      m_values(m_definition.parameters),
      m_shaders(m_definition.shaders.size()) {
    m_device->AddRef();
    // Indexed like the parameters: the id of parameter p is m_uniformIds[p].
    for (const ParameterDefinition& p : m_definition.parameters) m_uniformIds.push_back(GetUniformId(p.name));
    // Handle slots are numbered parameters first, then techniques, then the passes of each
    // technique in turn. With 3 parameters and 2 techniques of 2 and 1 passes, slots 0-2 are
    // parameters, 3-4 techniques, 5-6 and 7 passes; m_firstPassSlot is {5, 7} and the count 8.
    m_handleCount = m_definition.parameters.size() + m_definition.techniques.size();
    for (const TechniqueDefinition& t : m_definition.techniques) {
        m_firstPassSlot.push_back(m_handleCount);
        m_handleCount += t.passes.size();
        m_passShaders.emplace_back(t.passes.size());
    }
    // Handles are addresses of this block, so that they cannot be mistaken for name strings.
    m_handles = std::make_unique<char[]>(m_handleCount + 1);
    // The first technique is current until SetTechnique picks another. Begin refuses to run while
    // m_technique is negative.
    if (!m_definition.techniques.empty()) m_technique = 0;
}

Effect::~Effect() {
    // Entries are left here only if the effect dies between Begin and End. Their references are
    // dropped, but the states are not put back.
    for (SavedState& s : m_saved) ReleaseAndClear(s.object);
    for (CompiledShaders& c : m_shaders) {
        ReleaseAndClear(c.vertex);
        ReleaseAndClear(c.pixel);
    }
    ReleaseAndClear(m_manager);
    // Balances the AddRef of the constructor and comes last, after the shaders made by this device
    // are released.
    m_device->Release();
}

// Compiles the blocks that passes refer to and links each pair. Errors do not stop the loop, so
// one call reports the problems of all passes; the result is false if any pass failed.
bool Effect::CompileShaders(EffectDiagnostics& diagnostics) {
    // Read once before anything is generated, so that every generated shader is given the same
    // number.
    const int files = diagnostics.FileCount();
    auto compile = [&](int block, ShaderStage stage) {
        CompiledShaders& c = m_shaders[block];
        // A block is compiled at most once per stage however many passes share it. The same block
        // may serve as vertex and as pixel shader, which is why the two results are kept apart.
        if (stage == ShaderStage::Vertex ? c.vertex != nullptr : c.pixel != nullptr) return true;
        const ShaderBlock& b = m_definition.shaders[block];
        const GlslShader glsl = GenerateGlsl(m_definition, block, stage, files, diagnostics);
        std::string log;
        const HRESULT hr =
            stage == ShaderStage::Vertex
                ? m_device->CreateVertexShaderGlsl(glsl.source.c_str(), &c.vertex, &log)
                : m_device->CreatePixelShaderGlsl(glsl.source.c_str(), &c.pixel, &log);
        const char* kind = stage == ShaderStage::Vertex ? "vertex" : "pixel";
        if (FAILED(hr)) {
            diagnostics.Report(b.where, "glsl block '" + b.name + "' does not compile as a " + kind + " shader");
            diagnostics.Note(MapGlslLog(log, diagnostics));
            return false;
        }
        // A successful compile may still leave a log. It is passed on as a warning unless it is
        // only white space.
        if (!log.empty() && log.find_first_not_of(" \n\r\t") != std::string::npos) {
            diagnostics.Warning(b.where, "glsl block '" + b.name + "' as a " + kind + " shader:");
            diagnostics.Note(MapGlslLog(log, diagnostics));
        }
        (stage == ShaderStage::Vertex ? c.vertexUniforms : c.pixelUniforms) = glsl.uniforms;
        (stage == ShaderStage::Vertex ? c.vertexSamplers : c.pixelSamplers) = glsl.samplers;
        return true;
    };

    bool ok = true;
    for (std::size_t t = 0; t < m_definition.techniques.size(); ++t) {
        const TechniqueDefinition& technique = m_definition.techniques[t];
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            const PassDefinition& pass = technique.passes[p];
            int vertex = -1, pixel = -1;
            bool setsVertex = false, setsPixel = false;
            // If a pass assigns the same shader twice, the last one counts. An assignment whose
            // source is not a shader block leaves the index at -1 but still counts as setting it.
            for (const StateAssignment& a : pass.states) {
                if (a.state->space == StateSpace::VertexShader) {
                    setsVertex = true;
                    vertex = a.source == StateAssignment::Shader ? a.shader : -1;
                } else if (a.state->space == StateSpace::PixelShader) {
                    setsPixel = true;
                    pixel = a.source == StateAssignment::Shader ? a.shader : -1;
                }
            }
            // Allowed are two blocks, two assignments without a block, or no shader assignment at
            // all. A pass with a vertex block and no pixel assignment gives true != false and is
            // reported.
            if ((vertex >= 0) != (pixel >= 0) || setsVertex != setsPixel) {
                diagnostics.Report(pass.where, "pass '" + pass.name + "' of technique '" + technique.name +
                                                   "' must set both a vertex and a pixel shader, or neither");
                ok = false;
                continue;
            }
            if (vertex < 0) continue;
            // The single & is deliberate in effect: unlike && it runs both compiles, so errors in
            // the pixel shader are reported even when the vertex shader has failed.
            const bool compiled = compile(vertex, ShaderStage::Vertex) & compile(pixel, ShaderStage::Pixel);
            if (!compiled) {
                ok = false;
                continue;
            }
            std::string log;
            if (FAILED(m_device->LinkShaders(m_shaders[vertex].vertex, m_shaders[pixel].pixel, &log))) {
                diagnostics.Report(pass.where, "the shaders of pass '" + pass.name + "' of technique '" +
                                                   technique.name + "' do not link");
                diagnostics.Note(MapGlslLog(log, diagnostics));
                ok = false;
                continue;
            }
            // Samplers used by both stages end up once in the merged list and so share one texture
            // stage. With {7} in the vertex shader and {3, 7} in the pixel shader, parameter 3
            // gets stage 0 and parameter 7 stage 1.
            PassShaders& uses = m_passShaders[t][p];
            Union(uses.uniforms, m_shaders[vertex].vertexUniforms);
            Union(uses.uniforms, m_shaders[pixel].pixelUniforms);
            Union(uses.samplers, m_shaders[vertex].vertexSamplers);
            Union(uses.samplers, m_shaders[pixel].pixelSamplers);
        }
    }
    return ok;
}

// ---- IUnknown ---------------------------------------------------------------------------------

HRESULT Effect::QueryInterface(REFIID iid, void** object) {
    // Only IUnknown is answered, and it comes with a reference the caller has to release. For any
    // other interface the out pointer is set to null.
    if (!object) return E_INVALIDARG;
    if (iid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Effect::AddRef() { return ++m_references; }

ULONG Effect::Release() {
    // The count is copied because the member no longer exists after the delete.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

// ---- Handles and descriptions -----------------------------------------------------------------

bool Effect::SlotOf(D3DXHANDLE handle, std::size_t& slot) const {
    // Tells a handle given out by this effect from a name string by checking whether it points
    // into the m_handles block. The bound is inclusive because the block has one byte more than
    // there are slots; that last slot belongs to nothing, and the range checks of the callers turn
    // it down.
    const char* base = m_handles.get();
    if (handle < base || handle > base + m_handleCount) return false;
    slot = static_cast<std::size_t>(handle - base);
    return true;
}

int Effect::ParameterIndex(D3DXHANDLE handle) const {
    // Accepts a handle or a parameter name. A pointer into the handle block is never read as a
    // string, so the handle of a technique or pass gives -1 here instead of a name lookup.
    if (!handle) return -1;
    if (std::size_t slot; SlotOf(handle, slot))
        return slot < m_definition.parameters.size() ? static_cast<int>(slot) : -1;
    return m_definition.FindParameter(handle);
}

int Effect::TechniqueIndex(D3DXHANDLE handle) const {
    if (!handle) return -1;
    // Technique slots follow the parameters, so `first` is taken off to get the index. Anything
    // outside the handle block is compared with the technique names, with case mattering.
    const std::size_t first = m_definition.parameters.size();
    if (std::size_t slot; SlotOf(handle, slot))
        return slot >= first && slot < first + m_definition.techniques.size()
                   ? static_cast<int>(slot - first)
                   : -1;
    for (std::size_t t = 0; t < m_definition.techniques.size(); ++t)
        if (m_definition.techniques[t].name == handle) return static_cast<int>(t);
    return -1;
}

const PassDefinition* Effect::PassOf(D3DXHANDLE handle) const {
    // Unlike parameters and techniques, passes are not found by name here: a plain string gives
    // null. GetPassByName does that search within one technique.
    std::size_t slot;
    if (!handle || !SlotOf(handle, slot)) return nullptr;
    for (std::size_t t = 0; t < m_definition.techniques.size(); ++t) {
        const std::size_t first = m_firstPassSlot[t];
        if (slot >= first && slot < first + m_definition.techniques[t].passes.size())
            return &m_definition.techniques[t].passes[slot - first];
    }
    return nullptr;
}

HRESULT Effect::GetDesc(D3DXEFFECT_DESC* desc) {
    // Creator is a string literal, so the caller neither frees it nor depends on the life of the
    // effect for it.
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Creator = "effect compiler (glsl)";
    desc->Parameters = static_cast<UINT>(m_definition.parameters.size());
    desc->Techniques = static_cast<UINT>(m_definition.techniques.size());
    desc->Functions = static_cast<UINT>(m_definition.shaders.size());
    return D3D_OK;
}

HRESULT Effect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) {
    // The name and semantic point into the effect's own definition and are valid only while the
    // effect lives. A missing semantic is reported as null, not as an empty string.
    const int p = ParameterIndex(parameter);
    if (p < 0 || !desc) return D3DERR_INVALIDCALL;
    const ParameterDefinition& d = m_definition.parameters[p];
    desc->Name = d.name.c_str();
    desc->Semantic = d.semantic.empty() ? nullptr : d.semantic.c_str();
    desc->Class = d.parameterClass;
    desc->Type = d.type;
    desc->Rows = d.rows;
    desc->Columns = d.columns;
    desc->Elements = d.elements;
    desc->Annotations = d.annotations;
    desc->StructMembers = 0;
    desc->Flags = d.flags;
    desc->Bytes = d.bytes;
    return D3D_OK;
}

HRESULT Effect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) {
    const int t = TechniqueIndex(technique);
    if (t < 0 || !desc) return D3DERR_INVALIDCALL;
    const TechniqueDefinition& d = m_definition.techniques[t];
    desc->Name = d.name.c_str();
    desc->Passes = static_cast<UINT>(d.passes.size());
    desc->Annotations = d.annotations;
    return D3D_OK;
}

HRESULT Effect::GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) {
    const PassDefinition* p = PassOf(pass);
    if (!p || !desc) return D3DERR_INVALIDCALL;
    desc->Name = p->name.c_str();
    desc->Annotations = p->annotations;
    // No shader bytecode exists to hand out, as the shaders are compiled from GLSL.
    desc->pVertexShaderFunction = nullptr;
    desc->pPixelShaderFunction = nullptr;
    return D3D_OK;
}

D3DXHANDLE Effect::GetParameter(D3DXHANDLE parent, UINT index) {
    // Parameters have no members or elements with handles of their own, so any parent is refused.
    // GetParameterByName and GetParameterBySemantic keep the same rule.
    if (parent || index >= m_definition.parameters.size()) return nullptr;
    return Handle(index);
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, const char* name) {
    if (parent || !name) return nullptr;
    const int p = m_definition.FindParameter(name);
    return p < 0 ? nullptr : Handle(static_cast<std::size_t>(p));
}

D3DXHANDLE Effect::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) {
    if (parent || !semantic) return nullptr;
    // Semantics are compared without regard to case, unlike technique and pass names. If several
    // parameters share one, the first in the definition is returned.
    for (std::size_t i = 0; i < m_definition.parameters.size(); ++i)
        if (EqualNoCase(m_definition.parameters[i].semantic, semantic)) return Handle(i);
    return nullptr;
}

D3DXHANDLE Effect::GetTechnique(UINT index) {
    if (index >= m_definition.techniques.size()) return nullptr;
    return Handle(m_definition.parameters.size() + index);
}

D3DXHANDLE Effect::GetTechniqueByName(const char* name) {
    const int t = name ? TechniqueIndex(name) : -1;
    return t < 0 ? nullptr : GetTechnique(static_cast<UINT>(t));
}

D3DXHANDLE Effect::GetPass(D3DXHANDLE technique, UINT index) {
    // `technique` may be a handle or a name, as TechniqueIndex takes both.
    const int t = TechniqueIndex(technique);
    if (t < 0 || index >= m_definition.techniques[t].passes.size()) return nullptr;
    return Handle(m_firstPassSlot[t] + index);
}

D3DXHANDLE Effect::GetPassByName(D3DXHANDLE technique, const char* name) {
    const int t = TechniqueIndex(technique);
    if (t < 0 || !name) return nullptr;
    const auto& passes = m_definition.techniques[t].passes;
    for (std::size_t i = 0; i < passes.size(); ++i)
        if (passes[i].name == name) return Handle(m_firstPassSlot[t] + i);
    return nullptr;
}

// ---- Values -----------------------------------------------------------------------------------

#define D3DX_PARAMETER(handle)           \
    const int p = ParameterIndex(handle); \
    if (p < 0) return D3DERR_INVALIDCALL

// The pattern of all the setters and getters below: the macro turns the handle into the index `p`
// or returns D3DERR_INVALIDCALL, and m_values does the conversion and the storing.
HRESULT Effect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) {
    D3DX_PARAMETER(parameter);
    return m_values.SetValue(p, data, bytes);
}
HRESULT Effect::GetValue(D3DXHANDLE parameter, void* data, UINT bytes) {
    D3DX_PARAMETER(parameter);
    return m_values.GetValue(p, data, bytes);
}
HRESULT Effect::SetBool(D3DXHANDLE parameter, BOOL value) {
    D3DX_PARAMETER(parameter);
    return m_values.SetBools(p, &value, 1);
}
HRESULT Effect::GetBool(D3DXHANDLE parameter, BOOL* value) {
    D3DX_PARAMETER(parameter);
    // The single-value forms check the pointer here. The array forms pass theirs on together with
    // the count and leave the check to m_values.
    return value ? m_values.GetBools(p, value, 1) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.SetBools(p, values, count);
}
HRESULT Effect::GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.GetBools(p, values, count);
}
HRESULT Effect::SetInt(D3DXHANDLE parameter, INT value) {
    D3DX_PARAMETER(parameter);
    return m_values.SetInts(p, &value, 1);
}
HRESULT Effect::GetInt(D3DXHANDLE parameter, INT* value) {
    D3DX_PARAMETER(parameter);
    return value ? m_values.GetInts(p, value, 1) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.SetInts(p, values, count);
}
HRESULT Effect::GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.GetInts(p, values, count);
}
HRESULT Effect::SetFloat(D3DXHANDLE parameter, float value) {
    D3DX_PARAMETER(parameter);
    return m_values.SetFloats(p, &value, 1);
}
HRESULT Effect::GetFloat(D3DXHANDLE parameter, float* value) {
    D3DX_PARAMETER(parameter);
    return value ? m_values.GetFloats(p, value, 1) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.SetFloats(p, values, count);
}
HRESULT Effect::GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.GetFloats(p, values, count);
}
HRESULT Effect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    D3DX_PARAMETER(parameter);
    return vector ? m_values.SetVectors(p, &vector->x, 1) : D3DERR_INVALIDCALL;
}
HRESULT Effect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) {
    D3DX_PARAMETER(parameter);
    return vector ? m_values.GetVectors(p, &vector->x, 1) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) {
    D3DX_PARAMETER(parameter);
    // Null is passed on as null: forming &vectors->x from a null pointer would not be valid.
    return m_values.SetVectors(p, vectors ? &vectors->x : nullptr, count);
}
HRESULT Effect::GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) {
    D3DX_PARAMETER(parameter);
    return m_values.GetVectors(p, vectors ? &vectors->x : nullptr, count);
}
HRESULT Effect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    D3DX_PARAMETER(parameter);
    // SetMatrices takes an array of pointers to the base type, so a single matrix is passed as an
    // array of one. The last argument asks for the transposed form, as SetMatrixTranspose does.
    const D3DMATRIX* one = matrix;
    return matrix ? m_values.SetMatrices(p, &one, 1, false) : D3DERR_INVALIDCALL;
}
HRESULT Effect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) {
    D3DX_PARAMETER(parameter);
    return matrix ? m_values.GetMatrices(p, matrix, 1, false) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) {
    D3DX_PARAMETER(parameter);
    if (!matrices && count != 0) return D3DERR_INVALIDCALL;
    // No more than the parameter holds: the count comes from the caller.
    count = std::min(count, m_definition.parameters[p].ElementCount());
    // m_matrixPointers is a scratch member reused between calls. With a parameter of 4 elements
    // and a count of 10, it holds 4 pointers and the other 6 matrices are not looked at.
    m_matrixPointers.resize(count);
    for (UINT i = 0; i < count; ++i) m_matrixPointers[i] = matrices + i;
    return m_values.SetMatrices(p, m_matrixPointers.data(), count, false);
}
HRESULT Effect::GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) {
    D3DX_PARAMETER(parameter);
    if (!matrices && count != 0) return D3DERR_INVALIDCALL;
    count = std::min(count, m_definition.parameters[p].ElementCount());
    // The values are fetched into plain D3DMATRIX storage and then copied to the base part of each
    // D3DXMATRIX. If the fetch fails the caller's array is untouched, and entries past the clamped
    // count are not written either way.
    std::vector<D3DMATRIX> out(count);
    if (HRESULT hr = m_values.GetMatrices(p, out.data(), count, false); FAILED(hr)) return hr;
    for (UINT i = 0; i < count; ++i) static_cast<D3DMATRIX&>(matrices[i]) = out[i];
    return D3D_OK;
}
HRESULT Effect::SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) {
    D3DX_PARAMETER(parameter);
    if (!matrices && count != 0) return D3DERR_INVALIDCALL;
    count = std::min(count, m_definition.parameters[p].ElementCount());
    // Copies the pointers, not the matrices, and converts each to the base type that SetMatrices
    // expects.
    m_matrixPointers.assign(matrices, matrices + count);
    return m_values.SetMatrices(p, m_matrixPointers.data(), count, false);
}
HRESULT Effect::SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    D3DX_PARAMETER(parameter);
    const D3DMATRIX* one = matrix;
    return matrix ? m_values.SetMatrices(p, &one, 1, true) : D3DERR_INVALIDCALL;
}
HRESULT Effect::GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) {
    D3DX_PARAMETER(parameter);
    return matrix ? m_values.GetMatrices(p, matrix, 1, true) : D3DERR_INVALIDCALL;
}
HRESULT Effect::SetString(D3DXHANDLE parameter, const char* string) {
    D3DX_PARAMETER(parameter);
    return m_values.SetString(p, string);
}
HRESULT Effect::GetString(D3DXHANDLE parameter, const char** string) {
    D3DX_PARAMETER(parameter);
    return m_values.GetString(p, string);
}
HRESULT Effect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    D3DX_PARAMETER(parameter);
    return m_values.SetTexture(p, texture);
}
HRESULT Effect::GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) {
    D3DX_PARAMETER(parameter);
    if (!texture || !m_definition.parameters[p].IsTexture()) return D3DERR_INVALIDCALL;
    *texture = m_values.Texture(p);
    // The caller receives a reference of its own and must release it. A parameter without a
    // texture gives null and still succeeds.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

#undef D3DX_PARAMETER

// ---- Techniques and passes --------------------------------------------------------------------

HRESULT Effect::SetTechnique(D3DXHANDLE technique) {
    const int t = TechniqueIndex(technique);
    // Refused between Begin and End: the saved states belong to the technique that was begun, and
    // m_pass is an index into its passes.
    if (t < 0 || m_begun) return D3DERR_INVALIDCALL;
    m_technique = t;
    return D3D_OK;
}

D3DXHANDLE Effect::GetCurrentTechnique() {
    return m_technique < 0 ? nullptr : GetTechnique(static_cast<UINT>(m_technique));
}

HRESULT Effect::Begin(UINT* passes, DWORD flags) {
    // Cleared first, so that a caller who ignores a failure loops over no passes.
    if (passes) *passes = 0;
    if (m_begun || m_technique < 0) return D3DERR_INVALIDCALL;
    // Saving must come before the first pass changes anything. Without it m_saved stays empty and
    // End restores nothing.
    if (!(flags & D3DXFX_DONOTSAVESTATE)) SaveStates(flags);
    m_begun = true;
    if (passes) *passes = static_cast<UINT>(m_definition.techniques[m_technique].passes.size());
    return D3D_OK;
}

HRESULT Effect::BeginPass(UINT pass) {
    // One pass at a time: m_pass is negative while none is open, so a second BeginPass without
    // EndPass fails.
    if (!m_begun || m_pass >= 0 || pass >= m_definition.techniques[m_technique].passes.size())
        return D3DERR_INVALIDCALL;
    // Set before ApplyPass, which finds the pass through CurrentPass.
    m_pass = static_cast<int>(pass);
    ApplyPass(false);
    return D3D_OK;
}

HRESULT Effect::CommitChanges() {
    // Needed after parameters change inside an open pass; until then the device keeps the values
    // sent earlier.
    if (m_pass < 0) return D3DERR_INVALIDCALL;
    ApplyPass(true);
    return D3D_OK;
}

HRESULT Effect::EndPass() {
    if (m_pass < 0) return D3DERR_INVALIDCALL;
    // Leaves the device as the pass set it. The next BeginPass sets its own states on top, and
    // only End goes back to the saved ones.
    m_pass = -1;
    return D3D_OK;
}

HRESULT Effect::End() {
    if (!m_begun) return D3DERR_INVALIDCALL;
    // Also closes a pass that was left open, so that the next Begin starts clean.
    m_pass = -1;
    m_begun = false;
    RestoreStates();
    return D3D_OK;
}

const PassDefinition& Effect::CurrentPass() const {
    // Valid only while a pass is open: neither index is checked here.
    return m_definition.techniques[m_technique].passes[m_pass];
}

const Effect::PassShaders& Effect::CurrentPassShaders() const { return m_passShaders[m_technique][m_pass]; }

// Sends the current pass to the device: first its state assignments, then the samplers and
// uniforms its shaders use. With `changedOnly` it skips what cannot have changed since the last
// call.
void Effect::ApplyPass(bool changedOnly) {
    for (const StateAssignment& a : CurrentPass().states) {
        if (changedOnly) {
            // Literal values and shaders are fixed by the definition, so only assignments fed by a
            // parameter can need sending again.
            if (a.source != StateAssignment::Parameter) continue;
            const ParameterDefinition& d = m_definition.parameters[a.parameter];
            // A sampler parameter also counts as changed when the texture parameter it refers to
            // has a new texture.
            const bool changed = m_values.Changed(a.parameter) ||
                                 (d.IsSampler() && d.samplerTexture >= 0 && m_values.Changed(d.samplerTexture));
            if (!changed) continue;
        }
        ApplyState(a, a.index);
    }
    const PassShaders& uses = CurrentPassShaders();
    for (std::size_t stage = 0; stage < uses.samplers.size(); ++stage) {
        const int sampler = uses.samplers[stage];
        ApplySampler(sampler, static_cast<DWORD>(stage), changedOnly);
        // The shader has to be told which texture unit each sampler reads. The unit is the
        // position in the list and stays the same for the whole pass, so a commit need not repeat
        // it.
        if (!changedOnly) {
            const int unit = static_cast<int>(stage);
            m_device->SetUniformI(m_uniformIds[sampler], &unit, 1);
        }
    }
    for (int p : uses.uniforms)
        if (!changedOnly || m_values.Changed(p)) Upload(p, changedOnly);
    // The marks of parameters this pass does not use are cleared too. Nothing is lost by that,
    // because the next BeginPass sends all values regardless of marks.
    m_values.ClearChanged();
}

// Binds the texture of a sampler parameter and its sampler states to one stage. A sampler without
// a texture parameter binds null, so no texture of an earlier pass stays on the stage.
void Effect::ApplySampler(int sampler, DWORD stage, bool changedOnly) {
    const ParameterDefinition& d = m_definition.parameters[sampler];
    const int texture = d.samplerTexture;
    if (!changedOnly || (texture >= 0 && m_values.Changed(texture)))
        Manager()->SetTexture(stage, texture >= 0 ? m_values.Texture(texture) : nullptr);
    for (const StateAssignment& s : d.samplerStates) {
        // On a commit only the sampler states fed by a changed parameter are repeated.
        if (changedOnly && !(s.source == StateAssignment::Parameter && m_values.Changed(s.parameter))) continue;
        Manager()->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(s.state->code), StateValue(s));
    }
}

// Sends one assignment to the state manager. `stage` matters only for texture stage, sampler and
// texture states; render states and shaders ignore it.
void Effect::ApplyState(const StateAssignment& a, DWORD stage) {
    ID3DXEffectStateManager* manager = Manager();
    switch (a.state->space) {
    case StateSpace::Render:
        manager->SetRenderState(static_cast<D3DRENDERSTATETYPE>(a.state->code), StateValue(a));
        break;
    case StateSpace::TextureStage:
        manager->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(a.state->code), StateValue(a));
        break;
    case StateSpace::Sampler:
        manager->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(a.state->code), StateValue(a));
        break;
    case StateSpace::Texture:
        manager->SetTexture(stage, a.source == StateAssignment::Parameter ? m_values.Texture(a.parameter) : nullptr);
        break;
    case StateSpace::SamplerObject:
        // The full sampler is applied even during a commit, so a changed texture brings its
        // sampler states along.
        if (a.source == StateAssignment::Parameter) ApplySampler(a.parameter, stage, false);
        else manager->SetTexture(stage, nullptr);
        break;
    case StateSpace::VertexShader:
        // An assignment without a shader block unbinds the shader. CompileShaders has made sure
        // that both shaders of a pass are then unset together.
        manager->SetVertexShader(a.source == StateAssignment::Shader ? m_shaders[a.shader].vertex : nullptr);
        break;
    case StateSpace::PixelShader:
        manager->SetPixelShader(a.source == StateAssignment::Shader ? m_shaders[a.shader].pixel : nullptr);
        break;
    }
}

// Turns an assignment into the DWORD the device expects, from the parameter's current value or
// from the literal. The kind of the state decides the conversion, not the type of the source.
DWORD Effect::StateValue(const StateAssignment& a) const {
    const StateValueKind kind = a.state->kind;
    if (a.source == StateAssignment::Parameter) {
        const ParameterDefinition& d = m_definition.parameters[a.parameter];
        // Raw 32-bit words whose meaning depends on d.type, so they go through WordToFloat or
        // WordToInt. An integer parameter can thus feed a float state.
        const std::uint32_t* w = m_values.Words(a.parameter);
        switch (kind) {
        case StateValueKind::Bool:
            return WordToFloat(d.type, w[0]) != 0.0f ? 1 : 0;
        case StateValueKind::Float:
            return FloatToDword(WordToFloat(d.type, w[0]));
        case StateValueKind::Color:
            // Three or more columns are read as separate channels. A narrower parameter is taken
            // as one integer that already holds the packed colour.
            if (d.columns >= 3) {
                float c[4] = {};
                for (UINT i = 0; i < d.columns && i < 4; ++i) c[i] = WordToFloat(d.type, w[i]);
                return ColorFromFloats(c, d.columns);
            }
            return static_cast<DWORD>(WordToInt(d.type, w[0]));
        default:
            return static_cast<DWORD>(WordToInt(d.type, w[0]));
        }
    }
    const std::vector<double>& v = a.literal.values;
    // A literal without numbers gives 0; the code below reads v[0] and relies on this check.
    if (v.empty()) return 0;
    switch (kind) {
    case StateValueKind::Bool:
        return v[0] != 0.0 ? 1 : 0;
    case StateValueKind::Float:
        return FloatToDword(static_cast<float>(v[0]));
    case StateValueKind::Color:
        // The same rule for literals: {1, 0, 0} becomes 0xFFFF0000, while a single number is used
        // as the packed colour. With three numbers c[3] stays 0, but ColorFromFloats goes by the
        // count and makes alpha opaque.
        if (v.size() >= 3) {
            float c[4] = {};
            for (std::size_t i = 0; i < v.size() && i < 4; ++i) c[i] = static_cast<float>(v[i]);
            return ColorFromFloats(c, v.size());
        }
        return LiteralToWord(v[0]);
    default:
        return LiteralToWord(v[0]);
    }
}

void Effect::Upload(int parameter, bool changedOnly) {
    const ParameterDefinition& d = m_definition.parameters[parameter];
    // The size of the initial value is the full number of words in the parameter, across all array
    // elements.
    UINT count = static_cast<UINT>(d.initial.size());
    if (changedOnly) {
        // Whole elements: a part of one is not sent.
        const UINT element = std::max<UINT>(d.ComponentsPerElement(), 1);
        // Rounds the words set up to whole elements and stops at the size of the parameter. With 5
        // words set and 4 per element, (5 + 3) / 4 * 4 = 8 words are sent; with none set the count
        // is 0 and nothing goes out.
        count = std::min(count, (m_values.SetWords(parameter) + element - 1) / element * element);
        if (count == 0) return;
    }
    if (d.type == D3DXPT_FLOAT) {
        // The words are copied into a typed scratch buffer instead of reading them through a cast
        // pointer. Both buffers are members, so their storage is reused.
        m_floats.resize(count);
        std::memcpy(m_floats.data(), m_values.Words(parameter), count * sizeof(float));
        m_device->SetUniformF(m_uniformIds[parameter], m_floats.data(), count);
    } else {
        // Every type but float is sent as 32-bit integers.
        m_ints.resize(count);
        std::memcpy(m_ints.data(), m_values.Words(parameter), count * sizeof(int));
        m_device->SetUniformI(m_uniformIds[parameter], m_ints.data(), count);
    }
}

// ---- Saving and restoring device state around Begin / End --------------------------------------

void Effect::Save(StateSpace space, DWORD index, DWORD code) {
    // A state is saved once, however many passes set it, so End sets it back once. For textures
    // and shaders a second entry would also hold a second reference.
    for (const SavedState& s : m_saved)
        if (s.space == space && s.index == index && s.code == code) return;
    SavedState s{space, index, code, 0, nullptr};
    switch (space) {
    case StateSpace::Render:
        m_device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(code), &s.value);
        break;
    case StateSpace::TextureStage:
        m_device->GetTextureStageState(index, static_cast<D3DTEXTURESTAGESTATETYPE>(code), &s.value);
        break;
    case StateSpace::Sampler:
        m_device->GetSamplerState(index, static_cast<D3DSAMPLERSTATETYPE>(code), &s.value);
        break;
    case StateSpace::Texture: {
        IDirect3DBaseTexture9* texture = nullptr;
        m_device->GetTexture(index, &texture);
        // The getter returns a counted reference that now belongs to the entry. RestoreStates
        // releases it, or the destructor if End is never called.
        s.object = texture;
        break;
    }
    case StateSpace::VertexShader: {
        IDirect3DVertexShader9* shader = nullptr;
        m_device->GetVertexShader(&shader);
        s.object = shader;
        break;
    }
    case StateSpace::PixelShader: {
        IDirect3DPixelShader9* shader = nullptr;
        m_device->GetPixelShader(&shader);
        s.object = shader;
        break;
    }
    // A sampler object is no single device state. SaveStates breaks it up into its texture and
    // sampler states before it calls this.
    case StateSpace::SamplerObject:
        return;
    }
    m_saved.push_back(s);
}

// Records the present value of each state that any pass of the technique sets, not just the first
// pass, because restoring happens once at End. The flags can leave out shaders or samplers.
void Effect::SaveStates(DWORD flags) {
    const bool shaders = !(flags & D3DXFX_DONOTSAVESHADERSTATE);
    const bool samplers = !(flags & D3DXFX_DONOTSAVESAMPLERSTATE);
    // Mirrors what ApplySampler will set: the texture of the stage and each sampler state listed
    // for the parameter. A state added there has to be saved here too.
    auto saveSampler = [&](int sampler, DWORD stage) {
        Save(StateSpace::Texture, stage, 0);
        for (const StateAssignment& s : m_definition.parameters[sampler].samplerStates)
            Save(StateSpace::Sampler, stage, s.state->code);
    };
    const TechniqueDefinition& technique = m_definition.techniques[m_technique];
    for (std::size_t p = 0; p < technique.passes.size(); ++p) {
        for (const StateAssignment& a : technique.passes[p].states) {
            const StateSpace space = a.state->space;
            if ((space == StateSpace::VertexShader || space == StateSpace::PixelShader) && !shaders) continue;
            if ((space == StateSpace::Sampler || space == StateSpace::Texture ||
                 space == StateSpace::SamplerObject) && !samplers)
                continue;
            if (space == StateSpace::SamplerObject) {
                if (a.source == StateAssignment::Parameter) saveSampler(a.parameter, a.index);
                else Save(StateSpace::Texture, a.index, 0);
            } else {
                Save(space, a.index, a.state->code);
            }
        }
        if (samplers) {
            const PassShaders& uses = m_passShaders[m_technique][p];
            // Uses the same numbering as ApplyPass, position in the list as stage, so that the
            // stages saved are the ones the shaders' samplers will overwrite.
            for (std::size_t stage = 0; stage < uses.samplers.size(); ++stage)
                saveSampler(uses.samplers[stage], static_cast<DWORD>(stage));
        }
    }
}

void Effect::RestoreStates() {
    // The values were read from the device, but they go back through the state manager, so a
    // manager supplied by the caller sees the restoring as well.
    ID3DXEffectStateManager* manager = Manager();
    for (SavedState& s : m_saved) {
        switch (s.space) {
        case StateSpace::Render:
            manager->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.code), s.value);
            break;
        case StateSpace::TextureStage:
            manager->SetTextureStageState(s.index, static_cast<D3DTEXTURESTAGESTATETYPE>(s.code), s.value);
            break;
        case StateSpace::Sampler:
            manager->SetSamplerState(s.index, static_cast<D3DSAMPLERSTATETYPE>(s.code), s.value);
            break;
        case StateSpace::Texture:
            // The stored pointer is cast back to the interface it was saved from; s.space tells
            // which one that was. Null puts back an empty stage.
            manager->SetTexture(s.index, static_cast<IDirect3DBaseTexture9*>(s.object));
            break;
        case StateSpace::VertexShader:
            manager->SetVertexShader(static_cast<IDirect3DVertexShader9*>(s.object));
            break;
        case StateSpace::PixelShader:
            manager->SetPixelShader(static_cast<IDirect3DPixelShader9*>(s.object));
            break;
        case StateSpace::SamplerObject:
            break;
        }
        // Released only after the object has been handed to the manager, since this may be the
        // last reference that keeps it alive.
        ReleaseAndClear(s.object);
    }
    // The list must be empty for the next Begin: Save skips states that are already in it and
    // would keep old values.
    m_saved.clear();
}

// ---- Device ------------------------------------------------------------------------------------

HRESULT Effect::GetDevice(IDirect3DDevice9** device) {
    // The device is returned with a reference that the caller has to release.
    if (!device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

// Shaders and parameters live in no default pool: nothing is lost with the device.
HRESULT Effect::OnLostDevice() { return D3D_OK; }
HRESULT Effect::OnResetDevice() { return D3D_OK; }

HRESULT Effect::SetStateManager(ID3DXEffectStateManager* manager) {
    // The new manager is counted before the old one is released. When both are the same object,
    // the other order could destroy it in between.
    if (manager) manager->AddRef();
    ReleaseAndClear(m_manager);
    m_manager = manager;
    return D3D_OK;
}

HRESULT Effect::GetStateManager(ID3DXEffectStateManager** manager) {
    // Returns the manager that was set, with a reference for the caller. If none was set the
    // result is null with success; the built-in one is not handed out, as it keeps no count.
    if (!manager) return D3DERR_INVALIDCALL;
    *manager = m_manager;
    if (m_manager) m_manager->AddRef();
    return D3D_OK;
}

}  // namespace d3d9::d3dx
