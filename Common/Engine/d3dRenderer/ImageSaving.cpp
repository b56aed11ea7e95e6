/*
 * Encodes a surface or texture into a memory buffer with D3DX, then writes that buffer to a file.
 * SaveSurface and SaveTexture each supply an encoding step and their message texts to the shared
 * Save. It reports an encoder failure or an io_error and returns, and it touches the file system
 * only after encoding has succeeded.
 */
#include "Engine/d3dRenderer/ImageSaving.h"

#include <cstdint>
#include <memory>

#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Trace.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

namespace {

// The first text takes the HRESULT through %X and the last an error message through %s; the log
// text is written as it stands.
struct SaveTexts {
    const wchar_t* encoderTrace;
    const wchar_t* encoderLog;
    const wchar_t* fileTrace;
};

// Written beside the target and renamed over it once complete, so that a failed save leaves an
// older file of that name as it was.
void WriteReplacing(const poly::PolyContext& context, const std::wstring& path, const void* bytes,
                    std::size_t size) {
    const poly::PolyPath target(path);
    poly::PolyPath temporary = target.Head();
    // The temporary sits in the target's own folder: "a.bmp" is written as ".a.bmp.tmp".
    temporary.Append(L"." + target.Last() + L".tmp");
    try {
        const poly::PolyStream stream = context.OpenStream(temporary, poly::PolyStreamDefs::OpenWrite);
        // A short write is raised as an error inside the try block, so it takes the same clean-up
        // path as a failed open. The message names the target, the file the caller asked for.
        if (stream.Write(bytes, size) != size)
            throw common::read_write_error(context.GetFilePath(target), 0);
    } catch (const common::io_error&) {
        // A failure to delete is swallowed so that the rethrow below still passes on the original
        // error.
        try {
            context.DeleteFile(temporary);
        } catch (const common::io_error&) {
        }
        throw;
    }
    // Reached only after a full write, and after the stream has gone out of scope with the try
    // block.
    context.ReplaceFile(temporary, target);
}

template <class Encode>
void Save(Encode encode, const std::wstring& path, const poly::PolyContext& context, const SaveTexts& texts) {
    d3d9::ID3DXBuffer* encoded = nullptr;
    const d3d9::HRESULT result = encode(&encoded);
    // Takes ownership before the result is checked, so the buffer is released on both paths.
    // unique_ptr skips the deleter for a null pointer, which covers an encoder that produced
    // nothing.
    const std::unique_ptr<d3d9::ID3DXBuffer, decltype([](d3d9::ID3DXBuffer* b) { b->Release(); })> buffer(encoded);
    if (d3d9::FAILED(result)) {
        debug::trace(texts.encoderTrace) % static_cast<std::uint32_t>(result);
        debug::WriteLogLine(texts.encoderLog);
        return;
    }
    try {
        WriteReplacing(context, path, buffer->GetBufferPointer(), buffer->GetBufferSize());
    } catch (const common::io_error& e) {
        debug::trace(texts.fileTrace) % e.GetMessage();
        debug::WriteLogLine(e.GetMessage());
    }
}

}  // namespace

void SaveSurface(d3d9::IDirect3DSurface9* surface, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context) {
    const auto encode = [&](d3d9::ID3DXBuffer** buffer) {
        // The null arguments mean no palette and no sub-rectangle: the whole surface is encoded.
        return d3d9::D3DXSaveSurfaceToFileInMemory(buffer, ToD3DXImageFormat(imageFormat), surface, nullptr,
                                                   nullptr);
    };
    Save(encode, path, context,
         {L"Saving Surface Failed (ErrorCode=%X)\n", L"Saving Surface Failed", L"Saving surface failed (%s)\n"});
}

void SaveTexture(d3d9::IDirect3DBaseTexture9* texture, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context) {
    const auto encode = [&](d3d9::ID3DXBuffer** buffer) {
        return d3d9::D3DXSaveTextureToFileInMemory(buffer, ToD3DXImageFormat(imageFormat), texture, nullptr);
    };
    Save(encode, path, context,
         {L"Saving Texture Failed (ErrorCode=%X)\n", L"Saving Texture Failed", L"Saving Texture failed (%s)\n"});
}

}  // namespace render::d3dRender
