// The QObject bridge as the property browser sees it: kinds from the property types, class-info
// entries, fonts bound to their property, exceptions and change events.
#include "HandBuiltTypes.h"

#include "designer/browser/ZkPropertyBrowser.h"
#include "designer/pages/PropertyPage.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/com/StdFont.h"
#include "platform/com/StdPicture.h"
#include "support/TestEnv.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

// The sample objects stand outside the library's namespace: an exception names the class as its
// source, namespace and all.
class BridgeSample : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Doc:Caption", "The text shown")
    Q_CLASSINFO("HelpContext:Caption", "310")
    Q_CLASSINFO("Category:Caption", "Text")
    Q_CLASSINFO("Category:Count", "5")
    Q_CLASSINFO("CategoryName:5", "Layout")
    Q_CLASSINFO("DispId:BackColor", "-501")
    Q_CLASSINFO("Predefined:Tag", "(None)=;Today=date")
    Q_PROPERTY(int Count MEMBER m_count NOTIFY countChanged)
    Q_PROPERTY(short Small MEMBER m_small)
    Q_PROPERTY(double Ratio MEMBER m_ratio)
    Q_PROPERTY(float Scale MEMBER m_scale)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY textChanged)
    Q_PROPERTY(bool Visible MEMBER m_visible)
    Q_PROPERTY(QVariant Tag MEMBER m_tag)
    Q_PROPERTY(QColor BackColor MEMBER m_back)
    Q_PROPERTY(QFont Font MEMBER m_font NOTIFY textChanged)
    Q_PROPERTY(QImage Picture MEMBER m_picture)
    Q_PROPERTY(Align Alignment MEMBER m_align)
    Q_PROPERTY(int Id READ id)
    Q_PROPERTY(QSize Extent MEMBER m_extent)
public:
    // The values 0, 4 and 5 leave a gap, so a value can't be mistaken for a position in the list:
    // AlignRight is 5 but stands third.
    enum Align { AlignLeft, AlignCenter = 4, AlignRight };
    Q_ENUM(Align)

    QString caption() const { return m_caption; }
    // Refuses a text of more than 10 characters by raising the error on this object and returning
    // before the store, so neither the caption nor its signal is touched. The exception test sends
    // 22 characters to take this path.
    void setCaption(const QString& c)
    {
        if (c.size() > 10) {
            com::raiseAutomationError(this, QStringLiteral("A caption has at most 10 characters."));
            return;
        }
        m_caption = c;
        // Sent on every accepted call, even when the text is the same as before.
        emit textChanged();
    }
    int id() const { return 7; }

    int m_count = 3;
    short m_small = 2;
    double m_ratio = 0.5;
    float m_scale = 1.5f;
    QString m_caption = QStringLiteral("Hello");
    bool m_visible = true;
    QVariant m_tag;
    QColor m_back = QColor(255, 0, 0);
    QFont m_font = QFont(QStringLiteral("Arial"), 10);
    QImage m_picture;
    Align m_align = AlignCenter;
    QSize m_extent;

signals:
    // Count has this signal to itself, so a change can be told under Count's own id. The next
    // signal serves both Caption and Font and names neither of them.
    void countChanged();
    void textChanged();
};

// An object that hands out another automation object and answers an interface with a method.
class BridgeHolder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DispId:Inner", "-2009")
    Q_CLASSINFO("Interface:{9EBC7B5B-C962-423A-BF24-C8123ADCE84C}", "touched")
    Q_PROPERTY(com::IDispatch* Inner READ inner)
    Q_PROPERTY(com::IDispatch* Spare MEMBER m_spare)
public:
    // Hands out the bare pointer without adding a reference. The holder owns neither of its two
    // objects, so whoever sets them must keep them alive.
    com::IDispatch* inner() const { return m_inner; }
    // Q_INVOKABLE puts the method into the meta-object, where the name given in the Interface
    // class-info entry can be found at run time.
    Q_INVOKABLE void touched() { ++touches; }

    com::IDispatch* m_inner = nullptr;
    com::IDispatch* m_spare = nullptr;
    int touches = 0;
};

