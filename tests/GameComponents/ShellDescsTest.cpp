// The descs of shells, torpedoes and tracers, detonations, effects and triggers: their records of
// every version and their Lua tables.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/LuaTestSupport.h"
#include "GameComponents/DescTestSupport.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/descs/ShellDesc.h"
#include "GameComponents/descs/TorpedoDesc.h"
#include "GameComponents/descs/TracerDesc.h"
#include "GameComponents/descs/TriggerDesc.h"

namespace {

using desctest::DescFolders;
using desctest::Fixture;
using objects::DetonationDesc;

using Names = std::vector<std::wstring>;

// Feeds stored or edited XML records to the readers, compares the members that come out and, for
// several classes, goes on through a Lua table. ReadText puts a record into the test's folder and
// reads it from there. In the Lua tests ToLua leaves a table on the stack, a script edits it as
// the global t, and FromLua reads it from the stack again. Members count time in epochs of a tenth
// of a second, while records and Lua use seconds, which is why speeds and times differ by a factor
// of ten.
class ShellDescs : public testing::Test {
protected:
    ShellDescs() { registry.Initialize(true); }

    template <class T>
    common::counted_ptr<T> ReadText(const std::string& text) {
        // Each call overwrites the same file, so a test can read several records in turn and hold
        // on to the descs.
        folders.WriteDesc("text.dsc", text);
        return desctest::ReadAs<T>(folders, L"text.dsc");
    }

