/*
 * Translates between a number format string and the choices a user makes: category, decimals,
 * separator, symbol, date or time row, or free text. Loading reads the string from the selected
 * objects, parses it into m_fields and shows those in the controls. Each edit runs the other way:
 * rebuild reads the controls into m_fields, builds m_current from them and renders a sample
 * through the container's formatter. Applying writes m_current to every selected object that has
 * the property, but only after a user edit. List rows serve directly as table indexes and category
 * values, so tables and list texts must keep the same order.
 */
#include "designer/pages/OutputFormat.h"

#include "designer/framework/DialogTemplate.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/UpDown.h"
#include "designer/framework/Utilities.h"
#include "designer/pages/DesignerSettings.h"
#include "platform/com/Interfaces.h"
#include "platform/com/PropertyBrowsing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sarvik2 {

// The row number is what FormatFields::dateType stores and what the type list selects. Parsing
// compares the format column exactly and takes the first match, so a repeated format would make
// its later row unreachable.
const DateTimeFormat kDateFormats[kDateFormatCount] = {
    {"4/5", "m/d"},
    {"4/5/98", "m/d/yy"},
    {"4/5/1998", "m/d/yyyy"},
    {"04/05/98", "mm/dd/yy"},
    {"04/05/1998", "mm/dd/yyyy"},
    {"5-Apr", "d-mmm"},
    {"5-Apr-98", "d-mmm-yy"},
    {"5-Apr-1998", "d-mmm-yyyy"},
    {"05-Apr-98", "dd-mmm-yy"},
    {"05-Apr-1998", "dd-mmm-yyyy"},
    {"Apr-98", "mmm-yy"},
    {"Apr-1998", "mmm-yyyy"},
    {"April-98", "mmmm-yy"},
    {"April-1998", "mmmm-yyyy"},
    {"April 5, 1998", "mmmm d, yyyy"},
    {"4/5/98 2:30 PM", "m/d/yy h:mm AM/PM"},
    {"4/5/1998 2:30 PM", "m/d/yyyy h:mm AM/PM"},
    {"4/5/98 14:30", "m/d/yy h:mm"},
    {"4/5/1998 14:30", "m/d/yyyy h:mm"},
};

// The last two formats also stand in the date table, which parsing searches first. A format built
// from time row 6 is therefore read back as date row 15, and row 7 as date row 17.
const DateTimeFormat kTimeFormats[kTimeFormatCount] = {
    {"14:30", "h:mm"},
    {"2:30 PM", "h:mm AM/PM"},
    {"14:30:55", "h:mm:ss"},
    {"2:30:55 PM", "h:mm:ss AM/PM"},
    {"30:55.7", "mm:ss.0"},
    {"39:30:55", "[h]:mm:ss"},
    {"4/5/98 2:30 PM", "m/d/yy h:mm AM/PM"},
    {"4/5/98 14:30", "m/d/yy h:mm"},
};

// Indexed by the row of the symbol box; row 0 means no symbol. A symbol placed in front carries
// its own space where it needs one, while currencyFormat adds the space before a symbol placed
// after. Backslashes belong to the format text and must stay, since parsing compares the symbols
// byte for byte.
const CurrencySymbol kCurrencySymbols[kCurrencySymbolCount] = {
    {"", false},           {"$", false},          {"\xA3", false},    {"$", false},       {"$", false},
    {"$", false},          {"IR\xA3", false},     {"R ", false},      {"J$", false},      {"$", false},
    {"BZ$", false},        {"TT$", false},        {"\xEB\xE2", true}, {"K\xE8", true},    {"kr ", false},
    {"DM", true},          {"\\SFr\\. ", false},  {"\xF6\\S ", false}, {"F", true},       {"\\C\\HF", false},
    {"\xC4\xF1\xF7", true}, {"Pts", true},        {"$", false},       {"Pts", true},      {"\\Q", false},
    {"\\C", false},        {"B", false},          {"R\\D$", false},   {"B\\s", false},    {"\\C$", false},
    {"\\S/", false},       {"$", false},          {"\\S/", false},    {"\\C\\h$", false}, {"\\NU$ ", false},
    {"G", false},          {"B\\s", false},       {"\\C", false},     {"L", false},       {"$\\C", false},
    {"$", false},          {"mk", true},          {"F", true},        {"FB", true},       {"$", true},
    {"\\SFr\\. ", false},  {"F", true},           {"Ft", true},       {"kr.", true},      {"L\\. ", false},
    {"\\SFr\\. ", false},  {"fl ", false},        {"BF", true},       {"kr", false},      {"\x80", false},
};

