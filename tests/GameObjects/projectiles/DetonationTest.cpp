// The detonation: its start on each kind of ground, the damage pass two epochs on, the decal, its
// life, and what a blast never reaches.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/GameObjects/projectiles/ProjectileArchive.h"
#include "GameComponents/descs/TorpedoDesc.h"
#include "GameComponents/descs/TracerDesc.h"
#include "GameComponents/map/TerrainType.h"
#include "GameObjects/BlastFixture.h"
#include "GameObjects/RecordArchive.h"

namespace {

using blasttest::BlastWorld;
using blasttest::Target;
using math::vec3;

// Follows blasts through their whole life on a test map: descriptions are written, objects made
// from them and stepped epoch by epoch, while targets record the blasts that reach them. A blast
// deals its damage in one pass in the second epoch and lives at least that long. Particles, decals
// and random draws are checked against the terrain, the draws by reading the random history from a
// mark taken beforehand. The later tests write detonations, effects, shells and related objects as
// XML records, read them back, and let a dying object start a blast.
class Detonations : public BlastWorld {};

TEST_F(Detonations, TheDamageAndTheDeathFallInTheSecondLiveAndALongerLifeOutlivesThePass) {
    // A life of 0 is raised to 2, so the blast dies in the very step that deals the damage. With 5
    // it survives that step and dies in epoch 5.
    for (const std::int32_t life : {0, 5}) {
        SCOPED_TRACE(life);
        WriteDesc<objects::DetonationDesc>(L"long.dsc", [life](objects::DetonationDesc& desc) {
            desc.Damage = 20.0f;
            desc.Radius = 3.0f;
            desc.TimeToLive = life;
        });
        // Both rounds write their description under the same name. Without clearing the caches the
        // second round could still get the life of 0.
        descs::DescRegistry::Instance().ClearCaches();
        const auto target = PlaceTarget(1, vec3(100.0f, 1.0f, 100.0f));
        const auto blast = Blast(vec3(101.0f, 1.0f, 100.0f), map::TerrainDynamic, L"long.dsc");
        EXPECT_EQ(blast->TimeToDamage, 2);
        EXPECT_EQ(blast->TimeToLive, std::max(life, 2));
        Step(*blast, 1);
        EXPECT_TRUE(target->Blasts.empty());
        Step(*blast, 2);
        ASSERT_EQ(target->Blasts.size(), 1u);
        EXPECT_FLOAT_EQ(target->Blasts[0].Damage, 20.0f);
        // Nobody gave this blast a caliber, and the target receives -1 for it.
        EXPECT_FLOAT_EQ(target->Blasts[0].Caliber, -1.0f);
        EXPECT_EQ(target->Blasts[0].Sphere, math::vec4(vec3(101.0f, 1.0f, 100.0f), 3.0f));
        EXPECT_EQ((blast->Flags & objects::GameObject::Dead) != 0, life == 0);
        // For a life of 0 the loop does not run; for 5 it covers epochs 3, 4 and 5. The count
        // after it is still one blast, so the damage pass is not repeated in the remaining epochs.
        for (std::int32_t epoch = 3; epoch <= life; ++epoch) {
            Step(*blast, epoch);
        }
        EXPECT_NE(blast->Flags & objects::GameObject::Dead, 0u);
        EXPECT_EQ(target->Blasts.size(), 1u);
        // The dead blast is removed first, then the target, so that the next round can place its
        // target under the same id and spot on an empty map.
        gameMap.FlushRemovedObjects();
        target->Die(false);
        gameMap.FlushRemovedObjects();
    }
}

TEST_F(Detonations, ATimeToDamageNotAboveZeroIsOne) {
    const auto blast = Blast(vec3(100.0f, 1.0f, 100.0f), 0);
    // Values below 1 are raised to 1: 0 and -3 both give 1, while 1 and 7 are kept.
    for (const std::int32_t epochs : {0, -3, 1, 7}) {
        blast->SetTimeToDamage(epochs);
        EXPECT_EQ(blast->TimeToDamage, std::max(epochs, 1));
    }
}

TEST_F(Detonations, ABlastReachesNoTransientObjectNorOneWhoseZonesItMissesAndAStraddlerOnce) {
    // Filed in the four sectors about the corner it stands on.
    const float corner = map::ObjectQuadTree::SectorSize * 2.0f;
    const auto straddler = PlaceTarget(1, vec3(corner, 1.0f, corner));
    straddler->Model.Model->Box = math::box(vec3(0.0f, 0.5f, 0.0f), vec3(2.0f, 0.5f, 2.0f));
    // The box was enlarged after the target was placed, so the map has to file it again. It now
    // reaches 2 into each of the four sectors, and a pass that visits them all must still hit it
    // once.
    gameMap.UpdateObject(map::MapObjectPtr(straddler.get()));
    // The target stands only 2 from the blast, but its single zone lies 30 away. Being near is not
    // enough for an object with zones: one of them has to be reached.
    const auto zoned = PlaceTarget(2, vec3(corner + 2.0f, 1.0f, corner),
                                   {math::box(vec3(0.0f, 0.5f, 30.0f), vec3(0.5f, 0.5f, 0.5f))});
    // The first zone is out of reach and the second is at the target itself. The zone reported is
    // therefore 1, its index in the target's own list and not in the list of hits.
    const auto hit = PlaceTarget(3, vec3(corner - 2.0f, 1.0f, corner),
                                 {math::box(vec3(0.0f, 0.5f, 30.0f), vec3(0.5f, 0.5f, 0.5f)),
                                  math::box(vec3(0.0f, 0.5f, 0.0f), vec3(0.5f, 0.5f, 0.5f))});
    const auto transient = PlaceTarget(4, vec3(corner, 1.0f, corner + 1.0f));
    transient->Kind = objects::GameObject::KindTransient;
    // This second detonation is never stepped, so it cannot run out by itself. If it were dead at
    // the end, the blast 1 away from it would have killed it.
    const auto other = Blast(vec3(corner, 1.0f, corner - 1.0f), map::TerrainDynamic);
    const auto blast = Blast(vec3(corner, 1.0f, corner), map::TerrainDynamic);
    for (std::int32_t epoch = 1; epoch <= 2; ++epoch) {
        Step(*blast, epoch);
    }
    EXPECT_EQ(straddler->Blasts.size(), 1u);
    // A target without zones is hit as a whole, and its list of zones stays empty.
    EXPECT_TRUE(straddler->Blasts[0].Zones.empty());
    EXPECT_TRUE(zoned->Blasts.empty());
    ASSERT_EQ(hit->Blasts.size(), 1u);
    ASSERT_EQ(hit->Blasts[0].Zones.size(), 1u);
    EXPECT_EQ(hit->Blasts[0].Zones[0].Zone, 1);
    EXPECT_TRUE(transient->Blasts.empty());
    EXPECT_EQ(other->Flags & objects::GameObject::Dead, 0u);
}

TEST_F(Detonations, TheGroundPicksTheParticlesAndOnlyPlainGroundGetsADecalDrawnInOrder) {
    struct Case {
        std::int32_t terrain;
        bool own;    // its Terrains entry rather than the object entries
        bool decal;  // a decal is drawn
    };
    float x = 100.0f;
    // Terrain 12 has its own entry and yet gets no decal, which is why the two flags are kept
    // apart. 13, 14 and -1 fall back to the object's entries and leave no decal either.
    for (const Case c : {Case{6, true, true}, Case{9, true, true}, Case{12, true, false}, Case{13, false, false},
                         Case{14, false, false}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.terrain);
        // Each case moves 20 further along x, so no blast lands on the spot of an earlier one.
        const vec3 at(x += 20.0f, 1.0f, 200.0f);
        // The history is shared and keeps growing, so its size is noted before the blast and only
        // the lines after it are compared. The start draws exactly one number, whichever terrain
        // it is on.
        const std::size_t from = math::RandomNG::History().size();
        const auto blast = Blast(at, c.terrain);
        const std::wstring object = L"Object: Id " + std::to_wstring(blast->Id) + L" (" + blast->Name + L") ";
        EXPECT_EQ(HistoryFrom(from), std::vector<std::wstring>{object + L"RandomInt"});
        ASSERT_TRUE(blast->Particles);
        EXPECT_TRUE(blast->Particles->Transform.Equals(blast->CurrentState().Transformation.Matrix));
        EXPECT_EQ(blast->Effects.size(), 1u);
        EXPECT_EQ(blast->TerrainType, c.terrain);
        // The prototype is loaded only when the particles come from the object's entries. The
        // check depends on the Clear at the end of each round; otherwise a prototype from an
        // earlier case would still be there.
        EXPECT_EQ(partsys::PartSysManager::Instance().GetPrototypes().count(L"explosion.psy"), c.own ? 0u : 1u);

        const std::int32_t decals = gameMap.Paths.GetCell(at)->GetDecalCount();
        const std::size_t before = math::RandomNG::History().size();
        for (std::int32_t epoch = 1; epoch <= 2; ++epoch) {
            Step(*blast, epoch);
        }
        // The pass's draws; the death's own follow its line.
        std::vector<std::wstring> drawn;
        // A blast can die in the same step as its pass, so reading stops at the death line. Of the
        // lines before it only those of objects are kept.
        for (const std::wstring& line : HistoryFrom(before)) {
            if (line.rfind(L"Die ", 0) == 0) {
                break;
            }
            if (line.rfind(L"Object:", 0) == 0) {
                drawn.push_back(line);
            }
        }
        if (c.decal) {
            // The order of the draws is checked as well as their number: an integer, then a value
            // with the bound 3.141593, then one with 0.25. Swapping two of them would hand each
            // the other's random number. Without a decal nothing is drawn at all.
            EXPECT_EQ(drawn, (std::vector<std::wstring>{object + L"RandomInt", object + L"Random 3.141593",
                                                        object + L"Random 0.250000"}));
        } else {
            EXPECT_TRUE(drawn.empty());
        }
        EXPECT_EQ(gameMap.Paths.GetCell(at)->GetDecalCount(), decals + (c.decal ? 1 : 0));
        partsys::PartSysManager::Instance().Clear();
    }
}

TEST_F(Detonations, TheStartDrawsOnceForAnEmptyListAndTheDebugSwitchBuildsTheRedCircle) {
    // Only the radius is set, so there are no particles or effects to choose from. The start still
    // takes its one draw, which keeps the random sequence the same whatever the description lists.
    WriteDesc<objects::DetonationDesc>(L"bare.dsc", [](objects::DetonationDesc& desc) { desc.Radius = 2.0f; });
    const std::size_t from = math::RandomNG::History().size();
    const auto blast = Blast(vec3(100.0f, 1.0f, 100.0f), 3, L"bare.dsc");
    EXPECT_EQ(HistoryFrom(from).size(), 1u);
    EXPECT_FALSE(blast->Particles);
    EXPECT_TRUE(blast->Effects.empty());
    blast->Render();
    EXPECT_FALSE(blast->DebugCircle);
    debug::g_DrawSwitches = debug::SwitchBlastRadius;
    blast->Render();
    // The switch is global. It is reset before the assertion, which would leave the test early on
    // failure and keep the switch on for the tests that follow.
    debug::g_DrawSwitches = 0;
    ASSERT_TRUE(blast->DebugCircle);
    // The points are relative to the centre: x is 2 and not 102. They fit a circle of sixteen
    // steps, where point 4 is a quarter turn and point 16 is back at the start.
    EXPECT_NEAR(blast->DebugCircle[4].z, 2.0f, 1e-5f);
    EXPECT_NEAR(blast->DebugCircle[16].x, 2.0f, 1e-5f);
}

}  // namespace

