#pragma once
// The names of the interface's ids, as "IDmap.xml" holds them: an id of 1 to 999 names the
// resource file of that id (the name without ".xml"); other ids (control ids) name no file.

#include <map>
#include <string>

namespace boost::serialization {
class access;
}

namespace gui::detail {

class ResourceIDMap {
public:
    std::map<unsigned int, std::wstring> IDs;

private:
    friend class boost::serialization::access;
    // Reading replaces the names held; the count of names is checked before anything is read.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui::detail