namespace {

QByteArray decimalsPart(int decimals)
{
    // Without decimals the point goes too: 2 gives ".00", 0 gives nothing.
    return decimals > 0 ? "." + QByteArray(decimals, '0') : QByteArray();
}

// The places a format shows: the '0's right after its decimal point, the first '.' that the
// format's backslash does not escape (a symbol such as "\SFr\. " carries an escaped one).
int decimalsOf(const QByteArray& format)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < format.size() && at < 0; ++i) {
        if (format[i] == '\\')
            ++i;
        else if (format[i] == '.')
            at = i;
    }
    if (at < 0)
        return 0;
    // Counting ends at the first byte that is not '0', so only the first section matters:
    // "0.00;(0.00)" gives 2.
    int count = 0;
    while (at + 1 + count < format.size() && format[at + 1 + count] == '0')
        ++count;
    return count;
}

constexpr unsigned bit(int category)
{
    // The category serves as the shift count, so its values must stay below the width of unsigned.
    return 1u << category;
}

constexpr int kCategoryList = 1001, kGeneralText = 1002, kDecimals = 1003, kArrows = 1004, kSeparator = 1006,
              kNegative = 1007, kSymbol = 1009, kTypes = 1011, kCustomEdit = 1013, kCustomList = 1014,
              kSample = 1057;
constexpr int kKeep = -1;
// Bounds the arrow buttons only; the edit itself is limited by its length of two characters.
constexpr int kMaxDecimals = 30;
constexpr qsizetype kFormatBytes = 254; // the format buffer of 255 bytes with its terminator

// Where each control of the categories lies (system dialog units; kKeep leaves it where the
// template put it) and in which categories it shows.
const struct {
    int id;
    int x, y;
    // A mask of category bits, tested against the current category. Controls absent from this
    // table, such as the category list and the sample, are neither moved nor hidden through it.
    unsigned shownIn;
} kPlacements[] = {
    {1002, 78, 53, bit(General)},
    {1003, kKeep, kKeep, bit(Number) | bit(Currency) | bit(Percentage)},
    {1004, kKeep, kKeep, bit(Number) | bit(Currency) | bit(Percentage)},
    {1005, kKeep, kKeep, bit(Number) | bit(Currency) | bit(Percentage)},
    {1006, kKeep, kKeep, bit(Number)},
    {1008, 78, 73, bit(Number) | bit(Currency)},
    {1007, 78, 82, bit(Number) | bit(Currency)},
    {1009, 78, 57, bit(Currency)},
    {1010, 78, 49, bit(Currency)},
    {1011, 78, 40, bit(Date) | bit(Time)},
    {1012, 78, 32, bit(Date) | bit(Time) | bit(Custom)},
    {1013, 78, 40, bit(Custom)},
    {1014, 78, 52, bit(Custom)},
};

// A position in the system font's dialog units as pixels. The system font measures 8 x 16 where
// the dialog's "MS Sans Serif" 8 measures 6 x 13; taken in that ratio to the dialog font as placed
// here, the moved controls line up with those the template placed.
QPoint systemUnitsToPixels(const QWidget* dialog, int x, int y)
{
    // With base units of 6 x 13 the position (78, 53) becomes (156, 106) pixels.
    const QSize base = dialogBaseUnits(dialog->font());
    return QPoint(int(std::lround(x * base.width() * 8.0 / 6.0 / 4.0)), int(std::lround(y * base.height() * 16.0 / 13.0 / 8.0)));
}

} // namespace

