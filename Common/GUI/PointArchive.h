#pragma once
// The archive form of gui::Point: items "X" and "Y" as whole numbers, truncated on writing.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <cstdint>

#include "BaseComponents/math/Truncate.h"
#include "GUI/Point.h"

namespace gui {

template <class Archive>
void save(Archive& archive, const Point& point, unsigned int /*version*/) {
    const std::int32_t x = math::TruncateToInt32(point.X);
    const std::int32_t y = math::TruncateToInt32(point.Y);
    archive << boost::serialization::make_nvp("X", x);
    archive << boost::serialization::make_nvp("Y", y);
}

template <class Archive>
void load(Archive& archive, Point& point, unsigned int /*version*/) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    archive >> boost::serialization::make_nvp("X", x);
    archive >> boost::serialization::make_nvp("Y", y);
    point = Point(static_cast<float>(x), static_cast<float>(y));
}

template <class Archive>
void serialize(Archive& archive, Point& point, unsigned int version) {
    boost::serialization::split_free(archive, point, version);
}

}  // namespace gui
