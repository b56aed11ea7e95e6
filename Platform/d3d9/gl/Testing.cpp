/*
 * Gives tests a grip on the Direct3D 9 device and on the GL beneath it. One group of functions
 * edits a process-wide set of switches, which FilteredCaps and IsFormatRefused read back for the
 * back end. Another group casts the interface pointer to the concrete device and forwards to it:
 * losses, failed resets and the call log. The rest speaks to GL directly and ignores its device
 * argument, so it acts on whichever context is current on the calling thread. That part counts
 * fragments and depth pixels, draws quads without the device, and presents one frame in a plain
 * window.
 */
#include "Platform/d3d9/Testing.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Direct3D.h"
#include "Platform/d3d9/gl/FixedFunction.h"
#include "Platform/d3d9/gl/GlContext.h"
#include "Platform/d3d9/gl/Gl.h"
#include "Platform/d3d9/gl/Program.h"

namespace d3d9 {

namespace {

// The default-constructed value is the neutral state: no filter and no refused format.
// ClearSwitches relies on this, so a new switch needs a neutral default too.
struct Switches {
    std::function<void(D3DCAPS9&)> capsFilter;
    std::set<D3DFORMAT> refusedFormats;
};

// A function-local static is built on first use, so callers don't depend on the order in which
// global objects are initialised.
Switches& GetSwitches() {
    static Switches switches;
    return switches;
}

// The cast is unchecked: the pointer must come from this back end's own gl::Device.
gl::Device* Impl(IDirect3DDevice9* device) { return static_cast<gl::Device*>(device); }

}  // namespace

namespace gl {

// Every call starts again from BackEndCaps, so the filter edits a fresh copy. Its changes don't
// pile up, and a new filter takes effect at the next call.
D3DCAPS9 FilteredCaps() {
    D3DCAPS9 caps = BackEndCaps();
    if (GetSwitches().capsFilter)
        GetSwitches().capsFilter(caps);
    return caps;
}

bool IsFormatRefused(D3DFORMAT format) { return GetSwitches().refusedFormats.count(format) != 0; }

}  // namespace gl

namespace test {

void ReportLossAtNextTest(IDirect3DDevice9* device, UINT lostReports) { Impl(device)->ReportLossAtNextTest(lostReports); }

void FailNextResets(IDirect3DDevice9* device, UINT count, HRESULT result) {
    Impl(device)->FailNextResets(count, result);
}

// An empty function takes the filter away, because FilteredCaps tests it before calling.
void SetCapsFilter(std::function<void(D3DCAPS9&)> filter) { GetSwitches().capsFilter = std::move(filter); }

// Refusals add up until ClearSwitches; refusing the same format twice changes nothing, since they
// are kept in a set.
void RefuseFormat(D3DFORMAT format) { GetSwitches().refusedFormats.insert(format); }

void ClearSwitches() { GetSwitches() = Switches(); }

// Writes a call as it would look in source: a method Draw with the arguments 1 and 2 gives
// "Draw(1, 2)", and one without arguments gives "Draw()".
std::ostream& operator<<(std::ostream& out, const DeviceCall& call) {
    out << call.method << '(';
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i ? ", " : "") << call.args[i];
    return out << ')';
}

void EnableCallLog(IDirect3DDevice9* device, bool enable) { Impl(device)->EnableCallLog(enable); }

std::vector<DeviceCall> TakeCallLog(IDirect3DDevice9* device) { return Impl(device)->TakeCallLog(); }

// Blocks until GL has completed all commands issued so far, which lets a test put a time around
// them.
void Finish(IDirect3DDevice9*) { glFinish(); }

FragmentCounts::FragmentCounts(IDirect3DDevice9*) {
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions && !m_ok; ++i) {
        // glGetStringi may return null on an error, and building a std::string from null is
        // undefined, hence the test of the pointer first.
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        m_ok = name && std::string(name) == "GL_ARB_pipeline_statistics_query";
    }
    // The first query counts shader invocations, the second samples passed. Without the extension
    // no queries are made, and Begin and End then do nothing.
    if (m_ok)
        glGenQueries(2, m_queries);
}