namespace sarvik2 {
using handbuilt::value;

// The interface the holder answers: one method after IUnknown's.
class ITouch : public IUnknown {
public:
    // Fourth in the vtable, after QueryInterface, AddRef and Release. Another virtual declared
    // before it would move it away from the place the bridge answers.
    virtual HRESULT Touch() = 0;
};
// Must equal the GUID in BridgeHolder's class-info string. The fourth and fifth groups, BF24 and
// C8123ADCE84C, are written here as eight single bytes.
constexpr IID kTouchIid = makeGuid(0x9EBC7B5B, 0xC962, 0x423A, 0xBF, 0x24, 0xC8, 0x12, 0x3A, 0xDC, 0xE8, 0x4C);

namespace {

// Takes over the reference that createDispatch returns, so the pointer's release balances it. The
// QObject itself stays with the test.
ComPtr<IDispatch> dispatchOf(QObject* o)
{
    return ComPtr<IDispatch>::attach(com::createDispatch(o));
}

} // namespace

// Reads the sample's type straight into a property list, with no browser between, and compares
// kind and VARTYPE for each listed property. The same list then serves for the class-info entries
// and the enum.
TEST(Bridge, EachPropertyTypeHasItsKind)
{
    BridgeSample sample;
    auto object = dispatchOf(&sample);
    ComPtr<ITypeInfo> type;
    ASSERT_EQ(object->GetTypeInfo(0, 0, &type), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&attr), S_OK);
    auto enums = ComPtr<CZkEnums>::attach(CZkEnums::create());
    auto list = ComPtr<CZkTypeInfo>::attach(CZkTypeInfo::create());
    // The collection is handed over before Read, because reading the properties also fills it: the
    // one enum checked further down arrives this way.
    list->put_Enums(enums.get());
    list->Read(object.get(), type.get(), attr);
    // The attributes belong to the type info and have to be given back to it, but only after Read
    // has used them.
    type->ReleaseTypeAttr(attr);

    struct Expect {
        const char* name;
        LONG kind;
        VARTYPE type;
    };
    // Eleven of the sample's thirteen properties. Count, BackColor and Alignment all travel as
    // VT_I4, so only the kind tells a number, a colour and an enum apart.
    const Expect expected[] = {
        {"Count", ZkKindInteger, VT_I4},  {"Small", ZkKindInteger, VT_I2},  {"Ratio", ZkKindReal, VT_R8},
        {"Scale", ZkKindReal, VT_R4},     {"Caption", ZkKindText, VT_BSTR}, {"Visible", ZkKindBoolean, VT_BOOL},
        {"Tag", ZkKindVariant, VT_VARIANT}, {"BackColor", ZkKindColor, VT_I4}, {"Font", ZkKindFont, VT_DISPATCH},
        {"Picture", ZkKindPicture, VT_DISPATCH}, {"Alignment", ZkKindEnum, VT_I4},
    };
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->at(i)->name();
    // Id cannot be written; a QSize has no automation type.
    EXPECT_EQ(listed.size(), int(std::size(expected))) << listed.join(QLatin1Char(',')).toStdString();
    for (const Expect& e : expected) {
        // Item returns a counted reference, so each pass of the loop ends with a Release.
        IZkPropertyInfo* item = nullptr;
        ASSERT_EQ(list->Item(Variant::fromText(QLatin1String(e.name)), &item), S_OK) << e.name;
        auto* info = static_cast<CZkPropertyInfo*>(item);
        EXPECT_EQ(info->kind(), e.kind) << e.name;
        EXPECT_EQ(info->varType(), e.type) << e.name;
        item->Release();
    }
    IZkPropertyInfo* item = nullptr;
    ASSERT_EQ(list->Item(Variant::fromText(QStringLiteral("Caption")), &item), S_OK);
    auto* caption = static_cast<CZkPropertyInfo*>(item);
    EXPECT_EQ(caption->description(), QStringLiteral("The text shown"));
    EXPECT_EQ(caption->helpContext(), 310);
    EXPECT_EQ(caption->category(), QStringLiteral("Text"));
    item->Release();
    ASSERT_EQ(list->Item(Variant::fromText(QStringLiteral("Count")), &item), S_OK);
    // Count's category entry is the number 5, which the CategoryName:5 entry turns into Layout.
    // Caption gives its category name directly and needs no second entry.
    EXPECT_EQ(static_cast<CZkPropertyInfo*>(item)->category(), QStringLiteral("Layout"));
    item->Release();
    ASSERT_EQ(list->Item(Variant::fromText(QStringLiteral("BackColor")), &item), S_OK);
    // The id comes from the DispId entry. BackColor has no Category entry, so it falls under Misc.
    EXPECT_EQ(static_cast<CZkPropertyInfo*>(item)->dispId(), -501);
    EXPECT_EQ(static_cast<CZkPropertyInfo*>(item)->category(), QStringLiteral("Misc"));
    item->Release();

