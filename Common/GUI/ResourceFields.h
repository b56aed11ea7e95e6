#pragma once
// The interface's own field descriptors, through which editing tools show and change resource
// members: the style bits and style enumerations over a resource's Style, and the text-only
// kinds that show rectangles, sizes, colours and tooltip ids. Also the value tables of the style
// enumerations. Numbers in the texts are the floats in the stream's default notation (1, 0.5).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/fields/ItemDescriptors.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "Engine/RenderTypes.h"
#include "GUI/Rect.h"
#include "GUI/Size.h"

namespace gui {

class GUIBaseResource;

enum ResourceFieldKind : std::int32_t {
    KindRect = 1000,
    KindRectFull = 1001,
    KindColor = 1002,
    KindColorWord = 1003,
    KindToolTip = 1004,
    KindSize = 1005,
};

// A value table of a style enumeration: {value, name} pairs; its mask is the OR of the values.
struct StyleTable {
    const common::EnumEntry* First;
    const common::EnumEntry* End;

    std::uint32_t Mask() const;
};

StyleTable ResizeStyles();          // 0x800 "NoResize" ... 0x4000 "FullResize"
StyleTable WindowStyles();          // 1 "Child", 2 "Overlapped", 4 "Popup"
StyleTable DialogStyles();          // 0 "Client" ... 0x40000 "NoBackground"
StyleTable HorizontalAlignments();  // 0x10000 "Left", 0x20000 "Right", 0 "Center"
StyleTable VerticalAlignments();    // 0x40000 "Top", 0x80000 "Bottom", 0 "Center"
StyleTable ComboBoxStyles();        // 0x400000 "DropDown", 0x800000 "DropDownList"
StyleTable ProgressTypes();         // 0 "Texture", 1 "Color", 2 "Masked"

// The name of a control class's field tree: its display name when asked for "BaseResource"
// (as GetFields asks), else the name asked for.
std::wstring TreeName(const std::wstring& name, const wchar_t* displayName);

// Appends a StyleFieldDescriptor of `mask`, or a StyleEnumFieldDescriptor of `table`, to `fields`.
void AddStyleBit(common::StructFieldDescriptor& fields, GUIBaseResource* resource, const wchar_t* name,
                 std::uint32_t mask);
void AddStyleChoice(common::StructFieldDescriptor& fields, GUIBaseResource* resource, const wchar_t* name,
                    const StyleTable& table);

// An integer field over the whole int range in steps of 1.
std::unique_ptr<common::IntFieldDescriptor> IntField(std::int32_t* field, std::wstring name);

// "ItemArray": the elements of `items` under the element name "Item", each described by
// T::CreateDescriptor; one shared item descriptor per element type inserts and erases them.
template <class T>
std::unique_ptr<common::ArrayFieldDescriptor> ItemArrayField(std::vector<T>& items) {
    static const common::FieldDescriptorHelper::VectorItemDescriptor<T> kItems;
    auto array = std::make_unique<common::ArrayFieldDescriptor>(&items, L"ItemArray", L"Item", &kItems, 0);
    for (T& item : items) {
        array->AddField(T::CreateDescriptor(item, L"Item"));
    }
    return array;
}

// "%d, %d, %d, %d" of left, top, width, height: a placement or texture rectangle.
class GUIRectFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUIRectFieldDescriptor(Rect* field, std::wstring name);
    std::wstring GetText() const override;
};

// "%d, %d, %d, %d" of left, top, right, bottom: insets.
class GUIRectFullFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUIRectFullFieldDescriptor(Rect* field, std::wstring name);
    std::wstring GetText() const override;
};

// "%d, %d, %d, %d" of r, g, b, a.
class GUIColorFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUIColorFieldDescriptor(render::ColorValue* field, std::wstring name);
    std::wstring GetText() const override;
};

// "%d, %d, %d" of the red, green and blue bytes of a colour word 0xAARRGGBB.
class GUIColorDWFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUIColorDWFieldDescriptor(std::uint32_t* field, std::wstring name);
    std::wstring GetText() const override;
};

// The tooltip text id in decimal.
class GUIToolTipFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUIToolTipFieldDescriptor(std::int32_t* field, std::wstring name);
    std::wstring GetText() const override;
};

// "%d, %d" of cx, cy.
class GUISizeFieldDescriptor : public common::StaticFieldDescriptor {
public:
    GUISizeFieldDescriptor(Size* field, std::wstring name);
    std::wstring GetText() const override;
};

// One style flag (or group of bits) as a boolean: 1 when every bit of the mask is set in the
// resource's Style; writing a non-zero value sets them, 0 clears them. The descriptor's address
// is the Style member, so that it moves with its record when a structure is rebound.
class StyleFieldDescriptor : public common::EnumFieldDescriptor {
public:
    StyleFieldDescriptor(GUIBaseResource* resource, std::wstring name, std::uint32_t mask);

    const void* GetValue() override;
    void SetValue(const void* value) override;

private:
    std::uint32_t m_mask;
    std::int32_t m_current = 0;
};

// A choice among the values of a table, stored in the table's bits of the resource's Style.
class StyleEnumFieldDescriptor : public common::EnumFieldDescriptor {
public:
    StyleEnumFieldDescriptor(GUIBaseResource* resource, std::wstring name, const common::EnumEntry* first,
                             const common::EnumEntry* end);

    const void* GetValue() override;
    // Style = (Style AND NOT mask) OR value.
    void SetValue(const void* value) override;

private:
    std::uint32_t m_mask;
    std::int32_t m_current = 0;
};

}  // namespace gui
