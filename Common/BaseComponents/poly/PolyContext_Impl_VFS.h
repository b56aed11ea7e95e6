#pragma once
// The virtual file system: owns no files, forwards every request to the context mounted under
// the path's first component. File names in the override table are read from the override's
// folder instead, whatever path they come with.
//
// The host file system's mount ("FS") serves only code that asks for it by name (GetMount,
// GetHostFS): paths through the mount table cannot reach it, so names read from data never
// leave the mounted folders.

#include <map>
#include <string>

#include "BaseComponents/poly/PolyContext.h"

namespace poly {

// The mount name of the whole host file system.
extern const wchar_t* const HostMountName;

class PolyContext_Impl_VFS : public PolyContext::Impl {
public:
    // Mount: the first component of the name is the key; a mount of the same key is replaced.
    POLY_CONTEXT_OPERATIONS;
    // The mounted context's view, as ReadString forwards.
    FileView ViewFile(const PolyPath& path) override;
    // The mounted context's replacement, so that it writes the way that context can.
    std::unique_ptr<FileReplacement> CreateReplacement(const PolyPath& path) override;
    // Each line names a file by a folder below a mounted root and the file name.
    void AddOverrides(const std::vector<std::wstring>& lines) override;
    void LoadOverrides(const std::wstring& listFile) override;
    bool IsOverridden(const PolyPath& path) override;
    void SetOverride(const std::wstring& name, const PolyContext& context) override;

    // The context mounted under `name`'s first component, the host file system included; an
    // empty handle when there is none.
    PolyContext GetMount(const std::wstring& name) const;

private:
    // The mounted context of the path's first component: common::path_not_found_error when
    // there is none, common::access_violation_error for the host file system.
    PolyContext::Impl& FindMount(const PolyPath& path) const;
    const PolyContext* FindOverride(const PolyPath& path, unsigned mode) const;
    void Enum(const PolyContext::EnumCallback& callback, const std::wstring& prefix, bool tree);

    std::map<std::wstring, PolyContext> mounts;
    std::map<std::wstring, PolyContext> overrides;
};

}  // namespace poly