namespace {

// The count of a text's occurrences of `what`.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(Detonations, TheRecordKeepsItsFourCountsAndAnOldOneHoldsTheLeafAlone) {
    const auto blast = Blast(vec3(100.0f, 1.0f, 100.0f), 6);
    // The four values differ from what a fresh detonation holds, so the reading below can only get
    // them from the record.
    blast->SetTimeToDamage(5);
    blast->Caliber = 76.2f;
    blast->TimeToLive = 9;
    const std::string xml = objtest::WriteXmlRecord("Object", *blast);
    // The leaf alone, in the current state and the next one.
    EXPECT_EQ(Count(xml, "<GameObjectState"), 2u);
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old);
        std::string text = xml;
        if (old) {
            const std::size_t object = text.find("<Object ");
            const std::size_t version = text.find("version=\"1\"", object);
            // The version found must belong to the object's own tag and not to an element nested
            // in it. A missing version fails here too, since npos is larger than any position.
            ASSERT_LT(version, text.find('>', object));
            // The text version="1" is 11 characters long, and so is its replacement.
            text.replace(version, 11, "version=\"0\"");
            for (const char* item : {"TimeToDamage", "TimeToLive", "TerrainType", "Caliber"}) {
                const std::size_t from = text.find(std::string("<") + item + ">");
                ASSERT_NE(from, std::string::npos) << item;
                // The element is removed together with its line break, as each of the four stands
                // on a line of its own.
                text.erase(from, text.find('\n', from) + 1 - from);
            }
        }
        objects::Detonation read;
        objtest::ReadXmlRecord(text, "Object", read);
        EXPECT_EQ(read.Id, blast->Id);
        EXPECT_EQ(read.CurrentState().Transformation.GetPosition(), vec3(100.0f, 1.0f, 100.0f));
        // With version 0 the reader does not look for the four elements. The counts come out as 0
        // and the caliber as -1, while id and placement are still read.
        EXPECT_EQ(read.TimeToDamage, old ? 0 : 5);
        EXPECT_EQ(read.TimeToLive, old ? 0 : 9);
        EXPECT_EQ(read.TerrainType, old ? 0 : 6);
        EXPECT_FLOAT_EQ(read.Caliber, old ? -1.0f : 76.2f);
    }
}

