#pragma once
// A set of counted references kept as an array sorted by a signed key that every element
// carries (for game objects their identifier), so that iteration order never depends on
// addresses. Distinct objects with equal keys are all kept.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <emmintrin.h>
#include <iterator>
#include <limits>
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
        AssignFound([&found](const auto& add) {
            for (T* p : found) {
                if (p != nullptr) {
                    add(Key(*p), p);
                }
            }
        });
    }

    // As Assign, from pairs of key and object of a query that knows each object's key already,
    // so that no object is asked for it. The keys must be the objects' own.
    template <class Range>
    void AssignKeyed(const Range& found) {
        AssignFound([&found](const auto& add) {
            for (const auto& [key, p] : found) {
                add(key, p);
            }
        });
    }

    // As AssignKeyed, for a query that hands each find straight to the set instead of listing
    // them first: `fill(add)` calls `add(key, object)` for every object found, in the query's
    // order. What `fill` calls may assign other sets, of this type too.
    template <class Fill>
    void AssignFound(const Fill& fill) {
        AssignFoundTied(fill);
    }
    // As AssignFound; true when distinct objects of one key were found, whose order in the set
    // is the order in which the query met them (a query that met them in another order than its
    // own asks again in its own).
    template <class Fill>
    bool AssignFoundTied(const Fill& fill) {
        return AssignFoundKept(fill, KeepAll{});
    }
    // As AssignFoundTied, the set then holding only the finds that `keep(object)` answers true
    // for: the set that assigning them all and erasing the others gives, without the others
    // ever becoming members. Where distinct objects of one key were found, every find is kept
    // and true returned, so that the caller drops what it does not want in its own order.
    // `keep` must not assign a set of this type.
    template <class Fill, class Keep>
    bool AssignFoundKept(const Fill& fill, const Keep& keep) {
        ScratchLease lease;
        std::vector<Found>& keyed = (*lease).keyed;
        fill([&keyed](KeyType key, T* p) {
            if (p != nullptr) {
                keyed.push_back(Found{key, static_cast<std::uint32_t>(keyed.size()), p});
            }
        });
        PrefetchCounts(keyed.data(), keyed.size());
        bool tied = false;
        std::size_t kept = SortAndMerge(keyed, (*lease).spare, tied);
        if (!std::is_same_v<Keep, KeepAll> && !tied) {
            std::size_t wanted = 0;
            for (std::size_t i = 0; i < kept; ++i) {
                if (keep(*keyed[i].p)) {
                    keyed[wanted++] = keyed[i];
                }
            }
            kept = wanted;
        }
        Take(keyed.data(), kept);
        return tied;
    }

    // As AssignFoundTied, for a query that has listed its finds, pairs of key and object, none
    // of them null, in the order it met them: they are copied in one go.
    template <class Range>
    bool AssignListedTied(const Range& found) {
        const auto count = static_cast<std::size_t>(std::end(found) - std::begin(found));
        bool tied = false;
        // A few finds go to their ranks straight from the list, on the stack.
        if constexpr (std::is_same_v<KeyType, std::int32_t>) {
            if (count <= kRankSortMax) {
                Found listed[kRankSortMax];
                std::uint32_t order = 0;
                for (const auto& [key, p] : found) {
                    listed[order] = Found{key, order, p};
                    ++order;
                }
                PrefetchCounts(listed, count);
                Found ranked[kRankSortMax];
                RankInto(listed, count, ranked);
                Take(ranked, MergeRuns(ranked, count, tied));
                return tied;
            }
        }
        ScratchLease lease;
        std::vector<Found>& keyed = (*lease).keyed;
        keyed.reserve(count);
        std::uint32_t order = 0;
        for (const auto& [key, p] : found) {
            keyed.push_back(Found{key, order, p});
            ++order;
        }
        PrefetchCounts(keyed.data(), keyed.size());
        Take(keyed.data(), SortAndMerge(keyed, (*lease).spare, tied));
        return tied;
    }

    // As AssignKeyed, for finds already in the set's order: keys ascending, no key twice, no
    // null (so no sort is needed).
    template <class Range>
    void AssignOrdered(const Range& found) {
        ScratchLease lease;
        std::vector<Found>& keyed = (*lease).keyed;
        for (const auto& [key, p] : found) {
            keyed.push_back(Found{key, static_cast<std::uint32_t>(keyed.size()), p});
        }
        PrefetchCounts(keyed.data(), keyed.size());
        Take(keyed.data(), keyed.size());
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

    // The found list of an assignment and the spare list its sort works in: emptied for each and
    // kept, so that an assignment does not allocate. An assignment made while another one fills
    // its list (a query asked from inside a query) takes the next pair.
    struct Lists {
        std::vector<Found> keyed;
        std::vector<Found> spare;
    };
    class ScratchLease {
    public:
        ScratchLease() : m_depth(Depth()++) {
            std::deque<Lists>& pool = Pool();
            while (pool.size() <= m_depth) {
                pool.emplace_back();
            }
            m_lists = &pool[m_depth];
            m_lists->keyed.clear();
        }
        ~ScratchLease() { --Depth(); }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;

        Lists& operator*() const { return *m_lists; }

    private:
        // A deque, so that a deeper list's growth leaves the outer ones in place.
        static std::deque<Lists>& Pool() {
            static thread_local std::deque<Lists> pool;
            return pool;
        }
        static std::size_t& Depth() {
            static thread_local std::size_t depth = 0;
            return depth;
        }

        std::size_t m_depth;
        Lists* m_lists;
    };

    // The new members are referenced before the old ones are released, so that an object the
    // set alone kept alive survives being assigned again; the members are then written over the
    // old ones in place.
    // The keep of AssignFoundTied: every find.
    struct KeepAll {
        bool operator()(const T&) const { return true; }
    };
    // Puts the finds in the set's order, each object once, at the front of keyed: how many.
    // `tied` is set when a key kept distinct objects.
    static std::size_t SortAndMerge(std::vector<Found>& keyed, std::vector<Found>& spare, bool& tied) {
        if constexpr (std::is_same_v<KeyType, std::int32_t>) {
            std::size_t kept = 0;
            if (keyed.size() > kRankSortMax && PlaceByKeyRanks(keyed, spare, kept)) {
                return kept;
            }
        }
        SortByKeyThenOrder(keyed, spare);
        return MergeRuns(keyed.data(), keyed.size(), tied);
    }
    // For finds in order of key, then of appearance: each run of equal keys without repeats,
    // last appearance first, compacted in place; how many are kept.
    static std::size_t MergeRuns(Found* keyed, std::size_t size, bool& tied) {
        // Most queries find no key twice: then every find stays where it is.
        std::size_t distinct = 1;
        while (distinct < size && keyed[distinct - 1].key < keyed[distinct].key) {
            ++distinct;
        }
        if (distinct >= size) {
            return size;
        }
        // The finds before the first repeated key lie where they are.
        std::size_t kept = distinct - 1;
        for (std::size_t run = kept; run < size;) {
            std::size_t end = run + 1;
            while (end < size && !(keyed[run].key < keyed[end].key)) {
                ++end;
            }
            if (end == run + 1) {
                keyed[kept++] = keyed[run++];
                continue;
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
            tied = tied || kept - first > 1;
            std::reverse(keyed + first, keyed + kept);
            run = end;
        }
        return kept;
    }

    // The counts the new references go to, fetched while the finds are put in order.
    static void PrefetchCounts(const Found* keyed, std::size_t size) {
        if constexpr (std::is_convertible_v<T*, const basic_counted*>) {
            for (std::size_t i = 0; i < size; ++i) {
                __builtin_prefetch(static_cast<const basic_counted*>(keyed[i].p), 1);
            }
        }
    }

    // The first `kept` of keyed, in the set's order, become the members.
    void Take(const Found* keyed, std::size_t kept) {
        // A member found again at its own place keeps its reference untouched.
        const std::size_t overwritten = std::min(kept, m_items.size());
        for (std::size_t i = 0; i < kept; ++i) {
            if (i >= overwritten || m_items[i].get() != keyed[i].p) {
                intrusive_ptr_add_ref(keyed[i].p);
            }
        }
        for (std::size_t i = 0; i < overwritten; ++i) {
            if (m_items[i].get() != keyed[i].p) {
                m_items[i].reset(keyed[i].p, false);
            }
        }
        if (kept < m_items.size()) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept), m_items.end());
        }
        for (std::size_t i = overwritten; i < kept; ++i) {
            m_items.emplace_back(keyed[i].p, false);
        }
    }

    // By key, then by order of appearance (which tells every two apart). Where the key is a
    // 32-bit integer, a few finds go to their ranks by a count of comparisons of one word
    // (RankSort) and more are sorted by their digits (RadixSort): a query's finds come in sector
    // order, on which a comparison sort mispredicts about every other comparison. Other keys are
    // sorted by insertion, and by std::sort above kInsertionSortMax.
    static void SortByKeyThenOrder(std::vector<Found>& keyed, std::vector<Found>& spare) {
        if constexpr (std::is_same_v<KeyType, std::int32_t>) {
            if (keyed.size() <= kRankSortMax) {
                RankSort(keyed, spare);
            } else {
                RadixSort(keyed, spare);
            }
            return;
        }
        if (keyed.size() > kInsertionSortMax) {
            std::sort(keyed.begin(), keyed.end(), [](const Found& a, const Found& b) { return Before(a, b); });
            return;
        }
        for (std::size_t i = 1; i < keyed.size(); ++i) {
            const Found found = keyed[i];
            std::size_t j = i;
            for (; j > 0 && Before(found, keyed[j - 1]); --j) {
                keyed[j] = keyed[j - 1];
            }
            keyed[j] = found;
        }
    }
    // Each find goes to its rank, the number of finds before it: those of a lower key and those
    // of its key that came before it. Each find is compared with the whole row at once, four
    // finds a step, every rank counted up together in registers; the row is filled up past the
    // finds with keys no find is below.
    static void RankSort(std::vector<Found>& keyed, std::vector<Found>& spare) {
        const std::size_t n = keyed.size();
        if (n < 2) {
            return;
        }
        // The spare row keeps its full size, so that it is never filled anew.
        if (spare.size() < kRankSortMax) {
            spare.resize(kRankSortMax);
        }
        std::copy(keyed.begin(), keyed.end(), spare.begin());
        RankInto(spare.data(), n, keyed.data());
    }
    // RankSort of the n finds (at most kRankSortMax) of `from` into `to`, which lies apart.
    // Where the keys span fewer than 2^27 values and the orders are below 16, as a query's do,
    // each find's key above the lowest and its order are packed in one word that orders the finds
    // as key then order does: a find's rank is then one comparison a find.
    static void RankInto(const Found* from, std::size_t n, Found* to) {
        static_assert(kRankSortMax == 16, "four steps of four finds");
        if (n == 0) {
            return;
        }
        std::int32_t low = from[0].key;
        std::int32_t high = low;
        std::uint32_t orders = 0;
        for (std::size_t i = 0; i < n; ++i) {
            low = std::min(low, from[i].key);
            high = std::max(high, from[i].key);
            orders |= from[i].order;
        }
        alignas(16) std::int32_t rank[kRankSortMax];
        if (static_cast<std::int64_t>(high) - low < kPackedSpan && orders < kRankSortMax) {
            alignas(16) std::int32_t packed[kRankSortMax];
            std::fill(packed + n, packed + kRankSortMax, std::numeric_limits<std::int32_t>::max());
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t above = static_cast<std::uint32_t>(from[i].key) - static_cast<std::uint32_t>(low);
                packed[i] = static_cast<std::int32_t>((above << 4) | from[i].order);
            }
            RankPacked(packed, n, rank);
        } else {
            RankKeyed(from, n, rank);
        }
        for (std::size_t i = 0; i < n; ++i) {
            to[rank[i]] = from[i];
        }
    }
    // The packed words' ranks: the number of words below each, the row filled up past the n
    // words with a word none of them is above.
    static void RankPacked(const std::int32_t* packed, std::size_t n, std::int32_t* rank) {
        const auto load = [](const std::int32_t* from) { return _mm_load_si128(reinterpret_cast<const __m128i*>(from)); };
        const __m128i row0 = load(packed), row1 = load(packed + 4), row2 = load(packed + 8), row3 = load(packed + 12);
        __m128i ranks0 = _mm_setzero_si128(), ranks1 = ranks0, ranks2 = ranks0, ranks3 = ranks0;
        for (std::size_t j = 0; j < n; ++j) {
            // All ones where word j is below.
            const __m128i word = _mm_set1_epi32(packed[j]);
            ranks0 = _mm_sub_epi32(ranks0, _mm_cmpgt_epi32(row0, word));
            ranks1 = _mm_sub_epi32(ranks1, _mm_cmpgt_epi32(row1, word));
            ranks2 = _mm_sub_epi32(ranks2, _mm_cmpgt_epi32(row2, word));
            ranks3 = _mm_sub_epi32(ranks3, _mm_cmpgt_epi32(row3, word));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(rank), ranks0);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 4), ranks1);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 8), ranks2);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 12), ranks3);
    }
    // The ranks by key, then order, compared apart: for keys of any span.
    static void RankKeyed(const Found* from, std::size_t n, std::int32_t* rank) {
        alignas(16) std::int32_t keys[kRankSortMax];
        alignas(16) std::int32_t orders[kRankSortMax];
        for (std::size_t i = 0; i < kRankSortMax; ++i) {
            keys[i] = i < n ? from[i].key : std::numeric_limits<std::int32_t>::max();
            orders[i] = i < n ? static_cast<std::int32_t>(from[i].order) : std::numeric_limits<std::int32_t>::max();
        }
        const auto load = [](const std::int32_t* from) { return _mm_load_si128(reinterpret_cast<const __m128i*>(from)); };
        const __m128i keys0 = load(keys), keys1 = load(keys + 4), keys2 = load(keys + 8), keys3 = load(keys + 12);
        const __m128i orders0 = load(orders), orders1 = load(orders + 4), orders2 = load(orders + 8),
                      orders3 = load(orders + 12);
        __m128i ranks0 = _mm_setzero_si128(), ranks1 = ranks0, ranks2 = ranks0, ranks3 = ranks0;
        for (std::size_t j = 0; j < n; ++j) {
            const __m128i key = _mm_set1_epi32(keys[j]);
            const __m128i order = _mm_set1_epi32(orders[j]);
            // All ones where find j comes before: a lower key, or its key and found earlier.
            const auto before = [&key, &order](__m128i rowKeys, __m128i rowOrders) {
                return _mm_or_si128(_mm_cmplt_epi32(key, rowKeys),
                                    _mm_and_si128(_mm_cmpeq_epi32(key, rowKeys), _mm_cmplt_epi32(order, rowOrders)));
            };
            ranks0 = _mm_sub_epi32(ranks0, before(keys0, orders0));
            ranks1 = _mm_sub_epi32(ranks1, before(keys1, orders1));
            ranks2 = _mm_sub_epi32(ranks2, before(keys2, orders2));
            ranks3 = _mm_sub_epi32(ranks3, before(keys3, orders3));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(rank), ranks0);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 4), ranks1);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 8), ranks2);
        _mm_store_si128(reinterpret_cast<__m128i*>(rank + 12), ranks3);
    }
    // Keys spanning fewer values than this are packed with their orders below 16 in 31 bits.
    static constexpr std::int64_t kPackedSpan = std::int64_t{1} << 27;
    // Where the finds' keys lie within a span of few values, a bit for every value found marks
    // the distinct keys, and each find goes straight to its key's rank among them: the finds in
    // the set's order, each object once, at the front of keyed, and how many. False, changing
    // nothing the caller reads, where the span is too wide or distinct objects share a key.
    static bool PlaceByKeyRanks(std::vector<Found>& keyed, std::vector<Found>& spare, std::size_t& kept) {
        const std::size_t n = keyed.size();
        std::int32_t low = keyed[0].key;
        std::int32_t high = low;
        for (const Found& found : keyed) {
            low = std::min(low, found.key);
            high = std::max(high, found.key);
        }
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
        if (span > kRankSpanMax || span > kRankSpanPerFind * n) {
            return false;
        }
        const std::size_t words = static_cast<std::size_t>((span + 63) / 64);
        std::uint64_t bits[kRankSpanMax / 64];
        std::uint32_t below[kRankSpanMax / 64];
        std::fill(bits, bits + words, 0);
        for (const Found& found : keyed) {
            const auto bit = static_cast<std::uint32_t>(found.key - low);
            bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
        std::uint32_t distinct = 0;
        for (std::size_t w = 0; w < words; ++w) {
            below[w] = distinct;
            distinct += BitCount(bits[w]);
        }
        // With fewer keys than finds some key was found twice: of one object, or of two.
        const bool repeats = distinct != n;
        spare.resize(distinct);
        if (repeats) {
            for (Found& slot : spare) {
                slot.p = nullptr;
            }
        }
        for (const Found& found : keyed) {
            const auto bit = static_cast<std::uint32_t>(found.key - low);
            const std::uint32_t rank =
                below[bit >> 6] + BitCount(bits[bit >> 6] & ((std::uint64_t{1} << (bit & 63)) - 1));
            if (repeats && spare[rank].p != nullptr && spare[rank].p != found.p) {
                return false;
            }
            spare[rank] = found;
        }
        keyed.swap(spare);
        kept = distinct;
        return true;
    }
    // The set bits, counted in place: the processors the game is built for need not count them
    // in one instruction, and the library's count is a call.
    static std::uint32_t BitCount(std::uint64_t v) {
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<std::uint32_t>((v * 0x0101010101010101ull) >> 56);
    }
    // The widest span of keys placed by their ranks, in all and per find.
    static constexpr std::uint64_t kRankSpanMax = 16384;
    static constexpr std::uint64_t kRankSpanPerFind = 64;
    // A stable sort by key, least significant digit first, over the bits in which the keys
    // differ (ids of one map share their high bits). Stable, so equal keys keep their order of
    // appearance: the order Before gives. A comparison sort mispredicts about every other
    // comparison on a query's finds, which come in sector order.
    static void RadixSort(std::vector<Found>& keyed, std::vector<Found>& spare) {
        std::uint32_t common = ~0u;
        std::uint32_t any = 0;
        for (const Found& found : keyed) {
            common &= Biased(found);
            any |= Biased(found);
        }
        const std::uint32_t differ = common ^ any;
        if (differ == 0) {
            return;
        }
        const std::int32_t bits = 32 - std::countl_zero(differ);
        const std::int32_t passes = (bits + kDigitBits - 1) / kDigitBits;
        const std::int32_t width = (bits + passes - 1) / passes;
        const std::uint32_t mask = (1u << width) - 1;
        spare.resize(keyed.size());
        Found* from = keyed.data();
        Found* to = spare.data();
        const std::size_t n = keyed.size();
        for (std::int32_t pass = 0; pass < passes; ++pass) {
            const std::int32_t shift = pass * width;
            std::uint32_t starts[1u << kDigitBits];
            std::fill(starts, starts + mask + 1, 0u);
            for (std::size_t i = 0; i < n; ++i) {
                ++starts[(Biased(from[i]) >> shift) & mask];
            }
            std::uint32_t sum = 0;
            for (std::uint32_t d = 0; d <= mask; ++d) {
                const std::uint32_t count = starts[d];
                starts[d] = sum;
                sum += count;
            }
            for (std::size_t i = 0; i < n; ++i) {
                to[starts[(Biased(from[i]) >> shift) & mask]++] = from[i];
            }
            std::swap(from, to);
        }
        if (from != keyed.data()) {
            std::copy(from, from + n, keyed.data());
        }
    }
    static std::uint32_t Biased(const Found& found) { return static_cast<std::uint32_t>(found.key) ^ 0x80000000u; }
    static constexpr std::int32_t kDigitBits = 8;
    static bool Before(const Found& a, const Found& b) {
        if constexpr (std::is_same_v<KeyType, std::int32_t>) {
            return Packed(a) < Packed(b);
        } else {
            return a.key < b.key || (!(b.key < a.key) && a.order < b.order);
        }
    }
    static std::uint64_t Packed(const Found& found) {
        return (static_cast<std::uint64_t>(Biased(found)) << 32) | found.order;
    }
    static constexpr std::size_t kInsertionSortMax = 32;
    static constexpr std::size_t kRankSortMax = 16;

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