// Parsing recognises a number format by calling this again and comparing, so a change here also
// changes what is read back as Number. For example, 2 decimals with both options gives
// "#,##0.00;(#,##0.00)".
QByteArray numberPattern(int decimals, bool thousands, bool parentheses)
{
    QByteArray text = (thousands ? "#,##0" : "0") + decimalsPart(decimals);
    return parentheses ? text + ";(" + text + ")" : text;
}

// Always groups thousands. Row 15 with 2 decimals gives "#,##0.00 DM"; row 1 with no decimals and
// parentheses gives "$#,##0;($#,##0)".
QByteArray currencyFormat(int decimals, int symbolRow, bool parentheses)
{
    QByteArray text = "#,##0" + decimalsPart(decimals);
    // Row 0 or a row outside the table leaves the bare pattern, which parseFormat then reads back
    // as Number with a separator.
    if (symbolRow > 0 && symbolRow < kCurrencySymbolCount) {
        const CurrencySymbol& s = kCurrencySymbols[symbolRow];
        text = s.after ? text + ' ' + s.symbol : s.symbol + text;
    }
    return parentheses ? text + ";(" + text + ")" : text;
}

// An empty array is a valid result, the General format, whereas nullopt means that no format can
// be built and the caller keeps its current one.
std::optional<QByteArray> buildFormat(const FormatFields& f, const QByteArray& general)
{
    switch (f.category) {
    case General:
        return QByteArray();
    case Number:
        return numberPattern(f.decimals, f.thousands != 0, f.negative == 1);
    case Currency:
        return currencyFormat(f.decimals, f.symbol, f.negative == 1);
    case Date:
        // A list without a selection reports row -1, which must not index the table.
        if (f.dateType < 0 || f.dateType >= kDateFormatCount)
            return std::nullopt;
        return QByteArray(kDateFormats[f.dateType].format);
    case Time:
        if (f.timeType < 0 || f.timeType >= kTimeFormatCount)
            return std::nullopt;
        return QByteArray(kTimeFormats[f.timeType].format);
    case Percentage:
        return "0" + decimalsPart(f.decimals) + "%";
    case Custom: {
        const QByteArray text = f.custom.left(kFormatBytes);
        // Typing the general format's name in any case means the same as choosing General, so both
        // are stored as the empty string.
        return text.compare(general, Qt::CaseInsensitive) == 0 ? QByteArray() : text;
    }
    default:
        return std::nullopt;
    }
}

// Takes the fields by value and overwrites only what the format determines. A percentage, for
// instance, leaves the earlier symbol, separator and negative style in place for when the user
// switches category again.
FormatFields parseFormat(const QByteArray& format, FormatFields f)
{
    if (format.isEmpty()) {
        f.category = General;
        return f;
    }
    for (int row = 0; row < kDateFormatCount; ++row)
        if (format == kDateFormats[row].format) {
            f.category = Date;
            f.dateType = row;
            return f;
        }
    for (int row = 0; row < kTimeFormatCount; ++row)
        if (format == kTimeFormats[row].format) {
            f.category = Time;
            f.timeType = row;
            return f;
        }
    // Counted once and tried in each numeric pattern below. Each attempt rebuilds the whole string
    // and compares it, so a format that only resembles a pattern is not forced into it.
    const int d = decimalsOf(format);
    if (format.endsWith('%') && format == "0" + decimalsPart(d) + "%") {
        f.category = Percentage;
        f.decimals = d;
        return f;
    }
    // These are only guesses that the comparison has to confirm. "0.00;-0.00" has no parentheses,
    // so it is compared with "0.00", fails, matches no currency either and ends as Custom.
    const bool thousands = format.contains(',');
    const bool parentheses = format.contains('(') && format.contains(')') && format.contains(';');
    if (format == numberPattern(d, thousands, parentheses)) {
        f.category = Number;
        f.decimals = d;
        f.thousands = thousands ? 1 : 0;
        f.negative = parentheses ? 1 : 0;
        return f;
    }
    // Starts at 1 because the pattern without a symbol was already matched as Number. Several rows
    // share a symbol and the first one wins: "$#,##0" always gives row 1.
    for (int row = 1; row < kCurrencySymbolCount; ++row)
        if (format.contains(kCurrencySymbols[row].symbol) && format == currencyFormat(d, row, parentheses)) {
            f.category = Currency;
            f.decimals = d;
            f.negative = parentheses ? 1 : 0;
            f.symbol = row;
            return f;
        }
    f.category = Custom;
    f.custom = format;
    return f;
}

