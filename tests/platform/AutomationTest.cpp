// The automation stand-ins: type information of any type (references, documentation, exceptions),
// the standard font and picture, connection points and class objects registered by the program.
#include "platform/com/Activation.h"
#include "platform/com/Connection.h"
#include "platform/com/Interfaces.h"
#include "platform/com/StdFont.h"
#include "platform/com/StdPicture.h"
#include "platform/com/TypeLib.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace com {

namespace {

const GUID kType = makeGuid(0xD0000001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
const GUID kEnum = makeGuid(0xD0000002, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);

// The object behind the sample type. The entries below get it as a void pointer and cast it back,
// so Invoke has to be given a Target.
struct Target {
    Variant color;
};

// Index 0 a type with "Color" (OLE_COLOR, documented) and "Mode" (an enumeration) whose put
// raises for negative values; 1 the alias, 2 the enumeration.
ComPtr<ITypeInfo> sampleType()
{
    auto lib = std::make_shared<TypeLibEntry>();
    lib->name = "Sample";
    // typeRef takes an index into lib->types, and the types are appended further down. Index 1
    // must therefore end up as the alias and index 2 as the enumeration; another order of the
    // push_back calls would make the members refer to the wrong types.
    TYPEDESC color{VT_USERDEFINED, nullptr, typeRef(1)};
    TYPEDESC mode{VT_USERDEFINED, nullptr, typeRef(2)};
    // The getter and the setter share member id 5 and are told apart by their invoke kind.
    FuncEntry get{5, "Color", INVOKE_PROPERTYGET, 0, {}, nullptr};
    get.result = color;
    get.doc = "The colour";
    get.helpContext = 1200;
    get.call = [](void* o, VARIANT*, UINT, VARIANT* r, EXCEPINFO*) { return VariantCopy(r, &static_cast<Target*>(o)->color); };
    FuncEntry put{5, "Color", INVOKE_PROPERTYPUT, 0, {{"value", color, PARAMFLAG_FIN}}, nullptr};
    // The value is converted to VT_I4 before it is checked, so a value that cannot be converted
    // raises the same exception as a negative one. Target is written last and keeps its old colour
    // when the call raises.
    put.call = [](void* o, VARIANT* a, UINT, VARIANT*, EXCEPINFO* e) {
        Variant v;
        if (FAILED(VariantChangeType(&v, &a[0], 0, VT_I4)) || v.lVal < 0)
            return raiseException(e, QStringLiteral("Sample"), QStringLiteral("No such colour"), E_INVALIDARG);
        static_cast<Target*>(o)->color = v;
        return S_OK;
    };
    FuncEntry getMode{6, "Mode", INVOKE_PROPERTYGET, 0, {}, nullptr};
    getMode.result = mode;
    // The order of the functions is what GetFuncDesc counts by: 0 is the getter of Color, 1 its
    // setter and 2 the getter of Mode. Mode has no call, as the tests only describe it.
    lib->types.push_back(TypeEntry{kType, "ISample", TKIND_DISPATCH, 0, "A sample", {get, put, getMode}, {}, {}});
    lib->types.back().helpContext = 7;
    TypeEntry alias{GUID_NULL, "OLE_COLOR", TKIND_ALIAS, 0, nullptr, {}, {}, {}};
    alias.alias = TYPEDESC{VT_I4};
    lib->types.push_back(alias);
    // The second constant has value 4 at index 1, so a mix-up of index and value would show.
    lib->types.push_back(TypeEntry{kEnum, "Mode", TKIND_ENUM, 0, nullptr, {}, {{"mdOff", 0, "Off"}, {"mdOn", 4}}, {}});
    ITypeLib* l = nullptr;
    EXPECT_EQ(CreateTypeLib(lib, &l), S_OK);
    ITypeInfo* t = nullptr;
    l->GetTypeInfo(0, &t);
    // The library reference is given back while the type is still in use. The type information
    // must itself keep alive what it needs, including types 1 and 2, which are looked up later.
    l->Release();
    // attach takes over the reference that GetTypeInfo handed out; adding another one would leak
    // the type.
    return ComPtr<ITypeInfo>::attach(t);
}

// Returns the name of a member, or of the type itself for MEMBERID_NIL. The documentation text and
// help context are handed out only when the caller passes a place for them.
QString docName(ITypeInfo* t, MEMBERID id, QString* doc = nullptr, DWORD* help = nullptr)
{
    BStr name, text;
    DWORD context = 0;
    EXPECT_EQ(t->GetDocumentation(id, &name, &text, &context, nullptr), S_OK);
    if (doc)
        *doc = text.toQString();
    if (help)
        *help = context;
    return name.toQString();
}

} // namespace

TEST(Automation, TypesReferToAliasesAndEnumerations)
{
    ComPtr<ITypeInfo> t = sampleType();
    QString doc;
    DWORD help = 0;
    EXPECT_EQ(docName(t.get(), MEMBERID_NIL, &doc, &help), QStringLiteral("ISample"));
    EXPECT_EQ(doc, QStringLiteral("A sample"));
    EXPECT_EQ(help, 7u);
    EXPECT_EQ(docName(t.get(), 5, &doc, &help), QStringLiteral("Color"));
    EXPECT_EQ(doc, QStringLiteral("The colour"));
    EXPECT_EQ(help, 1200u);

    FUNCDESC* f = nullptr;
    ASSERT_EQ(t->GetFuncDesc(0, &f), S_OK);
    ASSERT_EQ(f->elemdescFunc.tdesc.vt, VT_USERDEFINED);
    ITypeInfo* alias = nullptr;
    // The reference is read from the description before ReleaseFuncDesc gives it back; f must not
    // be used after that.
    ASSERT_EQ(t->GetRefTypeInfo(f->elemdescFunc.tdesc.hreftype, &alias), S_OK);
    t->ReleaseFuncDesc(f);
    EXPECT_EQ(docName(alias, MEMBERID_NIL), QStringLiteral("OLE_COLOR"));
    TYPEATTR* a = nullptr;
    alias->GetTypeAttr(&a);
    EXPECT_EQ(a->typekind, TKIND_ALIAS);
    EXPECT_EQ(a->tdescAlias.vt, VT_I4);
    alias->ReleaseTypeAttr(a);
    alias->Release();

    // Index 2 is the getter of Mode, after the two entries for Color.
    ASSERT_EQ(t->GetFuncDesc(2, &f), S_OK);
    ITypeInfo* mode = nullptr;
    ASSERT_EQ(t->GetRefTypeInfo(f->elemdescFunc.tdesc.hreftype, &mode), S_OK);
    t->ReleaseFuncDesc(f);
    mode->GetTypeAttr(&a);
    EXPECT_EQ(a->typekind, TKIND_ENUM);
    EXPECT_EQ(a->guid, kEnum);
    EXPECT_EQ(a->cVars, 2);
    mode->ReleaseTypeAttr(a);
    VARDESC* v = nullptr;
    ASSERT_EQ(mode->GetVarDesc(1, &v), S_OK);
    EXPECT_EQ(v->lpvarValue->lVal, 4);
    // The constant's name is looked up by the member id from its own description, so the test does
    // not assume how ids are given out.
    EXPECT_EQ(docName(mode, v->memid), QStringLiteral("mdOn"));
    mode->ReleaseVarDesc(v);
    EXPECT_EQ(docName(mode, 0, &doc), QStringLiteral("mdOff"));
    EXPECT_EQ(doc, QStringLiteral("Off"));
    mode->Release();
    ITypeInfo* none = nullptr;
    // The library holds types 0 to 2, so a reference to index 9 leads nowhere.
    EXPECT_EQ(t->GetRefTypeInfo(typeRef(9), &none), TYPE_E_ELEMENTNOTFOUND);
}

TEST(Automation, AMemberRaisesThroughTheExceptionInformation)
{
    ComPtr<ITypeInfo> t = sampleType();
    Target target;
    // A property put passes its value as a named argument with this id. The one argument is
    // counted in both of the last two fields of DISPPARAMS.
    DISPID named = DISPID_PROPERTYPUT;
    Variant arg = Variant::fromI4(0x00FF00);
    DISPPARAMS put{&arg, &named, 1, 1};
    EXCEPINFO e;
    ASSERT_EQ(t->Invoke(&target, 5, DISPATCH_PROPERTYPUT, &put, nullptr, &e, nullptr), S_OK);
    EXPECT_EQ(target.color.lVal, 0x00FF00);

    // put points at arg, so the same parameter block now carries -7.
    arg = Variant::fromI4(-7);
    // Invoke reports the general exception code, while the E_INVALIDARG given by the member
    // travels in scode.
    EXPECT_EQ(t->Invoke(&target, 5, DISPATCH_PROPERTYPUT, &put, nullptr, &e, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(e.scode, E_INVALIDARG);
    EXPECT_EQ(bstrToQString(e.bstrSource), QStringLiteral("Sample"));
    EXPECT_EQ(bstrToQString(e.bstrDescription), QStringLiteral("No such colour"));
    // The strings in the structure belong to the caller. Clearing frees them and resets the
    // pointers, so that e can be used for the next call.
    clearExcepInfo(&e);
    EXPECT_EQ(e.bstrSource, nullptr);

    // The value's name is the only named argument a put takes; a get takes none.
    DISPID other = 3;
    DISPPARAMS wrong{&arg, &other, 1, 1};
    EXPECT_EQ(t->Invoke(&target, 5, DISPATCH_PROPERTYPUT, &wrong, nullptr, &e, nullptr), DISP_E_NONAMEDARGS);
    Variant result;
    DISPPARAMS none;
    ASSERT_EQ(t->Invoke(&target, 5, DISPATCH_PROPERTYGET, &none, &result, &e, nullptr), S_OK);
    // Still the first colour: neither the raised put nor the one with the wrong argument name
    // changed the target.
    EXPECT_EQ(result.lVal, 0x00FF00);
}

TEST(Automation, StandardFontComparesAndReportsChanges)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10.5);
    auto a = ComPtr<StdFont>::attach(StdFont::create(arial));
    auto b = ComPtr<StdFont>::attach(StdFont::create(arial));
    CY size{};
    a->get_Size(&size);
    // Currency values are counted in ten-thousandths, so 10.5 points are 105000.
    EXPECT_EQ(size.int64, 105000);
    EXPECT_EQ(a->IsEqual(b.get()), S_OK);
    BStr lower(QStringLiteral("arial"));
    b->put_Name(lower.get());
    EXPECT_EQ(a->IsEqual(b.get()), S_OK) << "face names compare without case";

    QFont seen;
    int changes = 0;
    // Installed after the name was changed, so that change is not counted.
    b->setChangeHandler([&](const QFont& f) {
        seen = f;
        ++changes;
    });
    ASSERT_EQ(b->put_Bold(TRUE), S_OK);
    EXPECT_EQ(a->IsEqual(b.get()), S_FALSE);
    SHORT weight = 0;
    b->get_Weight(&weight);
    EXPECT_EQ(weight, 700);
    EXPECT_TRUE(seen.bold());
    b->put_Weight(550);
    // Starts as TRUE so that the FALSE expected below must have been written by get_Bold.
    BOOL bold = TRUE;
    b->get_Bold(&bold);
    EXPECT_EQ(bold, FALSE) << "bold is a weight of 600 or more";
    // A size of zero is refused.
    CY bad{};
    EXPECT_EQ(b->put_Size(bad), E_INVALIDARG);
    // One change for put_Bold and one for put_Weight; the refused size did not call the handler.
    EXPECT_EQ(changes, 2);

    // Late binding by the standard ids.
    IFontDisp* disp = nullptr;
    ASSERT_EQ(a->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&disp)), S_OK);
    Variant on = Variant::fromBool(true);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&on, &named, 1, 1};
    ASSERT_EQ(disp->Invoke(DISPID_FONT_ITALIC, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    Variant name;
    DISPPARAMS none;
    ASSERT_EQ(disp->Invoke(DISPID_FONT_NAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &name, nullptr, nullptr), S_OK);
    EXPECT_EQ(bstrToQString(name.bstrVal), QStringLiteral("Arial"));
    disp->Release();
    // The italic style set through the dispatch interface shows on the font itself, because both
    // interfaces belong to one object.
    EXPECT_TRUE(a->font().italic());

    FONTDESC desc;
    desc.lpstrName = const_cast<LPOLESTR>(u"Courier New");
    // 9 points, in ten-thousandths of a point.
    desc.cySize.int64 = 90000;
    desc.sWeight = 700;
    IFont* made = nullptr;
    ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&made)), S_OK);
    made->get_Bold(&bold);
    EXPECT_EQ(bold, TRUE);
    made->Release();
}

