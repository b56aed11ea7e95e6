// The war-fog parameters of the effects that draw on the map, with and without a map behind
// the renderer's hook.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Engine/EffectException.h"
#include "Engine/WarFogHelper.h"
#include "EngineTestSupport.h"
#include "support/WarFogSourceStub.h"

namespace {

// Knows "InvMapSize" and "WarFogTexture" (unless told otherwise) and writes what is set.
class FogEffectImpl : public render::EffectImpl {
public:
    explicit FogEffectImpl(std::vector<std::wstring> names) : m_names(std::move(names)) {}
    void Load(const std::wstring& name) override { m_name = name; }
    // An index is the name's position plus 10, so it cannot be mistaken for a zero default or for
    // the bare position. Like a real effect, it throws for a name it does not know.
    int GetParameterIndex(const std::wstring& name) override {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name) return static_cast<int>(i) + 10;
        throw render::EffectException(m_name, L"Parameter %s not found") % name;
    }
    // Ten significant digits are enough to write 1/1024 and 1/512 exactly, so the tests can
    // compare strings.
    void SetFloat(int p, float value) override {
        char text[40];
        std::snprintf(text, sizeof text, "%d = %.10g", p, value);
        calls.push_back(text);
    }
    void SetTexture(int p, render::TexturePtr texture) override {
        calls.push_back(std::to_string(p) + " = " + (texture ? "texture" : "none"));
    }

    std::vector<std::string> calls;

private:
    std::vector<std::wstring> m_names;
};

class WarFogHelperTest : public enginetest::ConsoleFixture {
protected:
    WarFogHelperTest() {
        // The order of the names fixes the indices: WarFogTexture is 10 and InvMapSize is 11.
        impl = new FogEffectImpl({L"WarFogTexture", L"InvMapSize"});
        // The counted pointer takes over the object; the raw pointer stays only to read the
        // recorded calls.
        effect.reset(impl);
        helper.BindParameters(effect);
    }

    FogEffectImpl* impl;
    render::EffectImplPtr effect;
    render::WarFogHelper helper;
};

TEST_F(WarFogHelperTest, WithoutAMapTheMapIs1024WideAndHasNoFogTexture) {
    EXPECT_EQ(helper.InvMapSize, 11);
    EXPECT_EQ(helper.WarFogTexture, 10);
    helper.SetParameters(effect);
    EXPECT_EQ(impl->calls, (std::vector<std::string>{"11 = 0.0009765625", "10 = none"}));

    impl->calls.clear();
    // The helper must also cope with no renderer at all and give the same defaults. The global is
    // put back before the checks, so the fixture finds its renderer again.
    render::Renderer* keep = std::exchange(render::g_renderer, nullptr);
    helper.SetParameters(effect);
    render::g_renderer = keep;
    EXPECT_EQ(impl->calls, (std::vector<std::string>{"11 = 0.0009765625", "10 = none"}));
}

TEST_F(WarFogHelperTest, TheMapsSizeAndTextureComeThroughTheRenderersHook) {
    testsupport::WarFogSourceStub map;
    map.MapSize = 512.0f;
    map.Texture.reset(new render::Texture());
    // The renderer keeps only a pointer to this local stub, so the hook is cleared before the test
    // ends.
    renderer->SetWarFogSource(&map);
    helper.SetParameters(effect);
    // Clearing unbinds the texture alone; the inverse map size (1/512 here) is not written a
    // second time.
    helper.ClearTexture(effect);
    renderer->SetWarFogSource(nullptr);
    EXPECT_EQ(impl->calls, (std::vector<std::string>{"11 = 0.001953125", "10 = texture", "10 = none"}));
}

TEST_F(WarFogHelperTest, AMissingParameterFailsTheBinding) {
    // Each round keeps one name and leaves out the other, so both lookups are shown to be
    // required.
    for (const wchar_t* kept : {L"InvMapSize", L"WarFogTexture"}) {
        const render::EffectImplPtr partial(new FogEffectImpl({kept}));
        render::WarFogHelper other;
        EXPECT_THROW(other.BindParameters(partial), render::EffectException);
    }
}

}  // namespace
