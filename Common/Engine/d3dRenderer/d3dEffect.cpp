/*
 * Compiles a D3DX effect file and gives access to its techniques and parameters by index. Load
 * compiles with the renderer's macros, and RebuildTables then lists both in the effect's own
 * order, together with the initial values that RestoreDefaults writes back. The indexes are
 * positions in those lists, so a reload of a changed file can shift them. A draw calls Begin, then
 * BeginPass and EndPass for each pass, then End; the renderer knows the effect as active from
 * Begin to End. OnLostDevice and OnResetDevice must enclose a reset of the device.
 */
#include "Engine/d3dRenderer/d3dEffect.h"

#include <cstring>
#include <memory>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/Trace.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/EffectException.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

common::SourceLocation EffectSource(int line) { return {std::wstring(L"Common/Engine/d3dEffect"), line}; }

// These casts convert nothing: they need mat4x4 to be laid out as D3DXMATRIX, 16 floats in a row,
// and vec4 as D3DXVECTOR4, 4 floats.
const D3DXMATRIX* Api(const math::mat4x4& m) { return reinterpret_cast<const D3DXMATRIX*>(&m); }
const D3DXVECTOR4* Api(const math::vec4* v) { return reinterpret_cast<const D3DXVECTOR4*>(v); }

// Every include is read from "Effects/", whoever includes it. A file that cannot be read ends the
// compile; the failure is kept and thrown once the compiler has returned.
class d3dEffectIncludes final : public ID3DXInclude {
public:
    HRESULT Open(D3DXINCLUDE_TYPE, const char* fileName, const void*, const void** data, UINT* bytes) override {
        poly::PolyPath path(L"Effects/");
        path.Append(poly::PolyPath(common::ToWide(fileName)));
        try {
            const poly::PolyBuf file = poly::GetVFS().ReadFile(path);
            auto copy = std::make_unique<char[]>(file.GetSize());
            std::memcpy(copy.get(), file.GetData(), file.GetSize());
            *data = copy.get();
            *bytes = static_cast<UINT>(file.GetSize());
            // Moving the pointer into the list does not move the characters, so the address given
            // to the compiler stays good until Close, or until this object goes.
            m_open.push_back(std::move(copy));
            return S_OK;
        } catch (const common::io_error& e) {
            // The first failure is the one kept. It is stored and not thrown here, because an
            // exception would have to unwind through the D3DX compiler's own frames.
            if (!m_failure) {
                m_failure = std::make_unique<common::failure>(
                    common::failure(EffectSource(__LINE__), L"Error opening effect include file %s (%s)") %
                    path.ToString(L"/") % e.GetMessage());
            }
            return E_FAIL;
        }
    }

    HRESULT Close(const void* data) override {
        // The address is all the compiler hands back. Includes can be nested, so several buffers
        // may be open at once and the right one is found by comparing addresses.
        std::erase_if(m_open, [data](const std::unique_ptr<char[]>& open) { return open.get() == data; });
        return S_OK;
    }

    void ThrowFailure() const {
        if (m_failure) {
            throw *m_failure;
        }
    }

private:
    std::vector<std::unique_ptr<char[]>> m_open;
    std::unique_ptr<common::failure> m_failure;
};

// The base interface cannot tell the pool, so the texture is asked for its concrete kind and level
// 0 is described. QueryInterface adds a reference, which the ComPtr drops on return. Null or a
// failed description counts as not default.
bool IsDefaultPool(IDirect3DBaseTexture9* texture) {
    if (!texture) {
        return false;
    }
    D3DSURFACE_DESC desc{};
    ComPtr<IDirect3DTexture9> plain;
    ComPtr<IDirect3DCubeTexture9> cube;
    if (SUCCEEDED(texture->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(plain.Put())))) {
        return SUCCEEDED(plain->GetLevelDesc(0, &desc)) && desc.Pool == D3DPOOL_DEFAULT;
    }
    if (SUCCEEDED(texture->QueryInterface(IID_IDirect3DCubeTexture9, reinterpret_cast<void**>(cube.Put())))) {
        return SUCCEEDED(cube->GetLevelDesc(0, &desc)) && desc.Pool == D3DPOOL_DEFAULT;
    }
    return false;  // volume textures live in the managed pool
}

}  // namespace

