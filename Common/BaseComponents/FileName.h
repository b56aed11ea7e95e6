#pragma once
// File-name helpers over wide paths. Both '/' and '\' separate; nothing else does (a drive colon
// does not). The extension functions look for the last '.' in the whole string, so callers pass
// names whose last component carries the extension.

#include <string>

namespace common {

// The part after the last separator; the whole path when it has none.
std::wstring GetFileName(const std::wstring& path);
// The part before the last separator (without it); empty when it has none.
std::wstring GetDirectory(const std::wstring& path);
// From the last '.' to the end, the dot included; empty when there is no '.'.
std::wstring GetExtension(const std::wstring& path);
// The part before the last '.'; the whole path when there is no '.'.
std::wstring RemoveExtension(const std::wstring& path);
// The extension is given with its dot (".ogg") and compared without regard to case.
bool HasExtension(const std::wstring& path, const std::wstring& extension);

}  // namespace common