FragmentCounts::~FragmentCounts() {
    if (m_ok)
        glDeleteQueries(2, m_queries);
}

// GL_FRAGMENT_SHADER_INVOCATIONS_ARB.
constexpr GLenum kFragmentShaderInvocations = 0x82F4;

// A second Begin before End is ignored, because GL allows one active query per target and would
// raise an error.
void FragmentCounts::Begin() {
    if (!m_ok || m_open)
        return;
    m_open = true;
    glBeginQuery(kFragmentShaderInvocations, m_queries[0]);
    glBeginQuery(GL_SAMPLES_PASSED, m_queries[1]);
}

void FragmentCounts::End() {
    if (!m_open)
        return;
    m_open = false;
    glEndQuery(kFragmentShaderInvocations);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0, passed = 0;
    // Asking for GL_QUERY_RESULT waits until the GPU has the number, so End stalls the caller. The
    // results are added to the running sums, so several Begin and End pairs count together.
    glGetQueryObjectui64v(m_queries[0], GL_QUERY_RESULT, &shaded);
    glGetQueryObjectui64v(m_queries[1], GL_QUERY_RESULT, &passed);
    m_sums.Shaded += shaded;
    m_sums.Passed += passed;
}

// Reading also resets. After two pairs that shaded 100 and 50 fragments, Take reports 150 shaded,
// and a second Take reports 0. A pair still open is counted once its End runs.
FragmentCounts::Counts FragmentCounts::Take() {
    const Counts sums = m_sums;
    m_sums = Counts();
    return sums;
}

// Counts the viewport's pixels whose depth is below 1.0, so it presumes a depth buffer cleared to
// 1.0. A pixel drawn several times counts once, and one drawn at exactly 1.0 doesn't count.
std::uint64_t CountDepthPixelsDrawn(IDirect3DDevice9*) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint pack = 0;
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer.
    // It is unbound for the read and put back afterwards.
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Each side is held at zero or above before it is widened, as a negative value would become a
    // huge size. An empty viewport skips the read and gives 0.
    std::vector<float> depths(std::size_t(std::max(viewport[2], 0)) * std::size_t(std::max(viewport[3], 0)));
    if (!depths.empty())
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack));
    std::uint64_t drawn = 0;
    for (const float depth : depths)
        drawn += depth < 1.0f ? 1 : 0;
    return drawn;
}

