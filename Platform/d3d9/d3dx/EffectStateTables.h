#pragma once
// The device states that effect passes and sampler_state blocks may assign, by the names the
// effect files use (case-insensitive), with Direct3D's numeric codes and the names of their
// enumerated values.

#include <string_view>

#include "Platform/win32/Types.h"

namespace d3d9::d3dx {

enum class StateSpace {
    Render,        // SetRenderState
    TextureStage,  // SetTextureStageState, indexed by stage
    Sampler,       // SetSamplerState, indexed by sampler in passes
    Texture,       // SetTexture: a texture parameter
    SamplerObject, // Sampler[n] = a sampler parameter: its texture and states on stage n
    VertexShader,
    PixelShader,
};

// How an assigned value becomes the 32-bit state value.
enum class StateValueKind { Dword, Bool, Float, Color, Texture, Sampler, Shader };

struct EnumValue {
    const char* name;
    win32::DWORD value;
};

struct StateInfo {
    const char* name;
    StateSpace space;
    win32::DWORD code;
    StateValueKind kind;
    const EnumValue* values;  // ends with a null name; null when the state takes numbers only
    const char* prefix;       // the optional Direct3D prefix of the value names ("D3DBLEND_")
    bool flags;               // values may be or-ed together
};

// A state assigned in a pass: render, texture-stage and (indexed) sampler states, Texture[n],
// Sampler[n], VertexShader and PixelShader.
const StateInfo* FindPassState(std::string_view name);
// A state of a sampler_state block: the sampler states and Texture.
const StateInfo* FindSamplerState(std::string_view name);
// The value named `name` in the state's table, with or without the prefix.
bool FindStateValue(const StateInfo& state, std::string_view name, win32::DWORD& value);

// Names of effect files that ignore case (states and their values, object types, keywords,
// semantics) compare with this.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace d3d9::d3dx
