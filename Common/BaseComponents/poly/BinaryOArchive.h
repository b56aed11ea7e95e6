#pragma once
// The binary output archive of the game's saved games: the bytes boost's binary_oarchive writes,
// record for record, written faster. The library's own archive looks up the class of every
// record in an ordered set compared by type name, every tracked object in another, reaches each
// record's body through a virtual call and a checked cast, and hands every primitive to the
// stream buffer through a virtual call. This one numbers classes and objects in flat hash
// tables keyed by address, writes the class information of a record whose type it knows
// statically without the library's indirections, keeps the derived class of each polymorphic
// pointer type it has met, and gathers its bytes in a block of its own that it hands to the
// stream buffer whole (Flush, or when it is destroyed).
//
// Records reach it as they reach any output archive: `ar & x`, make_nvp, split members,
// versions, tracked and untracked objects, pointers through base classes by their exported keys
// (a class exported for it needs this header included before its export, as for any archive).

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive_impl.hpp>
#include <boost/archive/detail/oserializer.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/serialization.hpp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/tracking_enum.hpp>
#include <boost/serialization/level_enum.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace poly {

namespace detail {

// Open-addressed tables with keys compared by address: the class of each serializer, the
// number of each tracked object (by address and class), the derived class's pointer serializer
// of each polymorphic pointer type and dynamic type.
template <class Key, class Value, class Hash>
class FlatTable {
public:
    // The value stored for `key`, or a null pointer.
    Value* Find(const Key& key) {
        if (m_slots.empty()) {
            return nullptr;
        }
        Slot& slot = m_slots[Probe(key)];
        return slot.mark == m_mark ? &slot.value : nullptr;
    }

    // The value stored for `key`, or `value` stored for it now; `inserted` tells which.
    Value& FindOrInsert(const Key& key, const Value& value, bool& inserted) {
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        Slot& slot = m_slots[Probe(key)];
        inserted = slot.mark != m_mark;
        if (inserted) {
            ++m_count;
            slot = Slot{key, value, m_mark};
        }
        return slot.value;
    }

    // Stores `value` for a key that is not in the table yet.
    Value& Insert(const Key& key, const Value& value) {
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        ++m_count;
        return Place(key, value);
    }

    std::size_t Size() const { return m_count; }

    // Empties the table and keeps its room, without touching the slots.
    void Clear() {
        m_count = 0;
        if (++m_mark == 0) {
            for (Slot& slot : m_slots) {
                slot.mark = 0;
            }
            m_mark = 1;
        }
    }

    void Swap(FlatTable& other) {
        m_slots.swap(other.m_slots);
        std::swap(m_mask, other.m_mask);
        std::swap(m_count, other.m_count);
        std::swap(m_mark, other.m_mark);
    }

    // Room for `count` keys without growing.
    void Reserve(std::size_t count) {
        std::size_t slots = 64;
        while (slots < count * 2) {
            slots *= 2;
        }
        if (slots > m_slots.size()) {
            std::vector<Slot> old(slots);
            old.swap(m_slots);
            m_mask = m_slots.size() - 1;
            const std::uint32_t mark = m_mark;
            m_mark = 1;
            for (const Slot& slot : old) {
                if (slot.mark == mark) {
                    Place(slot.key, slot.value);
                }
            }
        }
    }

private:
    // A slot holds a key when its mark is the table's: emptying the table moves the mark on.
    struct Slot {
        Key key{};
        Value value{};
        std::uint32_t mark = 0;
    };

    // The slot holding `key`, else the empty slot where it would go. The table is never full.
    std::size_t Probe(const Key& key) const {
        std::size_t at = Hash{}(key) & m_mask;
        while (m_slots[at].mark == m_mark && !(m_slots[at].key == key)) {
            at = (at + 1) & m_mask;
        }
        return at;
    }

    // A key not in the table yet.
    Value& Place(const Key& key, const Value& value) {
        Slot& slot = m_slots[Probe(key)];
        slot = Slot{key, value, m_mark};
        return slot.value;
    }

    void Grow() { Reserve(m_slots.empty() ? 32 : m_slots.size()); }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
    std::uint32_t m_mark = 1;
};

inline std::size_t MixAddress(const void* address) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    bits ^= bits >> 29;
    bits *= 0xbf58476d1ce4e5b9ULL;
    bits ^= bits >> 32;
    return static_cast<std::size_t>(bits);
}

struct AddressHash {
    std::size_t operator()(const void* address) const { return MixAddress(address); }
};

struct ObjectKey {
    const void* address;
    int classId;
    bool operator==(const ObjectKey& other) const { return address == other.address && classId == other.classId; }
};

