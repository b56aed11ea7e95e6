#pragma once
// The archive form of counted references: a body whose only member "intrusive_ptr" is the raw
// pointer (tracked, polymorphic where the class is exported). Loading adds the reference.
//
// When a load fails inside an object that the archive made through a pointer, the archive leaves
// that object (and all it has read so far) to nobody. Classes declared with
// RENDER_COUNTED_LOAD_CONSTRUCT note each such object until a counted reference takes it, and a
// failed counted-reference load deletes the ones made inside it.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <cstddef>
#include <new>

#include "BaseComponents/Counted.h"

namespace render {

class PendingCountedLoads {
public:
    static void Note(common::basic_counted* object);
    static std::size_t Mark();
    // A counted reference holds the object now.
    static void Adopted(const common::basic_counted* object);
    // Deletes the objects noted after `mark` that nothing holds.
    static void DeleteSince(std::size_t mark);
};

}  // namespace render

namespace boost::serialization {

template <class Archive, class T>
void save(Archive& archive, const boost::intrusive_ptr<T>& pointer, unsigned int /*version*/) {
    T* raw = pointer.get();
    archive << make_nvp("intrusive_ptr", raw);
}

template <class Archive, class T>
void load(Archive& archive, boost::intrusive_ptr<T>& pointer, unsigned int /*version*/) {
    const std::size_t mark = render::PendingCountedLoads::Mark();
    T* raw = nullptr;
    try {
        archive >> make_nvp("intrusive_ptr", raw);
    } catch (...) {
        render::PendingCountedLoads::DeleteSince(mark);
        throw;
    }
    pointer.reset(raw);
    render::PendingCountedLoads::Adopted(raw);
}

template <class Archive, class T>
void serialize(Archive& archive, boost::intrusive_ptr<T>& pointer, unsigned int version) {
    split_free(archive, pointer, version);
}

}  // namespace boost::serialization

// The archive makes the objects of class T with its default constructor and notes them with
// PendingCountedLoads. Used at global scope.
#define RENDER_COUNTED_LOAD_CONSTRUCT(T)                                                  \
    namespace boost::serialization {                                                      \
    template <class Archive>                                                              \
    inline void load_construct_data(Archive&, T* object, const unsigned int) {           \
        ::new (object) T();                                                               \
        render::PendingCountedLoads::Note(object);                                        \
    }                                                                                     \
    }
