#pragma once
// The archive library numbers the classes and the tracked objects of an input archive as it
// meets them, and trusts the class ids, object ids, tracking flags and versions the file gives:
// an id past its tables is read out of range, a reference is handed back as whatever object has
// that number, a class that is never read through a pointer is called through a null
// serializer. ArchiveTables keeps the same tables beside the library's, fed by the checked
// input archives' hooks in the order the library makes its reads, and refuses every such value
// that does not fit what has been read so far with a common::failure, before the library uses it.
// (A class version newer than the program's is left to the record, which refuses it by name.)

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>

#include <cstddef>
#include <ios>
#include <streambuf>
#include <utility>
#include <vector>

namespace boost::serialization {
class extended_type_info;
}

namespace poly {

// The bytes an archive's input holds after its read position, measured from the end of a
// seekable stream (memory or file: all our readers load the whole file first); of a stream that
// cannot seek, only those it has at hand.
class InputRemainder {
public:
    explicit InputRemainder(std::streambuf& buffer);
    std::size_t BytesLeft() const;

private:
    std::streambuf& m_buffer;
    std::streamoff m_end;  // -1 when the stream cannot seek
};

class ArchiveTables {
public:
    using Serializer = boost::archive::detail::basic_iserializer;
    using PointerSerializer = boost::archive::detail::basic_pointer_iserializer;
    using Finder = const PointerSerializer* (*)(const boost::serialization::extended_type_info&);

    explicit ArchiveTables(unsigned int flags) : m_flags(flags) {}

    // Each before the library's call of the same name. Register numbers the class if it is new.
    void Register(const Serializer& serializer);
    void LoadObject(const Serializer& serializer);

    // Around the library's load_pointer: the state of an enclosing pointer's read comes back
    // when this one ends, as the library's does.
    class PointerScope {
    public:
        PointerScope(ArchiveTables& tables, const PointerSerializer* serializer, Finder finder);
        ~PointerScope();
        PointerScope(const PointerScope&) = delete;
        PointerScope& operator=(const PointerScope&) = delete;

    private:
        ArchiveTables& m_tables;
        const PointerSerializer* m_serializer;
        Finder m_finder;
        const Serializer* m_body;
    };

    // The values the file gives, each as the archive has read it and before the library sees it.
    void ClassId(int id);
    void ClassName(const char* key);
    void Tracking(bool tracking);
    void Version(unsigned int version);
    void ObjectId(unsigned int id);

private:
    struct Class {
        const Serializer* serializer;
        bool initialized;
        bool tracking;
    };
    struct Object {
        int classId;
    };
    enum class Expect { Nothing, ClassId, ClassName, Tracking, Version, ObjectId };

    struct TypeLess {
        bool operator()(const boost::serialization::extended_type_info* a,
                        const boost::serialization::extended_type_info* b) const;
    };

    int Number(const Serializer& serializer);
    // The first entry of m_numbers not ordered before `type`.
    std::vector<std::pair<const boost::serialization::extended_type_info*, int>>::iterator FindNumber(
        const boost::serialization::extended_type_info* type);
    // Where the library goes on once the class of the object at hand is known.
    void Begin(int classId, bool throughPointer);
    void AfterPreamble();
    // The class read for a pointer must be the pointer's class or one derived from it.
    void CheckPointee(const Serializer& serializer, long long id) const;
    [[noreturn]] void Refuse(const wchar_t* what, long long value) const;

    unsigned int m_flags;
    std::vector<Class> m_classes;
    // The class numbers in the library's order of its class table.
    std::vector<std::pair<const boost::serialization::extended_type_info*, int>> m_numbers;
    std::size_t m_last = 0;  // the class numbered or found last
    std::vector<Object> m_objects;

    Expect m_expect = Expect::Nothing;
    int m_class = -1;         // the class of the object at hand
    bool m_pointer = false;   // whether it is read through a pointer
    const PointerSerializer* m_pointerSerializer = nullptr;  // the pointer's own class
    Finder m_finder = nullptr;
    // The class of an object just made through a tracked pointer: its body is read next without
    // class information, as the library reads it.
    const Serializer* m_body = nullptr;
};

}  // namespace poly
