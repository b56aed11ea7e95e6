#include "Platform/win32/ThreadLocale.h"

#include <locale.h>

namespace win32 {
namespace {

struct ThreadState {
    int scopes = 0;
    locale_t previous = nullptr;
};

thread_local ThreadState t_state;

// Made once and kept for the process: every thread's scopes use the same one.
locale_t Utf8() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8;
}

}  // namespace

Utf8ThreadLocale::Utf8ThreadLocale() {
    if (t_state.scopes++ == 0 && Utf8() != nullptr) {
        t_state.previous = ::uselocale(Utf8());
    }
}

Utf8ThreadLocale::~Utf8ThreadLocale() {
    if (--t_state.scopes == 0 && Utf8() != nullptr) {
        ::uselocale(t_state.previous);
    }
}

}  // namespace win32
