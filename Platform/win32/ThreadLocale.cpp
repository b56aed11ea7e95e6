#include "Platform/win32/ThreadLocale.h"

#include <locale.h>

namespace win32 {
namespace {

struct ThreadState {
    int scopes = 0;
    locale_t utf8 = nullptr;
    locale_t previous = nullptr;
};

thread_local ThreadState t_state;

}  // namespace

Utf8ThreadLocale::Utf8ThreadLocale() {
    if (t_state.scopes++ == 0) {
        t_state.utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (t_state.utf8 != nullptr) {
            t_state.previous = ::uselocale(t_state.utf8);
        }
    }
}

Utf8ThreadLocale::~Utf8ThreadLocale() {
    if (--t_state.scopes == 0 && t_state.utf8 != nullptr) {
        ::uselocale(t_state.previous);
        ::freelocale(t_state.utf8);
        t_state.utf8 = nullptr;
    }
}

}  // namespace win32
