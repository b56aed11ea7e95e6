// The game window's binding tables: the mouse bindings it registers while the pointer is over it
// and the two key schemes a player profile chooses between. The texts are the input layer's
// binding syntax and are registered as they stand, in this order.

#include "Game/Interface/GameWindow.h"

namespace {

using Row = input::UserInput::ActionBinding;

// Action numbers are unique here but texts are not: 111 and 113 share one text, as do 112 and 114,
// so rows that look like duplicates must not be merged.
const Row kMouse[] = {
    {111, L"^\\MBTN0|!\\JBUTTON5"},
    {107, L"^\\DBLCLICK0"},
    {108, L"^_SHIFT+\\DBLCLICK0"},
    {109, L"^_CTRL+\\DBLCLICK0"},
    {110, L"^_SHIFT+_CTRL+\\DBLCLICK0"},
    {112, L"^_SHIFT+\\MBTN0"},
    {113, L"^\\MBTN0|!\\JBUTTON5"},
    {114, L"^_SHIFT+\\MBTN0"},
    {116, L"!_MBTN0|^_SHIFT+_MBTN0|!JBUTTON5"},
    {115, L"!/MBTN0|^_SHIFT+/MBTN0|!/JBUTTON5"},
    {117, L"^\\MBTN1|!\\JBUTTON7"},
    {118, L"^_SHIFT+\\MBTN1"},
    {119, L"^_CTRL+\\MBTN1"},
    {168, L"^_CTRL+\\MBTN0"},
    {169, L"^_CTRL+_MBTN0"},
    {170, L"^_CTRL+/MBTN0|^_MBTN0+/CTRL"},
    {206, L"!\\JBUTTON0"},
    {207, L"!\\JBUTTON1"},
};

// The groups, the bookmarks and the camera: the start of both schemes (after scheme 0's 120).
#define VHT_SCHEME_GROUPS(RECALL)                                                                  \
    {137, L"^_CTRL+\\0"}, {128, L"^_CTRL+\\1"}, {129, L"^_CTRL+\\2"}, {130, L"^_CTRL+\\3"},        \
        {131, L"^_CTRL+\\4"}, {132, L"^_CTRL+\\5"}, {133, L"^_CTRL+\\6"}, {134, L"^_CTRL+\\7"},    \
        {135, L"^_CTRL+\\8"}, {136, L"^_CTRL+\\9"}, {147, RECALL L"\\0"}, {138, RECALL L"\\1"},    \
        {139, RECALL L"\\2"}, {140, RECALL L"\\3"}, {141, RECALL L"\\4"}, {142, RECALL L"\\5"},    \
        {143, RECALL L"\\6"}, {144, RECALL L"\\7"}, {145, RECALL L"\\8"}, {146, RECALL L"\\9"},    \
        {157, L"^_SHIFT+\\F10"}, {148, L"^_SHIFT+\\F1"}, {149, L"^_SHIFT+\\F2"},                    \
        {150, L"^_SHIFT+\\F3"}, {151, L"^_SHIFT+\\F4"}, {152, L"^_SHIFT+\\F5"},                     \
        {153, L"^_SHIFT+\\F6"}, {154, L"^_SHIFT+\\F7"}, {155, L"^_SHIFT+\\F8"},                     \
        {156, L"^_SHIFT+\\F9"}, {167, L"^\\F10"}, {158, L"^\\F1"}, {159, L"^\\F2"}, {160, L"^\\F3"}, \
        {161, L"^\\F4"}, {162, L"^\\F5"}, {163, L"^\\F6"}, {164, L"^\\F7"}, {165, L"^\\F8"},         \
        {166, L"^\\F9"}

// SILENT is the whole text for action 199, unlike RECALL above, which is only a prefix that the
// compiler joins to the literal after it: L"!" and L"\\0" become L"!\\0". Both arguments must
// therefore be wide string literals. The list ends without a comma; the table using it supplies
// one.
#define VHT_SCHEME_CAMERA(SILENT)                                                                 \
    {180, L"!_MBTN2"}, {181, L"!\\MBTN2"}, {182, L"!/MBTN2"}, {179, L"!AXISZ|!_JBUTTON6"},        \
        {171, L"!\\LEFT|!\\JPOV270"}, {172, L"!/LEFT|!/JPOV270"}, {173, L"!\\RIGHT|!\\JPOV90"},    \
        {174, L"!/RIGHT|!/JPOV90"}, {175, L"!\\UP|!\\JPOV0"}, {176, L"!/UP|!/JPOV0"},              \
        {177, L"!\\DOWN|!\\JPOV180"}, {178, L"!/DOWN|!/JPOV180"}, {199, SILENT},                   \
        {204, L"^JOYLX|^JOYLY|^JOYLX+JOYLY"}, {205, L"!_JBUTTON4"}, {210, L"^_CTRL+\\C"},          \
        {211, L"^_CTRL+\\V"}, {213, L"^_CTRL+\\X"}, {212, L"^_CTRL+\\B"}

#define VHT_SCHEME_DEBUG {124, L"^_CTRL+\\P"}, {123, L"^_CTRL+\\G"}

#define VHT_SCHEME_END {215, L"^_CTRL+\\S"}, {216, L"^\\BACKSPACE"}, {218, L"!\\SHIFT"}, {219, L"!/SHIFT"}

// Action 120 shares its text with 219 from the closing group, so this scheme lists "!/SHIFT"
// twice. Rows 120 and 214 exist in this scheme only.
const Row kScheme0[] = {
    {120, L"!/SHIFT"},
    VHT_SCHEME_GROUPS(L"!"),
    VHT_SCHEME_CAMERA(L"^\\G"),
    VHT_SCHEME_DEBUG,
    {214, L"^_CTRL+\\F"},
    VHT_SCHEME_END,
};

// Here the debug rows come before the camera rows, the reverse of scheme 0, so the two tables
// differ in registration order as well as in the recall prefix and the key of action 199.
const Row kScheme1[] = {
    VHT_SCHEME_GROUPS(L"^"),
    VHT_SCHEME_DEBUG,
    VHT_SCHEME_CAMERA(L"^\\P"),
    VHT_SCHEME_END,
};

#undef VHT_SCHEME_GROUPS
#undef VHT_SCHEME_CAMERA
#undef VHT_SCHEME_DEBUG
#undef VHT_SCHEME_END

static_assert(std::size(kMouse) == 18);
// 1 for action 120, 40 groups, 19 camera, 2 debug, 1 for action 214 and 4 closing rows. A row
// added to a shared macro changes this count and the next one together.
static_assert(std::size(kScheme0) == 67);
// 40 + 2 + 19 + 4: scheme 0 without its two own rows.
static_assert(std::size(kScheme1) == 65);

}  // namespace

GameWindow::BindingTable GameWindow::MouseBindings() { return kMouse; }

GameWindow::BindingTable GameWindow::SchemeBindings(std::int32_t scheme) {
    switch (scheme) {
        case 0: return kScheme0;
        case 1: return kScheme1;
        // A number other than 0 or 1 gives an empty table instead of falling back to a scheme, so
        // a caller gets no key rows from it.
        default: return {};
    }
}
