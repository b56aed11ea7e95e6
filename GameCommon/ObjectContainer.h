#pragma once
// The stored list of a map's objects: the item "Objects" of a saved game, and of a mission's
// "objects.dat" (binary) or "edit/objects.xml" (XML). Each object travels under its class's
// export key with its save record. Reading rebuilds every object from its desc; one that fails
// is logged ("ObjectInitError: ..."), counted and left out, and the rest load. A failure while
// an object's record itself is read ends the whole read. Both directions drive the current
// progress display.

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/Player.h"

namespace mission_serial {

class ObjectContainer {
public:
    std::vector<objects::GameObjectPtr> Objects;
    // Of a saved game: the objects gone from the game that the listed ones' links still name,
    // written after them (version 1 on), rebuilt but not placed. Empty for a mission's list.
    std::vector<objects::GameObjectPtr> Departed;
    // Objects that failed to rebuild in the last read; not stored.
    std::int32_t ErrorCount = 0;

    // "Count", then one "Object" per object; from version 1 "DepartedCount" and one "Departed"
    // per departed object. Instantiated for the game's archives.
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Detaches every object held (the failed ones too), so that none keeps another alive, and
    // empties the list. The owner of a list it never placed calls it.
    void Release();

private:
    template <class Archive>
    void ReadDeparted(Archive& archive);
    // The objects that failed, held with the list: the archive may name one of them again
    // (a reference to an object read before), which must not find it gone.
    std::vector<objects::GameObjectPtr> m_failed;
};

// An object-list file of the context as its item "Objects": XML when the name ends in ".xml",
// else binary. A damaged file is a common::failure "Object list <file> is malformed: ..."; the
// file system's errors pass out as they are. A failed read leaves `list` as it was.
void LoadObjectList(ObjectContainer& list, const std::wstring& path, const poly::PolyContext& context);
void SaveObjectList(const ObjectContainer& list, const std::wstring& path, const poly::PolyContext& context);

}  // namespace mission_serial

BOOST_CLASS_VERSION(mission_serial::ObjectContainer, 1)
