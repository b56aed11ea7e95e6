/*
 * Implements the Direct3D 9 device over one GL context: creation, teardown, loss and reset,
 * presentation, gamma and the hardware cursor. Create makes the context, then Init builds the GL
 * objects, the swap chain and the depth buffer before it sets default states and bindings. The
 * device remembers what it last applied to GL and marks differences in dirty masks, so code that
 * touches GL directly or deletes a GL object has to correct those records. Reset reuses the same
 * steps as Init, and the destructor undoes them while the context is still current.
 */
#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/d3d9/gl/Direct3D.h"
#include "Platform/win32/DebugOutput.h"
#include "Platform/win32/WindowHandle.h"

namespace d3d9::gl {

namespace {

void Trace(const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    win32::OutputDebugStringW((L"d3d9: " + wide + L"\n").c_str());
}

// Presents the back buffer through the gamma ramp: a triangle covering the window. The upper-left
// clip origin also flips the window, whose first row is its bottom one: texture row 0 (the top of
// the picture) lands on the window's top.
const char* const kGammaVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scale and offset hit texel centres of the 256-entry ramp: a channel of 0 samples at 0.5/256,
// the middle of entry 0, and a channel of 1 at 255.5/256, the middle of entry 255. Without them
// the ends would fall on the texture's edges.
const char* const kGammaFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D d3d9_Picture;
uniform sampler2D d3d9_Ramp;
layout(location = 0) out vec4 color;
void main() {
    vec4 c = texture(d3d9_Picture, uv);
    color = vec4(texture(d3d9_Ramp, vec2(c.r * 255.0 / 256.0 + 0.5 / 256.0, 0.5)).r,
                 texture(d3d9_Ramp, vec2(c.g * 255.0 / 256.0 + 0.5 / 256.0, 0.5)).g,
                 texture(d3d9_Ramp, vec2(c.b * 255.0 / 256.0 + 0.5 / 256.0, 0.5)).b, 1.0);
}
)";

// VHT_GL_DEBUG=1 sends GL's own error and performance reports to the debugger output.
void ReportGl(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*) {
    // Errors pass whatever their severity; other reports pass unless they are mere notifications.
    if (severity != GL_DEBUG_SEVERITY_NOTIFICATION || type == GL_DEBUG_TYPE_ERROR)
        Trace(std::string("GL: ") + message);
}

}  // namespace

HRESULT Device::Create(Direct3D& direct3D, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice9** device) {
    // Works on a copy, so the caller's parameters change only when creation succeeds.
    D3DPRESENT_PARAMETERS p = *parameters;
    if (!p.hDeviceWindow)
        p.hDeviceWindow = focusWindow;
    std::string error;
    SDL_Window* window = win32::GetSDLWindow(p.hDeviceWindow);
    // A window that SDL does not know gets a headless context, not an error; presenting then has
    // no window to draw to.
    std::unique_ptr<GlContext> context =
        window ? GlContext::CreateForWindow(window, &error) : GlContext::CreateHeadless(&error);
    if (!context) {
        Trace("no device: " + error);
        return D3DERR_NOTAVAILABLE;
    }
    Device* created = new Device(direct3D, focusWindow, behaviorFlags, std::move(context));
    if (!created->Init(p)) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *parameters = created->m_swapChain->Parameters();
    *device = created;
    return D3D_OK;
}

Device::Device(Direct3D& direct3D, HWND focusWindow, DWORD behaviorFlags, std::unique_ptr<GlContext> context)
    : m_direct3D(direct3D), m_context(std::move(context)) {
    // Keeps the Direct3D object alive for as long as the device; the destructor gives this
    // reference back last.
    m_direct3D.AddRef();
    m_creation = D3DDEVICE_CREATION_PARAMETERS{D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow, behaviorFlags};
    m_caps = BackEndCaps();
}

