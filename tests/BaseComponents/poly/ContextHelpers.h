#pragma once
// Helpers shared by the file-context tests.

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"

namespace polytest {

inline poly::PolyContext Folder(const std::filesystem::path& p) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(p.wstring() + L"/"));
}

// The whole file as text.
inline std::string Contents(const poly::PolyContext& ctx, const poly::PolyPath& path) {
    const poly::PolyBuf buffer = ctx.ReadFile(path);
    return std::string(buffer.GetData(), buffer.GetSize());
}

// The names of a listing, folders marked with a trailing "/".
inline std::vector<std::wstring> Names(poly::PolyContext::Enumerate it) {
    std::vector<std::wstring> names;
    for (; it != poly::PolyContext::EnumEnd(); ++it) {
        names.push_back(it->name + (it->isFolder ? L"/" : L""));
    }
    return names;
}

inline std::vector<std::wstring> Names(const poly::PolyContext& ctx, bool tree) {
    return Names(tree ? ctx.EnumEntries2() : ctx.EnumEntries());
}

}  // namespace polytest
