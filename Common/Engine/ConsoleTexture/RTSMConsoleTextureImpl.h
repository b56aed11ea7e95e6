#pragma once
// A render target or shadow map of the device-less renderer: nothing to draw into, only the
// description it was made with.

#include "Engine/ConsoleTexture/ConsoleTextureImpl.h"

namespace render {

class RTSMConsoleTextureImpl : public ConsoleTextureImpl {
public:
    RTSMConsoleTextureImpl(ResourceRegistryPtr registry, TextureDataPtr data,
                           const TextureDesc& description)
        : ConsoleTextureImpl(std::move(registry)), m_data(std::move(data)),
          m_description(description) {}

    void Create(const TextureDesc& description) override { m_description = description; }
    TextureDesc GetDescription() const override { return m_description; }
    Extent GetExtent() const override { return Extent{m_description.Width, m_description.Height}; }
    TextureDataPtr GetData() const override { return m_data; }

private:
    TextureDataPtr m_data;
    TextureDesc m_description;
};

}  // namespace render
