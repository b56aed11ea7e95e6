#pragma once
// The base of every desc: the shared, read-mostly description of one kind of thing in the game
// (a tank type, a house type, a weapon). Descs are held through counted references: the
// registry's cache, every object built from one, and the userdata of its Lua tables.
//
// Derived classes override ToLua and FromLua by calling their base's version first (ToLua adds
// its keys only when the base returned 1, and returns that result) and CreateDescriptor by
// adding their fields to their base's descriptor. Archive records are described in
// DescSerialization.h.

#include <memory>
#include <string>

#include "BaseComponents/Counted.h"

namespace boost::serialization {
class access;
}

namespace common {
class StructFieldDescriptor;
}

namespace scripts {
class LuaState;
}

namespace descs {

class BasicDesc : public common::basic_counted {
public:
    BasicDesc() = default;
    BasicDesc(const BasicDesc&) = delete;
    BasicDesc& operator=(const BasicDesc&) = delete;
    ~BasicDesc() override = default;

    // The type name of the class, the very string object its game object class returns.
    virtual const std::wstring& GetClassName() const = 0;
    // Pushes a new table with "DescFileName" (the name given, the desc keeps none), "Class" and
    // "Pointer" (a counted userdata of Lua class "Desc") and returns 1.
    virtual int ToLua(scripts::LuaState& state, const std::wstring& fileName);
    // The keys ToLua adds to the desc table, so that it is made at its size (a wrong count costs
    // only time). Overrides add their own keys to their base's count.
    virtual int LuaKeyCount() const;
    // ToLua, then the desc metatable with the methods Release and Save; returns 1.
    virtual int PushLua(scripts::LuaState& state, const std::wstring& fileName);
    virtual std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor();
    // Reads the fields back from the table at stack index 1; the base has none.
    virtual void FromLua(scripts::LuaState& state);

    // Gives the table on the top of the stack the desc metatable, kept in the Lua registry
    // under "BasicDesc" and made on first use in each state.
    static void SetLuaMetatable(scripts::LuaState& state);

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

using DescPtr = common::counted_ptr<BasicDesc>;

}  // namespace descs
