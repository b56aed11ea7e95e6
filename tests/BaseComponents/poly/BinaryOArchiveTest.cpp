// The game's binary output archive writes the bytes of boost's binary_oarchive, record for
// record: versions, class information written once per class, tracked objects and references
// to them, pointers through base classes by their exported keys, null pointers, strings and
// containers, with and without a header or tracking, across the archive's block boundaries.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>

#include "BaseComponents/poly/BinaryOArchive.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace binary_oarchive_test {

using boost::serialization::make_nvp;

enum class Side : std::int32_t { Red = 1, Blue = 2 };

// A versioned record, written by value and through pointers.
struct Point {
    std::int32_t x = 0;
    float y = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        archive& make_nvp("X", x);
        if (version >= 2) {
            archive& make_nvp("Y", y);
        }
    }
};

// Without class information or tracking.
struct Plain {
    std::int16_t a = 0;
    bool b = false;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& a& b;
    }
};

// Always tracked, written by value only.
struct Counted {
    std::uint8_t n = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& n;
    }
};

struct Shape {
    virtual ~Shape() = default;
    std::wstring name;
    Point origin;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& make_nvp("Name", name) & make_nvp("Origin", origin);
    }
};

struct Circle : Shape {
    double radius = 0;
    Shape* inner = nullptr;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::base_object<Shape>(*this);
        archive& make_nvp("Radius", radius) & make_nvp("Inner", inner);
    }
};

// Two levels below the base, so that the downcast from the base goes through a chain.
struct Ring : Circle {
    std::vector<std::int32_t> marks;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::base_object<Circle>(*this) & make_nvp("Marks", marks);
    }
};

}  // namespace binary_oarchive_test

BOOST_CLASS_VERSION(binary_oarchive_test::Point, 2)
BOOST_CLASS_IMPLEMENTATION(binary_oarchive_test::Plain, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(binary_oarchive_test::Plain, boost::serialization::track_never)
BOOST_CLASS_TRACKING(binary_oarchive_test::Counted, boost::serialization::track_always)
BOOST_CLASS_EXPORT(binary_oarchive_test::Shape)
BOOST_CLASS_EXPORT_GUID(binary_oarchive_test::Circle, "test.Circle")
BOOST_CLASS_EXPORT_GUID(binary_oarchive_test::Ring, "test.Ring")

namespace binary_oarchive_test {
namespace {

struct Scene {
    Point point{3, 1.5f};
    Plain plain{-7, true};
    Counted counted{9};
    Circle circle;
    Ring ring;
    Shape shape;
    std::shared_ptr<Point> shared = std::make_shared<Point>(Point{11, 2.0f});
    std::string text = "snow";
    std::vector<Point> points{{1, 1.0f}, {2, 2.0f}};
    std::map<std::string, std::int32_t> table{{"a", 1}, {"b", 2}};
    std::int32_t numbers[3] = {4, 5, 6};

    Scene() {
        circle.name = L"circle";
        circle.radius = 2.5;
        ring.name = L"ring";
        ring.marks = {1, 2, 3};
        ring.inner = &circle;
        shape.name = L"shape";
    }
};

template <class Archive>
void WriteScene(Archive& archive, const Scene& scene) {
    const Side side = Side::Blue;
    archive << make_nvp("Side", side);
    archive << make_nvp("Point", scene.point);
    archive << make_nvp("Plain", scene.plain);
    // A tracked object twice: the second time as a reference.
    archive << make_nvp("Counted", scene.counted) << make_nvp("Again", scene.counted);
    const Point* toPoint = &scene.point;  // an object written before, now through a pointer
    archive << make_nvp("ToPoint", toPoint);
    const Shape* shapes[] = {&scene.shape, &scene.ring, &scene.circle, &scene.ring, nullptr};
    for (const Shape* shape : shapes) archive << make_nvp("Shape", shape);
    const Circle* circle = &scene.circle;  // through a pointer of the derived class, already written
    const Ring* ring = nullptr;
    archive << make_nvp("Circle", circle) << make_nvp("Ring", ring);
    archive << make_nvp("Shared", scene.shared) << make_nvp("SharedAgain", scene.shared);
    archive << make_nvp("Text", scene.text) << make_nvp("Wide", scene.circle.name);
    archive << make_nvp("Points", scene.points) << make_nvp("Table", scene.table);
    archive << make_nvp("Numbers", scene.numbers);
    // Long enough to cross the archive's blocks, in pieces and in one.
    const std::vector<Point> many(20000, Point{8, 0.25f});
    archive << make_nvp("Many", many);
    const std::string longText(100000, 'x');
    archive << make_nvp("Long", longText);
    archive.save_binary("bin", 3);
    // An empty buffer with no bytes to point at, as an empty mesh writes it.
    archive.save_binary(nullptr, 0);
}

template <class Archive>
std::string Written(const Scene& scene, unsigned int flags) {
    std::ostringstream out;
    {
        Archive archive(out, flags);
        WriteScene(archive, scene);
    }
    return out.str();
}

TEST(BinaryOArchive, WritesTheBytesOfTheLibrarysArchive) {
    const Scene scene;
    for (unsigned int flags : {0u, unsigned{boost::archive::no_header}, unsigned{boost::archive::no_tracking}}) {
        const std::string expected = Written<boost::archive::binary_oarchive>(scene, flags);
        const std::string written = Written<poly::BinaryOArchive>(scene, flags);
        ASSERT_EQ(written.size(), expected.size()) << flags;
        EXPECT_TRUE(written == expected) << "flags " << flags << ": first difference at byte "
                                         << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                                written.begin();
    }
}

// An object first written through a pointer and then by value would load as two: both refuse.
TEST(BinaryOArchive, RefusesAnObjectWrittenThroughAPointerFirst) {
    const auto conflict = [](auto* tag) {
        using Archive = std::remove_pointer_t<decltype(tag)>;
        std::ostringstream out;
        Archive archive(out);
        const Point point{1, 1.0f};
        const Point* pointer = &point;
        archive << pointer;
        try {
            archive << point;
        } catch (const boost::archive::archive_exception& e) {
            return e.code == boost::archive::archive_exception::pointer_conflict;
        }
        return false;
    };
    EXPECT_TRUE(conflict(static_cast<boost::archive::binary_oarchive*>(nullptr)));
    EXPECT_TRUE(conflict(static_cast<poly::BinaryOArchive*>(nullptr)));
}

// A stream buffer that takes only its first few bytes.
class ShortBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const std::streamsize taken = std::min<std::streamsize>(count, m_room);
        m_room -= taken;
        return taken;
    }
    int_type overflow(int_type c) override { return m_room-- > 0 ? c : traits_type::eof(); }

private:
    std::streamsize m_room = 16;
};

TEST(BinaryOArchive, AWriteTheStreamRefusesIsTheLibrarysOutputError) {
    ShortBuffer buffer;
    std::ostream out(&buffer);
    poly::BinaryOArchive archive(out);
    const std::string text(1000, 't');
    archive << text;
    try {
        archive.Flush();
        FAIL() << "the short write passed";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::output_stream_error);
    }
}

}  // namespace
}  // namespace binary_oarchive_test