// Reduces a D3DX description to the engine's type and count. Structs, float vectors of 2 to 4
// columns and 4x4 float matrices have types of their own; other shapes take the type of their
// single component, so a 3x3 float matrix becomes ParameterFloat.
EffectParameterInfo DescribeParameter(const D3DXPARAMETER_DESC& desc) {
    EffectParameterInfo info;
    info.Name = common::ToWide(desc.Name);
    const bool matrix = desc.Class == D3DXPC_MATRIX_ROWS || desc.Class == D3DXPC_MATRIX_COLUMNS;
    const bool floatVector = desc.Type == D3DXPT_FLOAT && desc.Class == D3DXPC_VECTOR && desc.Columns >= 2 &&
                             desc.Columns <= 4;
    const bool floatMatrix4 = desc.Type == D3DXPT_FLOAT && matrix && desc.Rows == 4 && desc.Columns == 4;
    if (desc.Class == D3DXPC_STRUCT) {
        info.Type = ParameterStruct;
    } else if (floatVector) {
        // Relies on the vector types being numbered in a row from ParameterFloat2: 3 columns give
        // ParameterFloat2 + 1.
        info.Type = ParameterFloat2 + static_cast<std::int32_t>(desc.Columns) - 2;
    } else if (floatMatrix4) {
        info.Type = ParameterFloat4x4;
    } else {
        switch (desc.Type) {
            case D3DXPT_VOID: info.Type = ParameterVoid; break;
            case D3DXPT_BOOL: info.Type = ParameterBool; break;
            case D3DXPT_INT: info.Type = ParameterInt; break;
            case D3DXPT_FLOAT: info.Type = ParameterFloat; break;
            case D3DXPT_TEXTURE:
            case D3DXPT_TEXTURE1D:
            case D3DXPT_TEXTURE2D:
            case D3DXPT_TEXTURE3D:
            case D3DXPT_TEXTURECUBE: info.Type = ParameterTexture; break;
            default: info.Type = ParameterVoid; break;  // strings, samplers, shaders: nobody reads it
        }
    }
    // For these the count is in whole elements, and D3DX reports 0 elements for a parameter that
    // is not an array.
    const bool elementCounted = desc.Class == D3DXPC_SCALAR || desc.Class == D3DXPC_OBJECT ||
                                desc.Class == D3DXPC_STRUCT || floatVector || floatMatrix4;
    if (elementCounted) {
        info.Count = static_cast<std::int32_t>(desc.Elements);
    } else {
        // Here the count is in single components: an array of 30 matrices of 4 rows and 3 columns
        // gives 4 * 3 * 30 = 360. A lone 3x3 matrix gives 9, its 0 elements being taken as 1.
        info.Count = static_cast<std::int32_t>(desc.Rows * desc.Columns * (desc.Elements ? desc.Elements : 1));
    }
    return info;
}

d3dEffect::d3dEffect(d3dRenderer& renderer)
    : m_renderer(renderer), m_device(renderer.GetDevice()), m_table(renderer.GetEffectRegistry()) {}

d3dEffect::~d3dEffect() {
    // Leaves the registry without an entry for an effect that no longer exists.
    m_table->Remove(this);
}

