#include "BaseComponents/FileName.h"

#include "BaseComponents/StringUtils.h"

namespace common {
namespace {

// Complete before any code runs.
constexpr wchar_t Separators[] = L"/\\";
constexpr wchar_t ExtensionMark[] = L".";

}  // namespace

std::wstring GetFileName(const std::wstring& path) {
    const size_t at = path.find_last_of(Separators);
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

std::wstring GetDirectory(const std::wstring& path) {
    const size_t at = path.find_last_of(Separators);
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

std::wstring GetExtension(const std::wstring& path) {
    const size_t at = path.rfind(L'.');
    return at == std::wstring::npos ? std::wstring() : path.substr(at);
}

std::wstring RemoveExtension(const std::wstring& path) {
    const size_t at = path.rfind(L'.');
    return at == std::wstring::npos ? path : path.substr(0, at);
}

bool HasExtension(const std::wstring& path, const std::wstring& extension) {
    const size_t at = path.rfind(ExtensionMark);
    return at != std::wstring::npos && EqualNoCase(path.substr(at), extension);
}

}  // namespace common
