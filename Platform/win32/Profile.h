#pragma once
// The profile-string service: ini files on disk read and written with the Windows rules the game
// relies on. Files are UTF-8 (a leading byte-order mark is skipped and kept); sections and keys
// match without regard to case and the first of two duplicates wins; values are trimmed and lose
// one pair of surrounding quotes; lines starting with ';' are comments. Relative file names
// resolve against the working directory. Writes replace the file through a temporary file in the
// same folder and keep every line they do not change byte for byte.

#include "Platform/win32/Types.h"

namespace win32 {

// Copies the value of `key` in `section`, or `defaultValue` (null: empty, trailing blanks
// dropped) when the file, the section or the key is missing. The text is cut to `size` - 1
// characters and zero-terminated; returns the number of characters copied. Both `section` and
// `key` must be given: the listing forms of the Windows call are not offered.
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key,
                               const wchar_t* defaultValue, wchar_t* buffer, DWORD size,
                               const wchar_t* fileName);

// Sets `key` in `section` to `value`, creating the file, the section or the key as needed and
// replacing an existing value in place. A null `value` removes the key, a null `key` the whole
// section. Texts holding a line break are refused (they would forge lines of their own).
BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName);

// The section names in file order, each zero-terminated, then one more zero. Returns the count
// of characters without the final zero, or `size` - 2 when the buffer was too small.
DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* fileName);

// The "key=value" lines of `section` in file order (comments and blank lines left out), packed
// and counted as by GetPrivateProfileSectionNamesW.
DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size,
                                const wchar_t* fileName);

}  // namespace win32
