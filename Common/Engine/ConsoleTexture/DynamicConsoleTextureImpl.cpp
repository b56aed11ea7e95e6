/*
 * Forwards locks, unlocks and description queries to the data given at construction; if the cast
 * there yields null, Unlock does nothing and the description is a default one.
 */
#include "Engine/ConsoleTexture/DynamicConsoleTextureImpl.h"

namespace render {

DynamicConsoleTextureImpl::DynamicConsoleTextureImpl(ResourceRegistryPtr registry,
                                                     TextureDataPtr data)
    : ConsoleTextureImpl(std::move(registry)),
      m_data(dynamic_cast<_DynamicTextureData*>(data.get())) {}

void DynamicConsoleTextureImpl::Lock(LockedLevel& out, std::int32_t mode,
                                     const TextureLayer& layer) {
    if (!m_data) {
        // The base version throws, so the call below runs only with data.
        ConsoleTextureImpl::Lock(out, mode, layer);
    }
    m_data->Lock(out, mode, layer);
}

void DynamicConsoleTextureImpl::Unlock(const LockedLevel& record) {
    if (m_data) {
        m_data->Unlock(record);
    }
}

TextureDesc DynamicConsoleTextureImpl::GetDescription() const {
    return m_data ? m_data->GetDescription() : TextureDesc();
}

}  // namespace render
