/*
 * Turns the entries of a field tree into short text lines that a test can compare with a list.
 * Lines walks the direct children of a structure or list and has Describe join each label with the
 * text of its kind, which is worked out from GetKind and then from the entry's dynamic class.
 * Limits are folded into that text, and a question mark flags a value that is not the expected
 * one. Child and Labels find entries by label, and ShownFloat and ShownInt read the value an entry
 * currently shows. Nothing is kept between calls.
 */
#include "GameComponents/FieldTreeSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/fields/ConvertingFieldDescriptors.h"
#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace fieldtest {

namespace {

namespace od = objects::descriptors;

std::string Narrow(const std::wstring& text) { return common::WideToNarrow(text, common::CodePageUtf8); }

// The extremes become words so that expected lines stay readable: an int32 of 2147483647 gives
// "max" and 0.25f gives "0.25". For floating types the lower extreme is minus max, because
// numeric_limits::min is there the smallest positive normal number.
template <class T>
std::string Number(T value) {
    if (value == std::numeric_limits<T>::max()) {
        return "max";
    }
    if constexpr (std::is_integral_v<T>) {
        if (value == std::numeric_limits<T>::min()) {
            return "min";
        }
    } else if (value == -std::numeric_limits<T>::max()) {
        return "-max";
    }
    std::ostringstream out;
    out << value;
    return out.str();
}

// The order is step, minimum, maximum, so a step of 0.25 from -1 without an upper bound reads
// "0.25,-1,max".
template <class T, std::int32_t K>
std::string Limits(const common::NumericFieldDescriptor<T, K>& field) {
    return Number(field.Step) + "," + Number(field.Minimum) + "," + Number(field.Maximum);
}

// The enumeration is recognised by identity: the field must point at the very begin and end of a
// known table, not at equal names. A table missing from the list gives "?".
std::string EnumName(const common::EnumFieldDescriptor& field) {
    const struct {
        // A reference, since a copied table could have other begin and end positions and would
        // then match no field.
        const objects::EnumTable& table;
        const char* name;
    } tables[] = {
        {objects::TargetType::Names(), "TargetType"},
        {objects::SupplyType::Names(), "SupplyType"},
        {objects::CollisionType::Names(), "CollisionType"},
        {objects::UnitBattleState::Names(), "UnitBattleState"},
        {objects::CargoType::Names(), "CargoType"},
        {objects::CargoAnimation::Names(), "CargoAnimation"},
        {objects::FireType::Names(), "FireType"},
        {objects::AmmoSlot::Names(), "AmmoSlot"},
        {objects::AmmoSlot::MineNames(), "MineAmmoSlot"},
        {objects::AirplaneType::Names(), "AirplaneType"},
        {objects::MineType::Names(), "MineType"},
        {objects::UnloadType::Names(), "UnloadType"},
        {objects::SoldierType::Names(), "SoldierType"},
        {objects::FirePosition::Names(), "FirePosition"},
    };
    for (const auto& t : tables) {
        if (t.table.First() == field.NamesFirst() && t.table.End() == field.NamesEnd()) {
            return t.name;
        }
    }
    return "?";
}

// GetKind picks the branch and the casts to references rely on it: a field whose class does not
// fit its kind throws std::bad_cast instead of being described wrongly.
std::string Kind(common::FieldDescriptor& field) {
    using common::FieldDescriptor;
    switch (field.GetKind()) {
    case FieldDescriptor::KindString:
        return "text";
    case FieldDescriptor::KindStatic:
        return "label";
    case FieldDescriptor::KindInt:
        return "int(" + Limits(dynamic_cast<common::IntFieldDescriptor&>(field)) + ")";
    case FieldDescriptor::KindFloat: {
        auto& number = dynamic_cast<common::FloatFieldDescriptor&>(field);
        // The special float classes are tried before the plain one, as they also pass for a
        // FloatFieldDescriptor and would otherwise all read "real".
        if (auto* scaled = dynamic_cast<common::ScaledFieldDescriptor*>(&field)) {
            return "scaled(" + Number(scaled->Scale) + "," + Limits(number) + ")";
        }
        if (dynamic_cast<od::CosFieldDescriptor*>(&field) != nullptr) {
            return "cos(" + Limits(number) + ")";
        }
        // The converting kinds of fixed limits.
        if (dynamic_cast<od::SpeedFieldDescriptor<float>*>(&field) != nullptr) {
            // These limits belong to the kind and are left out of the line, so they are checked
            // here; a speed field with other limits reads "speed?" and fails the comparison.
            return Limits(number) == "0.1,-1,max" ? "speed" : "speed?";
        }
        if (dynamic_cast<od::TimeFieldDescriptor<std::int32_t>*>(&field) != nullptr) {
            return Limits(number) == "0.25,-1,max" ? "time" : "time?";
        }
        if (dynamic_cast<od::AngleFieldDescriptor<float>*>(&field) != nullptr) {
            return Limits(number) == "0.25,-1,max" ? "angle" : "angle?";
        }
        return "real(" + Limits(number) + ")";
    }
    case FieldDescriptor::KindFile: {
        auto& file = dynamic_cast<common::FileFieldDescriptor&>(field);
        std::string text = "file(" + Narrow(file.Folder) + "," + Narrow(file.SubFolder) + ")";
        // Any option other than zero is shown only as a trailing question mark, without its value.
        return file.Option == 0 ? text : text + "?";
    }
    case FieldDescriptor::KindEnum:
        // Both are tested ahead of the general enumeration, whose line needs a table of names.
        if (dynamic_cast<common::BoolFieldDescriptor*>(&field) != nullptr) {
            return "bool";
        }
        if (dynamic_cast<common::StringEnumFieldDescriptor*>(&field) != nullptr) {
            return "scheme";
        }
        return "enum(" + EnumName(dynamic_cast<common::EnumFieldDescriptor&>(field)) + ")";
    case FieldDescriptor::KindStruct:
        // Only the number of fields is given; nested entries need their own call of Lines.
        return "record(" +
               std::to_string(dynamic_cast<common::StructFieldDescriptor&>(field).GetFields().size()) +
               ")";
    case FieldDescriptor::KindArray: {
        auto& list = dynamic_cast<common::ArrayFieldDescriptor&>(field);
        return "list(" + std::to_string(list.GetOption()) + "," + Narrow(list.GetElementName()) +
               "," + std::to_string(list.GetFields().size()) + ")";
    }
    default:
        return "kind" + std::to_string(field.GetKind());
    }
}

}  // namespace

