#pragma once
// The archive form of counted references: a body whose only member "intrusive_ptr" is the raw
// pointer (tracked, polymorphic where the class is exported). Loading adds the reference.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include "BaseComponents/Counted.h"

namespace boost::serialization {

template <class Archive, class T>
void save(Archive& archive, const boost::intrusive_ptr<T>& pointer, unsigned int /*version*/) {
    T* raw = pointer.get();
    archive << make_nvp("intrusive_ptr", raw);
}

template <class Archive, class T>
void load(Archive& archive, boost::intrusive_ptr<T>& pointer, unsigned int /*version*/) {
    T* raw = nullptr;
    archive >> make_nvp("intrusive_ptr", raw);
    pointer.reset(raw);
}

template <class Archive, class T>
void serialize(Archive& archive, boost::intrusive_ptr<T>& pointer, unsigned int version) {
    split_free(archive, pointer, version);
}

}  // namespace boost::serialization
