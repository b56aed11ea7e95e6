#pragma once
// Clean-up of owned polymorphic objects held by plain pointers (owning vectors, owning members).
// Each leaves its holder empty, so that a second clean-up does nothing.

#include <vector>

namespace common {

// Deletes every element through its virtual destructor, then frees the vector's storage.
template <class T, class A>
void DeleteAll(std::vector<T*, A>& owned) {
    for (T* p : owned) {
        delete p;
    }
    std::vector<T*, A>().swap(owned);
}

template <class T>
void DeleteOwned(T*& owned) {
    delete owned;
    owned = nullptr;
}

template <class T>
void DeleteOwnedArray(T*& owned) {
    delete[] owned;
    owned = nullptr;
}

}  // namespace common
