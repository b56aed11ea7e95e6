#pragma once
// The texture objects of the device-less renderer: the base keeps its place in the renderer's
// texture registry; static textures keep their pixels or their whole file image, dynamic ones
// lock their data's CPU levels, render targets and shadow maps only keep their description.

#include "Engine/ResourceRegistry.h"
#include "Engine/TextureImpl.h"

namespace render {

class ConsoleTextureImpl : public _TextureImpl {
public:
    explicit ConsoleTextureImpl(ResourceRegistryPtr registry) : m_registry(std::move(registry)) {}
    // Takes the texture out of the renderer's texture registry.
    ~ConsoleTextureImpl() override;
    ConsoleTextureImpl(const ConsoleTextureImpl&) = delete;
    ConsoleTextureImpl& operator=(const ConsoleTextureImpl&) = delete;

    // Throw "Can't lock Texture".
    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom, const TextureLayer& layer) override;
    void Unlock(const LockedLevel&) override {}
    void Create(const TextureDesc&) override {}
    std::size_t CreateFromImage(const poly::PolyBuf&) override { return 0; }
    void Save(const std::wstring&, std::int32_t, poly::PolyContext) override {}
    void Update(bool) override {}
    // All zero but Format 51.
    TextureDesc GetDescription() const override { return TextureDesc(); }
    TextureDataPtr GetData() const override { return TextureDataPtr(); }
    // The name of the texture's data.
    virtual const std::wstring& GetDataName() const { return _TextureData::EmptyName(); }

    // Files the texture in the registry it was made for.
    void Register() { m_registry->Add(this); }

private:
    ResourceRegistryPtr m_registry;
};

}  // namespace render