// The order matters: ResetStates reads the swap chain's parameters for the depth default, and
// ResetBindings binds the back buffer and the automatic depth buffer, so both must exist by then.
bool Device::Init(const D3DPRESENT_PARAMETERS& parameters) {
    CreateGlObjects();
    m_swapChain = new SwapChain(*this, parameters, true);
    if (!m_swapChain->Ok() || !MakeAutoDepth(m_swapChain->Parameters()))
        return false;
    // Only the immediate interval turns waiting off; every other value waits for one vertical
    // blank.
    m_context->SetSwapInterval(m_swapChain->Parameters().PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    ResetStates();
    ResetBindings();
    return true;
}

Device::~Device() {
    // Stops Release from deleting the device again if the count falls to zero once more during the
    // teardown.
    m_destroying = true;
    // The GL deletions below act on whichever context is current, so it has to be this one.
    m_context->MakeCurrent();
    // Bindings go first, so that the device no longer holds the objects it is about to give up.
    for (Stream& stream : m_streams)
        stream.buffer.Reset(nullptr);
    for (auto& target : m_renderTargets)
        target.Reset(nullptr);
    m_depthStencil.Reset(nullptr);
    for (auto& texture : m_textures)
        texture.Reset(nullptr);
    m_indices.Reset(nullptr);
    m_declaration.Reset(nullptr);
    m_vertexShader.Reset(nullptr);
    m_pixelShader.Reset(nullptr);
    // The device's own objects: none of them is still held outside, or the device would be too.
    for (auto& [fvf, declaration] : m_fvfDeclarations)
        declaration->ReleaseBindRef();
    m_fvfDeclarations.clear();
    if (m_autoDepth)
        m_autoDepth->ReleaseBindRef();
    if (m_swapChain)
        m_swapChain->ReleaseBindRef();
    // Whatever the application leaked must not keep GL names past the context.
    for (DeviceChild* child : m_children)
        child->OnDeviceDestroyed();
    m_programs.clear();
    DestroySdlCursor();
    DestroyGlObjects();
    // Comes after the last GL deletion, which needs the context.
    m_context.reset();
    m_direct3D.Release();
}

void Device::CreateGlObjects() {
    if (const char* debug = std::getenv("VHT_GL_DEBUG"); debug && *debug == '1') {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(ReportGl, nullptr);
    }
    // Gives GL Direct3D's clip space: origin at the upper left and depth from 0 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glCreateVertexArrays(1, &m_vao);
    // This vertex array stays bound, as does the framebuffer below; BlitToWindow has to bind the
    // framebuffer again after it has drawn to the window.
    glBindVertexArray(m_vao);
    glCreateFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glCreateSamplers(GLsizei(kSamplerStages), m_samplers);
    // Sampler objects stay on their units for the device's life, so filtering and addressing
    // belong to the stage, as in Direct3D, and not to the texture.
    for (UINT stage = 0; stage < kSamplerStages; ++stage)
        glBindSampler(stage, m_samplers[stage]);
    glCreateBuffers(1, &m_rasterUbo);
    glNamedBufferData(m_rasterUbo, sizeof(RasterBlock), nullptr, GL_DYNAMIC_DRAW);
    // Bound once to its fixed binding point; later updates need only write the buffer's contents.
    glBindBufferBase(GL_UNIFORM_BUFFER, kRasterBlockBinding, m_rasterUbo);
    glCreateBuffers(1, &m_fixedUbo);
    glNamedBufferData(m_fixedUbo, sizeof(FixedFunctionBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFixedFunctionBlockBinding, m_fixedUbo);
    // Only names here: these two get their storage elsewhere than in this function.
    glCreateBuffers(1, &m_upVertexBuffer);
    glCreateBuffers(1, &m_upIndexBuffer);
    // Inputs a vertex does not carry read as Direct3D's defaults: white diffuse, black specular.
    for (GLuint location = 0; location < 16; ++location)
        glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
    glVertexAttrib4f(5, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(6, 0.0f, 0.0f, 0.0f, 0.0f);
}

Program* Device::FixedProgram() {
    // Built by the first draw without shaders, not with the device: a program that draws only
    // through shaders never waits for it.
    if (!m_fixedProgram) {
        std::string log;
        // The object is stored before it is built, so a failed build is reported once and not
        // tried again; later calls return that same unbuilt program.
        m_fixedProgram = std::make_unique<Program>();
        if (m_fixedProgram->Build(FixedFunctionSource(GL_VERTEX_SHADER), FixedFunctionSource(GL_FRAGMENT_SHADER),
                                  &log)) {
            glProgramUniform1i(m_fixedProgram->Name(), glGetUniformLocation(m_fixedProgram->Name(), "d3d9_Texture0"),
                               0);
            glProgramUniform1i(m_fixedProgram->Name(), glGetUniformLocation(m_fixedProgram->Name(), "d3d9_Texture1"),
                               1);
        } else {
            Trace("fixed-function program: " + log);
        }
    }
    return m_fixedProgram.get();
}

// Runs from the destructor before the context goes. GL ignores the name 0 in these deletions, so
// objects that were never made do no harm.
void Device::DestroyGlObjects() {
    m_fixedProgram.reset();
    m_gammaProgram.reset();
    if (m_gammaTexture)
        glDeleteTextures(1, &m_gammaTexture);
    glDeleteBuffers(1, &m_upVertexBuffer);
    glDeleteBuffers(1, &m_upIndexBuffer);
    glDeleteBuffers(1, &m_rasterUbo);
    glDeleteBuffers(1, &m_fixedUbo);
    glDeleteSamplers(GLsizei(kSamplerStages), m_samplers);
    if (m_presentFbo)
        glDeleteFramebuffers(1, &m_presentFbo);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteVertexArrays(1, &m_vao);
    if (m_handedOver)
        glDeleteSync(m_handedOver);
}

// ---- IUnknown -------------------------------------------------------------------------------------

HRESULT Device::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DDevice9>(this, iid, {IID_IUnknown, IID_IDirect3DDevice9}, object);
}

ULONG Device::AddRef() { return ++m_refs; }

ULONG Device::Release() {
    // A surplus Release must not wrap the unsigned count to 4294967295.
    if (m_refs == 0)
        return 0;
    // Kept in a local because m_refs is gone once the device has deleted itself.
    ULONG left = --m_refs;
    if (left == 0 && !m_destroying)
        delete this;
    return left;
}

// ---- Children ---------------------------------------------------------------------------------------

void Device::ForgetGlTexture(GLuint name) {
    // GL may give a deleted name to a new texture. If the old name stayed in these records, the
    // new texture would look already bound or attached and the GL call would be skipped.
    if (name == 0)
        return;
    for (UINT stage = 0; stage < kSamplerStages; ++stage)
        if (m_appliedTextures[stage] == name) {
            m_appliedTextures[stage] = 0;
            // One bit per stage: stage 3 sets 1 << 3 = 8, and that stage is bound again.
            m_dirtyTextures |= 1u << stage;
        }
    for (Attachment& attachment : m_appliedColor)
        if (attachment.texture == name)
            attachment = Attachment{};
    if (m_appliedDepth.texture == name)
        m_appliedDepth = Attachment{};
    // BlitToWindow compares against this name to decide whether the back buffer must be attached.
    if (m_presentTexture == name)
        m_presentTexture = 0;
    m_dirty |= kDirtyFramebuffer;
}

// Called by the buffer's destructor while the name is still valid; clears the stream and index
// records that hold it, for the same reason as with textures.
void Device::ForgetBuffer(BufferBase* buffer) {
    GLuint name = buffer->Name();
    for (AppliedBinding& binding : m_appliedBindings)
        if (binding.buffer == name)
            binding = AppliedBinding{};
    if (m_appliedIndices == name)
        m_appliedIndices = 0;
    m_dirty |= kDirtyStreams;
}

// Programs are keyed by a pair of shader serials, so one shader may be part of several; each
// program with the serial in either half goes.
void Device::ForgetShader(std::uint64_t serial) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->first.first == serial || it->first.second == serial) {
            // Both shortcuts are cleared before the erase destroys the program: the name could
            // come back for another program, and the pointer would dangle.
            if (it->second->Name() == m_currentProgram)
                m_currentProgram = 0;
            if (it->second.get() == m_pairProgram)
                m_pairProgram = nullptr;
            // erase returns the next entry, which is why only the other branch advances the
            // iterator.
            it = m_programs.erase(it);
            m_dirty |= kDirtyDrawCheck;
        } else {
            ++it;
        }
    }
}