TEST_F(Detonations, AnEffectKeepsItsLifeAndAShellOnlyItsPlacement) {
    WriteDesc<objects::EffectDesc>(L"fx.dsc", [](objects::EffectDesc& desc) { desc.TimeToLive = 30; });
    const auto effect = Make<objects::Effect>(L"fx.dsc", 7);
    // The value differs from the 30 in the description, so 12 can only have come from the record.
    effect->TimeToLive = 12;
    objects::Effect effectRead;
    objtest::ReadXmlRecord(objtest::WriteXmlRecord("Object", *effect), "Object", effectRead);
    EXPECT_EQ(effectRead.TimeToLive, 12);

    const auto shooter = Make<objects::Shell>(blasttest::kShellDesc, 8);
    const auto shell = Make<objects::Shell>(blasttest::kShellDesc, 9, managers::GetNullPlayer(),
                                            objects::Transformation(vec3(3.0f, 40.0f, 4.0f), math::AxisY, 0.0f));
    // Launching and activating give the shell a velocity and an explosion name. Both are in the
    // written text, so their absence after reading is the reader's doing and not the writer's.
    shell->Launch(*shooter, 0.0f, 0, blasttest::kBlastDesc, vec3(1.0f, 0.0f, 0.0f), vec3(50.0f, 41.0f, 4.0f));
    shell->Activate();
    const std::string xml = objtest::WriteXmlRecord("Object", *shell);
    // The current state and the next one, with their velocities and the flight; read outside a
    // saved game, only the placement counts.
    EXPECT_EQ(Count(xml, "<ShellObjectState"), 2u);
    EXPECT_EQ(Count(xml, "<Velocity>"), 2u);
    EXPECT_EQ(Count(xml, "<ExplosionName>"), 1u);
    objects::Shell read;
    objtest::ReadXmlRecord(xml, "Object", read);
    EXPECT_EQ(read.CurrentState().Transformation.GetPosition(), vec3(3.0f, 40.0f, 4.0f));
    EXPECT_EQ(read.CurrentState().Velocity, vec3());
    EXPECT_TRUE(read.ExplosionName.empty());
}