// The page ----------------------------------------------------------------------------------------

IUnknown* COutputFormat::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) COutputFormat);
}

COutputFormat::COutputFormat()
    : CPropertyPage(pageClassEntry("ZkOutputFormat"))
{
}

COutputFormat::~COutputFormat()
{
    // The pointer is a plain counted reference taken in load, so it has to be released by hand.
    if (m_formatter)
        m_formatter->Release();
}

void COutputFormat::initialize()
{
    // The control's real type decides how it is filled. The order of the loaded texts matters: the
    // category list's row is the category value, and row 1 of the negative list means parentheses.
    auto fill = [this](int id, UINT first) {
        if (auto* list = qobject_cast<QListWidget*>(item(id)))
            list->addItems(LoadTextRun(first));
        else if (auto* box = qobject_cast<QComboBox*>(item(id)))
            box->addItems(LoadTextRun(first));
    };
    fill(kCategoryList, 1000);
    fill(kNegative, 1050);
    fill(kSymbol, 1101);
    fill(kCustomList, 399);
    if (auto* edit = qobject_cast<QLineEdit*>(item(kDecimals)))
        edit->setMaxLength(2);
    // The arrows' signal is passed on as a notification so that PageDialogProc handles it with the
    // other input. The structure lives on this stack frame, so it must be handled before
    // SendMessage returns. Only the code and the delta are read from it there.
    if (auto* arrows = qobject_cast<FUpDown*>(item(kArrows)))
        QObject::connect(arrows, &FUpDown::deltaPos, hWnd(), [this](int delta) {
            NMUPDOWN n;
            n.hdr.hwndFrom = item(kArrows);
            n.hdr.idFrom = WPARAM(kArrows);
            n.hdr.code = UDN_DELTAPOS;
            n.iDelta = delta;
            SendMessage(WM_NOTIFY, WPARAM(kArrows), LPARAM(&n));
        });
    // Must come before rebuild, which reads the controls back into m_fields; an empty decimals
    // edit, for one, would reset the decimals to 0.
    fieldsToControls();
    moveControls();
    showCategory();
    // Outside loading: the page is dirty as soon as its dialog stands.
    rebuild();
}

void COutputFormat::moveControls()
{
    for (const auto& p : kPlacements)
        if (QWidget* w = item(p.id); w && p.x != kKeep)
            w->move(systemUnitsToPixels(hWnd(), p.x, p.y));
}

// The controls show the fields; none of them tells the page about it.
void COutputFormat::fieldsToControls()
{
    if (auto* list = qobject_cast<QListWidget*>(item(kCategoryList))) {
        // Signals are held back here and below because a change reaching rebuild halfway through
        // would read controls not yet set and overwrite the remaining fields with their old
        // contents.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(m_fields.category);
    }
    if (auto* box = qobject_cast<QCheckBox*>(item(kSeparator))) {
        const QSignalBlocker quiet(box);
        box->setChecked(m_fields.thousands != 0);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(item(kDecimals))) {
        const QSignalBlocker quiet(edit);
        edit->setText(QString::number(m_fields.decimals));
    }
    if (auto* list = qobject_cast<QListWidget*>(item(kNegative))) {
        const QSignalBlocker quiet(list);
        // Any value other than 1 shows the first row, so one row is always selected.
        list->setCurrentRow(m_fields.negative == 1 ? 1 : 0);
    }
    if (auto* box = qobject_cast<QComboBox*>(item(kSymbol))) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(m_fields.symbol);
    }
}

