#pragma once
// A set of counted references kept as an array sorted by a signed key that every element
// carries (for game objects their identifier), so that iteration order never depends on
// addresses. Distinct objects with equal keys are all kept.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "BaseComponents/Counted.h"

namespace common {

// The default key: the element's `Id`.
struct IdKey {
    template <class T>
    std::int32_t operator()(const T& element) const {
        return element.Id;
    }
};

template <class T, class KeyOf = IdKey>
class SortedPtrSet {
public:
    using Storage = std::vector<counted_ptr<T>>;
    using const_iterator = typename Storage::const_iterator;

    struct Result {
        std::size_t position;  // where the object is or would go
        bool done;             // inserted or erased
        explicit operator bool() const { return done; }
    };

    // Takes the reference by value, as every counted parameter: a new member keeps it, a
    // refused one is released on return. A null pointer is refused.
    Result Insert(counted_ptr<T> p) {
        if (!p) {
            return {m_items.size(), false};
        }
        const std::size_t first = LowerBound(Key(*p));
        const std::size_t at = FindInRun(first, p.get());
        if (at != npos) {
            return {at, false};
        }
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(first), std::move(p));
        return {first, true};
    }

    // Removes the very object `p` (not another one with the same key) and releases it.
    Result Erase(counted_ptr<T> p) {
        if (!p) {
            return {m_items.size(), false};
        }
        const std::size_t first = LowerBound(Key(*p));
        const std::size_t at = FindInRun(first, p.get());
        if (at == npos) {
            return {first, false};
        }
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
        return {at, true};
    }

    // Makes the set hold exactly the objects a query found, given in any order and with
    // repeats (nulls are skipped): one key read per object, one sort, and the set's storage
    // kept. The result is the set that inserting them one by one would give, so distinct
    // objects of one key lie in reverse order of their first appearance. Members found again
    // keep their references throughout, even where the set held the only one.
    template <class Range>
    void Assign(const Range& found) {
        std::vector<Found>& keyed = Scratch();
        for (T* p : found) {
            if (p != nullptr) {
                keyed.push_back(Found{Key(*p), static_cast<std::uint32_t>(keyed.size()), p});
            }
        }
        TakeSorted(keyed);
    }

    // As Assign, from pairs of key and object of a query that knows each object's key already,
    // so that no object is asked for it. The keys must be the objects' own.
    template <class Range>
    void AssignKeyed(const Range& found) {
        std::vector<Found>& keyed = Scratch();
        for (const auto& [key, p] : found) {
            if (p != nullptr) {
                keyed.push_back(Found{key, static_cast<std::uint32_t>(keyed.size()), p});
            }
        }
        TakeSorted(keyed);
    }

    bool Contains(const T* p) const {
        return p != nullptr && FindInRun(LowerBound(Key(*p)), p) != npos;
    }

    // Releases every member and frees the storage.
    void Clear() { Storage().swap(m_items); }
    void Reserve(std::size_t n) { m_items.reserve(n); }

    std::size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    const counted_ptr<T>& operator[](std::size_t i) const { return m_items[i]; }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    using KeyType = decltype(KeyOf()(std::declval<const T&>()));
    // The position of the first appearance orders equal keys, never an address.
    struct Found {
        KeyType key;
        std::uint32_t order;
        T* p;
    };

    // Emptied for each assignment and kept, so that an assignment does not allocate.
    static std::vector<Found>& Scratch() {
        static thread_local std::vector<Found> keyed;
        keyed.clear();
        return keyed;
    }

    // The new members are referenced before the old ones are released, so that an object the
    // set alone kept alive survives being assigned again; the members are then written over the
    // old ones in place.
    void TakeSorted(std::vector<Found>& keyed) {
        // The counts the new references go to, fetched while the sort runs.
        if constexpr (std::is_convertible_v<T*, const basic_counted*>) {
            for (const Found& found : keyed) {
                __builtin_prefetch(static_cast<const basic_counted*>(found.p), 1);
            }
        }
        std::sort(keyed.begin(), keyed.end(), [](const Found& a, const Found& b) {
            return a.key < b.key || (!(b.key < a.key) && a.order < b.order);
        });
        // Each run of equal keys without repeats, last appearance first, compacted in place.
        std::size_t kept = 0;
        for (std::size_t run = 0; run < keyed.size();) {
            std::size_t end = run + 1;
            while (end < keyed.size() && !(keyed[run].key < keyed[end].key)) {
                ++end;
            }
            const std::size_t first = kept;
            for (std::size_t i = run; i < end; ++i) {
                bool repeat = false;
                for (std::size_t j = first; j < kept && !repeat; ++j) {
                    repeat = keyed[j].p == keyed[i].p;
                }
                if (!repeat) {
                    keyed[kept++] = keyed[i];
                }
            }
            std::reverse(keyed.begin() + static_cast<std::ptrdiff_t>(first),
                         keyed.begin() + static_cast<std::ptrdiff_t>(kept));
            run = end;
        }
        for (std::size_t i = 0; i < kept; ++i) {
            intrusive_ptr_add_ref(keyed[i].p);
        }
        const std::size_t overwritten = std::min(kept, m_items.size());
        for (std::size_t i = 0; i < overwritten; ++i) {
            m_items[i].reset(keyed[i].p, false);
        }
        if (kept < m_items.size()) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept), m_items.end());
        }
        for (std::size_t i = overwritten; i < kept; ++i) {
            m_items.emplace_back(keyed[i].p, false);
        }
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static auto Key(const T& element) { return KeyOf()(element); }

    // The first position whose key is not less than `key`.
    template <class K>
    std::size_t LowerBound(const K& key) const {
        std::size_t low = 0;
        std::size_t count = m_items.size();
        while (count > 0) {
            const std::size_t half = count / 2;
            if (Key(*m_items[low + half]) < key) {
                low += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return low;
    }

    // Looks for `p` among all the elements whose key equals its own, from `first` on.
    std::size_t FindInRun(std::size_t first, const T* p) const {
        const auto key = Key(*p);
        for (std::size_t i = first; i < m_items.size() && !(key < Key(*m_items[i])); ++i) {
            if (m_items[i].get() == p) {
                return i;
            }
        }
        return npos;
    }

    Storage m_items;
};

}  // namespace common