struct ObjectKeyHash {
    std::size_t operator()(const ObjectKey& key) const {
        return MixAddress(key.address) ^ static_cast<std::size_t>(key.classId) * 0x9e3779b97f4a7c15ULL;
    }
};

struct TypePair {
    const std::type_info* pointer;
    const std::type_info* object;
    bool operator==(const TypePair& other) const { return pointer == other.pointer && object == other.object; }
};

struct TypePairHash {
    std::size_t operator()(const TypePair& key) const {
        return MixAddress(key.pointer) * 31 ^ MixAddress(key.object);
    }
};

// A number of its own for every type the archive writes by value, counted from 1 as the
// program starts; 0 before the program's start-up has given it (the archive then finds the
// type's class by its serializer).
std::size_t NewClassSlot();
template <class T>
inline const std::size_t ClassSlot = NewClassSlot();

}  // namespace detail

class BinaryOArchive
    : public boost::archive::binary_oarchive_impl<BinaryOArchive, std::ostream::char_type,
                                                  std::ostream::traits_type> {
public:
    using Serializer = boost::archive::detail::basic_oserializer;
    using PointerSerializer = boost::archive::detail::basic_pointer_oserializer;

    explicit BinaryOArchive(std::ostream& out, unsigned int flags = 0);
    // Hands the stream buffer what is gathered, unless an exception is on its way.
    ~BinaryOArchive();
    BinaryOArchive(const BinaryOArchive&) = delete;
    BinaryOArchive& operator=(const BinaryOArchive&) = delete;

    // Hands the stream buffer every byte written so far; a buffer that takes fewer is the
    // library's output_stream_error.
    void Flush();

    // The library's own calls, through the derived type.
    void register_basic_serializer(const Serializer& serializer);
    void save_object(const void* object, const Serializer& serializer);
    void save_pointer(const void* object, const PointerSerializer* serializer);
    void save_binary(const void* address, std::size_t count) { Put(address, count); }
    // The library's step before every primitive, which ends nothing in a binary archive: its
    // own does nothing too, but out of line, a call into the library per primitive.
    void end_preamble() {}

    template <class T>
    [[gnu::always_inline]] void save(const T& value) {
        PutFixed<sizeof(T)>(&value);
    }
    [[gnu::always_inline]] void save(const bool value) { PutFixed<sizeof(value)>(&value); }
    void save(const std::string& text);
    void save(const std::wstring& text);
    void save(const char* text);
    void save(const wchar_t* text);

    template <class Value>
    void save_array(const boost::serialization::array_wrapper<Value>& array, unsigned int /*version*/) {
        Put(array.address(), array.count() * sizeof(Value));
    }

    template <class T>
    void save_override(const T& value) {
        using Type = std::remove_const_t<T>;
        if constexpr (std::is_pointer_v<Type>) {
            SavePointerValue(value);
        } else if constexpr (std::is_enum_v<Type> || std::is_array_v<Type>) {
            binary_oarchive_impl::save_override(value);
        } else {
            SaveClass(value);
        }
    }
    template <class T>
    void save_override(const boost::serialization::nvp<T>& item) {
        *this << item.const_value();
    }

private:
    using Impl = boost::archive::binary_oarchive_impl<BinaryOArchive, std::ostream::char_type,
                                                      std::ostream::traits_type>;

    template <class T>
    void SaveClass(const T& value) {
        namespace s11n = boost::serialization;
        constexpr int level = s11n::implementation_level<T>::value;
        constexpr int tracking = s11n::tracking_level<T>::value;
        if constexpr (level == s11n::primitive_type && std::is_arithmetic_v<T>) {
            // What the library's primitive writer does, without its calls.
            save(value);
        } else if constexpr (level == s11n::primitive_type ||
                             (level < s11n::object_class_info && tracking == s11n::track_never)) {
            // Primitives and untracked wrappers without class information: as the library does.
            Impl::save_override(value);
        } else {
            boost::archive::detail::check_object_versioning<T>();
            const Serializer& serializer =
                s11n::singleton<boost::archive::detail::oserializer<BinaryOArchive, T>>::get_const_instance();
            if (IsPendingBody(&value, serializer) ||
                BeginObject(&value, serializer, ClassOf(serializer, detail::ClassSlot<T>),
                            level >= s11n::object_class_info)) {
                s11n::serialize_adl(*this, const_cast<T&>(value), s11n::version<T>::value);
            }
        }
    }

    template <class T>
    void SavePointerValue(T* const pointer) {
        using Pointers = boost::archive::detail::save_pointer_type<BinaryOArchive>;
        if constexpr (!std::is_polymorphic_v<T>) {
            Pointers::invoke(*this, pointer);
        } else {
            Pointers::register_type(*this, pointer);
            if (pointer == nullptr) {
                save_null_pointer();
                return;
            }
            const detail::TypePair key{&typeid(T), &typeid(*pointer)};
            if (const PointerSerializer** known = DerivedClasses().Find(key)) {
                save_pointer(dynamic_cast<const void*>(pointer), *known);
                return;
            }
            // The library finds the derived class the first time, and its serializer is kept
            // when it leads to the object's own address.
            m_learning = key;
            m_learningAddress = dynamic_cast<const void*>(pointer);
            Pointers::save(*this, *pointer);
        }
    }

    struct Class {
        int id;
        bool initialized;
        // Whether the archive numbers the class's objects, as the serializer tells it once.
        bool tracking;
    };

    // The body of the object whose pointer's preamble is written.
    bool IsPendingBody(const void* object, const Serializer& serializer) const {
        return object == m_pendingObject && &serializer == m_pendingSerializer;
    }
    // The class information and object number of a record of the class `type` about to be
    // written; false when only a reference to an object already written was due. A class
    // untracked whose information is written (or has none) writes nothing here.
    bool BeginObject(const void* object, const Serializer& serializer, Class& type, bool classInfo) {
        if (!type.tracking && (type.initialized || !classInfo)) {
            return true;
        }
        return BeginNewOrTracked(object, serializer, type, classInfo);
    }
    bool BeginNewOrTracked(const void* object, const Serializer& serializer, Class& type, bool classInfo);
    // The class of a serializer, numbered when it is new; `added` tells which.
    Class& Register(const Serializer& serializer, bool* added = nullptr);
    // The class of the type with the slot `slot` and the serializer `serializer`: found by the
    // slot once the archive has met the type.
    [[gnu::always_inline]] Class& ClassOf(const Serializer& serializer, std::size_t slot) {
        if (slot < m_slotClasses.size()) {
            if (const int id = m_slotClasses[slot]; id != 0) {
                return m_classes[static_cast<std::size_t>(id - 1)];
            }
        }
        return RegisterSlot(serializer, slot);
    }
    Class& RegisterSlot(const Serializer& serializer, std::size_t slot);

    // A primitive's few bytes, copied by a move of their known size rather than a call.
    template <std::size_t Count>
    [[gnu::always_inline]] void PutFixed(const void* bytes) {
        if (Count <= static_cast<std::size_t>(m_end - m_next)) [[likely]] {
            std::memcpy(m_next, bytes, Count);
            m_next += Count;
        } else {
            PutLong(bytes, Count);
        }
    }
    void Put(const void* bytes, std::size_t count) {
        // An empty buffer may have no bytes at all to point at (an empty mesh's).
        if (count == 0) {
            return;
        }
        if (count <= static_cast<std::size_t>(m_end - m_next)) {
            std::memcpy(m_next, bytes, count);
            m_next += count;
        } else {
            PutLong(bytes, count);
        }
    }
    void PutLong(const void* bytes, std::size_t count);
    void Hand(const char* bytes, std::size_t count);

    std::streambuf& m_out;
    std::unique_ptr<char[]> m_block;
    char* m_next;
    char* m_end;

    // Taken from the thread's last archive and handed back empty to the next, with their room.
    struct Tables {
        std::vector<Class> classes;
        detail::FlatTable<const void*, int, detail::AddressHash> classIds;
        detail::FlatTable<detail::ObjectKey, unsigned int, detail::ObjectKeyHash> objects;
        std::vector<bool> storedAsPointer;
        // By class slot: the class's number plus one, 0 for a class not met yet.
        std::vector<int> slotClasses;
        void Clear();
        void Swap(Tables& other);
    };
    static Tables& SpareTables();
    Tables m_tables;
    std::vector<Class>& m_classes;
    detail::FlatTable<const void*, int, detail::AddressHash>& m_classIds;
    detail::FlatTable<detail::ObjectKey, unsigned int, detail::ObjectKeyHash>& m_objects;
    std::vector<bool>& m_storedAsPointer;
    std::vector<int>& m_slotClasses;
    // The serializers are the program's own, the same for every archive of the type: what one
    // archive of the thread has learnt serves the next.
    using DerivedTable = detail::FlatTable<detail::TypePair, const PointerSerializer*, detail::TypePairHash>;
    static DerivedTable& DerivedClasses();
    detail::TypePair m_learning{nullptr, nullptr};
    const void* m_learningAddress = nullptr;

    // The object whose body comes next, once its pointer's preamble is written.
    const void* m_pendingObject = nullptr;
    const Serializer* m_pendingSerializer = nullptr;
    int m_uncaught;
};

}  // namespace poly

BOOST_SERIALIZATION_REGISTER_ARCHIVE(poly::BinaryOArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(poly::BinaryOArchive)