void COutputFormat::showCategory()
{
    for (const auto& p : kPlacements)
        if (QWidget* w = item(p.id))
            w->setVisible(p.shownIn & bit(m_fields.category));
    // Only these two categories use the type list. They share it, so it is refilled on each call.
    if (m_fields.category != Date && m_fields.category != Time)
        return;
    auto* list = qobject_cast<QListWidget*>(item(kTypes));
    if (!list)
        return;
    // Clearing the list changes its current row, which must not reach the page as a choice of the
    // user's.
    const QSignalBlocker quiet(list);
    list->setUpdatesEnabled(false);
    list->clear();
    const bool date = m_fields.category == Date;
    list->addItems(LoadTextRun(date ? 1200 : 1250));
    // Restores the row remembered for this category, since rebuild takes the row from the list and
    // gives up when none is selected.
    list->setCurrentRow(date ? m_fields.dateType : m_fields.timeType);
    list->setUpdatesEnabled(true);
}

// The custom list selects the current format's row (any case), its first row when the format is
// empty, else none.
void COutputFormat::selectCustomRow()
{
    auto* list = qobject_cast<QListWidget*>(item(kCustomList));
    if (!list)
        return;
    const QString format = fromAnsi(m_current.constData(), m_current.size());
    int row = -1;
    for (int i = 0; i < list->count() && row < 0; ++i)
        if (QString::compare(list->item(i)->text(), format, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0 && m_current.isEmpty())
        row = 0;
    // Without this the selection would arrive as a pick from the list and replace the text in the
    // custom edit.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
}

// Everything except the category is taken from the controls here; the category changes only in
// command and parseFormat. The early returns leave m_current, the dirty state and the sample as
// they were.
void COutputFormat::rebuild()
{
    const QByteArray decimals = toAnsi(dialogItemText(hWnd(), kDecimals)).left(19);
    // An empty or non-numeric text yields 0, and a negative number adds no decimals in
    // decimalsPart.
    m_fields.decimals = std::atoi(decimals.constData());
    if (auto* list = qobject_cast<QListWidget*>(item(kNegative)))
        m_fields.negative = list->currentRow() == 1 ? 1 : 0;
    // A box without a selection reports -1, which becomes row 0, no symbol.
    if (auto* box = qobject_cast<QComboBox*>(item(kSymbol)))
        m_fields.symbol = std::max(box->currentIndex(), 0);
    if (auto* box = qobject_cast<QCheckBox*>(item(kSeparator)))
        m_fields.thousands = box->isChecked() ? 1 : 0;
    if (m_fields.category == Date || m_fields.category == Time) {
        auto* list = qobject_cast<QListWidget*>(item(kTypes));
        const int row = list ? list->currentRow() : -1;
        if (row < 0)
            return;
        (m_fields.category == Date ? m_fields.dateType : m_fields.timeType) = row;
    }
    m_fields.custom = toAnsi(dialogItemText(hWnd(), kCustomEdit)).left(kFormatBytes);
    QByteArray general;
    // The custom list is filled from the same number, 399, so the general format's text is
    // compared with the very resource that list starts from.
    LoadAnsiString(399, 255, &general);
    const std::optional<QByteArray> built = buildFormat(m_fields, general);
    if (!built)
        return;
    m_current = built->left(kFormatBytes);
    // load also ends in a rebuild, but under m_loading, so showing an object's format does not
    // mark the page dirty.
    if (m_loading == 0)
        SetDirty();
    sample();
}

void COutputFormat::sample()
{
    // The formatter comes from the container during load; until one is found the sample text stays
    // untouched.
    if (!m_formatter)
        return;
    Variant value;
    // The sample value suits the category: 12345 is large enough to show a thousands separator,
    // and the date carries an afternoon time so that AM/PM formats differ from 24-hour ones.
    if (m_fields.category == Number || m_fields.category == Currency) {
        value = Variant::fromI4(12345);
    } else if (m_fields.category == Date || m_fields.category == Time) {
        const Variant text = Variant::fromText(QStringLiteral("4/5/1998 14:30"));
        VariantChangeType(&value, &text, VARIANT_NOVALUEPROP, VT_DATE);
    } else {
        value = Variant::fromI4(100);
    }
    char buffer[512] = {};
    USHORT length = 0;
    BStr format(fromAnsi(m_current.constData(), m_current.size()));
    if (SUCCEEDED(m_formatter->Format(&value, format.get(), buffer, USHORT(sizeof buffer), LOCALE_SYSTEM_DEFAULT, 1, 1,
                                      &length))) {
        // Guarantees that strlen stops inside the buffer even if the formatter filled it
        // completely.
        buffer[sizeof buffer - 1] = '\0';
        // The shorter of the two lengths counts: a reported 5 with 8 bytes before the terminator
        // shows 5. A reported 0 is ignored and the terminator alone decides.
        const qsizetype bytes = qsizetype(std::min<size_t>(std::strlen(buffer), length ? length : sizeof buffer));
        setDialogItemText(hWnd(), kSample, fromAnsi(buffer, bytes));
    }
}

namespace {

// The object's "OutputFormat" member; false when it has none.
bool outputFormatMember(IUnknown* object, ComPtr<IDispatch>& dispatch, DISPID* id)
{
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return false;
    // A local array and not a literal, because GetIDsOfNames takes pointers to non-const
    // characters.
    OLECHAR name[] = u"OutputFormat";
    LPOLESTR names[] = {name};
    return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, id));
}

