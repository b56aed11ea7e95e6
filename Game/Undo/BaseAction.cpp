/*
 * Gives the undo record its archive form and registers it for pointers. The template body is
 * visible only here, so it is instantiated for five archive types, and the registration then pairs
 * those same types as reader and writer. A further archive type needs an entry in both lists.
 */
#include "Game/Undo/BaseAction.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "BaseComponents/poly/ArchiveExport.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Game/Undo/BaseActionSerialization.h"

namespace undo {

BaseAction::~BaseAction() = default;

int BaseAction::Undo() { return 0; }

// Every version holds the same single item.
template <class Archive>
void BaseAction::serialize(Archive& archive, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Action", Action);
}

template void BaseAction::serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, unsigned int);
template void BaseAction::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&, unsigned int);
template void BaseAction::serialize<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&, unsigned int);
template void BaseAction::serialize<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&, unsigned int);
template void BaseAction::serialize<boost::archive::binary_oarchive>(boost::archive::binary_oarchive&, unsigned int);

void RegisterArchiveKeys() {
    // The initializer of a function-local static runs once, so later calls do nothing; if it
    // throws, the next call starts over.
    static const bool registered = [] {
        const poly::ClassList<BaseAction> classes;
        poly::ExportPointerClasses<boost::archive::xml_iarchive, boost::archive::xml_oarchive>(classes);
        // The XML writer is named a second time because two different readers take what it writes.
        poly::ExportPointerClasses<poly::CheckedXmlIArchive, boost::archive::xml_oarchive>(classes);
        poly::ExportPointerClasses<poly::CheckedBinaryIArchive, boost::archive::binary_oarchive>(classes);
        return true;
    }();
    static_cast<void>(registered);
}

}  // namespace undo
