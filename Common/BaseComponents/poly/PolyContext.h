#pragma once
// File contexts: folder-like objects that resolve paths below themselves and open, read, list
// and delete what they find. Plain host folders, zip packs and the virtual file system (which
// forwards by the path's first component) implement the same interface. Failures are
// common::io_error kinds.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/poly/FileView.h"
#include "BaseComponents/poly/PolyBuf.h"
#include "BaseComponents/poly/PolyIterator.h"
#include "BaseComponents/poly/PolyPath.h"
#include "BaseComponents/poly/PolyStream.h"

namespace poly {

// A file written whole that takes its target's place only once it is complete: until Commit the
// previous file stays as it was, and one that is never committed leaves nothing behind.
class FileReplacement {
public:
    // Discards what was written unless it was committed.
    virtual ~FileReplacement() = default;
    // Writes all of the bytes: false (and errno) when the file refuses them.
    virtual bool Write(const char* bytes, std::size_t count) = 0;
    // Completes the file and puts it in the target's place: a failed write, before or now, is a
    // common::read_write_error naming the target's host file, and the previous file stays.
    virtual void Commit() = 0;
    // Drops what was written; the previous file stays.
    virtual void Discard() = 0;
};

class PolyContext {
public:
    // One entry of a listing: its name (with the listing's prefix) and whether it is a folder.
    struct EnumValue {
        std::wstring name;
        bool isFolder = false;
    };
    using EnumCallback = std::function<void(EnumValue&)>;
    using Enumerate = PolyIterator<EnumValue>;

    class Impl : public common::basic_counted {
    public:
        virtual std::wstring GetFilePath(const PolyPath& path) = 0;
        virtual std::wstring GetDirPath(const PolyPath& path) = 0;
        virtual PolyContext OpenContext(const PolyPath& path, bool create) = 0;
        virtual void Mount(const std::wstring& name, const PolyContext& context) = 0;
        virtual void Unmount(const std::wstring& name) = 0;
        // The override slots are real only in the virtual file system.
        virtual void AddOverrides(const std::vector<std::wstring>& lines);
        virtual void LoadOverrides(const std::wstring& listFile);
        virtual bool IsOverridden(const PolyPath& path);
        virtual void SetOverride(const std::wstring& name, const PolyContext& context);
        virtual bool FileExists(const PolyPath& path) = 0;
        virtual bool DirExists(const PolyPath& path) = 0;
        virtual common::counted_ptr<PolyStream::Impl> OpenStream(const PolyPath& path,
                                                                 unsigned mode) = 0;
        // The runtime-library stream, owned by the caller; null where the back end has none.
        virtual std::FILE* OpenFile(const PolyPath& path, unsigned mode) = 0;
        virtual void ReadBytes(const PolyPath& path, std::vector<char>& out) = 0;
        virtual std::string ReadString(const PolyPath& path) = 0;
        // The whole file as ReadString reads it (its errors included), in place where the back
        // end can map it: a copy by default.
        virtual FileView ViewFile(const PolyPath& path);
        // Reports every entry to `callback`, names prefixed with `prefix`; EnumTree walks the
        // sub-folders depth first, each folder before its contents.
        virtual void EnumDir(const EnumCallback& callback, const std::wstring& prefix) = 0;
        virtual void EnumTree(const EnumCallback& callback, const std::wstring& prefix) = 0;
        virtual void DeleteFile(const PolyPath& path) = 0;
        virtual void RemoveDir(const PolyPath& path) = 0;
        virtual std::uint32_t GetCRC(const PolyPath& path) = 0;
        // Renames `from` over `to` in the same folder, replacing it: how saving completes.
        virtual void ReplaceFile(const PolyPath& from, const PolyPath& to) = 0;
        // A file to be written whole in `path`'s place. By default a temporary file beside the
        // target (OpenFile), hidden from listings by its leading dot, that ReplaceFile puts in
        // its place. The open's failures are common::file_open_error naming the target's host
        // file; a back end without runtime-library streams is a common::unsupported_error.
        virtual std::unique_ptr<FileReplacement> CreateReplacement(const PolyPath& path);
    };

