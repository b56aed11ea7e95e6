#include "BaseComponents/CriticalSection.h"

namespace common {

CriticalSection::CriticalSection() { win32::InitializeCriticalSection(&m_section); }

CriticalSection::~CriticalSection() { win32::DeleteCriticalSection(&m_section); }

}  // namespace common
