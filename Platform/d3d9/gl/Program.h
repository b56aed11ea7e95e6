#pragma once
// GLSL shader objects, the programs linked from pairs of them, and the uniform values the device
// keeps by name (see Shaders.h for the contract).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/Shaders.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Gl.h"

namespace d3d9::gl {

// Binding points of the device's uniform blocks.
constexpr GLuint kRasterBlockBinding = 0;
constexpr GLuint kFixedFunctionBlockBinding = 1;

// GLSL shared by the device's programs: the raster block and the steps after a pixel shader.
extern const char* const kRasterGlsl;
extern const char* const kFinishGlsl;

// The source the device compiles for a shader of ours: its declarations around the given text.
std::string WrapShaderSource(const char* source, GLenum stage);

// Compiles one stage; the log gets the compiler's text. Returns 0 on failure.
GLuint CompileShader(GLenum stage, const std::string& source, std::string* log);

class ShaderObject : public DeviceChild {
public:
    ShaderObject(Device& device, GLenum stage);
    ~ShaderObject() override;

    bool Compile(const char* source, std::string* log);
    GLuint Name() const { return m_name; }
    std::uint64_t Serial() const { return m_serial; }
    DeviceChild& BindOwner() { return *this; }
    void OnDeviceDestroyed() override;

private:
    GLenum m_stage;
    GLuint m_name = 0;
    std::uint64_t m_serial;
};

class VertexShader final : public IDirect3DVertexShader9, public ShaderObject {
public:
    explicit VertexShader(Device& device) : ShaderObject(device, GL_VERTEX_SHADER) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddPublicRef(); }
    ULONG Release() override { return ReleasePublicRef(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
};

class PixelShader final : public IDirect3DPixelShader9, public ShaderObject {
public:
    explicit PixelShader(Device& device) : ShaderObject(device, GL_FRAGMENT_SHADER) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddPublicRef(); }
    ULONG Release() override { return ReleasePublicRef(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
};

inline VertexShader* AsVertexShader(IDirect3DVertexShader9* shader) { return static_cast<VertexShader*>(shader); }
inline PixelShader* AsPixelShader(IDirect3DPixelShader9* shader) { return static_cast<PixelShader*>(shader); }

// Uniform values by name, with a version per change so that programs take only what changed.
// The version of a value is the number of the change that set it. A float value no longer than
// the one held writes over its first floats and keeps the rest, as Direct3D's constant registers
// do; a program that holds the version written over takes only the floats written.
class UniformStore {
public:
    struct Value {
        std::vector<float> floats;
        std::vector<int> ints;
        bool isFloat = true;
        std::uint64_t version = 0;  // 0: never set
        std::uint64_t over = 0;     // the version the latest change wrote over; 0: it set the whole value
        std::size_t written = 0;    // the components the latest change wrote, from the first
    };
    // How many of the latest changes are remembered by the id they changed.
    static constexpr std::uint64_t kRecentChanges = 16;

    void SetFloats(UniformId id, const float* data, UINT count) {
        // The usual case, a new value of the same size, without a call.
        if (id < m_values.size()) {
            Value& value = m_values[id];
            if (value.isFloat && count != 0 && count <= value.floats.size()) {
                std::memcpy(value.floats.data(), data, size_t(count) * sizeof(float));
                value.over = value.version;
                value.written = count;
                Changed(id, value);
                return;
            }
        }
        ReplaceFloats(id, data, count);
    }
    void SetInts(UniformId id, const int* data, UINT count);
    const Value* Find(UniformId id) const { return id < m_values.size() ? &m_values[id] : nullptr; }
    // Counts the changes: the same count means no value has changed since.
    std::uint64_t Changes() const { return m_counter; }
    // The id that change `change` set; only for the latest kRecentChanges changes.
    UniformId ChangedId(std::uint64_t change) const { return m_recent[change % kRecentChanges]; }
    void Clear();

private:
    Value& Slot(UniformId id);
    void ReplaceFloats(UniformId id, const float* data, UINT count);
    void Changed(UniformId id, Value& value) {
        value.version = ++m_counter;
        m_recent[m_counter % kRecentChanges] = id;
    }

    std::vector<Value> m_values;
    std::uint64_t m_counter = 0;
    UniformId m_recent[kRecentChanges] = {};
};

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Links the two stages; false with the linker's text in `log`.
    bool Link(GLuint vertexShader, GLuint fragmentShader, std::string* log);
    // Compiles both stages from source and links them; false with the failing step's text in `log`.
    bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* log);
    GLuint Name() const { return m_name; }
    bool Ok() const { return m_ok; }
    const std::string& Log() const { return m_log; }

    // Sends every stored value that changed since this program last took it; the program must be
    // the one in use.
    void ApplyUniforms(const UniformStore& store) {
        if (store.Changes() != m_appliedChanges)
            TakeChanges(store);
    }
    void Release();

private:
    using FloatUpload = void (*)(GLint location, GLsizei elements, const GLfloat* values);

    struct Binding {
        UniformId id;
        GLint location;
        GLenum type;
        GLint size;
        std::uint64_t version;
        int components;  // per element, from the type
        bool isFloat;
        FloatUpload uploadFloats;  // the GL call of a float type
    };

    void TakeChanges(const UniformStore& store);
    void Take(Binding& binding, const UniformStore::Value* value);
    // At most the elements that hold the value's first `limit` components.
    void Upload(Binding& binding, const UniformStore::Value& value, size_t limit);

    GLuint m_name = 0;
    bool m_ok = false;
    std::string m_log;
    std::vector<Binding> m_bindings;
    std::vector<int> m_bindingOf;         // by uniform id: the index in m_bindings, or -1
    std::uint64_t m_appliedChanges = 0;  // the store's count when this program last took its values
};

}  // namespace d3d9::gl
