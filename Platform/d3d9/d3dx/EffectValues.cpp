#include "Platform/d3d9/d3dx/EffectValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3d9::d3dx {

namespace {

std::uint32_t FromFloat(D3DXPARAMETER_TYPE type, float v) {
    if (type == D3DXPT_FLOAT) return std::bit_cast<std::uint32_t>(v);
    if (type == D3DXPT_BOOL) return v != 0.0f ? 1u : 0u;
    // Out-of-range and NaN values saturate instead of being undefined.
    if (!(v == v)) return 0;
    const float clamped = std::clamp(v, -2147483648.0f, 2147483520.0f);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}

std::uint32_t FromInt(D3DXPARAMETER_TYPE type, INT v) {
    if (type == D3DXPT_FLOAT) return std::bit_cast<std::uint32_t>(static_cast<float>(v));
    if (type == D3DXPT_BOOL) return v != 0 ? 1u : 0u;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

float WordToFloat(D3DXPARAMETER_TYPE type, std::uint32_t word) {
    if (type == D3DXPT_FLOAT) return std::bit_cast<float>(word);
    if (type == D3DXPT_BOOL) return word != 0 ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<std::int32_t>(word));
}

std::uint32_t LiteralToWord(double v) {
    if (!(v == v)) return 0;
    const double clamped = std::clamp(std::trunc(v), -2147483648.0, 4294967295.0);
    return clamped < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped))
                       : static_cast<std::uint32_t>(clamped);
}

INT WordToInt(D3DXPARAMETER_TYPE type, std::uint32_t word) {
    if (type == D3DXPT_FLOAT) {
        const float f = std::bit_cast<float>(word);
        if (!(f == f)) return 0;
        return static_cast<INT>(std::clamp(f, -2147483648.0f, 2147483520.0f));
    }
    if (type == D3DXPT_BOOL) return word != 0 ? 1 : 0;
    return static_cast<INT>(word);
}

EffectValues::EffectValues(const std::vector<ParameterDefinition>& parameters)
    : m_parameters(parameters),
      m_textures(parameters.size(), nullptr),
      m_strings(parameters.size()),
      m_changed(parameters.size(), 1) {
    for (const ParameterDefinition& p : parameters) {
        m_offsets.push_back(m_words.size());
        m_setWords.push_back(static_cast<std::uint32_t>(p.initial.size()));
        m_words.insert(m_words.end(), p.initial.begin(), p.initial.end());
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) m_strings[i] = parameters[i].stringValue;
}

EffectValues::~EffectValues() {
    for (IDirect3DBaseTexture9* t : m_textures)
        if (t) t->Release();
}

std::uint32_t* EffectValues::Mutable(int p, std::size_t words) {
    m_changed[p] = 1;
    m_setWords[p] = std::max(m_setWords[p], static_cast<std::uint32_t>(words));
    return m_words.data() + m_offsets[p];
}

void EffectValues::ClearChanged() {
    std::fill(m_changed.begin(), m_changed.end(), 0);
    std::fill(m_setWords.begin(), m_setWords.end(), 0);
}

HRESULT EffectValues::SetValue(int p, const void* data, UINT bytes) {
    const ParameterDefinition& d = m_parameters[p];
    if (!data && bytes != 0) return D3DERR_INVALIDCALL;
    if (d.IsTexture()) {
        IDirect3DBaseTexture9* texture = nullptr;
        if (bytes == sizeof(texture)) std::memcpy(&texture, data, sizeof texture);
        else if (bytes != 4 || *static_cast<const std::uint32_t*>(data) != 0) return D3DERR_INVALIDCALL;
        return SetTexture(p, texture);
    }
    if (!d.IsNumeric() || bytes > d.bytes) return D3DERR_INVALIDCALL;
    std::memcpy(Mutable(p, (bytes + 3) / 4), data, bytes);
    return D3D_OK;
}

