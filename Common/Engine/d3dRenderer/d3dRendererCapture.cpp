// Capture targets, screenshots, screenshot views and read-back of the Direct3D renderer.

#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

void d3dRenderer::SaveScreenShot(const std::wstring& file, int format, poly::PolyContext folder) {
    Renderer::SaveScreenShot(file, format, std::move(folder));
}

LockedLevel& d3dRenderer::LockARGB(LockedLevel& out, TexturePtr texture, const Rect* source, int& width, int& height,
                                   int fit, const TextureLayer& layer) {
    return Renderer::LockARGB(out, std::move(texture), source, width, height, fit, layer);
}

void d3dRenderer::DumpTexture(TexturePtr texture) { Renderer::DumpTexture(std::move(texture)); }

TexturePtr d3dRenderer::CopyTextureToSystem(const std::vector<TexturePtr>& textures, const TextureDesc& description) {
    return Renderer::CopyTextureToSystem(textures, description);
}

void d3dRenderer::CreateCaptureTarget(const VideoMode& mode) { Renderer::CreateCaptureTarget(mode); }

void d3dRenderer::ReleaseCaptureTarget() { Renderer::ReleaseCaptureTarget(); }

void d3dRenderer::CaptureFrame(bool on) { Renderer::CaptureFrame(on); }

void d3dRenderer::EndCapture(bool on) { Renderer::EndCapture(on); }

void d3dRenderer::SaveCaptureTarget(bool fromCapture, const std::wstring& file, int format, poly::PolyContext folder) {
    Renderer::SaveCaptureTarget(fromCapture, file, format, std::move(folder));
}

int d3dRenderer::CreateScreenShotView(WindowModeSwitcher& window, const VideoMode& mode) {
    return Renderer::CreateScreenShotView(window, mode);
}

void d3dRenderer::GetRenderTargetData(TexturePtr texture) { Renderer::GetRenderTargetData(std::move(texture)); }

d3d9::IDirect3DSurface9* d3dRenderer::LoadSurface(const std::wstring&, poly::PolyContext) { return nullptr; }

}  // namespace render::d3dRender
