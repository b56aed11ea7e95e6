#pragma once
// A drawable mesh as the mesh render queue sees it: it binds and draws a subset and reports its
// counts, its primitive type and the subset that covers it whole.

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"

namespace render {

class PassKey;

class MeshInterface : public common::basic_counted {
public:
    ~MeshInterface() override = default;
    virtual void Bind(const geometry::MeshSubset& subset) = 0;
    virtual void Draw(const geometry::MeshSubset& subset) = 0;
    // `count` copies of the subset in one draw, told apart in the vertex shader by their instance
    // number (0 to count - 1, in drawing order); false, with nothing drawn, where the mesh cannot.
    virtual bool DrawInstances(const geometry::MeshSubset& /*subset*/, std::int32_t /*count*/) { return false; }
    virtual std::int32_t GetVertexCount() const = 0;
    virtual std::int32_t GetIndexCount() const = 0;
    virtual std::int32_t GetPrimitiveType() const = 0;
    virtual const geometry::MeshSubset& GetSubset() const = 0;
    // Writes what the mesh's draws depend on: its identity and the revision of its content.
    // False when it cannot tell (a mesh rewritten behind its back).
    virtual bool AddToKey(PassKey& /*key*/) const { return false; }
};

using MeshPtr = common::counted_ptr<MeshInterface>;

}  // namespace render
