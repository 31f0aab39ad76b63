/*
 * Fills the printer page's controls from a settings record and writes the user's choices back into
 * it. DialogProc sets the controls up on WM_INITDIALOG, then sends WM_COMMAND notifications to the
 * handlers, which change the record and then call changed(), so that the preview and the owner
 * window follow. The record keeps the paper's width and height as portrait, and printedPaper turns
 * them for showing. If no printer is set at WM_INITDIALOG, the lists stay empty and nothing is
 * preselected.
 */
#include "designer/dialogs/PrefPrinter.h"

#include "designer/dialogs/SettingsPage.h"
#include "designer/framework/TextConvert.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/EngineInterfaces.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace sarvik2 {

namespace {

constexpr UINT kDefaultPrinterText = 4000;
constexpr UINT kCustomPaperText = 4001;
// The fields hold twips, 1440 to the inch, so one step of 360 is a quarter of an inch.
constexpr float kExtentStep = 360.0f;

// The picture of an orientation: printer default, portrait, landscape.
int pictureIndex(LONG orientation)
{
    // These numbers must match the order in which kIcons are added to m_picture. An orientation
    // that is neither portrait nor landscape gets picture 0.
    return orientation == kOrientationPortrait ? 1 : orientation == kOrientationLandscape ? 2 : 0;
}

// The entry whose item data is that value: the last one when several are, else the first entry.
int entryOf(const QComboBox* box, int value)
{
    // The custom entry is added last, so taking the last match finds it even if the printer lists
    // a size with the same code. No match gives 0, the printer default.
    int found = 0;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == value)
            found = i;
    return found;
}

bool isVariantArray(const VARIANT& v)
{
    // The type must match exactly, because fillBins reads the elements as VARIANTs: an array of
    // plain strings or numbers is turned down.
    return v.vt == (VT_ARRAY | VT_VARIANT) && v.parray;
}

} // namespace

CPrefPrinter::CPrefPrinter(PageSettingsRecord* record)
    : FDialog(kDialogId)
    , m_record(record)
{
}

CPrefPrinter::~CPrefPrinter() = default;

void CPrefPrinter::SetPrinter(IQnPrinter* printer)
{
    m_printer = printer;
}

QComboBox* CPrefPrinter::paperSizes() const
{
    return qobject_cast<QComboBox*>(item(kPaperSizeId));
}

QComboBox* CPrefPrinter::paperBins() const
{
    return qobject_cast<QComboBox*>(item(kPaperBinId));
}

// Needs a printer, so DialogProc calls it only after testing for one. The order of entries
// matters: printer default is first because entryOf falls back to 0, and custom is last because
// onTypedExtent picks count() - 1.
void CPrefPrinter::fillPaperSizes()
{
    QComboBox* box = paperSizes();
    if (!box)
        return;
    box->addItem(fromAnsi(LoadText(kDefaultPrinterText)), int(kPaperPrinterDefault));
    ComPtr<IQnPaperSizes> sizes;
    if (SUCCEEDED(m_printer->get_PaperSizes(&sizes)) && sizes) {
        SHORT count = 0;
        if (FAILED(sizes->get_Count(&count)))
            count = 0;
        for (SHORT i = 0; i < count; ++i) {
            const VARIANT index = Variant::fromI2(i);
            SHORT code = 0;
            BStr name;
            if (FAILED(sizes->get_Code(index, &code)) || FAILED(sizes->get_Name(index, &name)))
                continue;
            box->addItem(name.toQString(), int(code));
        }
    }
    box->addItem(fromAnsi(LoadText(kCustomPaperText)), int(kPaperCustom));
    box->setCurrentIndex(entryOf(box, m_record->paperSize));
}

