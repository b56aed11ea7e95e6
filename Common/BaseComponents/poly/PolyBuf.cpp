#include "BaseComponents/poly/PolyBuf.h"

#include <new>

namespace poly {
namespace {

// Whole files are read into these: the host copies into a destination on a cache-line boundary
// several times faster than into one a few bytes past it.
constexpr std::align_val_t kAlignment{64};

}  // namespace

PolyBuf_Impl_HeapMem::PolyBuf_Impl_HeapMem(std::size_t n)
    : m_data(static_cast<char*>(::operator new[](n + 1, kAlignment))), m_size(n) {
    m_data[n] = 0;
}

PolyBuf_Impl_HeapMem::~PolyBuf_Impl_HeapMem() { ::operator delete[](m_data, kAlignment); }

}  // namespace poly
