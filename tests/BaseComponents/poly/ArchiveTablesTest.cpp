// The checked input archives, binary and XML, refuse the class ids, object ids, tracking flags and
// versions that do not fit what has been read so far: every damaged byte of a small archive of
// shared polymorphic pointers loads, with every pointer to an object of its own class, or fails
// with common::failure.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tablestest {

struct Shape {
    virtual ~Shape() = default;
    int Id = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Id", Id);
    }
};

struct Square : Shape {
    float Side = 1.0f;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Shape", boost::serialization::base_object<Shape>(*this));
        archive& boost::serialization::make_nvp("Side", Side);
    }
};

struct Circle : Shape {
    std::vector<double> Radii{1.0, 2.0};
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Shape", boost::serialization::base_object<Shape>(*this));
        archive& boost::serialization::make_nvp("Radii", Radii);
    }
};

// Shapes through base pointers, one shared, and a pointer of the derived class to the shared one.
struct Drawing {
    Shape* First = nullptr;
    Shape* Second = nullptr;
    Shape* Again = nullptr;
    Square* Exact = nullptr;
    Circle* Round = nullptr;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        archive& make_nvp("First", First) & make_nvp("Second", Second) & make_nvp("Again", Again) &
            make_nvp("Exact", Exact) & make_nvp("Round", Round);
    }
};

}  // namespace tablestest

BOOST_CLASS_EXPORT_GUID(tablestest::Square, "tablestest::Square")
BOOST_CLASS_EXPORT_GUID(tablestest::Circle, "tablestest::Circle")

namespace {

using tablestest::Circle;
using tablestest::Drawing;
using tablestest::Shape;
using tablestest::Square;

template <class OArchive>
std::string Written() {
    auto* square = new Square;
    auto* circle = new Circle;
    Drawing drawing{square, circle, square, square, circle};
    std::ostringstream out;
    {
        OArchive archive(out);
        archive << boost::serialization::make_nvp("Drawing", drawing);
    }
    delete square;
    delete circle;
    return out.str();
}

// Whether the archive loads; when it does, every pointer is null or an object of a class its
// type allows. The objects leak when the load fails, as the library leaves them.
template <class IArchive>
bool Loads(const std::string& bytes) {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler leaksOfFailedLoads;
#endif
    std::istringstream in(bytes);
    Drawing drawing;
    try {
        IArchive archive(in);
        if constexpr (std::is_same_v<IArchive, poly::CheckedXmlIArchive>) {
            archive.init();
        }
        archive >> boost::serialization::make_nvp("Drawing", drawing);
    } catch (const common::failure&) {
        return false;
    } catch (const boost::archive::archive_exception&) {
        return false;  // the library's own refusals: an unknown class name, a bad header
    }
    for (Shape* shape : {drawing.First, drawing.Second, drawing.Again}) {
        if (shape != nullptr) {
            EXPECT_TRUE(typeid(*shape) == typeid(Square) || typeid(*shape) == typeid(Circle));
        }
    }
    if (drawing.Exact != nullptr) {
        EXPECT_TRUE(typeid(*drawing.Exact) == typeid(Square));
    }
    if (drawing.Round != nullptr) {
        EXPECT_TRUE(typeid(*drawing.Round) == typeid(Circle));
    }
    return true;
}

TEST(ArchiveTables, EveryDamagedByteOfABinaryArchiveLoadsOrFails) {
    const std::string good = Written<boost::archive::binary_oarchive>();
    ASSERT_TRUE(Loads<poly::CheckedBinaryIArchive>(good));
    const unsigned char values[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x10, 0x7F, 0x80, 0xFE, 0xFF};
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : values) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value));
            Loads<poly::CheckedBinaryIArchive>(bytes);
        }
    }
}

TEST(ArchiveTables, EveryDamagedDigitOfAnXmlArchiveLoadsOrFails) {
    const std::string good = Written<boost::archive::xml_oarchive>();
    ASSERT_TRUE(Loads<poly::CheckedXmlIArchive>(good));
    for (std::size_t at = 0; at < good.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(good[at])) && good[at] != '"' && good[at] != ' ') {
            continue;
        }
        for (char value : std::string("0123456789>")) {
            std::string bytes = good;
            bytes[at] = value;
            SCOPED_TRACE("byte " + std::to_string(at) + " set to " + value);
            Loads<poly::CheckedXmlIArchive>(bytes);
        }
    }
}

TEST(ArchiveTables, ReferencesToAnObjectOfAnotherClassAndIdsPastTheTablesAreRefused) {
    const std::string good = Written<boost::archive::xml_oarchive>();
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        // A square's pointer to the circle, and one whose class is the circle's.
        {"<Exact class_id_reference=\"2\" object_id_reference=\"_0\"", "<Exact class_id_reference=\"2\" object_id_reference=\"_2\""},
        {"<Exact class_id_reference=\"2\" object_id_reference=\"_0\"", "<Exact class_id_reference=\"3\" object_id_reference=\"_2\""},
        // A class past the table, an object past the table, a base part of another class.
        {"<Again class_id_reference=\"2\"", "<Again class_id_reference=\"9\""},
        {"<Again class_id_reference=\"2\" object_id_reference=\"_0\"", "<Again class_id_reference=\"2\" object_id_reference=\"_7\""},
        {"<Again class_id_reference=\"2\" object_id_reference=\"_0\"", "<Again class_id_reference=\"2\" object_id_reference=\"_1\""},
        {"<Round class_id_reference=\"3\" object_id_reference=\"_2\"", "<Round class_id_reference=\"3\" object_id_reference=\"_3\""},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        const std::size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        bytes.replace(at, std::strlen(c.from), c.to);
        EXPECT_FALSE(Loads<poly::CheckedXmlIArchive>(bytes)) << c.to;
    }
}

}  // namespace
