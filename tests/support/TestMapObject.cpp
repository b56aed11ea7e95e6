#include "TestMapObject.h"

#include <utility>

namespace testsupport {

TestMapObject::TestMapObject(std::int32_t id, std::int32_t kind, std::wstring name)
    : m_id(id), m_kind(kind), m_name(std::move(name)) {}

}  // namespace testsupport
