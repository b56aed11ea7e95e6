/*
 * Throws on behalf of the CheckRecordVersion template, whose header therefore needs no include of
 * Exception.h.
 */
#include "BaseComponents/RecordVersion.h"

#include "BaseComponents/Exception.h"

namespace common {

void ThrowNewerRecord(const wchar_t* record, unsigned int version, unsigned int current) {
    throw failure(L"Unsupported version %d of the %s record (current %d)") % version % record % current;
}

}  // namespace common
