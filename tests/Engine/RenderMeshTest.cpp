// Render meshes of both renderers: the lock rules and their messages, buffers by the owner's
// description, and dynamic meshes across a device reset.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/ConsoleMesh.h"
#include "Engine/d3dRenderer/d3dMesh.h"

namespace {

using render::MeshDesc;

// A mesh owner with a fixed description that counts its uploads.
struct Owner : render::MeshOwnerProxy {
    explicit Owner(MeshDesc d) : desc(d) {}
    void Upload() override {
        ++uploads;
        // With no mesh attached, an upload is only counted. With no vertices there is nothing to
        // lock.
        if (mesh && desc.VertexCount > 0) {
            // A count of 0 at offset 0 locks the whole buffer, and the lock reports the count and
            // stride that give its size in bytes.
            render::VertexLock lock = mesh->LockVertices(0, 0);
            std::memset(lock.Data, 0x5A, static_cast<std::size_t>(lock.Count * lock.Stride));
            mesh->UnlockVertices();
        }
    }
    MeshDesc GetMeshDesc() override { return desc; }
    MeshDesc desc;
    // Borrowed, not counted. Made sets it; the tests that create a mesh directly leave it null.
    render::RenderMesh* mesh = nullptr;
    int uploads = 0;
};

// What a call throws, without its location; and the location's source name.
struct Thrown {
    std::string source, text;
};
// Runs the call and splits the message of a common::failure at its location:
// "Common/Engine/d3dRenderer(1511): text" gives the source "Common/Engine/d3dRenderer" and the
// text after "): ". The number is dropped, so these tests do not depend on it. Exceptions of other
// types pass through.
Thrown Throws(const std::function<void()>& call) {
    try {
        call();
    } catch (const common::failure& e) {
        const std::string message = e.what();
        const std::size_t open = message.find('('), close = message.find("): ");
        return {message.substr(0, open), message.substr(close + 3)};
    }
    // A text that no expected message equals, so a call that should have thrown fails its
    // comparison and shows why.
    return {"", "no failure"};
}

// The same rules for both kinds of mesh.
void CheckLockRules(render::RenderMesh& mesh, const std::string& source) {
    // A count of 0 stands for the whole buffer only at offset 0; with any other offset it is
    // refused, as here and for the indices below.
    Thrown t = Throws([&] { mesh.LockVertices(5, 0); });
    EXPECT_EQ(t.source, source);
    EXPECT_EQ(t.text, "trying to lock 0 vertices from offset specified");
    const render::VertexLock whole = mesh.LockVertices(0, 0);
    EXPECT_NE(whole.Data, nullptr);
    // These numbers come from kIndexed, so the mesh passed in must have been created from that
    // description.
    EXPECT_EQ(whole.Count, 100);
    EXPECT_EQ(whole.Stride, 16);
    // The refused second lock leaves the first in place, and the unlock that follows ends it.
    EXPECT_EQ(Throws([&] { mesh.LockVertices(0, 10); }).text, "Vertices already locked");
    mesh.UnlockVertices();
    mesh.UnlockVertices();  // harmless
    // The extra unlock above has not upset the lock state: a part can be locked again, and the
    // lock reports the requested count, not that of the whole buffer.
    EXPECT_EQ(mesh.LockVertices(0, 10).Count, 10);
    mesh.UnlockVertices();
    EXPECT_EQ(mesh.LockIndices(0, 0).Count, 6);
    EXPECT_EQ(Throws([&] { mesh.LockIndices(2, 3); }).text, "Indices already locked");
    mesh.UnlockIndices();
    EXPECT_EQ(Throws([&] { mesh.LockIndices(3, 0); }).text, "trying to lock 0 indices from offset specified");
    EXPECT_EQ(mesh.LockIndices(2, 3).Count, 3);
    mesh.UnlockIndices();
}

void CheckWithoutIndices(render::RenderMesh& mesh) {
    EXPECT_EQ(Throws([&] { mesh.LockIndices(0, 0); }).text, "No Index Buffer");
    // With no indices the primitives are counted from the vertices: 30 / 3 = 10 triangles.
    EXPECT_EQ(mesh.GetSubset().PrimitiveCount, 10);  // from the 30 vertices
    EXPECT_EQ(mesh.GetSubset().VertexCount, 30);
}

// After the first value come the stride, the vertex count, the index count, the primitive type and
// the kind of memory. This one is dynamic, which the reset and refusal tests below rely on.
const MeshDesc kIndexed{0x42, 16, 100, 6, geometry::PrimitiveTriangleList, render::MeshDynamic};
const MeshDesc kUnindexed{0x002, 12, 30, 0, geometry::PrimitiveTriangleList, render::MeshManaged};

class RenderMeshConsoleTest : public enginetest::ConsoleFixture {};

TEST_F(RenderMeshConsoleTest, ConsoleMeshesKeepTheLockRules) {
    Owner owner(kIndexed), bare(kUnindexed);
    render::RenderMeshPtr mesh = renderer->CreateRenderMesh(&owner);
    mesh->Create();
    CheckLockRules(*mesh, "Common/Engine/ConsoleMesh");
    render::RenderMeshPtr other = renderer->CreateRenderMesh(&bare);
    other->Create();
    CheckWithoutIndices(*other);
    // Create has not been called on this mesh, so it has no buffer to lock.
    EXPECT_EQ(Throws([&] { renderer->CreateRenderMesh(&bare)->LockVertices(0, 0); }).text, "No Vertex Buffer");
}

class RenderMeshDeviceTest : public enginetest::D3DRendererTest {
protected:
    RenderMeshDeviceTest() { Start(); }
    // Creates a mesh for the owner and keeps it in the list, so the returned reference stays good
    // until the list is cleared. Growing the list moves the pointers, not the meshes. The owner
    // learns of its mesh before Create runs. The cast relies on the device renderer making d3dMesh
    // objects.
    render::d3dRender::d3dMesh& Made(Owner& owner) {
        meshes.push_back(renderer->CreateRenderMesh(&owner));
        owner.mesh = meshes.back().get();
        meshes.back()->Create();
        return static_cast<render::d3dRender::d3dMesh&>(*meshes.back());
    }
    // A member of the derived fixture, so the meshes are released before the base fixture and its
    // renderer go.
    std::vector<render::RenderMeshPtr> meshes;
};

TEST_F(RenderMeshDeviceTest, DeviceMeshesKeepTheLockRules) {
    Owner owner(kIndexed), bare(kUnindexed);
    CheckLockRules(Made(owner), "Common/Engine/d3dMesh");
    render::d3dRender::d3dMesh& other = Made(bare);
    EXPECT_EQ(other.GetIndexBuffer(), nullptr);
    CheckWithoutIndices(other);
    // Both meshes are filed without a name. Clearing the list drops their last references, and
    // their destruction takes them out of the registry; the references from Made must not be used
    // after that.
    EXPECT_EQ(renderer->GetMeshRegistry()->Unnamed.size(), 2u);
    meshes.clear();
    EXPECT_TRUE(renderer->GetMeshRegistry()->Unnamed.empty());
}

TEST_F(RenderMeshDeviceTest, BuffersFollowTheOwnersKindAndPrimitiveType) {
    struct Case {
        std::int32_t kind, type;
        d3d9::D3DPOOL pool;
        d3d9::DWORD usage;
    };
    // A dynamic mesh goes to the default pool, a point list adds its own usage flag, and a kind of
    // 7, which is none of the named ones, gets managed buffers.
    const Case cases[] = {
        {render::MeshDynamic, geometry::PrimitiveTriangleList, d3d9::D3DPOOL_DEFAULT,
         d3d9::D3DUSAGE_WRITEONLY | d3d9::D3DUSAGE_DYNAMIC},
        {render::MeshManaged, geometry::PrimitivePointList, d3d9::D3DPOOL_MANAGED,
         d3d9::D3DUSAGE_WRITEONLY | d3d9::D3DUSAGE_POINTS},
        {render::MeshSystemMemory, geometry::PrimitiveLineList, d3d9::D3DPOOL_SYSTEMMEM, d3d9::D3DUSAGE_WRITEONLY},
        {7, geometry::PrimitiveLineList, d3d9::D3DPOOL_MANAGED, d3d9::D3DUSAGE_WRITEONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Owner owner({0x42, 16, 12, 6, c.type, c.kind});
        render::d3dRender::d3dMesh& mesh = Made(owner);
        d3d9::D3DVERTEXBUFFER_DESC vertices{};
        mesh.GetVertexBuffer()->GetDesc(&vertices);
        EXPECT_EQ(vertices.Pool, c.pool);
        EXPECT_EQ(vertices.Usage, c.usage);
        EXPECT_EQ(vertices.Size, 16u * 12u);
        d3d9::D3DINDEXBUFFER_DESC indices{};
        mesh.GetIndexBuffer()->GetDesc(&indices);
        EXPECT_EQ(indices.Pool, c.pool);
        // Six indices of 16 bits each take 12 bytes.
        EXPECT_EQ(indices.Size, 12u);
        EXPECT_EQ(indices.Format, d3d9::D3DFMT_INDEX16);
    }
}

TEST_F(RenderMeshDeviceTest, NegativeCountsFromTheOwnerMakeNoBuffersAndNoPrimitives) {
    // The negative counts reach the mesh as the owner gives them; it makes no buffers and reports
    // 0 vertices, not -4.
    Owner owner({0x42, 16, -4, -6, geometry::PrimitiveTriangleList, render::MeshManaged});
    render::d3dRender::d3dMesh& mesh = Made(owner);
    EXPECT_EQ(mesh.GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh.GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetSubset().PrimitiveCount, 0);
}

TEST_F(RenderMeshDeviceTest, ADynamicMeshIsRefilledByItsOwnerAfterADeviceReset) {
    Owner dynamic(kIndexed), managed({0x42, 16, 8, 0, geometry::PrimitiveLineList, render::MeshManaged});
    render::d3dRender::d3dMesh& mesh = Made(dynamic);
    render::d3dRender::d3dMesh& kept = Made(managed);
    // Kept for comparison, to show that the managed mesh holds the very same buffer after the
    // reset.
    d3d9::IDirect3DVertexBuffer9* keptBuffer = kept.GetVertexBuffer();
    // Create does not ask for an upload, so the first fill is made by hand.
    dynamic.Upload();
    d3d9::test::ReportLossAtNextTest(device, 1);
    EXPECT_TRUE(renderer->CheckDevice());  // lost, released, reset, restored
    // One upload by hand and one from the restore. Default-pool buffers must be released before a
    // Direct3D 9 reset and lose their contents, while managed ones survive it, so the managed
    // owner is never asked.
    EXPECT_EQ(dynamic.uploads, 2);
    EXPECT_EQ(managed.uploads, 0);
    EXPECT_NE(mesh.GetVertexBuffer(), nullptr);
    EXPECT_EQ(kept.GetVertexBuffer(), keptBuffer);
    EXPECT_FALSE(renderer->IsDeviceLost());
}

TEST_F(RenderMeshDeviceTest, ABufferTheDeviceRefusesFailsTheCreate) {
    Owner owner(kIndexed);
    // Made is not used here because it would call Create at once, outside the Throws below.
    render::RenderMeshPtr mesh = renderer->CreateRenderMesh(&owner);
    d3d9::test::ReportLossAtNextTest(device, 1);
    ASSERT_EQ(device->TestCooperativeLevel(), d3d9::D3DERR_DEVICELOST);  // no default-pool buffers now
    const Thrown t = Throws([&] { mesh->Create(); });
    EXPECT_EQ(t.source, "Common/Engine/d3dMesh");
    EXPECT_EQ(t.text, "Failed To Create VertexBuffer");
    EXPECT_EQ(static_cast<render::d3dRender::d3dMesh&>(*mesh).GetVertexBuffer(), nullptr);
}

}  // namespace
