// The archive form of the old mesh record, compiled once for the XML and binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/DummyRenderMesh.h"

namespace render {

// One body serves both directions, because operator& stores into an output archive and loads from
// an input one.
template <class Archive>
void serialize(Archive& archive, DummyRenderMesh& mesh, unsigned int /*version*/) {
    // XML archives write these names as tags, while binary ones ignore them and depend on order
    // alone; renaming breaks stored XML, reordering breaks both.
    archive& boost::serialization::make_nvp("GeometryMesh", mesh.GeometryMesh);
    archive& boost::serialization::make_nvp("Location", mesh.Location);
}

// Callers see just the declaration, so an archive type without a line here fails to link.
template void serialize(boost::archive::xml_oarchive&, DummyRenderMesh&, unsigned int);
template void serialize(boost::archive::xml_iarchive&, DummyRenderMesh&, unsigned int);
template void serialize(poly::CheckedXmlIArchive&, DummyRenderMesh&, unsigned int);
template void serialize(boost::archive::binary_oarchive&, DummyRenderMesh&, unsigned int);
template void serialize(poly::CheckedBinaryIArchive&, DummyRenderMesh&, unsigned int);

}  // namespace render