// ---- Device state ---------------------------------------------------------------------------------

HRESULT Device::GetDirect3D(IDirect3D9** direct3D) {
    if (!direct3D)
        return D3DERR_INVALIDCALL;
    *direct3D = &m_direct3D;
    // The caller receives a reference of its own and must release it.
    m_direct3D.AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = FilteredCaps();
    return D3D_OK;
}

// A fixed figure, 512 << 20 = 536870912 bytes, whatever the card has or the application has used.
UINT Device::GetAvailableTextureMem() { return 512u << 20; }

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    const D3DPRESENT_PARAMETERS& p = m_swapChain->Parameters();
    // A windowed device shows the desktop's mode; a full-screen one has the mode of its back
    // buffer.
    if (p.Windowed)
        return m_direct3D.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
    *mode = D3DDISPLAYMODE{p.BackBufferWidth, p.BackBufferHeight, p.FullScreen_RefreshRateInHz, p.BackBufferFormat};
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = m_creation;
    return D3D_OK;
}

// ---- Loss and reset -------------------------------------------------------------------------------

void Device::ReportLossAtNextTest(UINT lostReports) { m_lostReports = lostReports; }

// Makes the next `count` calls of Reset fail with `result`; each leaves the device waiting for
// another Reset.
void Device::FailNextResets(UINT count, HRESULT result) {
    m_failResets = count;
    m_failResetResult = result;
}

