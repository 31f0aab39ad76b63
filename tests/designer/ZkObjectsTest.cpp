// The property browser's description objects: enumerations, items, their collections, the
// property description and the error object.
#include "designer/browser/ZkPropertyInfo.h"
#include "designer/server/Module.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// Items "Red", "Green", "Blue", "2" at positions 0-3.
ComPtr<CZkEnumItems> colours()
{
    // attach takes over the reference that create returns without adding one, so the collection
    // goes away with the last ComPtr.
    auto items = ComPtr<CZkEnumItems>::attach(CZkEnumItems::create());
    // The name "2" sits at position 3 on purpose, so a lookup by key and one by position give
    // different items.
    for (const char16_t* name : {u"Red", u"Green", u"Blue", u"2"}) {
        BStr n(QString::fromUtf16(name));
        // A null out pointer is allowed: the caller then gets no reference to release.
        EXPECT_EQ(items->Add(n.get(), nullptr), S_OK);
    }
    return items;
}

// Borrows the item and does not release it; that stays with the caller.
QString itemName(IZkEnumItem* item)
{
    BStr name;
    item->get_Name(&name);
    return name.toQString();
}

} // namespace

TEST(ZkObjects, ItemLookupByKeyThenByPosition)
{
    auto items = colours();
    struct Case {
        VARIANT index;
        QString found; // empty: E_FAIL
    };
    VARIANT byRef;
    // The variant below points at this variable, so it has to live as long as the cases are used.
    LONG one = 1;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &one;
    // A number goes straight to the position, text tries the keys first. So the text "2" finds the
    // item at position 3, while the short 2 finds "Blue" at position 2.
    const Case cases[] = {
        {Variant::fromText(QStringLiteral("Red")), QStringLiteral("Red")},
        // Keys compare with case, and "red" is no number.
        {Variant::fromText(QStringLiteral("red")), QString()},
        // No element is called "1": the text is taken as a position.
        {Variant::fromText(QStringLiteral("1")), QStringLiteral("Green")},
        // An element called "2" wins over position 2.
        {Variant::fromText(QStringLiteral("2")), QStringLiteral("2")},
        // A double is read as text first ("1"), then as a position.
        {Variant::fromR8(1.0), QStringLiteral("Green")},
        {Variant::fromI2(2), QStringLiteral("Blue")},
        {byRef, QStringLiteral("Green")},
        // Positions outside the collection find nothing.
        {Variant::fromI4(4), QString()},
        {Variant::fromI4(-1), QString()},
        {Variant::fromText(QStringLiteral("9")), QString()},
        {Variant::fromR8(7.0), QString()},
    };
    for (const Case& c : cases) {
        // A made-up address that is compared but not followed. It shows that a failed lookup does
        // not even write null.
        IZkEnumItem* sentinel = reinterpret_cast<IZkEnumItem*>(0x10);
        IZkEnumItem* item = sentinel;
        const HRESULT hr = items->Item(c.index, &item);
        if (c.found.isEmpty()) {
            EXPECT_EQ(hr, E_FAIL) << c.index.vt;
            EXPECT_EQ(item, sentinel) << "the out pointer stays as it was";
        } else {
            ASSERT_EQ(hr, S_OK) << c.found.toStdString();
            EXPECT_EQ(itemName(item), c.found);
            // Item hands out a reference of its own, which the caller gives back.
            item->Release();
        }
    }
}

TEST(ZkObjects, RemoveClosesTheGapAndAddHandsOutAReference)
{
    auto items = colours();
    // Leaves "Red", "Blue" and "2" at positions 0 to 2, so position 3, valid a moment ago, now
    // fails, and position 1 is "Blue".
    EXPECT_EQ(items->Remove(Variant::fromText(QStringLiteral("Green"))), S_OK);
    EXPECT_EQ(items->Remove(Variant::fromI4(3)), E_FAIL);
    EXPECT_EQ(items->Remove(Variant::fromText(QStringLiteral("Green"))), E_FAIL);
    SHORT count = 0;
    items->get_Count(&count);
    EXPECT_EQ(count, 3);
    IZkEnumItem* item = nullptr;
    ASSERT_EQ(items->Item(Variant::fromI4(1), &item), S_OK);
    EXPECT_EQ(itemName(item), QStringLiteral("Blue"));
    item->Release();

    IZkEnumItem* added = nullptr;
    BStr name(QStringLiteral("Black"));
    ASSERT_EQ(items->Add(name.get(), &added), S_OK);
    // The collection keeps one reference, the caller has the other.
    EXPECT_EQ(static_cast<CZkEnumItem*>(added)->refCount(), 2u);
    EXPECT_EQ(itemName(added), QStringLiteral("Black"));
    added->Release();
    EXPECT_EQ(items->Reserved11(nullptr), E_FAIL);
    EXPECT_EQ(items->Reserved12(nullptr), E_FAIL);
}

