#pragma once

#include "designer/dialogs/ButtonBar.h"
#include "designer/dialogs/PageSettingsRecord.h"
#include "designer/framework/Dialog.h"
#include "designer/framework/Wnd.h"

// The Report Settings dialog: a button bar on the left switches between the Page Setup, Printer
// Settings, Grid Settings and Styles pages on the right. The pages edit one settings record; OK
// writes back what the opened pages edit and hands the caller the edited style sheet as a stream.
namespace sarvik2 {

class CStyleSheet;
class IQnPrinter;
class PageRefusal;
class IQnReport;

// --- The record and the report, without the dialog.

// Reads the report's page settings and, when the report has them, its designer settings into the
// record; false (the record as it was) when the report gives no page-settings object.
bool ReadPageSettings(IQnReport* report, PageSettingsRecord* record);

// The pages a dialog has opened.
struct OpenedPages {
    bool margins = false;
    bool printer = false;
    bool grid = false;
};
// Writes back what the opened pages edit: the margins page its margins, gutter, mirror margins
// and vertical alignment; the printer page the paper, bin, duplex, collate and orientation; the
// grid page the designer settings. False, and nothing written, when the report gives no
// page-settings object. What the report answers to each write is not looked at.
bool WritePageSettings(IQnReport* report, const PageSettingsRecord& record, const OpenedPages& opened);

// The style sheet saved into a new memory stream, positioned at its start; the caller receives
// the only reference. A save that fails hands back nothing and answers its failure.
HRESULT SaveStyleStream(CStyleSheet& sheet, IUnknown** stream);

// --- Windows

// Gives the focus that reaches the page area to the control of the page shown in it; goes with
// the area's window.
class CChildDialogHolder : public FWnd {
public:
    bool WindowProc(QObject* target, QEvent* event) override;
};

class CSetupDialog : public FDialog, public IZkButtonBarEvents {
public:
    static constexpr int kDialogId = 124;
    static constexpr int kBarPlaceId = 3009;
    static constexpr int kPageAreaId = 3010;
    enum Page : int { MarginsPage = 0, PrinterPage = 1, GridPage = 2, StylesPage = 3, PageCount = 4 };

    // The dialog keeps a reference to the report for its life. styleStream (may be null) receives
    // the style sheet on OK when the Styles page was opened; otherwise it is left as it is.
    CSetupDialog(IQnReport* report, IUnknown** styleStream);
    ~CSetupDialog() override;

    bool PreTranslateMessage(QObject* target, QEvent* event) override;
    // A value a page refused is said first, and the dialog stays; otherwise the opened pages are
    // written back.
    void OnOK() override;
    // Nothing is written; a paper size the printer page set on the printer is put back.
    void OnCancel() override;
    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void OnButtonSelected(ZkButtonBar* bar) override;

    // Hides the current page and shows page n, made on its first visit; the bar shows it selected.
    void ShowPage(int n);
    // The page `step` pages on (back when negative, round at the ends), as Ctrl+Tab, Ctrl+Page Down,
    // Ctrl+Shift+Tab and Ctrl+Page Up turn it when they reach `target` in the dialog; the focus
    // goes to that page. False (nothing turned) for a target outside the dialog.
    bool TurnPage(QObject* target, int step);

    PageSettingsRecord& record() { return m_record; }
    ZkButtonBar& buttonBar() { return m_bar; }
    // A page while its window lives; null before its first visit.
    FDialog* page(int n) const;
    bool pageOpened(int n) const { return n >= 0 && n < PageCount && m_opened[n]; }
    int currentPage() const { return m_current; }

private:
    void OnInitDialog();
    FDialog* makePage(int n);
    QWidget* pageArea() const;
    IQnPrinter* printer();
    // The control of page n that takes the focus when the page is shown: the top margin, the paper
    // size, the style list, else the page's first tab stop; null while the page has no window.
    QWidget* firstControl(int n) const;
    // The tab stop after (or before) the focus within the page; null when none is left.
    QWidget* nextTabStop(QWidget* focus, bool forward) const;
    // What page n refused (the margins and printer pages); null for another page or none made.
    PageRefusal* refusalOf(int n) const;
    // Shows the page that refused a value and has it say why; false when none did.
    bool tellRefusal();

    IQnReport* m_report;
    IUnknown** m_styleStream;
    ZkButtonBar m_bar;
    FDialog* m_pages[PageCount] = {};
    bool m_opened[PageCount] = {};
    int m_current = -1;
    PageSettingsRecord m_record;
    CChildDialogHolder* m_holder = nullptr;
    // The printer's paper code when the dialog opened; Cancel puts it back.
    LONG m_openPaper = 0;
    bool m_haveOpenPaper = false;
    IQnPrinter* m_printer = nullptr;
};

} // namespace sarvik2
