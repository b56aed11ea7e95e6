#pragma once
// The functions every script environment gets before its holder adds its own: logging, script
// files and saved data, geometry, the synchronous random draws (each leaves a trace line in the
// generator's history, which peers compare), and the `terrains` table of terrain-type numbers.
//
// Script files stay inside the mounted data folders: a path or folder argument that leaves its
// folder ("..", "."), is absolute or a drive, or names the host file system's mount is refused,
// and "SaveToXml" writes only below "ScriptData/". Refusals, like every failure of the file system
// or an archive, reach the script's `_ALERT` as "<function>: Error in Lua(<message>)".

#include "BaseComponents/math/Vector.h"

namespace scripts {

class LuaState;

// The folder below which scripts save their data.
inline constexpr wchar_t ScriptDataFolder[] = L"ScriptData";
// The root item of the XML files of script data.
inline constexpr char ScriptDataRoot[] = "LuaData";

// Registers "_ALERT", "log", "EnumerateFiles", "IsFileExists", "LoadFromXml", "SaveToXml",
// "CalcDistance", "CalcAngle", "Random", "RandomHalf", "RandomInt", "GetRandomNumber",
// "GetRandomNumberh" and the `terrains` table as globals; leaves the stack as it was.
void RegisterCommonFunctions(LuaState& state);

// The heading from `from` to `to` on the ground, -atan2(dz, dx) from the normalised components:
// 0 towards +x, -pi/2 towards +z, and -pi/2 for points that coincide on the ground.
float HeadingTo(const math::vec3& from, const math::vec3& to);

}  // namespace scripts
