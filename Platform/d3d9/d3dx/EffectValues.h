#pragma once
// The current values of an effect's parameters, with D3DX's typed setters and getters: numbers
// are kept as 32-bit words of the parameter's own type (row-major per element), textures as
// counted references, strings as text. Every change marks the parameter changed, so that a pass
// sends only what changed at CommitChanges, and remembers how far into the parameter it wrote:
// every setter writes from the first word on, so what changed since the last clear lies in the
// first SetWords words.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/d3dx/EffectDefinition.h"

namespace d3d9::d3dx {

class EffectValues {
public:
    explicit EffectValues(const std::vector<ParameterDefinition>& parameters);
    ~EffectValues();
    EffectValues(const EffectValues&) = delete;
    EffectValues& operator=(const EffectValues&) = delete;

    // Raw bytes: the words of a numeric parameter, a texture pointer for a texture parameter.
    HRESULT SetValue(int p, const void* data, UINT bytes);
    HRESULT GetValue(int p, void* data, UINT bytes) const;

    // Up to `count` components in the parameter's flat order, converted to its type.
    HRESULT SetBools(int p, const BOOL* values, UINT count);
    HRESULT SetInts(int p, const INT* values, UINT count);
    HRESULT SetFloats(int p, const float* values, UINT count);
    HRESULT GetBools(int p, BOOL* values, UINT count) const;
    HRESULT GetInts(int p, INT* values, UINT count) const;
    HRESULT GetFloats(int p, float* values, UINT count) const;

    // Up to `count` elements of a scalar or vector parameter from four-float vectors.
    HRESULT SetVectors(int p, const float* vectors, UINT count);
    HRESULT GetVectors(int p, float* vectors, UINT count) const;
    // Up to `count` elements of a matrix parameter, each the top-left rows x columns.
    HRESULT SetMatrices(int p, const D3DMATRIX* const* matrices, UINT count, bool transpose);
    HRESULT GetMatrices(int p, D3DMATRIX* matrices, UINT count, bool transpose) const;

    HRESULT SetString(int p, const char* text);
    HRESULT GetString(int p, const char** text) const;

    HRESULT SetTexture(int p, IDirect3DBaseTexture9* texture);
    // Not counted: the reference stays with the values.
    IDirect3DBaseTexture9* Texture(int p) const { return m_textures[p]; }

    const std::uint32_t* Words(int p) const { return m_words.data() + m_offsets[p]; }
    bool Changed(int p) const { return m_changed[p] != 0; }
    // The words the setters reached since the last clear (the most any of them wrote).
    std::uint32_t SetWords(int p) const { return m_setWords[p]; }
    void ClearChanged();

private:
    template <class T, class Convert>
    HRESULT SetComponents(int p, const T* values, UINT count, Convert convert);
    template <class T, class Convert>
    HRESULT GetComponents(int p, T* values, UINT count, Convert convert) const;
    // Marks the parameter changed in its first `words` words.
    std::uint32_t* Mutable(int p, std::size_t words);

    const std::vector<ParameterDefinition>& m_parameters;
    std::vector<std::uint32_t> m_words;
    std::vector<std::size_t> m_offsets;
    std::vector<IDirect3DBaseTexture9*> m_textures;
    std::vector<std::string> m_strings;
    std::vector<char> m_changed;
    std::vector<std::uint32_t> m_setWords;
};

// The float, int and bool readings of one stored word of a parameter of type `type`.
float WordToFloat(D3DXPARAMETER_TYPE type, std::uint32_t word);
INT WordToInt(D3DXPARAMETER_TYPE type, std::uint32_t word);

// A number of the effect source as an integer word: truncated and saturated to the ranges of int
// and unsigned int together (negative values in two's complement), NaN as 0.
std::uint32_t LiteralToWord(double v);

}  // namespace d3d9::d3dx
