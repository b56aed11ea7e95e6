/*
 * Turns calls on effects, instances and meshes into lines of text in the order they happen, so a
 * test can compare a whole drawing sequence with a list of strings. The fakes append to a CallLog
 * held by reference, which must outlive them. Program effects, instances and meshes put their name
 * before the call, as in "E BeginPass 0" or "i1 L0", which keeps them apart in one log; the effect
 * implementation writes no name of its own. Sort key, plan and keys are the answers a test chooses
 * to steer the draw queue.
 */
#pragma once
// Fakes for drawing tests that write what is done to them, as text, into one shared log: an
// effect implementation with named parameters, a program effect with a sort key and passes, an
// effect instance with a queue plan, and a mesh.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/BasicEffect.h"
#include "Engine/EffectImpl.h"
#include "Engine/EffectInstance.h"
#include "Engine/MeshInterface.h"

namespace enginetest {

struct CallLog {
    std::vector<std::string> calls;

    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Leaves the log empty, so the next Take returns only what was added in between.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// %g drops trailing zeros and keeps six significant digits, so 1.0f reads "1" and 0.5f reads
// "0.5"; expected strings have to be written that way.
inline std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Parameters get indices in the order they are first looked up; unknown names are found.
class RecordingEffectImpl : public render::EffectImpl {
public:
    explicit RecordingEffectImpl(CallLog& log, int passes = 1) : m_log(log), m_passes(passes) {}

    void Load(const std::wstring& name) override { m_name = name; }
    // The comma operator logs first and then returns the pass count.
    int Begin() override { return m_log.Add("Begin"), m_passes; }
    void BeginPass(int pass) override { m_log.Add("BeginPass " + std::to_string(pass)); }
    void EndPass() override { m_log.Add("EndPass"); }
    void End() override { m_log.Add("End"); }
    int GetParameterIndex(const std::wstring& name) override {
        // Each wide character is cut to a char, which keeps plain ASCII names intact.
        const std::string narrow(name.begin(), name.end());
        const auto at = std::find(parameters.begin(), parameters.end(), narrow);
        if (at != parameters.end()) return static_cast<int>(at - parameters.begin());
        parameters.push_back(narrow);
        return static_cast<int>(parameters.size() - 1);
    }
    int GetTechniqueIndex(const std::wstring&) override { return 0; }
    void SetTechnique(int technique) override { m_log.Add("SetTechnique " + std::to_string(technique)); }
    // at() throws for an index that GetParameterIndex has not handed out, so setting a value
    // without a lookup ends in an exception instead of a misleading line.
    void SetVector(int p, const math::vec4& v) override {
        m_log.Add(parameters.at(p) + " = " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + " " + Number(v.w));
    }
    // Only the first three entries of the last row are logged, where a row-vector matrix holds its
    // translation. Matrices that differ elsewhere give the same text.
    void SetMatrix(int p, const math::mat4x4& m) override {
        m_log.Add(parameters.at(p) + " = matrix " + Number(m.m[3][0]) + " " + Number(m.m[3][1]) + " " +
                  Number(m.m[3][2]));
    }

    std::vector<std::string> parameters;

private:
    CallLog& m_log;
    int m_passes;
};

class RecordingEffect : public render::BasicEffect {
public:
    RecordingEffect(CallLog& log, std::string name, std::int32_t key, int passes = 1)
        : m_log(log), m_name(std::move(name)), m_key(key), m_passes(passes) {}

    int Begin() override { return m_log.Add(m_name + " Begin"), m_passes; }
    void BeginPass(int pass) override { m_log.Add(m_name + " BeginPass " + std::to_string(pass)); }
    void EndPass() override { m_log.Add(m_name + " EndPass"); }
    void End() override { m_log.Add(m_name + " End"); }
    std::int32_t GetOrderKey() const override { return m_key; }

private:
    CallLog& m_log;
    std::string m_name;
    std::int32_t m_key;
    int m_passes;
};

// Queue kind per level (the last one repeats); instances with equal keys at a level are Equals
// there.
class RecordingInstance : public render::EffectInstance {
public:
    RecordingInstance(CallLog& log, render::EffectPtr effect, std::string name, std::vector<int> plan,
                      std::vector<int> keys = {})
        : EffectInstance(std::move(effect)), m_log(log), m_name(std::move(name)), m_plan(std::move(plan)),
          m_keys(std::move(keys)) {}

    void Apply() override { m_log.Add(m_name + " Apply"); }
    bool Equals(int level, const render::EffectInstance& other) const override {
        const auto* o = dynamic_cast<const RecordingInstance*>(&other);
        // A missing key is -1 and is rejected before the comparison, so two instances without a
        // key at a level are not equal there. Keys {7} and {7} match at level 0 but not at level
        // 1.
        return o && KeyAt(level) >= 0 && KeyAt(level) == o->KeyAt(level);
    }
    int GetQueueKind(int level) const override {
        // Levels past the end take the last entry: {1, 4} gives 1, 4, 4 and so on. The plan must
        // hold at least one kind, because size() - 1 wraps around for an empty one.
        return m_plan[std::min<std::size_t>(static_cast<std::size_t>(level), m_plan.size() - 1)];
    }
    int CommitPass(int level) override {
        m_log.Add(m_name + " L" + std::to_string(level));
        return 0;
    }

private:
    int KeyAt(int level) const {
        return static_cast<std::size_t>(level) < m_keys.size() ? m_keys[static_cast<std::size_t>(level)] : -1;
    }

    CallLog& m_log;
    std::string m_name;
    std::vector<int> m_plan;
    std::vector<int> m_keys;
};

class RecordingMesh : public render::MeshInterface {
public:
    RecordingMesh(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {
        m_subset.Type = 4;
        m_subset.PrimitiveCount = 1;
        m_subset.VertexCount = 3;
    }

    void Bind(const geometry::MeshSubset&) override { m_log.Add(m_name + " Bind"); }
    void Draw(const geometry::MeshSubset& subset) override {
        // The start index comes from the subset passed in, not from m_subset, so the line shows
        // which range the caller asked for.
        m_log.Add(m_name + " Draw " + std::to_string(subset.StartIndex));
    }
    std::int32_t GetVertexCount() const override { return 3; }
    std::int32_t GetIndexCount() const override { return 0; }
    std::int32_t GetPrimitiveType() const override { return 4; }
    const geometry::MeshSubset& GetSubset() const override { return m_subset; }

private:
    CallLog& m_log;
    std::string m_name;
    geometry::MeshSubset m_subset;
};

}  // namespace enginetest