void Device::Lose(Coop state) {
    // Losing a working device loses the default-pool objects still held, for good.
    if (m_coop == Coop::Ok)
        for (DeviceChild* child : m_children)
            if (child->BlocksReset())
                child->MarkLost();
    m_coop = state;
    m_dirty |= kDirtyDrawCheck;
}

// Walks the application through a loss. After ReportLossAtNextTest(2), two calls return
// D3DERR_DEVICELOST and the third D3DERR_DEVICENOTRESET; that third call also moves the state to
// NotReset, without which Reset keeps refusing.
HRESULT Device::TestCooperativeLevel() {
    if (m_lostReports > 0) {
        --m_lostReports;
        Lose(Coop::Lost);
        return D3DERR_DEVICELOST;
    }
    if (m_coop != Coop::Ok) {
        m_coop = Coop::NotReset;
        return D3DERR_DEVICENOTRESET;
    }
    return D3D_OK;
}

// Checks first, then rebuilds the swap chain and depth buffer, then returns states and bindings to
// their defaults. The state becomes Ok only at the very end.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    if (m_coop == Coop::Lost || m_lostReports > 0)
        return D3DERR_DEVICELOST;
    // A failed reset leaves the device not reset, so the application can test and try again.
    auto fail = [this](HRESULT result) {
        Lose(Coop::NotReset);
        return result;
    };
    if (m_failResets > 0) {
        --m_failResets;
        return fail(m_failResetResult);
    }
    // Default-pool objects still held refuse the reset before anything has been changed; the
    // cooperative state stays as it was.
    for (DeviceChild* child : m_children)
        if (child->BlocksReset())
            return D3DERR_INVALIDCALL;
    m_context->MakeCurrent();
    // Bindings are reset twice. This call lets go of textures, buffers and shaders before the
    // rebuild; the one at the end binds the new back buffer and depth buffer and sets the viewport
    // to the new size.
    ResetBindings();
    D3DPRESENT_PARAMETERS p = *parameters;
    // Without a window in the parameters, the device keeps the one it has.
    if (!p.hDeviceWindow)
        p.hDeviceWindow = m_swapChain->Parameters().hDeviceWindow;
    if (!m_swapChain->Rebuild(p) || !MakeAutoDepth(m_swapChain->Parameters()))
        return fail(D3DERR_INVALIDCALL);
    m_context->SetSwapInterval(m_swapChain->Parameters().PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    *parameters = m_swapChain->Parameters();
    m_uniforms.Clear();
    // Has to follow the rebuild, since the default of D3DRS_ZENABLE depends on the new parameters.
    ResetStates();
    ResetBindings();
    m_coop = Coop::Ok;
    return D3D_OK;
}

