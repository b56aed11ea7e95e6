#pragma once
// The archive forms of the Lua value snapshots and of the legacy forms of older saved games.
// Include this where a record that holds a snapshot is saved or loaded.

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/archive/basic_xml_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/variant.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/CodePage.h"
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

template <class Archive>
constexpr bool IsXmlArchive =
    std::is_base_of_v<boost::archive::basic_xml_iarchive<Archive>, Archive> ||
    std::is_base_of_v<boost::archive::basic_xml_oarchive<Archive>, Archive>;

// Wide text goes into XML archives through our own UTF-8 conversion: the archive library reads
// it with the C runtime's locale. A zero character (Lua strings may hold them) is written as the
// two-byte form C0 80, since XML text cannot hold a zero byte and the XML archive files refuse one.
template <class Archive>
void SerializeText(Archive& archive, const char* name, std::wstring& text) {
    using boost::serialization::make_nvp;
    if constexpr (!IsXmlArchive<Archive>) {
        archive& make_nvp(name, text);
    } else if constexpr (Archive::is_saving::value) {
        std::string utf8;
        for (char c : common::WideToNarrow(text, common::CodePageUtf8)) {
            if (c == '\0') {
                utf8 += "\xC0\x80";
            } else {
                utf8 += c;
            }
        }
        archive << make_nvp(name, utf8);
    } else {
        std::string stored;
        archive >> make_nvp(name, stored);
        std::string utf8;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (stored[i] == '\xC0' && i + 1 < stored.size() && stored[i + 1] == '\x80') {
                utf8 += '\0';
                ++i;
            } else {
                utf8 += stored[i];
            }
        }
        common::NarrowToWide(utf8.data(), utf8.size(), text, common::CodePageUtf8);
    }
}

// The value of records of version 0: the archive library's variant of the six alternatives
// ("which", then "value"), read into the present value.
struct Version0Value {
    LuaValue& value;

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        std::int32_t which = 0;
        archive >> make_nvp("which", which);
        switch (which) {
            case LuaValue::KindNil: {
                LuaValue::NilType nil;
                archive >> make_nvp("value", nil);
                value = LuaValue();
                break;
            }
            case LuaValue::KindBoolean: {
                bool b = false;
                archive >> make_nvp("value", b);
                value = b;
                break;
            }
            case LuaValue::KindNumber: {
                double d = 0;
                archive >> make_nvp("value", d);
                value = d;
                break;
            }
            case LuaValue::KindString: {
                std::wstring text;
                SerializeText(archive, "value", text);
                value = std::move(text);
                break;
            }
            case LuaValue::KindTable:
                value = LuaValue::TableType();
                archive >> make_nvp("value", value.Get<LuaValue::TableType>());
                break;
            case LuaValue::KindChunk:
                value = LuaValue::ChunkType();
                archive >> make_nvp("value", value.Get<LuaValue::ChunkType>());
                break;
            default:
                if (which > LuaValue::KindChunk) {
                    throw boost::archive::archive_exception(
                        boost::archive::archive_exception::unsupported_version);
                }
                break;
        }
    }
};

}  // namespace scripts::detail

namespace boost::serialization {

// The variant forms are tracked as the archive library tracks its variants.
template <>
struct tracking_level<scripts::detail::Version0Value> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};

template <>
struct tracking_level<scripts::LegacyLuaValue> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};

template <>
struct tracking_level<scripts::PlainLuaValue> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};

}  // namespace boost::serialization

BOOST_CLASS_VERSION(scripts::LuaValue, 1)

namespace scripts {

template <class Archive>
void serialize(Archive& /*archive*/, LuaValue::NilType& /*nil*/, const unsigned int /*version*/) {}

namespace detail {
template <class Archive>
void serialize(Archive& /*archive*/, nil_type& /*nil*/, const unsigned int /*version*/) {}
}  // namespace detail

template <class Archive>
void serialize(Archive& archive, LegacyLuaValue& value, const unsigned int version) {
    if constexpr (Archive::is_loading::value) {
        // Its maps nest outside the tables' own guard.
        detail::LoadDepth depth;
        boost::serialization::serialize(archive, static_cast<LegacyLuaValue::base_type&>(value),
                                        version);
    } else {
        boost::serialization::serialize(archive, static_cast<LegacyLuaValue::base_type&>(value),
                                        version);
    }
}

template <class Archive>
void serialize(Archive& archive, PlainLuaValue& value, const unsigned int version) {
    boost::serialization::serialize(archive, static_cast<PlainLuaValue::base_type&>(value),
                                    version);
}

template <class V>
template <class Archive>
void LuaTableType<V>::KeyValuePair::serialize(Archive& archive, const unsigned int /*version*/) {
    detail::SerializeText(archive, "Key", Key);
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

namespace detail {

// The "Value" field of a record of version 1.
template <class Archive, class T>
void SerializeAlternative(Archive& archive, T& value) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        SerializeText(archive, "Value", value);
    } else if constexpr (!std::is_same_v<T, LuaValue::NilType>) {
        archive& boost::serialization::make_nvp("Value", value);
    }
}

}  // namespace detail

template <class Archive>
void LuaValue::serialize(Archive& archive, const unsigned int version) {
    if constexpr (Archive::is_saving::value) {
        std::int32_t Which = this->Which();
        archive << BOOST_SERIALIZATION_NVP(Which);
        std::visit([&archive](auto& value) { detail::SerializeAlternative(archive, value); }, m_value);
    } else if (version == 0) {
        detail::Version0Value Value{*this};
        archive >> BOOST_SERIALIZATION_NVP(Value);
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
        std::visit([&archive](auto& value) { detail::SerializeAlternative(archive, value); }, m_value);
    }
}

}  // namespace scripts

namespace scripts {

// The oldest records (descs and groups of version 0) kept their script data through a tracked
// pointer to this container of a legacy value; it is only ever read.
struct LuaDataContainer {
    LegacyLuaValue Data;

    // What the archive made for the record being read. A load that fails inside the container
    // leaves it to nobody, and a stored back-reference can name an object of another class, so
    // the reader deletes this one and never the pointer it was handed.
    static LuaDataContainer*& Made() {
        thread_local LuaDataContainer* made = nullptr;
        return made;
    }

    // Deletes what the archive made while it lives, whether the load completes or fails.
    class DropMade {
    public:
        DropMade() { Made() = nullptr; }
        ~DropMade() {
            delete Made();
            Made() = nullptr;
        }
        DropMade(const DropMade&) = delete;
        DropMade& operator=(const DropMade&) = delete;
    };

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("Data", Data);
    }
};

// Reads the pointer `name` to a container and gives its data as the present value, nil for the
// null pointer.
template <class Archive>
LuaValue LoadLuaDataContainer(Archive& archive, const char* name) {
    const LuaDataContainer::DropMade drop;
    LuaDataContainer* data = nullptr;
    archive >> boost::serialization::make_nvp(name, data);
    LuaValue value;
    if (data != nullptr && data == LuaDataContainer::Made()) {
        LuaValue::FromLegacyMap(value, data->Data);
    }
    return value;
}

}  // namespace scripts

namespace boost::serialization {

template <class Archive>
void load_construct_data(Archive&, scripts::LuaDataContainer* container, const unsigned int) {
    ::new (container) scripts::LuaDataContainer();
    scripts::LuaDataContainer::Made() = container;
}

}  // namespace boost::serialization
