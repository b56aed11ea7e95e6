// What the model effects (mskin.fx, bbskin.fx) share: the objects one draw shows, and where a
// vertex of one of them finds its frame and the placement of the frame's bone.
//
// A draw shows one subset for one or more objects, told apart by gl_InstanceID (0 in a draw of
// one). Each object drawn has a block in both arrays, one block after another in drawing order:
// in arrBones the object's world, then the transforms of the subset's palette bones (vParams.z
// of them); in arrFrames per frame of the subset (vParams.w of them) its palette place, damage
// and visibility (1 or 0). A vertex carries its frame's index in the model in inPosition.w.

float4x4 arrBones[128];
float4 arrFrames[256];
float4 vParams;  // x the subset's first frame; y the renderer's tri-state 3 (unused here); z, w above

// The frame of the vertex; one outside the subset's frames takes the nearest of them.
#define SKIN_FRAME \
    arrFrames[gl_InstanceID * int(vParams.w) + clamp(int(inPosition.w - vParams.x + 0.5), 0, int(vParams.w) - 1)]

// The placement of the vertex of that frame: the transform of the frame's bone x the world.
#define SKIN_PLACEMENT(frame) \
    (arrBones[gl_InstanceID * (int(vParams.z) + 1) + 1 + clamp(int((frame).x + 0.5), 0, int(vParams.z) - 1)] * \
     arrBones[gl_InstanceID * (int(vParams.z) + 1)])

// Where a hidden frame's vertices go: outside the clip volume, so its triangles are dropped.
#define HIDDEN_POSITION vec4(2.0, 2.0, 2.0, 1.0)
