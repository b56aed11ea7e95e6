#pragma once
// The archive forms of the Lua value snapshots and of the legacy forms of older saved games.
// Include this where a record that holds a snapshot is saved or loaded.

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/variant.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/SimpleVectorSerialization.h"
#include "BaseComponents/scripts/LegacyLuaValue.h"
#include "BaseComponents/scripts/LuaValue.h"

namespace scripts::detail {

// No stored table may claim more string keys than this.
constexpr std::size_t MaxKeyedEntries = std::size_t(1) << 24;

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

// Both parts in the archive's standard collection form; loading trusts no stored count.
template <class V>
template <class Archive>
void LuaTableType<V>::serialize(Archive& archive, const unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        archive << make_nvp("Numbered", Numbered);
        archive << make_nvp("Keyed", Keyed);
    } else {
        detail::LoadDepth depth;
        common::CheckedVector<V> numbered(Numbered, LuaValue::MaxNumberedKey, L"a Lua table");
        archive >> make_nvp("Numbered", numbered);
        common::CheckedVector<KeyValuePair> keyed(Keyed, detail::MaxKeyedEntries, L"a Lua table");
        archive >> make_nvp("Keyed", keyed);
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
