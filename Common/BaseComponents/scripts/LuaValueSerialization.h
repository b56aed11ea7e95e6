#pragma once
// The archive forms of the Lua value snapshots and of the legacy forms of older saved games.
// Include this where a record that holds a snapshot is saved or loaded.

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/variant.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/SimpleVectorSerialization.h"
#include "BaseComponents/scripts/LegacyLuaValue.h"
#include "BaseComponents/scripts/LuaValue.h"

namespace scripts::detail {

// A part of a table in the archive's standard collection form ("count", "item_version", then
// the items, each named "item"). Loading trusts no count: the part grows as items arrive.
template <class T>
struct Sequence {
    std::vector<T>& items;

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const {
        const boost::serialization::collection_size_type count(items.size());
        archive << BOOST_SERIALIZATION_NVP(count);
        const boost::serialization::item_version_type item_version(
            boost::serialization::version<T>::value);
        archive << BOOST_SERIALIZATION_NVP(item_version);
        for (const T& item : items) {
            archive << boost::serialization::make_nvp("item", item);
        }
    }

    template <class Archive>
    void load(Archive& archive, const unsigned int /*version*/) {
        boost::serialization::collection_size_type count;
        archive >> BOOST_SERIALIZATION_NVP(count);
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) {
            boost::serialization::item_version_type item_version(0);
            archive >> BOOST_SERIALIZATION_NVP(item_version);
        }
        items.clear();
        items.reserve(std::min<std::size_t>(count, 1024));
        for (std::size_t i = 0; i < count; ++i) {
            items.emplace_back();
            archive >> boost::serialization::make_nvp("item", items.back());
        }
    }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int version) {
        if constexpr (Archive::is_saving::value) {
            save(archive, version);
        } else {
            load(archive, version);
        }
    }
};

// Counts the nesting of tables being loaded; a corrupt archive must not recurse without end.
class LoadDepth {
public:
    LoadDepth() {
        if (++Depth() > LuaValue::MaxDepth) {
            --Depth();
            throw common::failure(COMMON_HERE, L"Stored Lua table nested deeper than %d levels") %
                LuaValue::MaxDepth;
        }
    }
    ~LoadDepth() { --Depth(); }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;

private:
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
};

// The form of the value in records of version 0: the archive library's variant.
using LuaValueVersion0 = boost::variant<LuaValue::NilType, bool, double, std::wstring,
                                        LuaValue::TableType, LuaValue::ChunkType>;

}  // namespace scripts::detail

namespace boost::serialization {

// Wrappers of the table parts carry no class information of their own, like the standard
// collections.
template <class T>
struct implementation_level<scripts::detail::Sequence<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<object_serializable> type;
    BOOST_STATIC_CONSTANT(int, value = object_serializable);
};

template <class T>
struct tracking_level<scripts::detail::Sequence<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};

// The legacy forms keep the tracking of the variants they were saved as.
template <>
struct tracking_level<scripts::LegacyMapValue> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};

template <>
struct tracking_level<scripts::LegacyListValue> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};

}  // namespace boost::serialization

BOOST_CLASS_VERSION(scripts::LuaValue, 1)

namespace scripts {

template <class Archive>
void serialize(Archive& /*archive*/, LuaValue::NilType& /*nil*/, const unsigned int /*version*/) {}

template <class Archive>
void serialize(Archive& /*archive*/, detail::nil_type& /*nil*/, const unsigned int /*version*/) {}

template <class Archive>
void serialize(Archive& archive, LegacyMapValue& value, const unsigned int version) {
    boost::serialization::serialize(archive, static_cast<LegacyMapValue::base_type&>(value),
                                    version);
}

template <class Archive>
void serialize(Archive& archive, LegacyListValue& value, const unsigned int version) {
    boost::serialization::serialize(archive, static_cast<LegacyListValue::base_type&>(value),
                                    version);
}

template <class V>
template <class Archive>
void LuaTableType<V>::KeyValuePair::serialize(Archive& archive, const unsigned int /*version*/) {
    archive& BOOST_SERIALIZATION_NVP(Key);
    archive& BOOST_SERIALIZATION_NVP(Value);
}

template <class V>
template <class Archive>
void LuaTableType<V>::serialize(Archive& archive, const unsigned int /*version*/) {
    auto serializeParts = [&] {
        detail::Sequence<V> numbered{Numbered};
        archive& boost::serialization::make_nvp("Numbered", numbered);
        detail::Sequence<KeyValuePair> keyed{Keyed};
        archive& boost::serialization::make_nvp("Keyed", keyed);
    };
    if constexpr (Archive::is_loading::value) {
        detail::LoadDepth depth;
        serializeParts();
    } else {
        serializeParts();
    }
}

template <class Archive>
void LuaValue::serialize(Archive& archive, const unsigned int version) {
    if constexpr (Archive::is_saving::value) {
        std::int32_t Which = this->Which();
        archive << BOOST_SERIALIZATION_NVP(Which);
        std::visit(
            [&archive](auto& value) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, NilType>) {
                    archive << boost::serialization::make_nvp("Value", value);
                }
            },
            m_value);
    } else if (version == 0) {
        detail::LuaValueVersion0 Value;
        archive >> BOOST_SERIALIZATION_NVP(Value);
        boost::apply_visitor([this](auto& value) { m_value = std::move(value); }, Value);
    } else {
        std::int32_t Which = 0;
        archive >> BOOST_SERIALIZATION_NVP(Which);
        if (Which < KindBoolean || Which > KindChunk) {
            return;
        }
        switch (Which) {
            case KindBoolean:
                m_value = false;
                break;
            case KindNumber:
                m_value = 0.0;
                break;
            case KindString:
                m_value = std::wstring();
                break;
            case KindTable:
                m_value = TableType();
                break;
            default:
                m_value = ChunkType();
                break;
        }
        std::visit([&archive](auto& value) { archive >> boost::serialization::make_nvp("Value", value); },
                   m_value);
    }
}

}  // namespace scripts
