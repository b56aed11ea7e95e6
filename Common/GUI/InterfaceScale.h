#pragma once
// The factor from the interface's design units to screen pixels: 1.0 until the application sets
// it from the viewport height when it loads the interface resources. Resource rectangles,
// insets and the texel sizes of images are multiplied by it.

namespace gui {

extern float InterfaceScale;

}  // namespace gui
