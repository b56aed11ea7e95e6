#pragma once
// Records written as the game writes its XML files, and older forms of them made from that
// text, for the tests of the readers of mission descriptions and campaign lists.

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <filesystem>
#include <string>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "support/TempDir.h"

namespace xmlrecords {

inline poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

inline void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The record under `root` as the game's XML archive file writes it.
template <class T>
std::string Written(const char* root, const T& record) {
    const testsupport::TempDir dir;
    {
        poly::XmlOArchiveFile file(L"written.xml", Folder(dir.Path()));
        file.archive << boost::serialization::make_nvp(root, record);
        file.Close();
    }
    return testsupport::ReadFileBytes(dir / "written.xml");
}

// `text` with every element `name` (and the white space after it) taken out.
inline std::string Without(std::string text, const std::string& name) {
    for (std::size_t at; (at = text.find("<" + name + ">")) != std::string::npos;) {
        const std::size_t end = text.find_first_not_of("\t\n", text.find("</" + name + ">", at) + name.size() + 3);
        text.erase(at, end - at);
    }
    return text;
}

}  // namespace xmlrecords
