/*
 * Builds GLSL programs that imitate Direct3D's raster rules and feeds them the uniform values held
 * in a UniformStore. Application source goes through WrapShaderSource, which surrounds it with
 * shared declarations and a new main, then through CompileShader; Program::Link joins two compiled
 * stages and records their active uniforms. After that the store and the programs meet only
 * through change numbers: a program compares its last seen count with the store's and uploads what
 * is newer. Uploads go to the program in use, so it has to be bound before its uniforms are
 * applied.
 */
#include "Platform/d3d9/gl/Program.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/ShaderCount.h"
#include "Platform/d3d9/gl/Query.h"

namespace d3d9::gl {

// Under std140 the five vec4s sit 16 bytes apart, 80 bytes in all, so the code that fills the
// buffer must keep this order and size.
const char* const kRasterGlsl = R"(
layout(std140) uniform d3d9_Raster {
    vec4 d3d9_PixelOffset;   // xy: Direct3D's pixel centres in clip units
    vec4 d3d9_AlphaTest;     // x: comparison (0 off, 1..8 as D3DCMPFUNC), y: reference 0..255
    vec4 d3d9_FogColor;
    vec4 d3d9_Fog;           // x: mode (0 none, 1 exp, 2 exp2, 3 linear), y: start, z: end, w: density
    vec4 d3d9_FogSource;     // x: 1 eye distance, 0 depth
};
)";

// Alpha is rounded to 0..255 before the comparison, so 0.5 becomes 128 and passes "greater or
// equal" against 128; comparison 1 matches no branch and discards everything. Fog then blends rgb
// and leaves alpha alone. For linear fog from 10 to 50, a distance of 20 gives f = 30 / 40 = 0.75,
// three quarters of the shader's colour. Equal start and end would divide by zero, so that case
// becomes a hard step. Eye distance comes from 1 / gl_FragCoord.w, since GL stores the reciprocal
// of clip w there.
const char* const kFinishGlsl = R"(
vec4 d3d9_Finish(vec4 color) {
    int func = int(d3d9_AlphaTest.x);
    if (func != 0 && func != 8) {
        float a = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);
        float ref = d3d9_AlphaTest.y;
        bool pass = func == 2 ? a < ref : func == 3 ? a == ref : func == 4 ? a <= ref : func == 5 ? a > ref
                  : func == 6 ? a != ref : func == 7 ? a >= ref : false;
        if (!pass)
            discard;
    }
    int mode = int(d3d9_Fog.x);
    if (mode != 0) {
        float d = d3d9_FogSource.x > 0.5 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;
        float f;
        if (mode == 3) {
            float range = d3d9_Fog.z - d3d9_Fog.y;
            f = range != 0.0 ? (d3d9_Fog.z - d) / range : (d < d3d9_Fog.z ? 1.0 : 0.0);
        } else if (mode == 1) {
            f = exp(-d * d3d9_Fog.w);
        } else {
            f = exp(-(d * d3d9_Fog.w) * (d * d3d9_Fog.w));
        }
        color.rgb = mix(d3d9_FogColor.rgb, color.rgb, clamp(f, 0.0, 1.0));
    }
    return color;
}
)";

namespace {

// The #undef ends the renaming done by WrapShaderSource, so this is the real entry point. The
// offset is multiplied by w because the perspective divide follows; without that the shift would
// shrink with distance.
const char* const kVertexEpilogue = R"(
#undef main
void main() {
    d3d9_main();
    gl_Position.xy += d3d9_PixelOffset.xy * gl_Position.w;
}
)";

// Declared ahead of the application's text, which writes to these names; the locations are the
// draw buffer indices.
const char* const kFragmentOutputs = R"(
layout(location = 0) out vec4 d3d_FragColor;
layout(location = 1) out vec4 d3d_FragColor1;
layout(location = 2) out vec4 d3d_FragColor2;
layout(location = 3) out vec4 d3d_FragColor3;
)";

// Alpha test and fog apply to the first output only, but a discard drops the fragment for the
// other outputs too. It must run after d3d9_main, which sets the colour it reads.
const char* const kFragmentEpilogue = R"(
#undef main
void main() {
    d3d9_main();
    d3d_FragColor = d3d9_Finish(d3d_FragColor);
}
)";

