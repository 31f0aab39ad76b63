/*
 * Carries page settings from a report into a record, runs the four-page dialog that edits it, and
 * carries the edits back on OK. The record is filled before the first page is made, because three
 * of the pages are built on a pointer to it. ShowPage makes a page on its first visit and marks it
 * in m_opened; those marks decide what OnOK writes and whether OnCancel restores the printer's
 * paper. A refused value waits in its page's PageRefusal, and OnOK goes on to save only when
 * tellRefusal finds none pending. Key presses go through PreTranslateMessage, which turns pages or
 * moves the focus within the current one.
 */
#include "designer/dialogs/SetupDialog.h"

#include "designer/dialogs/PrefGrid.h"
#include "designer/dialogs/PrefPageMargins.h"
#include "designer/dialogs/PrefPrinter.h"
#include "designer/dialogs/PrefStyles.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/FRegKey.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "designer/stylesheet/StyleStream.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <new>
#include <utility>

namespace sarvik2 {

namespace {

// A value the report answers goes into the record; a failed read leaves the record's.
template <class Value, class Object, class Stored>
void read(Object* object, HRESULT (Object::*get)(Value*), Stored* member)
{
    // The getter fills a local of the interface's own type, which may differ from the record's;
    // the cast converts it, and nothing a failing call leaves behind gets through.
    Value v{};
    if (SUCCEEDED((object->*get)(&v)))
        *member = Stored(v);
}

} // namespace

// Each getter is judged by itself, so one that fails does not stop the rest. True tells only that
// a page-settings object was there, not that every value was read.
bool ReadPageSettings(IQnReport* report, PageSettingsRecord* record)
{
    IQnPageSettings* page = nullptr;
    if (!report || !record || FAILED(report->get_PageSettings(&page)) || !page)
        return false;
    using P = IQnPageSettings;
    read(page, &P::get_LeftMargin, &record->leftMargin);
    read(page, &P::get_TopMargin, &record->topMargin);
    read(page, &P::get_RightMargin, &record->rightMargin);
    read(page, &P::get_BottomMargin, &record->bottomMargin);
    read(page, &P::get_Gutter, &record->gutter);
    read(page, &P::get_MirrorMargins, &record->mirrorMargins);
    read(page, &P::get_VerticalAlignment, &record->verticalAlignment);
    read(page, &P::get_PaperSize, &record->paperSize);
    read(page, &P::get_PaperBin, &record->paperBin);
    read(page, &P::get_Duplex, &record->duplex);
    read(page, &P::get_Collate, &record->collate);
    // Has to come before the paper size, because portraitPaper below takes the orientation from
    // the record.
    read(page, &P::get_Orientation, &record->orientation);
    // The engine gives the paper as printed; the record keeps its portrait pair.
    float width = 0, height = 0;
    // Width and height are taken only as a pair, since a new side beside an old one would describe
    // neither paper. The casts to LONG drop a fraction: 12240.8 becomes 12240.
    if (SUCCEEDED(page->get_PaperWidth(&width)) && SUCCEEDED(page->get_PaperHeight(&height))) {
        const PaperExtent portrait = portraitPaper(LONG(width), LONG(height), record->orientation);
        record->paperWidth = portrait.width;
        record->paperHeight = portrait.height;
    }
    page->Release();

    IQnDesignerSettings* designer = nullptr;
    if (SUCCEEDED(report->QueryInterface(IID_IQnDesignerSettings, reinterpret_cast<void**>(&designer))) && designer) {
        using D = IQnDesignerSettings;
        read(designer, &D::get_ShowGrid, &record->showGrid);
        read(designer, &D::get_AlignToGrid, &record->alignToGrid);
        read(designer, &D::get_GridColumns, &record->gridColumns);
        read(designer, &D::get_GridRows, &record->gridRows);
        read(designer, &D::get_RulerUnits, &record->rulerUnits);
        designer->Release();
    }
    return true;
}

bool WritePageSettings(IQnReport* report, const PageSettingsRecord& r, const OpenedPages& opened)
{
    IQnPageSettings* page = nullptr;
    if (!report || FAILED(report->get_PageSettings(&page)) || !page)
        return false;
    // The report keeps its own values for a page that was not opened. This also keeps record
    // values whose read failed from overwriting the report's without the user having seen them.
    if (opened.margins) {
        page->put_LeftMargin(r.leftMargin);
        page->put_TopMargin(r.topMargin);
        page->put_RightMargin(r.rightMargin);
        page->put_BottomMargin(r.bottomMargin);
        page->put_Gutter(r.gutter);
        page->put_MirrorMargins(VARIANT_BOOL(r.mirrorMargins));
        page->put_VerticalAlignment(r.verticalAlignment);
    }
    if (opened.printer) {
        page->put_PaperSize(r.paperSize);
        page->put_PaperBin(r.paperBin);
        page->put_Duplex(r.duplex);
        page->put_Collate(r.collate);
        page->put_Orientation(r.orientation);
        // The way back from the record's portrait pair: the whole record is passed, so the
        // orientation chosen on the page goes along with the pair.
        const PaperExtent printed = printedPaper(r);
        page->put_PaperWidth(float(printed.width));
        page->put_PaperHeight(float(printed.height));
    }
    if (opened.grid) {
        IQnDesignerSettings* designer = nullptr;
        if (SUCCEEDED(report->QueryInterface(IID_IQnDesignerSettings, reinterpret_cast<void**>(&designer)))
            && designer) {
            designer->put_ShowGrid(r.showGrid);
            designer->put_AlignToGrid(r.alignToGrid);
            designer->put_RulerUnits(r.rulerUnits);
            designer->put_GridColumns(r.gridColumns);
            designer->put_GridRows(r.gridRows);
            designer->Release();
        }
    }
    page->Release();
    return true;
}

HRESULT SaveStyleStream(CStyleSheet& sheet, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    auto* stream = new (std::nothrow) CHeapStream;
    if (!stream)
        return E_OUTOFMEMORY;
    HRESULT hr = sheet.Persist(stream, -1);
    // Saving leaves the position behind the last byte written; without the rewind a reader would
    // start at the end and find nothing.
    if (SUCCEEDED(hr))
        hr = stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        // Half a style sheet would replace the report's styles with whatever was written.
        stream->Release();
        return hr;
    }
    *out = stream;
    return S_OK;
}

