/*
 * Reduces a key-down message to kDialogEscape or kDialogEnter, folding key 156 into Enter; other
 * keys and messages give 0.
 */
#include "Game/Interface/DialogKeys.h"

namespace {

constexpr int kPadEnter = 156;

}  // namespace

int DialogKeyOf(const gui::Message& message) {
    const gui::DefKeyData* key = message.Type == gui::MsgKeyDown ? message.Get<gui::DefKeyData>() : nullptr;
    if (!key) {
        return 0;
    }
    if (key->Key == kDialogEscape) {
        return kDialogEscape;
    }
    return key->Key == kDialogEnter || key->Key == kPadEnter ? kDialogEnter : 0;
}