    // Alignment is the only property with an enum type, hence one entry.
    ASSERT_EQ(enums->count(), 1);
    QStringList items;
    for (int i = 0; i < enums->at(0)->items()->count(); ++i)
        items << enums->at(0)->items()->at(i)->name();
    // Each item's name joins the value and the key, so the gap in the enum shows: 0, 4, 5 and not
    // 0, 1, 2.
    EXPECT_EQ(items, (QStringList{QStringLiteral("0 - AlignLeft"), QStringLiteral("4 - AlignCenter"), QStringLiteral("5 - AlignRight")}));

    // Two objects of one class share one type.
    BridgeSample other;
    auto second = dispatchOf(&other);
    ComPtr<ITypeInfo> otherType;
    second->GetTypeInfo(0, 0, &otherType);
    EXPECT_EQ(otherType.get(), type.get());
}

// Works through a browser with a sink attached: values are put through the browser's property
// values, and the test then looks at the sample's members and at the ids the sink recorded.
TEST(Bridge, TheFontIsBoundToItsPropertyAndChangesAreTold)
{
    BridgeSample sample;
    auto object = dispatchOf(&sample);
    auto browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
    handbuilt::RecordingSink sink;
    IDispatch* selected[] = {object.get()};
    ASSERT_EQ(browser->SetObjects(selected, 1, &sink), S_OK);
    // In the plain list of the first test Tag is a variant. Here the Predefined:Tag entry, with
    // its named choices, makes it a predefined kind.
    EXPECT_EQ(value(browser.get(), QStringLiteral("Tag"))->info()->kind(), ZkKindPredefined);
    CZkPropertyValue* font = value(browser.get(), QStringLiteral("Font"));
    ASSERT_TRUE(font);
    Variant v;
    ASSERT_EQ(font->get_Value(&v), S_OK);
    ASSERT_EQ(v.vt, VT_DISPATCH);
    ComPtr<com::IFont> f;
    ASSERT_EQ(v.pdispVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&f)), S_OK);
    // No value is put back through the browser. Changing the font object alone has to reach
    // m_font, and the family must survive the change.
    ASSERT_EQ(f->put_Bold(TRUE), S_OK);
    EXPECT_TRUE(sample.m_font.bold()) << "the font writes itself back";
    EXPECT_EQ(sample.m_font.family(), QStringLiteral("Arial"));

    // Caption and Font share their signal: several properties changed.
    sink.changed.clear();
    CZkPropertyValue* count = value(browser.get(), QStringLiteral("Count"));
    // The new value has to differ from the initial 3, since the write code moc makes for a MEMBER
    // property emits the signal only on a real change.
    ASSERT_EQ(count->put_Value(Variant::fromI4(9)), S_OK);
    EXPECT_EQ(sample.m_count, 9);
    CZkPropertyValue* caption = value(browser.get(), QStringLiteral("Caption"));
    ASSERT_EQ(caption->put_Value(Variant::fromText(QStringLiteral("Bye"))), S_OK);
    // Count is reported under its own id. Caption's signal also belongs to Font, so that change is
    // reported as DISPID_UNKNOWN.
    EXPECT_EQ(sink.changed, (std::vector<DISPID>{count->info()->dispId(), DISPID_UNKNOWN}));

    // Colours go out as COLORREF and come back through OLE_COLOR.
    CZkPropertyValue* back = value(browser.get(), QStringLiteral("BackColor"));
    ASSERT_EQ(back->get_Value(&v), S_OK);
    // A COLORREF holds red in its lowest byte, so QColor(255, 0, 0) becomes 0x0000FF.
    EXPECT_EQ(v.lVal, 0x0000FF);
    // The high bit marks the rest as a system colour index, here 15. The colour behind it depends
    // on the system colours in force, so only its validity is checked.
    ASSERT_EQ(back->put_Value(Variant::fromI4(LONG(0x80000000u | 15))), S_OK); // the button face
    EXPECT_TRUE(sample.m_back.isValid());
    ASSERT_EQ(value(browser.get(), QStringLiteral("Alignment"))->put_Value(Variant::fromI4(5)), S_OK);
    EXPECT_EQ(sample.m_align, BridgeSample::AlignRight);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    auto picture = ComPtr<com::StdPicture>::attach(com::StdPicture::create(image));
    // The cast picks the picture's IPictureDisp side, which is the one that can travel as an
    // IDispatch.
    ASSERT_EQ(value(browser.get(), QStringLiteral("Picture"))->put_Value(Variant::fromDispatch(static_cast<com::IPictureDisp*>(picture.get()))), S_OK);
    EXPECT_EQ(sample.m_picture.pixelColor(1, 1), QColor(Qt::blue));
    // The browser is released by hand because it is declared before the sink and would otherwise
    // be destroyed after it, while the sink lives on the stack. A count of 1 afterwards shows that
    // no reference to the sink is left.
    browser.reset();
    EXPECT_EQ(sink.refs, 1u) << "the sink is withdrawn";
}

