/*
 * Supplies the device-independent half of the renderer, which a device renderer derives from and
 * overrides. Operations that need a device either do nothing, return a neutral value or throw a
 * wide text, while the services built on shared state work here directly. Mesh draws pass from
 * DrawMesh through QueueMesh to the installed queue; text calls go to a font of the cache; macro
 * changes end in the virtual UpdateEffectMacros. Pixel read-backs are wrapped in an owner that
 * returns its memory to the renderer, so that renderer must outlive it.
 */
#include "Engine/Renderer.h"

#include <algorithm>

#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/Camera.h"
#include "Engine/ColoringEffect.h"
#include "Engine/EffectInstance.h"
#include "Engine/KeptTextures.h"
#include "Engine/Light.h"
#include "Engine/RegisteredEffect.h"

namespace render {

Renderer* g_renderer = nullptr;

namespace {

// The texts of the operations that need a device.
[[noreturn]] void NeedsApi() {
    // The thrown object is a const wchar_t*, so a handler for std::exception does not catch it.
    // Because the helper is noreturn, callers with a return type need no return statement after
    // it.
    throw L"Realized in API Dependent";
}
[[noreturn]] void NeedsApiLower() {
    throw L"Realized in API dependent";
}

// Indexed by GraphDetail, so the order must stay low, normal, high (0, 1, 2).
const wchar_t* const kDetailMacros[] = {L"GRAPH_DETAIL_LOW", L"GRAPH_DETAIL_NORMAL",
                                        L"GRAPH_DETAIL_HIGH"};

}  // namespace

Renderer::Renderer() : m_registry(new ResourceRegistry()) {
    // The list starts with the macro that matches the initial m_graphDetail. SetGraphDetail relies
    // on this pairing when it looks up the entry to remove.
    m_macros.emplace_back(kDetailMacros[DetailNormal], std::wstring());
}

Renderer::~Renderer() {
    // Runs in the destructor body, while the registry, fonts and other members still exist; they
    // are destroyed after the body ends.
    ReleaseKeptTextures(this);
    // Effects that outlive the renderer must find the registry detached, not freed.
    m_registry->Detach();
}

void Renderer::InitWithDeviceWindow(WindowModeSwitcher&, const VideoMode&, WindowModeSwitcher&) {}

void Renderer::Init(WindowModeSwitcher&, const VideoMode&) {}

int Renderer::CreateView(WindowModeSwitcher&, const VideoMode&) {
    // View 0 is also the initial value of m_mainView and m_activeView, so callers get a consistent
    // id without a device.
    return 0;
}

int Renderer::SetActiveView(int, bool) {
    return 0;
}

void Renderer::SaveScreenShot(const std::wstring&, int, poly::PolyContext) {}

RenderMeshPtr Renderer::CreateRenderMesh(MeshOwnerProxy*) {
    NeedsApiLower();
}

void Renderer::DrawMesh(MeshPtr mesh, EffectInstance* instance) {
    if (mesh) {
        // The reference is taken before the pointer is moved away. The subset is handed on by
        // address, and the moved MeshPtr keeps its holder alive as a by-value parameter during the
        // queue call.
        const geometry::MeshSubset& subset = mesh->GetSubset();
        QueueMesh(std::move(mesh), &subset, instance);
    }
}

void Renderer::QueueMesh(MeshPtr mesh, const geometry::MeshSubset* subset,
                         EffectInstance* instance) {
    // A draw that fails one of these tests is dropped silently. m_queue stays null until a derived
    // class calls SetMeshRenderQueue, so without a queue this does nothing. The null tests come
    // first because the later ones dereference both pointers.
    if (mesh && subset && m_queue && mesh->GetVertexCount() > 0 && subset->PrimitiveCount > 0) {
        m_queue->Add(std::move(mesh), *subset, instance);
    }
}

TextureImplPtr Renderer::CreateTexture(const TextureDesc&, TextureDataPtr) {
    NeedsApi();
}

TextureImplPtr Renderer::LoadTexture(const std::wstring&, TextureDataPtr, poly::PolyContext) {
    NeedsApi();
}

bool Renderer::Reserved41(int) { NeedsApi(); }
bool Renderer::Reserved42(int) { NeedsApi(); }
bool Renderer::Reserved43(int) { NeedsApi(); }
bool Renderer::Reserved44(int) { NeedsApi(); }
bool Renderer::IsFormatSupported(FormatId) { NeedsApi(); }
bool Renderer::IsTextureFormatSupported(FormatId) { NeedsApi(); }
void Renderer::DumpTexture(TexturePtr) { NeedsApi(); }

LockedLevel& Renderer::LockARGB(LockedLevel&, TexturePtr, const Rect*, int&, int&, int,
                                const TextureLayer&) {
    NeedsApiLower();
}

TexturePtr Renderer::CopyTextureToSystem(const std::vector<TexturePtr>&, const TextureDesc&) {
    NeedsApiLower();
}

void Renderer::BeginShadowMap(TexturePtr) {
    throw L"Begin ShadowMap : Realized in API Dependent";
}

void Renderer::EndShadowMap() {
    throw L"End ShadowMap : Realized in API Dependent";
}

void Renderer::SetRenderTarget(TexturePtr, const TextureLayer&) {
    throw L"SetRenderTarget : Realized in API Dependent";
}

void Renderer::RestoreRenderTarget() {
    throw L"RestoreRenderTarget : Realized in API Dependent";
}

void Renderer::SaveCaptureTarget(bool, const std::wstring&, int, poly::PolyContext) {}

int Renderer::CreateScreenShotView(WindowModeSwitcher&, const VideoMode&) {
    throw L"CreateScreenShotView : Realized in API Dependent";
}

void Renderer::StoreValuePair(int first, int second) {
    m_storedPair = {first, second};
}

void Renderer::AuxDrawMesh(geometry::Mesh&) {
    throw L"AuxDrawMesh : Realized in API Dependent";
}

void Renderer::GetRenderTargetData(TexturePtr) {
    throw L"GetRenderTargetData : Realized in API dependent";
}

math::vec4 Renderer::GetTLParams() const {
    throw L"GetTLParams: Realized in API Dependent";
}

EffectImplPtr Renderer::LoadEffectImpl(const std::wstring&) {
    throw L"LoadEffectImpl: Calling a function of Basic Renderer";
}

void Renderer::SetEffectMacro(const std::wstring& name, const std::wstring& value) {
    if (name.empty()) {
        return;
    }
    // The iterator is used at once, since appending to or erasing from the vector can invalidate
    // it.
    const auto found = FindEffectMacro(name);
    if (found == m_macros.end()) {
        m_macros.emplace_back(name, value);
    } else {
        found->second = value;
    }
    // Runs even when the value did not change, so each call with a non-empty name costs one
    // rebuild in renderers that override it.
    UpdateEffectMacros();
}

Renderer::EffectMacroList::iterator Renderer::FindEffectMacro(const std::wstring& name) {
    return std::find_if(m_macros.begin(), m_macros.end(),
                        [&name](const EffectMacro& macro) { return macro.first == name; });
}

void Renderer::SetGraphDetail(int level) {
    if (level == m_graphDetail || level < DetailLow || level > DetailHigh) {
        return;
    }
    // Going from level 1 to 2 erases GRAPH_DETAIL_NORMAL and appends GRAPH_DETAIL_HIGH with an
    // empty value, so the entry's position in the list can change. The lookup must precede the
    // assignment to m_graphDetail, or it would search for the new level's name. The erase itself
    // notifies nobody; the SetEffectMacro call below triggers the single update for both changes.
    const auto current = FindEffectMacro(kDetailMacros[m_graphDetail]);
    if (current != m_macros.end()) {
        m_macros.erase(current);
    }
    m_graphDetail = level;
    SetEffectMacro(kDetailMacros[level], std::wstring());
}

void Renderer::AddScreenLogLine(const std::wstring& text) {
    // Lines are added whether or not the screen log is enabled; the flag is not consulted here.
    m_screenLog.AddLine(text, ScreenLog::ChannelNormal);
}

void Renderer::AddScreenLogWarning(const std::wstring& text) {
    m_screenLog.AddLine(text, ScreenLog::ChannelWarning);
}

void Renderer::AddScreenLogError(const std::wstring& text) {
    m_screenLog.AddLine(text, ScreenLog::ChannelError);
}

void Renderer::AddScreenLogLineIn(const std::wstring& text, int channel) {
    m_screenLog.AddLine(text, channel);
}

void Renderer::SetScreenLogPlacement(int x, int y, float timeToLive) {
    m_screenLog.SetPlacement(x, y, timeToLive);
}

void Renderer::SetScreenLogColor(int channel, std::uint32_t argb) {
    m_screenLog.SetColor(channel, argb);
}

void Renderer::DrawText(const std::wstring& text, const std::wstring& font,
                        const math::vec3& position, std::uint32_t color) {
    if (!text.empty()) {
        m_fonts.GetFont(font).QueueText(text, position, color);
    }
}

void Renderer::DrawTextInRect(const std::wstring& text, const std::wstring& font,
                              const math::vec3& position, const Rect& clip, std::uint32_t color) {
    if (!text.empty()) {
        m_fonts.GetFont(font).QueueTextInRect(text, position, clip, color);
    }
}

void Renderer::DrawTextDefaultFontAt(const std::wstring& text, int x, int y, std::uint32_t color) {
    DrawText(text, L"Default", math::vec3(static_cast<float>(x), static_cast<float>(y), 0.0f),
             color);
}

void Renderer::DrawTextDefaultFont(const std::wstring& text, int x, int y, float z,
                                   std::uint32_t color) {
    DrawText(text, L"Default", math::vec3(static_cast<float>(x), static_cast<float>(y), z), color);
}

void Renderer::MeasureText(const std::wstring& text, const std::wstring& font, int& width,
                           int& height) {
    float extent[2];
    GetTextExtent(text, font, extent);
    // The casts cut off the fraction, so an extent of 12.9 gives 12. Use GetTextExtent where the
    // fraction matters.
    width = static_cast<int>(extent[0]);
    height = static_cast<int>(extent[1]);
}

void Renderer::MeasureTextDefault(const std::wstring& text, int& width, int& height) {
    MeasureText(text, L"Default", width, height);
}

void Renderer::GetTextExtent(const std::wstring& text, const std::wstring& font, float extent[2]) {
    m_fonts.GetFont(font).MeasureText(text, extent);
}

void Renderer::GetTextExtentDefault(const std::wstring& text, float extent[2]) {
    GetTextExtent(text, L"Default", extent);
}

std::wstring& Renderer::FitText(std::wstring& result, const std::wstring& text,
                                const std::wstring& font, int maxWidth, int* height,
                                wchar_t separator) {
    result = m_fonts.GetFont(font).FitText(text, maxWidth, height, separator);
    return result;
}

std::wstring& Renderer::WrapText(std::wstring& result, const std::wstring& text,
                                 const std::wstring& font, int maxWidth, wchar_t separator) {
    // The null height tells FitText that the caller does not want that result.
    return FitText(result, text, font, maxWidth, nullptr, separator);
}

void Renderer::ProjectToScreen(math::vec3& point) {
    if (!m_camera) {
        return;
    }
    // Works on a copy, because point is overwritten one component at a time below.
    math::vec4 p(point, 1.0f);
    p.Transform(m_camera->ViewProjection);
    const Viewport& viewport = GetViewport();
    const float width = static_cast<float>(static_cast<int>(viewport.Width));
    const float height = static_cast<float>(static_cast<int>(viewport.Height));
    // After division by w, x and y run from -1 to 1 across the view, and y is flipped because
    // screen rows grow downwards. With an 800 x 600 viewport, (0.5, 0.5) becomes x = 800 * 1.5 *
    // 0.5 = 600 and y = 0.5 * 600 * 0.5 = 150. The viewport's own offset is not added, and z keeps
    // the divided depth.
    point.x = width * (p.x / p.w + 1.0f) * 0.5f;
    point.y = (1.0f - p.y / p.w) * height * 0.5f;
    point.z = p.z / p.w;
}

common::counted_ptr<ColoringEffect> Renderer::GetColoringEffect() {
    return GetRegisteredEffect<ColoringEffect>(*this);
}

common::counted_ptr<VertexColoringEffect> Renderer::GetVertexColoringEffect() {
    return GetRegisteredEffect<VertexColoringEffect>(*this);
}

void Renderer::UnlockARGB(LockedLevel& record) {
    // The cast must match the element type of the array allocation behind Data. Clearing the
    // pointer makes a second call on the same record harmless, as delete[] accepts null.
    delete[] static_cast<std::uint32_t*>(record.Data);
    record.Data = nullptr;
}

ARGBPixels Renderer::LockARGB(TexturePtr texture, const Rect& texels) {
    ARGBPixels pixels;
    // Set before the read-back, so that if the virtual LockARGB throws, the destructor of pixels
    // still passes the record to UnlockARGB.
    pixels.m_renderer = this;
    int width = -1;
    int height = -1;
    constexpr int kKeepSize = 2;  // no fitting: the destination is the clamped source
    LockARGB(pixels.m_record, std::move(texture), &texels, width, height, kKeepSize, TextureLayer());
    return pixels;
}

ARGBPixels::ARGBPixels(ARGBPixels&& other) noexcept
    : m_renderer(std::exchange(other.m_renderer, nullptr)), m_record(other.m_record) {
    // The source has already lost its renderer, so its destructor frees nothing; clearing Data
    // leaves a single owner of the pixels.
    other.m_record.Data = nullptr;
}

ARGBPixels::~ARGBPixels() {
    // Null for a default-constructed or moved-from object, which owns no pixels.
    if (m_renderer) {
        m_renderer->UnlockARGB(m_record);
    }
}

void Renderer::DrawCurrentSoftwareCursor(float x, float y, float time) {
    DrawSoftwareCursor(m_systemCursor.GetCurrentId(), x, y, time);
}

void LeaveFullscreen() {
    // The base class reports windowed by default, so a renderer that overrides neither call is
    // left alone.
    if (g_renderer && !g_renderer->IsWindowed()) {
        g_renderer->ToggleWindowed();
    }
}

int GetDdsTextureType(const poly::PolyBuf& file) {
    constexpr std::size_t kHeaderBytes = 128;
    if (!file || file.GetSize() < kHeaderBytes) {
        return TexturePlain;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.GetData());
    // Reads the 32-bit little-endian word at byte index * 4. Assembling it from bytes avoids any
    // dependence on the buffer's alignment or the host's byte order.
    auto word = [bytes](std::size_t index) {
        const unsigned char* p = bytes + index * 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    };
    // The first word is the text "DDS " (bytes 44 44 53 20), the second the header size of 124.
    // Together they make the 128 bytes checked above.
    if (word(0) != 0x20534444u || word(1) != 124) {
        return TexturePlain;
    }
    // Word 28 covers bytes 112 to 115, inside the checked header. The cube bit is tested first, so
    // it wins if both bits are set.
    const std::uint32_t caps2 = word(28);
    if (caps2 & 0x200u) {
        return TextureCube;
    }
    if (caps2 & 0x200000u) {
        return TextureVolume;
    }
    return TexturePlain;
}

}  // namespace render
