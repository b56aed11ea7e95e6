#include "GUI/Window.h"

namespace gui {

void Window::Destroy() { m_destroyed = true; }

}  // namespace gui