// Serials start at 1 and are not reused, whereas GL may hand out a deleted shader's name again, so
// a serial identifies a shader object where its name can't.
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// Direct3D rows become GL's rows: matrices go up transposed, so that v * M is Direct3D's product.
template <void (*Call)(GLint, GLsizei, GLboolean, const GLfloat*)>
void UploadMatrices(GLint location, GLsizei elements, const GLfloat* values) {
    // Fixing the transpose flag here gives matrix calls the same three-argument form as the vector
    // calls, so one pointer type serves the whole table in UniformShape.
    Call(location, elements, GL_TRUE, values);
}

// Components per element of a uniform type, whether it takes floats, and the GL call that sends
// floats to it; samplers and anything not listed take one int per element.
void UniformShape(GLenum type, int* components, bool* isFloat, void (**upload)(GLint, GLsizei, const GLfloat*)) {
    struct Shape {
        GLenum type;
        int components;
        bool isFloat;
        void (*upload)(GLint, GLsizei, const GLfloat*);
    };
    static const Shape shapes[] = {
        {GL_FLOAT, 1, true, glUniform1fv},
        {GL_FLOAT_VEC2, 2, true, glUniform2fv},
        {GL_FLOAT_VEC3, 3, true, glUniform3fv},
        {GL_FLOAT_VEC4, 4, true, glUniform4fv},
        {GL_FLOAT_MAT2, 4, true, UploadMatrices<glUniformMatrix2fv>},
        {GL_FLOAT_MAT3, 9, true, UploadMatrices<glUniformMatrix3fv>},
        {GL_FLOAT_MAT4, 16, true, UploadMatrices<glUniformMatrix4fv>},
        {GL_FLOAT_MAT2x3, 6, true, UploadMatrices<glUniformMatrix2x3fv>},
        {GL_FLOAT_MAT2x4, 8, true, UploadMatrices<glUniformMatrix2x4fv>},
        {GL_FLOAT_MAT3x2, 6, true, UploadMatrices<glUniformMatrix3x2fv>},
        {GL_FLOAT_MAT3x4, 12, true, UploadMatrices<glUniformMatrix3x4fv>},
        {GL_FLOAT_MAT4x2, 8, true, UploadMatrices<glUniformMatrix4x2fv>},
        {GL_FLOAT_MAT4x3, 12, true, UploadMatrices<glUniformMatrix4x3fv>},
        {GL_INT, 1, false, nullptr},
        {GL_INT_VEC2, 2, false, nullptr},
        {GL_INT_VEC3, 3, false, nullptr},
        {GL_INT_VEC4, 4, false, nullptr},
        {GL_BOOL, 1, false, nullptr},
        {GL_BOOL_VEC2, 2, false, nullptr},
        {GL_BOOL_VEC3, 3, false, nullptr},
        {GL_BOOL_VEC4, 4, false, nullptr},
        {GL_UNSIGNED_INT, 1, false, nullptr},
    };
    *components = 1;
    *isFloat = false;
    *upload = nullptr;
    // A type with no row, such as a sampler, keeps the defaults set above: one int and no float
    // upload.
    for (const Shape& shape : shapes)
        if (shape.type == type) {
            *components = shape.components;
            *isFloat = shape.isFloat;
            *upload = shape.upload;
        }
}

}  // namespace

// GLSL wants #version ahead of any declaration, so a directive at the head of the text is lifted
// out and put before the shared code. A null source counts as empty.
std::string WrapShaderSource(const char* source, GLenum stage) {
    std::string text = source ? source : "";
    std::string version = "#version 330 core";
    int firstLine = 1;
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && text.compare(start, 8, "#version") == 0) {
        size_t end = text.find('\n', start);
        version = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Gives the line on which the remaining text began in the source, so that compile errors
        // point there. With #version on the first line this is 1 + 0 + 1 = 2; one blank line
        // before it makes it 3.
        firstLine = 1 + int(std::count(text.begin(), text.begin() + long(start), '\n')) + 1;
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    std::string out = version + "\n";
    out += kRasterGlsl;
    if (stage == GL_FRAGMENT_SHADER) {
        out += kFragmentOutputs;
        out += kFinishGlsl;
    }
    // Renames the application's main so that the epilogue can supply the real one and call it. The
    // #line must come last before the text, or its numbering would be off.
    out += "#define main d3d9_main\n#line " + std::to_string(firstLine) + "\n";
    out += text;
    out += stage == GL_FRAGMENT_SHADER ? kFragmentEpilogue : kVertexEpilogue;
    return out;
}

