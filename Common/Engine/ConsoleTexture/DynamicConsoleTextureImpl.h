#pragma once
// A dynamic texture of the device-less renderer: its locks go straight to the CPU levels of
// its dynamic data.

#include "Engine/ConsoleTexture/ConsoleTextureImpl.h"

namespace render {

class DynamicConsoleTextureImpl : public ConsoleTextureImpl {
public:
    // A data object that is not dynamic data is not kept; locks then fail.
    DynamicConsoleTextureImpl(ResourceRegistryPtr registry, TextureDataPtr data);

    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    void Unlock(const LockedLevel& record) override;
    TextureDesc GetDescription() const override;
    TextureDataPtr GetData() const override { return m_data; }

private:
    common::counted_ptr<_DynamicTextureData> m_data;
};

}  // namespace render
