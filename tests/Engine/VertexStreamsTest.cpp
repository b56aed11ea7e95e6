// Vertex declarations and pooled instance streams on the headless device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "D3D9Fixture.h"
#include "Engine/VertexDeclaration.h"
#include "Engine/d3dRenderer/d3dInstStream.h"
#include "Engine/d3dRenderer/d3dVertexDeclaration.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using d3d9test::D3D9Test;
using render::d3dRender::d3dInstanceStream;
using render::d3dRender::d3dVertexDeclaration;
using render::d3dRender::InstanceStreamPool;

using VertexStreamsTest = D3D9Test;

// Reads a declaration back from the device in two calls: the first, without a buffer, yields the
// count, and the second fills a vector of that size. The count includes the end marker. The
// descriptor must have been through Create successfully, because the API pointer is used without a
// check.
std::vector<D3DVERTEXELEMENT9> ElementsOf(const render::VertexDeclaration& descriptor) {
    IDirect3DVertexDeclaration9* api = d3dVertexDeclaration::ApiDeclaration(&descriptor);
    UINT count = 0;
    EXPECT_EQ(api->GetDeclaration(nullptr, &count), D3D_OK);
    std::vector<D3DVERTEXELEMENT9> elements(count);
    EXPECT_EQ(api->GetDeclaration(elements.data(), &count), D3D_OK);
    return elements;
}

TEST_F(VertexStreamsTest, DeclarationsMapEveryTypeAndUsageToTheApi) {
    struct Row {
        std::int32_t type, usage, index;
        BYTE apiType, apiUsage;
    };
    // Usage 10 is a second texture coordinate: a texcoord element like 7.
    const Row rows[] = {
        {render::DeclFloat3, render::UsagePosition, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION},
        {render::DeclFloat3, render::UsageNormal, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL},
        {render::DeclFloat4, render::UsageBlendWeight, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT},
        {render::DeclUByte4, render::UsageBlendIndices, 0, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES},
        {render::DeclFloat1, render::UsagePSize, 0, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE},
        {render::DeclColor, render::UsageColor, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR},
        {render::DeclFloat2, render::UsageTexCoord, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD},
        {render::DeclFloat4, render::UsageTexCoord2, 1, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD},
        {render::DeclFloat3, render::UsageTangent, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT},
    };
    render::VertexDeclaration descriptor;
    std::int32_t offset = 0;
    for (const Row& r : rows) {
        // The second texture coordinate goes to stream 1 and the rest to stream 0, so a mapping
        // that ignores the stream is noticed. Offsets simply advance by 4, whatever the size of
        // the element; they only need to differ so that the check can tell them apart.
        descriptor.Elements.emplace_back(r.usage == render::UsageTexCoord2 ? 1 : 0, offset, r.type, r.usage, r.index);
        offset += 4;
    }
    d3dVertexDeclaration::Create(device, descriptor);
    ASSERT_NE(descriptor.Handle, nullptr);
    const std::vector<D3DVERTEXELEMENT9> elements = ElementsOf(descriptor);
    // One more than the rows, for the end marker that Create appends.
    ASSERT_EQ(elements.size(), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].Stream, rows[i].usage == render::UsageTexCoord2 ? 1 : 0);
        EXPECT_EQ(elements[i].Offset, 4 * i);
        EXPECT_EQ(elements[i].Type, rows[i].apiType);
        EXPECT_EQ(elements[i].Method, D3DDECLMETHOD_DEFAULT);
        EXPECT_EQ(elements[i].Usage, rows[i].apiUsage);
        EXPECT_EQ(elements[i].UsageIndex, rows[i].index);
    }
    EXPECT_EQ(elements.back().Stream, 0xFF);
    EXPECT_EQ(elements.back().Type, D3DDECLTYPE_UNUSED);

    // Release drops the device object and clears the handle but keeps the element list. Asking for
    // the API declaration of a released descriptor, or of a null one, gives null.
    d3dVertexDeclaration::Release(descriptor);
    EXPECT_EQ(descriptor.Handle, nullptr);
    EXPECT_EQ(descriptor.Elements.size(), std::size(rows));
    EXPECT_EQ(d3dVertexDeclaration::ApiDeclaration(&descriptor), nullptr);
    EXPECT_EQ(d3dVertexDeclaration::ApiDeclaration(nullptr), nullptr);
}

