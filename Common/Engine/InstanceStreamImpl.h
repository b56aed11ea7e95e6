#pragma once
// A stream of per-instance records (a world matrix and a few parameters per drawn object),
// written once when instanced draws are collected and read as a second vertex stream.

#include <cstdint>

namespace render {

class InstanceStreamImpl {
public:
    virtual ~InstanceStreamImpl() = default;
    // The write position; the first lock of a frame discards the old records. Locking a locked
    // stream only returns the position.
    virtual std::uint8_t* Lock() = 0;
    // Bytes written since the lock (0 when not locked).
    virtual std::int32_t GetOffset() const = 0;
    // Returns the offset of the record just written at the Lock pointer and moves past its `n`
    // bytes.
    virtual std::int32_t Allocate(std::int32_t n) = 0;
    // Whether `n` more bytes fit; a record ending exactly at the end does not.
    virtual bool CanFit(std::int32_t n) const = 0;
};

}  // namespace render
