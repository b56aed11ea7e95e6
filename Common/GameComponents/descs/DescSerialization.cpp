/*
 * Turns a refused record version into a common::failure; it throws unconditionally, so comparing
 * versions is the caller's part.
 */
#include "GameComponents/descs/DescSerialization.h"

#include "BaseComponents/Exception.h"

namespace descs {

void ThrowNewerRecord(const wchar_t* record, unsigned int version, unsigned int current) {
    throw common::failure(L"Unsupported version %d of the %s record (current %d)") % version %
        record % current;
}

}  // namespace descs
