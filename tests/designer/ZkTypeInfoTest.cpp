// The type-info reader on hand-built types: which functions become properties, their kinds and
// value types, enumerations, categories, and the list operations.
#include "HandBuiltTypes.h"

#include "designer/browser/ZkTypeInfo.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace sarvik2 {

using handbuilt::FakeObject;
using handbuilt::addProperty;
using handbuilt::aliasType;
using handbuilt::dispatchType;
using handbuilt::enumType;
using handbuilt::getter;
using handbuilt::indexedPutter;
using handbuilt::kBool;
using handbuilt::kBstr;
using handbuilt::kDate;
using handbuilt::kI2;
using handbuilt::kI4;
using handbuilt::kR8;
using handbuilt::kVariant;
using handbuilt::method;
using handbuilt::namedType;
using handbuilt::pointerTo;
using handbuilt::putter;
using handbuilt::typeOf;
using handbuilt::userType;

namespace {

// The two ids differ only in their first field. kTypeGuid goes to the dispatch type that is read
// and kAlignGuid to the enumeration, so a reader that took the id of the wrong type is noticed
// where the enumeration's guid is compared.
const GUID kTypeGuid = makeGuid(0xA0000001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
const GUID kAlignGuid = makeGuid(0xA0000002, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);

// Reads the first type of the library into a list that shares `enums`.
ComPtr<CZkTypeInfo> readList(TypeLibEntry lib, CZkEnums* enums = nullptr, IDispatch* object = nullptr)
{
    ComPtr<ITypeInfo> type = typeOf(std::move(lib));
    // attach takes over the reference that create hands out, so nothing here has to release it.
    auto list = ComPtr<CZkTypeInfo>::attach(CZkTypeInfo::create());
    // The collection has to be in place before Read, because an enumerated property met without
    // one is left out of the list.
    list->put_Enums(enums);
    TYPEATTR* attr = nullptr;
    // The checks are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(type->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(list->Read(object, type.get(), attr), S_OK);
    // The attributes belong to the type info and go back to the same object that lent them, once
    // Read is through with them.
    type->ReleaseTypeAttr(attr);
    return list;
}

CZkPropertyInfo* find(CZkTypeInfo* list, const QString& name)
{
    // Names are compared exactly, capitals included, and the first match wins. The pointer is
    // borrowed from the list, so the list must outlive it; a missing name gives null, which
    // callers check before they use it.
    for (int i = 0; i < list->count(); ++i)
        if (list->at(i)->name() == name)
            return list->at(i);
    return nullptr;
}

QStringList typeNames(CZkTypeInfo* list)
{
    // The names keep the order of the list, so a comparison with the result checks the order as
    // well as the contents.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->at(i)->name();
    return out;
}

// Index 0 the type; 1 OLE_COLOR, 2 OLE_XPOS_PIXELS, 3 OLE_XSIZE_PIXELS, 4 the enumeration
// "Align", 5 "Font", 6 "IPictureDisp", 7 "Collection".
TypeLibEntry library(std::vector<FuncEntry> funcs)
{
    TypeLibEntry lib{GUID_NULL, "Hand", 1, 0, 0, nullptr, nullptr, {}};
    // The place of each type in this sequence is the number that userType and pointerTo take. The
    // dispatch type must stay first because readList reads the first one, and a type inserted
    // between the others shifts the cases that refer to them by number.
    lib.types.push_back(dispatchType(kTypeGuid, "IHand", std::move(funcs)));
    lib.types.push_back(aliasType("OLE_COLOR", kI4));
    lib.types.push_back(aliasType("OLE_XPOS_PIXELS", kI4));
    lib.types.push_back(aliasType("OLE_XSIZE_PIXELS", kI4));
    lib.types.push_back(enumType(kAlignGuid, "Align", {{"alLeft", 0}, {"alCenter", 1}, {"alRight", 2}}));
    lib.types.push_back(namedType("Font"));
    lib.types.push_back(namedType("IPictureDisp"));
    lib.types.push_back(namedType("Collection"));
    return lib;
}

} // namespace

TEST(ZkTypeInfo, OnlyPropertiesThatCanBeWrittenAreListedOnce)
{
    std::vector<FuncEntry> f;
    // The first function of a name decides: the get reads VT_I2, the put takes VT_R8.
    f.push_back(getter(1, "Value", kI2, "The value", 77));
    f.push_back(putter(1, "Value", kR8));
    f.push_back(getter(2, "Height", kI4)); // read-only
    f.push_back(getter(3, "Cell", kBstr));
    f.push_back(indexedPutter(3, "Cell", kBstr)); // indexed only
    f.push_back(getter(4, "Row", kBstr));
    f.push_back(indexedPutter(4, "Row", kBstr));
    // "Cell" and "Row" differ only by this entry, so it alone brings "Row" into the list: an
    // indexed putter does not count as a way to write the property, a put by reference with one
    // value does.
    f.push_back(putter(4, "Row", kBstr, INVOKE_PROPERTYPUTREF)); // a putref of one parameter
    // "Caption" in a later test is added the same way with the same type and is listed, so the
    // leading underscore is what keeps this one out.
    addProperty(f, 5, "_Secret", kBstr);
    f.push_back(method(6, "Refresh"));
    addProperty(f, 7, "Stamp", kDate); // a type the browser cannot edit
    const auto list = readList(library(std::move(f)));
    // Seven names went in and two come out, in the order of the function table, since Sort was not
    // called.
    EXPECT_EQ(typeNames(list.get()), (QStringList{QStringLiteral("Value"), QStringLiteral("Row")}));
    CZkPropertyInfo* value = find(list.get(), QStringLiteral("Value"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind(), ZkKindInteger);
    EXPECT_EQ(value->varType(), VT_I2);
    EXPECT_EQ(value->dispId(), 1);
    EXPECT_EQ(value->description(), QStringLiteral("The value"));
    EXPECT_EQ(value->helpContext(), 77);
    // No object was passed to readList, so there is nobody to ask for a category and the property
    // falls back to the general one.
    EXPECT_EQ(value->category(), QStringLiteral("Misc"));
    EXPECT_EQ(value->categoryId(), -2);
}

TEST(ZkTypeInfo, KindsAndValueTypesFollowTheDeclaredTypes)
{
    // One case is one property: its declared name, id and type, and what the reader should make of
    // them. With kind -1 the valueType is not looked at.
    struct Case {
        const char* name;
        MEMBERID id;
        TYPEDESC type;
        LONG kind; // -1: not listed
        VARTYPE valueType;
    };
    // "BackColor" is a colour with id 65538 and a plain integer with id 7, so a name needs its id,
    // and "forecolor" shows that capitals count. With ids -501 and -513 other names serve as well.
    // The three aliases all stand for VT_I4, yet they give a colour, nothing and an integer: the
    // alias name decides before the type beneath it.
    const Case cases[] = {
        {"BackColor", 65538, kI4, ZkKindColor, VT_I4},
        {"BackColor", 7, kI4, ZkKindInteger, VT_I4},
        {"ForeColor", 65539, kI4, ZkKindColor, VT_I4},
        {"forecolor", 65539, kI4, ZkKindInteger, VT_I4},
        {"Tint", -501, kI4, ZkKindColor, VT_I4},
        {"Shade", -513, kI4, ZkKindColor, VT_I4},
        {"Border", 9, userType(1), ZkKindColor, VT_I4},   // OLE_COLOR
        {"Left", 9, userType(2), -1, 0},                   // OLE_XPOS_PIXELS
        {"Width", 9, userType(3), ZkKindInteger, VT_I4},  // OLE_XSIZE_PIXELS
        {"Align", 9, userType(4), ZkKindEnum, VT_I4},
        {"Font", 9, *pointerTo(5), ZkKindFont, VT_DISPATCH},
        {"Picture", 9, *pointerTo(6), ZkKindPicture, VT_DISPATCH},
        {"Items", 9, *pointerTo(7), -1, 0},
        {"Caption", 9, kBstr, ZkKindText, VT_BSTR},
        {"Visible", 9, kBool, ZkKindBoolean, VT_BOOL},
        {"Scale", 9, kR8, ZkKindReal, VT_R8},
        {"Tag", 9, kVariant, ZkKindVariant, VT_VARIANT},
        {"Count", 9, TYPEDESC{VT_INT}, ZkKindInteger, VT_INT},
        {"Stamp", 9, kDate, -1, 0},
        {"Parent", 9, TYPEDESC{VT_DISPATCH}, -1, 0},
        // A reference that leads nowhere leaves the property out.
        {"Lost", 9, userType(40), -1, 0},
    };
    auto enums = ComPtr<CZkEnums>::attach(CZkEnums::create());
    for (const Case& c : cases) {
        // A fresh library with a single property is built for every case, so the list holds one
        // entry or none and no case can influence the next through its functions.
        std::vector<FuncEntry> f;
        addProperty(f, c.id, c.name, c.type);
        const auto list = readList(library(std::move(f)), enums.get());
        SCOPED_TRACE(c.name);
        if (c.kind < 0) {
            EXPECT_EQ(list->count(), 0);
            continue;
        }
        // ASSERT, because the two checks below reach into entry 0.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->at(0)->kind(), c.kind);
        EXPECT_EQ(list->at(0)->varType(), c.valueType);
    }
}

TEST(ZkTypeInfo, AnEnumerationIsBuiltOnceForEveryListOfOneBrowser)
{
    auto enums = ComPtr<CZkEnums>::attach(CZkEnums::create());
    std::vector<FuncEntry> f;
    addProperty(f, 1, "Alignment", userType(4));
    addProperty(f, 2, "TextAlign", userType(4));
    // f is copied rather than moved, since the same functions are read three times. Each call
    // builds its library afresh, so the enumeration has to be recognised as the same across
    // separate libraries.
    const auto first = readList(library(f), enums.get());
    const auto second = readList(library(f), enums.get());
    // Two lists with two properties each refer to the enumeration four times, and the collection
    // still holds it once.
    ASSERT_EQ(enums->count(), 1);
    CZkEnum* align = enums->at(0);
    EXPECT_EQ(align->name(), QStringLiteral("Align"));
    EXPECT_EQ(align->guid(), kAlignGuid);
    for (CZkTypeInfo* list : {first.get(), second.get()})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->at(i)->enumeration(), align);
    // The text before the colon is the item's own name, which already carries the number:
    // {"alCenter", 1} is kept as "1 - alCenter", and the loop adds ":1" from value().
    QStringList items;
    for (int i = 0; i < align->items()->count(); ++i)
        items << QStringLiteral("%1:%2").arg(align->items()->at(i)->name()).arg(align->items()->at(i)->value());
    EXPECT_EQ(items, (QStringList{QStringLiteral("0 - alLeft:0"), QStringLiteral("1 - alCenter:1"), QStringLiteral("2 - alRight:2")}));

    // Without a collection an enumerated property cannot be described.
    const auto alone = readList(library(f));
    // Read still answers S_OK, which readList checks; only the properties are missing.
    EXPECT_EQ(alone->count(), 0);
}

TEST(ZkTypeInfo, CategoriesComeFromTheTableOrFromTheObject)
{
    std::vector<FuncEntry> f;
    addProperty(f, 1, "Caption", kBstr);
    addProperty(f, 2, "Left", kI4);
    addProperty(f, 3, "Grid", kI4);
    addProperty(f, 4, "Odd", kI4);
    addProperty(f, 5, "Plain", kI4);
    // The library is kept in a variable because it is needed twice, for the type behind the object
    // and for the list that is read.
    TypeLibEntry lib = library(f);
    ComPtr<ITypeInfo> type = typeOf(lib);
    auto object = ComPtr<FakeObject>::attach(FakeObject::create(type));
    object->categorize = true;
    // The first map leads from a property's id to a category id, the second from a category id to
    // its name. The number 5 plays both parts: it is the category of "Grid" and also the id of the
    // property "Plain", which has no category entry.
    object->categories = {{1, PROPCAT_Text}, {2, PROPCAT_Position}, {3, 5}, {4, 6}};
    object->categoryNames = {{5, QStringLiteral("Layout")}, {6, QString()}};
    const auto list = readList(lib, nullptr, object.get());
    struct Expect {
        const char* name;
        const char* category;
        LONG id;
    };
    const Expect expected[] = {
        {"Caption", "Text", PROPCAT_Text}, {"Left", "Position", PROPCAT_Position}, {"Grid", "Layout", 5},
        // An empty name from the object is no name.
        {"Odd", "Misc", 6},
        {"Plain", "Misc", PROPCAT_Misc},
    };
    for (const Expect& e : expected) {
        CZkPropertyInfo* p = find(list.get(), QLatin1String(e.name));
        ASSERT_TRUE(p) << e.name;
        EXPECT_EQ(p->category(), QLatin1String(e.category)) << e.name;
        EXPECT_EQ(p->categoryId(), e.id) << e.name;
    }

    // The expected order follows the category names Layout, Misc, Position and Text, with "Odd"
    // before "Plain" inside Misc. The category ids 5, 6, -2 and so on would not give this order.
    list->Sort();
    EXPECT_EQ(typeNames(list.get()), (QStringList{QStringLiteral("Grid"), QStringLiteral("Odd"), QStringLiteral("Plain"),
                                              QStringLiteral("Left"), QStringLiteral("Caption")}));
}

TEST(ZkTypeInfo, LongNamesAreKeptWhole)
{
    // The name is 303 characters long. It is static so that the pointer from c_str() stays valid
    // beyond the end of the test.
    static const std::string longName = std::string(300, 'N') + "ame";
    std::vector<FuncEntry> f;
    addProperty(f, 1, longName.c_str(), kBstr);
    const auto list = readList(library(f));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0)->name(), QString::fromStdString(longName));
}