std::string Describe(common::FieldDescriptor& field) {
    return Narrow(field.GetName()) + " " + Kind(field);
}

const std::vector<common::FieldDescriptor*>& Children(const common::FieldDescriptor& parent) {
    // The list is tried with a pointer cast that may fail quietly; whatever is left has to be a
    // structure, or the reference cast throws. The vector returned belongs to the parent.
    if (const auto* list = dynamic_cast<const common::ArrayFieldDescriptor*>(&parent)) {
        return list->GetFields();
    }
    return dynamic_cast<const common::StructFieldDescriptor&>(parent).GetFields();
}

std::vector<std::string> Lines(const common::FieldDescriptor& parent) {
    std::vector<std::string> lines;
    for (common::FieldDescriptor* child : Children(parent)) {
        lines.push_back(Describe(*child));
    }
    return lines;
}

common::FieldDescriptor* Child(const common::FieldDescriptor& parent, const std::wstring& label) {
    for (common::FieldDescriptor* child : Children(parent)) {
        if (child->GetName() == label) {
            return child;
        }
    }
    // The failure is not fatal, so the test goes on and the caller receives null. With duplicate
    // labels the first entry is returned.
    ADD_FAILURE() << "no entry " << Narrow(label) << " in " << Narrow(parent.GetName());
    return nullptr;
}

std::vector<std::wstring> Labels(const common::FieldDescriptor& parent) {
    std::vector<std::wstring> labels;
    for (common::FieldDescriptor* child : Children(parent)) {
        labels.push_back(child->GetName());
    }
    return labels;
}

float ShownFloat(common::FieldDescriptor& field) {
    // The cast is unchecked: the caller must know that the entry shows a float, and ShownInt
    // likewise needs a 32-bit integer.
    return *static_cast<const float*>(field.GetValue());
}

int ShownInt(common::FieldDescriptor& field) {
    return *static_cast<const std::int32_t*>(field.GetValue());
}

}  // namespace fieldtest
