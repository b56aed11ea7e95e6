#pragma once
// How many GLSL shaders the devices of this process have compiled (programs linked from them are
// not counted): a renderer tells from it whether a frame compiled any.

#include <cstdint>

namespace d3d9 {

std::uint64_t CompiledShaderCount();

}  // namespace d3d9
