#pragma once
// Classes read and written through base pointers are found by their exported keys only once
// their pointer serializers exist for the archives they travel in. This makes them exist for a
// list of classes, before the first file is read.

#include <boost/archive/detail/iserializer.hpp>
#include <boost/archive/detail/oserializer.hpp>
#include <boost/serialization/singleton.hpp>

namespace poly {

template <class... T>
struct ClassList {};

// The pointer serializers of every class of the list for one reading and one writing archive.
template <class Reader, class Writer, class... T>
void ExportPointerClasses(ClassList<T...>) {
    using boost::serialization::singleton;
    namespace detail = boost::archive::detail;
    ((singleton<detail::pointer_iserializer<Reader, T>>::get_const_instance(),
      singleton<detail::pointer_oserializer<Writer, T>>::get_const_instance()),
     ...);
}

}  // namespace poly
