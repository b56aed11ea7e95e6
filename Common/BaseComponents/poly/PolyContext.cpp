#include "BaseComponents/poly/PolyContext.h"

#include <algorithm>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/CoRoutineIteratorImpl.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"

namespace poly {

void PolyContext::Impl::AddOverrides(const std::vector<std::wstring>&) {}

void PolyContext::Impl::LoadOverrides(const std::wstring&) {}

bool PolyContext::Impl::IsOverridden(const PolyPath&) { return false; }

void PolyContext::Impl::SetOverride(const std::wstring&, const PolyContext&) {}

FileView PolyContext::Impl::ViewFile(const PolyPath& path) { return FileView(ReadString(path)); }

std::wstring SubTreePrefix(const std::wstring& prefix, const std::wstring& name) {
    std::wstring sub = prefix + name + L"/";
    if (static_cast<std::size_t>(std::count(sub.begin(), sub.end(), L'/')) > MaxTreeDepth) {
        throw common::unsupported_error(sub, 0);
    }
    return sub;
}

PolyContext PolyContext::GetContext(const PolyPath& path, bool create) const {
    return m_impl->OpenContext(path, create);
}

PolyContext PolyContext::OpenerOf(const PolyPath& path, unsigned mode) const {
    if (PolyStreamDefs::IsRead(mode)) {
        PolyContext vfs = GetVFS();
        if (vfs->IsOverridden(path)) {
            return vfs;
        }
    }
    return *this;
}

PolyStream PolyContext::OpenStream(const PolyPath& path, unsigned mode) const {
    return PolyStream(OpenerOf(path, mode)->OpenStream(path, mode));
}

std::FILE* PolyContext::OpenFile(const PolyPath& path, unsigned mode) const {
    return OpenerOf(path, mode)->OpenFile(path, mode);
}

PolyBuf PolyContext::ReadFile(const PolyPath& path) const {
    return OpenStream(path, PolyStreamDefs::OpenRead).ReadWhole(path.ToString(L"/"));
}

void PolyContext::MountPack(const std::wstring& name, const std::wstring& fileName) const {
    m_impl->Mount(name, PolyContext(new PolyContext_Impl_Pack(fileName)));
}

PolyContext::Enumerate PolyContext::EnumEntries() const {
    // The listing keeps its context alive, whatever happens to this handle.
    common::counted_ptr<Impl> impl = m_impl;
    return Enumerate(common::counted_ptr<PolyIteratorImpl<EnumValue>>(new CoRoutineIteratorImpl(
        [impl](const EnumCallback& callback) { impl->EnumDir(callback, std::wstring()); })));
}

PolyContext::Enumerate PolyContext::EnumEntries2() const {
    common::counted_ptr<Impl> impl = m_impl;
    return Enumerate(common::counted_ptr<PolyIteratorImpl<EnumValue>>(new CoRoutineIteratorImpl(
        [impl](const EnumCallback& callback) { impl->EnumTree(callback, std::wstring()); })));
}

PolyContext::Enumerate PolyContext::EnumEnd() {
    return Enumerate(common::counted_ptr<PolyIteratorImpl<EnumValue>>(CoRoutineIteratorImpl::End()));
}

void PolyContext::DeleteContents(bool recursive) const {
    for (Enumerate it = EnumEntries(), end = EnumEnd(); it != end; ++it) {
        const PolyPath name = OneComponent(it->name);
        if (it->isFolder && recursive) {
            GetContext(name, false).DeleteContents(true);
            try {
                RemoveDir(name);
            } catch (const common::io_error&) {
            }
        } else {
            try {
                DeleteFile(name);
            } catch (const common::io_error&) {
            }
        }
    }
}

}  // namespace poly
