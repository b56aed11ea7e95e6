/*
 * Tests the parts of the renderer interface that need no device: effect macros, mesh queueing, the
 * resource registry, effect comparison, creation by kind, the base class's refusals, DDS header
 * reading and screen projection. Small local types override just enough to record what reaches
 * them, and the tests then read the records. Several checks count references, to show that a call
 * left none behind. The creation test goes through the global renderer and clears it at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/poly/PolyBuf.h"
#include "Engine/BasicEffect.h"
#include "Engine/Camera.h"
#include "Engine/ConsoleEffectImpl.h"
#include "Engine/EffectInstance.h"
#include "Engine/TLHelper.h"
#include "Engine/WindowModeSwitcher.h"
#include "EngineTestSupport.h"

namespace {

using namespace render;

// A renderer that keeps the base class's mesh queueing and hands it a recording queue.
class QueueingRenderer : public ConsoleRenderer, public MeshRenderQueue {
public:
    // The renderer is its own queue, so whatever the base class lets through arrives at Add below.
    QueueingRenderer() { SetMeshRenderQueue(this); }

    void DrawMesh(MeshPtr mesh, EffectInstance* instance) override {
        // The qualified call goes straight to Renderer's version, bypassing ConsoleRenderer;
        // QueueMesh below does the same.
        Renderer::DrawMesh(std::move(mesh), instance);
    }
    void QueueMesh(MeshPtr mesh, const geometry::MeshSubset* subset,
                   EffectInstance* instance) override {
        Renderer::QueueMesh(std::move(mesh), subset, instance);
    }
    void Add(MeshPtr mesh, const geometry::MeshSubset& subset, EffectInstance*) override {
        // Keeps a counted reference to the mesh but only a number from the subset, so the caller's
        // subset need not outlive the call.
        queued.push_back({mesh, subset.PrimitiveCount});
    }
    void UpdateEffectMacros() override { ++macroUpdates; }

    struct Entry {
        MeshPtr mesh;
        int primitives;
    };
    std::vector<Entry> queued;
    int macroUpdates = 0;
};

// A mesh whose vertex count and primitive count are set apart from each other, so that either one
// can be zero alone.
struct CountingMesh : MeshInterface {
    CountingMesh(int vertices, int primitives) : vertices(vertices) {
        subset.PrimitiveCount = primitives;
    }
    void Bind(const geometry::MeshSubset&) override {}
    void Draw(const geometry::MeshSubset&) override {}
    std::int32_t GetVertexCount() const override { return vertices; }
    std::int32_t GetIndexCount() const override { return 0; }
    std::int32_t GetPrimitiveType() const override { return 4; }
    const geometry::MeshSubset& GetSubset() const override { return subset; }
    int vertices;
    geometry::MeshSubset subset;
};

TEST(Renderer, MacrosAndGraphicsDetail) {
    QueueingRenderer r;
    using Macros = Renderer::EffectMacroList;
    // Detail level 1 is the default, and its macro is in the list before anything is set.
    EXPECT_EQ(r.GetEffectMacros(), (Macros{{L"GRAPH_DETAIL_NORMAL", L""}}));
    EXPECT_EQ(r.GetGraphDetail(), 1);

    // An empty name is ignored: nothing is entered and no update is announced.
    r.SetEffectMacro(L"", L"x");
    EXPECT_EQ(r.macroUpdates, 0);
    // Changing the level swaps one detail macro for another but announces a single update. Setting
    // the same level again announces none.
    r.SetGraphDetail(2);
    EXPECT_EQ(r.GetEffectMacros(), (Macros{{L"GRAPH_DETAIL_HIGH", L""}}));
    EXPECT_EQ(r.macroUpdates, 1);
    r.SetGraphDetail(2);
    EXPECT_EQ(r.macroUpdates, 1);
    r.SetEffectMacro(L"A", L"1");
    r.SetEffectMacro(L"B", L"1");
    // A known name gets its new value in place, so A stays ahead of B in the list.
    r.SetEffectMacro(L"A", L"2");
    r.SetEffectMacro(L"a", L"3");  // names are case-sensitive
    EXPECT_EQ(r.GetEffectMacros(),
              (Macros{{L"GRAPH_DETAIL_HIGH", L""}, {L"A", L"2"}, {L"B", L"1"}, {L"a", L"3"}}));
    // The old detail macro leaves the front of the list and the new one is added at the end.
    r.SetGraphDetail(0);
    EXPECT_EQ(r.GetEffectMacros(),
              (Macros{{L"A", L"2"}, {L"B", L"1"}, {L"a", L"3"}, {L"GRAPH_DETAIL_LOW", L""}}));
    // One update for level 2, four for the macros, the replaced value included, and one for level
    // 0.
    EXPECT_EQ(r.macroUpdates, 6);
}

TEST(Renderer, QueueMeshDropsEmptyMeshesAndReleasesEveryMesh) {
    QueueingRenderer r;
    const MeshPtr full(new CountingMesh(3, 1));
    const MeshPtr noVertices(new CountingMesh(0, 1));
    const MeshPtr noPrimitives(new CountingMesh(3, 0));
    r.DrawMesh(full, nullptr);
    r.DrawMesh(noVertices, nullptr);
    r.DrawMesh(noPrimitives, nullptr);
    // A null mesh is dropped like the empty ones.
    r.DrawMesh(MeshPtr(), nullptr);
    geometry::MeshSubset two;
    two.PrimitiveCount = 2;
    // The subset passed in counts here, not the mesh's own: the entry shows 2 primitives though
    // the mesh has 1.
    r.QueueMesh(full, &two, nullptr);
    ASSERT_EQ(r.queued.size(), 2u);
    EXPECT_EQ(r.queued[1].primitives, 2);
    // A dropped mesh is held by the test's pointer alone.
    EXPECT_EQ(noVertices->RefCount(), 1);
    EXPECT_EQ(noPrimitives->RefCount(), 1);
    EXPECT_EQ(full->RefCount(), 3);  // the test's and the queue's two
}

// A named resource of the registry tests.
struct Resource : BasicManagedResource {
    // Name and named flag can be changed later, so a test can make a resource answer differently
    // from when it was filed.
    Resource(std::wstring name, bool named) : name(std::move(name)), named(named) {}
    std::wstring GetName() const override { return name; }
    bool IsNamed() const override { return named; }
    std::wstring name;
    bool named;
};

TEST(ResourceRegistry, NamedByNameFirstOneStaysUnnamedInOrder) {
    ResourceRegistry registry;
    Resource first(L"GUIMM", true);
    Resource second(L"GUIMM", true);
    Resource a(L"", false);
    Resource b(L"ignored", false);
    registry.Add(&first);
    registry.Add(&second);
    registry.Add(&a);
    registry.Add(&b);
    // Unnamed resources are not checked for duplicates: a second Add gives a second entry.
    registry.Add(&a);
    EXPECT_EQ(registry.Find(L"GUIMM"), &first);
    EXPECT_EQ(registry.Find(L"guimm"), nullptr);
    EXPECT_EQ(registry.Unnamed, (std::vector<BasicManagedResource*>{&a, &b, &a}));

    // Takes out one entry, the earliest, so {a, b, a} becomes {b, a}.
    registry.Remove(&a);
    EXPECT_EQ(registry.Unnamed, (std::vector<BasicManagedResource*>{&b, &a}));
    // The one that was never entered does not take its namesake's entry with it.
    registry.Remove(&second);
    EXPECT_EQ(registry.Find(L"GUIMM"), &first);
    registry.Remove(&first);
    EXPECT_EQ(registry.Find(L"GUIMM"), nullptr);
    Resource stranger(L"", false);
    // Removing a resource that was never added changes nothing; b and a remain.
    registry.Remove(&stranger);
    EXPECT_EQ(registry.Unnamed.size(), 2u);

    registry.Detach();
    // After Detach the registry takes no more entries. The name was freed above, so only the
    // detached state keeps this resource out.
    registry.Add(&first);
    EXPECT_TRUE(registry.Named.empty());
}

// Removed from a base class's destructor, a resource no longer answers with the name it was
// filed under; its entry goes all the same.
TEST(ResourceRegistry, AResourceLosesItsEntryThoughItNowAnswersAnotherName) {
    ResourceRegistry registry;
    Resource named(L"Textures/a.dds", true);
    Resource unnamed(L"", false);
    Resource namesake(L"Textures/b.dds", true);
    registry.Add(&named);
    registry.Add(&unnamed);
    registry.Add(&namesake);
    // From here on the resource answers as unnamed, so Remove has to find its entry by the pointer
    // and not by what the resource now says.
    named.named = false;
    named.name.clear();
    registry.Remove(&named);
    EXPECT_EQ(registry.Find(L"Textures/a.dds"), nullptr);
    EXPECT_EQ(registry.Named.size(), 1u);
    // The reverse case: filed as unnamed, it now claims the name of another resource. Its own
    // entry must go and the other's must stay.
    unnamed.named = true;
    unnamed.name = L"Textures/b.dds";
    registry.Remove(&unnamed);
    EXPECT_TRUE(registry.Unnamed.empty());
    EXPECT_EQ(registry.Find(L"Textures/b.dds"), &namesake);
}

// Two types with nothing of their own, so only their dynamic type tells them apart.
struct EffectA : BasicEffect {};
struct EffectB : BasicEffect {};

TEST(Effects, SameEffectType) {
    const EffectPtr a1(new EffectA);
    const EffectPtr a2(new EffectA);
    const EffectPtr b(new EffectB);
    // Two null effects count as the same type; a null and a real one do not.
    EXPECT_TRUE(IsSameEffectType(EffectPtr(), EffectPtr()));
    EXPECT_FALSE(IsSameEffectType(EffectPtr(), a1));
    EXPECT_TRUE(IsSameEffectType(a1, a2));
    EXPECT_FALSE(IsSameEffectType(a1, b));
    EXPECT_TRUE(a1->IsSame(a1));
    // IsSame is stricter than the type comparison: two objects of one type are not the same.
    EXPECT_FALSE(a1->IsSame(a2));
    EXPECT_EQ(a1->RefCount(), 1);
}

TEST(Effects, GenericImplementationThrowsItsText) {
    struct Generic : EffectImpl {
        void Load(const std::wstring&) override {}
    };
    const EffectImplPtr impl(new Generic);
    EXPECT_EQ(impl->Begin(), 0);
    try {
        // The base class throws a plain wide string, not an exception object, so the handler
        // catches a pointer and compares the text.
        impl->SetTexture(0, TexturePtr());
        FAIL();
    } catch (const wchar_t* text) {
        EXPECT_STREQ(text, L"Calling function of Generic EffectImpl");
    }
    const EffectPtr effect(new EffectA);
    EXPECT_EQ(effect->Begin(), 0);  // no implementation: no passes
    EXPECT_EQ(effect->GetOrderKey(), 0);
}

TEST(Renderer, CreateRendererByKind) {
    // Kind 2 creates nothing and returns the current global renderer, which is null here and the
    // console renderer below. This expects that no earlier test left one set.
    EXPECT_EQ(CreateRenderer(2), nullptr);
    Renderer* console = CreateRenderer(0);
    ASSERT_NE(dynamic_cast<ConsoleRenderer*>(console), nullptr);
    EXPECT_EQ(g_renderer, console);
    EXPECT_EQ(CreateRenderer(2), console);
    delete console;
    // Cleared so that no later test finds a pointer to the deleted renderer.
    g_renderer = nullptr;
}

TEST(Renderer, BaseOperationsThatNeedADeviceThrowTheirTexts) {
    // The base class as it stands, with only what is pure filled in.
    struct Bare : Renderer {
        void ClearView(int, const ColorValue&, float, int) override {}
        const Viewport& GetViewport() const override { return viewport; }
        Viewport viewport;
    } bare;
    // Returns the thrown text, or an empty string when the call throws nothing, which then fails
    // against the expected text. The comparison is exact, including the differing capitals of
    // "Dependent".
    auto text = [](auto&& call) -> std::wstring {
        try {
            call();
        } catch (const wchar_t* thrown) {
            return thrown;
        }
        return L"";
    };
    EXPECT_EQ(text([&] { bare.LoadEffectImpl(L"x"); }),
              L"LoadEffectImpl: Calling a function of Basic Renderer");
    EXPECT_EQ(text([&] { bare.CreateTexture(TextureDesc(), TextureDataPtr()); }),
              L"Realized in API Dependent");
    EXPECT_EQ(text([&] { bare.CreateRenderMesh(nullptr); }), L"Realized in API dependent");
    EXPECT_EQ(text([&] { bare.SetRenderTarget(TexturePtr(), TextureLayer()); }),
              L"SetRenderTarget : Realized in API Dependent");
    EXPECT_EQ(text([&] { bare.GetTLParams(); }), L"GetTLParams: Realized in API Dependent");
    EXPECT_EQ(bare.GetMaxTextureWidth(), 4096);
    EXPECT_EQ(bare.GetStoredValue(), 2);
    bare.StoreValuePair(10, 50);
    EXPECT_EQ(bare.GetStoredValuePair(), std::make_pair(10, 50));
}

// Builds a zeroed buffer and writes 32-bit words into it by word index: index 28 covers bytes 112
// to 115. The size must reach past the last word given, as nothing here checks it.
poly::PolyBuf Bytes(std::size_t size, const std::vector<std::pair<int, std::uint32_t>>& words) {
    poly::PolyBuf buffer(common::counted_ptr<poly::PolyBuf::Impl>(new poly::PolyBuf_Impl_HeapMem(size)));
    std::memset(buffer.GetData(), 0, size);
    for (const auto& [index, value] : words) {
        std::memcpy(buffer.GetData() + index * 4, &value, 4);
    }
    return buffer;
}

TEST(Renderer, DdsTextureTypeFromTheHeader) {
    constexpr std::uint32_t dds = 0x20534444;
    struct Case {
        poly::PolyBuf file;
        int type;
    };
    const Case cases[] = {
        {Bytes(128, {{0, 0x12345678}, {1, 124}, {28, 0x200}}), 1},       // not "DDS "
        {Bytes(128, {{0, dds}, {1, 100}, {28, 0x200}}), 1},              // header size not 124
        {Bytes(128, {{0, dds}, {1, 124}, {28, 0x200 | 0x200000}}), 3},   // cube wins
        {Bytes(128, {{0, dds}, {1, 124}, {28, 0x200000}}), 2},
        {Bytes(128, {{0, dds}, {1, 124}}), 1},
        {Bytes(8, {{0, dds}, {1, 124}}), 1},  // too short for a whole header
        {Bytes(0, {}), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDdsTextureType(c.file), c.type) << c.file.GetSize();
    }
    // A default-constructed buffer gives the same answer as one of size zero.
    EXPECT_EQ(GetDdsTextureType(poly::PolyBuf()), 1);
}

class ScreenSpace : public enginetest::ConsoleFixture {};

TEST_F(ScreenSpace, ProjectToScreenAndTheHelpers) {
    WindowModeSwitcher window;
    renderer->Init(window, VideoMode(800, 600, 1, 1, 0, true, 51, 60));
    Camera camera;
    // The point (2, 1, 0.5) becomes (1, 0.5, 0.5) with W = 2.
    camera.ViewProjection = math::mat4x4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    renderer->SetCamera(&camera);
    math::vec3 point(2.0f, 1.0f, 0.5f);
    renderer->ProjectToScreen(point);
    // X/W = 0.5, Y/W = 0.25, Z/W = 0.25.
    EXPECT_FLOAT_EQ(point.x, 600.0f);
    // The range -1 to 1 is mapped onto the 800 x 600 mode with Y turned downwards: (1 + 0.5) * 400
    // = 600 and (1 - 0.25) * 300 = 225. Depth is only divided by W.
    EXPECT_FLOAT_EQ(point.y, 225.0f);
    EXPECT_FLOAT_EQ(point.z, 0.25f);

    float uv[4];
    // Each edge is moved by half a texel before dividing by the texture size: 0.5 / 64 = 0.0078125
    // and 64.5 / 64 = 1.0078125. The sizes are powers of two, so the results are exact and can be
    // compared without a tolerance.
    TexelRectToUV(uv, 0, 0, 64, 32, 64, 32);
    EXPECT_EQ(uv[0], 0.0078125f);
    EXPECT_EQ(uv[1], 0.015625f);
    EXPECT_EQ(uv[2], 1.0078125f);
    EXPECT_EQ(uv[3], 1.015625f);

    // The helper sets what GetTLParams answers under the looked-up index.
    struct Recording : ConsoleEffectImpl {
        using ConsoleEffectImpl::ConsoleEffectImpl;
        void SetVector(int index, const math::vec4& v) override {
            lastIndex = index;
            last = v;
        }
        // Starts at a value that the check below cannot accept, so the test fails if SetVector is
        // never called.
        int lastIndex = -1;
        math::vec4 last;
    };
    common::counted_ptr<Recording> effect(new Recording(renderer->GetEffectRegistry()));
    TLHelper helper;
    // Binding comes first, since it looks up the index that SetParameters then writes to.
    helper.BindParameters(effect);
    helper.SetParameters(effect);
    EXPECT_EQ(effect->lastIndex, 1);
    EXPECT_EQ(effect->last, renderer->GetTLParams());
}

}  // namespace