TEST(Automation, StandardPictureOverAnImage)
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded up to 3780.
    image.setDotsPerMeterX(3780); // 96 dots per inch
    image.setDotsPerMeterY(3780);
    auto bitmap = ComPtr<StdPicture>::attach(StdPicture::create(image));
    auto icon = ComPtr<StdPicture>::attach(StdPicture::create(image, PICTYPE_ICON));
    auto empty = ComPtr<StdPicture>::attach(StdPicture::create(QImage()));
    // Not one of the picture types expected here, so a call that wrote nothing would be noticed.
    SHORT type = -1;
    bitmap->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    icon->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_ICON);
    empty->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_NONE);
    LONG width = 0, height = 0;
    bitmap->get_Width(&width);
    bitmap->get_Height(&height);
    // Picture sizes are in hundredths of a millimetre. 96 pixels at 96 dots per inch are one inch,
    // or 2540; the rounded resolution gives about 2539.7, hence the tolerance.
    EXPECT_NEAR(width, 2540, 2);
    EXPECT_NEAR(height, 1270, 2);

    QImage canvas(20, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        DeviceContext dc(&canvas);
        // The source rectangle starts at the full height and runs by a negative height, because a
        // picture's vertical axis points upwards while the canvas counts downwards.
        ASSERT_EQ(bitmap->Render(&dc, 0, 0, 20, 10, 0, height, width, -height, nullptr), S_OK);
    }
    // Read after the block has ended the device context, and with it the painting on the canvas.
    EXPECT_EQ(canvas.pixelColor(10, 5), QColor(Qt::red));
    QImage out;
    ASSERT_EQ(icon->get_Image(&out), S_OK);
    EXPECT_EQ(out.size(), image.size());
}

