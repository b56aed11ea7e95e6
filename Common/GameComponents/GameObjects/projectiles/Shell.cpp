/*
 * Turns a shell's hit into the object named at launch. ShellObject::Live finds the hit, sets the
 * position in the next state and calls OnImpact, which kills the shell first, so that a failure
 * while making the explosion cannot leave it flying.
 */
#include "GameComponents/GameObjects/projectiles/Shell.h"

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"

namespace objects {

void Shell::OnImpact(bool ground) {
    Die(true);
    if (ExplosionName.empty()) {
        debug::WriteLogLine(L"Empty ExplosionDesc");
        return;
    }
    // Taken from the next state, where Live has just put the hit; the current state is still one
    // step behind.
    const Transformation upright(NextState().Transformation.GetPosition(), math::AxisY, 0.0f);
    try {
        const GameObjectPtr made =
            managers::ObjectManager::Instance().CreateObject(ExplosionName, managers::GetNullPlayer(), upright);
        map::GameMap& gameMap = map::GameMap::Instance();
        if (made->GetLeafId() == TypeDetonation) {
            // Only a detonation takes a terrain type. An object of another class is activated and
            // queued without a Start.
            const std::int32_t terrain = ground ? gameMap.GetTerrainType(made->CurrentState().Transformation.GetPosition())
                                                : map::TerrainDynamic;
            static_cast<Detonation&>(*made).Start(terrain, Detonation::NoCaliber);
        }
        made->Activate();
        gameMap.AddObject(map::MapObjectPtr(made.get()));
    } catch (const common::exception& e) {
        debug::LogFormatLine(common::format(L"Incorrect ExplosionDesc(%s): %s") % ExplosionName % e.GetMessage());
    } catch (const std::exception& e) {
        debug::LogFormatLine(common::format(L"Incorrect ExplosionDesc(%s): %s") % ExplosionName % common::ToWide(e.what()));
    } catch (...) {
        // Whatever is thrown ends here as a log line, so a bad desc does not break off the epoch
        // step.
        debug::LogFormatLine(common::format(L"Incorrect ExplosionDesc(%s)") % ExplosionName);
    }
}

}  // namespace objects
