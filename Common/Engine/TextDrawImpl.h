#pragma once
// What turns the queued texts of a font into pictures. The Direct3D renderer has one; the
// device-less renderer has none. The font cache's flush calls Begin, then DrawText or
// DrawTextClipped for every queued text of the font in order, then End.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/RenderTypes.h"

namespace render {

class FontResource;

class TextDrawImpl {
public:
    virtual ~TextDrawImpl() = default;
    // Prepares drawing with the font's texture and glyph table.
    virtual void Begin(const FontResource& /*font*/) {}
    virtual void End() {}
    virtual void DrawText(const std::wstring& /*text*/, const math::vec3& /*position*/,
                          std::uint32_t /*color*/) {}
    virtual void DrawTextClipped(const std::wstring& /*text*/, const math::vec3& /*position*/,
                                 const Rect& /*clip*/, std::uint32_t /*color*/) {}
};

}  // namespace render