// Covers two ways to refuse a value. Caption's own setter raises the error, while for Count and
// Font the value can't be turned into the property's type. Both must arrive as an HRESULT together
// with a source and a description.
TEST(Bridge, RefusedValuesRaiseExceptions)
{
    BridgeSample sample;
    auto object = dispatchOf(&sample);
    auto browser = ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
    IDispatch* selected[] = {object.get()};
    // The sink may be null; the browser then works without telling anyone of changes.
    ASSERT_EQ(browser->SetObjects(selected, 1, nullptr), S_OK);
    struct Case {
        const char* property;
        Variant value;
        HRESULT code;
        QString description;
    };
    const Case cases[] = {
        {"Caption", Variant::fromText(QStringLiteral("Far too long a caption")), E_INVALIDARG,
         QStringLiteral("A caption has at most 10 characters.")},
        {"Count", Variant::fromText(QStringLiteral("many")), DISP_E_TYPEMISMATCH,
         QStringLiteral("The value does not suit the property \"Count\".")},
        {"Font", Variant::fromI4(3), DISP_E_TYPEMISMATCH, QStringLiteral("The value does not suit the property \"Font\".")},
    };
    for (const Case& c : cases) {
        CZkPropertyValue* target = value(browser.get(), QLatin1String(c.property));
        ASSERT_TRUE(target) << c.property;
        EXPECT_EQ(target->put_Value(c.value), c.code) << c.property;
        // The error is asked from the very value whose put failed, right after the failure. Source
        // and description are fetched before the error object is released.
        IZkErrorInfo* error = nullptr;
        ASSERT_EQ(target->GetErrorInfo(&error), S_OK);
        BStr source, text;
        error->get_Source(&source);
        error->get_Description(&text);
        error->Release();
        EXPECT_EQ(source.toQString(), QStringLiteral("BridgeSample")) << c.property;
        EXPECT_EQ(text.toQString(), c.description) << c.property;
    }
    // A refused put leaves the old value in place, here the initial caption and count.
    EXPECT_EQ(sample.m_caption, QStringLiteral("Hello"));
    EXPECT_EQ(sample.m_count, 3);
}

