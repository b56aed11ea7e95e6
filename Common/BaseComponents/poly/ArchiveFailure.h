#pragma once
// One failure for a file that is not what its reader expects: the archive library's refusals
// (boost's archive exceptions) and the reader's own common::failure become a common::failure
// "<what> <file> is malformed: <reason>", of the kind the game's loaders catch, without a source
// location (the fault is the file's). File-system errors pass through as they are.

#include <functional>
#include <string>

namespace poly {

// Runs `read`; `file` is the name shown (the host path where there is one).
void ReadMalformedAsFailure(const wchar_t* what, const std::wstring& file, const std::function<void()>& read);

}  // namespace poly
