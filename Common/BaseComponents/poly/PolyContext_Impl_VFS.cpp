#include "BaseComponents/poly/PolyContext_Impl_VFS.h"

#include <utility>

#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"

namespace poly {

const wchar_t* const HostMountName = L"FS";

namespace {

// Never destroyed: services torn down at exit may still reach files through it.
common::counted_ptr<PolyContext_Impl_VFS>& GlobalVFS() {
    static auto* vfs = new common::counted_ptr<PolyContext_Impl_VFS>;
    return *vfs;
}

}  // namespace

void CreateVFS() { GlobalVFS() = common::counted_ptr<PolyContext_Impl_VFS>(new PolyContext_Impl_VFS); }

PolyContext GetVFS() {
    if (!GlobalVFS()) {
        CreateVFS();
    }
    return PolyContext(common::counted_ptr<PolyContext::Impl>(GlobalVFS()));
}

PolyContext::Impl& PolyContext_Impl_VFS::FindMount(const PolyPath& path) const {
    const auto it = path.Empty() ? mounts.end() : mounts.find(path.First());
    if (it == mounts.end()) {
        throw common::path_not_found_error(path.ToString(L"/"), 0);
    }
    if (it->first == HostMountName) {
        throw common::access_violation_error(path.ToString(L"/"), 0);
    }
    return *it->second.GetImpl();
}

const PolyContext* PolyContext_Impl_VFS::FindOverride(const PolyPath& path, unsigned mode) const {
    if (!PolyStreamDefs::IsRead(mode) || overrides.empty()) {
        return nullptr;
    }
    const auto it = overrides.find(path.Last());
    return it == overrides.end() ? nullptr : &it->second;
}

std::wstring PolyContext_Impl_VFS::GetFilePath(const PolyPath& path) {
    if (path.Empty()) {
        return std::wstring();
    }
    return FindMount(path).GetFilePath(path.Tail());
}

std::wstring PolyContext_Impl_VFS::GetDirPath(const PolyPath& path) {
    return FindMount(path).GetDirPath(path.Tail());
}

PolyContext PolyContext_Impl_VFS::OpenContext(const PolyPath& path, bool create) {
    if (path.Empty()) {
        return PolyContext(this);
    }
    if (create && path.First() != HostMountName && mounts.find(path.First()) == mounts.end()) {
        PolyContext folder(new PolyContext_Impl_VFS);
        mounts.emplace(path.First(), folder);
        return folder->OpenContext(path.Tail(), true);
    }
    return FindMount(path).OpenContext(path.Tail(), create);
}

void PolyContext_Impl_VFS::Mount(const std::wstring& name, const PolyContext& context) {
    mounts[PolyPath(name).First()] = context;
}

void PolyContext_Impl_VFS::Unmount(const std::wstring& name) {
    mounts.erase(PolyPath(name).First());
}

void PolyContext_Impl_VFS::AddOverrides(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) {
        const PolyPath path(line);
        if (path.Empty()) {
            continue;
        }
        // The folder must lie below a mounted root: a bare file name has none.
        if (path.Count() < 2) {
            debug::WriteLogLine(L"Override without a folder skipped: " + line);
            continue;
        }
        try {
            overrides[path.Last()] = OpenContext(path.Head(), false);
        } catch (const common::io_error& e) {
            debug::WriteLogLine(L"Override skipped: " + e.GetMessage());
        }
    }
}

void PolyContext_Impl_VFS::LoadOverrides(const std::wstring& listFile) {
    const PolyStream stream(OpenStream(PolyPath(listFile), PolyStreamDefs::OpenRead));
    TextFormat format;
    format.lineMode = TextFormat::LineCRLF;
    format.codePage = 65001;
    std::vector<std::wstring> lines;
    std::wstring line;
    while (stream.ReadLine(line, format) != 0) {
        lines.push_back(line);
    }
    AddOverrides(lines);
}

bool PolyContext_Impl_VFS::IsOverridden(const PolyPath& path) {
    return !overrides.empty() && overrides.count(path.Last()) != 0;
}

