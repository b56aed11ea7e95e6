#pragma once
// What the program effects read of the scene in their Begin: the renderer's current camera and
// its sun, or still stand-ins while the renderer has none set (a default camera, and a default
// sun shining straight down).

namespace render {

class Camera;
class DirLight;

const Camera& CurrentCamera();
// The renderer's light when it is a DirLight.
const DirLight& CurrentLight();

}  // namespace render