namespace {
// Atomic, so the total can be read while another thread compiles.
std::atomic<std::uint64_t> g_compiledShaders{0};
}  // namespace

GLuint CompileShader(GLenum stage, const std::string& source, std::string* log) {
    // Counts attempts, so a shader that fails to compile is included.
    ++g_compiledShaders;
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (log) {
        // The length may be 0 when there is no log; one NUL byte then remains, and the trim to the
        // first NUL below leaves an empty string. The log is filled on success as well, so text in
        // it does not mean failure.
        log->assign(std::max(length, 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log->data());
        log->resize(std::strlen(log->c_str()));
    }
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// ---- Shader objects -----------------------------------------------------------------------------

ShaderObject::ShaderObject(Device& device, GLenum stage)
    : DeviceChild(device, D3DPOOL_MANAGED), m_stage(stage), m_serial(NextSerial()) {}

ShaderObject::~ShaderObject() {
    // The owner is told while the serial still belongs to a live object, before the GL shader
    // goes.
    Owner().ForgetShader(m_serial);
    if (m_name)
        glDeleteShader(m_name);
}

void ShaderObject::OnDeviceDestroyed() {
    if (m_name)
        glDeleteShader(m_name);
    // Zeroing the name keeps the destructor from deleting the same shader a second time.
    m_name = 0;
}

bool ShaderObject::Compile(const char* source, std::string* log) {
    // A failure leaves the name at 0, which the destructor reads as nothing to delete.
    m_name = CompileShader(m_stage, WrapShaderSource(source, m_stage), log);
    return m_name != 0;
}

HRESULT VertexShader::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DVertexShader9>(this, iid, {IID_IUnknown, IID_IDirect3DVertexShader9}, object);
}
HRESULT VertexShader::GetDevice(IDirect3DDevice9** device) { return HandOutDevice(device); }

HRESULT PixelShader::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DPixelShader9>(this, iid, {IID_IUnknown, IID_IDirect3DPixelShader9}, object);
}
HRESULT PixelShader::GetDevice(IDirect3DDevice9** device) { return HandOutDevice(device); }

// ---- Uniform values -------------------------------------------------------------------------------

UniformStore::Value& UniformStore::Slot(UniformId id) {
    // Ids serve directly as indices, so gaps fill with values of version 0, meaning never set.
    // Growing moves the values: a reference or pointer from an earlier Slot or Find is not valid
    // afterwards.
    if (id >= m_values.size())
        m_values.resize(id + 1);
    return m_values[id];
}

// The slow path of SetFloats, for a value that is new, was held as ints, has grown or is being
// emptied. With `over` at 0, programs take the whole value.
void UniformStore::ReplaceFloats(UniformId id, const float* data, UINT count) {
    Value& value = Slot(id);
    value.isFloat = true;
    value.floats.assign(data, data + (data ? count : 0));
    value.ints.clear();
    value.over = 0;
    value.written = value.floats.size();
    // An empty value goes back to "never set" and is not counted as a change, so programs skip it
    // and keep what they last uploaded.
    if (value.floats.empty())
        value.version = 0;
    else
        Changed(id, value);
}

// Always replaces the whole value, unlike floats, where a shorter write keeps the tail. Dropping
// the floats sends the next SetFloats through ReplaceFloats.
void UniformStore::SetInts(UniformId id, const int* data, UINT count) {
    Value& value = Slot(id);
    value.isFloat = false;
    value.ints.assign(data, data + (data ? count : 0));
    value.floats.clear();
    value.over = 0;
    value.written = value.ints.size();
    if (value.ints.empty())
        value.version = 0;
    else
        Changed(id, value);
}