// The formatting service of the container the object sits in; null when it offers none.
IVBFormat* containerFormatter(IUnknown* object)
{
    ComPtr<IOleObject> embedded;
    if (FAILED(object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&embedded))) || !embedded)
        return nullptr;
    // GetClientSite hands over a counted reference, released below once the formatter has been
    // asked for. The formatter holds its own reference, which passes to the caller.
    IOleClientSite* site = nullptr;
    if (FAILED(embedded->GetClientSite(&site)) || !site)
        return nullptr;
    IVBFormat* formatter = nullptr;
    if (FAILED(site->QueryInterface(IID_IVBFormat, reinterpret_cast<void**>(&formatter))))
        formatter = nullptr;
    site->Release();
    return formatter;
}

} // namespace

void COutputFormat::load()
{
    ++m_loading;
    m_edited = false;
    QString candidate;
    bool first = true;
    int position = 0;
    for (IUnknown* object = FirstObject(&position); object; object = NextObject(&position)) {
        ComPtr<IDispatch> dispatch;
        DISPID id = 0;
        BSTR text = nullptr;
        // Objects without the property, or whose value cannot be read as text, are skipped and do
        // not count as disagreeing.
        if (!outputFormatMember(object, dispatch, &id) || !GetDispatchProperty(dispatch.get(), id, VT_BSTR, &text))
            continue;
        const QString value = bstrToQString(text);
        // The string returned by the property belongs to the caller and is freed once copied.
        SysFreeString(text);
        // A flag is needed because an empty format is a real value: an empty first object followed
        // by "0%" must count as a disagreement.
        if (first) {
            candidate = value;
            first = false;
            // Fetched from the first object that has the property and kept for later loads; a
            // failed attempt is repeated on the next load.
            if (!m_formatter)
                m_formatter = containerFormatter(object);
        } else if (value != candidate) {
            // Controls that disagree show no format.
            candidate.clear();
            break;
        }
    }
    // Saved before m_current is overwritten, because the test below needs the format the controls
    // were showing.
    const QByteArray previous = m_current;
    m_current = toAnsi(candidate).left(kFormatBytes);
    // The controls already show the format just applied; anything else is read back into them.
    if (m_current != m_lastApplied || m_current != previous) {
        // Parsing can lose the exact choice, which is why it is skipped right after an apply. If
        // symbol row 3 was applied as "$#,##0", parsing would move the box to row 1; skipping it
        // keeps row 3.
        m_fields = parseFormat(m_current, m_fields);
        fieldsToControls();
        if (m_fields.category == Custom) {
            if (auto* edit = qobject_cast<QLineEdit*>(item(kCustomEdit))) {
                const QSignalBlocker quiet(edit);
                edit->setText(fromAnsi(m_current.constData(), m_current.size()));
            }
            selectCustomRow();
        }
    }
    // Has to precede rebuild, because it fills the type list whose row rebuild reads for dates and
    // times.
    showCategory();
    rebuild();
    --m_loading;
}

