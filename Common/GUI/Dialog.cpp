#include "GUI/Dialog.h"

namespace gui {

Dialog::Dialog(int resourceId, Window* owner) : m_resourceId(resourceId), m_ownerArgument(owner) {
    SetInputMask(InputEnter | InputEscape | InputTab);
    SetOwner(owner && owner->IsChild() ? owner->GetTopLevel() : owner);
}

void Dialog::Open() { m_open = true; }

bool Dialog::GetTextureRect(Rect& texels) const { return TexCoordsToTexels(texels); }

void Dialog::Draw(float step) {
    if (!HasFlag(WindowNoBackground)) {
        DrawBackground(step);
    }
}

}  // namespace gui
