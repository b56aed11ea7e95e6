#pragma once
// How one frame of a model shows in one model state: its damage as the skinned-mesh shader
// receives it, and whether it is drawn. Also the default state every frame carries.

namespace models {

struct ModelFrameState {
    float Damage = 0.0f;
    bool Visible = true;
};

}  // namespace models