namespace {

// Records the ids it is told about. It lives on the stack, so Release only counts down and does
// not delete; the count starts at 1 for the test's own hold.
class Sink final : public IPropertyNotifySink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IPropertyNotifySink ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnChanged(DISPID id) override
    {
        seen.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    ULONG refs = 1;
    std::vector<DISPID> seen;
};

// Owns one property-notify point and passes requests for a point on to it. Its QueryInterface
// refuses every id, which also makes it a partner that cannot be connected as a sink.
class Container final : public IConnectionPointContainer {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT EnumConnectionPoints(IUnknown**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** p) override { return point.find(riid, p); }
    ULONG refs = 1;
    PropertyNotifyPoint point{this};
};

} // namespace

TEST(Automation, ConnectionPointsTellTheirSinks)
{
    Sink first, second; // outlive the container, whose point lets go the sinks still connected
    Container c;
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(c.FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(c.FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    DWORD a = 0, b = 0;
    ASSERT_EQ(point->Advise(&first, &a), S_OK);
    ASSERT_EQ(point->Advise(&second, &b), S_OK);
    EXPECT_NE(a, b);
    // The test's own reference and the one taken by the connection.
    EXPECT_EQ(first.refs, 2u);
    c.point.fireChanged(42);
    EXPECT_EQ(point->Unadvise(a), S_OK);
    // A cookie is good for one Unadvise; the second attempt finds no connection.
    EXPECT_EQ(point->Unadvise(a), CONNECT_E_NOCONNECTION);
    c.point.fireChanged(43);
    // The first sink was let go before 43 was fired, and its count falls back to 1, while the
    // second sink hears both changes.
    EXPECT_EQ(first.seen, std::vector<DISPID>{42});
    EXPECT_EQ(second.seen, (std::vector<DISPID>{42, 43}));
    EXPECT_EQ(first.refs, 1u);
    Container other; // not a property-notify sink
    // Starts as 5 to show that a failed Advise resets the cookie to 0.
    DWORD cookie = 5;
    EXPECT_EQ(point->Advise(reinterpret_cast<IUnknown*>(static_cast<IConnectionPointContainer*>(&other)), &cookie),
              CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    point->Release();
}

namespace {

// Makes a standard font whatever the class id and counts the instances, so the test can tell that
// its own factory was used. It lives on the stack and is not deleted by Release.
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        ++made;
        QFont f;
        StdFont* font = StdFont::create(f);
        const HRESULT hr = font->QueryInterface(riid, ppv);
        // QueryInterface has taken the caller's reference by now, so the creator's is given back.
        // If the interface was refused, this was the last one and the font goes away.
        font->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    ULONG refs = 1;
    int made = 0;
};

} // namespace

TEST(Automation, ClassObjectsOfTheProgramComeBeforeTheRegistry)
{
    const CLSID clsid = makeGuid(0xD0000009, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    IFont* font = nullptr;
    // Before registration the class is unknown, so the later success can only come from the
    // factory.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, IID_IFont, reinterpret_cast<void**>(&font)), REGDB_E_CLASSNOTREG);
    Factory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, &factory, &cookie), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
    font->Release();
    EXPECT_EQ(factory.made, 1);
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    // Back to the test's own reference: revoking gave up what the registration held. The factory
    // is a local object, so a registration left in place would outlive it.
    EXPECT_EQ(factory.refs, 1u);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, IID_IFont, reinterpret_cast<void**>(&font)), REGDB_E_CLASSNOTREG);
}

} // namespace com
