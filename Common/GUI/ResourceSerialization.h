#pragma once
// What every source file that reads or writes interface resources includes, and only those (it
// brings in the archive library): the class versions and archive class keys of every resource
// class, the record opening, the five-colour arrays, the limits of the collections, and the
// instantiation of a record body for the XML archives. Every translation unit that serializes a
// resource, or a record holding one, must see the same versions and keys, so they live here.
//
// A record is one private `serialize` member for reading and writing. It starts with
// BeginRecord: the version check, then the record of the base class as one item ("GUIBaseResource",
// "ControlResource" ...), then the class's own items. Reading branches on the stored version and
// accepts every version from 0 to the current one; a newer record is refused with
// common::failure naming the record, since its items cannot be known.

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/RenderTypes.h"
#include "Engine/RenderTypesSerialization.h"
#include "GUI/RectArchive.h"
#include "GUI/SizeArchive.h"

namespace gui {
class GUIBaseResource;
class GUIResource;
class DialogResource;
class IconResource;
class IconListResource;
class ControlResource;
class PictureResource;
class CompositePictureResource;
class LabelResource;
class ButtonResource;
class SliderResource;
class ScrollListResource;
class ScrollBarResource;
class ListBoxResource;
class EditBoxResource;
class ComboBoxResource;
class ProgressBarResource;
class MultiButtonResource;
class CheckControlResource;
class SelectorListResource;
class SelectorBaseResource;
class ColorSelectorResource;
class TextSelectorResource;
}  // namespace gui

// Current record versions; the item records and value types stay at 0.
BOOST_CLASS_VERSION(gui::GUIBaseResource, 2)
BOOST_CLASS_VERSION(gui::ControlResource, 1)
BOOST_CLASS_VERSION(gui::SliderResource, 1)
BOOST_CLASS_VERSION(gui::ListBoxResource, 4)
BOOST_CLASS_VERSION(gui::ComboBoxResource, 1)
BOOST_CLASS_VERSION(gui::ProgressBarResource, 1)

// Archive class keys: what a resource file records for the class of an object stored through a
// pointer (the root "Resource", the elements of "Controls"). The pointer readers and writers
// are made by gui::RegisterResourceArchiveKeys. The item records ("Item", "StateCoords",
// "ColorItem", "TextItem") are only stored by value, so no key of theirs is ever written.
BOOST_CLASS_EXPORT_KEY2(gui::GUIBaseResource, "ResourceBase")
BOOST_CLASS_EXPORT_KEY2(gui::GUIResource, "Resource")
BOOST_CLASS_EXPORT_KEY2(gui::DialogResource, "Dialog")
BOOST_CLASS_EXPORT_KEY2(gui::IconResource, "Icon")
BOOST_CLASS_EXPORT_KEY2(gui::IconListResource, "IconList")
BOOST_CLASS_EXPORT_KEY2(gui::ControlResource, "Control")
BOOST_CLASS_EXPORT_KEY2(gui::PictureResource, "Picture")
BOOST_CLASS_EXPORT_KEY2(gui::CompositePictureResource, "CompositePicture")
BOOST_CLASS_EXPORT_KEY2(gui::LabelResource, "Label")
BOOST_CLASS_EXPORT_KEY2(gui::ButtonResource, "Button")
BOOST_CLASS_EXPORT_KEY2(gui::SliderResource, "Slider")
BOOST_CLASS_EXPORT_KEY2(gui::ScrollListResource, "Scroll")
BOOST_CLASS_EXPORT_KEY2(gui::ScrollBarResource, "ScrollBar")
BOOST_CLASS_EXPORT_KEY2(gui::ListBoxResource, "ListBox")
BOOST_CLASS_EXPORT_KEY2(gui::EditBoxResource, "EditBox")
BOOST_CLASS_EXPORT_KEY2(gui::ComboBoxResource, "ComboBox")
BOOST_CLASS_EXPORT_KEY2(gui::ProgressBarResource, "ProgressBar")
BOOST_CLASS_EXPORT_KEY2(gui::MultiButtonResource, "MultiButton")
BOOST_CLASS_EXPORT_KEY2(gui::CheckControlResource, "CheckControl")
BOOST_CLASS_EXPORT_KEY2(gui::SelectorListResource, "SelectorList")
BOOST_CLASS_EXPORT_KEY2(gui::SelectorBaseResource, "SelectorBase")
BOOST_CLASS_EXPORT_KEY2(gui::ColorSelectorResource, "ColorSelector")
BOOST_CLASS_EXPORT_KEY2(gui::TextSelectorResource, "TextSelector")

