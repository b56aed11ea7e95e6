#pragma once
// The archive form of common::DualMap (class version 0): "Data", the forward map as the archive
// library's standard map record (the count, then each pair with "first" and "second"). The
// reverse map is rebuilt on loading.

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include "BaseComponents/DualMap.h"

namespace boost::serialization {

template <class Archive, class K, class V>
void save(Archive& archive, const common::DualMap<K, V>& table, const unsigned int /*version*/) {
    archive << make_nvp("Data", table.ByKey());
}

template <class Archive, class K, class V>
void load(Archive& archive, common::DualMap<K, V>& table, const unsigned int /*version*/) {
    typename common::DualMap<K, V>::Forward data;
    archive >> make_nvp("Data", data);
    table.LoadForward(std::move(data));
}

template <class Archive, class K, class V>
void serialize(Archive& archive, common::DualMap<K, V>& table, const unsigned int version) {
    split_free(archive, table, version);
}

}  // namespace boost::serialization
