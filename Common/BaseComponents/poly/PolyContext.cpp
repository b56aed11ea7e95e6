/*
 * Supplies what file contexts share whatever their back end: defaults for optional operations,
 * whole-file replacement, opening, listing and emptying. OpenStream and OpenFile choose their back
 * end through OpenerOf, so a read may be diverted to the global file system while a write stays
 * with this context. A replacement opens its temporary file on construction, takes any number of
 * Write calls, and ends in Commit or Discard, with m_outcome carrying errors from the writes to
 * the Commit.
 */
#include "BaseComponents/poly/PolyContext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/CoRoutineIteratorImpl.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/poly/ReplacementOutcome.h"

namespace poly {

void PolyContext::Impl::AddOverrides(const std::vector<std::wstring>&) {}

void PolyContext::Impl::LoadOverrides(const std::wstring&) {}

bool PolyContext::Impl::IsOverridden(const PolyPath&) { return false; }

void PolyContext::Impl::SetOverride(const std::wstring&, const PolyContext&) {}

FileView PolyContext::Impl::ViewFile(const PolyPath& path) { return FileView(ReadString(path)); }

namespace {

// A temporary file beside the target, written through the context's runtime-library stream,
// that the context's ReplaceFile puts in the target's place.
class TemporaryFileReplacement : public FileReplacement {
public:
    // Members are initialised in the order of their declaration, and OpenTemporary needs the three
    // before m_file. If it throws, the destructor does not run, so no Discard follows.
    TemporaryFileReplacement(PolyContext context, const PolyPath& target)
        : m_context(std::move(context)), m_target(target), m_temporary(Temporary(target)),
          m_file(OpenTemporary()) {
        // The callers hand over whole blocks: the stream's own buffer would only copy them.
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }

    ~TemporaryFileReplacement() override { Discard(); }

    TemporaryFileReplacement(const TemporaryFileReplacement&) = delete;
    TemporaryFileReplacement& operator=(const TemporaryFileReplacement&) = delete;

    bool Write(const char* bytes, std::size_t count) override {
        if (count == 0) {
            return true;
        }
        // A partial write counts as a failure. It is also recorded, so a caller that ignores the
        // result still gets the error from Commit and cannot put a short file in the target's
        // place.
        if (m_file == nullptr || std::fwrite(bytes, 1, count, m_file) != count) {
            Failed(m_file == nullptr ? EBADF : errno);
            return false;
        }
        return true;
    }

    void Commit() override {
        // The stream is gone after a Commit that closed it or after a Discard, so a repeated
        // Commit ends here.
        if (m_file == nullptr) {
            throw common::read_write_error(TargetName(), EBADF);
        }
        // Errors are only recorded until the stream is closed, and thrown after that: the
        // temporary file has to be released before it can be renamed or deleted.
        if (std::fflush(m_file) != 0 || std::ferror(m_file) != 0) {
            Failed(errno);
        }
        if (std::fclose(m_file) != 0) {
            Failed(errno);
        }
        // Cleared before any Discard below, which would otherwise close the stream a second time.
        m_file = nullptr;
        if (m_outcome.Error() != 0) {
            Discard();
            throw common::read_write_error(TargetName(), m_outcome.Error());
        }
        try {
            m_context.ReplaceFile(m_temporary, m_target);
        } catch (const common::io_error&) {
            // The bare throw passes on the error of ReplaceFile, even when Discard has caught one
            // of its own while deleting.
            Discard();
            throw;
        }
        m_outcome.End();
    }

    void Discard() override {
        // Commit calls End once the exchange has succeeded, so that the destructor's Discard stops
        // here and leaves the folder alone.
        if (!m_outcome.End()) {
            return;
        }
        if (m_file != nullptr) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        // The destructor comes through here, and an exception leaving a destructor would end the
        // program, so a temporary file that cannot be deleted is left behind.
        try {
            m_context.DeleteFile(m_temporary);
        } catch (const common::io_error&) {
        }
    }

private:
    // Beside the target, hidden from listings by its leading dot.
    static PolyPath Temporary(const PolyPath& target) {
        // For "Saves/Slot1.sav" this is "Saves/.Slot1.sav.tmp", in the same folder as ReplaceFile
        // requires.
        PolyPath temporary = target.Head();
        temporary.Append(L"." + target.Last() + L".tmp");
        return temporary;
    }

    std::wstring TargetName() const { return m_context.GetFilePath(m_target); }

    std::FILE* OpenTemporary() const {
        std::FILE* file = nullptr;
        try {
            file = m_context.OpenFile(m_temporary,
                                      PolyStreamDefs::OpenWrite | PolyStreamDefs::ShareDenyNone);
        } catch (const common::file_open_error& e) {
            throw common::file_open_error(TargetName(), e.GetCode());
        }
        if (file == nullptr) {
            throw common::unsupported_error(TargetName(), 0);
        }
        return file;
    }

    void Failed(int error) { m_outcome.Failed(error); }

    PolyContext m_context;
    PolyPath m_target;
    PolyPath m_temporary;
    std::FILE* m_file;
    ReplacementOutcome m_outcome;
};

}  // namespace

std::unique_ptr<FileReplacement> PolyContext::Impl::CreateReplacement(const PolyPath& path) {
    // The new handle counts as a reference to this back end and keeps it alive as long as the
    // replacement.
    return std::make_unique<TemporaryFileReplacement>(PolyContext(this), path);
}

std::wstring SubTreePrefix(const std::wstring& prefix, const std::wstring& name) {
    // The number of slashes is the depth: prefix "a/b/" and name "c" give "a/b/c/", depth 3. Depth
    // 64 is still accepted, 65 throws.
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
        // The path is looked up just as the caller gave it, without this context's own folder in
        // front.
        if (vfs->IsOverridden(path)) {
            return vfs;
        }
    }
    return *this;
}

PolyStream PolyContext::OpenStream(const PolyPath& path, unsigned mode) const {
    // The arrow reaches the back end directly. Calling PolyContext::OpenStream on the result would
    // ask OpenerOf again and, for an overridden file, never end.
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
        // Without recursive, a sub-folder goes to DeleteFile like any other entry, and a refusal
        // is ignored.
        if (it->isFolder && recursive) {
            // Emptied first, since a folder with contents cannot normally be removed. This call
            // stands outside the try block, so a failure to open or list the sub-folder reaches
            // the caller.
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
