#include "TestMapObject.h"

#include <utility>

namespace testsupport {

TestMapObject::TestMapObject(std::int32_t id, std::int32_t kind, std::wstring name)
    : m_id(id), m_kind(kind), m_name(std::move(name)) {}

void TestMapObject::MoveTo(const math::vec3& position) {
    math::mat4x4& world = State.Transformation.World;
    world = math::mat4x4();
    world.m[3][0] = position.x;
    world.m[3][1] = position.y;
    world.m[3][2] = position.z;
    State.Transformation.Inverse.SetInverseRigid(world);
}

}  // namespace testsupport
