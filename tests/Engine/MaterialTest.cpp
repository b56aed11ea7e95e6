// The packed colours of a material, and the renderer's fixed-function draw with one.

#include <gtest/gtest.h>

#include <limits>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/Renderer.h"
#include "Engine/Material.h"

namespace {

TEST(MaterialTest, ChannelsPackTruncatedAndUnclampedInArgbOrder) {
    // The packed defaults are checked before any channel is set: ambient and diffuse start as
    // opaque white and specular as zero. The texture handle is set from the start, but the texture
    // behind it has no implementation yet.
    poly::CreateVFS();
    render::Material material;
    EXPECT_EQ(material.AmbientARGB, 0xFFFFFFFFu);
    EXPECT_EQ(material.DiffuseARGB, 0xFFFFFFFFu);
    EXPECT_EQ(material.SpecularARGB, 0u);
    ASSERT_TRUE(material.Texture);
    EXPECT_FALSE(material.Texture->GetImpl());

    material.Ambient = {0.5f, 1.0f, 0.0f, 0.25f};  // 127, 255, 0, 63
    material.Diffuse = {0.999f, 0.0f, 0.0f, 0.0f};  // 254: truncated
    material.Specular = {0.0f, 0.0f, 2.0f, 0.0f};   // 510 spills into green
    // The packed values are read only after this call, which derives them from the float channels.
    // Channels are given as red, green, blue, alpha and land as alpha, red, green, blue from the
    // top byte down.
    material.UpdatePackedColors();
    EXPECT_EQ(material.AmbientARGB, 0x3F7FFF00u);
    EXPECT_EQ(material.DiffuseARGB, 0x00FE0000u);
    // Blue 2.0 becomes 510, which is 0x1FE. Its low byte fills blue and its ninth bit falls on the
    // lowest bit of green, since no channel is masked to eight bits.
    EXPECT_EQ(material.SpecularARGB, 0x000001FEu);

    // Read from a file: NaN is 0 and what an int cannot hold saturates, spilling as above.
    material.Ambient = {std::numeric_limits<float>::quiet_NaN(), 4294967295.0f, -4294967295.0f, 0.0f};
    material.UpdatePackedColors();
    // Green saturates to 0x7FFFFFFF and, shifted by 8 in 32 bits, gives 0xFFFFFF00. Blue saturates
    // to 0x80000000, whose one bit is already set there, so joining by "or" leaves 0xFFFFFF00
    // where adding would carry it away.
    EXPECT_EQ(material.AmbientARGB, 0x7FFFFFFFu << 8 | 0x80000000u);

    render::Material copy = material;  // shares the texture
    EXPECT_EQ(copy.Texture, material.Texture);
}

class MaterialDrawTest : public enginetest::D3DRendererTest {
protected:
    MaterialDrawTest() { Start(); }
};

TEST_F(MaterialDrawTest, TheMaterialDrawShowsTheMaterialsTexture) {
    testsupport::TempDir dir;
    poly::GetVFS().Mount(L"Textures/", enginetest::Folder(dir / "Textures"));
    // A 2 x 2 image, all of it one colour.
    {
        render::TexturePtr made(new render::Texture(render::TextureDesc{1, 0, 2, 2, 1, 1, 1}));
        ASSERT_TRUE(made->GetImpl());
        render::LockedLevel level;
        made->GetImpl()->Lock(level, 2, render::TextureLayer{});
        // The level is filled as four consecutive 32-bit texels, so its two rows must lie without
        // a gap between them.
        for (int i = 0; i < 4; ++i) static_cast<std::uint32_t*>(level.Data)[i] = 0xFF20C040u;
        made->GetImpl()->Unlock(level);
        made->GetImpl()->Save(L"Textures/flat.bmp", 0, poly::GetVFS());
    }
    render::Material material;
    material.SetTexture(render::TexturePtr(new render::Texture(L"Textures/flat.bmp")));
    ASSERT_TRUE(material.Texture->GetImpl());
    geometry::Mesh mesh(0x102, geometry::PrimitiveTriangleList, 3);
    // Each vertex is a position of three floats and a texture coordinate of two. The corners are
    // top left, top right and bottom left.
    const float v[3][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}};
    for (const auto& vertex : v) mesh.Vertices.Append(vertex);
    mesh.ResetSubset();
    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    device->BeginScene();
    // Without culling the winding of the triangle cannot hide it.
    renderer->GetStateManager().SetRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
    renderer->DrawMeshWithMaterial(mesh, material, math::mat4x4());
    device->EndScene();
    // Row 10, column 10 of a back buffer 64 pixels wide lies near the top-left corner, inside the
    // triangle. The clear was to black, so this colour shows that the texture was drawn.
    EXPECT_EQ(BackBufferPixels()[10 * 64 + 10], 0xFF20C040u);
}

}  // namespace
