/*
 * Checks the descriptors through which an editor reads and writes fields by untyped pointers:
 * GetValue returns the address of the value to show, SetValue takes the address of a new one, and
 * the kind tells the caller what type to cast to. Plain kinds point straight at the field, while
 * converting, boolean and string enumeration kinds translate between the field and a shown value.
 * Structure and array descriptors own their children, and binding the root to another object moves
 * the whole tree there. Array edits go through item descriptors, which receive the container
 * untyped and so have to match its real type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BaseComponents/fields/ConvertingFieldDescriptors.h"
#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/fields/ItemDescriptors.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/math/Constants.h"

namespace {

using common::FieldDescriptor;
namespace helper = common::FieldDescriptorHelper;
namespace od = objects::descriptors;

// The cast is valid only for descriptors of the float kind, because GetValue returns an untyped
// pointer.
float Shown(FieldDescriptor& d) { return *static_cast<const float*>(d.GetValue()); }
// The address passed is that of a parameter which dies on return, so SetValue has to consume the
// value during the call.
void SetShown(FieldDescriptor& d, float v) { d.SetValue(&v); }

TEST(FieldDescriptor, ConvertingKindsShowAndStore) {
    float radians = math::HalfPi;
    float cosine = 0.5f;
    float perEpoch = 0.5f;
    std::int32_t epochs = 25;
    float scaled = 250;
    const auto angle = od::AngleFieldDescriptor<float>::Create(&radians, L"Angle");
    const auto cos = std::make_unique<od::CosFieldDescriptor>(&cosine, L"Cos", 1.0f, 0.0f, 180.0f);
    const auto speed = od::SpeedFieldDescriptor<float>::Create(&perEpoch, L"Speed");
    const auto time = od::TimeFieldDescriptor<std::int32_t>::Create(&epochs, L"Time");
    const auto scale = common::ScaledFieldDescriptor::Create(&scaled, L"Scaled", 100, 1, 0, 10);
    struct Case {
        FieldDescriptor* d;
        float shown;   // for the stored value above
        float set;     // a shown value written back ...
        float stored;  // ... and what the field then holds
        const void* field;
    };
    // Worked through: pi/2 shows as 90 degrees; a cosine of 0.5 shows as 60 degrees, and writing 0
    // degrees stores 1. A speed of 0.5 per epoch shows as 5 and 25 epochs as 2.5 seconds, both at
    // ten epochs per second. The scaled field divides 250 by 100 for showing and multiplies 3 by
    // 100 for storing.
    const Case cases[] = {
        {angle.get(), 90, 180, math::Pi, &radians},
        {cos.get(), 60, 0, 1, &cosine},
        {speed.get(), 5, 5, 0.5f, &perEpoch},
        {time.get(), 2.5f, 0.19f, 1, &epochs},  // 1.9 epochs truncated
        {scale.get(), 2.5f, 3, 300, &scaled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.d->GetName().begin(), c.d->GetName().end()));
        EXPECT_EQ(c.d->GetKind(), FieldDescriptor::KindFloat);
        EXPECT_NEAR(Shown(*c.d), c.shown, 1e-4f);
        EXPECT_NE(c.d->GetValue(), c.field);  // the shown copy, not the field
        SetShown(*c.d, c.set);
        // The epochs are the only integer field here. Reading them through a float pointer would
        // reinterpret their bits, so they are picked out by address and converted.
        const float stored =
            c.field == &epochs ? static_cast<float>(epochs) : *static_cast<const float*>(c.field);
        EXPECT_NEAR(stored, c.stored, 1e-6f);
    }
    // Truncation toward zero, in float: 0.7 s is 7 epochs; -0.19 s is -1.
    SetShown(*time, 0.7f);
    // 0.7f lies slightly below 0.7. Times ten in float it rounds to exactly 7; in double it would
    // stay near 6.9999999 and truncate to 6.
    EXPECT_EQ(epochs, 7);
    SetShown(*time, -0.19f);
    EXPECT_EQ(epochs, -1);
    SetShown(*time, 1e30f);  // far beyond the int range: saturates instead of undefined behaviour
    EXPECT_EQ(epochs, std::numeric_limits<std::int32_t>::max());

    // Speed, time and angle were created with just a field and a name, so these steps and limits
    // are the defaults of their kinds. The maximum of the scaled field is in shown units: 10 there
    // corresponds to 1000 in the field.
    EXPECT_EQ(speed->Step, 0.1f);
    EXPECT_EQ(time->Step, 0.25f);
    EXPECT_EQ(angle->Minimum, -1.0f);
    EXPECT_EQ(angle->Maximum, math::MaxFloat);
    EXPECT_EQ(scale->Maximum, 10.0f);
}

TEST(FieldDescriptor, PlainKindsShowTheFieldItself) {
    std::int32_t number = 5;
    float real = 1.5f;
    std::wstring text = L"old";
    std::wstring file = L"a.dsc";
    const std::wstring label = L"label";
    const auto i = common::NumericFieldDescriptorInt(&number, L"I", 1, 0, 10);
    const auto f = common::NumericFieldDescriptorFloat(&real, L"F", 0.5f, 0, 2);
    const auto s = common::StringFieldDescriptor::Create(&text, L"S");
    const auto p = common::FileFieldDescriptor::Create(&file, L"P", L"Descs/",
                                                       L"Desc files (*.dsc)|*.dsc||", L"Units", 3);
    const auto l = common::StaticFieldDescriptor::Create(&label, L"L");
    // Comparing with literal numbers pins the values of the kinds. Reordering the enumerators
    // fails here, while a comparison with the named constants would still pass.
    EXPECT_EQ(i->GetKind(), 1);
    EXPECT_EQ(f->GetKind(), 2);
    EXPECT_EQ(s->GetKind(), 3);
    EXPECT_EQ(l->GetKind(), 4);
    EXPECT_EQ(p->GetKind(), 5);
    // Plain kinds return the address of the field itself, so there is no second copy that could go
    // stale.
    EXPECT_EQ(i->GetValue(), &number);
    EXPECT_EQ(f->GetValue(), &real);
    EXPECT_EQ(s->GetValue(), &text);
    EXPECT_EQ(p->GetValue(), &file);

    const std::int32_t big = 99;  // the limits are hints for the editor only
    i->SetValue(&big);
    EXPECT_EQ(number, 99);
    const std::wstring replaced = L"new";
    s->SetValue(&replaced);
    // The file kind stores the given text as it is. The folder is not prepended, so the field
    // holds "new" and not "Descs/new".
    p->SetValue(&replaced);
    EXPECT_EQ(text, L"new");
    EXPECT_EQ(file, L"new");
    EXPECT_EQ(p->Folder, L"Descs/");
    EXPECT_EQ(p->SubFolder, L"Units");
    EXPECT_EQ(p->Option, 3);

    EXPECT_EQ(l->GetText(), L"label");
    // The static kind hands out a string at another address than the label, equal in content only.
    EXPECT_NE(l->GetValue(), &label);
    EXPECT_EQ(*static_cast<const std::wstring*>(l->GetValue()), L"label");
}

TEST(FieldDescriptor, EnumerationKinds) {
    // The descriptor refers to this table instead of copying it, as the address check below shows.
    // The table must therefore outlive the descriptor, which static storage ensures.
    static const common::EnumEntry table[] = {{-1, L"None"}, {0, L"Zero"}, {5, L"Five"}};
    std::int32_t value = 5;
    const auto e =
        common::EnumFieldDescriptor::Create(&value, L"E", std::begin(table), std::end(table));
    EXPECT_EQ(e->GetKind(), FieldDescriptor::KindEnum);
    // A plain enumeration shows the stored value, here 5, and not its position 2 in the table.
    EXPECT_EQ(e->GetValue(), &value);
    EXPECT_EQ(e->NamesFirst(), table);
    EXPECT_EQ(e->NamesEnd() - e->NamesFirst(), 3);

    // Enumeration values travel as 32-bit integers, but a bool is smaller. The descriptor must
    // convert in both directions, as a direct pointer would make the caller read past the flag.
    bool flag = true;
    const auto b = common::BoolFieldDescriptor::Create(&flag, L"B");
    EXPECT_EQ(b->GetKind(), FieldDescriptor::KindEnum);
    ASSERT_EQ(b->NamesEnd() - b->NamesFirst(), 2);
    EXPECT_EQ(b->NamesFirst()[0].Name, L"false");
    EXPECT_EQ(b->NamesFirst()[1].Value, 1);
    EXPECT_EQ(*static_cast<const std::int32_t*>(b->GetValue()), 1);
    const std::int32_t seven = 7;
    // Clearing the flag first makes sure that the true found afterwards comes from SetValue.
    flag = false;
    b->SetValue(&seven);
    EXPECT_TRUE(flag);
    // Looks at the raw byte, because a bool that holds the bit pattern 7 could still pass as true.
    // The 7 has to be normalised to 1 when stored.
    EXPECT_EQ(*reinterpret_cast<const unsigned char*>(&flag), 1);
    EXPECT_EQ(*static_cast<const std::int32_t*>(b->GetValue()), 1);
    const std::int32_t zero = 0;
    b->SetValue(&zero);
    EXPECT_FALSE(flag);
}

TEST(FieldDescriptor, StringEnumerationChoosesFromItsList) {
    std::wstring scheme = L"Tank";
    const std::vector<std::wstring> list = {L"", L"Tank", L"Truck", L"Tank"};
    const auto d = common::StringEnumFieldDescriptor::Create(&scheme, L"Sound", list);
    ASSERT_EQ(d->NamesEnd() - d->NamesFirst(), 4);
    // In a string enumeration the value of an entry is its position in the list, so writing 2 puts
    // "Truck" into the field.
    EXPECT_EQ(d->NamesFirst()[2].Value, 2);
    EXPECT_EQ(d->NamesFirst()[2].Name, L"Truck");
    EXPECT_EQ(d->CurrentIndex(), 3);  // the last of equal entries
    const std::int32_t truck = 2;
    d->SetValue(&truck);
    EXPECT_EQ(scheme, L"Truck");
    EXPECT_EQ(*static_cast<const std::int32_t*>(d->GetValue()), 2);
    // Valid positions run from 0 to 3, so 4 is the first one past the end. Writes outside that
    // range are ignored and the text stays.
    for (std::int32_t outside : {-1, 4, 1000}) {
        d->SetValue(&outside);
        EXPECT_EQ(scheme, L"Truck");
    }
    // A text outside the list shows the first entry; an empty list has none.
    scheme = L"Unknown";
    // The fallback to position 0 concerns showing only. Reading must not replace the unknown text
    // in the field, which the next check confirms.
    EXPECT_EQ(*static_cast<const std::int32_t*>(d->GetValue()), 0);
    EXPECT_EQ(scheme, L"Unknown");
    const auto none = common::StringEnumFieldDescriptor::Create(&scheme, L"Sound", {});
    EXPECT_EQ(none->CurrentIndex(), -1);
}

struct Inner {
    std::wstring Name = L"inner";
    bool Flag = false;
    std::wstring Scheme = L"b";
};

// Holds one member for each case a rebind has to handle: a plain value, a converted one, a nested
// structure, a container with elements on the heap and a fixed array.
struct Record {
    std::int32_t Count = 0;
    float Angle = 0;
    Inner Nested;
    std::vector<std::int32_t> Locators;
    std::wstring Fixed[3];
};

// The Scheme child shows positions in this list: "b" is 1 and "c" is 2.
const std::vector<std::wstring> kSchemes = {L"a", L"b", L"c"};

// Builds the descriptor tree for a record. The rebinding test addresses the children by index, so
// the order of the AddField calls matters: Count 0, Angle 1, Nested 2, Locators 3, Fixed 4. The
// tree keeps addresses inside the record, which therefore has to stay alive and in place while the
// tree is bound to it.
std::unique_ptr<common::StructFieldDescriptor> Describe(Record& r) {
    auto root = std::make_unique<common::StructFieldDescriptor>(&r, L"Record");
    root->AddField(common::NumericFieldDescriptorInt(&r.Count, L"Count", 1, 0, 10));
    root->AddField(od::AngleFieldDescriptor<float>::Create(&r.Angle, L"Angle"));
    auto inner = std::make_unique<common::StructFieldDescriptor>(&r.Nested, L"Nested");
    inner->AddField(common::StringFieldDescriptor::Create(&r.Nested.Name, L"Name"));
    inner->AddField(common::BoolFieldDescriptor::Create(&r.Nested.Flag, L"Flag"));
    inner->AddField(
        common::StringEnumFieldDescriptor::Create(&r.Nested.Scheme, L"Scheme", kSchemes));
    root->AddField(std::move(inner));
    auto locators = std::make_unique<common::ArrayFieldDescriptor>(
        &r.Locators, L"Locators", L"Locator", &helper::SharedIntItemDescriptor(), 0);
    // One child is added by hand for each element present now. Each holds the address of its
    // element, so growing the vector afterwards can leave these children dangling.
    for (std::size_t i = 0; i < r.Locators.size(); ++i) {
        locators->AddField(common::NumericFieldDescriptorInt(&r.Locators[i], L"Locator", 1, 0, 9));
    }
    root->AddField(std::move(locators));
    // The array descriptor keeps only a pointer to its item descriptor, and the tree leaves this
    // function. A local without static storage would be gone by then.
    static const helper::ArrayItemDescriptor<std::wstring> fixedItems;
    auto fixed = std::make_unique<common::ArrayFieldDescriptor>(&r.Fixed, L"Fixed", L"Entry",
                                                                &fixedItems, 3);
    for (std::wstring& entry : r.Fixed) {
        fixed->AddField(common::StringFieldDescriptor::Create(&entry, L"Entry"));
    }
    root->AddField(std::move(fixed));
    return root;
}

TEST(FieldDescriptor, RebindingAStructureMovesTheWholeTree) {
    Record a;
    a.Locators = {1, 2};
    Record b;
    b.Count = 7;
    b.Angle = math::Pi;
    b.Nested.Name = L"other";
    b.Nested.Flag = true;
    b.Nested.Scheme = L"c";
    // Both records hold two locators, so each child built for the first finds an element in the
    // second.
    b.Locators = {8, 9};
    b.Fixed[2] = L"last";
    const auto root = Describe(a);
    root->Bind(&b);

    const auto& fields = root->GetFields();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(root->GetAddress(), &b);
    EXPECT_EQ(fields[0]->GetValue(), &b.Count);
    EXPECT_NEAR(Shown(*fields[1]), 180.0f, 1e-4f);
    // The casts rely on the order in which Describe adds the children. Index 2 is the nested
    // structure, whose own children are Name, Flag and Scheme.
    const auto& nested = static_cast<common::StructFieldDescriptor*>(fields[2])->GetFields();
    EXPECT_EQ(fields[2]->GetAddress(), &b.Nested);
    EXPECT_EQ(*static_cast<const std::wstring*>(nested[0]->GetValue()), L"other");
    EXPECT_EQ(*static_cast<const std::int32_t*>(nested[1]->GetValue()), 1);
    EXPECT_EQ(*static_cast<const std::int32_t*>(nested[2]->GetValue()), 2);
    const std::int32_t first = 0;
    // Position 0 is "a". It must land in the second record only, while the first keeps its initial
    // "b".
    nested[2]->SetValue(&first);
    EXPECT_EQ(b.Nested.Scheme, L"a");
    EXPECT_EQ(a.Nested.Scheme, L"b");

    // Arrays rebind their children through the item descriptor, into the new container.
    const auto& locators = static_cast<common::ArrayFieldDescriptor*>(fields[3])->GetFields();
    EXPECT_EQ(fields[3]->GetAddress(), &b.Locators);
    // Vector elements live on the heap and not at a fixed offset inside the record. Moving the
    // children by the distance between the two records would miss them.
    EXPECT_EQ(locators[0]->GetValue(), &b.Locators[0]);
    EXPECT_EQ(locators[1]->GetValue(), &b.Locators[1]);
    const auto& fixed = static_cast<common::ArrayFieldDescriptor*>(fields[4])->GetFields();
    EXPECT_EQ(*static_cast<const std::wstring*>(fixed[2]->GetValue()), L"last");
}

TEST(FieldDescriptor, NumericArrayInsertsTheMinimumAndRemovesInPlace) {
    const helper::NumericItemDescriptor<float> items(0.5f, -2, 2);
    std::vector<float> values = {1, 2};
    // A new element takes the minimum, -2, as its value, and the returned descriptor is already
    // bound to it.
    const auto inserted = items.InsertItem(&values, 0, L"Value");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(values, (std::vector<float>{-2, 1, 2}));
    EXPECT_EQ(inserted->GetKind(), FieldDescriptor::KindFloat);
    EXPECT_EQ(inserted->GetName(), L"Value");
    // This address holds only until the vector changes again, so the checks on the first
    // descriptor come before the next insertion.
    EXPECT_EQ(inserted->GetValue(), &values[0]);
    const auto& numeric = static_cast<common::FloatFieldDescriptor&>(*inserted);
    EXPECT_EQ(numeric.Step, 0.5f);
    EXPECT_EQ(numeric.Maximum, 2.0f);
    // An index equal to the size, here 3, is allowed for inserting and appends.
    EXPECT_NE(items.InsertItem(&values, 3, L"Appended"), nullptr);
    EXPECT_EQ(values.size(), 4u);
    items.RemoveItem(&values, 0);
    EXPECT_EQ(values, (std::vector<float>{1, 2, -2}));
    EXPECT_EQ(items.GetItemAddress(&values, 2), &values[2]);

    // An index outside the container is refused rather than written out of bounds.
    EXPECT_EQ(items.InsertItem(&values, 4, L"Beyond"), nullptr);
    EXPECT_EQ(items.InsertItem(&values, -1, L"Before"), nullptr);
    // Unlike insertion, removal has no use for an index equal to the size: 3 is one past the last
    // element and leaves the vector unchanged.
    items.RemoveItem(&values, 3);
    items.RemoveItem(&values, -1);
    EXPECT_EQ(values.size(), 3u);

    std::vector<std::int32_t> ints;
    const auto first = helper::SharedIntItemDescriptor().InsertItem(&ints, 0, L"Locator");
    EXPECT_EQ(first->GetKind(), FieldDescriptor::KindInt);
    // The shared integer descriptor has no narrower lower limit, so the inserted minimum is the
    // smallest 32-bit integer and not 0.
    EXPECT_EQ(ints, (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min()}));
}

TEST(FieldDescriptor, FixedTableNeitherGrowsNorShrinks) {
    const helper::ArrayItemDescriptor<double> items;
    double table[3] = {1, 2, 3};
    // The item descriptor expects the address of the whole table and steps through it in units of
    // the element type.
    EXPECT_EQ(items.GetItemAddress(&table, 2), &table[2]);
    EXPECT_EQ(items.InsertItem(&table, 0, L"x"), nullptr);
    items.RemoveItem(&table, 0);
    EXPECT_EQ(table[0], 1.0);
}

// Stands for a structure that describes itself. The vector item descriptor obtains the descriptor
// of an inserted element from the static CreateDescriptor, so the signature has to stay as it is.
struct Place {
    std::int32_t Locator = -1;
    static std::unique_ptr<FieldDescriptor> CreateDescriptor(Place& p, const std::wstring& name) {
        auto d = std::make_unique<common::StructFieldDescriptor>(&p, name);
        d->AddField(common::NumericFieldDescriptorInt(&p.Locator, L"Locator", 1, -1, 99));
        return d;
    }
};

TEST(FieldDescriptor, VectorItemsUseTheElementsOwnTable) {
    const helper::VectorItemDescriptor<Place> places;
    std::vector<Place> list(2);
    list[1].Locator = 4;
    // The list starts with locators -1 and 4. Inserting at 1 puts a default Place there, with
    // locator -1, and moves the 4 to index 2.
    const auto d = places.InsertItem(&list, 1, L"Crew");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetKind(), FieldDescriptor::KindStruct);
    EXPECT_EQ(d->GetName(), L"Crew");
    EXPECT_EQ(d->GetAddress(), &list[1]);
    EXPECT_EQ(list[1].Locator, -1);
    EXPECT_EQ(list[2].Locator, 4);
    places.RemoveItem(&list, 0);
    EXPECT_EQ(list.size(), 2u);

    // A string has no CreateDescriptor of its own, so the item descriptor falls back to the string
    // kind for it.
    const helper::VectorItemDescriptor<std::wstring> strings;
    std::vector<std::wstring> names = {L"a"};
    const auto text = strings.InsertItem(&names, 0, L"Name");
    EXPECT_EQ(text->GetKind(), FieldDescriptor::KindString);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"a"}));

    // Works on the same vector of strings as before. The item descriptor alone decides that the
    // element is edited as a file and not as text. Index 2 equals the size, so this appends.
    const auto file = helper::FileItemDescriptor::Particles().InsertItem(&names, 2, L"Particle");
    ASSERT_NE(file, nullptr);
    const auto& picker = static_cast<common::FileFieldDescriptor&>(*file);
    EXPECT_EQ(picker.GetKind(), FieldDescriptor::KindFile);
    EXPECT_EQ(picker.Folder, L"Particles/");
    EXPECT_EQ(picker.Filter, L"Particle Systems|*.psy||");
    EXPECT_EQ(picker.SubFolder, L"");
    EXPECT_EQ(picker.Option, 0);
    EXPECT_EQ(names.back(), L"");
    EXPECT_EQ(helper::FileItemDescriptor::Descs().Filter, L"Desc files (*.dsc)|*.dsc||");
    EXPECT_EQ(helper::FileItemDescriptor::Decals().Folder, L"Decals/");
}

// Counts destructions in a variable of the test, which must outlive each instance. Owners delete
// it through the base type, so the count also depends on the virtual destructor of the base.
class CountingDescriptor : public FieldDescriptor {
public:
    CountingDescriptor(int& deaths) : FieldDescriptor(nullptr, 1, L"c"), m_deaths(deaths) {}
    ~CountingDescriptor() override { ++m_deaths; }

private:
    int& m_deaths;
};

TEST(FieldDescriptor, CompositesDeleteTheirChildrenButNotTheItemDescriptor) {
    int deaths = 0;
    {
        // The inner block ends the life of the root before the count is checked. Three deaths are
        // expected: one child held by the root directly and two held by the array that the root
        // owns.
        common::StructFieldDescriptor root(nullptr, L"root");
        root.AddField(std::make_unique<CountingDescriptor>(deaths));
        auto array = std::make_unique<common::ArrayFieldDescriptor>(
            nullptr, L"a", L"e", &helper::SharedIntItemDescriptor(), 2);
        array->AddField(std::make_unique<CountingDescriptor>(deaths));
        array->AddField(std::make_unique<CountingDescriptor>(deaths));
        EXPECT_EQ(array->GetOption(), 2);
        EXPECT_EQ(array->GetElementName(), L"e");
        root.AddField(std::move(array));
    }
    EXPECT_EQ(deaths, 3);
    // The shared item descriptor is still usable.
    std::vector<std::int32_t> ints;
    EXPECT_NE(helper::SharedIntItemDescriptor().InsertItem(&ints, 0, L"x"), nullptr);
}

}  // namespace
