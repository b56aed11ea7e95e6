/*
 * Runs the caller's read step and gives two kinds of exception one common message; anything else
 * it throws leaves unchanged.
 */
#include "BaseComponents/poly/ArchiveFailure.h"

#include <boost/archive/archive_exception.hpp>

#include <cstring>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/ErrorReason.h"
#include "BaseComponents/Exception.h"

namespace poly {

void ReadMalformedAsFailure(const wchar_t* what, const std::wstring& file, const std::function<void()>& read) {
    try {
        read();
    } catch (const boost::archive::archive_exception& e) {
        // Thrown inside a handler, this failure is not caught by the clause below, so one call
        // adds the prefix once.
        throw common::failure(L"%s %s is malformed: %s") % what % file %
            common::FromAnsi(e.what(), std::strlen(e.what()));
    } catch (const common::failure& e) {
        throw common::failure(L"%s %s is malformed: %s") % what % file % common::ReasonOf(e);
    }
}

}  // namespace poly