// Serves the first load and reloads alike. The new effect is built in a local, and the members
// change only once it has compiled. A file or include that cannot be read throws in both cases; a
// compile error throws only when there is no earlier effect to fall back on.
void d3dEffect::Load(const std::wstring& path) {
    poly::PolyBuf file;
    try {
        file = poly::GetVFS().ReadFile(poly::PolyPath(path));
    } catch (const common::io_error& e) {
        // Told once, by whoever handles the failure: at start-up the entry point shows it.
        throw common::failure(L"error loading effect \"%s\"(%s)") % path % e.GetMessage();
    }
    d3dEffectIncludes includes;
    ComPtr<ID3DXEffect> effect;
    ComPtr<ID3DXBuffer> errors;
    const HRESULT result = D3DXCreateEffect(m_device, file.GetData(), static_cast<UINT>(file.GetSize()),
                                            m_renderer.GetEffectMacroArray(), &includes, 0, nullptr, effect.Put(),
                                            errors.Put());
    // The compiler can also fill this buffer with warnings when it succeeds, so the text is logged
    // whatever the result.
    if (errors) {
        std::wstring text;
        common::NarrowToWide(static_cast<const char*>(errors->GetBufferPointer()),
                             std::strlen(static_cast<const char*>(errors->GetBufferPointer())), text);
        debug::LogFormatLine(common::format(L"Error occured while compiling effect:\n%s") % text);
    }
    // Comes before the test of the result, because a missing include also makes the compile fail
    // and this exception names the file.
    includes.ThrowFailure();
    if (SUCCEEDED(result) && effect) {
        m_name = path;
        m_effect = std::move(effect);
        // Stored together with the effect, so after a failed reload the key still describes the
        // effect in use.
        m_compiledWith = m_renderer.GetEffectMacroKey();
        RebuildTables();
        return;
    }
    if (!m_effect) {
        throw common::failure(L"Error creating effect %s (%X)") % path % static_cast<unsigned>(result);
    }
    // A reload that does not compile keeps drawing with the previous effect.
}

// Must run whenever m_effect is replaced, since the handles kept here belong to one effect object.
// The position in each list equals the D3DX index.
void d3dEffect::RebuildTables() {
    D3DXEFFECT_DESC desc{};
    m_effect->GetDesc(&desc);
    m_techniques.clear();
    for (UINT i = 0; i < desc.Techniques; ++i) {
        D3DXHANDLE handle = m_effect->GetTechnique(i);
        D3DXTECHNIQUE_DESC technique{};
        m_effect->GetTechniqueDesc(handle, &technique);
        m_techniques.push_back({handle, common::ToWide(technique.Name)});
    }
    m_parameters.clear();
    m_defaults.clear();
    for (UINT i = 0; i < desc.Parameters; ++i) {
        D3DXHANDLE handle = m_effect->GetParameter(nullptr, i);
        D3DXPARAMETER_DESC parameter{};
        m_effect->GetParameterDesc(handle, &parameter);
        m_parameters.push_back({handle, DescribeParameter(parameter)});
        // Textures get an empty default, and so does a parameter whose value cannot be read. The
        // entry is pushed all the same, so that m_defaults and m_parameters keep matching indexes.
        // An array of two 4x4 float matrices takes 128 bytes.
        std::vector<std::uint8_t> value(m_parameters.back().Info.Type == ParameterTexture ? 0 : parameter.Bytes);
        if (!value.empty() && FAILED(m_effect->GetValue(handle, value.data(), static_cast<UINT>(value.size()))))
            value.clear();
        m_defaults.push_back(std::move(value));
    }
}

// Writes back the values recorded by RebuildTables, unbinds the textures and selects the first
// technique. A non-texture parameter with an empty default keeps its present value.
void d3dEffect::RestoreDefaults() {
    if (!m_effect)
        return;
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].Info.Type == ParameterTexture)
            m_effect->SetTexture(m_parameters[i].Handle, nullptr);
        else if (!m_defaults[i].empty())
            m_effect->SetValue(m_parameters[i].Handle, m_defaults[i].data(), static_cast<UINT>(m_defaults[i].size()));
    }
    if (!m_techniques.empty())
        m_effect->SetTechnique(m_techniques.front().Handle);
    m_pristine = true;
}

// Returns the number of passes, or 0 when there is no effect or D3DX refuses, so a loop over the
// passes then does nothing. On failure the active effect is already cleared, while BeginPass,
// EndPass and End use m_effect directly and need a Begin that succeeded.
int d3dEffect::Begin() {
    m_renderer.SetActiveEffect(m_effect.Get());
    UINT passes = 0;
    // With these flags D3DX does not save the device and shader states or put them back, so what
    // the passes set is still in force after End.
    const HRESULT result = m_effect ? m_effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE)
                                    : D3DERR_INVALIDCALL;
    if (FAILED(result)) {
        m_renderer.SetActiveEffect(nullptr);
        debug::trace(L"Failed to begin effect (errorcode=%X)\n") % static_cast<unsigned>(result);
        return 0;
    }
    return static_cast<int>(passes);
}