TEST_F(Detonations, EachClassTravelsThroughAGameObjectPointerUnderItsKey) {
    WriteDesc<objects::EffectDesc>(L"fx.dsc", [](objects::EffectDesc&) {});
    WriteDesc<objects::TracerDesc>(L"tracer.dsc", [](objects::TracerDesc&) {});
    WriteDesc<objects::TorpedoDesc>(L"torpedo.dsc", [](objects::TorpedoDesc&) {});
    const std::pair<std::wstring, const char*> made[] = {{blasttest::kShellDesc, "Shell"}, {L"fx.dsc", "Effect"},
                                                         {blasttest::kBlastDesc, "Detonation"}, {L"tracer.dsc", "Tracer"},
                                                         {L"torpedo.dsc", "Torpedo"}};
    for (const auto& [desc, key] : made) {
        SCOPED_TRACE(key);
        const objects::GameObjectPtr object =
            managers::ObjectManager::Instance().CreateObject(desc, managers::GetNullPlayer());
        // The save state has to exist while the record is written, because the record names its
        // class as well, such as ShellSave beside Shell. It is released right after.
        object->StoreSaveState();
        // Writing through a base class pointer makes the record carry the class name, from which
        // the reader can create the right type. Passing the object itself would not test this.
        const objects::GameObject* written = object.get();
        const std::string xml = objtest::WriteXmlRecord("Object", written);
        object->ReleaseSaveState();
        // The closing quote is part of the search, so "Shell" is not satisfied by "ShellSave".
        EXPECT_NE(xml.find(std::string("class_name=\"") + key + "\""), std::string::npos);
        EXPECT_NE(xml.find(std::string("class_name=\"") + key + "Save\""), std::string::npos);
        objects::GameObject* read = nullptr;
        objtest::ReadXmlRecord(xml, "Object", read);
        // The pointer takes ownership before the assertion, so the object is released even if the
        // test stops there.
        const objects::GameObjectPtr owned(read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetObjectTypeName(), object->GetObjectTypeName());
        EXPECT_EQ(read->Id, object->Id);
    }
}

