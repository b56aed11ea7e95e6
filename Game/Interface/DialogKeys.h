#pragma once
// The keys that end a dialog, as the dialog sees them before its controls do: an edit field
// (a combo box's too) takes every key, Escape and Enter included, so a dialog whose focus sits
// in one would otherwise never hear them.

#include "GUI/Message.h"

// Escape or Enter (the keypad's Enter counted as Enter) pressed, else 0.
int DialogKeyOf(const gui::Message& message);

inline constexpr int kDialogEscape = 1;
inline constexpr int kDialogEnter = 28;
