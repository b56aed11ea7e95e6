/*
 * Backs the property editing of interface resources: descriptors hold the address of a member and
 * turn it into text, or read and write part of a resource's Style word. The style tables give each
 * enumeration its values, and the OR of those values marks the bits that the enumeration owns.
 * Several descriptors can therefore share one Style, each masking out its own part and leaving the
 * rest alone. The text kinds read the member again on each GetText call, so they show its present
 * value. Descriptors store addresses and not copies, so the resource must outlive them.
 */
#include "GUI/ResourceFields.h"

#include <iterator>
#include <limits>

#include "BaseComponents/Format.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/math/Color.h"
#include "GUI/GUIBaseResource.h"

namespace gui {

namespace {

// Takes the array by reference so that its length is deduced and End lands one past the last
// entry. The table holds bare pointers into the array, so the array must have static storage, as
// those in the functions below do.
template <std::size_t N>
StyleTable TableOf(const common::EnumEntry (&entries)[N]) {
    return StyleTable{std::begin(entries), std::end(entries)};
}

std::uint32_t MaskOf(const common::EnumEntry* first, const common::EnumEntry* end) {
    std::uint32_t mask = 0;
    for (const common::EnumEntry* e = first; e != end; ++e) {
        // An entry of value 0 adds no bit, so a zero choice such as "Center" is recognised by the
        // other bits of the mask being clear.
        mask |= static_cast<std::uint32_t>(e->Value);
    }
    return mask;
}

// The cast back from the untyped address is unchecked. T must be the type that the descriptor's
// constructor took, Rect for a Rect pointer for example.
template <class T>
const T& FieldAt(const void* address) {
    return *static_cast<const T*>(address);
}

std::uint32_t& StyleAt(void* address) { return *static_cast<std::uint32_t*>(address); }

}  // namespace

std::uint32_t StyleTable::Mask() const { return MaskOf(First, End); }

std::wstring TreeName(const std::wstring& name, const wchar_t* displayName) {
    return name == L"BaseResource" ? std::wstring(displayName) : name;
}

void AddStyleBit(common::StructFieldDescriptor& fields, GUIBaseResource* resource, const wchar_t* name,
                 std::uint32_t mask) {
    // The list takes over the descriptor, but the descriptor goes on pointing at the resource's
    // Style. Bits outside the mask are not touched by this field.
    fields.AddField(std::make_unique<StyleFieldDescriptor>(resource, name, mask));
}

void AddStyleChoice(common::StructFieldDescriptor& fields, GUIBaseResource* resource, const wchar_t* name,
                    const StyleTable& table) {
    // Only the table's two pointers are handed on, not its entries, so the entries must live as
    // long as the field.
    fields.AddField(std::make_unique<StyleEnumFieldDescriptor>(resource, name, table.First, table.End));
}

std::unique_ptr<common::IntFieldDescriptor> IntField(std::int32_t* field, std::wstring name) {
    return common::NumericFieldDescriptorInt(field, std::move(name), 1, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max());
}

StyleTable ResizeStyles() {
    // Static, because the returned table and the descriptors built from it point into this array
    // after the function has returned. The same holds for the tables below. The mask here is
    // 0x7800.
    static const common::EnumEntry entries[] = {
        {0x800, L"NoResize"}, {0x1000, L"VerticalResize"}, {0x2000, L"HorizontalResize"}, {0x4000, L"FullResize"}};
    return TableOf(entries);
}

StyleTable WindowStyles() {
    static const common::EnumEntry entries[] = {{1, L"Child"}, {2, L"Overlapped"}, {4, L"Popup"}};
    return TableOf(entries);
}

StyleTable DialogStyles() {
    // These are values of one bit group and not separate flags: "AbsAlign" (0x30000) is the two
    // bits of "Center" and "CenterMouse" together. The mask is 0x70000, and a style with none of
    // those bits reads as "Client".
    static const common::EnumEntry entries[] = {{0, L"Client"},
                                                {0x10000, L"Center"},
                                                {0x20000, L"CenterMouse"},
                                                {0x30000, L"AbsAlign"},
                                                {0x40000, L"NoBackground"}};
    return TableOf(entries);
}

StyleTable HorizontalAlignments() {
    // The mask is 0x30000, next to the 0xC0000 of the vertical table. The two do not overlap, so
    // both alignments can be kept in one Style and changed separately.
    static const common::EnumEntry entries[] = {{0x10000, L"Left"}, {0x20000, L"Right"}, {0, L"Center"}};
    return TableOf(entries);
}

StyleTable VerticalAlignments() {
    static const common::EnumEntry entries[] = {{0x40000, L"Top"}, {0x80000, L"Bottom"}, {0, L"Center"}};
    return TableOf(entries);
}

StyleTable ComboBoxStyles() {
    static const common::EnumEntry entries[] = {{0x400000, L"DropDown"}, {0x800000, L"DropDownList"}};
    return TableOf(entries);
}

StyleTable ProgressTypes() {
    static const common::EnumEntry entries[] = {{0, L"Texture"}, {1, L"Color"}, {2, L"Masked"}};
    return TableOf(entries);
}

// ---- Text kinds ---------------------------------------------------------------------------

GUIRectFieldDescriptor::GUIRectFieldDescriptor(Rect* field, std::wstring name)
    : StaticFieldDescriptor(field, KindRect, std::move(name)) {}

std::wstring GUIRectFieldDescriptor::GetText() const {
    const Rect& r = FieldAt<Rect>(m_address);
    // The rectangle is stored by its edges, so width and height are worked out here: edges 10, 20,
    // 110, 50 give "10, 20, 100, 30".
    return (common::format(L"%d, %d, %d, %d") % r.Left % r.Top % (r.Right - r.Left) % (r.Bottom - r.Top)).str();
}

GUIRectFullFieldDescriptor::GUIRectFullFieldDescriptor(Rect* field, std::wstring name)
    : StaticFieldDescriptor(field, KindRectFull, std::move(name)) {}

std::wstring GUIRectFullFieldDescriptor::GetText() const {
    const Rect& r = FieldAt<Rect>(m_address);
    // Shows the four edges as they are stored, because for insets a difference between right and
    // left would mean nothing.
    return (common::format(L"%d, %d, %d, %d") % r.Left % r.Top % r.Right % r.Bottom).str();
}

GUIColorFieldDescriptor::GUIColorFieldDescriptor(render::ColorValue* field, std::wstring name)
    : StaticFieldDescriptor(field, KindColor, std::move(name)) {}

std::wstring GUIColorFieldDescriptor::GetText() const {
    const render::ColorValue& c = FieldAt<render::ColorValue>(m_address);
    return (common::format(L"%d, %d, %d, %d") % c.R % c.G % c.B % c.A).str();
}

GUIColorDWFieldDescriptor::GUIColorDWFieldDescriptor(std::uint32_t* field, std::wstring name)
    : StaticFieldDescriptor(field, KindColorWord, std::move(name)) {}

std::wstring GUIColorDWFieldDescriptor::GetText() const {
    // Through the float colour and back, as the editor shows a colour: every byte survives.
    math::color4 color;
    color.FromARGB(FieldAt<std::uint32_t>(m_address));
    const std::uint32_t word = color.ToARGB();
    // Alpha, the top byte, is left out of the text: 0xFF336699 is shown as "51, 102, 153".
    return (common::format(L"%d, %d, %d") % ((word >> 16) & 0xFF) % ((word >> 8) & 0xFF) % (word & 0xFF)).str();
}

GUIToolTipFieldDescriptor::GUIToolTipFieldDescriptor(std::int32_t* field, std::wstring name)
    : StaticFieldDescriptor(field, KindToolTip, std::move(name)) {}

std::wstring GUIToolTipFieldDescriptor::GetText() const {
    return (common::format(L"%d") % FieldAt<std::int32_t>(m_address)).str();
}

GUISizeFieldDescriptor::GUISizeFieldDescriptor(Size* field, std::wstring name)
    : StaticFieldDescriptor(field, KindSize, std::move(name)) {}

std::wstring GUISizeFieldDescriptor::GetText() const {
    const Size& s = FieldAt<Size>(m_address);
    return (common::format(L"%d, %d") % s.CX % s.CY).str();
}

// ---- Style kinds --------------------------------------------------------------------------

StyleFieldDescriptor::StyleFieldDescriptor(GUIBaseResource* resource, std::wstring name, std::uint32_t mask)
    : EnumFieldDescriptor(static_cast<void*>(&resource->Style), std::move(name), common::BoolFieldDescriptor::TableFirst(),
                          common::BoolFieldDescriptor::TableEnd()),
      m_mask(mask) {}

// Compares with the whole mask and not with zero, so a group that is only partly set reads as 0:
// mask 0x3 with Style 0x1 gives 0. The pointer returned is to m_current, which the next GetValue
// overwrites.
const void* StyleFieldDescriptor::GetValue() {
    m_current = (StyleAt(m_address) & m_mask) == m_mask ? 1 : 0;
    return &m_current;
}

void StyleFieldDescriptor::SetValue(const void* value) {
    std::uint32_t& style = StyleAt(m_address);
    // The value is read as a 32-bit integer, the same type GetValue hands out. Any non-zero number
    // counts as set, not just 1.
    style = *static_cast<const std::int32_t*>(value) != 0 ? (style | m_mask) : (style & ~m_mask);
}

StyleEnumFieldDescriptor::StyleEnumFieldDescriptor(GUIBaseResource* resource, std::wstring name,
                                                   const common::EnumEntry* first, const common::EnumEntry* end)
    : EnumFieldDescriptor(static_cast<void*>(&resource->Style), std::move(name), first, end),
      m_mask(MaskOf(first, end)) {}

// Cuts out the enumeration's own bits so that the result can be compared with the table's values:
// Style 0x50001 under the horizontal mask 0x30000 gives 0x10000, "Left".
const void* StyleEnumFieldDescriptor::GetValue() {
    m_current = static_cast<std::int32_t>(StyleAt(m_address) & m_mask);
    return &m_current;
}

void StyleEnumFieldDescriptor::SetValue(const void* value) {
    std::uint32_t& style = StyleAt(m_address);
    // The old choice is cleared first, or two choices would mix. Setting "Right" (0x20000) in
    // 0x50001 leaves 0x40001 and then gives 0x60001. The value is not masked, so it must lie
    // within the table's bits.
    style = (style & ~m_mask) | static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(value));
}

}  // namespace gui