TEST(ZkObjects, NewObjectsReadTheirStartValues)
{
    auto info = ComPtr<CZkPropertyInfo>::attach(CZkPropertyInfo::create());
    // The start values differ from the expected ones, so a getter that writes nothing would be
    // noticed.
    LONG kind = 0, type = 0, categoryId = 0, dispId = 1, help = 1;
    info->get_Kind(&kind);
    info->get_VarType(&type);
    info->get_CategoryID(&categoryId);
    info->get_DispID(&dispId);
    info->get_HelpContext(&help);
    BStr category, name;
    info->get_Category(&category);
    info->get_Name(&name);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(type, VT_I2);
    EXPECT_EQ(categoryId, -2);
    EXPECT_EQ(dispId, 0);
    EXPECT_EQ(help, 0);
    EXPECT_EQ(category.toQString(), QStringLiteral("Misc"));
    // An unset name is a null BSTR, while the category starts with a text.
    EXPECT_TRUE(name.isNull());
    // Here the getter does overwrite the pointer with null, unlike a failed Item lookup.
    IZkEnum* e = reinterpret_cast<IZkEnum*>(0x10);
    info->get_Enum(&e);
    EXPECT_EQ(e, nullptr);

    auto item = ComPtr<CZkEnumItem>::attach(CZkEnumItem::create());
    LONG value = 0;
    item->get_Value(&value);
    EXPECT_EQ(value, -1);
    // Starts as a number to show that the getter replaces it with an empty variant.
    VARIANT data = Variant::fromI4(5);
    item->get_Data(&data);
    EXPECT_EQ(data.vt, VT_EMPTY);
}

