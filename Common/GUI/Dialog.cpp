#include "GUI/Dialog.h"

namespace gui {

Dialog::Dialog(int resourceId, Window* owner) : m_resourceId(resourceId), m_owner(owner) {}

void Dialog::Open() { m_open = true; }

}  // namespace gui