void COutputFormat::apply()
{
    // A page the person left as it was loaded writes nothing: a selection whose formats differ
    // keeps them.
    if (!m_edited)
        return;
    // Remembered for the next load, which compares the object's format with it to decide whether
    // the controls need refreshing.
    m_lastApplied = m_current;
    // The list of argument types, ended by 0: one byte string, matching the pointer passed below.
    static const BYTE args[] = {VTS_ANSI, 0};
    int position = 0;
    for (IUnknown* object = FirstObject(&position); object; object = NextObject(&position)) {
        ComPtr<IDispatch> dispatch;
        DISPID id = 0;
        if (outputFormatMember(object, dispatch, &id))
            InvokeDispatchMember(dispatch.get(), id, DISPATCH_METHOD | DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, args,
                                 m_current.constData());
    }
}

void COutputFormat::arrows(int delta)
{
    // A positive delta lowers the number: 2 decimals with a delta of -1 become 3, and 0 with a
    // delta of 1 stays 0.
    m_fields.decimals = std::clamp(m_fields.decimals - delta, 0, kMaxDecimals);
    // The edit's change rebuilds the format.
    setDialogItemText(hWnd(), kDecimals, QString::number(m_fields.decimals));
}

// Returns true only for a notification that counts as a change of the page's contents;
// PageDialogProc uses that to set m_edited, and with it whether apply writes anything.
bool COutputFormat::command(int id, unsigned code)
{
    switch (id) {
    case kCategoryList:
        if (code != LBN_SELCHANGE)
            return false;
        if (auto* list = qobject_cast<QListWidget*>(item(kCategoryList)); list && list->currentRow() >= 0)
            m_fields.category = list->currentRow();
        showCategory();
        // Seeds the custom edit with the format in force before the switch, so going from
        // Percentage to Custom starts from, say, "0.00%". This must precede rebuild, which reads
        // the edit, and the blocked signal avoids an extra rebuild.
        if (auto* edit = qobject_cast<QLineEdit*>(item(kCustomEdit))) {
            const QSignalBlocker quiet(edit);
            edit->setText(fromAnsi(m_current.constData(), m_current.size()));
        }
        selectCustomRow();
        rebuild();
        return true;
    case kDecimals:
    case kCustomEdit:
        if (code != EN_CHANGE)
            return false;
        rebuild();
        return true;
    case kSeparator:
        rebuild();
        return true;
    case kNegative:
    case kSymbol:
    case kTypes:
        // List boxes and combo boxes use the same code for a changed selection, so one test covers
        // all three controls.
        if (code != 1) // the selection changed
            return false;
        rebuild();
        return true;
    case kCustomList:
        if (code != LBN_SELCHANGE)
            return false;
        if (auto* list = qobject_cast<QListWidget*>(item(kCustomList)); list && list->currentItem()) {
            m_current = toAnsi(list->currentItem()->text()).left(kFormatBytes);
            // The edit is filled silently and then read by the rebuild below, so picking a row
            // rebuilds the format once.
            const QSignalBlocker quiet(item(kCustomEdit));
            setDialogItemText(hWnd(), kCustomEdit, list->currentItem()->text());
        }
        rebuild();
        return true;
    default:
        return false;
    }
}

LRESULT COutputFormat::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Filling the controls can send notifications back through this procedure; the flag makes
        // WM_NOTIFY and WM_COMMAND ignore them until the dialog is set up.
        m_initializing = true;
        initialize();
        m_initializing = false;
        return 0;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!m_initializing && wParam == WPARAM(kArrows) && n && n->hdr.code == UDN_DELTAPOS) {
            // The |= can set the flag but never clear it; only load does that. Notifications
            // arriving during a load do not count as edits.
            m_edited |= m_loading == 0;
            arrows(n->iDelta);
        }
        return 0;
    }
    case WM_COMMAND:
        // What the page sets up itself is no change of the person's.
        if (!m_initializing && command(int(wParam & 0xFFFF), unsigned(wParam >> 16)))
            m_edited |= m_loading == 0;
        return 0;
    case PPM_LOAD:
        load();
        return 1;
    case PPM_APPLY:
        apply();
        return 1;
    default:
        return 0;
    }
}

} // namespace sarvik2