    PolyContext() = default;
    explicit PolyContext(Impl* impl) : m_impl(impl) {}
    explicit PolyContext(common::counted_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    Impl* GetImpl() const { return m_impl.get(); }
    Impl* operator->() const { return m_impl.get(); }
    explicit operator bool() const { return m_impl != nullptr; }
    bool operator==(const PolyContext& other) const { return m_impl == other.m_impl; }

    PolyContext GetContext(const PolyPath& path, bool create = false) const;
    // Reads are served from the global override table when it names the file.
    PolyStream OpenStream(const PolyPath& path, unsigned mode = PolyStreamDefs::OpenRead) const;
    std::FILE* OpenFile(const PolyPath& path, unsigned mode = PolyStreamDefs::OpenRead) const;
    // The whole file through OpenStream; a short read is a common::read_write_error.
    PolyBuf ReadFile(const PolyPath& path) const;
    void MountPack(const std::wstring& name, const std::wstring& fileName) const;

    Enumerate EnumEntries() const;   // this folder
    Enumerate EnumEntries2() const;  // this folder and everything below it
    static Enumerate EnumEnd();

    // Deletes every entry; sub-folders are emptied and removed when `recursive`. Failures to
    // delete single entries are ignored.
    void DeleteContents(bool recursive) const;

    // Forwarders of the interface.
    std::wstring GetFilePath(const PolyPath& path) const { return m_impl->GetFilePath(path); }
    std::wstring GetDirPath(const PolyPath& path) const { return m_impl->GetDirPath(path); }
    void Mount(const std::wstring& name, const PolyContext& context) const {
        m_impl->Mount(name, context);
    }
    void Unmount(const std::wstring& name) const { m_impl->Unmount(name); }
    bool FileExists(const PolyPath& path) const { return m_impl->FileExists(path); }
    bool DirExists(const PolyPath& path) const { return m_impl->DirExists(path); }
    void ReadBytes(const PolyPath& path, std::vector<char>& out) const {
        m_impl->ReadBytes(path, out);
    }
    std::string ReadString(const PolyPath& path) const { return m_impl->ReadString(path); }
    FileView ViewFile(const PolyPath& path) const { return m_impl->ViewFile(path); }
    void DeleteFile(const PolyPath& path) const { m_impl->DeleteFile(path); }
    void RemoveDir(const PolyPath& path) const { m_impl->RemoveDir(path); }
    std::uint32_t GetCRC(const PolyPath& path) const { return m_impl->GetCRC(path); }
    void ReplaceFile(const PolyPath& from, const PolyPath& to) const {
        m_impl->ReplaceFile(from, to);
    }
    std::unique_ptr<FileReplacement> CreateReplacement(const PolyPath& path) const {
        return m_impl->CreateReplacement(path);
    }

private:
    // The context that opens the path: the global one for a read it overrides, else this one.
    PolyContext OpenerOf(const PolyPath& path, unsigned mode) const;

    common::counted_ptr<Impl> m_impl;
};

// The deepest folder a tree listing descends into: far below any tree of the game, and well
// within the stack of the fiber that the listing runs on.
constexpr std::size_t MaxTreeDepth = 64;
// The name prefix of the entries of sub-folder `name` in a tree listing at `prefix`; a folder
// deeper than MaxTreeDepth (a corrupt pack, a runaway host tree) is a common::unsupported_error.
std::wstring SubTreePrefix(const std::wstring& prefix, const std::wstring& name);

// Declares, inside a back end, the operations of PolyContext::Impl that every back end defines
// (the override slots have defaults).
#define POLY_CONTEXT_OPERATIONS                                                                 \
    std::wstring GetFilePath(const ::poly::PolyPath& path) override;                           \
    std::wstring GetDirPath(const ::poly::PolyPath& path) override;                            \
    ::poly::PolyContext OpenContext(const ::poly::PolyPath& path, bool create) override;       \
    void Mount(const std::wstring& name, const ::poly::PolyContext& context) override;         \
    void Unmount(const std::wstring& name) override;                                           \
    bool FileExists(const ::poly::PolyPath& path) override;                                    \
    bool DirExists(const ::poly::PolyPath& path) override;                                     \
    common::counted_ptr<::poly::PolyStream::Impl> OpenStream(const ::poly::PolyPath& path,     \
                                                             unsigned mode) override;          \
    std::FILE* OpenFile(const ::poly::PolyPath& path, unsigned mode) override;                 \
    void ReadBytes(const ::poly::PolyPath& path, std::vector<char>& out) override;             \
    std::string ReadString(const ::poly::PolyPath& path) override;                             \
    void EnumDir(const ::poly::PolyContext::EnumCallback& callback, const std::wstring& prefix) \
        override;                                                                              \
    void EnumTree(const ::poly::PolyContext::EnumCallback& callback,                           \
                  const std::wstring& prefix) override;                                        \
    void DeleteFile(const ::poly::PolyPath& path) override;                                    \
    void RemoveDir(const ::poly::PolyPath& path) override;                                     \
    std::uint32_t GetCRC(const ::poly::PolyPath& path) override;                               \
    void ReplaceFile(const ::poly::PolyPath& from, const ::poly::PolyPath& to) override

// The process-wide virtual file system: CreateVFS makes a new, empty one (dropping the previous
// one), GetVFS hands out a reference to it (making an empty one when there is none yet).
void CreateVFS();
PolyContext GetVFS();

}  // namespace poly