// With no elements at all, Create still has to pass a terminated list to the device.
TEST_F(VertexStreamsTest, AnEmptyDeclarationHoldsOnlyTheEndMarker) {
    render::VertexDeclaration descriptor;
    d3dVertexDeclaration::Create(device, descriptor);
    const std::vector<D3DVERTEXELEMENT9> elements = ElementsOf(descriptor);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Stream, 0xFF);
    d3dVertexDeclaration::Release(descriptor);
}

TEST_F(VertexStreamsTest, ARefusedDeclarationIsTracedAndLeavesAnEmptyHolder) {
    std::wstring traced;
    win32::SetDebugOutputSink([&](const std::wstring& text) { traced += text; });
    render::VertexDeclaration descriptor;
    // Two positions: the device refuses the declaration.
    descriptor.Elements.emplace_back(0, 0, render::DeclFloat3, render::UsagePosition, 0);
    descriptor.Elements.emplace_back(0, 12, render::DeclFloat3, render::UsagePosition, 0);
    d3dVertexDeclaration::Create(device, descriptor);
    win32::SetDebugOutputSink({});
    ASSERT_NE(descriptor.Handle, nullptr);
    // A refusal does not throw. The descriptor gets a handle whose Declaration is null, so code
    // that only tests the handle cannot tell success from failure; the one other sign is the
    // traced line. The handle still has to be released.
    EXPECT_EQ(descriptor.Handle->Declaration, nullptr);
    EXPECT_EQ(traced, L"Failed to create declaration (8876086c)\n");
    d3dVertexDeclaration::Release(descriptor);
}

TEST(VertexElementTest, TypesAndUsagesWithoutAnApiFormAreRefused) {
    // The constructor itself checks type and usage, so a bad element never gets into a descriptor.
    // Type 6 and -1 are refused, as is usage 11, one past the second texture coordinate.
    EXPECT_THROW(render::VertexElement(0, 0, 6, render::UsagePosition, 0), common::failure);
    EXPECT_THROW(render::VertexElement(0, 0, -1, render::UsagePosition, 0), common::failure);
    EXPECT_THROW(render::VertexElement(0, 0, render::DeclFloat3, 11, 0), common::failure);
    EXPECT_NO_THROW(render::VertexElement(0, 0, render::DeclUByte4, render::UsageTexCoord2, 0));
}

TEST_F(VertexStreamsTest, StreamsFitRecordsThatEndBeforeTheirLastByte) {
    InstanceStreamPool pool;
    // Exactly two records of 84 bytes, which makes the strict limit visible: a record fits only if
    // offset + size is less than the stream's size. After the first record, 84 + 84 = 168 is
    // refused and 84 + 83 = 167 is accepted.
    d3dInstanceStream* small = pool.Acquire(device, 168);
    d3dInstanceStream* large = pool.Acquire(device, 10000);
    EXPECT_EQ(small->GetOffset(), 0);
    // Locking comes before allocating; Allocate then returns the offset at which the record starts
    // and moves the cursor past it.
    ASSERT_NE(small->Lock(), nullptr);
    EXPECT_TRUE(small->CanFit(84));
    EXPECT_EQ(small->Allocate(84), 0);
    EXPECT_FALSE(small->CanFit(84));  // would end exactly at byte 168
    EXPECT_TRUE(small->CanFit(83));

    std::uint8_t* const base = large->Lock();
    int records = 0;
    // The 119th record still fits, as 118 * 84 + 84 = 9996 is below 10000. The next one would end
    // at 10080, so the loop stops with 4 bytes left over.
    while (large->CanFit(84)) {
        EXPECT_EQ(large->Lock(), base + 84 * records);  // a locked stream hands out its cursor
        EXPECT_EQ(large->Allocate(84), 84 * records);
        ++records;
    }
    EXPECT_EQ(records, 119);
    EXPECT_EQ(large->GetOffset(), 9996);
    // Unlocking also rewinds the cursor, so the next lock fills the stream from the start again.
    large->Unlock();
    EXPECT_FALSE(large->IsLocked());
    EXPECT_EQ(large->GetOffset(), 0);
}