HRESULT EffectValues::GetValue(int p, void* data, UINT bytes) const {
    const ParameterDefinition& d = m_parameters[p];
    if (!data) return D3DERR_INVALIDCALL;
    if (d.IsTexture()) {
        if (bytes < sizeof(IDirect3DBaseTexture9*)) return D3DERR_INVALIDCALL;
        IDirect3DBaseTexture9* texture = m_textures[p];
        if (texture) texture->AddRef();
        std::memcpy(data, &texture, sizeof texture);
        return D3D_OK;
    }
    if (!d.IsNumeric()) return D3DERR_INVALIDCALL;
    std::memcpy(data, Words(p), std::min<UINT>(bytes, d.bytes));
    return D3D_OK;
}

template <class T, class Convert>
HRESULT EffectValues::SetComponents(int p, const T* values, UINT count, Convert convert) {
    const ParameterDefinition& d = m_parameters[p];
    if (!d.IsNumeric() || (!values && count != 0)) return D3DERR_INVALIDCALL;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(d.initial.size()));
    std::uint32_t* w = Mutable(p, n);
    for (UINT i = 0; i < n; ++i) w[i] = convert(d.type, values[i]);
    return D3D_OK;
}

HRESULT EffectValues::SetBools(int p, const BOOL* values, UINT count) {
    return SetComponents(p, values, count, [](D3DXPARAMETER_TYPE t, BOOL v) {
        return t == D3DXPT_FLOAT ? FromFloat(t, v ? 1.0f : 0.0f) : (v ? 1u : 0u);
    });
}

HRESULT EffectValues::SetInts(int p, const INT* values, UINT count) {
    // D3DX unbinds a texture given the integer 0.
    if (m_parameters[p].IsTexture()) {
        if (count != 1 || !values || values[0] != 0) return D3DERR_INVALIDCALL;
        return SetTexture(p, nullptr);
    }
    return SetComponents(p, values, count, FromInt);
}

HRESULT EffectValues::SetFloats(int p, const float* values, UINT count) {
    return SetComponents(p, values, count, FromFloat);
}

template <class T, class Convert>
HRESULT EffectValues::GetComponents(int p, T* values, UINT count, Convert convert) const {
    const ParameterDefinition& d = m_parameters[p];
    if (!d.IsNumeric() || (!values && count != 0)) return D3DERR_INVALIDCALL;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(d.initial.size()));
    for (UINT i = 0; i < n; ++i) values[i] = convert(d.type, Words(p)[i]);
    return D3D_OK;
}

HRESULT EffectValues::GetBools(int p, BOOL* values, UINT count) const {
    return GetComponents(p, values, count, [](D3DXPARAMETER_TYPE t, std::uint32_t w) -> BOOL {
        return WordToFloat(t, w) != 0.0f ? 1 : 0;
    });
}

HRESULT EffectValues::GetInts(int p, INT* values, UINT count) const {
    return GetComponents(p, values, count, WordToInt);
}

HRESULT EffectValues::GetFloats(int p, float* values, UINT count) const {
    return GetComponents(p, values, count, WordToFloat);
}

HRESULT EffectValues::SetVectors(int p, const float* vectors, UINT count) {
    const ParameterDefinition& d = m_parameters[p];
    if (!d.IsNumeric() || d.parameterClass == D3DXPC_MATRIX_ROWS ||
        d.parameterClass == D3DXPC_MATRIX_COLUMNS || (!vectors && count != 0))
        return D3DERR_INVALIDCALL;
    const UINT n = std::min(count, d.ElementCount());
    std::uint32_t* w = Mutable(p, std::size_t(n) * d.columns);
    for (UINT e = 0; e < n; ++e)
        for (UINT c = 0; c < d.columns; ++c)
            w[e * d.columns + c] = FromFloat(d.type, vectors[e * 4 + c]);
    return D3D_OK;
}

