#pragma once
// The desc of one weapon's shot. No game object is built from it: it has no type id and no model.

#include "GameComponents/descs/BasicDesc.h"

namespace objects {

class WeaponDesc : public descs::BasicDesc {
public:
    const std::wstring& GetClassName() const override;

    // Registers the creator under "Weapon"; the last step of descs::RegisterDescCreators.
    static void Register();

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