TEST(ZkTypeInfo, ListOperations)
{
    auto list = ComPtr<CZkTypeInfo>::attach(CZkTypeInfo::create());
    for (const char* n : {"b", "B", "a"}) {
        BStr name{QLatin1String(n)};
        ASSERT_EQ(list->Add(name.get(), nullptr), S_OK);
    }
    list->Sort();
    // By character code: capitals first.
    EXPECT_EQ(typeNames(list.get()), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    // Item hands out a reference through a raw pointer, so it is released by hand. The description
    // itself stays alive in the list.
    IZkPropertyInfo* item = nullptr;
    EXPECT_EQ(list->Item(Variant::fromText(QStringLiteral("a")), &item), S_OK);
    item->Release();
    // Numbers count from 0, so with three entries 3 is one past the end.
    EXPECT_EQ(list->Item(Variant::fromI2(3), &item), E_FAIL);
    EXPECT_EQ(list->Remove(Variant::fromText(QStringLiteral("B"))), S_OK);
    EXPECT_EQ(list->Remove(Variant::fromI4(5)), E_FAIL);

    auto enums = ComPtr<CZkEnums>::attach(CZkEnums::create());
    auto other = ComPtr<CZkTypeInfo>::attach(CZkTypeInfo::create());
    other->put_Enums(enums.get());
    BStr x(QStringLiteral("x"));
    other->Add(x.get(), nullptr);
    // The copy replaces what the list held, "a" and "b", and takes over the enumeration collection
    // too.
    list->CopyFrom(other.get());
    EXPECT_EQ(typeNames(list.get()), QStringList{QStringLiteral("x")});
    EXPECT_EQ(list->enums(), enums.get());
    EXPECT_EQ(list->at(0), other->at(0)) << "the same description, shared";
    // One reference is held by each list; at() adds none.
    EXPECT_EQ(list->at(0)->refCount(), 2u);
    // Copying a list onto itself must not empty it first, or its only source would be gone.
    list->CopyFrom(list.get());
    EXPECT_EQ(list->count(), 1);

    // No type information of its own (the designer's library does not describe it).
    ITypeInfo* info = nullptr;
    EXPECT_EQ(list->GetTypeInfo(0, 0, &info), E_FAIL);
}

} // namespace sarvik2
