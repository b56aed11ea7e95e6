/*
 * Turns effect source into a live effect: the preprocessor expands macros and includes, the parser
 * reads the result, and the effect object then compiles its shaders. One diagnostics object runs
 * through all three stages, and its text goes back to the caller on success as well as on failure.
 * Exceptions from the stages end here as result codes.
 */
#include "Platform/d3d9/d3dx/D3DXEffect.h"

#include <cstring>
#include <new>
#include <string>

#include "Platform/d3d9/d3dx/Effect.h"
#include "Platform/d3d9/d3dx/EffectParser.h"
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"

namespace d3d9 {

namespace {

// #include through the caller's ID3DXInclude.
class IncludeAdapter final : public d3dx::IncludeSource {
public:
    explicit IncludeAdapter(ID3DXInclude* include) : m_include(include) {}

    bool Open(bool system, const std::string& name, const void* parentData, const void*& data,
              std::size_t& size) override {
        const void* bytes = nullptr;
        UINT length = 0;
        if (FAILED(m_include->Open(system ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), parentData,
                                   &bytes, &length)))
            return false;
        data = bytes;
        size = length;
        return true;
    }
    void Close(const void* data) override { m_include->Close(data); }

private:
    ID3DXInclude* m_include;
};

// Leaves the output null when there is nothing to report, so callers must test the pointer before
// reading the text.
HRESULT TextBuffer(const std::string& text, ID3DXBuffer** buffer) {
    if (!buffer) return S_OK;
    *buffer = nullptr;
    if (text.empty()) return S_OK;
    // D3DX buffers of text end with a zero byte.
    const HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), buffer);
    if (SUCCEEDED(hr)) std::memcpy((*buffer)->GetBufferPointer(), text.c_str(), text.size() + 1);
    return hr;
}

}  // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* sourceData, UINT sourceDataLength,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD, ID3DXEffectPool* pool,
                         ID3DXEffect** effect, ID3DXBuffer** errors) {
    if (errors) *errors = nullptr;
    if (effect) *effect = nullptr;
    // A null source is accepted only with length 0, and it then compiles as empty text.
    if (!device || !effect || (!sourceData && sourceDataLength != 0)) return D3DERR_INVALIDCALL;
    if (pool) return E_NOTIMPL;

    // Declared outside the try block so that the messages survive an exception and can still be
    // returned.
    d3dx::EffectDiagnostics diagnostics;
    d3dx::Effect* made = nullptr;
    HRESULT result = E_FAIL;
    try {
        IncludeAdapter includes(include);
        d3dx::EffectPreprocessor preprocessor(diagnostics, include ? &includes : nullptr);
        for (const D3DXMACRO* m = defines; m && m->Name; ++m)
            preprocessor.Define(m->Name, m->Definition ? m->Definition : "");
        const d3dx::PreprocessedSource source = preprocessor.Run(
            std::string_view(static_cast<const char*>(sourceData), sourceData ? sourceDataLength : 0));
        made = new d3dx::Effect(device, d3dx::EffectParser(source, diagnostics).Parse());
        // Ownership passes to the caller only after the shaders compile; clearing made keeps the
        // Release below from destroying the returned effect.
        if (made->CompileShaders(diagnostics)) {
            *effect = made;
            made = nullptr;
            result = D3D_OK;
        }
    } catch (const d3dx::EffectCompileError&) {
        // The diagnostics hold the message.
    } catch (const std::bad_alloc&) {
        diagnostics.Note("out of memory while compiling the effect");
        result = E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        diagnostics.Note(std::string("effect compiler failure: ") + e.what());
    }
    // Reached with an object when shader compilation failed or threw.
    if (made) made->Release();
    TextBuffer(diagnostics.Text(), errors);
    return result;
}

}  // namespace d3d9
