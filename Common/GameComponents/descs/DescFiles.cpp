#include "GameComponents/descs/DescFiles.h"

#include <boost/archive/archive_exception.hpp>

#include "BaseComponents/ErrorReason.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescSerialization.h"

namespace descs {
namespace {

template <class File>
DescPtr ReadDesc(const std::wstring& fileName, const poly::PolyContext& folder) {
    RegisterDescArchiveKeys();
    // A record that fails leaves the objects the archive made for it to nobody.
    const std::size_t mark = render::PendingCountedLoads::Mark();
    BasicDesc* loaded = nullptr;
    // The archive library's refusals and the archive's own checks say nothing of the file: they
    // are told with its name. What a desc's own record refuses (a cycle, a newer version) and
    // what a desc it names reports pass as they are.
    const auto malformed = [&](const std::wstring& reason) {
        return common::failure(L"Desc file %s is malformed: %s") % folder.GetFilePath(poly::PolyPath(fileName)) %
            reason;
    };
    try {
        File file(fileName, folder);
        file.archive >> boost::serialization::make_nvp("Desc", loaded);
    } catch (const boost::archive::archive_exception& e) {
        render::PendingCountedLoads::DeleteSince(mark);
        throw malformed(common::ReasonOf(e));
    } catch (const common::failure& e) {
        render::PendingCountedLoads::DeleteSince(mark);
        const std::wstring reason = common::ReasonOf(e);
        if (reason == e.GetMessage()) {
            throw;
        }
        throw malformed(reason);
    } catch (...) {
        render::PendingCountedLoads::DeleteSince(mark);
        throw;
    }
    DescPtr desc(loaded);
    render::PendingCountedLoads::Adopted(loaded);
    if (!desc) {
        throw common::failure(L"Desc file %s holds no desc") % folder.GetFilePath(poly::PolyPath(fileName));
    }
    return desc;
}

template <class File>
void WriteDesc(const DescPtr& desc, const std::wstring& fileName, const poly::PolyContext& folder) {
    RegisterDescArchiveKeys();
    if (!desc) {
        throw common::failure(L"No desc to write to %s") % fileName;
    }
    File file(fileName, folder);
    const BasicDesc* const written = desc.get();
    file.archive << boost::serialization::make_nvp("Desc", written);
    file.Close();
}

}  // namespace

DescPtr ReadDescXml(const std::wstring& fileName, const poly::PolyContext& folder) {
    return ReadDesc<poly::XmlIArchiveFile>(fileName, folder);
}

DescPtr ReadDescBinary(const std::wstring& fileName, const poly::PolyContext& folder) {
    return ReadDesc<poly::BinaryIArchiveFile>(fileName, folder);
}

void WriteDescXml(const DescPtr& desc, const std::wstring& fileName, const poly::PolyContext& folder) {
    WriteDesc<poly::XmlOArchiveFile>(desc, fileName, folder);
}

void WriteDescBinary(const DescPtr& desc, const std::wstring& fileName,
                     const poly::PolyContext& folder) {
    WriteDesc<poly::BinaryOArchiveFile>(desc, fileName, folder);
}

}  // namespace descs
