#pragma once
// Archives bound to a file named by a path and a context: declare one, then read or write
// through its `archive` member (include the archive's own header to do so: boost's for output,
// CheckedBinaryIArchive.h for binary input; the XML input archive comes with this header, since
// readers written for the library's own XML archive include only that one's header).
//
// Output archive files write through the context's FileReplacement, which puts the file in the
// target's place only when the archive is complete, so a failed save leaves the previous file
// alone; where the context cannot write (a pack) they are a common::unsupported_error. Input archive files take the whole file at once (a plain file
// mapped in place, a packed one copied) and parse it from memory; XML text is UTF-8 whatever
// the process locale.

#include <memory>
#include <string>

#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/PolyContext.h"

namespace boost::archive {
class xml_oarchive;
class binary_oarchive;
}  // namespace boost::archive

namespace poly {

class BinaryOArchive;
class CheckedBinaryIArchive;
class ReplacementStream;
class ArchiveInputBuffer;

template <class Archive>
class OArchiveFile {
public:
    // Errors of the open pass through: common::file_open_error names the target's host file.
    OArchiveFile(const std::wstring& path, const PolyContext& context);
    // Completes the file as Close does, unless an exception is on its way; a failure is logged.
    ~OArchiveFile();
    OArchiveFile(const OArchiveFile&) = delete;
    OArchiveFile& operator=(const OArchiveFile&) = delete;

    // Ends the archive and puts the file in place; a write or rename failure is a
    // common::read_write_error and the previous file stays. The archive is gone afterwards.
    void Close();

private:
    void Discard();

    std::unique_ptr<ReplacementStream> m_holder;
    std::unique_ptr<Archive> m_archive;
    int m_uncaught;

public:
    Archive& archive;
};

template <class Archive>
class IArchiveFile {
public:
    // Errors of the read pass through; a bad header is the archive library's exception.
    IArchiveFile(const std::wstring& path, const PolyContext& context);
    ~IArchiveFile();
    IArchiveFile(const IArchiveFile&) = delete;
    IArchiveFile& operator=(const IArchiveFile&) = delete;

private:
    std::unique_ptr<ArchiveInputBuffer> m_holder;
    std::unique_ptr<Archive> m_archive;

public:
    Archive& archive;
};

using XmlOArchiveFile = OArchiveFile<boost::archive::xml_oarchive>;
using BinaryOArchiveFile = OArchiveFile<boost::archive::binary_oarchive>;
// The same bytes as BinaryOArchiveFile, written by the game's own archive (BinaryOArchive.h).
using FastBinaryOArchiveFile = OArchiveFile<BinaryOArchive>;
using XmlIArchiveFile = IArchiveFile<CheckedXmlIArchive>;
using BinaryIArchiveFile = IArchiveFile<CheckedBinaryIArchive>;

}  // namespace poly
