#include "BaseComponents/poly/PolyBuf.h"

namespace poly {

PolyBuf_Impl_HeapMem::PolyBuf_Impl_HeapMem(std::size_t n) : m_data(new char[n + 1]), m_size(n) {
    m_data[n] = 0;
}

PolyBuf_Impl_HeapMem::~PolyBuf_Impl_HeapMem() { delete[] m_data; }

}  // namespace poly
