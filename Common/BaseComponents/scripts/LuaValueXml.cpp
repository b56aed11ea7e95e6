/*
 * Stores one snapshot as the root field of an XML archive file and reads it back. Loading fills a
 * local value and moves it to the caller only once the archive file object is gone.
 */
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"

namespace scripts {

void LoadLuaValueXml(LuaValue& value, const std::string& rootName, const std::wstring& path,
                     const poly::PolyContext& context) {
    LuaValue loaded;
    {
        poly::XmlIArchiveFile file(path, context);
        file.archive >> boost::serialization::make_nvp(rootName.c_str(), loaded);
    }
    value = std::move(loaded);
}

void SaveLuaValueXml(const LuaValue& value, const std::string& rootName,
                     const std::wstring& path, const poly::PolyContext& context) {
    poly::XmlOArchiveFile file(path, context);
    file.archive << boost::serialization::make_nvp(rootName.c_str(), value);
    // Reached only when the whole value was written; an exception above skips it.
    file.Close();
}

}  // namespace scripts
