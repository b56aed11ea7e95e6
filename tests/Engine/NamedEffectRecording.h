#pragma once
// A device-less renderer whose effect files are recording implementations that know exactly the
// techniques and parameters given for each file (an unknown name throws as the real lookup
// does) and write every call into one log, as text; the files are loaded once each and counted.
// It also records the debug lines drawn through it.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/EffectException.h"
#include "Engine/EffectImpl.h"
#include "Engine/DrawRecording.h"

namespace enginetest {

// A matrix that the log shows as "matrix x y z".
inline math::mat4x4 Translation(float x, float y = 0.0f, float z = 0.0f) {
    math::mat4x4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

struct EffectNames {
    std::vector<std::wstring> techniques;
    std::vector<std::wstring> parameters;
};

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Textures in the log: a name the test gave, the file, "default" for the default data, "none".
class TextureNames {
public:
    void Name(const render::TexturePtr& texture, std::string name) { m_names[texture.get()] = std::move(name); }
    std::string Of(const render::TexturePtr& texture) const {
        if (!texture) return "none";
        const auto found = m_names.find(texture.get());
        if (found != m_names.end()) return found->second;
        return texture->Data && !texture->Data->GetName().empty() ? Narrow(texture->Data->GetName()) : "default";
    }

private:
    std::map<const render::Texture*, std::string> m_names;
};

class NamedEffectImpl : public render::EffectImpl {
public:
    NamedEffectImpl(CallLog& log, const TextureNames& textures, EffectNames names)
        : m_log(log), m_textures(textures), m_names(std::move(names)) {}

    void Load(const std::wstring& name) override { m_name = name; }
    int Begin() override { return m_log.Add("Begin"), 1; }
    void BeginPass(int pass) override { m_log.Add("BeginPass " + std::to_string(pass)); }
    void EndPass() override { m_log.Add("EndPass"); }
    void End() override { m_log.Add("End"); }
    int GetTechniqueIndex(const std::wstring& name) override {
        return Find(m_names.techniques, name, L"Technique %s not found");
    }
    int GetParameterIndex(const std::wstring& name) override {
        return Find(m_names.parameters, name, L"Parameter %s not found");
    }
    void SetTechnique(int t) override {
        m_log.Add("technique " + (std::size_t(t) < m_names.techniques.size() ? Narrow(m_names.techniques[std::size_t(t)])
                                                                               : std::to_string(t)));
    }
    void SetVector(int p, const math::vec4& v) override {
        m_log.Add(Name(p) + " = " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + " " + Number(v.w));
    }
    void SetVector3(int p, const math::vec3& v) override {
        m_log.Add(Name(p) + " = " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z));
    }
    // Matrices by their translation row.
    void SetMatrix(int p, const math::mat4x4& m) override {
        m_log.Add(Name(p) + " = matrix " + Number(m.m[3][0]) + " " + Number(m.m[3][1]) + " " + Number(m.m[3][2]));
    }
    void SetTexture(int p, render::TexturePtr texture) override {
        m_log.Add(Name(p) + " = texture " + m_textures.Of(texture));
    }
    void SetInt(int p, std::int32_t value) override { m_log.Add(Name(p) + " = int " + std::to_string(value)); }
    void SetFloat(int p, float value) override {
        char text[40];
        std::snprintf(text, sizeof text, "%.10g", value);
        m_log.Add(Name(p) + " = float " + text);
    }

private:
    std::string Name(int p) const { return Narrow(m_names.parameters.at(std::size_t(p))); }
    int Find(const std::vector<std::wstring>& names, const std::wstring& name, const wchar_t* message) {
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) throw render::EffectException(m_name, message) % name;
        return static_cast<int>(at - names.begin());
    }

    CallLog& m_log;
    const TextureNames& m_textures;
    EffectNames m_names;
};

struct DebugLine {
    math::vec3 a, b;
    math::color4 color;
};

class NamedEffectRenderer : public render::ConsoleRenderer {
public:
    // Files named in `files` get recording implementations, shared by every load of the file;
    // the others are the device-less renderer's own.
    render::EffectImplPtr LoadEffectImpl(const std::wstring& name) override {
        const auto names = files.find(name);
        if (names == files.end()) return ConsoleRenderer::LoadEffectImpl(name);
        render::EffectImplPtr& impl = m_loaded[name];
        if (!impl) {
            ++loads[name];
            impl.reset(new NamedEffectImpl(log, textures, names->second));
            impl->Load(name);
        }
        return impl;
    }
    void AuxDrawLine(const math::vec3& a, const math::vec3& b, const math::color4& color,
                     const math::mat4x4& /*transform*/) override {
        lines.push_back({a, b, color});
    }

    CallLog log;
    TextureNames textures;
    std::map<std::wstring, EffectNames> files;
    std::map<std::wstring, int> loads;
    std::vector<DebugLine> lines;

private:
    std::map<std::wstring, render::EffectImplPtr> m_loaded;
};

}  // namespace enginetest
