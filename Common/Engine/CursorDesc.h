#pragma once
// A cursor the renderer draws itself: its image, size, hot spot and animation, read from a
// cursor description file (.cdsc, an XML archive).

#include <cstdint>
#include <string>

namespace boost::serialization {
class access;
}

namespace render {

struct CursorDesc {
    std::int32_t HotSpotX = 0;
    std::int32_t HotSpotY = 0;
    std::int32_t Size = 32;  // width and height of the square image
    std::wstring Texture;    // the image, a path in the file system
    float AnimationSpeed = 0.0f;   // time of one frame
    float AnimationPeriod = 0.0f;  // time of a whole cycle
    std::int32_t AnimationFrames = 1;  // 1: a still cursor
    bool LoopAnimation = false;

    bool operator==(const CursorDesc&) const = default;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

// Reads the item "Cursor" of the XML archive at `path` in the file system's root into
// `description`. File-system errors propagate; a file that is not a cursor description is a
// common::failure naming it.
void LoadCursorDesc(CursorDesc& description, const std::wstring& path);

}  // namespace render
