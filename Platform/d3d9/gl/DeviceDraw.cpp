// Scenes, clears and draws, and sending the recorded states to GL before them.

#include <algorithm>
#include <bit>
#include <cstring>

#include "Platform/d3d9/gl/Device.h"

namespace d3d9::gl {

namespace {

// The two BOTH factors have no case here and would end up as GL_ONE, so ApplyRenderStates splits
// D3DRS_SRCBLEND into a pair of plain factors first.
GLenum Blend(DWORD factor) {
    switch (factor) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// D3DBLENDOP_ADD takes the default, as does a value outside the enum.
GLenum BlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS takes the default. So does a value outside the enum, such as 0, which lets
// everything pass.
GLenum Compare(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// GL_INCR and GL_DECR clamp, so they serve the SAT operations, while D3DSTENCILOP_INCR and DECR
// need the wrapping forms. With 8 bits of stencil at 255, INCRSAT stays at 255 and INCR gives 0.
GLenum StencilOp(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// D3DTADDRESS_WRAP takes the default, as does an unknown mode.
GLint Address(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Gives GL's mode and the number of vertices, or of indices, that the primitives take: 10
// triangles need 30 as a list but 12 as a strip or fan, where each one after the first adds a
// single vertex. A strip of 0 still gives 2, so callers handle a zero count themselves. For an
// unknown type both outputs stay unset.
inline bool PrimitiveShape(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, UINT* vertices) {
    switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = primitives; return true;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertices = primitives * 2; return true;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = primitives + 1; return true;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = primitives * 3; return true;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = primitives + 2; return true;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = primitives + 2; return true;
    default: return false;
    }
}

}  // namespace

HRESULT Device::BeginScene() {
    LogCall("BeginScene");
    // Scenes do not nest: a second BeginScene fails and leaves the open scene open.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    LogCall("EndScene");
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    // Only the flag changes. Nothing is flushed here, so draws that GL has queued stay queued.
    m_inScene = false;
    return D3D_OK;
}

// ---- GL state ---------------------------------------------------------------------------------------

Device::Attachment Device::AttachmentOf(SurfaceImpl* surface) {
    // The default value, texture 0 with layer -1, stands for nothing attached, so an empty slot is
    // compared and sent like a filled one.
    Attachment a;
    if (!surface)
        return a;
    Storage& storage = surface->GetStorage();
    a.texture = storage.Texture();
    // Level 1 of cube face 2 becomes level 1 with layer 2, while level 1 of a plain texture
    // becomes level 1 with layer -1.
    a.level = storage.LevelOf(surface->Sub());
    a.layer = storage.Kind() == StorageKind::Cube ? int(storage.FaceOf(surface->Sub())) : -1;
    return a;
}

void Device::Attach(GLuint framebuffer, GLenum point, const Attachment& a) {
    // Texture 0 takes the second call whatever its layer, and there it detaches what the point
    // holds.
    if (a.texture && a.layer >= 0)
        glNamedFramebufferTextureLayer(framebuffer, point, a.texture, GLint(a.level), a.layer);
    else
        glNamedFramebufferTexture(framebuffer, point, a.texture, GLint(a.level));
}

void Device::ApplyFramebuffer() {
    if (!(m_dirty & kDirtyFramebuffer))
        return;
    // Both Clear and the draws come through here. Clearing the bit at this place keeps a draw from
    // sending again what a clear has just sent.
    m_dirty &= ~kDirtyFramebuffer;
    GLenum buffers[4];
    for (int i = 0; i < 4; ++i) {
        Attachment a = AttachmentOf(m_renderTargets[i].Get());
        if (!(a == m_appliedColor[i])) {
            Attach(m_fbo, GL_COLOR_ATTACHMENT0 + i, a);
            m_appliedColor[i] = a;
        }
        // Shader output i goes to attachment i, and an empty slot is switched off in its place
        // without moving the later ones up: targets in slots 0 and 2 give color 0, none, color 2,
        // none.
        buffers[i] = a.texture ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GLenum(GL_NONE);
    }
    glNamedFramebufferDrawBuffers(m_fbo, 4, buffers);
    Attachment depth = AttachmentOf(m_depthStencil.Get());
    if (!(depth == m_appliedDepth)) {
        // The old surface may sit at the combined point and the new one at the depth point alone,
        // which would leave the old stencil attached. Emptying both points first keeps the two
        // surfaces from mixing.
        glNamedFramebufferTexture(m_fbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        if (depth.texture)
            Attach(m_fbo,
                   m_depthStencil->GetStorage().Gl().dataFormat == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                   : GL_DEPTH_ATTACHMENT,
                   depth);
        m_appliedDepth = depth;
    }
}

void Device::ApplyRenderStates() {
    // Each marked group is sent whole, so one changed blend factor sends all the blend state. The
    // bits are read throughout and cleared together at the end.
    const DWORD* rs = m_renderStates;
    if (m_dirty & kDirtyBlend) {
        if (rs[D3DRS_ALPHABLENDENABLE])
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        // A BOTH factor in the source slot decides both factors and overrides D3DRS_DESTBLEND. It
        // is resolved before srcAlpha and dstAlpha are taken from src and dst, so the alpha
        // channel gets the plain factors too when separate alpha is off.
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) {
            src = D3DBLEND_SRCALPHA;
            dst = D3DBLEND_INVSRCALPHA;
        } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
            src = D3DBLEND_INVSRCALPHA;
            dst = D3DBLEND_SRCALPHA;
        }
        bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        DWORD srcAlpha = separate ? rs[D3DRS_SRCBLENDALPHA] : src, dstAlpha = separate ? rs[D3DRS_DESTBLENDALPHA] : dst;
        glBlendFuncSeparate(Blend(src), Blend(dst), Blend(srcAlpha), Blend(dstAlpha));
        glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]),
                                BlendOp(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
        float factor[4];
        ColorToRgba(rs[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    }
    if (m_dirty & kDirtyColorMask) {
        // These states do not follow one another in the enum, so D3DRS_COLORWRITEENABLE + i would
        // not reach them.
        static const D3DRENDERSTATETYPE masks[4] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                    D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
        for (GLuint i = 0; i < 4; ++i) {
            DWORD m = rs[masks[i]];
            // The mask depends on the target's format as well as on the render state, so binding
            // another render target has to mark this group too.
            SurfaceImpl* target = m_renderTargets[i].Get();
            // Formats without alpha keep it at 1, as Direct3D reads it.
            bool alpha = (m & D3DCOLORWRITEENABLE_ALPHA) && !(target && target->GetStorage().Gl().ignoresAlpha);
            glColorMaski(i, (m & D3DCOLORWRITEENABLE_RED) != 0, (m & D3DCOLORWRITEENABLE_GREEN) != 0,
                         (m & D3DCOLORWRITEENABLE_BLUE) != 0, alpha);
        }
    }
    if (m_dirty & kDirtyDepth) {
        // Any value but D3DZB_FALSE turns the test on, D3DZB_USEW included. With the test off GL
        // writes no depth either, whatever the mask says.
        if (rs[D3DRS_ZENABLE] != D3DZB_FALSE)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(Compare(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    if (m_dirty & kDirtyStencil) {
        if (rs[D3DRS_STENCILENABLE])
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        // The reference keeps its low 8 bits. GL would clamp it instead: with 8 bits of stencil,
        // 0x100 would count as 255 and not as 0.
        GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
        GLuint mask = rs[D3DRS_STENCILMASK];
        // GL's front faces are Direct3D's clockwise ones; the CCW states serve the others.
        glStencilFuncSeparate(GL_FRONT, Compare(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                            StencilOp(rs[D3DRS_STENCILPASS]));
        // With the two-sided mode off, back faces get the settings of the front ones, so winding
        // makes no difference to the stencil. The reference and both masks are shared by the two
        // sides in either mode.
        bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        glStencilFuncSeparate(GL_BACK, Compare(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    }
    if (m_dirty & kDirtyRaster) {
        // Direct3D's front faces wind clockwise on the screen (with the upper-left origin GL sees
        // the screen as Direct3D does).
        glFrontFace(GL_CW);
        // The names follow the winding that is dropped: D3DCULL_CW drops clockwise faces, which
        // are GL's front, and D3DCULL_CCW drops GL's back and keeps the clockwise ones.
        switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
        }
        DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        // The enable belongs to this group while the rectangle has kDirtyScissor. Clear changes
        // both in GL and so marks both.
        if (rs[D3DRS_SCISSORTESTENABLE])
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        float bias = DwordToFloat(rs[D3DRS_DEPTHBIAS]), slope = DwordToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        if (bias != 0.0f || slope != 0.0f) {
            // Which of the three enables GL obeys depends on the polygon mode, so they are
            // switched together and the bias also holds for wireframe and point fill. The factor
            // below is 2 to the power of 24: a bias of 0.0001 becomes about 1678 units.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glEnable(GL_POLYGON_OFFSET_POINT);
            // Direct3D's bias is in depth units; GL counts steps of the depth buffer's resolution.
            glPolygonOffset(slope, bias * 16777216.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glDisable(GL_POLYGON_OFFSET_POINT);
        }
    }
    if (m_dirty & kDirtyViewport) {
        // Y goes in without being flipped by the target's height, because GL works with the
        // upper-left origin here.
        glViewport(GLint(m_viewport.X), GLint(m_viewport.Y), GLsizei(m_viewport.Width), GLsizei(m_viewport.Height));
        glDepthRangef(m_viewport.MinZ, m_viewport.MaxZ);
    }
    // GL wants a size where Direct3D has edges: left 10 and right 110 give a width of 100.
    if (m_dirty & kDirtyScissor)
        glScissor(m_scissor.left, m_scissor.top, m_scissor.right - m_scissor.left, m_scissor.bottom - m_scissor.top);
    m_dirty &= ~(kDirtyBlend | kDirtyColorMask | kDirtyDepth | kDirtyStencil | kDirtyRaster | kDirtyViewport |
                 kDirtyScissor);
}

void Device::ApplyVertexInput(bool instanced) {
    // A change of instancing alone has to get through as well, since it alters the divisors even
    // when no stream was touched.
    if (!(m_dirty & (kDirtyVertexLayout | kDirtyStreams)) && instanced == m_appliedInstanced)
        return;
    // CheckDraw refuses a draw without a declaration before this is reached, so m_declaration is
    // set.
    const VertexLayout& layout = m_declaration->Layout();
    if (m_dirty & kDirtyVertexLayout) {
        // Collects the new layout's locations, one bit each. Going from locations 0, 1 and 3 to 0
        // and 2 enables 2, disables 1 and 3 and leaves 0 alone. Without the second loop GL would
        // go on fetching attributes that the layout no longer has.
        UINT wanted = 0;
        for (const VertexAttrib& a : layout.attribs) {
            GLuint location = GLuint(a.location);
            wanted |= 1u << location;
            glVertexArrayAttribFormat(m_vao, location, a.size, a.type, a.normalized, a.offset);
            // The stream number serves as GL's binding index, so attributes of one stream share a
            // buffer binding that is set once below.
            glVertexArrayAttribBinding(m_vao, location, a.stream);
            if (!(m_appliedLocations & (1u << location)))
                glEnableVertexArrayAttrib(m_vao, location);
        }
        for (GLuint location = 0; location < 16; ++location)
            if ((m_appliedLocations & (1u << location)) && !(wanted & (1u << location)))
                glDisableVertexArrayAttrib(m_vao, location);
        m_appliedLocations = wanted;
    }
    for (UINT s = 0; s < 16; ++s) {
        // A stream the layout does not read is passed over, although kDirtyStreams is cleared
        // below. It is caught up later: a layout that does read it comes with kDirtyVertexLayout,
        // which runs this loop again.
        if (!(layout.streamMask & (1u << s)))
            continue;
        const Stream& stream = m_streams[s];
        AppliedBinding wanted;
        // During a draw from user memory stream 0 has no buffer object, and its vertices are in
        // m_upVertexBuffer.
        wanted.buffer = (s == 0 && m_upActive) ? m_upVertexBuffer : stream.buffer ? stream.buffer->Name() : 0;
        wanted.offset = stream.offset;
        wanted.stride = stream.stride;
        // The low 30 bits are the step: D3DSTREAMSOURCE_INSTANCEDATA | 1 gives a divisor of 1. In
        // a plain draw the divisor stays 0, so the same stream advances with each vertex.
        if (instanced && (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA))
            wanted.divisor = stream.frequency & 0x3FFFFFFF;
        AppliedBinding& applied = m_appliedBindings[s];
        if (wanted.buffer != applied.buffer || wanted.offset != applied.offset || wanted.stride != applied.stride)
            glVertexArrayVertexBuffer(m_vao, s, wanted.buffer, GLintptr(wanted.offset), GLsizei(wanted.stride));
        // The divisor is compared apart from the buffer, so turning instancing on or off does not
        // bind the buffers again.
        if (wanted.divisor != applied.divisor)
            glVertexArrayBindingDivisor(m_vao, s, wanted.divisor);
        applied = wanted;
    }
    m_appliedInstanced = instanced;
    m_dirty &= ~(kDirtyVertexLayout | kDirtyStreams);
}

void Device::ApplyTextures() {
    // Visits only the marked stages, lowest first. stages & (stages - 1) drops the lowest set bit,
    // so 0b10010 gives stage 1, then stage 4, and then ends.
    for (std::uint32_t stages = m_dirtyTextures | m_dirtySamplers; stages != 0; stages &= stages - 1) {
        const UINT stage = UINT(std::countr_zero(stages));
        const std::uint32_t bit = 1u << stage;
        if (m_dirtyTextures & bit) {
            TextureBase* texture = m_textures[stage].Get();
            // A lost texture does not stop the draw: its stage gets name 0. Lost targets and
            // vertex buffers are different, since CheckDraw drops the draw for those.
            GLuint name = texture && !texture->IsLost() ? texture->GetStorage().Texture() : 0;
            if (name != m_appliedTextures[stage]) {
                glBindTextureUnit(stage, name);
                m_appliedTextures[stage] = name;
            }
        }
        if (m_dirtySamplers & bit) {
            const DWORD* s = m_samplerStates[stage];
            // Filters and addressing go to the stage's sampler object, not to the texture. One
            // texture can thus be sampled in two ways at two stages, and binding another texture
            // needs no sampler calls.
            GLuint sampler = m_samplers[stage];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(s[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(s[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(s[D3DSAMP_ADDRESSW]));
            float color[4];
            ColorToRgba(s[D3DSAMP_BORDERCOLOR], color);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
            DWORD mag = s[D3DSAMP_MAGFILTER], min = s[D3DSAMP_MINFILTER], mip = s[D3DSAMP_MIPFILTER];
            // Every filter other than point and none magnifies linearly, the anisotropic one
            // included.
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST
                                                                                                            : GL_LINEAR);
            bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
            // GL packs the minifying filter and the mip filter into one value. Linear with no mip
            // filter gives GL_LINEAR, which reads the base level only; linear with point gives
            // GL_LINEAR_MIPMAP_NEAREST; point with linear gives GL_NEAREST_MIPMAP_LINEAR.
            GLint minFilter = mip == D3DTEXF_NONE    ? (linear ? GL_LINEAR : GL_NEAREST)
                              : mip == D3DTEXF_POINT ? (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                     : (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, DwordToFloat(s[D3DSAMP_MIPMAPLODBIAS]));
            // In spite of its name this state is the most detailed level allowed, and level 0 is
            // the largest, so it becomes GL's lower limit. With mipmapping on, a value of 2 keeps
            // levels 0 and 1 out of use.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
            // One anisotropic filter of the two is enough. The ratio is held between 1 and 16, and
            // the 1.0 sent otherwise undoes an earlier setting.
            bool anisotropic = min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY,
                                anisotropic ? float(std::clamp<DWORD>(s[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f);
        }
    }
    m_dirtyTextures = m_dirtySamplers = 0;
}

void Device::ApplyRasterBlock() {
    if (!(m_dirty & kDirtyRasterBlock))
        return;
    RasterBlock block;
    // These three arguments are the block's whole input, so a change to any part of them that
    // BuildRasterBlock reads has to set kDirtyRasterBlock.
    BuildRasterBlock(m_renderStates, m_viewport, m_projection, &block);
    glNamedBufferSubData(m_rasterUbo, 0, sizeof(block), &block);
    m_dirty &= ~kDirtyRasterBlock;
}

void Device::ApplyFixedFunctionBlock() {
    // PrepareChangedDraw calls this for the built-in program only. While shaders draw, the bit may
    // stay set behind m_drawDirtyMask, and the block is sent once when a draw without shaders
    // comes.
    if (!(m_dirty & kDirtyFixedBlock))
        return;
    const VertexLayout& layout = m_declaration->Layout();
    // Holds pointers to the device's own members, so it is meant for this one call.
    FixedFunctionInputs inputs{};
    inputs.world = &m_world[0];
    inputs.view = &m_view;
    inputs.projection = &m_projection;
    inputs.renderStates = m_renderStates;
    inputs.stageStates = m_stageStates;
    inputs.material = &m_material;
    // m_lights is ordered by index, so enabled lights are taken from the lowest index up until
    // there are kFixedLights of them. Further ones are left out without an error.
    for (const auto& [index, slot] : m_lights)
        if (slot.enabled && inputs.lights.size() < size_t(kFixedLights))
            inputs.lights.push_back(&slot.light);
    inputs.viewport = &m_viewport;
    inputs.pretransformed = layout.pretransformed;
    inputs.hasColor0 = layout.hasColor0;
    inputs.hasColor1 = layout.hasColor1;
    inputs.hasPointSize = layout.hasPointSize;
    // A texture counts here only if it is of the Plain kind and not lost. The block therefore
    // depends on what stages 0 and 1 have bound, and a change there concerns kDirtyFixedBlock as
    // well as m_dirtyTextures.
    for (int s = 0; s < 2; ++s) {
        TextureBase* texture = m_textures[s].Get();
        inputs.hasTexture[s] = texture && !texture->IsLost() && texture->GetStorage().Kind() == StorageKind::Plain;
    }
    FixedFunctionBlock block{};
    BuildFixedFunctionBlock(inputs, &block);
    glNamedBufferSubData(m_fixedUbo, 0, sizeof(block), &block);
    m_dirty &= ~kDirtyFixedBlock;
}

void Device::UseIndexBuffer(GLuint buffer) {
    // The element buffer is part of m_vao's state and stays from draw to draw, so comparing names
    // is enough to tell whether GL needs the call.
    if (buffer != m_appliedIndices) {
        glVertexArrayElementBuffer(m_vao, buffer);
        m_appliedIndices = buffer;
    }
}

// What the bindings allow: S_OK with the program to draw with, S_FALSE for a draw dropped silently
// (lost device, lost resources), or the error of the draw.
HRESULT Device::CheckDraw() {
    // Cleared first, so that no early return leaves the program of an earlier check in place.
    m_drawProgram = nullptr;
    if (!m_declaration)
        return D3DERR_INVALIDCALL;
    // Shaders are used as a pair or not at all; one alone is not combined with a fixed-function
    // stage.
    if (bool(m_vertexShader) != bool(m_pixelShader))
        return D3DERR_INVALIDCALL;
    const VertexLayout& layout = m_declaration->Layout();
    // Errors are looked for before losses: a stream without a buffer gives D3DERR_INVALIDCALL even
    // on a lost device. Stream 0 may lack one while m_upActive says that user memory stands in for
    // it.
    for (UINT s = 0; s < 16; ++s)
        if ((layout.streamMask & (1u << s)) && !m_streams[s].buffer && !(s == 0 && m_upActive))
            return D3DERR_INVALIDCALL;
    if (IsLost())
        return S_FALSE;
    // The buffer has to be tested again, because stream 0 passes the loop above without one during
    // a draw from user memory.
    for (UINT s = 0; s < 16; ++s)
        if ((layout.streamMask & (1u << s)) && m_streams[s].buffer && m_streams[s].buffer->IsLost())
            return S_FALSE;
    for (auto& target : m_renderTargets)
        if (target && target->BindOwner().IsLost())
            return S_FALSE;
    if (m_depthStencil && m_depthStencil->BindOwner().IsLost())
        return S_FALSE;
    Program* program = nullptr;
    if (m_vertexShader) {
        if (!m_pairProgram)
            m_pairProgram = FindProgram(m_vertexShader.Get(), m_pixelShader.Get(), nullptr);
        program = m_pairProgram;
    } else {
        program = FixedProgram();
    }
    // A program that is not Ok makes the draw fail with an error, where a loss drops it silently.
    if (!program->Ok())
        return D3DERR_INVALIDCALL;
    m_drawProgram = program;
    return S_OK;
}

HRESULT Device::PrepareChangedDraw(bool instanced) {
    // The check goes first because the steps below rely on its outcome. Its bit is cleared on
    // failure too, so repeating the draw with the same bindings gets the stored answer.
    if (m_dirty & kDirtyDrawCheck) {
        m_drawCheck = CheckDraw();
        m_drawDirtyMask = m_drawProgram == m_fixedProgram.get() ? kDirtyAll : kDirtyAll & ~kDirtyFixedBlock;
        m_dirty &= ~kDirtyDrawCheck;
    }
    // A draw that stops here sends nothing and leaves the other bits set for the next one that
    // goes ahead.
    if (m_drawCheck != S_OK)
        return m_drawCheck;
    const bool fixed = m_drawProgram == m_fixedProgram.get();
    ApplyFramebuffer();
    ApplyRenderStates();
    ApplyVertexInput(instanced);
    ApplyRasterBlock();
    if (fixed)
        ApplyFixedFunctionBlock();
    if (m_dirtyTextures | m_dirtySamplers)
        ApplyTextures();
    UseProgram(m_drawProgram->Name());
    if (!fixed)
        m_drawProgram->ApplyUniforms(m_uniforms);
    return S_OK;
}

// ---- Clear ---------------------------------------------------------------------------------------

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    LogCall("Clear", count, rects, flags, color, z, stencil);
    // A count without rectangles is refused. Rectangles with a count of 0 are ignored, and the
    // whole viewport is cleared.
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    SurfaceImpl* depth = m_depthStencil.Get();
    // The call fails as a whole: asking for color and depth without a depth surface leaves the
    // color alone too.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && depth->GetStorage().Gl().dataFormat != GL_DEPTH_STENCIL)
        return D3DERR_INVALIDCALL;
    // A lost device accepts the clear and does nothing, but the bad arguments above still fail.
    if (IsLost())
        return D3D_OK;
    // The clears below work on m_fbo, which may still have the previous targets attached.
    ApplyFramebuffer();
    // Clearing ignores every state but the viewport and the scissor rectangle.
    LONG left = LONG(m_viewport.X), top = LONG(m_viewport.Y);
    LONG right = left + LONG(m_viewport.Width), bottom = top + LONG(m_viewport.Height);
    // The scissor rectangle only ever shrinks the area: a viewport from 0 to 640 with a scissor
    // from 100 to 900 leaves 100 to 640.
    if (m_renderStates[D3DRS_SCISSORTESTENABLE]) {
        left = std::max(left, m_scissor.left);
        top = std::max(top, m_scissor.top);
        right = std::min(right, m_scissor.right);
        bottom = std::min(bottom, m_scissor.bottom);
    }
    std::vector<D3DRECT> areas;
    if (count == 0)
        areas.push_back(D3DRECT{left, top, right, bottom});
    // Each rectangle is cut to that area. One that lies outside ends up reversed and is skipped
    // below: 700 to 800 against 0 to 640 becomes 700 to 640.
    for (DWORD i = 0; i < count; ++i)
        areas.push_back(D3DRECT{std::max(left, rects[i].x1), std::max(top, rects[i].y1), std::min(right, rects[i].x2),
                                std::min(bottom, rects[i].y2)});
    // GL's clears obey the scissor test and the write masks, so each area is passed as the scissor
    // rectangle and the masks are opened. Only GL's state changes here, not the recorded one.
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    float rgba[4];
    ColorToRgba(color, rgba);
    GLint s = GLint(stencil & 0xFF);
    for (const D3DRECT& area : areas) {
        if (area.x2 <= area.x1 || area.y2 <= area.y1)
            continue;
        glScissor(area.x1, area.y1, area.x2 - area.x1, area.y2 - area.y1);
        // All bound targets get the same color except for alpha, which is 1 in formats that ignore
        // it. ApplyRenderStates masks alpha writes to those formats, so the 1 stays.
        if (flags & D3DCLEAR_TARGET)
            for (GLint i = 0; i < 4; ++i)
                if (SurfaceImpl* target = m_renderTargets[i].Get()) {
                    float value[4] = {rgba[0], rgba[1], rgba[2],
                                      target->GetStorage().Gl().ignoresAlpha ? 1.0f : rgba[3]};
                    glClearNamedFramebufferfv(m_fbo, GL_COLOR, i, value);
                }
        if ((flags & D3DCLEAR_ZBUFFER) && (flags & D3DCLEAR_STENCIL))
            glClearNamedFramebufferfi(m_fbo, GL_DEPTH_STENCIL, 0, z, s);
        else if (flags & D3DCLEAR_ZBUFFER)
            glClearNamedFramebufferfv(m_fbo, GL_DEPTH, 0, &z);
        else if (flags & D3DCLEAR_STENCIL)
            glClearNamedFramebufferiv(m_fbo, GL_STENCIL, 0, &s);
    }
    // These groups cover what was overridden above; the scissor enable is in kDirtyRaster. Without
    // them the next draw would run with the last clear's rectangle and open masks.
    m_dirty |= kDirtyColorMask | kDirtyDepth | kDirtyStencil | kDirtyRaster | kDirtyScissor;
    return D3D_OK;
}

// ---- Draws ---------------------------------------------------------------------------------------

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    LogCall("DrawPrimitive", DWORD(type), startVertex, primitiveCount);
    GLenum mode;
    UINT vertices;
    if (!PrimitiveShape(type, primitiveCount, &mode, &vertices))
        return D3DERR_INVALIDCALL;
    // Comes after the type check, so an unknown type fails even without primitives, and before
    // PrepareDraw, so an empty draw does not fail over its bindings.
    if (primitiveCount == 0)
        return D3D_OK;
    // Draws without indices are not instanced, whatever the stream frequencies say.
    HRESULT hr = PrepareDraw(false);
    // S_FALSE means the draw was dropped silently, which the application sees as D3D_OK. Errors
    // are passed on.
    if (hr != S_OK)
        return SUCCEEDED(hr) ? D3D_OK : hr;
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
    CountDraw();
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount) {
    LogCall("DrawIndexedPrimitive", DWORD(type), baseVertexIndex, startIndex, primitiveCount);
    GLenum mode;
    UINT indices;
    if (!PrimitiveShape(type, primitiveCount, &mode, &indices) || !m_indices)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    // Compares bytes, with the sum taken in 64 bits so that a large startIndex does not wrap it. A
    // startIndex of 6 and 2 listed triangles of 16-bit indices need (6 + 6) * 2 = 24 bytes.
    if ((std::uint64_t(startIndex) + indices) * m_indices->IndexSize() > m_indices->Size())
        return D3DERR_INVALIDCALL;
    // Instancing is on whenever stream 0 counts instances, one instance included: instance
    // streams then advance per instance, not per vertex.
    UINT frequency = m_streams[0].frequency;
    bool instanced = (frequency & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
    // The low 30 bits are the count, and a count of 0 still draws one instance.
    UINT instances = instanced ? std::max(frequency & 0x3FFFFFFFu, 1u) : 1;
    HRESULT hr = PrepareDraw(instanced);
    if (hr != S_OK)
        return SUCCEEDED(hr) ? D3D_OK : hr;
    // CheckDraw does not look at the index buffer, so its loss is tested for here and drops the
    // draw.
    if (m_indices->IsLost())
        return D3D_OK;
    UseIndexBuffer(m_indices->Name());
    UINT size = m_indices->IndexSize();
    // With an element buffer bound the pointer is a byte offset: startIndex 6 with 16-bit indices
    // gives 12. baseVertexIndex is added to each index after it is read and may be negative. One
    // instance makes this an ordinary draw.
    glDrawElementsInstancedBaseVertex(mode, GLsizei(indices), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(std::uintptr_t(startIndex) * size),
                                      GLsizei(instances), baseVertexIndex);
    CountDraw();
    return D3D_OK;
}

void Device::BindUpBuffers(const void* vertices, UINT vertexBytes, UINT stride, const void* indices, UINT indexBytes) {
    // Fresh storage for every draw, so that GL never waits for a draw still reading the old data.
    glNamedBufferData(m_upVertexBuffer, vertexBytes, vertices, GL_STREAM_DRAW);
    if (indices)
        glNamedBufferData(m_upIndexBuffer, indexBytes, indices, GL_STREAM_DRAW);
    // The application's stream 0 gives way to the copy. It is not saved, since DrawAfterUp leaves
    // the stream unbound anyway.
    m_streams[0].buffer.Reset(nullptr);
    m_streams[0].offset = 0;
    m_streams[0].stride = stride;
    m_upActive = true;
    // The stride may differ from the last one, and CheckDraw has to accept stream 0 without a
    // buffer, so both groups are marked.
    m_dirty |= kDirtyStreams | kDirtyDrawCheck;
}

void Device::HandOverDraws() {
    // Set back even if nothing is flushed below, so that the next try comes after another full run
    // and not at the very next draw.
    m_drawsSinceHandOver = 0;
    if (m_handedOver) {
        // A timeout of 0 asks whether the fence has passed without waiting for it.
        if (glClientWaitSync(m_handedOver, 0, 0) == GL_TIMEOUT_EXPIRED)
            return;
        glDeleteSync(m_handedOver);
    }
    // The fence goes in ahead of the flush, so it is sent along with the draws it follows and can
    // be seen to pass later.
    m_handedOver = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

// Once their arguments are accepted, both draws from memory end here, whether drawn, dropped,
// failed or empty, so the bindings they leave do not depend on the outcome.
HRESULT Device::DrawAfterUp(HRESULT result) {
    // Direct3D leaves stream 0 and the indices unbound after a draw from memory.
    m_upActive = false;
    m_streams[0].buffer.Reset(nullptr);
    m_streams[0].offset = m_streams[0].stride = 0;
    m_indices.Reset(nullptr);
    m_appliedBindings[0] = AppliedBinding{};
    m_dirty |= kDirtyStreams | kDirtyDrawCheck;
    return result;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
    LogCall("DrawPrimitiveUP", DWORD(type), primitiveCount, vertexData, vertexStride);
    GLenum mode;
    UINT vertices;
    // A call refused here leaves stream 0 and the indices bound as they were.
    if (!PrimitiveShape(type, primitiveCount, &mode, &vertices) || !vertexData || vertexStride == 0)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return DrawAfterUp(D3D_OK);
    // The copy has to be in place before PrepareDraw, which checks and binds it as stream 0. Four
    // listed triangles with a stride of 20 copy 12 * 20 = 240 bytes.
    BindUpBuffers(vertexData, vertices * vertexStride, vertexStride, nullptr, 0);
    HRESULT hr = PrepareDraw(false);
    if (hr != S_OK)
        return DrawAfterUp(SUCCEEDED(hr) ? D3D_OK : hr);
    glDrawArrays(mode, 0, GLsizei(vertices));
    CountDraw();
    return DrawAfterUp(D3D_OK);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride) {
    LogCall("DrawIndexedPrimitiveUP", DWORD(type), minVertexIndex, numVertices, primitiveCount, indexData,
            DWORD(indexFormat), vertexData, vertexStride);
    GLenum mode;
    UINT indices;
    // Only the two index formats get past this, so an index is 2 or 4 bytes below.
    if (!PrimitiveShape(type, primitiveCount, &mode, &indices) || !vertexData || !indexData || vertexStride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return DrawAfterUp(D3D_OK);
    UINT size = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Indices count from the start of vertexData, so the vertices below minVertexIndex are copied
    // too and the indices can be used unchanged. A minVertexIndex of 4 and 8 vertices of 20 bytes
    // copy 12 * 20 = 240 bytes.
    BindUpBuffers(vertexData, (minVertexIndex + numVertices) * vertexStride, vertexStride, indexData, indices * size);
    HRESULT hr = PrepareDraw(false);
    if (hr != S_OK)
        return DrawAfterUp(SUCCEEDED(hr) ? D3D_OK : hr);
    UseIndexBuffer(m_upIndexBuffer);
    // The null pointer is offset 0 in the element buffer bound just above, where the copied
    // indices start.
    glDrawElements(mode, GLsizei(indices), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    CountDraw();
    return DrawAfterUp(D3D_OK);
}

}  // namespace d3d9::gl