TEST(Bridge, AnObjectPropertyHandsOutTheObjectAndAClassInterfaceCallsItsMethod)
{
    BridgeSample inner;
    auto innerObject = dispatchOf(&inner);
    // Held by pointer so that the holder can be destroyed in mid-test, while the interface
    // pointers taken from it live on.
    auto holder = std::make_unique<BridgeHolder>();
    // A borrowed pointer: innerObject keeps the inner object alive for as long as the holder
    // refers to it.
    holder->m_inner = innerObject.get();
    auto object = dispatchOf(holder.get());

    IUnknown* got = nullptr;
    // The id -2009 is the one BridgeHolder's class info gives to Inner.
    ASSERT_TRUE(GetDispatchProperty(object.get(), -2009, VT_DISPATCH, &got));
    EXPECT_EQ(got, static_cast<IUnknown*>(innerObject.get()));
    // Gives back the reference the property get returned. The getter added none itself, so without
    // it the count would not balance.
    got->Release();
    // A put borrows the object for the setter.
    ASSERT_EQ(InvokeDispatchMember(object.get(), 2, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                   reinterpret_cast<const BYTE*>("\x09"), innerObject.get()),
              S_OK);
    // Spare has no DispId entry. The call above reaches it as 2, its place among the declared
    // properties.
    EXPECT_EQ(holder->m_spare, innerObject.get());
    holder->m_inner = nullptr;
    // The old pointer is cleared first, so a value left from the earlier get can't pass for a
    // result. Either a failed get or a null object is accepted.
    got = nullptr;
    EXPECT_TRUE(!GetDispatchProperty(object.get(), -2009, VT_DISPATCH, &got) || !got) << "no object: nothing";

    ComPtr<ITouch> touch;
    // The GUID is looked up among the object's class-info entries, and the interface returned
    // passes Touch on to the named method, touched().
    ASSERT_EQ(object->QueryInterface(kTouchIid, reinterpret_cast<void**>(&touch)), S_OK);
    EXPECT_EQ(touch->Touch(), S_OK);
    EXPECT_EQ(touch->Touch(), S_OK);
    EXPECT_EQ(holder->touches, 2);
    ComPtr<IUnknown> identity, own;
    // COM requires that asking for IUnknown gives the same pointer whichever interface is asked,
    // so the touch interface and the dispatch object must agree.
    ASSERT_EQ(touch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&own)), S_OK);
    EXPECT_EQ(identity.get(), own.get()) << "one identity";
    ComPtr<IUnknown> none;
    EXPECT_EQ(inner.metaObject()->indexOfClassInfo("Interface:{9EBC7B5B-C962-423A-BF24-C8123ADCE84C}"), -1);
    // The sample's class has no Interface entry, so the same request fails there. What an object
    // answers depends on its own class.
    EXPECT_EQ(innerObject->QueryInterface(kTouchIid, reinterpret_cast<void**>(&none)), E_NOINTERFACE);

    // Both touch and object still hold references when the holder goes. A later call must notice
    // that the QObject is gone and return a failure instead of calling into it.
    holder.reset();
    EXPECT_EQ(touch->Touch(), E_FAIL) << "the object is gone";
}

} // namespace sarvik2

#include "BridgeTest.moc"
