#include "GUI/QuadBatcher.h"

namespace gui {

void QuadBatcher::Init() { m_initialized = true; }

void QuadBatcher::Release() { m_initialized = false; }

}  // namespace gui
