#pragma once

#include "designer/pages/PropertyPage.h"

#include <QByteArray>

#include <optional>

// The output format page: the display format of the selected controls' "OutputFormat" text, in
// the syntax of the container's formatting service ("#,##0.00", "m/d/yy", "0%"). The person picks
// a category and its options; the page builds the format from them, shows a sample when the
// container formats one, and writes the format to every selected control. Loading parses the
// controls' format back into category and options.
//
// Formats are ANSI (windows-1252) bytes, as the currency symbols are; the controls see them as
// text through the code page.
namespace sarvik2 {

enum FormatCategory : int { General, Number, Currency, Date, Time, Percentage, Custom };

// The page's fields: what a format is built from and parsed into.
struct FormatFields {
    int category = General;
    int decimals = 2;
    int negative = 0;  // 1: negative numbers in parentheses
    int symbol = 0;    // row of the currency symbols, 0 = none
    int dateType = 0;  // row of the date formats
    int timeType = 0;  // row of the time formats
    int thousands = 1; // 1: the thousands separator
    QByteArray custom; // the text of a custom format
    bool operator==(const FormatFields&) const = default;
};

struct DateTimeFormat {
    const char* sample; // the list text
    const char* format;
};
inline constexpr int kDateFormatCount = 19;
inline constexpr int kTimeFormatCount = 8;
extern const DateTimeFormat kDateFormats[kDateFormatCount];
extern const DateTimeFormat kTimeFormats[kTimeFormatCount];

struct CurrencySymbol {
    const char* symbol; // ANSI bytes, with the format syntax's escapes
    bool after;         // appended after one space; else put directly in front
};
// Row 0 is "None".
inline constexpr int kCurrencySymbolCount = 55;
extern const CurrencySymbol kCurrencySymbols[kCurrencySymbolCount];

// "#,##0" or "0", then "." and the zeros of the decimal places, then ";(" the same ")" for
// negative numbers in parentheses.
QByteArray numberPattern(int decimals, bool thousands, bool parentheses);
// "#,##0" with the decimal places, the symbol of the row before or after it, and the parentheses
// form.
QByteArray currencyFormat(int decimals, int symbolRow, bool parentheses);
// The format of the fields; nothing for a date or time category without a row. A custom text equal
// to `general` (the custom list's first row) is the empty format.
std::optional<QByteArray> buildFormat(const FormatFields& fields, const QByteArray& general = "General");
// The fields a format is read back into, starting from `fields`: empty is General, a date or time
// row's format (dates first) that row, then Percentage, Number and Currency when the text is
// exactly what they build, else Custom with the text.
FormatFields parseFormat(const QByteArray& format, FormatFields fields);

// The container's formatting service, asked of a control's client site. Slots: IUnknown, Format.
class IVBFormat : public IUnknown {
public:
    // Formats data with the format into buffer as zero-terminated ANSI text of at most
    // bufferBytes; resultBytes gets its length.
    virtual HRESULT Format(VARIANT* data, BSTR format, void* buffer, USHORT bufferBytes, LONG lcid,
                           SHORT firstDayOfWeek, USHORT firstWeekOfYear, USHORT* resultBytes) = 0;
};
inline constexpr IID IID_IVBFormat = makeGuid(0x9849FD60, 0x3768, 0x101B, 0x8D, 0x72, 0xAE, 0x61, 0x64, 0xFF, 0xE3, 0xCF);

class COutputFormat final : public CPropertyPage {
public:
    static IUnknown* create(IUnknown* outer);

    const FormatFields& fields() const { return m_fields; }
    // The format the page holds now (ANSI).
    const QByteArray& currentFormat() const { return m_current; }

protected:
    LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    COutputFormat();
    ~COutputFormat() override;
    void initialize();
    void moveControls();
    void showCategory();
    void selectCustomRow();
    void rebuild();
    void sample();
    void load();
    void apply();
    void fieldsToControls();
    // True when the control's notification changed the format.
    bool command(int id, unsigned code);
    void arrows(int delta);

    FormatFields m_fields;
    QByteArray m_current;
    QByteArray m_lastApplied;
    int m_loading = 0;
    bool m_initializing = false;
    // A control was changed by the person since the last load.
    bool m_edited = false;
    IVBFormat* m_formatter = nullptr;
};

} // namespace sarvik2