void d3dEffect::BeginPass(int pass) { m_effect->BeginPass(static_cast<UINT>(pass)); }

void d3dEffect::EndPass() { m_effect->EndPass(); }

void d3dEffect::End() {
    m_effect->End();
    m_renderer.SetActiveEffect(nullptr);
}

// Compares without regard to case and takes the first match.
int d3dEffect::GetTechniqueIndex(const std::wstring& name) {
    for (std::size_t i = 0; i < m_techniques.size(); ++i) {
        if (common::CompareNoCase(m_techniques[i].Name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    throw EffectException(m_name, L"Technique %s not found") % name;
}

void d3dEffect::GetTechniqueNames(std::vector<std::wstring>& names) {
    names.clear();
    for (const Technique& t : m_techniques) {
        names.push_back(t.Name);
    }
}

void d3dEffect::GetParameterNames(std::vector<std::wstring>& names) {
    names.clear();
    for (const Parameter& p : m_parameters) {
        names.push_back(p.Info.Name);
    }
}

// Names that differ only in case are the same here, and the first in the list is found. The
// pointer leads into m_parameters, so it lasts until the next RebuildTables; the same holds for
// the reference that GetParameterInfo returns.
const d3dEffect::Parameter* d3dEffect::FindParameter(const std::wstring& name) const {
    for (const Parameter& p : m_parameters) {
        if (common::CompareNoCase(p.Info.Name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

bool d3dEffect::HasParameter(const std::wstring& name) { return FindParameter(name) != nullptr; }

const EffectParameterInfo& d3dEffect::GetParameterInfo(const std::wstring& name) {
    if (const Parameter* p = FindParameter(name)) {
        return p->Info;
    }
    throw EffectException(m_name, L"Parameter %s not found") % name;
}

int d3dEffect::GetParameterIndex(const std::wstring& name) {
    if (const Parameter* p = FindParameter(name)) {
        // The distance from the start of the vector is the index that the setters take.
        return static_cast<int>(p - m_parameters.data());
    }
    throw EffectException(m_name, L"Parameter %s not found") % name;
}

// Needs a loaded effect and an index from GetTechniqueIndex, since the list is subscripted
// directly.
void d3dEffect::SetTechnique(int technique) {
    m_effect->SetTechnique(m_techniques[static_cast<std::size_t>(technique)].Handle);
}

void d3dEffect::SetValue(int parameter, const void* data, std::uint32_t bytes) {
    m_effect->SetValue(Handle(parameter), data, bytes);
}

void d3dEffect::SetTexture(int parameter, TexturePtr texture) {
    // D3DX holds a reference to the bound texture, which is why OnLostDevice has to go through the
    // texture parameters.
    m_effect->SetTexture(Handle(parameter), m_renderer.GetBindableTexture(std::move(texture)));
}

void d3dEffect::SetMatrixPointers(int parameter, const math::mat4x4* const* matrices, int count) {
    // The matrices may lie anywhere in memory, as D3DX follows one pointer for each. The
    // const_cast only fits the argument to the D3DX signature.
    m_effect->SetMatrixPointerArray(Handle(parameter), const_cast<const D3DXMATRIX**>(
                                                           reinterpret_cast<const D3DXMATRIX* const*>(matrices)),
                                    static_cast<UINT>(count));
}

void d3dEffect::SetMatrixPointers(int parameter, const math::mat4x4* const* matrices) {
    // Without a count the parameter's own is used, so the caller must supply that many pointers.
    // The other array setters without a count ask the same of their input.
    SetMatrixPointers(parameter, matrices, static_cast<int>(Count(parameter)));
}

void d3dEffect::SetMatrixArray(int parameter, const math::mat4x4* matrices) {
    // Passes the address of the first matrix; the others must follow it without gaps.
    m_effect->SetMatrixArray(Handle(parameter), Api(*matrices), Count(parameter));
}

void d3dEffect::SetMatrix(int parameter, const math::mat4x4& matrix) {
    m_effect->SetMatrix(Handle(parameter), Api(matrix));
}

void d3dEffect::SetVectorArray(int parameter, const math::vec4* vectors, int count) {
    m_effect->SetVectorArray(Handle(parameter), Api(vectors), static_cast<UINT>(count));
}

void d3dEffect::SetVectorArray(int parameter, const math::vec4* vectors) {
    m_effect->SetVectorArray(Handle(parameter), Api(vectors), Count(parameter));
}

void d3dEffect::SetVector(int parameter, const math::vec4& vector) {
    m_effect->SetVector(Handle(parameter), Api(&vector));
}

void d3dEffect::SetVector3Array(int parameter, const math::vec3* vectors) {
    // Sent as loose floats because the D3DX vector array call expects 4 floats for each vector. A
    // count of 5 sends 15 floats, which needs vec3 to be 3 floats without padding.
    m_effect->SetFloatArray(Handle(parameter), &vectors->x, 3 * Count(parameter));
}

void d3dEffect::SetVector3(int parameter, const math::vec3& vector) {
    // The D3DX call takes a 4-float vector, so the missing component is filled with 0.
    SetVector(parameter, math::vec4(vector, 0.0f));
}

void d3dEffect::SetVector2Array(int parameter, const math::vec2* vectors) {
    m_effect->SetFloatArray(Handle(parameter), &vectors->x, 2 * Count(parameter));
}

void d3dEffect::SetVector2(int parameter, const math::vec2& vector) {
    SetVector(parameter, math::vec4(vector.x, vector.y, 0.0f, 0.0f));
}

void d3dEffect::SetFloatArray(int parameter, const float* values) {
    m_effect->SetFloatArray(Handle(parameter), values, Count(parameter));
}

void d3dEffect::SetFloat(int parameter, float value) { m_effect->SetFloat(Handle(parameter), value); }

void d3dEffect::SetIntArray(int parameter, const std::int32_t* values) {
    m_effect->SetIntArray(Handle(parameter), values, Count(parameter));
}

void d3dEffect::SetInt(int parameter, std::int32_t value) { m_effect->SetInt(Handle(parameter), value); }

void d3dEffect::SetBoolArray(int parameter, const std::uint8_t* values) {
    // A BOOL is 4 bytes wide and the input holds one byte per flag, so the flags are widened into
    // a temporary array first.
    std::vector<BOOL> wide(values, values + Count(parameter));
    m_effect->SetBoolArray(Handle(parameter), wide.data(), Count(parameter));
}

void d3dEffect::SetBool(int parameter, bool value) {
    m_effect->SetBool(Handle(parameter), static_cast<BOOL>(static_cast<std::uint8_t>(value)));
}

void d3dEffect::SetWorldTransform(const math::mat4x4& matrix) {
    // Sets the device's fixed-function world matrix and touches no effect parameter.
    m_device->SetTransform(D3DTS_WORLD, Api(matrix));
}

void d3dEffect::SetStateManager(ID3DXEffectStateManager* manager) {
    if (m_effect) {
        m_effect->SetStateManager(manager);
    }
}

void d3dEffect::OnLostDevice() {
    if (!m_effect) {
        return;
    }
    // A render target kept in a parameter would outlive its owner's release and block the reset.
    for (const Parameter& p : m_parameters) {
        if (p.Info.Type != ParameterTexture) {
            continue;
        }
        // GetTexture adds a reference; the ComPtr drops it at the end of each turn, so this check
        // does not itself keep the texture alive.
        ComPtr<IDirect3DBaseTexture9> texture;
        if (SUCCEEDED(m_effect->GetTexture(p.Handle, texture.Put())) && IsDefaultPool(texture.Get())) {
            m_effect->SetTexture(p.Handle, nullptr);
        }
    }
    // Has D3DX let go of its own device resources, which must happen before the device is reset.
    m_effect->OnLostDevice();
}

// Belongs after a successful reset. Textures unbound by OnLostDevice stay null until they are set
// again.
void d3dEffect::OnResetDevice() {
    if (m_effect) {
        m_effect->OnResetDevice();
    }
}

}  // namespace render::d3dRender
