#pragma once
// The forms in which older saved games kept script data; LuaValue::FromLegacyMap and
// LuaValue::FromLegacyList bring them into the present snapshot.

#include <boost/variant.hpp>

#include <map>
#include <string>

#include "BaseComponents/scripts/LuaValue.h"

namespace scripts {

namespace detail {
struct nil_type {
    friend bool operator==(nil_type, nil_type) { return true; }
};
}  // namespace detail

// The oldest form: a boolean, a number, a string or a sorted map of such values.
struct LegacyLuaValue
    : boost::variant<bool, double, std::wstring,
                     boost::recursive_wrapper<std::map<std::wstring, LegacyLuaValue>>> {
    using MapType = std::map<std::wstring, LegacyLuaValue>;
    using base_type = boost::variant<bool, double, std::wstring, boost::recursive_wrapper<MapType>>;
    using base_type::base_type;
    using base_type::operator=;
    LegacyLuaValue() = default;

    friend bool operator==(const LegacyLuaValue& a, const LegacyLuaValue& b) {
        return static_cast<const base_type&>(a) == static_cast<const base_type&>(b);
    }
};

// The previous form: nil, a boolean, a number, a string or a two-part table of such values.
struct PlainLuaValue
    : boost::variant<detail::nil_type, bool, double, std::wstring,
                     boost::recursive_wrapper<LuaTableType<PlainLuaValue>>> {
    using TableType = LuaTableType<PlainLuaValue>;
    using base_type = boost::variant<detail::nil_type, bool, double, std::wstring,
                                     boost::recursive_wrapper<TableType>>;
    using base_type::base_type;
    using base_type::operator=;
    PlainLuaValue() = default;

    friend bool operator==(const PlainLuaValue& a, const PlainLuaValue& b) {
        return static_cast<const base_type&>(a) == static_cast<const base_type&>(b);
    }
};

}  // namespace scripts
