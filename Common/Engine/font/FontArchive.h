#pragma once
// Font files: a binary archive whose root item "FontResource" is the font (class version 1).

#include <iosfwd>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/font/FontResource.h"

namespace render {

// Reads `file` in `folder` and checks its tables. File errors propagate; a file that is not a
// font is a common::failure naming it and what is wrong.
void ReadFontFile(FontResource& font, const poly::PolyContext& folder, const std::wstring& file);

void ReadFont(std::istream& in, FontResource& font);
void WriteFont(std::ostream& out, const FontResource& font);

}  // namespace render