// Changes GL's blend state behind the device's back; the device object is not told.
void DirectBlendEnable(IDirect3DDevice9*, bool enable) {
    if (enable)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

struct RawGlQuads::Objects {
    gl::Program program;
    GLuint vao = 0, vertices = 0, indices = 0, texture = 0, target = 0, framebuffer = 0, raster = 0;
    UINT size = 0;
};

// Builds all objects and leaves them bound, together with the program, viewport and raster block.
// DrawFrame sets none of these again, so nothing else should change that GL state in between. The
// corners are four vertices of five floats, and texels holds texture times texture BGRA values.
RawGlQuads::RawGlQuads(IDirect3DDevice9*, const char* vertexShader, const char* pixelShader, const float* corners,
                       const std::uint32_t* texels, UINT texture, UINT target)
    : m_objects(new Objects) {
    Objects& o = *m_objects;
    o.size = target;
    o.program.Build(gl::WrapShaderSource(vertexShader, GL_VERTEX_SHADER),
                    gl::WrapShaderSource(pixelShader, GL_FRAGMENT_SHADER), nullptr);
    // Two triangles share the edge between corners 1 and 2, so the corners run in a Z: two on one
    // side, then two on the opposite side.
    const GLushort order[6] = {0, 1, 2, 1, 3, 2};
    glGenVertexArrays(1, &o.vao);
    // The vertex array must be bound first, since it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(o.vao);
    glGenBuffers(1, &o.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, o.vertices);
    glBufferData(GL_ARRAY_BUFFER, 4 * 5 * sizeof(float), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &o.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
    const GLuint position = GLuint(VertexAttributeLocation(D3DDECLUSAGE_POSITION, 0));
    const GLuint coordinate = GLuint(VertexAttributeLocation(D3DDECLUSAGE_TEXCOORD, 0));
    // A vertex takes 20 bytes: three position floats at offset 0, then two coordinate floats at
    // offset 12.
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(coordinate, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(position);
    glEnableVertexAttribArray(coordinate);
    glGenTextures(1, &o.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, o.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(texture), GLsizei(texture), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    // The device's default sampling: nearest texel, no mip levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &o.target);
    glBindTexture(GL_TEXTURE_2D, o.target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(target), GLsizei(target), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Creating the target replaced the binding on unit 0, so the source texture is bound again for
    // the draws to sample.
    glBindTexture(GL_TEXTURE_2D, o.texture);
    glGenFramebuffers(1, &o.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.target, 0);
    // What the device sends for its default states on a target of that size: Direct3D's pixel
    // centres, no alpha test, no fog.
    DWORD states[kRenderStateSlots] = {};
    // States that the table doesn't list stay 0 from the initialiser.
    for (const RenderStateDefault& entry : kRenderStateDefaults)
        states[entry.state] = entry.value;
    gl::RasterBlock raster;
    gl::BuildRasterBlock(states, D3DVIEWPORT9{0, 0, target, target, 0.0f, 1.0f}, gl::IdentityMatrix(), &raster);
    glGenBuffers(1, &o.raster);
    glBindBuffer(GL_UNIFORM_BUFFER, o.raster);
    glBufferData(GL_UNIFORM_BUFFER, sizeof raster, &raster, GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, gl::kRasterBlockBinding, o.raster);
    // A sampler object left on unit 0 would override the texture's own nearest filtering.
    glBindSampler(0, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, GLsizei(target), GLsizei(target));
    glUseProgram(o.program.Name());
}

// The same context must be current as at construction. The struct goes last because o refers into
// it.
RawGlQuads::~RawGlQuads() {
    Objects& o = *m_objects;
    glDeleteFramebuffers(1, &o.framebuffer);
    const GLuint textures[2] = {o.texture, o.target};
    glDeleteTextures(2, textures);
    const GLuint buffers[3] = {o.vertices, o.indices, o.raster};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &o.vao);
    delete m_objects;
}

// The constructor returns no error, so this is how a caller learns whether the shaders built.
bool RawGlQuads::Ok() const { return m_objects->program.Ok(); }

// Clears once, then draws one quad per matrix. A uniform name the program lacks yields location
// -1, which GL silently ignores when setting the value.
void RawGlQuads::DrawFrame(const char* matrixUniform, const char* samplerUniform, const D3DMATRIX* matrices,
                           size_t count) {
    const GLuint program = m_objects->program.Name();
    glUniform1i(glGetUniformLocation(program, samplerUniform), 0);
    const GLint matrix = glGetUniformLocation(program, matrixUniform);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (size_t i = 0; i < count; ++i) {
        // Direct3D's rows, as the device sends them.
        glUniformMatrix4fv(matrix, 1, GL_TRUE, &matrices[i]._11);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
}

bool BareWindowFrame(int width, int height, std::string* error) {
    const char* headless = std::getenv("VHT_HEADLESS");
    // Any non-empty value counts, even "0", but an explicit SDL_VIDEODRIVER wins. The hint has to
    // be set before SDL_InitSubSystem, which picks the driver.
    if (headless && *headless && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    // Kept to the process's end, as the window is.
    gl::GlContext* context = gl::GlContext::CreateForWindow(window, error).release();
    if (!context)
        return false;
    // As the device sets it for a swap chain that presents at once.
    context->SetSwapInterval(0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context->SwapWindow(window);
    // Waits for the frame's commands to complete, so that the work is done when the function
    // returns.
    glFinish();
    return true;
}

}  // namespace test

}  // namespace d3d9
