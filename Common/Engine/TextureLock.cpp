#include "Engine/TextureLock.h"

#include "Engine/TextureError.h"

namespace render {

TextureLock::TextureLock(const TexturePtr& texture, std::int32_t mode, const TextureLayer& layer)
    : m_impl(texture ? texture->GetImpl() : TextureImplPtr()) {
    if (!m_impl) {
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    }
    m_impl->Lock(m_level, mode, layer);
}

TextureLock::~TextureLock() {
    m_level.Modified = m_level.Mode != LockRead;
    m_impl->Unlock(m_level);
}

}  // namespace render