TEST(ZkObjects, EnumerationsAreFoundByNameAndByGuid)
{
    auto enums = ComPtr<CZkEnums>::attach(CZkEnums::create());
    GUID guid{};
    IZkEnum* found = nullptr;
    EXPECT_EQ(enums->ItemByGuid(&guid, &found), E_FAIL) << "an empty collection";
    // The GUIDs differ in their first field only.
    const GUID first = makeGuid(0x11111111, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    GUID second = makeGuid(0x22222222, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    for (const auto& [name, g] : {std::pair{QStringLiteral("Align"), first}, std::pair{QStringLiteral("Border"), second}}) {
        IZkEnum* e = nullptr;
        BStr n(name);
        // Add hands back the very object the collection holds, so a GUID put on it afterwards is
        // the one ItemByGuid compares.
        ASSERT_EQ(enums->Add(n.get(), &e), S_OK);
        GUID copy = g;
        e->put_Guid(&copy);
        e->Release();
    }
    ASSERT_EQ(enums->ItemByGuid(&second, &found), S_OK);
    BStr name;
    found->get_Name(&name);
    EXPECT_EQ(name.toQString(), QStringLiteral("Border"));
    // The pointer is used again below; without this its reference would be lost.
    found->Release();
    GUID other = makeGuid(0x33333333, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(enums->ItemByGuid(&other, &found), E_FAIL);
    ASSERT_EQ(enums->Item(Variant::fromText(QStringLiteral("Align")), &found), S_OK);
    GUID read{};
    found->get_Guid(&read);
    EXPECT_EQ(read, first);
    // A new enumeration already owns an item collection, which is empty and not null. The count
    // starts at -1 so that 0 must have been written.
    IZkEnumItems* items = nullptr;
    ASSERT_EQ(found->get_Items(&items), S_OK);
    SHORT count = -1;
    items->get_Count(&count);
    EXPECT_EQ(count, 0);
    items->Release();
    found->Release();
}

TEST(ZkObjects, TheDispatchFamilyAndTheObjectCount)
{
    // The count is shared by the whole module, so the test compares with the value at its start
    // and not with zero.
    const long before = objectCount();
    {
        auto e = ComPtr<CZkEnum>::attach(CZkEnum::create());
        // The enumeration and its item collection.
        EXPECT_EQ(objectCount(), before + 2);
        IUnknown* unknown = nullptr;
        for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_IZkEnum}) {
            ASSERT_EQ(e->QueryInterface(iid, reinterpret_cast<void**>(&unknown)), S_OK);
            // The three interfaces share one pointer, which also keeps the COM rule that an object
            // has a single IUnknown identity. Each successful query adds a reference, released in
            // the same round.
            EXPECT_EQ(unknown, static_cast<IZkEnum*>(e.get()));
            unknown->Release();
        }
        EXPECT_EQ(e->QueryInterface(IID_IZkEnums, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
        // The pointer still held the last round's address, so null shows that a refused query
        // clears it.
        EXPECT_EQ(unknown, nullptr);
        UINT infos = 0;
        EXPECT_EQ(e->GetTypeInfoCount(&infos), S_OK);
        EXPECT_EQ(infos, 1u);
        // The designer's type library does not describe these interfaces.
        ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x10);
        EXPECT_EQ(e->GetTypeInfo(0, 0, &info), E_FAIL);
        EXPECT_EQ(info, nullptr);
        // A writable array, since LPOLESTR points to characters that are not const.
        OLECHAR name[] = u"Name";
        LPOLESTR names[] = {name};
        DISPID id = 0;
        // The interface id is reserved and must be IID_NULL. A wrong one is refused as an argument
        // error, whereas a proper call fails because the name cannot be resolved.
        EXPECT_EQ(e->GetIDsOfNames(IID_IZkEnum, names, 1, 0, &id), E_INVALIDARG);
        EXPECT_EQ(e->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_FAIL);
        DISPPARAMS none;
        EXPECT_EQ(e->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), E_FAIL);
    }
    // Releasing the enumeration must release its item collection too.
    EXPECT_EQ(objectCount(), before);
}

TEST(ZkObjects, PropertyDescriptionsKeepTheirEnumerationAndCompare)
{
    auto a = ComPtr<CZkPropertyInfo>::attach(CZkPropertyInfo::create());
    auto b = ComPtr<CZkPropertyInfo>::attach(CZkPropertyInfo::create());
    BStr caption(QStringLiteral("Caption")), lower(QStringLiteral("caption"));
    a->put_Name(caption.get());
    b->put_Name(caption.get());
    EXPECT_TRUE(a->equals(*b));
    // Each difference is undone before the next is made, so every check rests on one field alone.
    // Id 0 and VT_I2 are the start values that the other description still has. Names compare with
    // case.
    b->put_DispID(7);
    EXPECT_FALSE(a->equals(*b));
    b->put_DispID(0);
    b->put_VarType(VT_BSTR);
    EXPECT_FALSE(a->equals(*b));
    b->put_VarType(VT_I2);
    b->put_Name(lower.get());
    EXPECT_FALSE(a->equals(*b));

    auto e = ComPtr<CZkEnum>::attach(CZkEnum::create());
    ASSERT_EQ(a->put_Enum(e.get()), S_OK);
    // One reference belongs to this test and one to the description. get_Enum adds a further one
    // for its caller, and putting null drops the description's own.
    EXPECT_EQ(e->refCount(), 2u);
    IZkEnum* got = nullptr;
    a->get_Enum(&got);
    EXPECT_EQ(got, static_cast<IZkEnum*>(e.get()));
    got->Release();
    a->put_Enum(nullptr);
    EXPECT_EQ(e->refCount(), 1u);

    BStr source(QStringLiteral("Report")), text(QStringLiteral("Invalid height"));
    // The source comes first, then the description; two different texts would reveal a swap.
    auto error = ComPtr<CZkErrorInfo>::attach(CZkErrorInfo::create(source.get(), text.get()));
    BStr s, d;
    error->get_Source(&s);
    error->get_Description(&d);
    EXPECT_EQ(s.toQString(), QStringLiteral("Report"));
    EXPECT_EQ(d.toQString(), QStringLiteral("Invalid height"));
}

} // namespace sarvik2