// The change counter keeps running, so a value set afterwards gets a version that no program holds
// yet. Ids still in the recent list then find nothing and are skipped.
void UniformStore::Clear() { m_values.clear(); }

// ---- Programs -----------------------------------------------------------------------------------

Program::~Program() { Release(); }

// Forgetting the applied count matters as much as deleting the program: a newly linked one starts
// with default uniforms and must take all stored values again. The log is kept.
void Program::Release() {
    if (m_name)
        glDeleteProgram(m_name);
    m_name = 0;
    m_ok = false;
    m_bindings.clear();
    m_bindingOf.clear();
    m_appliedChanges = 0;
}

bool Program::Link(GLuint vertexShader, GLuint fragmentShader, std::string* log) {
    Release();
    m_name = glCreateProgram();
    glAttachShader(m_name, vertexShader);
    glAttachShader(m_name, fragmentShader);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    for (const VertexAttributeSlot& slot : VertexAttributeSlots())
        glBindAttribLocation(m_name, GLuint(slot.location), slot.glslName);
    glLinkProgram(m_name);
    // Once linked, the program no longer needs the shader objects; detaching lets them be deleted
    // or reused independently.
    glDetachShader(m_name, vertexShader);
    glDetachShader(m_name, fragmentShader);
    GLint ok = GL_FALSE, length = 0;
    glGetProgramiv(m_name, GL_LINK_STATUS, &ok);
    glGetProgramiv(m_name, GL_INFO_LOG_LENGTH, &length);
    m_log.assign(std::max(length, 1), '\0');
    glGetProgramInfoLog(m_name, length, nullptr, m_log.data());
    m_log.resize(std::strlen(m_log.c_str()));
    if (log)
        *log = m_log;
    // A failed link keeps the GL name until the next Release, so callers should judge by Ok() and
    // not by a nonzero name.
    if (!ok)
        return false;

    // GLSL 3.30 can't state a block's binding in the source, so it is set after each link. The
    // index is invalid when the stages don't use the block, which is no error.
    GLuint raster = glGetUniformBlockIndex(m_name, "d3d9_Raster");
    if (raster != GL_INVALID_INDEX)
        glUniformBlockBinding(m_name, raster, kRasterBlockBinding);
    GLuint fixed = glGetUniformBlockIndex(m_name, "d3d9_FixedFunction");
    if (fixed != GL_INVALID_INDEX)
        glUniformBlockBinding(m_name, fixed, kFixedFunctionBlockBinding);

    // Names are looked up once here; later updates go from uniform id to location without string
    // work.
    GLint count = 0;
    glGetProgramiv(m_name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei nameLength = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_name, GLuint(i), sizeof(name), &nameLength, &size, &type, name);
        std::string_view text(name, size_t(nameLength));
        // These prefixes belong to the device and to GL, so such uniforms are not fed from the
        // store.
        if (text.starts_with("d3d9_") || text.starts_with("gl_"))
            continue;
        GLint location = glGetUniformLocation(m_name, name);
        if (location < 0)
            continue;  // a member of a uniform block
        // GL reports an array as "name[0]"; dropping the suffix gives it the id of the plain name,
        // while `size` still holds the element count.
        if (text.ends_with("[0]"))
            text.remove_suffix(3);
        Binding binding{GetUniformId(text), location, type, size, 0, 1, false, nullptr};
        UniformShape(type, &binding.components, &binding.isFloat, &binding.uploadFloats);
        // Ids are shared across programs, so this one may use only a few; -1 marks those it lacks.
        if (binding.id >= m_bindingOf.size())
            m_bindingOf.resize(binding.id + 1, -1);
        m_bindingOf[binding.id] = int(m_bindings.size());
        m_bindings.push_back(binding);
    }
    m_ok = true;
    return true;
}

bool Program::Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* log) {
    std::string text;
    bool ok = false;
    if (GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, &text); !vertex) {
        text = "vertex shader: " + text;
    } else {
        // Both shader objects are deleted on every path after they compile, since the linked
        // program works without them. If either stage fails, Link is not reached and a program
        // built earlier stays as it was.
        if (GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, &text); !fragment) {
            text = "pixel shader: " + text;
        } else {
            ok = Link(vertex, fragment, &text);
            glDeleteShader(fragment);
        }
        glDeleteShader(vertex);
    }
    if (log)
        *log = text;
    return ok;
}

