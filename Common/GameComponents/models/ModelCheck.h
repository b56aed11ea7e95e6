#pragma once
// The check a model passes after it is read and before anything uses it: everything the model
// state and the effect instances index with must be in range (bone ids 0 to BoneCount - 1, once
// each, in pre-order; frame, mesh, palette and group indices; locator parents; subset ranges
// inside their mesh; at most 36 palette bones and 80 frames per subset; animation tracks driving
// bones, at finite key times, in sets of a finite duration not below 0).

#include <string>

namespace models {

class Model;

// Throws common::failure naming the model and the first broken rule. A bone that the tree
// reaches a second time (a file can point back at an earlier bone) is unlinked from the parent
// that reached it again before the throw, so that the model still deletes every bone once.
void CheckModel(Model& model);
// The same, naming the model `name` in the message (the loader names the file).
void CheckModel(Model& model, const std::wstring& name);

}  // namespace models
