#pragma once
// The desc part shared by every kind of map object. Abstract: each concrete class names its
// object type id.

#include <cstdint>

#include "GameComponents/descs/BasicDesc.h"

namespace objects {

class GameObjectDesc : public descs::BasicDesc {
public:
    // The object type id of the class.
    virtual std::int32_t GetTypeId() const = 0;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
