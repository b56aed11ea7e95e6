/*
 * Decides whether a key or character message passes a focused window's mask, by sorting the key
 * code into groups and testing the mask bit of each.
 */
#include "GUI/Message.h"

namespace gui {
namespace {

bool IsNavigationKey(int key) {
    return key >= 199 && key <= 209 && key != 202 && key != 204 && key != 206;
}

bool IsFunctionKey(int key) {
    return (key >= 59 && key <= 68) || key == 87 || key == 88 || (key >= 100 && key <= 102);
}

bool IsEditKey(int key) {
    switch (key) {
    case 14:   // BACKSPACE
    case 58:   // CAPSLOCK
    case 69:   // NUMLOCK
    case 70:   // SCROLLLOCK
    case 128:  // SHIFT
    case 129:  // CTRL
    case 130:  // ALT
    case 183:  // PRINTSCRN
    case 197:  // PAUSE
    case 210:  // INSERT
    case 211:  // DELETE
    case 221:  // APPS
        return true;
    default:
        return false;
    }
}

}  // namespace

bool InputMaskAccepts(int mask, const Message& message) {
    const int type = message.Type;
    if (type < MsgKeyDown || type > MsgChar) {
        return false;
    }
    // Compared whole, since a non-zero test would pass on a single bit. Only this mask lets key-up
    // messages through: 0x7F, with each of the named bits set, still refuses them.
    if ((mask & InputAll) == InputAll) {
        return true;
    }
    // Settled before the payload is read as a key: a DefCharData is no DefKeyData, so Get would
    // return null.
    if (type == MsgChar) {
        return (mask & InputChars) != 0;
    }
    const DefKeyData* key = message.Get<DefKeyData>();
    if (!key) {
        return false;
    }
    const bool down = type == MsgKeyDown;
    const bool downOrOther = down || type == MsgKeyOther;
    const int code = key->Key;
    // With mask 0x11, code 200 passes as MsgKeyDown or MsgKeyOther, but code 28 only as
    // MsgKeyDown.
    return ((mask & InputEnter) && down && (code == 28 || code == 156)) ||
           ((mask & InputEscape) && down && code == 1) || ((mask & InputTab) && down && code == 15) ||
           ((mask & InputNavigation) && downOrOther && IsNavigationKey(code)) ||
           ((mask & InputFunctionKeys) && down && IsFunctionKey(code)) ||
           ((mask & InputEditKeys) && downOrOther && IsEditKey(code));
}

}  // namespace gui
