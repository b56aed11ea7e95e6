/*
 * Checks the bookkeeping the console renderer does behind its neutral answers: view ids, the
 * active view, cursor selection, resource registries and mesh memory. Registries list live
 * resources without owning them, so several tests create an object, drop its last handle and
 * expect the entry to be gone. The last test builds and deletes its own renderer, because it has
 * to look into a registry after the renderer's end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/Exception.h"
#include "Engine/BasicEffect.h"
#include "Engine/ConsoleMesh.h"
#include "Engine/ConsoleTexture/StaticConsoleTextureImpl.h"
#include "Engine/CursorDesc.h"
#include "Engine/DirLight.h"
#include "Engine/TextureError.h"
#include "Engine/WindowModeSwitcher.h"
#include "EngineTestSupport.h"

namespace {

using namespace render;

class ConsoleRendererTest : public enginetest::ConsoleFixture {
protected:
    int NewView(int width = 800, int height = 600) {
        return renderer->CreateView(window, VideoMode(width, height, 1, 1, 0, true, 51, 60));
    }

    WindowModeSwitcher window;
};

TEST_F(ConsoleRendererTest, ViewIdsAreReusedLastFreedFirst) {
    EXPECT_EQ(NewView(), 0);
    EXPECT_EQ(NewView(), 1);
    renderer->DestroyView(0);
    EXPECT_EQ(NewView(), 0);
    // Freed ids form a stack: after 0 and then 1 are destroyed, the next view gets 1 and the one
    // after it 0. With the stack empty numbering goes on at 2, which also shows that the unknown
    // id 7 was not put on it.
    renderer->DestroyView(0);
    renderer->DestroyView(1);
    EXPECT_EQ(NewView(), 1);
    EXPECT_EQ(NewView(), 0);
    renderer->DestroyView(7);  // unknown: nothing
    EXPECT_EQ(NewView(), 2);
}

TEST_F(ConsoleRendererTest, InitMakesTheActiveMainViewWithItsParameters) {
    EXPECT_FALSE(renderer->IsInitialized());
    // Before any view is active the queries answer neutral values.
    EXPECT_EQ(renderer->GetViewport().Width, 0u);
    renderer->Init(window, VideoMode(800, 600, 2, 1, 1, true, 42, 0));
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_EQ(renderer->GetMainView(), 0);
    const Viewport& v = renderer->GetViewport();
    EXPECT_EQ(v.Width, 800u);
    EXPECT_EQ(v.Height, 600u);
    EXPECT_EQ(v.MaxZ, 1.0f);
    // The four values are 1/width, 1/height, 1 - 1/width and 1 - 1/height. They follow the active
    // view: after the resize to 100 x 50 below they become 0.01, 0.02, 0.99 and 0.98.
    const math::vec4 tl = renderer->GetTLParams();
    EXPECT_EQ(tl, math::vec4(1.0f / 800, 1.0f / 600, 799.0f / 800, 599.0f / 600));

    const int second = NewView(320, 200);
    // The return value is the id that was active before the call, even when the request is
    // refused. Hence 0 here and at the next switch, and `second` once that view is already active.
    EXPECT_EQ(renderer->SetActiveView(9, true), 0);  // no such view: nothing changes
    EXPECT_EQ(renderer->GetViewport().Width, 800u);
    EXPECT_EQ(renderer->SetActiveView(second, false), 0);
    EXPECT_EQ(renderer->GetViewport().Width, 320u);
    renderer->ResizeView(second, 100, 50);
    EXPECT_EQ(renderer->GetTLParams(), math::vec4(0.01f, 0.02f, 0.99f, 0.98f));
    EXPECT_EQ(renderer->SetActiveView(second, true), second);
    EXPECT_EQ(renderer->GetViewport().Height, 50u);
}

TEST_F(ConsoleRendererTest, EffectsAreSharedByNameWhileTheyLive) {
    const EffectImplPtr a = renderer->LoadEffectImpl(L"Effects/Coloring");
    const EffectImplPtr b = renderer->LoadEffectImpl(L"Effects/Coloring");
    EXPECT_EQ(a, b);
    // Two handles, count 2: the registry's entry adds no reference, otherwise a named effect could
    // never die.
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(renderer->GetEffectRegistry()->Find(L"Effects/Coloring"),
              dynamic_cast<BasicManagedResource*>(a.get()));
    // An empty name is not shared. Both temporaries live until the comparison is done, so the
    // second effect cannot merely land at the first one's freed address.
    EXPECT_NE(renderer->LoadEffectImpl(L""), renderer->LoadEffectImpl(L""));
    // Neutral answers: begin draws no pass, lookups never fail.
    EXPECT_EQ(a->Begin(), 0);
    EXPECT_EQ(a->GetParameterIndex(L"anything"), 1);
    EXPECT_TRUE(a->HasParameter(L"anything"));
    a->SetTexture(1, TexturePtr(new Texture()));
}

TEST_F(ConsoleRendererTest, EffectsDropOutOfTheRegistryWhenReleased) {
    EffectImplPtr effect = renderer->LoadEffectImpl(L"Effects/Water");
    EffectImplPtr unnamed = renderer->LoadEffectImpl(L"");
    EXPECT_EQ(renderer->GetEffectRegistry()->Unnamed.size(), 1u);
    effect.reset();
    unnamed.reset();
    EXPECT_TRUE(renderer->GetEffectRegistry()->Named.empty());
    EXPECT_TRUE(renderer->GetEffectRegistry()->Unnamed.empty());
    EXPECT_NE(renderer->LoadEffectImpl(L"Effects/Water"), nullptr);
}

TEST_F(ConsoleRendererTest, CursorIds) {
    const CursorDesc desc;
    EXPECT_TRUE(renderer->RegisterCursor(3, desc));
    EXPECT_FALSE(renderer->RegisterCursor(3, desc));
    EXPECT_FALSE(renderer->HasCursor());
    // SetCursor answers the id selected before, -1 for none; passing -1 deselects, so that call
    // returns 3.
    EXPECT_EQ(renderer->SetCursor(5), -1);  // unregistered: ignored
    EXPECT_EQ(renderer->SetCursor(3), -1);
    EXPECT_TRUE(renderer->HasCursor());
    EXPECT_EQ(renderer->SetCursor(-1), 3);
    EXPECT_FALSE(renderer->HasCursor());
    renderer->SetCursor(3);
    EXPECT_FALSE(renderer->UnregisterCursor(4));
    EXPECT_TRUE(renderer->UnregisterCursor(3));
    EXPECT_FALSE(renderer->HasCursor());
    EXPECT_FALSE(renderer->ShowCursor(true));
    EXPECT_TRUE(renderer->ShowCursor(false));
}

TEST_F(ConsoleRendererTest, NeutralAnswers) {
    renderer->SetStoredValue(5);
    EXPECT_EQ(renderer->GetStoredValue(), 2);
    EXPECT_TRUE(renderer->IsWindowed());
    EXPECT_TRUE(renderer->IsFormatSupported(46));
    EXPECT_EQ(renderer->ToApiBlend(7), 7);
    EXPECT_EQ(renderer->GetTextDraw(), nullptr);
    EXPECT_EQ(renderer->GetMaxTextureWidth(), 4096);

    LockedLevel record;
    int width = -1;
    int height = -1;
    renderer->LockARGB(record, TexturePtr(new Texture()), nullptr, width, height, 0, TextureLayer());
    EXPECT_EQ(record.Width, 1);
    EXPECT_EQ(record.Pitch, 4);
    EXPECT_EQ(record.Format, 1);
    ASSERT_NE(record.Data, nullptr);
    renderer->UnlockARGB(record);
    EXPECT_EQ(record.Data, nullptr);

    // What is thrown is a plain wide string, so a handler for std::exception would let it through.
    EXPECT_THROW(renderer->GetRenderTargetData(TexturePtr()), const wchar_t*);
}

TEST_F(ConsoleRendererTest, ShadowPassLooksThroughTheLight) {
    DirLight sun;
    Camera eye;
    renderer->SetCamera(&eye);
    renderer->BeginShadowMap(TexturePtr());
    EXPECT_TRUE(renderer->IsInShadowPass());
    EXPECT_EQ(renderer->GetCamera(), nullptr);  // no light: no camera
    renderer->SetLight(&sun);
    // The pass is begun again without an End between, now with a light. GetCamera then answers the
    // light seen as a Camera; `eye`, set earlier, does not serve as a fallback.
    renderer->BeginShadowMap(TexturePtr());
    EXPECT_EQ(renderer->GetCamera(), static_cast<Camera*>(&sun));
    renderer->EndShadowMap();
    EXPECT_FALSE(renderer->IsInShadowPass());
}

// A mesh owner with a fixed description.
struct Owner : MeshOwnerProxy {
    explicit Owner(MeshDesc d) : desc(d) {}
    void Upload() override {}
    MeshDesc GetMeshDesc() override { return desc; }
    MeshDesc desc;
};

TEST_F(ConsoleRendererTest, MeshesLockTheirMemory) {
    Owner owner({0x002, 12, 30, 0, geometry::PrimitiveTriangleList, MeshDynamic});
    RenderMeshPtr mesh = renderer->CreateRenderMesh(&owner);
    EXPECT_EQ(renderer->GetMeshRegistry()->Unnamed.size(), 1u);
    mesh->Create();
    EXPECT_EQ(mesh->GetSubset().PrimitiveCount, 10);  // from the vertices: no indices

    // Runs a call and returns the failure text behind the first "): "; the + 3 skips those three
    // characters. An empty result means nothing was thrown, and an exception of another type
    // escapes and fails the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const common::failure& e) {
            const std::string text = e.what();
            return text.substr(text.find("): ") + 3);
        }
        return "";
    };
    EXPECT_EQ(message([&] { mesh->LockVertices(5, 0); }),
              "trying to lock 0 vertices from offset specified");
    // Count 0 at offset 0 stands for the whole buffer; at offset 5 above it was refused. The lock
    // stays open so that the next call runs into it.
    const VertexLock whole = mesh->LockVertices(0, 0);
    EXPECT_EQ(whole.Count, 30);
    EXPECT_EQ(whole.Stride, 12);
    EXPECT_EQ(message([&] { mesh->LockVertices(0, 10); }), "Vertices already locked");
    mesh->UnlockVertices();
    mesh->UnlockVertices();  // harmless
    EXPECT_EQ(mesh->LockVertices(0, 10).Count, 10);
    mesh->UnlockVertices();
    EXPECT_EQ(message([&] { mesh->LockIndices(0, 0); }), "No Index Buffer");
    // The memory was sized by Create; a lock may not reach past it.
    EXPECT_EQ(message([&] { mesh->LockVertices(25, 10); }), "Vertex lock beyond the buffer");

    // The memory starts zeroed, keeps what a lock wrote, and a new Create starts it afresh.
    const auto bytes = [&mesh] {
        // The first use follows the rejected lock of vertices 25 to 34, so it also shows that a
        // refused lock does not leave the mesh locked.
        const VertexLock lock = mesh->LockVertices(0, 0);
        const auto* data = static_cast<const std::uint8_t*>(lock.Data);
        std::vector<std::uint8_t> copy(data, data + 30 * 12);
        mesh->UnlockVertices();
        return copy;
    };
    EXPECT_EQ(bytes(), std::vector<std::uint8_t>(30 * 12, 0));
    // Vertex 29 is the last and 11 its last byte: 29 * 12 + 11 = 359, the end of 360 bytes. Data
    // points at the first locked vertex, not at the start of the buffer.
    static_cast<std::uint8_t*>(mesh->LockVertices(29, 1).Data)[11] = 7;
    mesh->UnlockVertices();
    EXPECT_EQ(bytes().back(), 7);
    mesh->Create();
    EXPECT_EQ(bytes(), std::vector<std::uint8_t>(30 * 12, 0));

    mesh.reset();
    EXPECT_TRUE(renderer->GetMeshRegistry()->Unnamed.empty());
}

TEST_F(ConsoleRendererTest, CreateTextureByUsageAndType) {
    TextureDesc desc;
    desc.Type = TexturePlain;
    desc.Width = 4;
    desc.Height = 4;
    desc.Format = 1;
    const TextureDataPtr data(new _StaticTextureData(desc));
    // A refused usage or type gives a null handle instead of an exception, and the registry check
    // after both shows that neither attempt was listed.
    desc.Usage = UsageDepthStencil;
    EXPECT_FALSE(renderer->CreateTexture(desc, data));
    desc.Usage = UsageStatic;
    desc.Type = TextureProxy;
    EXPECT_FALSE(renderer->CreateTexture(desc, data));
    EXPECT_TRUE(renderer->GetTextureRegistry()->Unnamed.empty());
    desc.Type = TexturePlain;
    const TextureImplPtr made = renderer->CreateTexture(desc, data);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetData(), data);
    EXPECT_EQ(renderer->GetTextureRegistry()->Unnamed.size(), 1u);
}

TEST_F(ConsoleRendererTest, LoadTextureReportsEveryFailureAsATextureError) {
    const TextureDataPtr data(new _StaticTextureData(std::wstring(L"missing.dds")));
    try {
        renderer->LoadTexture(L"missing.dds", data, poly::GetVFS());
        FAIL();
    } catch (const TextureError& e) {
        EXPECT_EQ(e.Code, TextureError::ReadError);
        EXPECT_EQ(static_cast<std::uint32_t>(e.Result), 0x80004005u);
    }
    EXPECT_TRUE(renderer->GetTextureRegistry()->Named.empty());
}

TEST_F(ConsoleRendererTest, AFileTextureLeavesTheTableWhenItGoesAndLoadsAgainAfterwards) {
    dir.Write("tex/a.dds", "image bytes");
    const poly::PolyContext folder = enginetest::Folder(dir / "tex");
    const TextureDataPtr data(new _StaticTextureData(std::wstring(L"a.dds")));
    TextureImplPtr first = renderer->LoadTexture(L"a.dds", data, folder);
    ASSERT_TRUE(first);
    // The second handle is a temporary that ends with this statement, so `first` is again the only
    // owner when it is reset.
    EXPECT_EQ(renderer->LoadTexture(L"a.dds", data, folder), first);
    ASSERT_EQ(renderer->GetTextureRegistry()->Named.size(), 1u);
    first.reset();
    EXPECT_TRUE(renderer->GetTextureRegistry()->Named.empty());
    const TextureImplPtr again = renderer->LoadTexture(L"a.dds", data, folder);
    ASSERT_TRUE(again);
    // 11 is the length of "image bytes": the file holds no real image, so the size is that of its
    // raw content.
    EXPECT_EQ(static_cast<StaticConsoleTextureImpl&>(*again).GetSize(), 11u);
}

// Textures, effects and meshes that outlive the renderer find its registries detached.
TEST(ConsoleRendererLifetime, SurvivorsLeaveADestroyedRendererAlone) {
    poly::CreateVFS();
    auto* renderer = static_cast<ConsoleRenderer*>(CreateRenderer(0));
    TextureDesc desc;
    desc.Type = TexturePlain;
    desc.Usage = UsageDynamic;
    desc.Width = 2;
    desc.Height = 2;
    desc.MipLevels = 1;
    desc.Format = 1;
    TexturePtr texture(new Texture(desc));
    EffectImplPtr effect = renderer->LoadEffectImpl(L"Effects/Coloring");
    Owner owner({0x002, 12, 3, 0, geometry::PrimitiveTriangleList, MeshManaged});
    RenderMeshPtr mesh = renderer->CreateRenderMesh(&owner);
    // This handle keeps the registry alive after the renderer is deleted, so the test can still
    // look into it.
    const ResourceRegistryPtr textures = renderer->GetTextureRegistry();
    ASSERT_EQ(textures->Unnamed.size(), 1u);

    // The three resources are still held here. Deleting the renderer empties and detaches the
    // registry, so their later release has no entry left to remove.
    delete renderer;
    g_renderer = nullptr;
    EXPECT_TRUE(textures->IsDetached());
    EXPECT_TRUE(textures->Unnamed.empty());
    texture.reset();
    effect.reset();
    mesh.reset();
    EXPECT_TRUE(textures->Unnamed.empty());
}

}  // namespace
