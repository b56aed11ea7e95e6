// The trench's records: the object (version 1, with its whole geometry; version 0 held only an
// id), its state (version 1) and its save record; and how a loaded trench finds its links and
// occupants again once every object exists.

#include <boost/serialization/vector.hpp>

#include "BaseComponents/math/MathSerialization.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/map/GameMap.h"

// Export keys are the names a class is stored under when it is saved through a pointer, so
// changing either string would leave existing records unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Trench, "Trench")
BOOST_CLASS_EXPORT_KEY2(objects::TrenchSaveState, "TrenchSave")
BOOST_CLASS_VERSION(objects::Trench, 1)
BOOST_CLASS_VERSION(objects::TrenchState, 1)

namespace objects {

// Looks an id up in the map and returns the object only if its leaf class is exactly the wanted
// one. Zero and negative ids, ids the map does not hold and objects of another class all give
// null. The exact match is what lets PostLoad static_cast the result to Trench.
GameObjectPtr FindObjectOfClass(std::int32_t id, std::int32_t typeId) {
    if (id <= 0) {
        return {};
    }
    const map::MapObjectPtr found = map::GameMap::Instance().GetObject(id);
    auto* object = dynamic_cast<GameObject*>(found.get());
    if (object == nullptr || object->Id == 0 || object->GetLeafId() != typeId) {
        return {};
    }
    return GameObjectPtr(object);
}

template <class Archive>
void serialize(Archive& archive, Trench::TrenchSegment& segment, const unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    archive& make_nvp("From", segment.From);
    archive& make_nvp("Dir", segment.Dir);
    archive& make_nvp("Normal", segment.Normal);
    archive& make_nvp("Length", segment.Length);
}

// Of the occupant only the id is stored, as Object; Occupant and Vacating are left out, and
// PostLoad works them out again.
template <class Archive>
void serialize(Archive& archive, Trench::TrenchPosition& position, const unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    archive& make_nvp("Position", position.Position);
    archive& make_nvp("Distance", position.Distance);
    archive& make_nvp("Object", position.Object);
}

// Trench is the neighbour's id here. The TrenchObject pointer is not stored; PostLoad looks it up
// from the id.
template <class Archive>
void serialize(Archive& archive, Trench::Connection& link, const unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    archive& make_nvp("Point", link.Point);
    archive& make_nvp("Distance", link.Distance);
    archive& make_nvp("Trench", link.Trench);
    archive& make_nvp("TrenchDistance", link.TrenchDistance);
}

template <class Archive>
void serialize(Archive& archive, TrenchState& state, const unsigned int version) {
    SerializeFamilyState<SpecialObjectState>(archive, state, version, L"TrenchState");
}

template <class Archive>
void serialize(Archive& archive, TrenchSaveState& save, const unsigned int version) {
    SerializeFamilySave<SpecialObjectSaveState>(archive, save, version, L"TrenchSave");
}

template <class Archive>
void Trench::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Trench>(version, L"Trench");
    archive& make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    if (version < 1) {
        // The old record named the trench's id again, and carried no geometry.
        std::int32_t objectId = 0;
        // Read only to move the archive past the item: the value is dropped and the geometry
        // members keep what they had. Records are written as version 1, so this branch runs on
        // loading alone.
        archive& make_nvp("ObjectId", objectId);
        return;
    }
    archive& make_nvp("Segments", Segments);
    archive& make_nvp("Positions", Positions);
    archive& make_nvp("Connections", Connections);
    archive& make_nvp("Box", Box);
    archive& make_nvp("Width", Width);
    archive& make_nvp("Depth", Depth);
    archive& make_nvp("Length", Length);
}

// Turns stored ids back into pointers, so it has to run after the map holds the loaded objects: a
// neighbour or soldier it cannot find is treated as gone.
void Trench::PostLoad() {
    Leaf::PostLoad();
    // The index moves on only past a link that is kept, because erasing shifts the next one into
    // the same slot: with links to 5, 9 and 12 and no trench 9, slot 1 is erased, 12 moves into it
    // and is looked up next.
    for (std::size_t i = 0; i < Connections.size();) {
        const GameObjectPtr other = FindObjectOfClass(Connections[i].Trench, TypeTrench);
        if (other) {
            Connections[i].TrenchObject = TrenchPtr(static_cast<Trench*>(other.get()));
            ++i;
        } else {
            Connections.erase(Connections.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (TrenchPosition& position : Positions) {
        position.Vacating = false;
        if (position.Object <= 0) {
            continue;
        }
        const GameObjectPtr occupant = FindObjectOfClass(position.Object, TypeSoldier);
        if (occupant) {
            position.Occupant = occupant;
            // The tie is set from both sides: the position holds the soldier, and the soldier gets
            // this trench as its carrier.
            occupant->SetCarrier(GameObjectPtr(this));
        } else {
            // Unlike a link with no trench behind it, the position stays in the list and only
            // becomes free.
            position.Object = 0;
            position.Occupant.reset();
        }
    }
}

void Trench::ExportArchive() { ExportObjectClasses(poly::ClassList<Trench, TrenchSaveState>()); }

}  // namespace objects