void CPrefPrinter::fillBins()
{
    QComboBox* box = paperBins();
    if (!box)
        return;
    box->addItem(fromAnsi(LoadText(kDefaultPrinterText)), -1);
    VARIANT names, numbers;
    m_printer->get_BinNames(&names);
    m_printer->get_BinNumbers(&numbers);
    if (isVariantArray(names) && isVariantArray(numbers)) {
        // These starting bounds make an empty range, so nothing is listed if both calls below
        // fail. The names' bounds serve the numbers too: a name with no number at its index fails
        // to read and is skipped.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(names.parray, 1, &lower);
        SafeArrayGetUBound(names.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            VARIANT name, number;
            // A bin whose name or number cannot be read as such is left out.
            if (FAILED(SafeArrayGetElement(names.parray, &i, &name))
                || FAILED(SafeArrayGetElement(numbers.parray, &i, &number))
                || FAILED(VariantChangeType(&name, &name, 0, VT_BSTR))
                || FAILED(VariantChangeType(&number, &number, 0, VT_I4)))
                continue;
            box->addItem(bstrToQString(name.bstrVal), int(number.lVal));
        }
    }
    // Entry 0, the printer default, stands unless the record's bin is found. Unlike in entryOf,
    // the first match wins.
    box->setCurrentIndex(0);
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == m_record->paperBin) {
            box->setCurrentIndex(i);
            break;
        }
}

void CPrefPrinter::showPaperFields()
{
    const PaperExtent shown = printedPaper(*m_record);
    m_width.SetValue(float(shown.width));
    m_height.SetValue(float(shown.height));
}

void CPrefPrinter::changed()
{
    m_preview.Refresh();
    SendPageRefresh(*m_record);
}

// Also run by onTypedExtent after it selects the custom entry. Custom and printer default leave
// the record's width and height alone. So does a size that put_PaperSize rejects, though its code
// is still stored.
void CPrefPrinter::onPaperSizeChange()
{
    QComboBox* box = paperSizes();
    if (!box || box->currentIndex() < 0)
        return;
    const int code = box->currentData().toInt();
    // Only printer default locks the fields. A listed size can be typed over, which turns it into
    // custom.
    const bool extent = code != kPaperPrinterDefault;
    m_width.Enable(extent);
    m_height.Enable(extent);
    if (code != kPaperPrinterDefault && code != kPaperCustom && m_printer
        && SUCCEEDED(m_printer->put_PaperSize(code))) {
        float width = 0, height = 0;
        LONG orientation = kOrientationPortrait;
        // A size the printer cannot tell leaves the record's paper as it was.
        if (SUCCEEDED(m_printer->get_PaperWidth(&width)) && SUCCEEDED(m_printer->get_PaperHeight(&height))) {
            // The printer's own orientation, not the record's, tells how its width and height lie.
            // If this call fails, the portrait set above is used.
            m_printer->get_Orientation(&orientation);
            const PaperExtent portrait = portraitPaper(LONG(width), LONG(height), orientation);
            m_record->paperWidth = portrait.width;
            m_record->paperHeight = portrait.height;
            showPaperFields();
        }
    }
    m_record->paperSize = SHORT(code);
    changed();
}

// Maps the edited field back to the portrait paper. With paper of 12240 by 15840 in landscape, the
// width field shows 15840. Typing 14000 there makes portraitWidth false (true != true), so
// paperHeight becomes 14000 and paperWidth stays 12240.
void CPrefPrinter::onTypedExtent(bool width)
{
    FSpinEdit& field = width ? m_width : m_height;
    const PaperExtent shown = printedPaper(*m_record);
    const LONG before = width ? shown.width : shown.height;
    // A field left empty keeps the paper as it is (without a printer the fields start empty).
    if (field.edit() && field.edit()->text().trimmed().isEmpty()) {
        if (m_printer)
            field.SetValue(float(before));
        return;
    }
    const float typed = field.GetValue();
    // The negated comparison refuses NaN as well as 0, 0.5 and negative numbers.
    if (!(typed >= 1.0f) || typed > float(std::numeric_limits<LONG>::max())) {
        m_refusal.Refuse(*this, *m_record, field, float(before),
                         QStringLiteral("The paper's %1 must be a whole number of twips greater than 0.")
                             .arg(width ? QStringLiteral("width") : QStringLiteral("height")));
        return;
    }
    // The fraction is cut off, so 12240.7 typed over 12240 counts as no change.
    const LONG value = LONG(typed);
    // Leaving the field without changing its number leaves the paper as it is.
    if (value == before)
        return;
    // Without a printer the box is empty; onPaperSizeChange then returns at once and the record's
    // paperSize stays as it was.
    if (QComboBox* box = paperSizes(); box && box->count() > 0)
        box->setCurrentIndex(box->count() - 1);
    // With custom selected, this stores the code without asking the printer for a width and height
    // that would replace the typed one.
    onPaperSizeChange();
    // The field is the paper as shown: in landscape the width field holds the portrait height.
    const bool portraitWidth = width != (m_record->orientation == kOrientationLandscape);
    (portraitWidth ? m_record->paperWidth : m_record->paperHeight) = value;
    changed();
}

