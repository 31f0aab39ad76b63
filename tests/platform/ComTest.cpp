/*
 * Checks the COM basics the platform layer supplies: ids and result codes, reference counting,
 * strings, variants, colours and device contexts. Small objects that count their references or set
 * a flag when destroyed make ownership visible, so a test can state the count after each step. The
 * variant tests mostly turn the result into text and compare that. Outputs are often filled with a
 * marker beforehand, to tell a written result from an untouched one. The system colours are shared
 * by the whole program, and the test that replaces them puts them back.
 */
#include "platform/com/Color.h"
#include "platform/com/Handles.h"
#include "platform/com/Interfaces.h"
#include "platform/com/Stream.h"
#include "support/TestEnv.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <cstring>

namespace com {

namespace {

// An object that counts its references and answers IUnknown and IDispatch.
class Counted : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // IDispatch is answered only when m_dispatch is set, which lets one class play both an
        // automation object and a plain one. The pointer returned for it is still the IUnknown
        // one, so no IDispatch method may be called through it.
        if (riid == IID_IUnknown || (riid == IID_IDispatch && m_dispatch)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Counts without deleting, as the tests keep these objects on the stack and read refs after
    // the last pointer has gone.
    ULONG Release() override { return --refs; }
    // Starts at 1 for the test's own hold, so an expected count is one more than the number of
    // pointers.
    ULONG refs = 1;
    bool m_dispatch = false;
};

// An interface and the one it derives from, for the counted objects.
class IShape : public IUnknown {
public:
    virtual int corners() = 0;
};
class IPolygon : public IShape {
public:
    virtual int sides() = 0;
};
constexpr IID IID_IShape = makeGuid(0x6A1F0C11, 0x2B3D, 0x4E5F, 0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8);
// Differs from IID_IShape in the last digit of the first group, so a comparison that skipped that
// group would mix up the two.
constexpr IID IID_IPolygon = makeGuid(0x6A1F0C12, 0x2B3D, 0x4E5F, 0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8);

// Names its own interface and the base interface in the template list, since a base is answered
// only by being listed. IPolygon derives singly from IShape, so one pointer serves them all.
class Square final : public ComObject<IPolygon, IID_IPolygon, IID_IShape> {
public:
    explicit Square(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }
    int corners() override { return 4; }
    int sides() override { return 4; }

private:
    // Private, so the object cannot be put on the stack or deleted directly; it goes away through
    // its last Release, and the flag tells the test when.
    ~Square() override { *m_destroyed = true; }
    bool* m_destroyed;
};

// A base with a constructor of its own, and an interface id chosen at run time.
class Labelled : public IShape {
public:
    Labelled(int corners, const char* label)
        : label(label)
        , m_corners(corners)
    {
    }
    int corners() override { return m_corners; }
    const char* const label;

private:
    int m_corners;
};

// Takes the counting from ComCounted, which passes the constructor arguments on to Labelled. The
// interface id is a constructor argument here, so QueryInterface is written by hand.
class Figure final : public ComCounted<Labelled> {
public:
    Figure(int corners, const char* label, const IID& own, bool* destroyed)
        : ComCounted(corners, label)
        , m_own(own)
        , m_destroyed(destroyed)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Answers IUnknown and the id given at construction. IID_IShape is refused unless it is
        // that id, although the class derives from IShape.
        return queryOneInterface(static_cast<IShape*>(this), riid, riid == m_own, ppv);
    }

private:
    ~Figure() override { *m_destroyed = true; }
    IID m_own;
    bool* m_destroyed;
};

Variant textVariant(const char* text)
{
    return Variant::fromText(QString::fromUtf8(text));
}

// Gives the value as text, or "failed" with the code as eight hexadecimal digits, so that one
// string comparison covers both outcomes.
QString changedToText(const Variant& v, USHORT flags = 0)
{
    Variant out;
    const HRESULT hr = VariantChangeType(&out, &v, flags, VT_BSTR);
    if (FAILED(hr))
        return QStringLiteral("failed %1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    return bstrToQString(out.bstrVal);
}

} // namespace

TEST(ComGuid, TextAndGuidConvertBothWays)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The braces may be left out as a pair but not singly, and letter case does not matter. The
    // refused texts lack the closing brace, lack a dash, end in a G, which is no hexadecimal
    // digit, or are empty.
    const Case cases[] = {
        {"{502E3E34-B563-4CA1-A9C4-F0020294301E}", true},
        {"502e3e34-b563-4ca1-a9c4-f0020294301e", true},
        {"{502E3E34-B563-4CA1-A9C4-F0020294301E", false},
        {"{502E3E34-B563-4CA1A9C4-F0020294301E}", false},
        {"{502E3E34-B563-4CA1-A9C4-F0020294301G}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Starts as a real id, so that GUID_NULL after a refused text shows the output was reset.
        GUID g = IID_IUnknown;
        EXPECT_EQ(guidFromString(QString::fromLatin1(c.text), &g), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(guidToString(g), QStringLiteral("{502E3E34-B563-4CA1-A9C4-F0020294301E}")) << c.text;
        else
            EXPECT_EQ(g, GUID_NULL) << c.text;
    }
    EXPECT_EQ(guidToString(IID_IDispatch), QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
    EXPECT_EQ(guidToString(IID_IPictureDisp), QStringLiteral("{7BF80981-BF32-101A-8BBB-00AA00300CAB}"));
    EXPECT_NE(IID_IUnknown, IID_IDispatch);
}

TEST(ComResult, CodesCarryTheirWindowsValues)
{
    // HRESULT is signed and failures are negative, so the codes are compared as unsigned numbers.
    EXPECT_EQ(quint32(E_FAIL), 0x80004005u);
    EXPECT_EQ(quint32(STG_E_INVALIDFUNCTION), 0x80030001u);
    EXPECT_EQ(quint32(CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
    EXPECT_EQ(quint32(E_IMAGELIST_FILE), 0x800A07D0u);
    EXPECT_EQ(quint32(E_IMAGELIST_STREAM), 0x800A07D1u);
    EXPECT_EQ(quint32(E_TRUETYPE_CMAP), 0x800A1194u);
    EXPECT_EQ(quint32(HRESULT_FROM_WIN32(2)), 0x80070002u);
    // Zero means success in Windows error codes and must stay S_OK instead of being marked as a
    // failure like the 2 above.
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    // S_FALSE is 1: success is judged by the sign, not by being equal to S_OK.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(DISP_E_BADINDEX));
}

TEST(ComPtrCounts, ReferencesAreTakenAndGivenBackOnce)
{
    Counted object;
    {
        ComPtr<IUnknown> a(&object);
        EXPECT_EQ(object.refs, 2u);
        ComPtr<IUnknown> b = a;
        EXPECT_EQ(object.refs, 3u);
        // A move hands the reference over, so the count stays at 3 and b is left empty.
        ComPtr<IUnknown> c = std::move(b);
        EXPECT_EQ(object.refs, 3u);
        EXPECT_FALSE(b);
        ComPtr<IUnknown> d;
        EXPECT_EQ(a.queryTo(IID_IDispatch, &d), E_NOINTERFACE);
        EXPECT_FALSE(d);
        EXPECT_EQ(a.queryTo(IID_IUnknown, &d), S_OK);
        // The test's own hold plus a, c and d.
        EXPECT_EQ(object.refs, 4u);
        // An out parameter's slot lets go of what was held.
        IUnknown** slot = &d;
        // Taking the address released what d held, which brings the count from 4 to 3. Without
        // that, a call writing through the slot would overwrite the pointer and leak a reference.
        EXPECT_EQ(*slot, nullptr);
        EXPECT_EQ(object.refs, 3u);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(ComObjectCounts, QueryInterfaceAnswersTheInterfaceAndItsBasesOnly)
{
    bool destroyed = false;
    auto* square = new Square(&destroyed);
    EXPECT_EQ(square->refCount(), 1u) << "the creator's reference";
    struct Case {
        const IID* iid;
        HRESULT result;
    };
    const Case cases[] = {
        {&IID_IUnknown, S_OK},         {&IID_IPolygon, S_OK},       {&IID_IShape, S_OK},
        {&IID_IDispatch, E_NOINTERFACE}, {&IID_IStream, E_NOINTERFACE}, {&IID_NULL, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = &destroyed; // anything but null
        EXPECT_EQ(square->QueryInterface(*c.iid, &out), c.result) << qPrintable(guidToString(*c.iid));
        if (c.result == S_OK) {
            EXPECT_EQ(out, static_cast<IPolygon*>(square));
            EXPECT_EQ(square->refCount(), 2u) << "a reference for the caller";
            // Gives back the reference just received, so that the next case starts from a count of
            // 1 again.
            EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 1u);
        } else {
            // A refusal must also clear the output, which held a non-null pointer before the call.
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(square->refCount(), 1u);
        }
    }
    // With nowhere to put the result the call fails before it takes a reference.
    EXPECT_EQ(square->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(square->refCount(), 1u);

    EXPECT_EQ(square->AddRef(), 2u);
    EXPECT_EQ(square->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_TRUE(destroyed) << "the last Release deletes";
}

TEST(ComObjectCounts, ACountedBaseTakesItsOwnConstructorAndARunTimeId)
{
    bool destroyed = false;
    // IID_IPolygon serves merely as an id here. Figure does not implement IPolygon, so the test
    // uses the answer as an IUnknown and nothing more.
    auto* figure = new Figure(3, "triangle", IID_IPolygon, &destroyed);
    EXPECT_EQ(figure->corners(), 3);
    EXPECT_STREQ(figure->label, "triangle");

    // attach takes over the creator's reference, so the count stays at 1 and the figure must not
    // be released by hand.
    ComPtr<IShape> shape = ComPtr<IShape>::attach(figure);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(shape.queryTo(IID_IPolygon, &unknown), S_OK);
    EXPECT_EQ(unknown.get(), static_cast<IShape*>(figure));
    EXPECT_EQ(shape.queryTo(IID_IUnknown, &unknown), S_OK);
    // The second query went into the same pointer, which dropped its first reference: one for
    // shape and one for unknown.
    EXPECT_EQ(figure->refCount(), 2u);
    EXPECT_EQ(shape.queryTo(IID_IShape, &unknown), E_NOINTERFACE) << "only the id given at run time";
    EXPECT_FALSE(unknown);
    EXPECT_EQ(figure->refCount(), 1u);
    // Gives up the last reference, and the destructor sets the flag.
    shape.reset();
    EXPECT_TRUE(destroyed);
}

TEST(ComBstr, NullAndEmptyStayApart)
{
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // A null string comes back as a null QString and an empty one as an empty QString, and a null
    // QString turns into a null pointer again. Code that tells "no text" from "empty text" relies
    // on this.
    EXPECT_TRUE(bstrToQString(nullptr).isNull());
    EXPECT_FALSE(bstrToQString(empty).isNull());
    EXPECT_EQ(bstrFromQString(QString()), nullptr);
    SysFreeString(empty);

    BSTR ab = SysAllocString(u"ab");
    EXPECT_EQ(SysStringLen(ab), 2u);
    // The byte length counts two bytes per character and leaves out the closing zero.
    EXPECT_EQ(SysStringByteLen(ab), 4u);
    EXPECT_EQ(ab[2], u'\0');
    // Takes the address because the longer text may need a new block; ab must be read again
    // afterwards, and any older copy of the pointer is no longer valid.
    ASSERT_TRUE(SysReAllocString(&ab, u"Ärger"));
    EXPECT_EQ(bstrToQString(ab), QStringLiteral("Ärger"));
    SysFreeString(ab);

    // A text with an inner zero keeps its whole length.
    BStr inner = BStr::attach(SysAllocStringLen(u"a\0b", 3));
    EXPECT_EQ(inner.length(), 3u);
    BStr copy = inner;
    // The expected text is built with its length, as a plain conversion would stop at the inner
    // zero after "a".
    EXPECT_EQ(copy.toQString(), QStringView(u"a\0b", 3).toString());
}

TEST(ComVariant, CopiesTakeTheirOwnTextAndReference)
{
    Counted object;
    {
        Variant a = Variant::fromUnknown(&object);
        EXPECT_EQ(object.refs, 2u);
        Variant b = a;
        EXPECT_EQ(object.refs, 3u);
        // Clearing gives back the variant's reference and sets its type to empty, so its
        // destructor has nothing left to release.
        VariantClear(&a);
        EXPECT_EQ(a.vt, VT_EMPTY);
        EXPECT_EQ(object.refs, 2u);
        Variant t = textVariant("Titel");
        Variant u = t;
        // Two different pointers: each variant frees its own text, and a shared one would be freed
        // twice.
        EXPECT_NE(u.bstrVal, t.bstrVal);
        EXPECT_EQ(bstrToQString(u.bstrVal), QStringLiteral("Titel"));
        // b held the object until now. Assigning the text must first release it, which takes the
        // count from 2 to 1.
        b = std::move(u);
        EXPECT_EQ(object.refs, 1u);
        EXPECT_EQ(u.vt, VT_EMPTY);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(ComVariant, ConversionsFollowTheWindowsRules)
{
    struct Case {
        Variant from;
        VARTYPE to;
        USHORT flags;
        const char* expected;  // the result as text, or "failed <code>"
    };
    Variant cy;
    cy.vt = VT_CY;
    // Currency is a whole number of ten-thousandths: 123450 stands for 12.345.
    cy.cyVal.int64 = 123450;
    Variant date;
    date.vt = VT_DATE;
    // Dates are days since 30 December 1899 with the time as a fraction: .604166 of 24 hours is
    // 14.5 hours, or 14:30.
    date.date = 35890.604166666664;  // 4/5/1998 14:30
    Variant empty;
    Variant null;
    null.vt = VT_NULL;
    Variant i8;
    i8.vt = VT_I8;
    // 2 to the power of 53, plus 1, the first whole number a double cannot hold. The right text
    // proves that the conversion does not pass through one.
    i8.llVal = 9007199254740993LL;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and in currency 0.00005
    // gives 0 but 0.00015 gives 0.0002. Code 8002000a is an overflow and 80020005 a type mismatch.
    // The decimal that overflows is 2 to the power of 96, one more than its 96-bit number can
    // hold. "31.12.2026" is read with the day first, since 31 cannot be a month.
    const Case cases[] = {
        {Variant::fromI4(5), VT_BSTR, 0, "5"},
        {Variant::fromI4(-70000), VT_I2, 0, "failed 8002000a"},
        {Variant::fromR8(2.5), VT_I4, 0, "2"},
        {Variant::fromR8(3.5), VT_I4, 0, "4"},
        {Variant::fromR8(-2.5), VT_I2, 0, "-2"},
        {Variant::fromR8(0.1), VT_BSTR, 0, "0.1"},
        {Variant::fromR8(1e21), VT_BSTR, 0, "1E+21"},
        {Variant::fromR4(0.1f), VT_BSTR, 0, "0.1"},
        {Variant::fromBool(true), VT_BSTR, 0, "-1"},
        {Variant::fromBool(true), VT_BSTR, VARIANT_ALPHABOOL, "True"},
        {Variant::fromBool(false), VT_I4, 0, "0"},
        {textVariant(" 42 "), VT_I4, 0, "42"},
        {textVariant("12.5"), VT_I4, 0, "12"},
        {textVariant("1E3"), VT_I2, 0, "1000"},
        {textVariant("abc"), VT_I4, 0, "failed 80020005"},
        {textVariant("true"), VT_BOOL, 0, "-1"},
        {textVariant("0"), VT_BOOL, 0, "0"},
        {textVariant("4/5/1998 14:30"), VT_DATE, 0, "4/5/1998 14:30:00"},
        {textVariant("2:30 PM"), VT_DATE, 0, "14:30:00"},
        {textVariant("31.12.2026"), VT_DATE, 0, "12/31/2026"},
        {textVariant("2/30/2026"), VT_DATE, 0, "failed 80020005"},
        {date, VT_BSTR, 0, "4/5/1998 14:30:00"},
        {cy, VT_BSTR, 0, "12.345"},
        {cy, VT_I4, 0, "12"},
        {textVariant("0.00005"), VT_CY, 0, "0"},
        {textVariant("0.00015"), VT_CY, 0, "0.0002"},
        {textVariant("-1.50"), VT_DECIMAL, 0, "-1.50"},
        {textVariant("79228162514264337593543950336"), VT_DECIMAL, 0, "failed 8002000a"},
        {i8, VT_BSTR, 0, "9007199254740993"},
        {i8, VT_I4, 0, "failed 8002000a"},
        {empty, VT_BSTR, 0, ""},
        {empty, VT_I4, 0, "0"},
        {null, VT_BSTR, 0, "failed 80020005"},
        {null, VT_I4, 0, "failed 80020005"},
    };
    for (const Case& c : cases) {
        Variant out;
        const HRESULT hr = VariantChangeType(&out, &c.from, c.flags, c.to);
        QString got;
        if (FAILED(hr)) {
            got = QStringLiteral("failed %1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
        } else {
            EXPECT_EQ(out.vt, c.to) << c.expected;
            // The converted value is turned into text a second time, without flags. That is why a
            // VT_BOOL result of true is expected as "-1".
            got = changedToText(out);
        }
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << "from vt " << c.from.vt << " to " << c.to;
    }
}

TEST(ComVariant, ValuesReadBackExactlyThroughText)
{
    // Values whose text needs many digits or an exponent. They are compared exactly, so a text
    // that is one digit too short would fail.
    for (double d : {0.1, 1.0 / 3.0, -2.5e-300, 123456789.123456789, 1e21}) {
        const Variant number = Variant::fromR8(d);
        Variant text;
        ASSERT_EQ(VariantChangeType(&text, &number, 0, VT_BSTR), S_OK);
        Variant back;
        ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK);
        EXPECT_EQ(back.dblVal, d) << bstrToQString(text.bstrVal).toStdString();
    }
    // Without its point this is 79228162514264337593543950335, the largest number a decimal holds;
    // the four places after the point become the scale.
    const Variant decText = textVariant("-7922816251426433759354395.0335");
    Variant dec;
    ASSERT_EQ(VariantChangeType(&dec, &decText, 0, VT_DECIMAL), S_OK);
    Variant text;
    ASSERT_EQ(VariantChangeType(&text, &dec, 0, VT_BSTR), S_OK);
    Variant back;
    ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_DECIMAL), S_OK);
    // Compares every byte, so the number, scale and sign must all survive the trip through text.
    EXPECT_EQ(std::memcmp(&back.decVal, &dec.decVal, sizeof(DECIMAL)), 0);
    EXPECT_EQ(dec.decVal.scale, 4);
    EXPECT_EQ(dec.decVal.sign, DECIMAL_NEG);
}

TEST(ComVariant, FailedConversionLeavesTheTargetAlone)
{
    Variant target = Variant::fromI4(7);
    const Variant from = textVariant("sieben");
    // The result must be built aside and stored only on success, as the target still holds 7
    // afterwards.
    EXPECT_EQ(VariantChangeType(&target, &from, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(target.vt, VT_I4);
    EXPECT_EQ(target.lVal, 7);
    // Converting in place.
    Variant v = textVariant("12");
    // Source and target are the same variant, so the text has to be read before the target is
    // cleared.
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 12);
}

TEST(ComVariant, ObjectsConvertOnlyToObjects)
{
    // Declared before the variants that refer to it, so that it is destroyed after they have given
    // back their references.
    Counted object;
    object.m_dispatch = true;
    Variant unk = Variant::fromUnknown(&object);
    Variant disp;
    EXPECT_EQ(VariantChangeType(&disp, &unk, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(disp.vt, VT_DISPATCH);
    // The test's own hold, the source and the result: the conversion took a reference of its own.
    EXPECT_EQ(object.refs, 3u);
    Variant text;
    // The flag keeps the conversion from asking the object for its default value, which leaves no
    // way from an object to a text.
    EXPECT_EQ(VariantChangeType(&text, &unk, VARIANT_NOVALUEPROP, VT_BSTR), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(text.vt, VT_EMPTY);
    Counted plain;
    Variant plainUnk = Variant::fromUnknown(&plain);
    // m_dispatch is not set on this object, so its own refusal comes back as the result.
    EXPECT_EQ(VariantChangeType(&disp, &plainUnk, 0, VT_DISPATCH), E_NOINTERFACE);
}

TEST(ComVariant, ByReferenceValuesAreReadThroughTheirPointer)
{
    SHORT number = 12;
    Variant ref;
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &number;
    EXPECT_EQ(changedToText(ref), QStringLiteral("12"));
    BSTR text = SysAllocString(u"Seite");
    Variant refText;
    refText.vt = VT_BYREF | VT_BSTR;
    refText.pbstrVal = &text;
    Variant copy;
    ASSERT_EQ(VariantCopyInd(&copy, &refText), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    // VariantCopyInd follows the pointer and makes a separate text, so copy and text are freed
    // independently.
    EXPECT_NE(copy.bstrVal, text);
    VariantClear(&refText);  // the variant does not own what it points to
    EXPECT_EQ(bstrToQString(text), QStringLiteral("Seite"));
    SysFreeString(text);
}

TEST(ComVariant, ArraysOfVariantsHoldTextAndNumbers)
{
    // The lower bound is 1 and there are two elements, so the valid indices are 1 and 2, and 3 is
    // refused below.
    SAFEARRAY* names = SafeArrayCreateVector(VT_VARIANT, 1, 2);
    ASSERT_NE(names, nullptr);
    LONG i = 1;
    Variant first = textVariant("Schacht 1");
    EXPECT_EQ(SafeArrayPutElement(names, &i, &first), S_OK);
    i = 2;
    Variant second = Variant::fromI4(15);
    EXPECT_EQ(SafeArrayPutElement(names, &i, &second), S_OK);
    i = 3;
    EXPECT_EQ(SafeArrayPutElement(names, &i, &second), DISP_E_BADINDEX);

    Variant v;
    v.vt = VT_ARRAY | VT_VARIANT;
    // From here the variant owns the array and frees it when cleared, which is why names is not
    // destroyed separately.
    v.parray = names;
    Variant copy = v;
    // Clears the original before the copy is read, to prove that copying a variant duplicates the
    // array and its elements.
    VariantClear(&v);
    LONG lo = 0, hi = 0;
    ASSERT_EQ(SafeArrayGetLBound(copy.parray, 1, &lo), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(copy.parray, 1, &hi), S_OK);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    Variant got;
    i = 1;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
    EXPECT_EQ(bstrToQString(got.bstrVal), QStringLiteral("Schacht 1"));
    i = 2;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
    EXPECT_EQ(got.vt, VT_I4);
    EXPECT_EQ(got.lVal, 15);
}

TEST(ComVariant, TextComparison)
{
    BStr a(QStringLiteral("Arial")), b(QStringLiteral("arial")), none;
    // Without a flag case counts, and the capital letter sorts before the small one.
    EXPECT_EQ(VarBstrCmp(a.get(), b.get(), 0, 0), VARCMP_LT);
    EXPECT_EQ(VarBstrCmp(a.get(), b.get(), 0, NORM_IGNORECASE), VARCMP_EQ);
    BStr empty(QLatin1String(""));
    // In a comparison a null string equals an empty one, although the conversions to and from
    // QString keep them apart.
    EXPECT_EQ(VarBstrCmp(none.get(), empty.get(), 0, 0), VARCMP_EQ);
    EXPECT_EQ(VarBstrCmp(a.get(), none.get(), 0, 0), VARCMP_GT);
}

TEST(ComColor, SystemColoursComeFromTheInstalledPalette)
{
    // Installs a fixed palette first, so the expected values do not depend on the machine's own
    // colours.
    setSystemColors(classicSystemColors());
    struct Case {
        OLE_COLOR color;
        HRESULT hr;
        COLORREF expected;
    };
    // A high byte of 0 or 2 is dropped and leaves the plain colour; 0x80 marks the rest as the
    // index of a system colour. Plain values are ordered blue, green, red, so 0x800000 is a dark
    // blue. The last four have an index with no colour or a high byte that is not accepted.
    const Case cases[] = {
        {0x00123456, S_OK, 0x123456},
        {0x02123456, S_OK, 0x123456},
        {0x80000000 | COLOR_BTNFACE, S_OK, 0xC0C0C0},
        {0x80000000 | COLOR_BTNSHADOW, S_OK, 0x808080},
        {0x80000000 | COLOR_BTNHIGHLIGHT, S_OK, 0xFFFFFF},
        {0x80000000 | COLOR_WINDOWTEXT, S_OK, 0x000000},
        {0x80000000 | COLOR_HIGHLIGHT, S_OK, 0x800000},
        {0x80000000 | COLOR_INFOBK, S_OK, 0xE1FFFF},
        {0x80000000 | COLOR_GRAYTEXT, S_OK, 0x808080},
        {0x80000019, E_INVALIDARG, 0xABCDEF},
        {0x80000040, E_INVALIDARG, 0xABCDEF},
        {0x01000003, E_INVALIDARG, 0xABCDEF},
        {0x40FFFFFF, E_INVALIDARG, 0xABCDEF},
    };
    for (const Case& c : cases) {
        // A marker that the refused cases expect back, which shows that a failure leaves the
        // output untouched.
        COLORREF out = 0xABCDEF;
        EXPECT_EQ(OleTranslateColor(c.color, nullptr, &out), c.hr) << std::hex << c.color;
        EXPECT_EQ(out, c.expected) << std::hex << c.color;
    }
    QPalette odd = classicSystemColors();
    odd.setColor(QPalette::Button, QColor(1, 2, 3));
    setSystemColors(odd);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    // The palette is program-wide, so without this later tests would see the changed button
    // colour.
    resetSystemColors();
}

TEST(ComHandles, AnImageContextPaintsAndAPrinterContextDoesNot)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        DeviceContext dc(&image);
        QPainter* p = dc.painter();
        ASSERT_NE(p, nullptr);
        // Asking again returns the same painter, so a font or pen set on it lasts as long as the
        // context.
        EXPECT_EQ(dc.painter(), p);
        p->fillRect(0, 0, 5, 5, Qt::black);
        HFONT font = std::make_shared<QFont>(QStringLiteral("Arial"), 12);
        // selectFont returns the font selected before, and on a new context there is none.
        EXPECT_EQ(dc.selectFont(font), nullptr);
        EXPECT_EQ(p->font().family(), QStringLiteral("Arial"));
        EXPECT_GT(dc.fontMetrics().height(), 0);
    }
    // Read after the block, when the context and its painter are gone. The 5 by 5 square covers
    // the first corner and leaves the last one white.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 255, 255));

    QImage page(10, 10, QImage::Format_RGB32);
    DeviceContext printer(&page, DeviceContext::Kind::Printer);
    // A printer context hands out no painter but still reports the resolution of its device, so
    // callers must check for null before they draw.
    EXPECT_EQ(printer.painter(), nullptr);
    EXPECT_EQ(printer.dpiX(), page.logicalDpiX());
}

} // namespace com