namespace {

// The pages a key turns, as in every tabbed dialog: Ctrl+Tab and Ctrl+Page Down one on,
// Ctrl+Shift+Tab and Ctrl+Page Up one back; 0 for any other key.
int pageKeyStep(const QKeyEvent& key)
{
    // Masking drops other modifier bits, such as the keypad's, which would spoil the exact
    // comparisons below. Alt and Meta stay in, so Ctrl+Alt+Tab gives 0.
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
        return held == Qt::ControlModifier ? 1 : held == ctrlShift ? -1 : 0;
    // Qt commonly reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab may arrive under either key;
    // both cases answer -1.
    case Qt::Key_Backtab:
        return held == Qt::ControlModifier || held == ctrlShift ? -1 : 0;
    case Qt::Key_PageDown:
        return held == Qt::ControlModifier ? 1 : 0;
    case Qt::Key_PageUp:
        return held == Qt::ControlModifier ? -1 : 0;
    default:
        return 0;
    }
}

// The first control of a page that Tab would stop at; null when it has none.
QWidget* firstTabStop(QWidget* page)
{
    // Qt's focus chain is a ring through the whole window, so widgets outside the page are passed
    // over and the walk ends once it is back at the page.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace

// --- the page area

bool CChildDialogHolder::WindowProc(QObject* target, QEvent* event)
{
    QWidget* area = hWnd();
    if (target != area || event->type() != QEvent::FocusIn)
        return false;
    // The first control of the page that takes the focus by Tab gets it.
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        // Unlike firstTabStop, this walk gives up at the first widget outside the area, and the
        // focus then stays where it arrived.
        if (!area->isAncestorOf(w))
            break;
        // Controls of a page that ShowPage has hidden fail isVisible, so the focus lands in the
        // page being shown.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// --- the dialog

CSetupDialog::CSetupDialog(IQnReport* report, IUnknown** styleStream)
    : FDialog(kDialogId)
    , m_report(report)
    , m_styleStream(styleStream)
{
    m_useMessageFilter = true;
    if (m_report)
        m_report->AddRef();
}

CSetupDialog::~CSetupDialog()
{
    delete m_holder;
    if (m_printer)
        m_printer->Release();
    if (m_report)
        m_report->Release();
}

IQnPrinter* CSetupDialog::printer()
{
    // The printer is asked for on first use and its reference kept until the destructor, so
    // callers must not release the pointer. A failure is not remembered: the next call asks again.
    if (!m_printer && m_report)
        if (FAILED(m_report->get_Printer(&m_printer)))
            m_printer = nullptr;
    return m_printer;
}

QWidget* CSetupDialog::pageArea() const
{
    return item(kPageAreaId);
}

FDialog* CSetupDialog::page(int n) const
{
    return n >= 0 && n < PageCount ? m_pages[n] : nullptr;
}

void CSetupDialog::OnInitDialog()
{
    QDialog* d = hWnd();
    RECT barRect{5, 5, 100, 330};
    if (QWidget* place = item(kBarPlaceId)) {
        place->hide();
        barRect = fromQRect(place->geometry());
    }
    ReadPageSettings(m_report, &m_record);
    // Cancel leaves the printer's paper as it found it.
    if (IQnPrinter* p = printer())
        m_haveOpenPaper = SUCCEEDED(p->get_PaperSize(&m_openPaper));

    m_bar.Create(d, ZkButtonBar::kDefaultId, barRect);
    m_bar.SetEvents(this);

    // Starts as the present geometry, and only its corner is used below: a restored dialog moves
    // but keeps its own size, whatever size was stored.
    QRect placed = d->geometry();
    int show = 0;
    if (FRegKey* key = settingsKey(); key && key->LoadWindowPlacement(kReportSettingsWindow, &placed, &show))
        d->move(placed.topLeft());
    else
        CenterWindow(d->parentWidget(), d);

    if (QWidget* area = pageArea()) {
        m_holder = new CChildDialogHolder;
        m_holder->Subclass(area);
        // Tab and clicks pass the bare area by. Focus can still reach it through a setFocus call,
        // and then m_holder hands it on to a control.
        area->setFocusPolicy(Qt::NoFocus);
    }
    ShowPage(MarginsPage);
    // The record gets its owner window only after the first page is made, so a refresh sent while
    // that page is being set up does not come back to a dialog still initialising.
    m_record.ownerWindow = d;
}

// Makes only the object; ShowPage gives it a window. Null means that memory ran out or n is no
// page, and ShowPage then leaves the slot empty.
FDialog* CSetupDialog::makePage(int n)
{
    switch (n) {
    case MarginsPage:
        return new (std::nothrow) CPrefPageMargins(&m_record);
    case PrinterPage: {
        auto* page = new (std::nothrow) CPrefPrinter(&m_record);
        if (page)
            page->SetPrinter(printer());
        return page;
    }
    case GridPage:
        return new (std::nothrow) CPrefGrid(&m_record);
    case StylesPage: {
        auto* styles = new (std::nothrow) CPrefStyles;
        if (!styles)
            return nullptr;
        IQnDesignerSettings* designer = nullptr;
        if (m_report
            && SUCCEEDED(m_report->QueryInterface(IID_IQnDesignerSettings, reinterpret_cast<void**>(&designer)))
            && designer) {
            styles->SetDesignerSettings(designer);
            designer->Release();
        }
        styles->SetPrinter(printer());
        return styles;
    }
    default:
        return nullptr;
    }
}

void CSetupDialog::ShowPage(int n)
{
    if (n < 0 || n >= PageCount)
        return;
    m_bar.SetSelected(n);
    // On the first call m_current is -1, so page() gives null and there is nothing to hide.
    if (FDialog* current = page(m_current); current && current->hWnd()) {
        current->hWnd()->hide();
        current->hWnd()->setEnabled(false);
    }
    QWidget* area = pageArea();
    const bool made = !m_pages[n];
    if (made) {
        FDialog* p = makePage(n);
        if (p && area) {
            // A page whose template cannot be found has deleted itself.
            m_pages[n] = p->Create(area) ? p : nullptr;
            // After a failed Create the slot stays null and the mark false, so the next visit
            // tries again and OK writes nothing for that page.
            m_opened[n] = m_pages[n] != nullptr;
        } else {
            delete p;
        }
    }
    // Moves on even when the page could not be made. The area is then empty, and page(m_current)
    // gives null until another page is shown.
    m_current = n;
    FDialog* p = m_pages[n];
    if (!p || !p->hWnd())
        return;
    QDialog* window = p->hWnd();
    window->move(0, 0);
    window->setEnabled(true);
    window->show();
    window->raise();
    // A page made just now gets no focus from here; only a return to the margins or printer page
    // does. TurnPage sets the focus itself, for every page.
    if (!made && (n == MarginsPage || n == PrinterPage))
        if (QWidget* control = firstControl(n))
            control->setFocus(Qt::OtherFocusReason);
}

void CSetupDialog::OnButtonSelected(ZkButtonBar* bar)
{
    ShowPage(bar ? bar->selected() : 0);
}

// The casts rest on makePage: slot n holds either null or the class made for n. A new page that
// can refuse values needs a branch here and a place in the lists of tellRefusal and OnCancel.
PageRefusal* CSetupDialog::refusalOf(int n) const
{
    FDialog* p = page(n);
    if (!p)
        return nullptr;
    if (n == MarginsPage)
        return &static_cast<CPrefPageMargins*>(p)->refusal();
    if (n == PrinterPage)
        return &static_cast<CPrefPrinter*>(p)->refusal();
    if (n == GridPage)
        return &static_cast<CPrefGrid*>(p)->refusal();
    return nullptr;
}

// Tells one refusal per call, the first in page order; others stay pending, so a further OK meets
// the next one. The page is shown before Tell runs, because Tell puts the focus in a field that
// must be visible to take it.
bool CSetupDialog::tellRefusal()
{
    for (int n : {MarginsPage, PrinterPage, GridPage}) {
        PageRefusal* refusal = refusalOf(n);
        if (!refusal || !refusal->Pending())
            continue;
        if (m_current != n)
            ShowPage(n);
        return refusal->Tell();
    }
    return false;
}

void CSetupDialog::OnOK()
{
    // A value the page refused is said before anything is written; the dialog stays.
    if (tellRefusal())
        return;
    const OpenedPages opened{m_opened[MarginsPage], m_opened[PrinterPage], m_opened[GridPage]};
    // The styles are saved first: a value their stream cannot hold keeps the dialog open, with
    // nothing written.
    IUnknown* stream = nullptr;
    if (m_opened[StylesPage] && m_styleStream) {
        // Of the failures SaveStyleStream can answer, only E_STYLE_TEXT_UNMAPPABLE keeps the
        // dialog open. After any other, stream stays null, the caller's pointer is left alone and
        // the page settings are still written.
        auto* styles = static_cast<CPrefStyles*>(m_pages[StylesPage]);
        // A page that got no style sheet has nothing to hand back: an empty sheet would take
        // the place of the report's styles.
        if (styles && styles->hasStyleSheet()
            && SaveStyleStream(styles->styleSheet(), &stream) == E_STYLE_TEXT_UNMAPPABLE) {
            ui::Ui().msgBox(QStringLiteral("The styles cannot be kept: a style's value holds characters that the "
                                           "styles' stored form (windows-1252) cannot hold.\n\nChange that value "
                                           "on the Styles page, then choose OK again."),
                            ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None,
                            QStringLiteral("Report Settings"));
            return;
        }
    }
    // The exchange passes the stream's only reference to the caller and nulls the local. The
    // Release below therefore runs just when the settings could not be written and the stream
    // stayed here.
    if (WritePageSettings(m_report, m_record, opened) && stream)
        *m_styleStream = std::exchange(stream, nullptr);
    if (stream)
        stream->Release();
    EndDialog(IDOK);
}

void CSetupDialog::OnCancel()
{
    // Dropped before the dialog ends, so that a refusal still waiting to be told finds nothing
    // pending and raises no message during closing.
    for (int n : {MarginsPage, PrinterPage, GridPage})
        if (PageRefusal* refusal = refusalOf(n))
            refusal->Drop();
    // The printer page sets a chosen paper on the printer at once.
    if (m_opened[PrinterPage] && m_haveOpenPaper)
        if (IQnPrinter* p = printer())
            p->put_PaperSize(m_openPaper);
    EndDialog(IDCANCEL);
}

QWidget* CSetupDialog::nextTabStop(QWidget* focus, bool forward) const
{
    FDialog* current = page(m_current);
    QWidget* window = current ? current->hWnd() : nullptr;
    if (!window || !window->isAncestorOf(focus))
        return nullptr;
    // The control is the page's child that holds the focus (the field around its edit).
    QWidget* control = focus;
    while (control->parentWidget() && control->parentWidget() != window)
        control = control->parentWidget();
    for (QWidget* w = forward ? control->nextInFocusChain() : control->previousInFocusChain(); w && w != control;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // isAncestorOf is false for the page window itself as well, so a backward walk past the
        // first control ends here instead of wrapping round to the last.
        if (!window->isAncestorOf(w))
            return nullptr;
        // Only direct children of the page count as stops. The edit inside a number field is
        // passed over, or one field could take two presses of Tab.
        if (w->parentWidget() != window || control->isAncestorOf(w))
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

bool CSetupDialog::TurnPage(QObject* target, int step)
{
    QDialog* d = hWnd();
    auto* widget = qobject_cast<QWidget*>(target);
    // The keys of a window the dialog opened (the Styles page's font dialog) are that window's.
    if (!d || !widget || (widget != d && !d->isAncestorOf(widget)) || m_bar.pressing())
        return false;
    // C++ gives a negative remainder for a negative operand, hence the second step: from page 0
    // with step -1, -1 % 4 is -1, plus 4 is 3, the Styles page. From page 3 with step 1, 4 % 4 is
    // 0, the margins page.
    const int next = ((m_current + step) % PageCount + PageCount) % PageCount;
    ShowPage(next);
    // The focus goes with the page, to its first control, whose text is selected as a Tab into it
    // selects it: the control may have had the focus already, when the page was shown.
    if (QWidget* first = firstControl(next)) {
        first->setFocus(Qt::TabFocusReason);
        // Asks which widget has the focus now instead of casting `first`, because a compound field
        // can pass the focus to an edit inside it.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->selectAll();
    }
    return true;
}

QWidget* CSetupDialog::firstControl(int n) const
{
    FDialog* p = page(n);
    if (!p || !p->hWnd())
        return nullptr;
    // 0 marks a page with no fixed first control, here the Grid page. It falls through to the
    // first tab stop, as does a named control that is missing or disabled and could not take the
    // focus.
    const int first = n == MarginsPage   ? CPrefPageMargins::kTopField
                      : n == PrinterPage ? CPrefPrinter::kPaperSizeId
                      : n == StylesPage  ? CPrefStyles::kListId
                                         : 0;
    QWidget* control = first ? p->item(first) : nullptr;
    return control && control->isEnabled() ? control : firstTabStop(p->hWnd());
}

bool CSetupDialog::PreTranslateMessage(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (const int step = pageKeyStep(*key))
        return TurnPage(target, step);
    // A Ctrl combination that pageKeyStep turned down, such as Ctrl+Alt+Tab, must not pass for a
    // plain Tab here.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || (key->modifiers() & Qt::ControlModifier))
        return false;
    QWidget* focus = QApplication::focusWidget();
    QWidget* area = pageArea();
    if (!focus || !area || !area->isAncestorOf(focus))
        return false;
    // Shift+Tab goes backward whether it arrives as Key_Backtab or as Key_Tab with Shift held.
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    QWidget* next = nextTabStop(focus, forward);
    if (!next)
        return false; // the dialog's own navigation leaves the page
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

LRESULT CSetupDialog::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_COMMAND:
        // The low word of wParam is the command id, as in Win32; the high word can carry a
        // notification code, which would defeat an unmasked comparison.
        if ((wParam & 0xFFFF) == WPARAM(kPageRefreshCommand)) {
            // The previews of the margins and printer pages show the changed record.
            for (int n : {MarginsPage, PrinterPage})
                if (FDialog* p = page(n); p && p->hWnd())
                    if (QWidget* preview = p->item(CPrefPageMargins::kPreviewId))
                        preview->update();
            return 1;
        }
        if ((wParam & 0xFFFF) == WPARAM(kPageRefusedCommand)) {
            tellRefusal();
            return 1;
        }
        break;
    case WM_DESTROY: {
        // Taken by reference so that the slot itself is cleared: page() gives null from here on,
        // while the marks in m_opened stay.
        for (FDialog*& p : m_pages) {
            if (p && p->hWnd())
                delete p->hWnd(); // the page goes with its window
            p = nullptr;
        }
        // QWidget::move places a window by its frame, so the frame's corner is what is saved. With
        // the corner of geometry(), a title bar 30 pixels high would push the dialog 30 pixels
        // further down at each opening.
        if (FRegKey* key = settingsKey(); key && hWnd())
            key->SaveWindowPlacement(kReportSettingsWindow, hWnd(),
                                     QRect(hWnd()->frameGeometry().topLeft(), hWnd()->size()));
        break;
    }
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
