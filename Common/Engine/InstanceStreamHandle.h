#pragma once
// A pooled instance stream held for its owner's lifetime: taken from the renderer on
// construction, given back on destruction.

#include <cstdint>

namespace render {

class InstanceStreamImpl;

class InstanceStreamHandle {
public:
    // A stream of `bytes` from the global renderer; its failure to make one passes out.
    explicit InstanceStreamHandle(std::int32_t bytes);
    ~InstanceStreamHandle();
    InstanceStreamHandle(const InstanceStreamHandle&) = delete;
    InstanceStreamHandle& operator=(const InstanceStreamHandle&) = delete;

    InstanceStreamImpl* Stream = nullptr;
};

}  // namespace render
