/*
 * Writes a texture description to the debug trace as labelled lines, piece by piece.
 */
#include "Engine/TextureDesc.h"

#include "BaseComponents/Trace.h"

namespace render {

void TextureDesc::Dump() const {
    debug::trace(L"=Texture Desc:\nType:");
    static const wchar_t* const kTypes[] = {L"Proxy Texture\n", L"Plain (Standard) Texture\n",
                                            L"Volume Texture\n", L"CubeMap Texture\n"};
    // The value indexes the table directly, so one outside it prints no name instead of reading
    // past the end.
    if (Type >= 0 && Type < 4) {
        debug::trace{kTypes[Type]};
    }
    debug::trace(L"Usage:");
    static const wchar_t* const kUsages[] = {L"Static\n", L"Dynamic\n", L"RenderTarget\n",
                                             L"DepthStencil\n", L"ShadowMap\n"};
    if (Usage >= 0 && Usage < 5) {
        debug::trace{kUsages[Usage]};
    }
    // For these two usages Depth holds a format and is printed by name; for the others it is
    // printed as a number.
    if (Usage == UsageRenderTarget || Usage == UsageShadowMap) {
        debug::trace(L"Width:%d\nHeight:%d\nMipLevels:%d\nColorFormat:%s\nDepthFormat:%s\n") %
            Width % Height % MipLevels % GetFormatName(Format) % GetFormatName(Depth);
    } else {
        debug::trace(L"Width:%d\nHeight:%d\nDepth:%d\nMipLevels:%d\nFormat:%s\n") % Width %
            Height % Depth % MipLevels % GetFormatName(Format);
    }
    debug::trace(L"=End Texture Desc\n");
}

}  // namespace render