TEST_F(Detonations, ADeathEffectThatIsADetonationStartsOnTheGroundUnderTheObject) {
    WriteDesc<objects::ShellDesc>(L"burning.dsc", [](objects::ShellDesc& desc) {
        desc.Name = L"burning";
        desc.EffectDescs = {blasttest::kBlastDesc};
    });
    const vec3 at(300.0f, 1.0f, 300.0f);
    gameMap.Paths.GetCellForWrite(at)->TerrainTypeDecalCount = static_cast<std::uint8_t>(map::TerrainSand);
    const auto object = Make<objects::Shell>(L"burning.dsc", 7, managers::GetNullPlayer(),
                                             objects::Transformation(at, math::AxisY, 0.0f));
    // What was queued up to here is dropped, so the single entry expected next can only come from
    // CreateRuin.
    gameMap.PendingAdds.clear();
    object->CreateRuin();
    ASSERT_EQ(gameMap.PendingAdds.size(), 1u);
    const auto* blast = dynamic_cast<objects::Detonation*>(gameMap.PendingAdds[0].get());
    ASSERT_NE(blast, nullptr);
    // No terrain is passed to CreateRuin. The blast has to take it from the map cell under the
    // object, which was set to sand above.
    EXPECT_EQ(blast->TerrainType, map::TerrainSand);
    EXPECT_FLOAT_EQ(blast->Caliber, -1.0f);
    EXPECT_TRUE(blast->Particles);
    EXPECT_EQ(blast->TimeToLive, 2);  // activated
}

}  // namespace
