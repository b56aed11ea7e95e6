/*
 * Refuses locks by default for textures without a device, so a subclass with CPU memory has to
 * override them, and takes the texture out of its registry on destruction.
 */
#include "Engine/ConsoleTexture/ConsoleTextureImpl.h"

#include "BaseComponents/Exception.h"

namespace render {

ConsoleTextureImpl::~ConsoleTextureImpl() {
    m_registry->Remove(this);
}

void ConsoleTextureImpl::Lock(LockedLevel&, std::int32_t, const TextureLayer&) {
    throw common::failure(COMMON_HERE, L"Can't lock Texture");
}

void ConsoleTextureImpl::LockRect(LockedLevel&, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, const TextureLayer&) {
    throw common::failure(COMMON_HERE, L"Can't lock Texture");
}

}  // namespace render
