#pragma once
// The desc of a locomotive or wagon type: a unit with couplings at both ends.

#include <cstdint>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class TrainDesc : public GameObjectDescLeaf<UnitDesc, TypeTrain> {
public:
    // The unit table, then the couplings.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    // Model locators of the couplings; -1 for none. Not scripted.
    std::int32_t ConnectorFront = -1;
    std::int32_t ConnectorBack = -1;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
