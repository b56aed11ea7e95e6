/*
 * Gives trenches a desc class and type of their own, while the data all comes from the special
 * object's desc.
 */
#pragma once
// The desc of a trench.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/SpecialObjectDesc.h"

namespace objects {

class TrenchDesc : public GameObjectDescLeaf<SpecialObjectDesc, TypeTrench> {
private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