    DescFolders folders;
    descs::DescRegistry& registry = descs::DescRegistry::Instance();
    luatest::AlertedState state;
};

TEST_F(ShellDescs, ShellRecordsCarrySpeedPerSecondAndTraces) {
    // Version 0 named a detonation, which is skipped.
    const auto v0 = ReadText<objects::ShellDesc>(Fixture("shell_v0.xml"));
    ASSERT_NE(v0, nullptr);
    // The member is the distance covered in one epoch. The record gives it per second, so 15 is
    // written as 150 below.
    EXPECT_EQ(v0->Speed, 15.0f);
    ASSERT_EQ(v0->Traces.size(), 1u);
    EXPECT_EQ(v0->Traces[0].Locator, 2);
    EXPECT_EQ(v0->Traces[0].ParticleSystem, L"smoke.psy");
    EXPECT_EQ(v0->Name, L"Small shell");
    const std::string xml = desctest::ExpectRoundTrip(v0, folders);
    // The skipped name must not reappear when the desc is written in its newest version.
    EXPECT_EQ(xml.find("DetonationDescName"), std::string::npos);
    EXPECT_NE(xml.find("<Speed>1.500000000e+02</Speed>"), std::string::npos);

    const common::counted_ptr<objects::TorpedoDesc> torpedo(new objects::TorpedoDesc);
    EXPECT_EQ(torpedo->Speed, 15.0f);
    // The values stand in the order locator, particle system, name.
    torpedo->Traces = {{4, L"bubbles.psy", L"wake"}};
    EXPECT_NE(desctest::ExpectRoundTrip(torpedo, folders).find("<ParticleSystem>bubbles.psy</ParticleSystem>"),
              std::string::npos);
}

TEST_F(ShellDescs, TracesReadFromLuaStopAtTheFirstEntryThatIsNoTable) {
    // Entries are read from index 0 up to the first that is no table. A list starting at 1 is
    // therefore empty, and after [1] = 7 the entry at 2 is not reached. Inside an entry, a field
    // that is absent or of the wrong type becomes 0 or an empty string: Locator = 'x' gives 0 and
    // Particles = 5 gives no name.
    const struct {
        const char* traces;
        std::vector<objects::ShellObjectDesc::TraceDescriptor> expected;
    } cases[] = {
        {"{[0] = {Name = 'a', Particles = 'p.psy', Locator = 3}, [1] = {Locator = 'x'}}",
         {{3, L"p.psy", L"a"}, {0, L"", L""}}},
        {"{[1] = {Name = 'b'}}", {}},
        {"{[0] = {Particles = 5}, [1] = 7, [2] = {}}", {{0, L"", L""}}},
        {"'not a table'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traces);
        const common::counted_ptr<objects::TracerDesc> tracer(new objects::TracerDesc);
        // This old trace must be gone in every case, even where Traces is no table at all.
        tracer->Traces = {{9, L"old.psy", L"old"}};
        ASSERT_EQ(tracer->ToLua(state, L"tracer.dsc"), 1);
        state.SetGlobal("t");
        state.Eval(std::string("t.Speed = 150 t.Traces = ") + c.traces);
        state.GetGlobal("t");
        tracer->FromLua(state);
        // The table must be the one thing left on the stack. It is then removed, because the state
        // is shared by the cases.
        EXPECT_EQ(state.GetTop(), 1);
        state.SetTop(0);
        EXPECT_EQ(tracer->Speed, 15.0f);
        ASSERT_EQ(tracer->Traces.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(tracer->Traces[i].Locator, c.expected[i].Locator);
            EXPECT_EQ(tracer->Traces[i].ParticleSystem, c.expected[i].ParticleSystem);
            EXPECT_EQ(tracer->Traces[i].Name, c.expected[i].Name);
        }
    }
}

TEST_F(ShellDescs, AShellShowsItsTableButReadsNothingBack) {
    const common::counted_ptr<objects::ShellDesc> shell(new objects::ShellDesc);
    shell->Traces = {{1, L"smoke.psy", L"trail"}};
    shell->Speed = 20.0f;
    ASSERT_EQ(shell->ToLua(state, L"shell.dsc"), 1);
    state.SetGlobal("t");
    // A speed of 20 per epoch shows as 200 per second, and the traces are numbered from 0.
    EXPECT_EQ(state.Eval("result = t.Speed .. ' ' .. t.Traces[0].Name .. ' ' .. t.Traces[0].Particles .. ' ' .. "
                         "t.Traces[0].Locator .. ' ' .. t.Health .. ' ' .. t.Class"),
              "200 trail smoke.psy 1 100 Shell");
    state.Eval("t.Speed = 1 t.Traces = {} t.Health = 1");
    state.GetGlobal("t");
    // For a shell this call changes nothing, neither its own keys nor the shared Health. The
    // tracer above, by contrast, takes its speed and traces from the table.
    shell->FromLua(state);
    EXPECT_EQ(shell->Speed, 20.0f);
    EXPECT_EQ(shell->Traces.size(), 1u);
    EXPECT_EQ(shell->Health, 100.0f);
}

TEST_F(ShellDescs, DetonationRecordsOfEveryVersionRead) {
    const auto v0 = ReadText<DetonationDesc>(Fixture("detonation_v0.xml"));
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->ObjectParticles, Names{L"old.psy"});
    EXPECT_EQ(v0->ObjectSound, L"Old");
    EXPECT_EQ(v0->Radius, 7.5f);
    EXPECT_EQ(v0->Damage, 0.0f);
    EXPECT_EQ(v0->DecalSize, -1.0f);
    EXPECT_EQ(v0->DecalSizeDispersion, 0.0f);
    EXPECT_EQ(v0->Terrains[3].Particles, Names{L"t3.psy"});
    EXPECT_EQ(v0->Terrains[3].Sound, L"sound3");
    // A single old decal name becomes a list of one; no name, an empty list.
    EXPECT_EQ(v0->Terrains[2].DecalDescs, Names{L"decal2.dcd"});
    EXPECT_TRUE(v0->Terrains[3].DecalDescs.empty());
    // The twelve entries before "AntiAir" existed: it takes the object's.
    EXPECT_EQ(v0->Terrains[12].Particles, Names{L"old.psy"});
    EXPECT_EQ(v0->Terrains[12].Sound, L"Old");

    const auto v1 = ReadText<DetonationDesc>(Fixture("detonation_v1.xml"));
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->Damage, 20.0f);
    EXPECT_FLOAT_EQ(v1->DecalSizeDispersion, 0.1f);
    EXPECT_EQ(v1->Terrains[11].Particles, Names{L"t11.psy"});

    const auto v2 = ReadText<DetonationDesc>(Fixture("detonation_v2.xml"));
    ASSERT_NE(v2, nullptr);
    // Version 2 still has twelve terrains, so the thirteenth is again filled in from the object,
    // without decals.
    EXPECT_EQ(v2->Terrains[12].Particles, (Names{L"a.psy", L"b.psy"}));
    EXPECT_EQ(v2->Terrains[12].Sound, L"s");
    EXPECT_TRUE(v2->Terrains[12].DecalDescs.empty());
    EXPECT_EQ(v2->Terrains[5].DecalDescs, Names{L"decal5.dcd"});