// Replaces the automatic depth buffer by one of the back buffer's size. Parameters that ask for
// none succeed and leave m_autoDepth null; an unknown, refused or non-depth format fails, and the
// old buffer is gone by then.
bool Device::MakeAutoDepth(const D3DPRESENT_PARAMETERS& p) {
    if (m_autoDepth) {
        // Unbinds the old surface before the device's own hold on it is dropped.
        m_depthStencil.Reset(nullptr);
        m_autoDepth->ReleaseBindRef();  // an application still holding it keeps it
        m_autoDepth = nullptr;
    }
    if (!p.EnableAutoDepthStencil)
        return true;
    const GlFormat* format = FindGlFormat(p.AutoDepthStencilFormat);
    if (!format || !(format->support & kSupportDepthStencil) || IsFormatRefused(p.AutoDepthStencilFormat))
        return false;
    auto storage = std::make_unique<Storage>(StorageKind::Plain, p.AutoDepthStencilFormat, p.BackBufferWidth,
                                             p.BackBufferHeight, 1, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                             (format->support & kSupportLockable) != 0);
    if (!storage->Ok())
        return false;
    m_autoDepth = new StandaloneSurface(*this, std::move(storage), nullptr, true);
    return true;
}

void Device::ResetStates() {
    // States without an entry in the table stay 0. The two set after the loop override it, as they
    // depend on the swap chain and the caps.
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
    for (const RenderStateDefault& entry : kRenderStateDefaults)
        m_renderStates[entry.state] = entry.value;
    m_renderStates[D3DRS_ZENABLE] = m_swapChain->Parameters().EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_renderStates[D3DRS_POINTSIZE_MAX] = FloatToDword(m_caps.MaxPointSize);
    for (UINT sampler = 0; sampler < kSamplerStages; ++sampler)
        for (D3DSAMPLERSTATETYPE type : kSamplerStateTypes)
            m_samplerStates[sampler][type] = DefaultSamplerState(type);
    for (UINT stage = 0; stage < kTextureStages; ++stage) {
        std::fill(std::begin(m_stageStates[stage]), std::end(m_stageStates[stage]), 0u);
        for (D3DTEXTURESTAGESTATETYPE type : kTextureStageStateTypes)
            m_stageStates[stage][type] = DefaultTextureStageState(stage, type);
    }
    m_view = m_projection = IdentityMatrix();
    for (D3DMATRIX& world : m_world)
        world = IdentityMatrix();
    for (D3DMATRIX& texture : m_textureTransforms)
        texture = IdentityMatrix();
    m_material = D3DMATERIAL9{};
    m_lights.clear();
    m_nPatchSegments = 0.0f;
    m_vsConstantsF.Clear();
    m_psConstantsF.Clear();
    m_vsConstantsI.Clear();
    m_psConstantsI.Clear();
    m_vsConstantsB.Clear();
    m_psConstantsB.Clear();
    m_dirty = kDirtyAll;
    // One bit per stage, sixteen in all: each texture and sampler is applied again at the next
    // draw.
    m_dirtyTextures = m_dirtySamplers = 0xFFFF;
}

void Device::ResetBindings() {
    for (Stream& stream : m_streams) {
        stream.buffer.Reset(nullptr);
        stream.offset = stream.stride = 0;
        stream.frequency = 1;
    }
    for (auto& texture : m_textures)
        texture.Reset(nullptr);
    m_indices.Reset(nullptr);
    m_declaration.Reset(nullptr);
    m_fvf = 0;
    m_vertexShader.Reset(nullptr);
    m_pixelShader.Reset(nullptr);
    // The cached program belongs to the shader pair that was just unbound.
    m_pairProgram = nullptr;
    for (UINT i = 1; i < 4; ++i)
        m_renderTargets[i].Reset(nullptr);
    // Reset may come here after an earlier attempt whose rebuild failed; a swap chain that is not
    // Ok then leaves target 0 empty.
    if (m_swapChain && m_swapChain->Ok()) {
        m_renderTargets[0].Reset(&m_swapChain->BackBuffer());
        SetFullViewport(m_swapChain->BackBuffer());
    } else {
        m_renderTargets[0].Reset(nullptr);
    }
    // Null when the parameters asked for no automatic depth buffer, which unbinds depth.
    m_depthStencil.Reset(m_autoDepth);
    m_inScene = false;
    m_dirty = kDirtyAll;
    m_dirtyTextures = m_dirtySamplers = 0xFFFF;
}