void CPrefPrinter::onOrientation(LONG orientation)
{
    if (orientation == m_record->orientation)
        return;
    m_record->orientation = orientation;
    m_picture.SetIndex(pictureIndex(orientation));
    // The record's extents stay portrait; only the shown numbers swap, 12240 by 15840 becoming
    // 15840 by 12240 in landscape.
    showPaperFields();
    changed();
}

LRESULT CPrefPrinter::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        for (int icon : kIcons)
            m_picture.AddIcon(icon);
        m_picture.Subclass(item(kPictureId));
        m_preview.SetRecord(m_record);
        m_preview.Subclass(item(kPreviewId));
        CreatePageField(*this, m_width, kWidthField, kWidthPlace, kExtentStep);
        CreatePageField(*this, m_height, kHeightField, kHeightPlace, kExtentStep);
        // Without a printer nothing is chosen; the controls still write into the record.
        if (!m_printer)
            break;
        fillPaperSizes();
        const int radio = m_record->orientation == kOrientationPortrait    ? kPortraitId
                          : m_record->orientation == kOrientationLandscape ? kLandscapeId
                                                                           : kDefaultOrientationId;
        if (auto* button = qobject_cast<QRadioButton*>(item(radio)))
            button->setChecked(true);
        m_picture.SetIndex(pictureIndex(m_record->orientation));
        fillBins();
        // The record's 1, 2 and 3 are also the entries' places and -1 is entry 0, the reverse of
        // the duplex table under WM_COMMAND.
        if (auto* duplex = qobject_cast<QComboBox*>(item(kDuplexId)))
            duplex->setCurrentIndex(m_record->duplex == -1 ? 0 : int(m_record->duplex));
        // Entries 0, 1 and 2 stand for -1, 1 and 0; a value other than -1 and 1 shows as entry 2.
        if (auto* collate = qobject_cast<QComboBox*>(item(kCollateId)))
            collate->setCurrentIndex(m_record->collate == -1 ? 0 : m_record->collate == 1 ? 1 : 2);
        showPaperFields();
        break;
    }
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        if (id == kPaperSizeId && code == CBN_SELCHANGE) {
            onPaperSizeChange();
            return 1;
        }
        if ((id == kWidthField || id == kHeightField) && code == EN_CHANGE) {
            onTypedExtent(id == kWidthField);
            return 1;
        }
        if (id == kCollateId && code == CBN_SELCHANGE) {
            // Indexed by list entry, so entry 2 stores 0. It must stay in step with the collate
            // mapping in WM_INITDIALOG.
            static constexpr LONG values[] = {-1, 1, 0};
            const int sel = qobject_cast<QComboBox*>(item(id))->currentIndex();
            if (sel >= 0 && sel < 3)
                m_record->collate = values[sel];
            changed();
            return 1;
        }
        if (id == kDuplexId && code == CBN_SELCHANGE) {
            static constexpr LONG values[] = {-1, 1, 2, 3};
            const int sel = qobject_cast<QComboBox*>(item(id))->currentIndex();
            if (sel >= 0 && sel < 4)
                m_record->duplex = values[sel];
            changed();
            return 1;
        }
        if (id == kPaperBinId && code == CBN_SELCHANGE) {
            QComboBox* box = paperBins();
            if (box && box->currentIndex() >= 0)
                m_record->paperBin = SHORT(box->currentData().toInt());
            changed();
            return 1;
        }
        if (code == BN_CLICKED && (id == kDefaultOrientationId || id == kPortraitId || id == kLandscapeId)) {
            onOrientation(id == kPortraitId    ? kOrientationPortrait
                          : id == kLandscapeId ? kOrientationLandscape
                                               : kOrientationPrinterDefault);
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
