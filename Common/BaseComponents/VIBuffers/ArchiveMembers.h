#pragma once
// The archive members of the geometry records. The archive library reaches them as a friend;
// their definitions are compiled once, in BufferArchive.cpp.

namespace boost::serialization {
class access;
}

// A record that saves and loads through one function.
#define GEOMETRY_ARCHIVE_MEMBERS                                                                \
    friend class boost::serialization::access;                                                 \
    template <class Archive>                                                                   \
    void serialize(Archive& archive, unsigned int version)

// A record whose loading differs from its saving (it reads older versions too).
#define GEOMETRY_SPLIT_ARCHIVE_MEMBERS                                                          \
    GEOMETRY_ARCHIVE_MEMBERS;                                                                  \
    template <class Archive>                                                                   \
    void save(Archive& archive, unsigned int version) const;                                   \
    template <class Archive>                                                                   \
    void load(Archive& archive, unsigned int version)