HRESULT EffectValues::GetVectors(int p, float* vectors, UINT count) const {
    const ParameterDefinition& d = m_parameters[p];
    if (!d.IsNumeric() || d.parameterClass == D3DXPC_MATRIX_ROWS ||
        d.parameterClass == D3DXPC_MATRIX_COLUMNS || (!vectors && count != 0))
        return D3DERR_INVALIDCALL;
    const UINT n = std::min(count, d.ElementCount());
    for (UINT e = 0; e < n; ++e)
        for (UINT c = 0; c < 4; ++c)
            vectors[e * 4 + c] = c < d.columns ? WordToFloat(d.type, Words(p)[e * d.columns + c]) : 0.0f;
    return D3D_OK;
}

HRESULT EffectValues::SetMatrices(int p, const D3DMATRIX* const* matrices, UINT count,
                                  bool transpose) {
    const ParameterDefinition& d = m_parameters[p];
    if (d.parameterClass != D3DXPC_MATRIX_ROWS && d.parameterClass != D3DXPC_MATRIX_COLUMNS)
        return D3DERR_INVALIDCALL;
    if (!matrices && count != 0) return D3DERR_INVALIDCALL;
    const UINT n = std::min(count, d.ElementCount());
    for (UINT e = 0; e < n; ++e)
        if (!matrices[e]) return D3DERR_INVALIDCALL;
    const UINT size = d.ComponentsPerElement();
    std::uint32_t* w = Mutable(p, std::size_t(n) * size);
    if (d.type == D3DXPT_FLOAT && !transpose && d.rows == 4 && d.columns == 4) {
        // Whole matrices of floats, word for word.
        for (UINT e = 0; e < n; ++e) std::memcpy(w + e * size, matrices[e]->m, 16 * sizeof(float));
        return D3D_OK;
    }
    for (UINT e = 0; e < n; ++e)
        for (UINT r = 0; r < d.rows; ++r)
            for (UINT c = 0; c < d.columns; ++c)
                w[e * size + r * d.columns + c] =
                    FromFloat(d.type, transpose ? matrices[e]->m[c][r] : matrices[e]->m[r][c]);
    return D3D_OK;
}

HRESULT EffectValues::GetMatrices(int p, D3DMATRIX* matrices, UINT count, bool transpose) const {
    const ParameterDefinition& d = m_parameters[p];
    if (d.parameterClass != D3DXPC_MATRIX_ROWS && d.parameterClass != D3DXPC_MATRIX_COLUMNS)
        return D3DERR_INVALIDCALL;
    if (!matrices && count != 0) return D3DERR_INVALIDCALL;
    const UINT n = std::min(count, d.ElementCount());
    const UINT size = d.ComponentsPerElement();
    for (UINT e = 0; e < n; ++e) {
        D3DMATRIX m{};
        for (UINT r = 0; r < d.rows; ++r)
            for (UINT c = 0; c < d.columns; ++c)
                (transpose ? m.m[c][r] : m.m[r][c]) =
                    WordToFloat(d.type, Words(p)[e * size + r * d.columns + c]);
        matrices[e] = m;
    }
    return D3D_OK;
}

HRESULT EffectValues::SetString(int p, const char* text) {
    if (m_parameters[p].type != D3DXPT_STRING || !text) return D3DERR_INVALIDCALL;
    m_strings[p] = text;
    m_changed[p] = 1;
    return D3D_OK;
}

HRESULT EffectValues::GetString(int p, const char** text) const {
    if (m_parameters[p].type != D3DXPT_STRING || !text) return D3DERR_INVALIDCALL;
    *text = m_strings[p].c_str();
    return D3D_OK;
}

HRESULT EffectValues::SetTexture(int p, IDirect3DBaseTexture9* texture) {
    if (!m_parameters[p].IsTexture()) return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    if (m_textures[p]) m_textures[p]->Release();
    m_textures[p] = texture;
    m_changed[p] = 1;
    return D3D_OK;
}

}  // namespace d3d9::d3dx
