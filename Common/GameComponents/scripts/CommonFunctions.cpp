/*
 * Supplies the native functions that scripts call for logging, data files, geometry and random
 * numbers. Each reads its arguments from the stack by position, pushes any result and returns how
 * many results there are; 0 reaches the script as no value. The file functions pass script-given
 * paths through CheckScriptPath before using them. The random ones share one synchronous
 * generator, so peers stay in step only if they make the same draws in the same order.
 * RegisterCommonFunctions ties all of it to a state.
 */
#include "GameComponents/scripts/CommonFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "BaseComponents/scripts/LuaErrors.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "GameComponents/map/TerrainType.h"

namespace scripts {
namespace {

// Logging.

int Alert(LuaState& state) {
    if (state.IsString(1)) {
        debug::WriteLogLine(state.ToWString(1));
    }
    const int top = state.GetTop();
    // The last argument is handed back as the result, so a caller still has its message.
    return top > 0 ? state.PushValue(top) : 0;
}

int Log(LuaState& state) {
    if (state.IsString(1)) {
        debug::WriteLogLine(state.ToWString(1));
    }
    return 0;
}

// Files.

// A path or folder a script names must stay inside the mounted data folders.
void CheckScriptPath(const std::wstring& path) {
    const poly::PolyPath parsed(path);
    // First is asked only once the path is known to have an element.
    if (!poly::IsDataPath(path) || (!parsed.Empty() && parsed.First() == poly::HostMountName)) {
        throw common::failure(L"Refused path \"%s\": scripts reach only the mounted data folders") %
            common::AbbreviateForMessage(path);
    }
}

// The folder of the string argument at `index`, else the root of the file system.
poly::PolyContext FolderArgument(LuaState& state, int index) {
    // A missing or non-string folder is not an error: it selects the root, which needs no check.
    if (!state.IsString(index)) {
        return poly::GetVFS();
    }
    const std::wstring folder = state.ToWString(index);
    CheckScriptPath(folder);
    return poly::GetVFS().GetContext(poly::PolyPath(folder));
}

int EnumerateFiles(LuaState& state) {
    const poly::PolyContext folder = FolderArgument(state, 1);
    // The slash is added here, so a script gives the prefix without one.
    const std::wstring prefix = state.IsString(2) ? state.ToWString(2) + L"/" : std::wstring();
    std::vector<std::wstring> names;
    folder->EnumDir(
        [&names](poly::PolyContext::EnumValue& entry) {
            if (!entry.isFolder) {
                names.push_back(std::move(entry.name));
            }
        },
        prefix);
    // The listing order of a folder differs between machines; a script acting on it must not.
    std::sort(names.begin(), names.end(), common::Utf16Less());
    state.CreateTable(static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        state.PushWString(names[i]);
        // Lua lists count from 1, so names[0] goes to index 1; the table lies at -2, under the
        // pushed name.
        state.RawSetI(static_cast<int>(i + 1), -2);
    }
    return 1;
}

int IsFileExists(LuaState& state) {
    if (!state.IsString(1)) {
        return 0;
    }
    const std::wstring path = state.ToWString(1);
    // An empty file name or an explicitly empty folder gives no value, which a script sees as nil
    // and so as false, before any path is checked.
    if (path.empty() || (state.IsString(2) && state.ToWString(2).empty())) {
        return 0;
    }
    const poly::PolyContext folder = FolderArgument(state, 2);
    CheckScriptPath(path);
    return state.PushBoolean(folder.FileExists(poly::PolyPath(path)));
}

// A compiled chunk in a file is outside input, and Lua 5.1 does not verify bytecode: every
// function of the value becomes nil. True when there was one.
bool DropFunctions(LuaValue& value) {
    if (value.GetIf<LuaValue::ChunkType>() != nullptr) {
        value = LuaValue();
        return true;
    }
    LuaValue::TableType* table = value.GetIf<LuaValue::TableType>();
    if (table == nullptr) {
        return false;
    }
    bool dropped = false;
    for (LuaValue& element : table->Numbered) {
        // The recursive call stands first: with dropped on the left, || would skip the remaining
        // elements once one function had been found.
        dropped = DropFunctions(element) || dropped;
    }
    for (LuaValue::TableType::KeyValuePair& pair : table->Keyed) {
        dropped = DropFunctions(pair.Value) || dropped;
    }
    return dropped;
}

int LoadFromXml(LuaState& state) {
    if (!state.IsString(1)) {
        state.ArgumentError(1);
    }
    const std::wstring file = state.ToWString(1);
    CheckScriptPath(file);
    const poly::PolyContext folder = FolderArgument(state, 2);
    LuaValue value;
    LoadLuaValueXml(value, ScriptDataRoot, file, folder);
    // Functions must be gone before Push, since after it the script could call them.
    if (DropFunctions(value)) {
        debug::LogFormatLine(
            common::format(L"LoadFromXml: %s holds compiled functions; they are read as nil") % file);
    }
    return value.Push(state);
}

// Argument 1 is the value, 2 the file and 3 an optional folder; folder and file are joined into
// one path before the ScriptData rule is applied.
int SaveToXml(LuaState& state) {
    if (!state.IsString(2)) {
        state.ArgumentError(1);
    }
    const std::wstring file = state.ToWString(2);
    CheckScriptPath(file);
    poly::PolyPath target;
    if (state.IsString(3)) {
        const std::wstring folder = state.ToWString(3);
        CheckScriptPath(folder);
        target = poly::PolyPath(folder);
    }
    target.Append(poly::PolyPath(file));
    // At least two elements are needed, the folder and a file: "ScriptData/a.xml" passes, as does
    // "a.xml" with folder "ScriptData", while "ScriptData" alone or "Other/a.xml" is refused.
    if (target.Count() < 2 || target.First() != ScriptDataFolder) {
        throw common::failure(L"Refused path \"%s\": scripts save only below %s/") %
            common::AbbreviateForMessage(target.ToString()) % ScriptDataFolder;
    }
    LuaValue value;
    value.ReadFromStack(state, 1);
    // The mount's folder and those below it are made on the first save.
    poly::PolyContext folder =
        poly::GetVFS().GetContext(poly::PolyPath(ScriptDataFolder)).GetContext(poly::PolyPath(), true);
    // Strips the file name and then the leading ScriptData: "ScriptData/save/a.xml" leaves "save",
    // and "ScriptData/a.xml" leaves nothing, so that file goes straight into the mount's folder.
    const poly::PolyPath below = target.Head().Tail();
    if (!below.Empty()) {
        folder = folder.GetContext(below, true);
    }
    SaveLuaValueXml(value, ScriptDataRoot, target.Last(), folder);
    return 0;
}

// Geometry.

void ReadTwoPositions(LuaState& state, math::vec3& first, math::vec3& second) {
    // ReadPosition tells how many stack slots the position took, 0 for none; after a first
    // position of three slots the second is read from slot 4.
    const int used = ReadPosition(state, 1, first);
    if (used == 0 || ReadPosition(state, 1 + used, second) == 0) {
        state.ArgumentError(1);
    }
}

int CalcDistance(LuaState& state) {
    math::vec3 first;
    math::vec3 second;
    ReadTwoPositions(state, first, second);
    return state.PushNumber(math::Distance(first, second));
}

int CalcAngle(LuaState& state) {
    math::vec3 first;
    math::vec3 second;
    ReadTwoPositions(state, first, second);
    return state.PushNumber(HeadingTo(first, second));
}

// Synchronous random draws. The trace line is made from the range, never from the result.

constexpr float HalfScale = 3.0518509e-5f;  // the float nearest to 1/32767

float RangeArgument(LuaState& state) {
    return state.IsNumber(1) ? static_cast<float>(state.ToNumber(1)) : 1.0f;
}

int DrawSymmetric(LuaState& state, const wchar_t* trace) {
    const float range = RangeArgument(state);
    // The trace goes in before the draw and names the calling function, so the history shows which
    // binding drew and with what range.
    math::RandomNG::AddHistory((common::format(trace) % range).str());
    return state.PushNumber(math::RandomNG::Synchronous().RandomSymmetric(range));
}

int DrawHalf(LuaState& state, const wchar_t* trace) {
    const float range = RangeArgument(state);
    math::RandomNG::AddHistory((common::format(trace) % range).str());
    const float drawn = static_cast<float>(math::RandomNG::Synchronous().Next(32767));
    // Scales the drawn integer to a fraction of the range: 16384 with range 10 gives about 0.50002
    // * 10, or 5.0002.
    return state.PushNumber(drawn * HalfScale * range);
}

int Random(LuaState& state) { return DrawSymmetric(state, L"Lua::Random: %f"); }
int GetRandomNumber(LuaState& state) { return DrawSymmetric(state, L"GetRandomNumber: syncrandom %f"); }
int RandomHalf(LuaState& state) { return DrawHalf(state, L"Lua::RandomHalf: %f"); }
int GetRandomNumberh(LuaState& state) { return DrawHalf(state, L"GetRandomNumberh: syncrandomh %f"); }

int RandomInt(LuaState& state) {
    const std::int32_t count = state.IsNumber(1) ? math::TruncateToInt32(state.ToNumber(1)) : 0;
    // A missing or non-number argument became 0 above and is refused here too; so is 0.9, which
    // truncates to 0. This keeps a count below 1 from reaching Next.
    if (count <= 0) {
        state.ArgumentError(1);
    }
    math::RandomNG::AddHistory((common::format(L"Lua::RandomInt: %d") % count).str());
    // Shifts the zero-based draw to 1..count, which suits Lua's list indexes.
    return state.PushInteger(math::RandomNG::Synchronous().Next(count) + 1);
}

// The terrain-type numbers by the map's names, and three more names of the same numbers.
void RegisterTerrains(LuaState& state) {
    struct Extra {
        const char* name;
        int type;
    };
    static constexpr Extra extras[] = {
        {"Air", map::TerrainHeavyGoing}, {"AirStrip", map::TerrainAsphalt}, {"Armor", map::TerrainUnit}};
    state.CreateTable(0, map::TerrainTypeCount + 3);
    for (std::int32_t type = 0; type < map::TerrainTypeCount; ++type) {
        state.PushInteger(type);
        // The type number doubles as the index of its name in map::TerrainType.
        state.SetFieldW(map::TerrainType[type], -2);
    }
    for (const Extra& extra : extras) {
        state.PushInteger(extra.type);
        state.SetField(extra.name, -2);
    }
    state.SetGlobal("terrains");
}

}  // namespace

float HeadingTo(const math::vec3& from, const math::vec3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Rounding may put the quotient a unit beyond 1, where acos has no value.
    const float x = length <= math::Epsilon ? 0.0f : std::clamp(dx / length, -1.0f, 1.0f);
    // Only the sign of z is used below, so it is left unnormalised; coinciding points give x = 0
    // and z = 0, hence -acos(0), or -pi/2.
    const float z = length <= math::Epsilon ? 0.0f : dz;
    const float angle = std::acos(x);
    // acos yields 0..pi and cannot tell the two sides apart, so the sign of z picks one: dx 0, dz
    // 5 gives -pi/2; dx 0, dz -5 gives pi/2; dx -5, dz 0 gives -pi.
    return z >= 0.0f ? -angle : angle;
}

void RegisterCommonFunctions(LuaState& state) {
    struct Entry {
        const char* name;
        StateFunction function;
    };
    static constexpr Entry functions[] = {
        {AlertFunctionName, Alert},
        {"log", Log},
        {"EnumerateFiles", EnumerateFiles},
        {"IsFileExists", IsFileExists},
        {"LoadFromXml", LoadFromXml},
        {"SaveToXml", SaveToXml},
        {"CalcDistance", CalcDistance},
        {"CalcAngle", CalcAngle},
        {"Random", Random},
        {"RandomHalf", RandomHalf},
        {"RandomInt", RandomInt},
        {"GetRandomNumber", GetRandomNumber},
        {"GetRandomNumberh", GetRandomNumberh},
    };
    const int top = state.GetTop();
    for (const Entry& entry : functions) {
        state.RegisterFunction(entry.name, entry.function);
    }
    RegisterTerrains(state);
    state.SetTop(top);
}

}  // namespace scripts
