#pragma once
// A counted forward iterator over values produced by a listing. Two iterators compare equal
// only when both have ended.

#include "BaseComponents/Counted.h"

namespace poly {

template <class T>
class PolyIteratorImpl : public common::basic_counted {
public:
    virtual T* Get() = 0;
    virtual const T* Get() const = 0;
    virtual void Next() = 0;
    virtual bool Equals(const PolyIteratorImpl& other) const = 0;
};

template <class T>
class PolyIterator {
public:
    PolyIterator() = default;
    explicit PolyIterator(common::counted_ptr<PolyIteratorImpl<T>> impl)
        : m_impl(std::move(impl)) {}

    T& operator*() const { return *m_impl->Get(); }
    T* operator->() const { return m_impl->Get(); }
    PolyIterator& operator++() {
        m_impl->Next();
        return *this;
    }
    void Next() { m_impl->Next(); }
    T* Get() const { return m_impl->Get(); }

    bool operator==(const PolyIterator& other) const { return m_impl->Equals(*other.m_impl); }
    bool operator!=(const PolyIterator& other) const { return !(*this == other); }

    PolyIteratorImpl<T>* GetImpl() const { return m_impl.get(); }

private:
    common::counted_ptr<PolyIteratorImpl<T>> m_impl;
};

}  // namespace poly
