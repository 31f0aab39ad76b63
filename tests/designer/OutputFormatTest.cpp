// The output format page: formats built from the page's fields and read back into them, and the
// page over controls that carry an "OutputFormat" text.
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/framework/UpDown.h"
#include "designer/pages/OutputFormat.h"
#include "designer/server/Server.h"
#include "platform/com/Interfaces.h"
#include "platform/com/PropertyFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <cstring>
#include <memory>

namespace sarvik2 {

namespace {

// --- building and parsing ----------------------------------------------------------------------

FormatFields fields(int category, int decimals = 2, int negative = 0, int symbol = 0, int thousands = 1)
{
    // Date row, time row and custom text stay at the defaults of FormatFields; a test that needs
    // them sets them on the returned value.
    FormatFields f;
    f.category = category;
    f.decimals = decimals;
    f.negative = negative;
    f.symbol = symbol;
    f.thousands = thousands;
    return f;
}

// One format and the fields expected from it. The row is compared for Date and Time formats alone,
// so -1 merely fills the column for the other categories.
struct ParseCase {
    QByteArray format;
    int category;
    int decimals;
    int negative;
    int symbol;
    int thousands;
    int dateOrTimeRow;
};

// Parsing overwrites only what the format states. "0%" sets the category and 0 decimals, while
// symbol 5 and both type rows survive from the start fields. A 7 in the decimals column therefore
// means that the parser left the places alone.
TEST(OutputFormatParse, FormatsReadBackIntoCategoryAndOptions)
{
    // Everything starts from fields that hold none of the expected values (row 5, 7 places ...).
    FormatFields start = fields(Custom, 7, 0, 5, 0);
    // Rows 3 and 4 differ from the rows that the date and time cases expect, so a row that was
    // never written cannot pass for a parsed one.
    start.dateType = 3;
    start.timeType = 4;
    // Symbols are single bytes of the code page: \x80 reads as row 54 and \xEB\xE2 as row 12. A
    // second section in parentheses gives negative 1. Currency formats keep thousands at the start
    // value 0 although they contain "#,##0", because the separator is read for Number alone.
    const ParseCase cases[] = {
        {"#,##0.00;(#,##0.00)", Number, 2, 1, 5, 1, -1},
        {"0", Number, 0, 0, 5, 0, -1},
        {"#,##0.000", Number, 3, 0, 5, 1, -1},
        {"0.000%", Percentage, 3, 0, 5, 0, -1},
        {"0%", Percentage, 0, 0, 5, 0, -1},
        {"0.0%%", Custom, 7, 0, 5, 0, -1},
        {"$#,##0.00", Currency, 2, 0, 1, 0, -1},
        {"#,##0.00 DM", Currency, 2, 0, 15, 0, -1},
        {"#,##0 \xEB\xE2;(#,##0 \xEB\xE2)", Currency, 0, 1, 12, 0, -1},
        {"\x80#,##0.0", Currency, 1, 0, 54, 0, -1},
        // The symbol's escaped point is not the decimal point.
        {"\\SFr\\. #,##0.00", Currency, 2, 0, 16, 0, -1},
        {"L\\. #,##0.000;(L\\. #,##0.000)", Currency, 3, 1, 49, 0, -1},
        {"m/d/yy h:mm", Date, 7, 0, 5, 0, 17},
        {"mmmm d, yyyy", Date, 7, 0, 5, 0, 14},
        {"h:mm", Time, 7, 0, 5, 0, 0},
        {"[h]:mm:ss", Time, 7, 0, 5, 0, 5},
        {"", General, 7, 0, 5, 0, -1},
        {"dd.mm.yyyy", Custom, 7, 0, 5, 0, -1},
        {"#,##0.00 SFr", Custom, 7, 0, 5, 0, -1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        const FormatFields f = parseFormat(c.format, start);
        EXPECT_EQ(f.category, c.category);
        EXPECT_EQ(f.decimals, c.decimals);
        EXPECT_EQ(f.negative, c.negative);
        EXPECT_EQ(f.symbol, c.symbol);
        EXPECT_EQ(f.thousands, c.thousands);
        // Both rows are checked for each case: a Date format must leave the time row at 4, and a
        // Time format must leave the date row at 3.
        if (c.category == Date)
            EXPECT_EQ(f.dateType, c.dateOrTimeRow);
        else
            EXPECT_EQ(f.dateType, 3);
        if (c.category == Time)
            EXPECT_EQ(f.timeType, c.dateOrTimeRow);
        else
            EXPECT_EQ(f.timeType, 4);
        // The text is kept as the custom format when no other category matches it, as with
        // "0.0%%", whose decimals stay at 7 too.
        if (c.category == Custom) {
            EXPECT_EQ(f.custom, c.format);
        }
    }
}

// The result is optional because two outcomes have to stay apart: an empty format is a valid one
// and means General, while nullopt means that the fields give no format at all.
TEST(OutputFormatBuild, EachCategoryBuildsItsFormat)
{
    FormatFields custom = fields(Custom);
    // The word counts as the empty format whatever its case, so a custom "GENERAL" builds the same
    // as the General category.
    custom.custom = "GENERAL";
    FormatFields longCustom = fields(Custom);
    // At 300 characters the text exceeds what a format may hold; the build keeps the first 254 and
    // still succeeds.
    longCustom.custom = QByteArray(300, '#');
    FormatFields noDate = fields(Date);
    // A row of -1 stands for no selection in the type list.
    noDate.dateType = -1;
    FormatFields time = fields(Time);
    time.timeType = 4;
    // The currency cases show where the symbol goes: before the number for row 3, and after it
    // with a blank for row 15, where the negative section repeats it inside the parentheses.
    // Currency row 3 is given thousands 0 and still builds "#,##0".
    const struct {
        const char* what;
        FormatFields fields;
        std::optional<QByteArray> format;
    } cases[] = {
        {"general", fields(General), QByteArray()},
        {"number", fields(Number, 2, 1, 0, 1), QByteArray("#,##0.00;(#,##0.00)")},
        {"number without separator", fields(Number, 0, 0, 0, 0), QByteArray("0")},
        {"currency ignores the separator", fields(Currency, 1, 0, 3, 0), QByteArray("$#,##0.0")},
        {"currency after", fields(Currency, 2, 1, 15), QByteArray("#,##0.00 DM;(#,##0.00 DM)")},
        {"currency without symbol", fields(Currency, 0, 0, 0), QByteArray("#,##0")},
        {"percentage", fields(Percentage, 0), QByteArray("0%")},
        {"percentage with places", fields(Percentage, 2), QByteArray("0.00%")},
        {"custom general", custom, QByteArray()},
        {"custom cut to the buffer", longCustom, QByteArray(254, '#')},
        {"date without a row", noDate, std::nullopt},
        {"time", time, QByteArray("mm:ss.0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildFormat(c.fields), c.format) << c.what;
}

// Every date, time and currency format the page builds reads back as what builds it again: the
// same row, or the first row of the tables with the same format (dates before times).
TEST(OutputFormatParse, EveryBuiltDateTimeAndCurrencyFormatReadsBack)
{
    // Rows from 0 up give a format, so the optional is dereferenced unchecked. Expecting the same
    // row back also requires the date formats to differ from one another, since the parser can
    // return just one row for a text.
    for (int row = 0; row < kDateFormatCount; ++row) {
        FormatFields f = fields(Date);
        f.dateType = row;
        const FormatFields back = parseFormat(*buildFormat(f), fields(General));
        EXPECT_EQ(back.category, Date) << row;
        EXPECT_EQ(back.dateType, row);
    }
    // A text found in both tables reads as Date. For rows from 6 the row number then belongs to
    // the date table, so the check compares the format texts and not the numbers.
    for (int row = 0; row < kTimeFormatCount; ++row) {
        FormatFields f = fields(Time);
        f.timeType = row;
        const QByteArray format = *buildFormat(f);
        const FormatFields back = parseFormat(format, fields(General));
        // The last two rows are date formats too.
        const bool alsoDate = row >= 6;
        // The category is checked first, since the next check picks the table by it: an index from
        // one table means nothing in the other.
        EXPECT_EQ(back.category, alsoDate ? Date : Time) << row;
        EXPECT_EQ(alsoDate ? QByteArray(kDateFormats[back.dateType].format) : QByteArray(kTimeFormats[back.timeType].format),
                  format);
        if (!alsoDate) {
            EXPECT_EQ(back.timeType, row);
        }
    }
    // Row 0 is left out because it has no symbol: it builds a plain "#,##0", which carries nothing
    // that marks it as currency.
    for (int row = 1; row < kCurrencySymbolCount; ++row)
        for (int d = 0; d <= 3; ++d)
            for (int n = 0; n <= 1; ++n) {
                const QByteArray format = *buildFormat(fields(Currency, d, n, row));
                SCOPED_TRACE(format.toStdString());
                // The start fields are wrong on purpose, with 9 places, the opposite negative
                // style and symbol 0. A field the parser failed to set would show up in the checks
                // below.
                const FormatFields back = parseFormat(format, fields(General, 9, 1 - n, 0));
                // Several rows can share a symbol and its side, and the parser returns the first
                // of them. Row 3 builds "$#,##0.0", for example, yet "$" reads back as row 1. The
                // search needs no bound, because it ends at the row itself at the latest.
                int first = 1;
                while (kCurrencySymbols[first].after != kCurrencySymbols[row].after
                       || qstrcmp(kCurrencySymbols[first].symbol, kCurrencySymbols[row].symbol) != 0)
                    ++first;
                EXPECT_EQ(back.category, Currency);
                EXPECT_EQ(back.symbol, first);
                EXPECT_EQ(back.decimals, d);
                EXPECT_EQ(back.negative, n);
            }
}

// --- the page ----------------------------------------------------------------------------------

constexpr CLSID kOutputFormatClass = makeGuid(0x3056FD59, 0x435C, 0x4528, 0x88, 0x12, 0x9C, 0xD9, 0x9F, 0xE1, 0xC4, 0x67);
// The id is arbitrary. Control hands it out in GetIDsOfNames and accepts no other in Invoke, so
// the page has to look the name up first.
constexpr DISPID kFormatId = 42;

// The container's formatting service: records what it was asked and answers "<value>|<format>".
class Formatter final : public IOleClientSite, public IVBFormat {
public:
    // Both bases derive from IUnknown, so the cast has to name one of them. IUnknown goes through
    // IOleClientSite each time, because COM compares objects by that pointer.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *ppv = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IVBFormat)
            *ppv = static_cast<IVBFormat*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // The count never deletes anything: the object lives on the test's stack. It starts at 1 for
    // the test itself, so what exceeds 1 is held by others.
    ULONG Release() override { return --refs; }
    // Each call answers with the same bytes whatever the value and format, and records both for
    // the test to compare later. The expectations on the arguments note a failure but let the call
    // go on.
    HRESULT Format(VARIANT* data, BSTR format, void* buffer, USHORT bufferBytes, LONG lcid, SHORT firstDay,
                   USHORT firstWeek, USHORT* resultBytes) override
    {
        values.push_back(*data);
        formats << bstrToQString(format);
        EXPECT_EQ(bufferBytes, 512);
        EXPECT_EQ(lcid, 0x0800);
        EXPECT_EQ(firstDay, 1);
        EXPECT_EQ(firstWeek, 1);
        QByteArray text = "sample \xA3";
        // The text is 8 bytes long; 9 are copied, to include the terminator that QByteArray keeps
        // behind its data. The reported size leaves the terminator out.
        std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
        *resultBytes = USHORT(text.size());
        return S_OK;
    }
    // Tests read this directly to see whether the page holds or has given back its reference.
    ULONG refs = 1;
    std::vector<Variant> values;
    QStringList formats;
};

// A selected control: IDispatch with the member "OutputFormat" (unless it has none), and an
// embedded object's client site when it is given one.
class Control final : public IDispatch, public IOleObject {
public:
    // The default is a control with the member and no site. Passing false for the last argument
    // makes an object on which the name lookup fails.
    explicit Control(QString f, IOleClientSite* s = nullptr, bool member = true)
        : format(std::move(f))
        , site(s)
        , hasMember(member)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // IOleObject is offered only while there is a site. Without one the query fails, and the
        // page has no way from the control to a formatting service.
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            *ppv = static_cast<IDispatch*>(this);
        else if (riid == IID_IOleObject && site)
            *ppv = static_cast<IOleObject*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, since the fixture's vector owns the controls.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        EXPECT_EQ(lcid, 0x0800);
        // compare() returns 0 for a match, so a nonzero result is the failure. Case is ignored, as
        // is usual for Automation names, and just one name per call is accepted.
        if (!hasMember || count != 1 || QString::fromUtf16(names[0]).compare(QStringLiteral("OutputFormat"), Qt::CaseInsensitive))
            return DISP_E_UNKNOWNNAME;
        *ids = kFormatId;
        return S_OK;
    }
    // A call with the property-put flag writes the format; a call with any other flags is answered
    // as a read.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != kFormatId)
            return DISP_E_MEMBERNOTFOUND;
        if (flags & DISPATCH_PROPERTYPUT) {
            EXPECT_EQ(flags, DISPATCH_METHOD | DISPATCH_PROPERTYPUT);
            // An Automation property put passes its value as a single argument named
            // DISPID_PROPERTYPUT. Anything else, or a value that is not a string, is refused and
            // leaves the format unchanged.
            if (params->cArgs != 1 || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT
                || params->rgvarg[0].vt != VT_BSTR)
                return DISP_E_BADPARAMCOUNT;
            format = bstrToQString(params->rgvarg[0].bstrVal);
            // Counting the writes tells a page that put the same text back from one that wrote
            // nothing, which the format alone could not show.
            ++writes;
            return S_OK;
        }
        if (!result)
            return E_INVALIDARG;
        result->vt = VT_BSTR;
        // A new string is made for each read, and the caller has to free it.
        result->bstrVal = bstrFromQString(format);
        return S_OK;
    }
    HRESULT SetClientSite(IOleClientSite* s) override
    {
        site = s;
        return S_OK;
    }
    // The site goes out with a reference added for the caller, following the COM rule for returned
    // interfaces.
    HRESULT GetClientSite(IOleClientSite** out) override
    {
        *out = site;
        if (site)
            site->AddRef();
        return site ? S_OK : E_FAIL;
    }
    QString format;
    IOleClientSite* site;
    bool hasMember;
    ULONG refs = 1;
    int writes = 0;
};

// Each test gets a fresh page and a host widget to activate it in. SetUp does not activate the
// page: tests call show() for that, or use the page without it.
class OutputFormatPage : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        page = pagefakes::makePage(kOutputFormatClass, &site);
        // A fatal failure here keeps GoogleTest from running the test body, so tests may use the
        // page without checking it.
        ASSERT_NE(page, nullptr);
        host = std::make_unique<QWidget>();
        host->resize(440, 300);
    }
    void TearDown() override
    {
        // The page goes before the host it may have been activated in, and both go before the
        // server's own teardown. One test drops the page itself, so this call must also cope with
        // a page already dropped.
        pagefakes::dropPage(page);
        host.reset();
        ServerTest::TearDown();
    }
    // The casts are unchecked and hold only because the page was made from kOutputFormatClass.
    // They go down in two steps, from the interface to the page base and then to the concrete
    // page.
    COutputFormat* base() const { return static_cast<COutputFormat*>(static_cast<CPropertyPage*>(page)); }
    template <class W>
    W* control(int id) const
    {
        // A missing control or one of another class gives null here. The expectation reports its
        // id but does not end the test.
        auto* w = qobject_cast<W*>(base()->item(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // The objects are set before the page is activated, so it has a format to load when it
    // appears. A failed ASSERT leaves this helper only, and the calling test goes on.
    void show(std::vector<IUnknown*> objects)
    {
        ASSERT_EQ(page->SetObjects(ULONG(objects.size()), objects.data()), S_OK);
        const com::RECT r{0, 0, 430, 290};
        ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
    }
    // Setting the row emits the list's change signal, so the page reacts as it does to a click.
    // Choosing the row that is already current emits nothing.
    void choose(int list, int row) { control<QListWidget>(list)->setCurrentRow(row); }
    // Each byte becomes the character of the same number. A symbol such as the byte \x80 therefore
    // does not appear as "€" here, though it does in the text written to the control.
    QString format() const { return QString::fromLatin1(base()->currentFormat()); }
    // The controls a person sees now, by id.
    QList<int> visibleControls() const
    {
        // isHidden() looks at the control's own flag and not at whether it is on the screen, so
        // this works although the host is never shown. The ids are collected in rising order,
        // which lets tests compare whole lists.
        QList<int> ids;
        for (int id : {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014})
            if (base()->item(id) && !base()->item(id)->isHidden())
                ids << id;
        return ids;
    }

    // A control that outlives the page's hold on it.
    template <class... Args>
    Control& make(Args&&... args)
    {
        // The vector may move its pointers when it grows, but the controls stay where they are, so
        // references handed out earlier remain valid.
        controls.push_back(std::make_unique<Control>(std::forward<Args>(args)...));
        return *controls.back();
    }

    std::vector<std::unique_ptr<Control>> controls;
    IPropertyPage2* page = nullptr;
    pagefakes::Site site;
    std::unique_ptr<QWidget> host;
};

TEST_F(OutputFormatPage, ListsComeFromTheStringsAndAFormatLoadsIntoTheControls)
{
    Control& field = make(QStringLiteral("#,##0.00;(#,##0.00)"));
    show({static_cast<IDispatch*>(&field)});
    // A missing list gives an empty result, so the comparison fails instead of the test crashing.
    auto texts = [&](int id) {
        QStringList out;
        auto* list = qobject_cast<QListWidget*>(base()->item(id));
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    EXPECT_EQ(texts(1001).join(QLatin1Char('|')), QStringLiteral("General|Number|Currency|Date|Time|Percentage|Custom"));
    EXPECT_EQ(texts(1007).join(QLatin1Char('|')), QStringLiteral("-1,234.00|(1,234.00)"));
    EXPECT_EQ(texts(1014).size(), 26);
    auto* symbols = control<QComboBox>(1009);
    ASSERT_EQ(symbols->count(), 55);
    EXPECT_EQ(symbols->itemText(2), QStringLiteral("£ (United Kingdom)"));
    // The combo box shows the symbol's bytes through the code page: row 12 is \xEB\xE2 in the
    // parse cases, and row 54 is \x80.
    EXPECT_EQ(symbols->itemText(12), QStringLiteral("ëâ (Bulgaria)"));
    EXPECT_EQ(symbols->itemText(54), QStringLiteral("€ (Euro)"));

    // A category's value is also its row in list 1001, which is why tests pass categories straight
    // to choose().
    EXPECT_EQ(control<QListWidget>(1001)->currentRow(), int(Number));
    EXPECT_TRUE(control<QCheckBox>(1006)->isChecked());
    EXPECT_EQ(control<QLineEdit>(1003)->text(), QStringLiteral("2"));
    EXPECT_EQ(control<QLineEdit>(1003)->maxLength(), 2);
    EXPECT_EQ(control<QListWidget>(1007)->currentRow(), 1);
    EXPECT_EQ(visibleControls(), QList<int>({1003, 1004, 1005, 1006, 1007, 1008}));
    EXPECT_EQ(format(), QStringLiteral("#,##0.00;(#,##0.00)"));

    // The categories show their own controls; Date fills the type list from the date strings.
    choose(1001, Date);
    // Date and Time share list 1011 for their types, and the page refills it when the category
    // changes.
    EXPECT_EQ(visibleControls(), QList<int>({1011, 1012}));
    EXPECT_EQ(texts(1011).size(), kDateFormatCount);
    EXPECT_EQ(texts(1011).front(), QStringLiteral("4/5"));
    choose(1011, 14);
    EXPECT_EQ(format(), QStringLiteral("mmmm d, yyyy"));
    choose(1001, Time);
    EXPECT_EQ(texts(1011).size(), kTimeFormatCount);
    // The row kept for Time is separate from the one for Date, so the 14 chosen just before does
    // not carry over.
    EXPECT_EQ(control<QListWidget>(1011)->currentRow(), 0) << "the stored time type";
    EXPECT_EQ(format(), QStringLiteral("h:mm"));
    choose(1001, Currency);
    // Compared with Number, the check box 1006 is gone, since currency formats group in any case,
    // and 1009 and 1010 are added.
    EXPECT_EQ(visibleControls(), QList<int>({1003, 1004, 1005, 1007, 1008, 1009, 1010}));
    choose(1001, Custom);
    EXPECT_EQ(visibleControls(), QList<int>({1012, 1013, 1014}));
    choose(1001, General);
    EXPECT_EQ(visibleControls(), QList<int>({1002}));
    EXPECT_EQ(format(), QString());

    // The moved controls lie inside the page, none over another one shown with it.
    const QRect page(QPoint(0, 0), base()->hWnd()->size());
    // The loop counts from the first row of the category list to the last, and so depends on
    // General and Custom standing at its two ends.
    for (int category = General; category <= Custom; ++category) {
        choose(1001, category);
        const QList<int> shown = visibleControls();
        for (int a : shown) {
            const QRect ra = base()->item(a)->geometry();
            EXPECT_TRUE(page.contains(ra)) << a << " in category " << category;
            for (int b : shown)
                // The arrows stand against their edit; the symbol label's box reaches a pixel or two
                // into the symbol list below its text, as laid out.
                if (a < b && a != 1004 && b != 1004 && !(a == 1009 && b == 1010)) {
                    EXPECT_FALSE(ra.intersects(base()->item(b)->geometry())) << a << " and " << b;
                }
        }
    }
}

TEST_F(OutputFormatPage, DirtyOnceTheDialogStandsCleanAfterSetObjects)
{
    PROPPAGEINFO info;
    // No object has been set and nothing was edited; asking for the page's information is enough
    // to leave it dirty.
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    // The strings in the structure belong to the caller, who frees them with the COM task
    // allocator. CoTaskMemFree accepts null for one that was not filled.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    EXPECT_EQ(page->IsPageDirty(), S_OK) << "the first rebuild runs outside loading";
    Control& field = make(QStringLiteral("0%"));
    IUnknown* objects[] = {static_cast<IDispatch*>(&field)};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    // Loading fills the same controls that an edit changes, but it has to end clean, or Apply
    // would write formats nobody touched.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

// In the property frame the page tells it is dirty while its dialog is made, so Apply is offered
// from the start; Apply leaves the page clean and the control's format as it was.
TEST_F(OutputFormatPage, TheFrameOffersApplyAsSoonAsThePageStands)
{
    // The frame is given the page's class id and not the page, so the class has to be registered
    // before the frame can create it.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    Control& field = make(QStringLiteral("0.00"));
    IUnknown* objects[] = {static_cast<IDispatch*>(&field)};
    // The checks run inside the handler, which is called only if a dialog opens. This flag keeps
    // the test from passing when none does.
    bool shown = false;
    ui.onModal([&](QDialog& dialog) {
        auto* frame = qobject_cast<PropertyFrame*>(&dialog);
        // GoogleTest's ASSERT macros need a function without a result, so the handler uses EXPECT
        // and then returns by itself.
        EXPECT_NE(frame, nullptr);
        if (!frame || frame->pageCount() != 1)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_TRUE(frame->applyButton()->isEnabled());
        EXPECT_EQ(frame->page(0)->IsPageDirty(), S_OK);
        frame->applyButton()->click();
        EXPECT_EQ(field.format, QStringLiteral("0.00"));
        EXPECT_EQ(frame->page(0)->IsPageDirty(), S_FALSE);
        return int(QDialog::Rejected);
    });
    // The call succeeds even though the handler rejects the dialog: closing the frame without OK
    // is not an error.
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Format", 1, objects, 1, &kOutputFormatClass, 0, 0, nullptr), S_OK);
    EXPECT_TRUE(shown);
}

// Four clicks up from 28 would give 32, and three down from 1 would give -2, so both ends of the
// range are overrun.
TEST_F(OutputFormatPage, ArrowsStopAtThirtyAndZero)
{
    Control& field = make(QStringLiteral("0.") + QString(28, QLatin1Char('0')) + QStringLiteral("%"));
    show({static_cast<IDispatch*>(&field)});
    ASSERT_EQ(base()->fields().category, Percentage);
    ASSERT_EQ(base()->fields().decimals, 28);
    auto* arrows = control<FUpDown>(1004);
    auto* edit = control<QLineEdit>(1003);
    for (int i = 0; i < 4; ++i)
        arrows->upArrow()->click();
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    EXPECT_EQ(format(), QStringLiteral("0.") + QString(30, QLatin1Char('0')) + QStringLiteral("%"));
    edit->setText(QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        arrows->downArrow()->click();
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    // With no places left the decimal point goes too, leaving "0%".
    EXPECT_EQ(format(), QStringLiteral("0%"));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
}

TEST_F(OutputFormatPage, CurrencyAlwaysGroupsThousands)
{
    Control& field = make(QStringLiteral("0.00"));
    show({static_cast<IDispatch*>(&field)});
    ASSERT_FALSE(control<QCheckBox>(1006)->isChecked());
    choose(1001, Currency);
    EXPECT_TRUE(format().startsWith(QStringLiteral("#,##0"))) << format().toStdString();
    auto* symbols = control<QComboBox>(1009);
    for (int row : {1, 15, 54}) {
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the test emits it. The index is set first so that the page reads the new row.
        symbols->setCurrentIndex(row);
        emit symbols->activated(row);
        EXPECT_TRUE(format().contains(QStringLiteral("#,##0.00"))) << format().toStdString();
    }
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(field.format, QStringLiteral("€#,##0.00")) << "the symbol's byte through the code page";
}

TEST_F(OutputFormatPage, MixedFormatsLoadAsGeneralAndAnUntouchedPageWritesNothing)
{
    Control& first = make(QStringLiteral("0.00"));
    Control& second = make(QStringLiteral("#,##0"));
    Control& unrelated = make(QStringLiteral("x"), nullptr, false);
    // The page showed another control's format before.
    show({static_cast<IDispatch*>(&first)});
    ASSERT_EQ(base()->fields().category, Number);
    // The object without the member stands between the other two, so the page has to pass over it
    // both when it compares formats and when it writes them.
    IUnknown* both[] = {static_cast<IDispatch*>(&first), static_cast<IDispatch*>(&unrelated), static_cast<IDispatch*>(&second)};
    ASSERT_EQ(page->SetObjects(3, both), S_OK);
    EXPECT_EQ(control<QListWidget>(1001)->currentRow(), int(General));
    EXPECT_EQ(format(), QString());

    // OK without an edit leaves every control as it was.
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(first.format, QStringLiteral("0.00"));
    EXPECT_EQ(second.format, QStringLiteral("#,##0"));
    EXPECT_EQ(first.writes + second.writes, 0);

    // An edit is written to every control that has the member.
    choose(1001, Percentage);
    ASSERT_EQ(page->Apply(), S_OK);
    // Both controls get the one format on the page, although one had two places before and the
    // other none.
    EXPECT_EQ(first.format, QStringLiteral("0.00%"));
    EXPECT_EQ(second.format, QStringLiteral("0.00%"));
    EXPECT_EQ(unrelated.writes, 0);
    EXPECT_EQ(unrelated.format, QStringLiteral("x"));
}

TEST_F(OutputFormatPage, AFormatThePageCannotReadStaysAsItStandsUnlessEdited)
{
    const QString odd = QStringLiteral("0.00 \u20AC \u4E2D"); // a character the code page lacks
    Control& field = make(odd);
    show({static_cast<IDispatch*>(&field)});
    EXPECT_EQ(control<QListWidget>(1001)->currentRow(), int(Custom));
    EXPECT_EQ(control<QLineEdit>(1013)->text(), QStringLiteral("0.00 \u20AC ?"));
    ASSERT_EQ(page->Apply(), S_OK);
    // Writing the edit's text back would have replaced the last character with "?", so the page
    // must write only after an edit.
    EXPECT_EQ(field.format, odd);
    EXPECT_EQ(field.writes, 0);

    // Choosing a row of the custom list takes its text; the row "General" is the empty format.
    choose(1014, 2);
    EXPECT_EQ(control<QLineEdit>(1013)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(format(), QStringLiteral("0.00"));
    choose(1014, 0);
    EXPECT_EQ(control<QLineEdit>(1013)->text(), QStringLiteral("General"));
    EXPECT_EQ(format(), QString());
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(field.format, QString());
    // Two rows were chosen, but Apply writes once, with the final state.
    EXPECT_EQ(field.writes, 1);

    // After Apply the page loads the format it wrote without reading it anew.
    IUnknown* objects[] = {static_cast<IDispatch*>(&field)};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    // Read anew, the empty format would load as General. Custom with its first row proves that the
    // page kept the fields it had applied.
    EXPECT_EQ(control<QListWidget>(1001)->currentRow(), int(Custom));
    EXPECT_EQ(control<QListWidget>(1014)->currentRow(), 0);
}

TEST_F(OutputFormatPage, TheContainersFormatterShowsTheSampleOfEachCategory)
{
    Formatter formatter;
    Control& field = make(QStringLiteral("#,##0"), &formatter);
    show({static_cast<IDispatch*>(&field)});
    EXPECT_EQ(control<QLabel>(1057)->text(), QStringLiteral("sample £"));
    // Loading the control has already asked for a sample. The records are cleared so that they
    // hold the choices below and nothing else.
    formatter.values.clear();
    formatter.formats.clear();
    // The page stands on Number after loading, so Number comes last and each choice changes the
    // row. Starting with it would emit no signal and leave one call short.
    const struct {
        int category;
        VARTYPE vt;
    } cases[] = {{Currency, VT_I4}, {Date, VT_DATE}, {Time, VT_DATE}, {Percentage, VT_I4}, {General, VT_I4}, {Number, VT_I4}};
    for (const auto& c : cases)
        choose(1001, c.category);
    ASSERT_EQ(formatter.values.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Variant& v = formatter.values[i];
        EXPECT_EQ(v.vt, cases[i].vt) << i;
        if (v.vt == VT_I4)
            EXPECT_EQ(v.lVal, cases[i].category == Number || cases[i].category == Currency ? 12345 : 100) << i;
        else
            EXPECT_DOUBLE_EQ(v.date, 35890.0 + 14.5 / 24.0) << "4/5/1998 14:30";
    }
    // General asks with the empty format, which leaves nothing between the two bars.
    EXPECT_EQ(formatter.formats.join(QLatin1Char('|')), QStringLiteral("#,##0|m/d|h:mm|0%||#,##0"));
    // The page keeps one reference on the service until it goes.
    EXPECT_EQ(formatter.refs, 2u);
    // The formatter is a local and is gone before TearDown runs, so the page has to release it
    // here, while it still exists.
    pagefakes::dropPage(page);
    EXPECT_EQ(formatter.refs, 1u);
}

TEST_F(OutputFormatPage, WithoutAFormatterTheSampleKeepsItsTemplateText)
{
    Control& field = make(QStringLiteral("0.00"));
    show({static_cast<IDispatch*>(&field)});
    choose(1001, Currency);
    // The control has no site to lead to a service, so choosing another category leaves the label
    // as it was.
    EXPECT_EQ(control<QLabel>(1057)->text(), QStringLiteral("$100"));
}

} // namespace

} // namespace sarvik2
