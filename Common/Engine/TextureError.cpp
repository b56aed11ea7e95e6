/*
 * Holds the message table for codes 0 to 9 in code order; codes 10 and 11 have no entry and must
 * not index it.
 */
#include "Engine/TextureError.h"

namespace render {

const std::wstring TextureErrorTexts[10] = {
    L"No Errors",
    L"Generic read error",
    L"Generic write error",
    L"Invalid lock mode",
    L"Error locking device texture",
    L"Loading error",
    L"Saving error",
    L"Not supported by Device",
    L"MultiLock for write not allowed",
    L"Create device texture failed",
};

}  // namespace render