void PolyContext_Impl_VFS::SetOverride(const std::wstring& name, const PolyContext& context) {
    const PolyPath path(name);
    if (!path.Empty()) {
        overrides[path.Last()] = context;
    }
}

bool PolyContext_Impl_VFS::FileExists(const PolyPath& path) {
    if (path.Empty()) {
        return false;
    }
    const auto it = mounts.find(path.First());
    if (it == mounts.end() || it->first == HostMountName) {
        return false;
    }
    return it->second->FileExists(path.Tail());
}

bool PolyContext_Impl_VFS::DirExists(const PolyPath& path) {
    return FindMount(path).DirExists(path.Tail());
}

common::counted_ptr<PolyStream::Impl> PolyContext_Impl_VFS::OpenStream(const PolyPath& path,
                                                                       unsigned mode) {
    if (const PolyContext* folder = FindOverride(path, mode)) {
        return (*folder)->OpenStream(OneComponent(path.Last()), mode);
    }
    return FindMount(path).OpenStream(path.Tail(), mode);
}

std::FILE* PolyContext_Impl_VFS::OpenFile(const PolyPath& path, unsigned mode) {
    if (const PolyContext* folder = FindOverride(path, mode)) {
        return (*folder)->OpenFile(OneComponent(path.Last()), mode);
    }
    return FindMount(path).OpenFile(path.Tail(), mode);
}

void PolyContext_Impl_VFS::ReadBytes(const PolyPath& path, std::vector<char>& out) {
    FindMount(path).ReadBytes(path.Tail(), out);
}

std::string PolyContext_Impl_VFS::ReadString(const PolyPath& path) {
    return FindMount(path).ReadString(path.Tail());
}

FileView PolyContext_Impl_VFS::ViewFile(const PolyPath& path) { return FindMount(path).ViewFile(path.Tail()); }

std::unique_ptr<FileReplacement> PolyContext_Impl_VFS::CreateReplacement(const PolyPath& path) {
    return FindMount(path).CreateReplacement(path.Tail());
}

void PolyContext_Impl_VFS::Enum(const PolyContext::EnumCallback& callback,
                                const std::wstring& prefix, bool tree) {
    // A copy: the consumer runs between two entries and may change the mounts.
    const auto entries = mounts;
    for (const auto& entry : entries) {
        PolyContext::EnumValue value{prefix + entry.first, true};
        callback(value);
        // The whole host file system is listed as a name, never walked.
        if (tree && entry.first != HostMountName) {
            entry.second->EnumTree(callback, SubTreePrefix(prefix, entry.first));
        }
    }
}

void PolyContext_Impl_VFS::EnumDir(const PolyContext::EnumCallback& callback,
                                   const std::wstring& prefix) {
    Enum(callback, prefix, false);
}

void PolyContext_Impl_VFS::EnumTree(const PolyContext::EnumCallback& callback,
                                    const std::wstring& prefix) {
    Enum(callback, prefix, true);
}

void PolyContext_Impl_VFS::DeleteFile(const PolyPath& path) {
    FindMount(path).DeleteFile(path.Tail());
}

void PolyContext_Impl_VFS::RemoveDir(const PolyPath& path) {
    FindMount(path).RemoveDir(path.Tail());
}

std::uint32_t PolyContext_Impl_VFS::GetCRC(const PolyPath& path) {
    return FindMount(path).GetCRC(path.Tail());
}

void PolyContext_Impl_VFS::ReplaceFile(const PolyPath& from, const PolyPath& to) {
    if (from.First() != to.First()) {
        throw common::unsupported_error(to.ToString(L"/"), 0);
    }
    FindMount(from).ReplaceFile(from.Tail(), to.Tail());
}

PolyContext PolyContext_Impl_VFS::GetMount(const std::wstring& name) const {
    const auto it = mounts.find(PolyPath(name).First());
    return it == mounts.end() ? PolyContext() : it->second;
}

}  // namespace poly
