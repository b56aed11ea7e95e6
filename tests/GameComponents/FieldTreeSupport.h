#pragma once
// The field tables' tests: one line of text per entry of a tree, naming its label, its kind and
// what the kind fixes (limits, enumeration, root and start folder, list style and length), so
// that a table is checked against a list of lines.

#include <string>
#include <vector>

#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"

namespace fieldtest {

// "Label kind(...)": text, label, int(step,min,max), real(...), scaled(k,...), speed, time, angle,
// cos(...), enum(Name), bool, scheme, file(root,start), record(n), list(style,element,n); the
// limits "max", "min" and "-max" stand for the type's extremes.
std::string Describe(common::FieldDescriptor& field);
// The lines of the children of a structure or a list.
std::vector<std::string> Lines(const common::FieldDescriptor& parent);
// The children of a structure or a list.
const std::vector<common::FieldDescriptor*>& Children(const common::FieldDescriptor& parent);
// The child of that label; fails the test (and returns null) when there is none.
common::FieldDescriptor* Child(const common::FieldDescriptor& parent, const std::wstring& label);
std::vector<std::wstring> Labels(const common::FieldDescriptor& parent);

// The shown value of a number, an enumeration or a converted field.
float ShownFloat(common::FieldDescriptor& field);
int ShownInt(common::FieldDescriptor& field);

}  // namespace fieldtest
