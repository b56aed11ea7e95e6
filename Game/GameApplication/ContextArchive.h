#pragma once
// An archive read from or written to a file of a file context. Writing goes to a temporary
// file beside the target, renamed over it once complete, so a failed save keeps the old file.

#include <sstream>
#include <string>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/PolyContext.h"

template <class OArchive, class Writer>
void WriteArchiveFile(const poly::PolyContext& folder, const std::wstring& name, Writer&& write) {
    std::ostringstream bytes;
    {
        OArchive archive(bytes);
        write(archive);
    }
    const std::string data = bytes.str();
    const std::wstring temporary = name + L".tmp";
    {
        const poly::PolyStream stream = folder.OpenStream(temporary, poly::PolyStreamDefs::OpenWrite);
        if (stream.Write(data.data(), data.size()) != data.size()) {
            throw common::read_write_error(folder.GetFilePath(temporary), 0);
        }
    }
    folder.ReplaceFile(temporary, name);
}

template <class IArchive, class Reader>
void ReadArchiveFile(const poly::PolyContext& folder, const std::wstring& name, Reader&& read) {
    std::istringstream bytes(folder.ReadString(name));
    IArchive archive(bytes);
    read(archive);
}
