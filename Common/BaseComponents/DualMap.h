#pragma once
// A two-way table kept a bijection: every key has at most one value and every value at most
// one key. Setting a pair drops whatever pair held either side before, so lookups both ways
// always agree (the terrain maps' layer id <-> layer code tables). Only a loaded table (see
// DualMapSerialization.h) can hold a value under two keys in its forward map; its reverse map
// then keeps the first key.

#include <cstddef>
#include <map>
#include <utility>

namespace common {

template <class Key, class Value>
class DualMap {
public:
    using Forward = std::map<Key, Value>;
    using Reverse = std::map<Value, Key>;

    // forward[key] = value first (the key's old value loses its reverse entry), then
    // reverse[value] = key (the value's old key loses its forward entry).
    void Set(const Key& key, const Value& value) {
        const auto old = m_forward.find(key);
        if (old != m_forward.end() && !(old->second == value)) {
            EraseReverse(old->second, key);
        }
        m_forward[key] = value;
        const auto owner = m_reverse.find(value);
        if (owner != m_reverse.end() && !(owner->second == key)) {
            m_forward.erase(owner->second);
        }
        m_reverse[value] = key;
    }

    // Removes the key and the value paired with it.
    void Erase(const Key& key) {
        const auto found = m_forward.find(key);
        if (found == m_forward.end()) {
            return;
        }
        EraseReverse(found->second, key);
        m_forward.erase(found);
    }

    void Clear() {
        m_forward.clear();
        m_reverse.clear();
    }

    // Clear, then Set for each (key, value) pair in order.
    template <class Range>
    void Assign(const Range& pairs) {
        Clear();
        for (const auto& [key, value] : pairs) {
            Set(key, value);
        }
    }

    // The forward map as stored; the reverse map rebuilt from it in ascending key order, a value
    // met twice keeping its first key.
    void LoadForward(Forward forward) {
        m_forward = std::move(forward);
        m_reverse.clear();
        for (const auto& [key, value] : m_forward) {
            m_reverse.emplace(value, key);
        }
    }

    const Value* FindValue(const Key& key) const {
        const auto it = m_forward.find(key);
        return it == m_forward.end() ? nullptr : &it->second;
    }
    const Key* FindKey(const Value& value) const {
        const auto it = m_reverse.find(value);
        return it == m_reverse.end() ? nullptr : &it->second;
    }

    bool Empty() const { return m_forward.empty(); }
    std::size_t Size() const { return m_forward.size(); }
    // Both in ascending order of their own keys.
    const Forward& ByKey() const { return m_forward; }
    const Reverse& ByValue() const { return m_reverse; }

    bool operator==(const DualMap&) const = default;

private:
    // Only while the value still names the key: a loaded table may have given it to another.
    void EraseReverse(const Value& value, const Key& key) {
        const auto back = m_reverse.find(value);
        if (back != m_reverse.end() && back->second == key) {
            m_reverse.erase(back);
        }
    }

    Forward m_forward;
    Reverse m_reverse;
};

}  // namespace common