// ---- Swap chains and presentation ---------------------------------------------------------------

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain) {
    if (!parameters || !swapChain)
        return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    if (IsLost())
        return D3DERR_DEVICELOST;
    auto* created = new SwapChain(*this, *parameters, false);
    if (!created->Ok()) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *parameters = created->Parameters();
    *swapChain = created;
    return D3D_OK;
}

HRESULT Device::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
    if (!swapChain || index != 0)
        return D3DERR_INVALIDCALL;
    *swapChain = m_swapChain;
    // The caller's reference, separate from the one the device holds.
    m_swapChain->AddRef();
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) {
    return m_swapChain->Present(sourceRect, destRect, destWindow, dirtyRegion, 0);
}

HRESULT Device::PresentSwapChain(SwapChain& swapChain, HWND destWindow) {
    LogCall("Present", &swapChain, destWindow);
    // Loss is reported before other errors, whether the device or just this swap chain is lost.
    if (IsLost() || swapChain.IsLost())
        return D3DERR_DEVICELOST;
    if (!swapChain.Ok())
        return D3DERR_INVALIDCALL;
    SDL_Window* window = destWindow ? win32::GetSDLWindow(destWindow) : swapChain.Window();
    // Without a window there is nothing to show, and the call still succeeds.
    if (window)
        BlitToWindow(swapChain, window);
    return D3D_OK;
}

