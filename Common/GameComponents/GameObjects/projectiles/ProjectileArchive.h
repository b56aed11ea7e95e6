#pragma once
// The class versions and archive keys of the projectiles', detonations' and effects' records,
// for whoever reads or writes them; their bodies are in ProjectileArchive.cpp. The projectile
// records of version 0 and states of version 1 hold the placement alone; from version 1 (the
// state's 2) they hold the flight too (Velocity, the launch values, the explosion name), which a
// saved game's projectile flies on with.

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/projectiles/EffectObject.h"
#include "GameComponents/GameObjects/projectiles/Shell.h"
#include "GameComponents/GameObjects/projectiles/Torpedo.h"
#include "GameComponents/GameObjects/projectiles/Tracer.h"

BOOST_CLASS_VERSION(objects::Detonation, 1)
BOOST_CLASS_VERSION(objects::ShellState, 2)
BOOST_CLASS_VERSION(objects::TracerState, 2)
BOOST_CLASS_VERSION(objects::TorpedoState, 2)
BOOST_CLASS_VERSION(objects::Shell, 1)
BOOST_CLASS_VERSION(objects::Tracer, 1)
BOOST_CLASS_VERSION(objects::Torpedo, 1)

BOOST_CLASS_EXPORT_KEY2(objects::Shell, "Shell")
BOOST_CLASS_EXPORT_KEY2(objects::ShellSaveState, "ShellSave")
BOOST_CLASS_EXPORT_KEY2(objects::Effect, "Effect")
BOOST_CLASS_EXPORT_KEY2(objects::EffectSaveState, "EffectSave")
BOOST_CLASS_EXPORT_KEY2(objects::Detonation, "Detonation")
BOOST_CLASS_EXPORT_KEY2(objects::DetonationSaveState, "DetonationSave")
BOOST_CLASS_EXPORT_KEY2(objects::Tracer, "Tracer")
BOOST_CLASS_EXPORT_KEY2(objects::TracerSaveState, "TracerSave")
BOOST_CLASS_EXPORT_KEY2(objects::Torpedo, "Torpedo")
BOOST_CLASS_EXPORT_KEY2(objects::TorpedoSaveState, "TorpedoSave")

namespace objects {

// The pointer forms of each class's record and its save record, for its row.
void ExportShellClass();
void ExportEffectClass();
void ExportDetonationClass();
void ExportTracerClass();
void ExportTorpedoClass();

}  // namespace objects
