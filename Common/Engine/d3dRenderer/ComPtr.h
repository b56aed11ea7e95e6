#pragma once
// Holds one reference to a COM-style object of the device layer and releases it when it goes.

#include <utility>

namespace render::d3dRender {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over the reference the caller holds.
    explicit ComPtr(T* object) : m_object(object) {}
    ComPtr(const ComPtr& other) : m_object(other.m_object) {
        if (m_object)
            m_object->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // A new reference to `object`, which the caller keeps too.
    static ComPtr Share(T* object) {
        if (object)
            object->AddRef();
        return ComPtr(object);
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Releases what is held and hands out the slot for a call that returns a new reference.
    T** Put() {
        Reset();
        return &m_object;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(m_object, nullptr); }
    void Reset() {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }

private:
    T* m_object = nullptr;
};

}  // namespace render::d3dRender
