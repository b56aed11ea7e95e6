/*
 * Turns the library's record calls into archive bytes: a record's class gets a number, its
 * preamble goes out if due, and its body follows, with nested records coming back through the same
 * calls. Bytes collect in one block, which goes to the stream buffer when the next ones do not
 * fit, on Flush or at destruction. The class and object tables are borrowed from the thread at
 * construction and returned empty by the destructor, so numbering starts again at 0 for each
 * archive.
 */
#include "BaseComponents/poly/BinaryOArchive.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/state_saver.hpp>
#include <boost/serialization/throw_exception.hpp>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <exception>

// The library compiles its archive bodies for its own archive types only.
namespace boost::archive {
template class detail::archive_serializer_map<poly::BinaryOArchive>;
template class basic_binary_oprimitive<poly::BinaryOArchive, std::ostream::char_type, std::ostream::traits_type>;
template class basic_binary_oarchive<poly::BinaryOArchive>;
template class binary_oarchive_impl<poly::BinaryOArchive, std::ostream::char_type, std::ostream::traits_type>;
}  // namespace boost::archive

namespace poly {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

using boost::archive::archive_exception;

}  // namespace

namespace detail {

// fetch_add returns the count before the addition, so the first type gets 1 and 0 stays free to
// mean "no slot yet". Relaxed order is enough, because the numbers need only differ.
std::size_t NewClassSlot() {
    static std::atomic<std::size_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace detail

BinaryOArchive::BinaryOArchive(std::ostream& out, unsigned int flags)
    : Impl(out, flags), m_out(*out.rdbuf()), m_block(new char[kBlockBytes]), m_next(m_block.get()),
      m_end(m_block.get() + kBlockBytes), m_classes(m_tables.classes), m_classIds(m_tables.classIds),
      m_objects(m_tables.objects), m_storedAsPointer(m_tables.storedAsPointer),
      m_slotClasses(m_tables.slotClasses), m_uncaught(std::uncaught_exceptions()) {
    // The reference members bind to m_tables' own fields, so swapping contents leaves them valid.
    // While this archive lives the spare holds empty tables, which a second archive on the thread
    // can take. init comes last because the header it writes already goes through save and the
    // block.
    m_tables.Swap(SpareTables());
    init(flags);
}

void BinaryOArchive::Tables::Clear() {
    classes.clear();
    classIds.Clear();
    objects.Clear();
    storedAsPointer.clear();
    // Slots keep their room but must be zeroed: a number left from the last archive would index
    // into a class list that is now empty.
    std::fill(slotClasses.begin(), slotClasses.end(), 0);
}

void BinaryOArchive::Tables::Swap(Tables& other) {
    classes.swap(other.classes);
    classIds.Swap(other.classIds);
    objects.Swap(other.objects);
    storedAsPointer.swap(other.storedAsPointer);
    slotClasses.swap(other.slotClasses);
}

BinaryOArchive::Tables& BinaryOArchive::SpareTables() {
    thread_local Tables spare;
    return spare;
}

BinaryOArchive::DerivedTable& BinaryOArchive::DerivedClasses() {
    thread_local DerivedTable table;
    return table;
}

BinaryOArchive::~BinaryOArchive() {
    // The tables go back before the early return, so an archive abandoned by an exception returns
    // them too. Comparing with the count at construction lets an archive made and finished during
    // unwinding still flush.
    m_tables.Clear();
    m_tables.Swap(SpareTables());
    if (std::uncaught_exceptions() > m_uncaught) {
        return;
    }
    try {
        Flush();
    } catch (const archive_exception&) {
        // The stream's own state tells of the failed write; a destructor cannot.
    }
}

void BinaryOArchive::Flush() {
    const auto count = static_cast<std::size_t>(m_next - m_block.get());
    // Reset before handing over, so that bytes whose write throws are not offered again by the
    // destructor's Flush.
    m_next = m_block.get();
    Hand(m_block.get(), count);
}

void BinaryOArchive::Hand(const char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (static_cast<std::size_t>(m_out.sputn(bytes, static_cast<std::streamsize>(count))) != count) {
        boost::serialization::throw_exception(archive_exception(archive_exception::output_stream_error));
    }
}

void BinaryOArchive::PutLong(const void* bytes, std::size_t count) {
    // Gathered bytes go first to keep the order. With 40 bytes free and 100 to write, 65496 go out
    // and the 100 start the emptied block; anything of a block's size or more bypasses it.
    Flush();
    if (count >= kBlockBytes) {
        Hand(static_cast<const char*>(bytes), count);
        return;
    }
    std::memcpy(m_next, bytes, count);
    m_next += count;
}

void BinaryOArchive::save(const std::string& text) {
    const std::size_t length = text.size();
    save(length);
    Put(text.data(), length);
}

void BinaryOArchive::save(const std::wstring& text) {
    const std::size_t length = text.size();
    // The length counts characters, not bytes: "abc" writes 3, then 3 * sizeof(wchar_t) bytes,
    // with no terminator.
    save(length);
    Put(text.data(), length * sizeof(wchar_t));
}

void BinaryOArchive::save(const char* text) {
    const std::size_t length = std::strlen(text);
    save(length);
    Put(text, length);
}

void BinaryOArchive::save(const wchar_t* text) {
    const std::size_t length = std::wcslen(text);
    save(length);
    Put(text, length * sizeof(wchar_t));
}

// A class's number is its index in m_classes. The reference returned lasts only until another
// class is added, so callers must be done with it before writing a body, which may register more.
BinaryOArchive::Class& BinaryOArchive::Register(const Serializer& serializer, bool* added) {
    if (const int* id = m_classIds.Find(&serializer)) {
        if (added != nullptr) {
            *added = false;
        }
        return m_classes[static_cast<std::size_t>(*id)];
    }
    const int id = static_cast<int>(m_classes.size());
    m_classIds.Insert(&serializer, id);
    m_classes.push_back(Class{id, false, serializer.tracking(get_flags())});
    if (added != nullptr) {
        *added = true;
    }
    return m_classes.back();
}

void BinaryOArchive::register_basic_serializer(const Serializer& serializer) {
    Register(serializer);
}

BinaryOArchive::Class& BinaryOArchive::RegisterSlot(const Serializer& serializer, std::size_t slot) {
    Class& type = Register(serializer);
    if (slot != 0) {
        if (slot >= m_slotClasses.size()) {
            // Doubling keeps resizes rare: slot 5 on an empty table makes 6 entries, slot 6 then
            // makes 12. Class 0 is stored as 1, since 0 means not met.
            m_slotClasses.resize(std::max(slot + 1, m_slotClasses.size() * 2), 0);
        }
        m_slotClasses[slot] = type.id + 1;
    }
    return type;
}

bool BinaryOArchive::BeginNewOrTracked(const void* object, const Serializer& serializer, Class& type,
                                       bool classInfo) {
    using namespace boost::archive;
    if (classInfo && !type.initialized) {
        *this << tracking_type(type.tracking);
        *this << version_type(serializer.version());
        type.initialized = true;
    }
    if (!type.tracking) {
        return true;
    }
    const auto next = static_cast<unsigned int>(m_objects.Size());
    bool added = false;
    // The key includes the class because an object and its first member can share an address.
    // Numbers follow first meeting, so the third tracked object gets 2.
    const unsigned int id = m_objects.FindOrInsert(detail::ObjectKey{object, type.id}, next, added);
    if (!added) {
        // Written before: through a pointer it would load as two objects.
        if (m_storedAsPointer[id]) {
            boost::serialization::throw_exception(archive_exception(archive_exception::pointer_conflict));
        }
        *this << object_reference_type(object_id_type(id));
        return false;
    }
    // One flag per object number: this must grow with every insertion into m_objects, or the flags
    // would answer for the wrong objects.
    m_storedAsPointer.push_back(false);
    *this << object_id_type(id);
    return true;
}

void BinaryOArchive::save_object(const void* object, const Serializer& serializer) {
    // A body whose pointer preamble is already written skips registration and preamble; otherwise
    // it would be numbered and written as a reference to itself.
    if (IsPendingBody(object, serializer) ||
        BeginObject(object, serializer, Register(serializer), serializer.class_info())) {
        serializer.save_object_data(*this, object);
    }
}

void BinaryOArchive::save_pointer(const void* object, const PointerSerializer* pointer) {
    using namespace boost::archive;
    // The first call after SavePointerValue's lookup brings the library's answer. It is kept only
    // for the object's full address, the one later hits pass, and the key is cleared before the
    // body so nested pointers are not mistaken for it.
    if (m_learning.pointer != nullptr) {
        if (object == m_learningAddress) {
            DerivedClasses().Insert(m_learning, pointer);
        }
        m_learning = detail::TypePair{nullptr, nullptr};
    }
    const Serializer& serializer = pointer->get_basic_serializer();
    bool added = false;
    Class& type = Register(serializer, &added);
    const int typeId = type.id;
    if (!type.initialized) {
        *this << class_id_type(typeId);
        // The name goes out only when the class is numbered right here; one registered earlier
        // without a preamble writes its number alone.
        if (added && serializer.is_polymorphic()) {
            const boost::serialization::extended_type_info& info = serializer.get_eti();
            const char* key = info.get_key();
            if (key == nullptr) {
                boost::serialization::throw_exception(archive_exception(archive_exception::unregistered_class));
            }
            const class_name_type name(key);
            if (name.size() > BOOST_SERIALIZATION_MAX_KEY_SIZE - 1) {
                boost::serialization::throw_exception(archive_exception(archive_exception::invalid_class_name));
            }
            *this << name;
        }
        if (serializer.class_info()) {
            *this << tracking_type(type.tracking);
            *this << version_type(serializer.version());
        }
        type.initialized = true;
    } else {
        *this << class_id_reference_type(class_id_type(typeId));
    }

    // The savers restore the enclosing pointer's pending pair when this body ends or throws, since
    // bodies nest.
    const auto saveBody = [&] {
        boost::serialization::state_saver<const void*> object_(m_pendingObject);
        boost::serialization::state_saver<const Serializer*> serializer_(m_pendingSerializer);
        m_pendingObject = object;
        m_pendingSerializer = &serializer;
        pointer->save_object_ptr(*this, object);
    };
    if (!type.tracking) {
        saveBody();
        return;
    }
    const auto next = static_cast<unsigned int>(m_objects.Size());
    bool newObject = false;
    // Numbered before its body, so cycles end: A (0) points to B (1), whose pointer back to A
    // writes just a reference to 0.
    const unsigned int id = m_objects.FindOrInsert(detail::ObjectKey{object, typeId}, next, newObject);
    if (!newObject) {
        *this << object_reference_type(object_id_type(id));
        return;
    }
    m_storedAsPointer.push_back(false);
    *this << object_id_type(id);
    saveBody();
    // Set after the body, so a by-value record of the same object inside it becomes a reference,
    // while a later one is a pointer_conflict. Indexed by id because the body may have added
    // flags.
    m_storedAsPointer[id] = true;
}

}  // namespace poly