    const auto v4 = ReadText<DetonationDesc>(Fixture("detonation_v4.xml"));
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(v4->DecalSizeDispersion, 0.5f);
    // From version 4 the record has thirteen terrains, and this one comes from its own entry.
    EXPECT_EQ(v4->Terrains[12].Particles, Names{L"t12.psy"});
    EXPECT_EQ(v4->TimeToLive, 0);

    // Written again: the newest version, every item present, and the same when read back.
    v4->TimeToLive = 15;
    const std::string xml = desctest::ExpectRoundTrip(v4, folders);
    // 15 epochs are 1.5 seconds.
    EXPECT_NE(xml.find("<TimeToLive>1.500000000e+00</TimeToLive>"), std::string::npos);
    // There is one for each terrain, 0 to 12.
    EXPECT_EQ(testsupport::CountOf(xml, "<Sound>"), 13u);
}

TEST_F(ShellDescs, ATerrainListLongerThanItsVersionFails) {
    const std::string v4 = Fixture("detonation_v4.xml");
    const std::string v2 = Fixture("detonation_v2.xml");
    // Makes a record whose list really is one entry longer: the count is raised and the last entry
    // is repeated. A higher count alone would leave the reader without data for the extra entry.
    const auto longer = [](const std::string& text, int from, int to) {
        std::string out = text;
        const std::string count = "<count>" + std::to_string(from) + "</count>";
        out.replace(out.find(count), count.size(), "<count>" + std::to_string(to) + "</count>");
        // A whole terrain entry: the last item two tabs in, from its line's start to its end.
        const std::size_t end = out.rfind("\n\t\t</item>\n") + 11;
        // The closing line and the newlines around it are 11 characters, so end lies just behind
        // it. The search backwards starts at end - 12, before that line, and the + 1 leaves out
        // the newline of the line before. The copy is therefore made of whole lines.
        const std::size_t start = out.rfind("\n\t\t<item", end - 12) + 1;
        out.insert(end, out.substr(start, end - start));
        return out;
    };
    // Thirteen terrains are right for version 4 but one too many for version 2, even though the
    // desc itself has room for them.
    for (const std::string& text : {longer(v4, 13, 14), longer(v2, 12, 13)}) {
        folders.WriteDesc("long.dsc", text);
        try {
            descs::ReadDescXml(L"long.dsc", folders.Descs());
            // Getting here means that the surplus entry was accepted without an exception.
            ADD_FAILURE() << "read";
        } catch (const common::failure& e) {
            // The archive library's refusal, told with the file.
            const std::wstring message = e.GetMessage();
            EXPECT_NE(message.find(L"long.dsc is malformed: array size too short"), std::wstring::npos) << e.what();
        }
    }
}

TEST_F(ShellDescs, DetonationTablesHoldTheBasicKeysAndTheTerrains) {
    const common::counted_ptr<DetonationDesc> blast(new DetonationDesc);
    blast->Damage = 30.0f;
    blast->TimeToLive = 12;
    blast->ObjectParticles = {L"a.psy"};
    blast->Terrains[9].Particles = {L"splash.psy"};
    // Terrain 12 is the last one, so index 13 reads as nil in the script below.
    blast->Terrains[12].Sound = L"high";
    ASSERT_EQ(blast->ToLua(state, L"blast.dsc"), 1);
    state.SetGlobal("t");
    // No game-object keys: a detonation has no model and no health.
    EXPECT_EQ(state.Eval("result = t.Damage .. ' ' .. t.TimeToLive .. ' ' .. t.ObjectParticles[0] .. ' ' .. "
                         "t.Terrains[9].Particles[0] .. ' ' .. t.Terrains[12].Sound .. ' ' .. "
                         "tostring(t.Terrains[13]) .. ' ' .. tostring(t.Health) .. ' ' .. t.Class"),
              "30 1.2000000476837 a.psy splash.psy high nil nil Detonation");
    // A value of the wrong type leaves the member alone: Damage = 'big' keeps 30 and Terrains[9] =
    // 'water' keeps its particles. The same holds inside a terrain, where Sound = 4 leaves the
    // sound empty. The table for terrain 12 has no Sound key, and the old sound, high, is kept.
    state.Eval("t.Damage = 'big' t.Radius = 6 t.TimeToLive = 2.25 t.ObjectSound = 'boom' "
               "t.Terrains[0] = {Particles = {[0] = 'x.psy'}, Sound = 4} t.Terrains[9] = 'water' "
               "t.Terrains[12] = {DecalDescs = {[0] = 'c.dcd'}}");
    state.GetGlobal("t");
    blast->FromLua(state);
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_EQ(blast->Damage, 30.0f);
    EXPECT_EQ(blast->Radius, 6.0f);
    // 2.25 seconds are 22.5 epochs, cut to 22.
    EXPECT_EQ(blast->TimeToLive, 22);
    EXPECT_EQ(blast->ObjectSound, L"boom");
    EXPECT_EQ(blast->Terrains[0].Particles, Names{L"x.psy"});
    EXPECT_EQ(blast->Terrains[0].Sound, L"");
    EXPECT_EQ(blast->Terrains[9].Particles, Names{L"splash.psy"});
    EXPECT_EQ(blast->Terrains[12].DecalDescs, Names{L"c.dcd"});
    EXPECT_EQ(blast->Terrains[12].Sound, L"high");
}

