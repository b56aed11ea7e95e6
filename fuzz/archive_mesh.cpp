// Binary and XML archives of a mesh, read as the game reads its files: the first byte of the
// input chooses the archive, the rest is the file.

#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fuzz::WriteInput("mesh", data + 1, size - 1);
    fuzz::Expecting([&] {
        geometry::Mesh mesh;
        if (data[0] & 1) {
            poly::XmlIArchiveFile file(L"mesh", fuzz::FolderContext());
            file.archive >> boost::serialization::make_nvp("Mesh", mesh);
        } else {
            poly::BinaryIArchiveFile file(L"mesh", fuzz::FolderContext());
            file.archive >> mesh;
        }
    });
    return 0;
}