// The program is the current one: GL finds it without a look-up by name. After a few changes
// only the uniforms they named are looked at.
void Program::TakeChanges(const UniformStore& store) {
    const std::uint64_t changes = store.Changes();
    // The store remembers only its latest 16 changes. With 17 applied and 20 counted, changes 18
    // to 20 are replayed; a larger gap means ids may have been overwritten, so every binding is
    // checked instead. An id that occurs twice costs nothing, since its second Take finds the
    // version already held.
    if (changes - m_appliedChanges <= UniformStore::kRecentChanges) {
        for (std::uint64_t change = m_appliedChanges + 1; change <= changes; ++change) {
            const UniformId id = store.ChangedId(change);
            if (id < m_bindingOf.size() && m_bindingOf[id] >= 0)
                Take(m_bindings[size_t(m_bindingOf[id])], store.Find(id));
        }
    } else {
        for (Binding& binding : m_bindings)
            Take(binding, store.Find(binding.id));
    }
    m_appliedChanges = changes;
}

void Program::Take(Binding& binding, const UniformStore::Value* value) {
    if (!value || value->version == 0 || value->version == binding.version)
        return;
    // Holding the version the change wrote over, the program needs only what it wrote.
    const bool over = value->over != 0 && value->over == binding.version;
    // SIZE_MAX means no limit. If changes 18 and 19 both wrote this value, `over` is 18; a program
    // still at 17 missed a write and must take everything.
    Upload(binding, *value, over ? value->written : SIZE_MAX);
}

void Program::Upload(Binding& binding, const UniformStore::Value& value, size_t limit) {
    // Recorded before the early return below, so a value too short for even one element is not
    // tried again until it changes.
    binding.version = value.version;
    const int components = binding.components;
    size_t available = value.isFloat ? value.floats.size() : value.ints.size();
    // The elements the limit reaches into, a partly written one included.
    const size_t reached = limit >= available ? available / size_t(components)
                                              : (limit + size_t(components) - 1) / size_t(components);
    // For a vec4 array holding 16 floats with a limit of 6, (6 + 3) / 4 = 2 elements go up.
    // Trailing components that don't fill an element are left out, and so are elements beyond the
    // uniform's size: GL rejects a count above 1 for a uniform that is not an array.
    GLsizei elements = GLsizei(std::min<size_t>(std::min(reached, available / size_t(components)), size_t(binding.size)));
    if (elements == 0)
        return;
    size_t needed = size_t(elements) * size_t(components);
    GLint loc = binding.location;
    if (binding.isFloat) {
        if (value.isFloat) {
            binding.uploadFloats(loc, elements, value.floats.data());
        } else {
            // A float uniform given ints needs a converted copy; only the elements to be sent are
            // converted.
            const std::vector<float> converted(value.ints.begin(), value.ints.begin() + long(needed));
            binding.uploadFloats(loc, elements, converted.data());
        }
        return;
    }
    std::vector<int> converted;
    const int* i = value.ints.data();
    if (value.isFloat) {
        converted.resize(needed);
        // The cast cuts toward zero, so 2.9 becomes 2 and 0.5 becomes 0, which a bool uniform
        // reads as false.
        for (size_t n = 0; n < needed; ++n)
            converted[n] = int(value.floats[n]);
        i = converted.data();
    }
    switch (components) {
    case 2: glUniform2iv(loc, elements, i); break;
    case 3: glUniform3iv(loc, elements, i); break;
    case 4: glUniform4iv(loc, elements, i); break;
    default:
        // GL refuses the signed call for an unsigned uniform, so the same bits go through the
        // unsigned one. Samplers and bools take the signed call.
        if (binding.type == GL_UNSIGNED_INT)
            glUniform1uiv(loc, elements, reinterpret_cast<const GLuint*>(i));
        else
            glUniform1iv(loc, elements, i);
        break;
    }
}

}  // namespace d3d9::gl

// Lives outside the gl namespace, so callers need no GL types to read the total for the whole
// process.
std::uint64_t d3d9::CompiledShaderCount() { return gl::g_compiledShaders.load(); }