// Copies the back buffer to the window, straight when the gamma ramp is the identity and through a
// shader otherwise. It changes GL behind the draw code's back, so it collects the dirty bits of
// what it touched and adds them at the end.
void Device::BlitToWindow(SwapChain& swapChain, SDL_Window* window) {
    bool other = window != m_context->Window();
    // Another window needs the context made current on it first; if that fails, nothing is
    // presented.
    if (other && !m_context->MakeCurrentOn(window))
        return;
    Storage& picture = swapChain.BackBufferStorage();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The last draw's scissor would clip the picture, and its colour mask could drop channels.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // What presenting changes of the states the draws keep.
    std::uint32_t touched = kDirtyRaster | kDirtyColorMask;
    if (IsIdentity(swapChain.Ramp())) {
        // A back buffer made again (by a reset or another size) is attached again.
        if (!m_presentFbo)
            glCreateFramebuffers(1, &m_presentFbo);
        if (m_presentTexture != picture.Texture()) {
            glNamedFramebufferTexture(m_presentFbo, GL_COLOR_ATTACHMENT0, picture.Texture(), 0);
            m_presentTexture = picture.Texture();
        }
        // The target rectangle runs from y = height down to 0, so for a window 1080 high picture
        // row 0 lands at the top edge, y = 1080. Equal sizes copy pixel for pixel; others are
        // smoothed.
        GLint w = GLint(picture.Width(0)), h = GLint(picture.Height(0));
        // Rows are stored top-down; the window's first row is its bottom one.
        glBlitNamedFramebuffer(m_presentFbo, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                               (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    } else {
        // Built at the first present with a ramp that is not the identity. The ramp texture is 256
        // x 1 with 16 bits a channel, one texel per entry.
        if (!m_gammaProgram) {
            m_gammaProgram = std::make_unique<Program>();
            m_gammaProgram->Build(kGammaVertex, kGammaFragment, nullptr);
            glCreateTextures(GL_TEXTURE_2D, 1, &m_gammaTexture);
            glTextureStorage2D(m_gammaTexture, 1, GL_RGB16, 256, 1);
            GLuint program = m_gammaProgram->Name();
            glProgramUniform1i(program, glGetUniformLocation(program, "d3d9_Picture"), 0);
            glProgramUniform1i(program, glGetUniformLocation(program, "d3d9_Ramp"), 1);
        }
        const D3DGAMMARAMP& ramp = swapChain.Ramp();
        // The ramp holds three separate arrays; the upload wants red, green and blue side by side.
        WORD entries[256 * 3];
        for (int i = 0; i < 256; ++i) {
            entries[i * 3] = ramp.red[i];
            entries[i * 3 + 1] = ramp.green[i];
            entries[i * 3 + 2] = ramp.blue[i];
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        // Uploaded at each such present, so a ramp changed through SetGammaRamp shows at the next
        // one.
        glTextureSubImage2D(m_gammaTexture, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, entries);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        // A wireframe fill mode left by a draw would show just the triangle's edges.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glUseProgram(m_gammaProgram->Name());
        glBindTextureUnit(0, picture.Texture());
        glBindTextureUnit(1, m_gammaTexture);
        // With no sampler object the textures' own parameters apply, not the filtering and
        // addressing the application chose for stages 0 and 1.
        glBindSampler(0, 0);
        glBindSampler(1, 0);
        // No vertex data is read: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and
        // (-1, 3), a triangle that covers the whole window.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindSampler(0, m_samplers[0]);
        glBindSampler(1, m_samplers[1]);
        // Units 0 and 1 now hold the picture and the ramp, so their records are cleared and their
        // bits (1 | 2 = 3) make the next draw bind its own textures.
        m_appliedTextures[0] = m_appliedTextures[1] = 0;
        m_dirtyTextures |= 3;
        m_currentProgram = 0;
        touched |= kDirtyViewport | kDirtyBlend | kDirtyDepth | kDirtyStencil;
    }
    m_context->SwapWindow(window);
    // The swap comes first, while the context is still on the other window; then it returns to the
    // device's own.
    if (other)
        m_context->MakeCurrent();
    // Draws expect their framebuffer to be bound already, as CreateGlObjects left it.
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_dirty |= touched;
}

// Rebuilds the shown picture from the back buffer and the ramp instead of reading the window. The
// target must be A8R8G8B8 with a CPU copy and at least as large as the back buffer; pixels beyond
// that size stay untouched.
HRESULT Device::ReadFrontBuffer(SwapChain& swapChain, IDirect3DSurface9* destSurface) {
    SurfaceImpl* dest = AsSurface(destSurface);
    if (!dest || !swapChain.Ok() || dest->Format() != D3DFMT_A8R8G8B8 || !dest->GetStorage().HasCpu())
        return D3DERR_INVALIDCALL;
    Storage& picture = swapChain.BackBufferStorage();
    UINT width = picture.Width(0), height = picture.Height(0);
    if (dest->Width() < width || dest->Height() < height)
        return D3DERR_INVALIDCALL;
    std::vector<std::uint32_t> pixels(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureSubImage(picture.Texture(), 0, 0, 0, 0, GLsizei(width), GLsizei(height), 1, GL_BGRA,
                         GL_UNSIGNED_BYTE, GLsizei(pixels.size() * 4), pixels.data());
    const D3DGAMMARAMP& ramp = swapChain.Ramp();
    Storage& storage = dest->GetStorage();
    BYTE* out = storage.CpuData(dest->Sub());
    UINT pitch = storage.RowPitch(storage.LevelOf(dest->Sub()));
    // Both sides store the top row first, so no flip is needed.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            std::uint32_t p = pixels[size_t(y) * width + x];
            // BGRA bytes read as 0xAARRGGBB: 0xFF804020 has red 0x80, green 0x40 and blue 0x20.
            // Each indexes its ramp, and the shift keeps the high byte of the 16-bit entry, 0x8000
            // becoming 0x80.
            std::uint32_t r = ramp.red[(p >> 16) & 0xFF] >> 8, g = ramp.green[(p >> 8) & 0xFF] >> 8,
                          b = ramp.blue[p & 0xFF] >> 8;
            // The stored alpha is dropped and the result made opaque.
            std::uint32_t argb = 0xFF000000u | (r << 16) | (g << 8) | b;
            std::memcpy(out + size_t(y) * pitch + size_t(x) * 4, &argb, 4);
        }
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) {
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return m_swapChain->GetBackBuffer(index, type, backBuffer);
}

void Device::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
    LogCall("SetGammaRamp", swapChain, flags, ramp);
    // Just stores the ramp; it takes effect when BlitToWindow next runs. Other swap chains and a
    // null ramp are ignored without an error, as the function returns nothing.
    if (swapChain == 0 && ramp)
        m_swapChain->Ramp() = *ramp;
}

void Device::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) {
    if (swapChain == 0 && ramp)
        *ramp = m_swapChain->Ramp();
}

// ---- Hardware cursor ------------------------------------------------------------------------------

HRESULT Device::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursorBitmap) {
    LogCall("SetCursorProperties", hotSpotX, hotSpotY, cursorBitmap);
    SurfaceImpl* surface = AsSurface(cursorBitmap);
    // The hot spot must lie inside the picture: on one 32 wide, 31 is accepted and 32 refused.
    if (!surface || surface->Format() != D3DFMT_A8R8G8B8 || hotSpotX >= surface->Width() ||
        hotSpotY >= surface->Height())
        return D3DERR_INVALIDCALL;
    Storage& storage = surface->GetStorage();
    UINT sub = surface->Sub(), level = storage.LevelOf(sub);
    std::vector<BYTE> bytes(size_t(storage.SlicePitch(level)));
    storage.Read(sub, storage.Whole(sub), bytes.data());
    m_cursorWidth = storage.Width(level);
    m_cursorHeight = storage.Height(level);
    m_cursorPixels.resize(size_t(m_cursorWidth) * m_cursorHeight);
    // Closes up the rows, since the storage's pitch may exceed width * 4 while UpdateSdlCursor
    // declares exactly that pitch to SDL.
    for (UINT y = 0; y < m_cursorHeight; ++y)
        std::memcpy(&m_cursorPixels[size_t(y) * m_cursorWidth], bytes.data() + size_t(y) * storage.RowPitch(level),
                    size_t(m_cursorWidth) * 4);
    m_cursorHotX = hotSpotX;
    m_cursorHotY = hotSpotY;
    UpdateSdlCursor();
    return D3D_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD flags) {
    LogCall("SetCursorPosition", x, y, flags);
    // The window system moves the pointer; the position only places the picture we keep.
    m_cursorX = x;
    m_cursorY = y;
}

