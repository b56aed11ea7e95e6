/*
 * Copies the description into the members and makes the texture from the image name; the device
 * pointer stays null until a derived class's Load sets it.
 */
#include "Engine/d3dRenderer/d3dBaseCursor.h"

namespace render::d3dRender {

d3dBaseCursor::d3dBaseCursor(const CursorDesc& description)
    : HotSpotX(description.HotSpotX),
      HotSpotY(description.HotSpotY),
      Size(description.Size),
      ImageName(description.Texture),
      AnimationSpeed(description.AnimationSpeed),
      AnimationPeriod(description.AnimationPeriod),
      AnimationFrames(description.AnimationFrames),
      LoopAnimation(description.LoopAnimation),
      m_texture(new Texture(description.Texture)) {}

}  // namespace render::d3dRender
