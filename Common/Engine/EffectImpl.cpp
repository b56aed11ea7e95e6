/*
 * Gives the lookups and setters of the base effect a body that throws, so a subclass can override
 * just the operations its API supports. A call it left out then fails at once instead of being
 * silently ignored. The pass functions take no part in this: their header defaults do nothing and
 * return normally.
 */
#include "Engine/EffectImpl.h"

namespace render {
namespace {

// What the operations without an API behind them throw: a wide text, not a common::exception.
[[noreturn]] void Generic() {
    // A thrown literal decays to const wchar_t*, so catch (const wchar_t*) receives it, while
    // handlers for std::exception or std::wstring do not.
    throw L"Calling function of Generic EffectImpl";
}

}  // namespace

// Bodies with a result need no return statement, since Generic is [[noreturn]]; the reference
// returned by GetParameterInfo likewise never has to refer to anything.
int EffectImpl::GetTechniqueIndex(const std::wstring&) { Generic(); }
void EffectImpl::GetTechniqueNames(std::vector<std::wstring>&) { Generic(); }
void EffectImpl::GetParameterNames(std::vector<std::wstring>&) { Generic(); }
bool EffectImpl::HasParameter(const std::wstring&) { Generic(); }
const EffectParameterInfo& EffectImpl::GetParameterInfo(const std::wstring&) { Generic(); }
int EffectImpl::GetParameterIndex(const std::wstring&) { Generic(); }
void EffectImpl::SetTechnique(int) { Generic(); }
void EffectImpl::SetValue(int, const void*, std::uint32_t) { Generic(); }
void EffectImpl::SetTexture(int, TexturePtr) { Generic(); }
void EffectImpl::SetMatrixPointers(int, const math::mat4x4* const*, int) { Generic(); }
void EffectImpl::SetMatrixPointers(int, const math::mat4x4* const*) { Generic(); }
void EffectImpl::SetMatrixArray(int, const math::mat4x4*) { Generic(); }
void EffectImpl::SetMatrix(int, const math::mat4x4&) { Generic(); }
void EffectImpl::SetVectorArray(int, const math::vec4*, int) { Generic(); }
void EffectImpl::SetVectorArray(int, const math::vec4*) { Generic(); }
void EffectImpl::SetVector(int, const math::vec4&) { Generic(); }
void EffectImpl::SetVector3Array(int, const math::vec3*) { Generic(); }
void EffectImpl::SetVector3(int, const math::vec3&) { Generic(); }
void EffectImpl::SetVector2Array(int, const math::vec2*) { Generic(); }
void EffectImpl::SetVector2(int, const math::vec2&) { Generic(); }
void EffectImpl::SetFloatArray(int, const float*) { Generic(); }
void EffectImpl::SetFloat(int, float) { Generic(); }
void EffectImpl::SetIntArray(int, const std::int32_t*) { Generic(); }
void EffectImpl::SetInt(int, std::int32_t) { Generic(); }
void EffectImpl::SetBoolArray(int, const std::uint8_t*) { Generic(); }
void EffectImpl::SetBool(int, bool) { Generic(); }

}  // namespace render
