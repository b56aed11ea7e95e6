#pragma once
// A compiled effect of the graphics API. Program effects (BasicEffect) wrap one; callers look
// parameters and techniques up once by name and then address them by index. The generic
// implementation has no API behind it: every parameter, technique and state operation throws
// the wide text "Calling function of Generic EffectImpl".

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "Engine/Texture.h"

namespace math {
struct mat4x4;
struct vec2;
struct vec3;
struct vec4;
}  // namespace math

namespace render {

enum EffectParameterType : std::int32_t {
    ParameterVoid = 0,
    ParameterBool = 1,
    ParameterInt = 2,
    ParameterFloat = 3,
    ParameterFloat2 = 4,
    ParameterFloat3 = 5,
    ParameterFloat4 = 6,
    ParameterFloat4x4 = 7,
    ParameterStruct = 8,
    ParameterTexture = 9,
};

struct EffectParameterInfo {
    std::wstring Name;
    std::int32_t Type = ParameterVoid;
    std::int32_t Count = 0;  // element count
};

class EffectImpl : public common::basic_counted {
public:
    ~EffectImpl() override = default;
    // Compiles or binds the effect of that name.
    virtual void Load(const std::wstring& name) = 0;
    // Returns the number of passes.
    virtual int Begin() { return 0; }
    virtual void BeginPass(int /*pass*/) {}
    virtual void EndPass() {}
    virtual void End() {}

    virtual int GetTechniqueIndex(const std::wstring& name);
    virtual void GetTechniqueNames(std::vector<std::wstring>& names);
    virtual void GetParameterNames(std::vector<std::wstring>& names);
    virtual bool HasParameter(const std::wstring& name);
    virtual const EffectParameterInfo& GetParameterInfo(const std::wstring& name);
    virtual int GetParameterIndex(const std::wstring& name);
    virtual void SetTechnique(int technique);
    virtual void SetValue(int parameter, const void* data, std::uint32_t bytes);
    // A null texture unbinds.
    virtual void SetTexture(int parameter, TexturePtr texture);
    virtual void SetMatrixPointers(int parameter, const math::mat4x4* const* matrices, int count);
    virtual void SetMatrixPointers(int parameter, const math::mat4x4* const* matrices);
    virtual void SetMatrixArray(int parameter, const math::mat4x4* matrices);
    virtual void SetMatrix(int parameter, const math::mat4x4& matrix);
    virtual void SetVectorArray(int parameter, const math::vec4* vectors, int count);
    virtual void SetVectorArray(int parameter, const math::vec4* vectors);
    virtual void SetVector(int parameter, const math::vec4& vector);
    virtual void SetVector3Array(int parameter, const math::vec3* vectors);
    virtual void SetVector3(int parameter, const math::vec3& vector);
    virtual void SetVector2Array(int parameter, const math::vec2* vectors);
    virtual void SetVector2(int parameter, const math::vec2& vector);
    virtual void SetFloatArray(int parameter, const float* values);
    virtual void SetFloat(int parameter, float value);
    virtual void SetIntArray(int parameter, const std::int32_t* values);
    virtual void SetInt(int parameter, std::int32_t value);
    // One byte per element.
    virtual void SetBoolArray(int parameter, const std::uint8_t* values);
    virtual void SetBool(int parameter, bool value);

    const std::wstring& GetEffectName() const { return m_name; }

protected:
    std::wstring m_name;
};

using EffectImplPtr = common::counted_ptr<EffectImpl>;

}  // namespace render