TEST_F(VertexStreamsTest, ThePoolReusesFreeStreamsOfExactlyTheSameSize) {
    InstanceStreamPool pool;
    d3dInstanceStream* a = pool.Acquire(device, 10000);
    // The stream is released while locked and partly filled, to show that the pool does the
    // unlocking and the caller need not.
    a->Lock();
    a->Allocate(84);
    pool.Release(a);
    EXPECT_FALSE(a->IsLocked());  // released streams are unlocked
    pool.Release(a);              // twice: still free
    EXPECT_FALSE(pool.IsHandedOut(a));

    // One byte more than the free stream gives a new stream: sizes are matched exactly.
    d3dInstanceStream* other = pool.Acquire(device, 10001);
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.Acquire(device, 10000), a);
    EXPECT_TRUE(pool.IsHandedOut(a));
    EXPECT_NE(pool.Acquire(device, 10000), a);  // a is handed out
    // The three are a, the 10001-byte stream and the second one of 10000 bytes. Releasing a stream
    // did not remove it from the count.
    EXPECT_EQ(pool.GetCount(), 3u);

    // Built outside the pool and without a buffer, so the pool must recognise its own streams by
    // address before it touches them.
    d3dInstanceStream stranger(84);
    pool.Release(&stranger);  // not the pool's: ignored
    EXPECT_EQ(pool.GetCount(), 3u);
}

TEST_F(VertexStreamsTest, StreamsKeepTheirIdentityAcrossADeviceReset) {
    InstanceStreamPool pool;
    d3dInstanceStream* stream = pool.Acquire(device, 10000);
    // The loss strikes a stream that is handed out, locked and partly filled, the hardest state to
    // recover from.
    stream->Lock();
    stream->Allocate(84);
    test::ReportLossAtNextTest(device);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);

    // The buffers are dropped but the stream objects stay, so pointers held by callers remain
    // valid. Until the reset, such a stream has no buffer and Lock throws instead of returning
    // null.
    pool.OnDeviceLost();
    EXPECT_EQ(stream->GetBuffer(), nullptr);
    EXPECT_FALSE(stream->IsLocked());
    EXPECT_THROW(stream->Lock(), common::failure);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(device->Reset(&p), D3D_OK);  // possible only once the default-pool buffers are gone

    // Each step depends on the one before: buffers gone, device reset, buffers created again. The
    // stream comes back unlocked and still handed out to its holder, with a new buffer that has to
    // be filled again.
    pool.OnDeviceReset(device);
    EXPECT_NE(stream->GetBuffer(), nullptr);
    EXPECT_FALSE(stream->IsLocked());
    EXPECT_TRUE(pool.IsHandedOut(stream));
    EXPECT_NE(stream->Lock(), nullptr);
}

TEST_F(VertexStreamsTest, ABufferTheDeviceRefusesFailsTheAcquire) {
    InstanceStreamPool pool;
    test::ReportLossAtNextTest(device);
    ASSERT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);  // no default-pool buffers now
    try {
        pool.Acquire(device, 10000);
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/Engine/d3dInstStream(21): Can't create instance stream");
    }
    // The failed stream must not stay in the pool, where a later Acquire of the same size could
    // pick it up without a buffer.
    EXPECT_EQ(pool.GetCount(), 0u);
}

}  // namespace
