/*
 * Keeps the registry from holding a pointer to a destroyed effect.
 */
#include "Engine/ConsoleEffectImpl.h"

namespace render {

ConsoleEffectImpl::~ConsoleEffectImpl() {
    m_registry->Remove(this);
}

}  // namespace render
