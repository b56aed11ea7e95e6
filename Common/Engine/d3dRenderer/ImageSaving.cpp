#include "Engine/d3dRenderer/ImageSaving.h"

#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Trace.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

struct SavingTexts {
    const wchar_t* encoderTrace;
    const wchar_t* encoderLog;
    const wchar_t* fileTrace;
};

void Write(HRESULT encoded, ID3DXBuffer* buffer, const std::wstring& path, poly::PolyContext& context,
           const SavingTexts& texts) {
    if (FAILED(encoded) || !buffer) {
        debug::trace(texts.encoderTrace) % DWORD(encoded);
        debug::WriteLogLine(texts.encoderLog);
        return;
    }
    try {
        poly::PolyStream stream = context.OpenStream(poly::PolyPath(path), poly::PolyStreamDefs::OpenWrite);
        stream.Write(buffer->GetBufferPointer(), buffer->GetBufferSize());
    } catch (const common::io_error& error) {
        debug::trace(texts.fileTrace) % error.GetMessage();
        debug::WriteLogLine(error.GetMessage());
    }
}

}  // namespace

void SaveSurface(IDirect3DSurface9* surface, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context) {
    ComPtr<ID3DXBuffer> buffer;
    const HRESULT encoded =
        D3DXSaveSurfaceToFileInMemory(buffer.Put(), ToD3DXImageFormat(imageFormat), surface, nullptr, nullptr);
    Write(encoded, buffer.Get(), path, context,
          {L"Saving Surface Failed (ErrorCode=%X)\n", L"Saving Surface Failed", L"Saving surface failed (%s)\n"});
}

void SaveTexture(IDirect3DBaseTexture9* texture, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context) {
    ComPtr<ID3DXBuffer> buffer;
    const HRESULT encoded =
        D3DXSaveTextureToFileInMemory(buffer.Put(), ToD3DXImageFormat(imageFormat), texture, nullptr);
    Write(encoded, buffer.Get(), path, context,
          {L"Saving Texture Failed (ErrorCode=%X)\n", L"Saving Texture Failed", L"Saving Texture failed (%s)\n"});
}

}  // namespace render::d3dRender
