#pragma once
// The descriptor set-up of the game: at start-up, and again by the mission before it loads a
// mission or a saved game. Reads [Common] "XmlFiles" (default true) of "Common.ini" in the
// working folder, initialises the registry with it, and preloads the folders "Detonations" and
// "Effects" of the desc folder. A folder that cannot be opened passes its failure out.
// Returns the "XmlFiles" setting.

namespace descs {

bool InitializeDescs();

}  // namespace descs
