/*
 * Forces centred placement by clearing the placement bits before setting the centre.
 */
#include "Game/Interface/CentredDialog.h"

bool CentredDialog::PreCreate(gui::WindowCreateParams& params) {
    params.Flags = (params.Flags & ~gui::WindowPlacement) | gui::WindowPlaceCenter;
    return gui::Dialog::PreCreate(params);
}
