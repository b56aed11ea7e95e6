#pragma once
// Reference-counted objects and the intrusive pointers that hold them. Counts are plain
// integers: an object must not gain or lose references on two threads at once unless an outside
// lock orders them.

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace common {

class basic_counted {
public:
    basic_counted() = default;
    // A copy is a new object: it starts without references.
    basic_counted(const basic_counted&) : m_refs(0) {}
    basic_counted& operator=(const basic_counted&) { return *this; }
    virtual ~basic_counted() = default;

    std::int32_t RefCount() const { return m_refs; }

    friend void intrusive_ptr_add_ref(const basic_counted* p) { ++p->m_refs; }
    friend void intrusive_ptr_release(const basic_counted* p) {
        if (--p->m_refs == 0) {
            delete p;
        }
    }

private:
    mutable std::int32_t m_refs = 0;
};

// A counted reference: null or an object whose count includes this reference.
template <class T>
using counted_ptr = boost::intrusive_ptr<T>;

// Drops the held object's reference (deleting it when it was the last) and empties the holder.
template <class T>
void ReleaseCounted(counted_ptr<T>& ref) {
    ref.reset();
}

// Takes a reference to `p` before releasing the old object, so that self-assignment is safe.
template <class T>
counted_ptr<T>& ResetCounted(counted_ptr<T>& ref, T* p) {
    ref = counted_ptr<T>(p);
    return ref;
}

template <class T, class U>
counted_ptr<T>& AssignCounted(counted_ptr<T>& ref, const counted_ptr<U>& other) {
    ref = other;
    return ref;
}

}  // namespace common
