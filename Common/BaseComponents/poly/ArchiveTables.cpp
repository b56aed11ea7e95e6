/*
 * Follows the bookkeeping items of an archive (class ids, class names, tracking flags, versions,
 * object ids) as they are read, and refuses one that comes out of turn or out of range. m_expect
 * holds the item that may come next: PointerScope or LoadObject starts a sequence, and each item's
 * method checks it and moves it on. Classes and objects are numbered in the order they are first
 * met, so the calls must come in the order of the reading. InputRemainder stands apart and tells
 * how many input bytes are left.
 */
#include "BaseComponents/poly/ArchiveTables.h"

#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/void_cast.hpp>

#include <algorithm>

#include "BaseComponents/Exception.h"

namespace poly {

namespace {

const std::streampos kNoPosition(std::streamoff(-1));

}  // namespace

// Finds the end by seeking there and back, so the read position is the same afterwards. m_end
// stays -1 when a position cannot be had, which sends BytesLeft to its fallback.
InputRemainder::InputRemainder(std::streambuf& buffer) : m_buffer(buffer), m_end(-1) {
    const std::streampos here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here != kNoPosition) {
        const std::streampos end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
        buffer.pubseekpos(here, std::ios::in);
        m_end = end == kNoPosition ? -1 : std::streamoff(end);
    }
}

std::size_t InputRemainder::BytesLeft() const {
    if (m_end >= 0) {
        const std::streampos here = m_buffer.pubseekoff(0, std::ios::cur, std::ios::in);
        if (here != kNoPosition) {
            // With the end at 100 and the position at 40 this gives 60; a position at or past the
            // end gives 0 instead of a negative difference turned into a huge size.
            return std::streamoff(here) < m_end ? static_cast<std::size_t>(m_end - std::streamoff(here)) : 0;
        }
    }
    // Only a lower bound: what it cannot promise is refused rather than trusted.
    const std::streamsize avail = m_buffer.in_avail();
    // in_avail may return -1, which must not reach the unsigned cast.
    return avail > 0 ? static_cast<std::size_t>(avail) : 0;
}

bool ArchiveTables::TypeLess::operator()(const boost::serialization::extended_type_info* a,
                                         const boost::serialization::extended_type_info* b) const {
    return *a < *b;  // the library's own order of its class table
}

// Scopes nest: a pointer read inside another object's body saves the outer pointer's state here.
// The tables must outlive the scope.
ArchiveTables::PointerScope::PointerScope(ArchiveTables& tables, const PointerSerializer* serializer,
                                          Finder finder)
    : m_tables(tables),
      m_serializer(tables.m_pointerSerializer),
      m_finder(tables.m_finder),
      m_body(tables.m_body) {
    tables.m_pointerSerializer = serializer;
    tables.m_finder = finder;
    tables.m_expect = Expect::ClassId;
}

ArchiveTables::PointerScope::~PointerScope() {
    m_tables.m_pointerSerializer = m_serializer;
    m_tables.m_finder = m_finder;
    // Also drops a mark set within the scope that no LoadObject took up. m_expect is not put back.
    m_tables.m_body = m_body;
}

// Does not return, and the callers rely on that: the code after a check takes the refused case as
// excluded. The text holds one placeholder, filled by value.
void ArchiveTables::Refuse(const wchar_t* what, long long value) const {
    throw common::failure(COMMON_HERE, std::wstring(what) + L" in an archive") % value;
}

int ArchiveTables::Number(const Serializer& serializer) {
    // A serializer stands for one class: one numbered before is found by its address, the one
    // met last first, without comparing class names.
    if (m_last < m_classes.size() && m_classes[m_last].serializer == &serializer) {
        return static_cast<int>(m_last);
    }
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        if (m_classes[i].serializer == &serializer) {
            m_last = i;
            return static_cast<int>(i);
        }
    }
    const boost::serialization::extended_type_info* type = &serializer.get_eti();
    // The search gives the first entry not less than type; if type is not less than that entry
    // either, both stand for the same class.
    const auto at = FindNumber(type);
    if (at != m_numbers.end() && !TypeLess()(type, at->first)) {
        return at->second;  // another serializer of a class numbered before
    }
    const int number = static_cast<int>(m_classes.size());
    // Inserting at the found place keeps m_numbers sorted for the binary search. m_classes is only
    // appended to, because a class's number is its index there.
    m_numbers.insert(at, {type, number});
    m_classes.push_back({&serializer, false, false});
    m_last = static_cast<std::size_t>(number);
    return number;
}

std::vector<std::pair<const boost::serialization::extended_type_info*, int>>::iterator ArchiveTables::FindNumber(
    const boost::serialization::extended_type_info* type) {
    return std::lower_bound(m_numbers.begin(), m_numbers.end(), type,
                            [](const auto& entry, const auto* key) { return TypeLess()(entry.first, key); });
}

void ArchiveTables::Register(const Serializer& serializer) { Number(serializer); }

void ArchiveTables::LoadObject(const Serializer& serializer) {
    // An object read through a pointer had its preamble checked on the pointer's side, so it must
    // not be expected again. The mark is cleared at once, so that a member of the same class
    // inside the body goes through its own preamble.
    if (m_body == &serializer) {
        m_body = nullptr;
        return;
    }
    Begin(Number(serializer), false);
}

