#pragma once
// A map object for the map's tests: an id, a kind, a name and a state, as the object model's
// objects carry them.

#include <cstdint>
#include <string>

#include "GameComponents/map/MapObject.h"

namespace testsupport {

class TestMapObject : public map::MapObject {
public:
    TestMapObject(std::int32_t id, std::int32_t kind, std::wstring name = L"");

    std::int32_t GetId() const override { return m_id; }
    std::int32_t GetKind() const override { return m_kind; }
    const std::wstring& GetName() const override { return m_name; }
    const map::ObjectState& CurrentState() const override { return State; }

    // Places the object at `position`, unrotated.
    void MoveTo(const math::vec3& position);

    map::ObjectState State;

private:
    std::int32_t m_id;
    std::int32_t m_kind;
    std::wstring m_name;
};

using TestMapObjectPtr = common::counted_ptr<TestMapObject>;

}  // namespace testsupport
