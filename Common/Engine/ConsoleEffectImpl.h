/*
 * Lets effect code run unchanged without a graphics device. Setters discard their arguments and
 * name lookups succeed whatever the name, so an effect class that resolves its parameters in its
 * constructor gets through it. The creator hands over a registry, calls Load to give the name and
 * only then files the object; the destructor takes it out again.
 */
#pragma once
// The effect of the device-less renderer: it keeps its name and answers every query with a
// neutral value.

#include "Engine/BasicManagedResource.h"
#include "Engine/EffectImpl.h"
#include "Engine/ResourceRegistry.h"

namespace render {

class ConsoleEffectImpl : public EffectImpl, public virtual BasicManagedResource {
public:
    // Only keeps the registry; the creator files the effect once Load has named it.
    explicit ConsoleEffectImpl(ResourceRegistryPtr registry) : m_registry(std::move(registry)) {}
    // Takes the effect out of the renderer's effect registry.
    ~ConsoleEffectImpl() override;
    // A copy would never have been filed, yet its destructor would call Remove.
    ConsoleEffectImpl(const ConsoleEffectImpl&) = delete;
    ConsoleEffectImpl& operator=(const ConsoleEffectImpl&) = delete;

    void Load(const std::wstring& name) override { m_name = name; }
    // Every name resolves to the first technique.
    int GetTechniqueIndex(const std::wstring&) override { return 0; }
    void GetTechniqueNames(std::vector<std::wstring>&) override {}
    void GetParameterNames(std::vector<std::wstring>&) override {}
    bool HasParameter(const std::wstring&) override { return true; }
    // An empty record, never null.
    const EffectParameterInfo& GetParameterInfo(const std::wstring&) override { return m_info; }
    // One index serves all names, since the setters below ignore it.
    int GetParameterIndex(const std::wstring&) override { return 1; }
    void SetTechnique(int) override {}
    void SetValue(int, const void*, std::uint32_t) override {}
    void SetTexture(int, TexturePtr) override {}
    void SetMatrixPointers(int, const math::mat4x4* const*, int) override {}
    void SetMatrixPointers(int, const math::mat4x4* const*) override {}
    void SetMatrixArray(int, const math::mat4x4*) override {}
    void SetMatrix(int, const math::mat4x4&) override {}
    void SetVectorArray(int, const math::vec4*, int) override {}
    void SetVectorArray(int, const math::vec4*) override {}
    void SetVector(int, const math::vec4&) override {}
    void SetVector3Array(int, const math::vec3*) override {}
    void SetVector3(int, const math::vec3&) override {}
    void SetVector2Array(int, const math::vec2*) override {}
    void SetVector2(int, const math::vec2&) override {}
    void SetFloatArray(int, const float*) override {}
    void SetFloat(int, float) override {}
    void SetIntArray(int, const std::int32_t*) override {}
    void SetInt(int, std::int32_t) override {}
    void SetBoolArray(int, const std::uint8_t*) override {}
    void SetBool(int, bool) override {}

    std::wstring GetName() const override { return m_name; }
    // False until Load has given a non-empty name.
    bool IsNamed() const override { return !m_name.empty(); }

private:
    // Held as a handle because the destructor still needs it when the renderer may be gone.
    ResourceRegistryPtr m_registry;
    EffectParameterInfo m_info;
};

}  // namespace render