namespace gui {

// The most elements a resource collection ("Controls", "Items", "List", "Icons", "IDs") may
// declare: far beyond any screen, far below what a forged count could make us allocate.
constexpr std::size_t kMaxResourceItems = 4096;

// The start of the record of `resource`: the version check under the record's export key, then
// the record of `Base` as the item `baseItem`.
template <class Base, class Archive, class Resource>
void BeginRecord(Archive& archive, unsigned int version, Resource& resource, const char* baseItem,
                 const wchar_t* record) {
    common::CheckRecordVersion<Resource>(version, record);
    archive& boost::serialization::make_nvp(baseItem, boost::serialization::base_object<Base>(resource));
}

// A vector of records under `name`: written as the library writes it, read with its count
// checked against kMaxResourceItems before anything is allocated.
template <class Archive, class T>
void SerializeItems(Archive& archive, const char* name, std::vector<T>& items, const wchar_t* record) {
    if constexpr (Archive::is_saving::value) {
        archive << boost::serialization::make_nvp(name, items);
    } else {
        common::CheckedVector<T> checked(items, kMaxResourceItems, record);
        archive >> boost::serialization::make_nvp(name, checked);
    }
}

// A colour word 0xAARRGGBB in the form of an unsigned long; a stored value beyond 32 bits keeps
// its low 32.
template <class Archive>
void SerializeColorWord(Archive& archive, const char* name, std::uint32_t& word) {
    unsigned long value = word;
    archive& boost::serialization::make_nvp(name, value);
    word = static_cast<std::uint32_t>(value);
}

// Five colours (the states of a button or of a scroll list's items) as the library writes a
// fixed array: "count" (5), then that many "item". A stored count is read as an int: up to 5
// reads that many colours and leaves the others as they were; above 5 is the library's error for
// an array that is too short.
struct FiveColors
    : boost::serialization::traits<FiveColors, boost::serialization::object_serializable,
                                   boost::serialization::track_never> {
    explicit FiveColors(render::ColorValue (&colors)[5]) : colors(colors) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        if constexpr (Archive::is_saving::value) {
            archive << make_nvp("count", kCount);
            for (render::ColorValue& color : colors) {
                archive << make_nvp("item", color);
            }
        } else {
            int count = 0;
            archive >> make_nvp("count", count);
            if (count > kCount) {
                throw boost::archive::archive_exception(boost::archive::archive_exception::array_size_too_short);
            }
            for (int i = 0; i < count; ++i) {
                archive >> make_nvp("item", colors[i]);
            }
        }
    }

    static constexpr int kCount = 5;
    render::ColorValue (&colors)[5];
};

}  // namespace gui

namespace gui {

// Every resource the archive makes through a pointer (the root of a file, a dialog's controls)
// is noted, so that the file reader can check who owns it and delete what a failed read leaves.
void NoteMadeResource(GUIBaseResource* resource);

template <class T>
void ConstructNoted(T* object) {
    ::new (static_cast<void*>(object)) T();
    NoteMadeResource(object);
}

}  // namespace gui

// The archive makes the objects of resource class T with its default constructor and notes
// them. Every translation unit that reads resource pointers sees these, through this header.
#define GUI_NOTED_RESOURCE_CONSTRUCT(T)                                                   \
    namespace boost::serialization {                                                      \
    template <class Archive>                                                              \
    inline void load_construct_data(Archive&, T* object, const unsigned int) {            \
        ::gui::ConstructNoted(object);                                                    \
    }                                                                                     \
    }

GUI_NOTED_RESOURCE_CONSTRUCT(gui::GUIBaseResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::GUIResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::DialogResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::IconResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::IconListResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ControlResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::PictureResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::CompositePictureResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::LabelResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ButtonResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::SliderResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ScrollListResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ScrollBarResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ListBoxResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::EditBoxResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ComboBoxResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ProgressBarResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::MultiButtonResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::CheckControlResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::SelectorListResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::SelectorBaseResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::ColorSelectorResource)
GUI_NOTED_RESOURCE_CONSTRUCT(gui::TextSelectorResource)

// Compiles the record body of class T, declared as a private member template `serialize` with
// boost::serialization::access as a friend, for the XML archives resource files use. Used at
// global scope in the class's own source file, after the body.
#define GUI_RESOURCE_ARCHIVE_BODIES(T)                                                           \
    template void T::serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&,       \
                                                             unsigned int);                       \
    template void T::serialize<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&,               \
                                                         unsigned int);                           \
    template void T::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&,       \
                                                             unsigned int);
