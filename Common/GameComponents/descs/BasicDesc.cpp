/*
 * Connects descs to Lua and to archives. PushLua builds a desc's table through the virtual ToLua,
 * then attaches one metatable, shared by the desc classes in a Lua state, whose Release and Save
 * are the functions defined here. Both accept a table only if its "Pointer" value carries the
 * class tag that ToLua gave it. Save copies the table back into the desc through FromLua before
 * writing it, while Release hands the file name to the registry and strips the table.
 */
#include "GameComponents/descs/BasicDesc.h"

#include "BaseComponents/FileName.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/poly/PolyPath.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "GameComponents/descs/BasicDescDescriptor.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"

namespace descs {
namespace {

const wchar_t kMetatableName[] = L"BasicDesc";
// ToLua tags the userdata with this and PushDescPointer compares against it, so both must use the
// same constant.
const wchar_t kLuaClass[] = L"Desc";

// Whether the table at index 1 holds the counted userdata of a desc under "Pointer"; leaves that
// value pushed either way.
bool PushDescPointer(scripts::LuaState& state) {
    state.GetField("Pointer", 1);
    return state.GetClassName(-1) == kLuaClass;
}

// The names Save writes: relative ".dsc" names that stay inside the desc folder.
void CheckSaveName(const std::wstring& name) {
    // Save passes no empty name, so front() has a character to read. "C:a.dsc" is refused for its
    // colon.
    bool refused = !common::HasExtension(name, L".dsc") || name.front() == L'/' ||
                   name.front() == L'\\' || name.find(L':') != std::wstring::npos;
    // Checked by component, not by substring: "tanks/../a.dsc" is refused, but "a..b.dsc" is not
    // refused for its dots.
    for (const std::wstring& component : poly::PolyPath(name)) {
        refused = refused || component == L"." || component == L"..";
    }
    if (refused) {
        throw common::access_violation_error(name, 0);
    }
}

int Release(scripts::LuaState& state) {
    if (!state.IsTable(1)) {
        return 0;
    }
    const bool isDesc = PushDescPointer(state);
    state.Pop(1);
    if (!isDesc) {
        return 0;
    }
    // The name has to be read before the loop below clears it, because the registry is told by
    // name which desc to release.
    state.GetField("DescFileName", 1);
    if (state.IsString(-1)) {
        DescRegistry::Instance().Release(state.ToWString(-1));
    }
    state.Pop(1);
    // With "Pointer" gone, a second Release or a later Save on this table fails the class check
    // and returns no values.
    for (const char* field : {"DescFileName", "Pointer", "Class"}) {
        state.PushNil();
        state.SetField(field, 1);
    }
    return state.PushBoolean(true);
}

int Save(scripts::LuaState& state) {
    // Counted before anything is pushed: with a single argument, the userdata pushed below lands
    // at index 2 and could be taken for the name argument.
    const int arguments = state.GetTop();
    if (arguments < 1 || !state.IsTable(1)) {
        return 0;
    }
    if (!PushDescPointer(state)) {
        state.Pop(1);
        return 0;
    }
    std::wstring target;
    if (arguments >= 2 && state.IsString(2)) {
        target = state.ToWString(2);
    }
    // Without a usable name argument, the desc is saved under the name its table was made with.
    if (target.empty()) {
        state.GetField("DescFileName", 1);
        if (state.IsString(-1)) {
            target = state.ToWString(-1);
        }
        state.Pop(1);
    }
    if (target.empty()) {
        state.Pop(1);
        return 0;
    }
    // The userdata is still on top here, since the name lookup popped what it pushed. The counted
    // pointer keeps the desc alive after the pop.
    const DescPtr desc(dynamic_cast<BasicDesc*>(state.ToObject(-1).get()));
    state.Pop(1);
    if (!desc) {
        return 0;
    }
    // Checked before FromLua, so a refused name throws while the desc still has its old values.
    CheckSaveName(target);
    desc->FromLua(state);
    const poly::PolyContext folder = DescRegistry::Instance().GetDescFolder();
    if (arguments >= 3 && state.ToBoolean(3)) {
        WriteDescBinary(desc, target, folder);
    } else {
        WriteDescXml(desc, target, folder);
    }
    return 0;
}

}  // namespace

int BasicDesc::LuaKeyCount() const { return 3; }

int BasicDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    // LuaKeyCount is virtual, so the table is sized for the keys of the derived class as well.
    state.CreateTable(0, LuaKeyCount());
    state.PushWString(fileName);
    state.SetField("DescFileName", -2);
    state.PushWString(GetClassName());
    state.SetField("Class", -2);
    // Makes a new counted reference from this, so the desc must already be a counted heap object
    // and not a local one.
    state.PushObject(common::counted_ptr<common::basic_counted>(this), kLuaClass);
    state.SetField("Pointer", -2);
    return 1;
}

int BasicDesc::PushLua(scripts::LuaState& state, const std::wstring& fileName) {
    ToLua(state, fileName);
    SetLuaMetatable(state);
    return 1;
}

std::unique_ptr<common::StructFieldDescriptor> BasicDesc::CreateDescriptor() {
    return std::make_unique<BasicDescDescriptor>(*this);
}

void BasicDesc::FromLua(scripts::LuaState& /*state*/) {}

void BasicDesc::SetLuaMetatable(scripts::LuaState& state) {
    state.GetRegistryFieldW(kMetatableName);
    if (!state.IsTable(-1)) {
        state.Pop(1);
        state.CreateTable(0, 3);
        // SetField consumes the value it stores, so a copy is pushed. As its own "__index", the
        // metatable serves Release and Save to tables that lack those keys.
        state.PushValue(-1);
        state.SetField("__index", -2);
        state.PushFunction("BasicDesc:Release", Release);
        state.SetField("Release", -2);
        state.PushFunction("BasicDesc:Save", Save);
        state.SetField("Save", -2);
        // The registry takes this copy; the original stays on top for SetMetatable, just as when
        // the lookup succeeds.
        state.PushValue(-1);
        state.SetRegistryFieldW(kMetatableName);
    }
    state.SetMetatable(-2);
}

template <class Archive>
void BasicDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    CheckRecordVersion<BasicDesc>(version, L"BasicDesc");
    // Saving writes no fields at this level. Older data still has to be read in full, or the next
    // read would start in the middle of it.
    if constexpr (Archive::is_loading::value) {
        // The script data of older records is loaded and dropped: nothing read from a desc
        // file reaches a Lua state.
        if (version == 0) {
            scripts::LoadLuaDataContainer(archive, "LuaData");
        } else if (version == 1) {
            scripts::PlainLuaValue data;
            archive >> make_nvp("LuaData", data);
        } else if (version == 2) {
            scripts::LuaValue data;
            archive >> make_nvp("LuaData", data);
        }
    }
}

}  // namespace descs

DESCS_ARCHIVE_BODIES(descs::BasicDesc)
