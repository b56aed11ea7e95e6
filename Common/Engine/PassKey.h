#pragma once
// What a drawing pass submits, written down as bytes: the effects in order with what each one's
// Begin sets, the meshes with their content revisions, each draw's parameters at every level.
// Two keys compare equal only when every byte does, so a pass whose key equals the one of its
// last drawing would draw the same again. A piece that cannot tell what it submits makes no
// key, and the pass draws. The key holds a reference to each object whose address it wrote, so
// that no other object can take that address while the key stands.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "BaseComponents/Counted.h"

namespace render {

class PassKey {
public:
    PassKey() = default;
    PassKey(const PassKey&) = default;
    PassKey(PassKey&&) = default;
    // What the key held before goes as Clear lets it go.
    PassKey& operator=(PassKey other) {
        Swap(other);
        return *this;
    }
    ~PassKey() { Clear(); }

    void Add(const void* data, std::size_t bytes) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), from, from + bytes);
    }
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "a key takes plain values");
        Add(&value, sizeof value);
    }
    // The object's address, and a reference to it.
    void AddHeld(const common::basic_counted* object) {
        Add(object);
        if (object != nullptr) {
            m_held.emplace_back(object);
        }
    }
    // The references go last first: an object written after the one that owns it (a texture's
    // implementation after its data) may still read its owner as it goes.
    void Clear() {
        m_bytes.clear();
        while (!m_held.empty()) {
            m_held.pop_back();
        }
    }
    std::size_t Size() const { return m_bytes.size(); }
    bool operator==(const PassKey& other) const { return m_bytes == other.m_bytes; }
    void Swap(PassKey& other) {
        m_bytes.swap(other.m_bytes);
        m_held.swap(other.m_held);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<common::counted_ptr<const common::basic_counted>> m_held;
};

}  // namespace render
