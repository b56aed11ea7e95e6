#pragma once
// The objects an archive makes through pointers while a record is read. When a load fails inside
// one, the archive library leaves it, and all it has read so far, to nobody: a reader notes each
// one as it is made (from its class's load_construct_data), takes it off the list once its owner
// holds it, and deletes those left since its mark when the read fails. One list per thread.

#include <cstddef>

namespace poly {

class PendingLoads {
public:
    template <class T>
    static void Note(T* object) {
        Note(object, [](void* o) { delete static_cast<T*>(o); });
    }
    static void Note(void* object, void (*destroy)(void*));
    static std::size_t Mark();
    // False when `object` was not on the list: no read made it since it was last taken.
    static bool Adopted(const void* object);
    // The objects noted after `mark` that nothing took, newest first.
    static void DeleteSince(std::size_t mark);
};

}  // namespace poly
