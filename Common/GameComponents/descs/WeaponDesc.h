#pragma once
// The desc of one weapon's shot: type, calibre, damage, range, dispersion, projectile speed, the
// particle systems, the detonation and shell descs it names, and its three sound schemes. No game
// object is built from it: it has no type id and no model.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/descs/BasicDesc.h"

namespace objects {

class WeaponDesc : public descs::BasicDesc {
public:
    const std::wstring& GetClassName() const override;
    // The basic keys, then the weapon's; the sounds and the detonation under shorter keys than in
    // the record ("FirstSound", "DetonationDesc").
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // "Particles" other than a table or a string empties the list.
    void FromLua(scripts::LuaState& state) override;

    // Registers the creator under "Weapon"; the last step of descs::RegisterDescCreators.
    static void Register();

    std::int32_t Type = 1;
    float Caliber = 0.0f;
    float Damage = 0.0f;
    float Distance = 0.0f;
    float Dispersion = 0.0f;
    float Speed = 0.0f;  // per epoch; per second in files and Lua
    std::vector<std::wstring> Particles;
    std::wstring DetonationDescName;
    std::wstring ShellDesc;
    std::wstring FirstSoundScheme;
    std::wstring MiddleSoundScheme;
    std::wstring LastSoundScheme;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