void ArchiveTables::Begin(int classId, bool throughPointer) {
    m_class = classId;
    m_pointer = throughPointer;
    Class& c = m_classes[static_cast<std::size_t>(classId)];
    if (!c.initialized) {
        // Such a class stores its tracking flag and version in the archive, before its first
        // object only; for others the program's own tracking setting decides.
        if (c.serializer->class_info()) {
            m_expect = Expect::Tracking;
            return;
        }
        c.tracking = c.serializer->tracking(m_flags);
        c.initialized = true;
    }
    AfterPreamble();
}

void ArchiveTables::AfterPreamble() {
    m_expect = m_classes[static_cast<std::size_t>(m_class)].tracking ? Expect::ObjectId : Expect::Nothing;
}

void ArchiveTables::CheckPointee(const Serializer& serializer, long long id) const {
    if (m_pointerSerializer == nullptr) {
        return;  // an abstract class: the library casts to it and refuses what it cannot
    }
    const auto& base = m_pointerSerializer->get_eti();
    const auto& derived = serializer.get_eti();
    // Only the offset between the classes is computed: any address but null does.
    static const char probe = 0;
    // A null result means that no registered chain of base classes leads from derived to base.
    if (&derived != &base && boost::serialization::void_upcast(derived, base, &probe) == nullptr) {
        Refuse(L"Class id %d of a pointer to another class", id);
    }
}

void ArchiveTables::ClassId(int id) {
    if (m_expect != Expect::ClassId) {
        Refuse(L"Unexpected class id %d", id);
    }
    const int known = static_cast<int>(m_classes.size());
    if (id == -1) {  // the null pointer
        m_expect = Expect::Nothing;
        return;
    }
    // With three classes numbered, 0 to 2 are known, 3 announces a new class, and 4 or -2 is
    // refused.
    if (id < -1 || id > known) {
        Refuse(L"Invalid class id %d", id);
    }
    if (id == known) {
        // A class first met here: the library registers it by the name that follows when the
        // pointer is polymorphic, else the pointer's own class, which it numbered already.
        if (m_pointerSerializer == nullptr || m_pointerSerializer->get_basic_serializer().is_polymorphic()) {
            m_expect = Expect::ClassName;
            return;
        }
        Refuse(L"Invalid class id %d", id);
    }
    const Serializer& serializer = *m_classes[static_cast<std::size_t>(id)].serializer;
    if (serializer.get_bpis_ptr() == nullptr) {
        Refuse(L"Class id %d of a class never read through a pointer", id);
    }
    CheckPointee(serializer, id);
    Begin(id, true);
}

void ArchiveTables::ClassName(const char* key) {
    if (m_expect != Expect::ClassName) {
        Refuse(L"Unexpected class name after class %d", m_class);
    }
    const boost::serialization::extended_type_info* type =
        key[0] != 0 ? boost::serialization::extended_type_info::find(key) : nullptr;
    if (type == nullptr) {
        return;  // the library refuses an unknown name itself
    }
    const PointerSerializer* pointer = m_finder(*type);
    if (pointer == nullptr) {
        Refuse(L"Unknown class name for class id %d", static_cast<long long>(m_classes.size()));
    }
    const Serializer& serializer = pointer->get_basic_serializer();
    const auto numbered = FindNumber(&serializer.get_eti());
    // A name comes only with a new class. For one numbered before, Number would return its old
    // number, not the id just read.
    if (numbered != m_numbers.end() && !TypeLess()(&serializer.get_eti(), numbered->first)) {
        Refuse(L"Class id %d for a class numbered before", static_cast<long long>(m_classes.size()));
    }
    CheckPointee(serializer, static_cast<long long>(m_classes.size()));
    Begin(Number(serializer), true);
}

void ArchiveTables::Tracking(bool tracking) {
    if (m_expect != Expect::Tracking) {
        Refuse(L"Unexpected tracking flag %d", tracking);
    }
    m_classes[static_cast<std::size_t>(m_class)].tracking = tracking;
    m_expect = Expect::Version;
}

// The class counts as initialized only now, after both flag and version, so its later objects skip
// the two.
void ArchiveTables::Version(unsigned int version) {
    if (m_expect != Expect::Version) {
        Refuse(L"Unexpected class version %d", version);
    }
    // A version newer than the program's is refused by the record itself, which names it.
    m_classes[static_cast<std::size_t>(m_class)].initialized = true;
    AfterPreamble();
}

void ArchiveTables::ObjectId(unsigned int id) {
    if (m_expect != Expect::ObjectId) {
        Refuse(L"Unexpected object id %d", id);
    }
    m_expect = Expect::Nothing;
    // With five objects known, 0 to 4 refer back to one of them, 5 is a new object and 6 is
    // refused. A reference returns early, as no body follows it.
    if (id < m_objects.size()) {
        // A reference: to an object of the same class, as the writer numbers them.
        if (m_objects[id].classId != m_class) {
            Refuse(L"Invalid object reference %d", id);
        }
        return;
    }
    if (id != m_objects.size()) {
        Refuse(L"Invalid object id %d", id);
    }
    m_objects.push_back({m_class});
    if (m_pointer) {
        // Tells the LoadObject call for this body that its preamble is already done.
        m_body = m_classes[static_cast<std::size_t>(m_class)].serializer;
    }
}

}  // namespace poly