BOOL Device::ShowCursor(BOOL show) {
    LogCall("ShowCursor", show);
    BOOL previous = m_cursorShown;
    // Remembered without a window too, so the returned previous value is right in a headless
    // device.
    m_cursorShown = show ? TRUE : FALSE;
    if (m_context->Window())
        SDL_ShowCursor(m_cursorShown ? SDL_ENABLE : SDL_DISABLE);
    return previous;
}

void Device::UpdateSdlCursor() {
    if (!m_context->Window() || m_cursorPixels.empty())
        return;
    // This surface only points at m_cursorPixels; the cursor made from it has its own copy, so the
    // surface can be freed at once.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(m_cursorPixels.data(), int(m_cursorWidth),
                                                              int(m_cursorHeight), 32, int(m_cursorWidth * 4),
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!picture)
        return;
    SDL_Cursor* cursor = SDL_CreateColorCursor(picture, int(m_cursorHotX), int(m_cursorHotY));
    SDL_FreeSurface(picture);
    // On failure the cursor in use stays as it is.
    if (!cursor)
        return;
    // The new cursor is set before the old one is freed, because SDL falls back to its default
    // cursor when the active one is freed.
    SDL_SetCursor(cursor);
    DestroySdlCursor();
    m_sdlCursor = cursor;
}

void Device::DestroySdlCursor() {
    if (m_sdlCursor)
        SDL_FreeCursor(m_sdlCursor);
    // Cleared so that a further call, such as the destructor's, finds nothing to free.
    m_sdlCursor = nullptr;
}

}  // namespace d3d9::gl
