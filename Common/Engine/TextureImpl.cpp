/*
 * Supplies the default trace output for implementations that do not override Dump.
 */
#include "Engine/TextureImpl.h"

#include "BaseComponents/Trace.h"

namespace render {

void _TextureImpl::Dump() const {
    debug::trace(L"Basic Pure Virtual TextureImpl\n");
}

}  // namespace render