TEST_F(ShellDescs, EffectRecordsKeepTwoSoundsAndTheirParticles) {
    const auto v0 = ReadText<objects::EffectDesc>(Fixture("effect_v0.xml"));
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->Sounds.IdleSound, L"idle");
    EXPECT_EQ(v0->Sounds.DeathSound, L"death");
    EXPECT_EQ(v0->ParticleSystems, (Names{L"smoke.psy", L"dust.psy"}));
    EXPECT_EQ(v0->TimeToLive, 12);
    EXPECT_EQ(v0->ModelFile, L"");
    EXPECT_EQ(v0->Health, 100.0f);
    const std::string xml = desctest::ExpectRoundTrip(v0, folders);
    EXPECT_NE(xml.find("<Sounds class_id"), std::string::npos);
    EXPECT_EQ(xml.find("extra"), std::string::npos);

    ASSERT_EQ(v0->ToLua(state, L"effect.dsc"), 1);
    state.SetGlobal("t");
    EXPECT_EQ(state.Eval("result = t.Particles[1] .. ' ' .. t.TimeToLive .. ' ' .. t.Sounds.Death"),
              "dust.psy 1.2000000476837 death");
    // The new list replaces both old particle names instead of overwriting just the first. Sounds
    // holds Idle alone, so the death sound stays. 0.35 seconds are 3.5 epochs and become 3.
    state.Eval("t.Particles = {[0] = 'fire.psy'} t.TimeToLive = 0.35 t.Sounds = {Idle = 'crackle'}");
    state.GetGlobal("t");
    v0->FromLua(state);
    EXPECT_EQ(v0->ParticleSystems, Names{L"fire.psy"});
    EXPECT_EQ(v0->TimeToLive, 3);
    EXPECT_EQ(v0->Sounds.IdleSound, L"crackle");
    EXPECT_EQ(v0->Sounds.DeathSound, L"death");
}

TEST_F(ShellDescs, TriggersKeepTheirScriptOnlyWhileItHasText) {
    folders.WriteScript("trigger.lua", "Fired = true\n");
    // This file exists but is empty, which must count the same as the missing one: the name is
    // dropped.
    folders.WriteScript("blank.lua", "");
    const struct {
        const wchar_t* script;
        const wchar_t* kept;
    } cases[] = {{L"trigger.lua", L"trigger.lua"}, {L"blank.lua", L""}, {L"missing.lua", L""}, {L"", L""}};
    for (const auto& c : cases) {
        const common::counted_ptr<objects::TriggerDesc> trigger(new objects::TriggerDesc);
        trigger->LuaScript = c.script;
        descs::WriteDescXml(trigger, L"trigger.dsc", folders.Descs());
        const std::string xml = testsupport::ReadFileBytes(folders.DescPath("trigger.dsc"));
        // A trigger's record does not contain the game-object base.
        EXPECT_EQ(xml.find("GameObjectDesc"), std::string::npos);
        EXPECT_EQ(desctest::ReadAs<objects::TriggerDesc>(folders, L"trigger.dsc")->LuaScript, c.kept);
    }
}

}  // namespace
